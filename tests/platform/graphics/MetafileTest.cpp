// TMetafile and TMetafileCanvas: recording, playback at another size, the
// frame in 0.01 mm, streams and foreign files.

#include "CanvasTestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A 40x20 frame: a red left half and a blue 2-pixel line along the top.
std::unique_ptr<TMetafile> Recorded()
{
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetWidth(40);
    metafile->SetHeight(20);
    {
        TMetafileCanvas canvas(metafile.get(), nullptr);
        canvas.GetBrush()->SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 20, 20));
        canvas.GetPen()->SetColor(clBlue);
        canvas.MoveTo(0, 0);
        canvas.LineTo(40, 0);
    }
    return metafile;
}

TEST(MetafileTest, SizeIsKeptInHundredthsOfAMillimetre)
{
    TMetafile metafile;
    metafile.SetWidth(96);
    EXPECT_EQ(metafile.GetMMWidth(), 2540);
    metafile.SetMMHeight(1270);
    EXPECT_EQ(metafile.GetHeight(), 48);
    EXPECT_TRUE(metafile.GetEmpty());
}

TEST(MetafileTest, PlaybackMapsTheFrameOntoTheRectangle)
{
    auto metafile = Recorded();
    ASSERT_FALSE(metafile->GetEmpty());
    auto target = NewTestBitmap(80, 40);
    target->GetCanvas()->StretchDraw(Rect(0, 0, 80, 40), metafile.get());
    EXPECT_EQ(PixelOf(*target, 5, 20), clRed);
    EXPECT_EQ(PixelOf(*target, 39, 39), clRed);
    EXPECT_EQ(PixelOf(*target, 41, 20), clWhite);
    EXPECT_EQ(PixelOf(*target, 60, 0), clBlue);
    EXPECT_EQ(PixelOf(*target, 79, 39), clWhite);

    auto same = NewTestBitmap(40, 20);
    same->GetCanvas()->Draw(0, 0, metafile.get());
    EXPECT_EQ(PixelOf(*same, 19, 19), clRed);
    EXPECT_EQ(PixelOf(*same, 20, 19), clWhite);
}

TEST(MetafileTest, WithoutAFrameTheDrawingDecidesTheSize)
{
    TMetafile metafile;
    {
        TMetafileCanvas canvas(&metafile, nullptr, "Station", "probe trace");
        canvas.GetBrush()->SetColor(clLime);
        canvas.FillRect(Rect(0, 0, 30, 10));
    }
    EXPECT_EQ(metafile.GetWidth(), 30);
    EXPECT_EQ(metafile.GetHeight(), 10);
    EXPECT_EQ(metafile.GetCreatedBy(), "Station");
    EXPECT_EQ(metafile.GetDescription(), "probe trace");
}

TEST(MetafileTest, StreamRoundTripAndForeignData)
{
    auto metafile = Recorded();
    TMemoryStream stream;
    metafile->SaveToStream(&stream);
    stream.SetPosition(0);
    TMetafile loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.GetMMWidth(), metafile->GetMMWidth());
    auto target = NewTestBitmap(40, 20);
    target->GetCanvas()->Draw(0, 0, &loaded);
    EXPECT_EQ(PixelOf(*target, 10, 10), clRed);

    const Byte foreign[] = {1, 0, 0, 0, 108, 0, 0, 0, 0, 0, 0, 0};
    TMemoryStream bad;
    bad.WriteBuffer(foreign, sizeof foreign);
    bad.SetPosition(0);
    EXPECT_THROW(loaded.LoadFromStream(&bad), EInvalidGraphic);

    // Every truncation of a valid stream is refused.
    const auto* bytes = static_cast<const Byte*>(stream.GetMemory());
    for (Int64 n = 0; n < stream.GetSize(); n += 7) {
        TMemoryStream cut;
        if (n > 0)
            cut.WriteBuffer(bytes, Integer(n));
        cut.SetPosition(0);
        EXPECT_THROW(loaded.LoadFromStream(&cut), EInvalidGraphic) << n;
    }
}

// Clips set, widened and dropped between drawings: the replay matches the
// same drawing made on a bitmap, pixel for pixel, and no clip outlives the
// drawing it was set for.
TEST(MetafileTest, ChangingClipsReplayAsDrawn)
{
    struct TStep {
        TRect Clip; // empty: none
        TRect Fill;
        TColor Color;
    };
    const TStep steps[] = {
        {Rect(0, 0, 20, 20), Rect(0, 0, 60, 40), clRed},
        {TRect(), Rect(40, 0, 60, 40), clBlue},
        {Rect(10, 30, 30, 40), Rect(0, 0, 60, 40), clLime},
        {Rect(5, 5, 50, 35), Rect(15, 0, 45, 40), clYellow},
        {TRect(), Rect(0, 24, 4, 28), clFuchsia},
    };
    const auto draw = [&](TCanvas* Canvas) {
        HDC dc = Canvas->GetHandle();
        for (const TStep& step : steps) {
            SelectClipRgn(dc, nullptr);
            if (step.Clip.Width() > 0)
                IntersectClipRect(dc, step.Clip.Left, step.Clip.Top, step.Clip.Right,
                                  step.Clip.Bottom);
            Canvas->GetBrush()->SetColor(step.Color);
            Canvas->FillRect(step.Fill);
        }
    };
    auto direct = NewTestBitmap(60, 40);
    draw(direct->GetCanvas());
    TMetafile metafile;
    metafile.SetWidth(60);
    metafile.SetHeight(40);
    {
        TMetafileCanvas canvas(&metafile, nullptr);
        draw(&canvas);
    }
    auto replayed = NewTestBitmap(60, 40);
    replayed->GetCanvas()->Draw(0, 0, &metafile);
    for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < 60; ++x)
            ASSERT_EQ(PixelOf(*replayed, x, y), PixelOf(*direct, x, y)) << x << "," << y;
}

// A page of text runs, as a grid prints them: each run kept its place, its
// clip and the device context's set-up as commands of their own around it,
// three to four times the text itself.
TEST(MetafileTest, TextRunsRecordSmall)
{
    constexpr int Runs = 200;
    const struct {
        bool Clipped;
        Int64 BytesPerRun;
    } cases[] = {{false, 250}, {true, 400}};
    for (const auto& c : cases) {
        TMetafile metafile;
        metafile.SetWidth(800);
        metafile.SetHeight(1000);
        {
            TMetafileCanvas canvas(&metafile, nullptr);
            canvas.GetBrush()->SetStyle(bsClear);
            HDC dc = canvas.GetHandle();
            HRGN page = CreateRectRgn(0, 0, 780, 980);
            SelectClipRgn(dc, page);
            DeleteObject(page);
            for (int i = 0; i < Runs; ++i) {
                const int x = 10 + 90 * (i % 8), y = 20 * (i / 8);
                if (c.Clipped)
                    canvas.TextRect(Rect(x, y, x + 85, y + 20), x + 2, y + 2, "1.2345");
                else
                    canvas.TextOut(x + 2, y + 2, "1.2345");
            }
        }
        TMemoryStream stream;
        metafile.SaveToStream(&stream);
        EXPECT_LT(stream.GetSize(), Runs * c.BytesPerRun) << c.Clipped;

        // The first row of runs is played back.
        auto target = NewTestBitmap(800, 1000);
        target->GetCanvas()->Draw(0, 0, &metafile);
        bool inked = false;
        for (Integer y = 0; y < 20; ++y)
            inked = inked || RowOf(*target, y, clWhite).find('.') != std::string::npos;
        EXPECT_TRUE(inked) << c.Clipped;
    }
}

// Lines of a wide pen played smaller fell on fractions of a pixel: 6
// units at 0.24 are 1.44 pixels, drawn 1 or 2 by where each line fell (and
// at 0.16 not at all). On pixels a pen is a whole number of them wide, at
// least one, as GDI plays a page; printers and recordings keep the width.
TEST(MetafileTest, PensPlayedOnPixelsAreWholePixelsWide)
{
    TMetafile metafile;
    metafile.SetWidth(1000);
    metafile.SetHeight(1000);
    {
        TMetafileCanvas canvas(&metafile, nullptr);
        canvas.GetPen()->SetColor(clBlack);
        canvas.GetPen()->SetWidth(6);
        for (Integer y = 100; y < 900; y += 71) {
            canvas.MoveTo(100, y);
            canvas.LineTo(900, y);
        }
    }
    const struct {
        Integer Side; // of the square played into
        Integer Line; // every line's pixels, as a column reads them
    } cases[] = {{240, 1}, {160, 1}, {320, 2}, {400, 2}, {1000, 6}};
    for (const auto& c : cases) {
        auto target = NewTestBitmap(c.Side, c.Side);
        target->GetCanvas()->StretchDraw(Rect(0, 0, c.Side, c.Side), &metafile);
        const std::string column = ColumnOf(*target, c.Side / 2, clBlack);
        std::vector<Integer> runs;
        for (std::size_t at = column.find('#'); at != std::string::npos;
             at = column.find('#', at)) {
            const std::size_t end = std::min(column.find('.', at), column.size());
            runs.push_back(static_cast<Integer>(end - at));
            at = end;
        }
        EXPECT_EQ(runs, std::vector<Integer>(12, c.Line)) << c.Side << ": " << column;
    }
}

} // namespace
