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
