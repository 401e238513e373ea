// The text-run observer: each run TextOut, ExtTextOut and DrawText write,
// in device pixels with what kept it, and nothing for measuring or for a
// path being recorded.

#include "GdiTextTestSupport.h"

#include "platform/graphics/TextRuns.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Collects in Runs whatever the observer hands over while a test draws on Surface. The observer
// set in the constructor outlives no fixture: its lambda captures this, so the destructor must put
// back the one saved in FBefore, or later text drawing would call into a destroyed object.
class TextRuns : public ::testing::Test {
protected:
    TextRuns() : Surface(200, 80)
    {
        Surface.UseFont("Arial", -14);
        FBefore = SetTextRunObserver([this](const TTextRunWritten& Run) { Runs.push_back(Run); });
    }
    ~TextRuns() override { SetTextRunObserver(FBefore); }

    int Width(const std::string& Text) const
    {
        SIZE size;
        GetTextExtentPoint32(Surface.DC(), Text.c_str(), int(Text.size()), &size);
        return size.cx;
    }
    int Height() const
    {
        TEXTMETRIC tm;
        GetTextMetrics(Surface.DC(), &tm);
        return tm.tmHeight;
    }

    TTextSurface Surface;
    std::vector<TTextRunWritten> Runs;

private:
    TTextRunObserver FBefore;
};

TEST_F(TextRuns, EachRunWithItsCellAndWhatKeptIt)
{
    // Device position is the logical one minus the window origin, so (7, 9) with the origin at
    // (-20, -5) lands at (27, 14). The origin goes back to zero because the cases share one DC.
    const auto throughOrigin = [](HDC DC) {
        SetWindowOrgEx(DC, -20, -5, nullptr);
        TextOut(DC, 7, 9, "abc", 3);
        SetWindowOrgEx(DC, 0, 0, nullptr);
    };
    const auto clipped = [](HDC DC) {
        const RECT r{10, 0, 30, 20};
        ExtTextOut(DC, 12, 2, ETO_CLIPPED, &r, "abc", 3, nullptr);
    };
    const auto centred = [](HDC DC) {
        RECT r{40, 10, 60, 40};
        DrawText(DC, "Match &Case", -1, &r, DT_CENTER | DT_SINGLELINE);
    };
    const auto unclipped = [](HDC DC) {
        RECT r{40, 10, 60, 40};
        DrawText(DC, "abc", -1, &r, DT_NOCLIP);
    };
    struct TCase {
        const char* Name;
        std::function<void(HDC)> Draw;
        const char* Text; // the run written
        int Left;         // the cell's left edge, device pixels
        int Top;
        bool Clipped;
        RECT Clip; // device pixels, when clipped
    };
    // The ampersand is a prefix mark and takes no width, so the plain text is measured. When the
    // text is wider than the 20-pixel box the difference is negative and the run starts left of
    // it: a width of 60 gives 40 - 20 = 20.
    const int left = 40 + (20 - Width("Match Case")) / 2; // centred in 40..60
    const TCase cases[] = {
        {"text out", [](HDC DC) { TextOut(DC, 7, 9, "abc", 3); }, "abc", 7, 9, false, {}},
        {"text out through a window origin", throughOrigin, "abc", 27, 14, false, {}},
        {"clipped ext text out", clipped, "abc", 12, 2, true, {10, 0, 30, 20}},
        {"centred past its box", centred, "Match Case", left, 10, true, {40, 10, 60, 40}},
        {"draw text without clipping", unclipped, "abc", 40, 10, false, {}},
    };
    for (const TCase& c : cases) {
        Runs.clear();
        c.Draw(Surface.DC());
        ASSERT_EQ(Runs.size(), 1u) << c.Name;
        const TTextRunWritten& run = Runs.front();
        EXPECT_EQ(run.DC, Surface.DC()) << c.Name;
        EXPECT_EQ(run.Text, c.Text) << c.Name;
        // The cell covers the whole text even where a clip cuts it; the clip rectangle is reported
        // separately.
        EXPECT_EQ(run.Cell, (TRect{c.Left, c.Top, c.Left + Width(c.Text), c.Top + Height()}))
            << c.Name;
        EXPECT_EQ(run.Clipped, c.Clipped) << c.Name;
        if (c.Clipped) {
            EXPECT_EQ(run.ClipRect, c.Clip) << c.Name;
        }
    }
}

TEST_F(TextRuns, MeasuringAndPathsWriteNoRun)
{
    RECT r{0, 0, 100, 40};
    // DT_CALCRECT only works out the rectangle the text would need and draws nothing.
    DrawText(Surface.DC(), "measured", -1, &r, DT_CALCRECT);
    // Between BeginPath and EndPath the text's outline goes into the path, not onto the surface.
    BeginPath(Surface.DC());
    TextOut(Surface.DC(), 0, 0, "outline", 7);
    EndPath(Surface.DC());
    EXPECT_TRUE(Runs.empty());
}

} // namespace
