// Scroll bars of a window: scroll info and its limits, the bars' room, and
// the SB_ codes the user's clicks and drags send; ScrollWindowEx.

#include "ControlTestSupport.h"

#include "platform/controls/StdCtrls/ScrollBar.h"

namespace {

class TScrollTest : public TControlsFixture {
protected:
    TScrollTest()
    {
        Probe = AddProbe(Rect(10, 10, 110, 90)); // 100 x 80
        Probe->FocusOnClick = false;
        ShowHost();
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        info.nPos = 0;
        SetScrollInfo(Probe->GetHandle(), SB_VERT, &info, TRUE);
    }
    // The vertical bar lies right of the 84-pixel client area: arrows of
    // 16 pixels at both ends, the thumb (8 pixels at position 0) below the
    // upper arrow.
    static constexpr Integer BarX = 92;
    TCoreProbe* Probe;
};

} // namespace

TEST_F(TScrollTest, ScrollInfoKeepsThePositionInRangeAndShowsTheBar)
{
    struct TCase {
        const char* Name;
        int Min, Max;
        UINT Page;
        int Pos;
        UINT Mask;
        int WantPos;
        UINT WantPage;
        bool Shown;
    };
    const TCase cases[] = {
        {"position past the end", 0, 100, 0, 150, SIF_ALL, 100, 0, true},
        {"last page", 0, 99, 10, 95, SIF_ALL, 90, 10, true},
        {"before the start", 10, 20, 0, 3, SIF_ALL, 10, 0, true},
        {"everything fits", 0, 9, 10, 5, SIF_ALL, 0, 10, false},
        {"fits, kept disabled", 0, 9, 10, 5, SIF_ALL | SIF_DISABLENOSCROLL, 0, 10, true},
        {"page larger than range", 0, 4, 20, 0, SIF_ALL, 0, 5, false},
    };
    HWND h = Probe->GetHandle();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SCROLLINFO info;
        info.fMask = c.Mask;
        info.nMin = c.Min;
        info.nMax = c.Max;
        info.nPage = c.Page;
        info.nPos = c.Pos;
        EXPECT_EQ(SetScrollInfo(h, SB_HORZ, &info, TRUE), c.WantPos);
        SCROLLINFO got;
        got.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &got));
        EXPECT_EQ(got.nPos, c.WantPos);
        EXPECT_EQ(got.nPage, c.WantPage);
        EXPECT_EQ((GetWindowLong(h, GWL_STYLE) & WS_HSCROLL) != 0, c.Shown);
        EXPECT_EQ(Probe->GetClientRect().Bottom,
                  c.Shown ? 80 - GetSystemMetrics(SM_CYHSCROLL) : 80);
    }
}

TEST_F(TScrollTest, ArrowClickSendsLineCodeAndRepeatsWhileHeld)
{
    Harness.Click(Probe, {BarX, 72});
    EXPECT_EQ(Probe->VScroll, (std::vector<Integer>{SB_LINEDOWN, SB_ENDSCROLL}));
    Probe->VScroll.clear();
    Harness.Advance(1000);
    Harness.MouseDown(Probe, {BarX, 4});
    Harness.Advance(399);
    EXPECT_EQ(Probe->VScroll, std::vector<Integer>{SB_LINEUP});
    Harness.Advance(101); // 400 ms, then every 50 ms
    Harness.MouseUp(Probe, {BarX, 4});
    EXPECT_EQ(Probe->VScroll,
              (std::vector<Integer>{SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(TScrollTest, TrackClickPagesAndThumbDragTracks)
{
    Harness.Click(Probe, {BarX, 50});
    EXPECT_EQ(Probe->VScroll, (std::vector<Integer>{SB_PAGEDOWN, SB_ENDSCROLL}));
    Probe->VScroll.clear();
    Harness.Advance(1000);

    Harness.MouseDown(Probe, {BarX, 20});
    Harness.MouseMove(Probe, {BarX, 40}); // 20 of the track's 40 free pixels
    SCROLLINFO info;
    info.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(Probe->GetHandle(), SB_VERT, &info);
    EXPECT_EQ(info.nTrackPos, 45);
    EXPECT_EQ(info.nPos, 0) << "the window decides the position itself";
    Harness.MouseUp(Probe, {BarX, 40});
    EXPECT_EQ(Probe->VScroll,
              (std::vector<Integer>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(Probe->ThumbPositions, (std::vector<Integer>{45, 45}));
}

TEST_F(TScrollTest, ScrollWindowExMovesPixelsAndInvalidatesWhatIsUncovered)
{
    HWND h = Probe->GetHandle();
    UpdateWindow(h);
    HDC dc = GetDC(h);
    TRect top = Rect(0, 0, 84, 10);
    FillRect(dc, &top, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(h, dc);
    ValidateRect(h, nullptr);

    TRect uncovered;
    const int type = ScrollWindowEx(h, 0, 20, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
    EXPECT_EQ(type, SIMPLEREGION);
    EXPECT_EQ(uncovered, Rect(0, 0, 84, 20));
    TRect update;
    EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
    EXPECT_EQ(update, uncovered);
    const QImage image = Picture(Probe);
    EXPECT_EQ(PixelOf(image, 5, 25), clBlack) << "the black strip moved down by 20";
    EXPECT_EQ(PixelOf(image, 5, 35), clWhite);
}

// Pixels move within the window's image in every direction: a stripe of
// distinct rows and columns lands where the scroll puts it, whatever side
// the copy starts from.
TEST_F(TScrollTest, ScrollWindowExMovesEveryPixelByTheOffset)
{
    struct TCase {
        const char* Name;
        int DX, DY;
    };
    const TCase cases[] = {
        {"up", 0, -7}, {"down", 0, 9}, {"left", -5, 0}, {"right", 6, 0}, {"diagonal", 3, -4},
    };
    HWND h = Probe->GetHandle();
    const TRect area = Rect(10, 10, 70, 60);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UpdateWindow(h);
        HDC dc = GetDC(h);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 84; ++x)
                SetPixel(dc, x, y, RGB(x * 3, y * 3, (x + y) % 256));
        ReleaseDC(h, dc);
        ValidateRect(h, nullptr);
        const QImage before = Picture(Probe);
        ScrollWindowEx(h, c.DX, c.DY, &area, &area, nullptr, nullptr, 0);
        const QImage after = Picture(Probe);
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                const int fromX = x - c.DX, fromY = y - c.DY;
                const bool moved = fromX >= area.Left && fromX < area.Right &&
                                   fromY >= area.Top && fromY < area.Bottom;
                const TColor want = moved ? PixelOf(before, fromX, fromY) : PixelOf(before, x, y);
                ASSERT_EQ(PixelOf(after, x, y), want) << x << "," << y;
            }
    }
}

// A bar is drawn again when its look changes, not for every call: a range
// that grows by one leaves the thumb where it was.
TEST_F(TScrollTest, SetScrollInfoRedrawsTheBarOnlyWhenItsLookChanges)
{
    HWND h = Probe->GetHandle();
    const auto markTrack = [this, h] {
        Harness.ProcessMessages();
        HDC dc = GetWindowDC(h);
        SetPixel(dc, BarX, 60, RGB(255, 0, 0));
        ReleaseDC(h, dc);
    };
    const auto marked = [this] { return PixelOf(Picture(Probe), BarX, 60) == TColor(0x0000FF); };
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = 100;
    markTrack();
    SetScrollInfo(h, SB_VERT, &info, TRUE);
    Harness.ProcessMessages();
    EXPECT_TRUE(marked()) << "the same look: not drawn again";
    info.fMask = SIF_POS;
    info.nPos = 80;
    SetScrollInfo(h, SB_VERT, &info, TRUE);
    Harness.ProcessMessages();
    EXPECT_FALSE(marked()) << "the thumb moved: drawn again";
}

// SB_CTL addresses a scroll-bar control itself: the bar functions reach it
// through its SBM_ messages.
TEST_F(TScrollTest, ControlBarIsDrivenThroughTheBarFunctions)
{
    auto* bar = new TScrollBar(Host.get());
    bar->SetParent(Host.get());
    bar->SetBounds(10, 100, 100, 17);
    HWND h = bar->GetHandle();

    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 10;
    info.nMax = 109;
    info.nPage = 20;
    info.nPos = 500;
    EXPECT_EQ(SetScrollInfo(h, SB_CTL, &info, TRUE), 90); // clamped to the last page
    EXPECT_EQ(bar->GetMin(), 10);
    EXPECT_EQ(bar->GetMax(), 109);
    EXPECT_EQ(bar->GetPageSize(), 20);
    EXPECT_EQ(bar->GetPosition(), 90);

    SCROLLINFO got;
    got.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(h, SB_CTL, &got));
    EXPECT_EQ(got.nMin, 10);
    EXPECT_EQ(got.nMax, 109);
    EXPECT_EQ(got.nPage, 20u);
    EXPECT_EQ(got.nPos, 90);
    EXPECT_EQ(got.nTrackPos, 90);

    EXPECT_EQ(SetScrollPos(h, SB_CTL, 40, TRUE), 90); // the old position
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 40);
    EXPECT_EQ(bar->GetPosition(), 40);

    EXPECT_TRUE(SetScrollRange(h, SB_CTL, 0, 30, FALSE));
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(h, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 30);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 11); // kept within the new range less the page

    // The probe's own bars are untouched, and SB_CTL on a dead window fails.
    EXPECT_EQ(GetScrollPos(Probe->GetHandle(), SB_VERT), 0);
    delete bar;
    EXPECT_FALSE(GetScrollInfo(h, SB_CTL, &got));
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 0);
}
