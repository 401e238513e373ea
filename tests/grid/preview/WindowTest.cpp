// The preview window: the page layout of the zoom modes, the magnifier and
// the hand, keys and the wheel, held page buttons, the page index, the
// status and caption, Esc and closing during a recording, the toolbar's
// styles; and the frame: a recorded page's printable corners on the panel.

#include "grid/PrvFrmEh.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"
#include "tests/chart/Chart/PrintTestSupport.h"
#include "tests/grid/preview/PreviewTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A fresh preview window, 688 x 453 client as designed, not maximized, on a
// machine without printers.
class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TPreviewFormEh(nullptr);
        Form->SetWindowState(wsNormal);
        Form->SetClientWidth(688);
        Form->SetClientHeight(453);
        Form->Show();
        Harness.ProcessMessages();
        Box = Form->PreviewEh1;
        Recorder = Box->GetPrinter();
        Panel = Box->GetPagePanel();
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    void Record(Integer Pages)
    {
        Recorder->SetTitle("Tabular information");
        DrawNumberedPages(*Recorder, Pages);
        Harness.ProcessMessages();
    }
    TPoint Scrolled() const
    {
        return Point(Box->GetHorzScrollBar()->GetPosition(), Box->GetVertScrollBar()->GetPosition());
    }
    // A page of 24 lines 6 dots wide, as a grid's row lines at 600 dpi.
    void RecordRowLines()
    {
        Recorder->BeginDoc();
        TCanvas* canvas = Recorder->GetCanvas();
        canvas->GetPen()->SetColor(clBlack);
        canvas->GetPen()->SetWidth(6);
        for (Integer y = 300; y < 2000; y += 71) {
            canvas->MoveTo(200, y);
            canvas->LineTo(1800, y);
        }
        Recorder->EndDoc();
        Harness.ProcessMessages();
    }
    // The pixels of each line down a picture of the page panel (the rows
    // above Bottom), in a column the lines cross.
    std::vector<Integer> RowLineWidths(TBitmap& Picture, Integer Bottom) const
    {
        const Integer border = (Panel->GetWidth() - Panel->GetClientWidth()) / 2;
        const Integer x = border + (130 + 1000) * Panel->GetClientWidth() / 4936;
        const auto black = static_cast<TColor>(ColorToRGB(clBlack));
        const Integer end = std::min(Bottom, Picture.GetHeight()) - border;
        std::vector<Integer> runs;
        Integer run = 0;
        for (Integer y = border; y < end; ++y) {
            if (Picture.GetCanvas()->GetPixel(x, y) == black) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        return runs;
    }

    TNoPrinters None;
    TTestHarness Harness;
    TPreviewFormEh* Form = nullptr;
    TPreviewBox* Box = nullptr;
    TPrinterPreview* Recorder = nullptr;
    TDrawPanel* Panel = nullptr;
};

TEST_F(PreviewWindowTest, WholePageWithoutPrinterFillsTheBox)
{
    Record(1);
    EXPECT_EQ(Box->GetClientRect(), Rect(0, 0, 688, 406));
    EXPECT_EQ(Box->GetViewMode(), vmFullPage);
    EXPECT_EQ(Panel->GetBoundsRect(), Bounds(209, 8, 270, 390));
    EXPECT_EQ(Box->GetShadowPanel()->GetBoundsRect(), Bounds(213, 12, 270, 390));
    EXPECT_EQ(Form->tbrMain->GetHeight(), 25);
}

TEST_F(PreviewWindowTest, FixedZoomsOfAnA4Page)
{
    SetPrinterListEmptyForTests(false);
    TPrintFolder folder;
    Recorder->GetPropPrinter()->Refresh();
    SetPdfPaper(*Recorder->GetPropPrinter(), folder.File("a4.pdf"), 2100, 2970);
    Record(1);
    struct TCase {
        TViewMode Mode;
        TRect Size;
        Integer Scale;
    } const cases[] = {
        {vm100, Rect(0, 0, 793, 1121), 100},
        {vm50, Rect(0, 0, 396, 560), 50},
        {vm200, Rect(0, 0, 1587, 2244), 200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Scale);
        Box->SetViewMode(c.Mode);
        EXPECT_EQ(Panel->GetWidth(), c.Size.Width());
        EXPECT_EQ(Panel->GetHeight(), c.Size.Height());
        EXPECT_EQ(Box->GetScalePercent(), c.Scale);
        EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), c.Size.Height() + 16);
    }
}

TEST_F(PreviewWindowTest, MagnifierClickZoomsAroundThePointAndBack)
{
    Record(1);
    EXPECT_EQ(Panel->GetCursor(), PreviewMagnifierCursor());
    Harness.Click(Panel, Point(100, 200));
    EXPECT_EQ(Box->GetViewMode(), vm150);
    EXPECT_EQ(Panel->GetWidth(), 1122);
    EXPECT_EQ(Panel->GetHeight(), 1615);
    // 1615 * 200 / 390 + 16 - 8 - 200 down, 1122 * 100 / 270 + 16 - 209 - 100 across.
    EXPECT_EQ(Scrolled(), Point(122, 636));
    EXPECT_EQ(Form->mni150->GetChecked(), true);
    Harness.Advance(1000);
    Harness.Click(Panel, Point(200, 700)); // in view: the page is scrolled
    EXPECT_EQ(Box->GetViewMode(), vmFullPage);
    EXPECT_EQ(Scrolled(), Point(0, 0));
}

TEST_F(PreviewWindowTest, DraggingShowsTheHandAndScrolls)
{
    Record(1);
    Box->SetViewMode(vm150);
    Harness.MouseDown(Panel, Point(300, 300));
    Harness.MouseMove(Panel, Point(280, 260), TShiftState{ssLeft});
    EXPECT_EQ(Panel->GetCursor(), PreviewHandCursor());
    EXPECT_EQ(CurrentCursor(), GetCursorTableEntry(PreviewHandCursor()));
    EXPECT_EQ(Scrolled(), Point(20, 40));
    Harness.MouseUp(Panel, Point(280, 260));
    EXPECT_EQ(Panel->GetCursor(), PreviewMagnifierCursor());
    EXPECT_EQ(Box->GetViewMode(), vm150) << "a drag is no click";
}

TEST_F(PreviewWindowTest, KeysScrollByStepsScreensAndToTheEnds)
{
    Record(1);
    Box->SetViewMode(vm150);
    Box->SetFocus();
    const Integer screenV = Box->GetClientRect().Height(), screenH = Box->GetClientRect().Width();
    const Integer step = Box->GetVertScrollBar()->GetIncrement();
    const Integer maxV = Box->GetVertScrollBar()->GetScrollMax();
    const Integer maxH = Box->GetHorzScrollBar()->GetScrollMax();
    const TShiftState ctrl{ssCtrl};
    struct TCase {
        const char* Name;
        Word Key;
        TShiftState Shift;
        TPoint Expected; // from (100, 300)
    } const cases[] = {
        {"Page Down", VK_NEXT, {}, Point(100, 300 + screenV - step)},
        {"Page Up", VK_PRIOR, {}, Point(100, 0)},
        {"Ctrl+Page Down", VK_NEXT, ctrl, Point(100, maxV)},
        {"Ctrl+Page Up", VK_PRIOR, ctrl, Point(100, 0)},
        {"Down", VK_DOWN, {}, Point(100, 300 + step)},
        {"Ctrl+Up", VK_UP, ctrl, Point(100, 0)},
        {"Right", VK_RIGHT, {}, Point(100 + step, 300)},
        {"Ctrl+Right", VK_RIGHT, ctrl, Point(std::min(maxH, 100 + screenH - step), 300)},
        {"Left", VK_LEFT, {}, Point(100 - step, 300)},
        {"Home", VK_HOME, {}, Point(0, 300)},
        {"Ctrl+Home", VK_HOME, ctrl, Point(0, 0)},
        {"End", VK_END, {}, Point(maxH, 300)},
        {"Ctrl+End", VK_END, ctrl, Point(maxH, maxV)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->GetHorzScrollBar()->SetPosition(100);
        Box->GetVertScrollBar()->SetPosition(300);
        Harness.Key(c.Key, c.Shift);
        EXPECT_EQ(Scrolled(), c.Expected);
    }
}

TEST_F(PreviewWindowTest, TheWheelTurnsFittingPagesElseScrollsByTheZoom)
{
    Record(3);
    const TPoint inside = Point(300, 200);
    Box->SetFocus();
    Harness.Wheel(Box, inside, -120);
    EXPECT_EQ(Box->GetPageIndex(), 2);
    Harness.Wheel(Box, inside, 120);
    EXPECT_EQ(Box->GetPageIndex(), 1);
    Harness.Wheel(Box, inside, 120);
    EXPECT_EQ(Box->GetPageIndex(), 1) << "no page before the first";
    Box->SetViewMode(vm150);
    Harness.Wheel(Box, inside, -120);
    EXPECT_EQ(Scrolled(), Point(0, 36)) << "8 x 3 lines x 150 / 100";
    EXPECT_EQ(Box->GetPageIndex(), 1);
}

TEST_F(PreviewWindowTest, AHeldPageButtonRepeatsAndItsReleaseTurnsNoMore)
{
    Record(7);
    struct TCase {
        const char* Name;
        UInt64 Held; // ms
        Integer Turned;
    } const cases[] = {
        {"a tap", 50, 1},
        {"held past the delay", 450, 1},
        {"held 700 ms", 700, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->SetPageIndex(1);
        Harness.Advance(1000);
        Harness.MouseDown(Form->tbtNextPage, Point(5, 5));
        Harness.Advance(c.Held);
        Harness.MouseUp(Form->tbtNextPage, Point(5, 5));
        Harness.ProcessMessages();
        EXPECT_EQ(Box->GetPageIndex(), 1 + c.Turned);
    }
}

TEST_F(PreviewWindowTest, PageIndexStaysWithinThePagesAndTheStatusTellsIt)
{
    Record(7);
    struct TCase {
        Integer Asked;
        Integer Shown;
    } const cases[] = {{0, 1}, {3, 3}, {99, 7}, {-5, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Asked);
        Box->SetPageIndex(c.Asked);
        EXPECT_EQ(Box->GetPageIndex(), c.Shown);
        EXPECT_EQ(Form->tbtPrevPage->GetEnabled(), c.Shown > 1);
        EXPECT_EQ(Form->tbtNextPage->GetEnabled(), c.Shown < 7);
    }
    Box->SetPageIndex(3);
    EXPECT_EQ(Form->stbMain->GetSimpleText(), "Page 3 of 7");
    EXPECT_EQ(Form->GetCaption(), "Preview - Tabular information");
    EXPECT_FALSE(Form->tbtPrint->GetEnabled()) << "no printer to print on";
    EXPECT_FALSE(Form->tbtPrinterSetupDialog->GetEnabled()) << "no setup owner";
    EXPECT_TRUE(Form->tbClose->GetEnabled());
    EXPECT_FALSE(Form->tbStop->GetEnabled());
}

TEST_F(PreviewWindowTest, EscAndClosingDuringARecordingStopIt)
{
    Recorder->BeginDoc();
    Recorder->NewPage();
    EXPECT_TRUE(Form->tbStop->GetEnabled());
    EXPECT_FALSE(Form->tbClose->GetEnabled());
    Box->SetFocus();
    Harness.Key(VK_ESCAPE);
    EXPECT_TRUE(Recorder->GetAborted());
    EXPECT_TRUE(Recorder->GetPrinting()) << "Esc only flags the recording";
    EXPECT_TRUE(Form->GetVisible());
    Form->Close();
    Harness.ProcessMessages();
    EXPECT_TRUE(Form->GetVisible()) << "refused while recording";
    Recorder->EndDoc();
    Harness.ProcessMessages();
    EXPECT_FALSE(Form->GetVisible()) << "gone when the recording ended";
    EXPECT_EQ(Box->GetPageCount(), 2) << "the pages so far stay";
    Form->Show();
    Box->SetFocus();
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(Form->GetVisible()) << "Esc closes when nothing records";
}

TEST_F(PreviewWindowTest, DraggingTheSplitterSwitchesTheToolbarStyle)
{
    Record(1);
    struct TStep {
        Integer NewSize;
        bool Icons, Captions;
        Integer ButtonWidth, ButtonHeight, BarHeight;
    } const steps[] = {
        {40, false, true, 80, 21, 25},  // captions only stay below 41
        {41, true, false, 39, 38, 42},  // icons only
        {54, true, false, 39, 38, 42},
        {55, true, true, 80, 52, 56},   // icons over captions
        {41, true, false, 39, 38, 42},  // back to icons only
        {24, false, true, 80, 21, 25},  // captions only
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.NewSize);
        Integer size = s.NewSize;
        bool accept = false;
        Form->SplitterCanResize(Form->Splitter, size, accept);
        EXPECT_TRUE(accept);
        EXPECT_EQ(Form->tbrMain->GetImages() != nullptr, s.Icons);
        EXPECT_EQ(Form->tbrMain->GetShowCaptions(), s.Captions);
        EXPECT_EQ(Form->tbrMain->GetButtonWidth(), s.ButtonWidth);
        EXPECT_EQ(Form->tbrMain->GetButtonHeight(), s.ButtonHeight);
        EXPECT_EQ(Form->tbrMain->GetHeight(), s.BarHeight);
    }
    EXPECT_EQ(Form->imlMain->GetCount(), 9);
}

// A grid's row lines are 6 printer dots at 600 dpi. Zoomed, they fell on
// fractions of a screen pixel and alternated between 1 and 2 pixels (1.44
// at 150 %); a pen is a whole number of pixels wide, as on paper.
TEST_F(PreviewWindowTest, ZoomedRowLinesAreEven)
{
    RecordRowLines();
    struct TCase {
        TViewMode Mode;
        Integer Pixels; // 6 dots on the screen: 6 x zoom x 96 / 600, rounded
    } const cases[] = {{vm150, 1}, {vm100, 1}, {vm200, 2}, {vm75, 1}, {vmFullPage, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<Integer>(c.Mode));
        Box->SetViewMode(c.Mode);
        Harness.ProcessMessages();
        EXPECT_EQ(RowLineWidths(*Harness.Capture(Panel), Panel->GetHeight()),
                  std::vector<Integer>(24, c.Pixels));
    }
}

// The same on the screen: zoomed to 150 % in the 696 x 480 window, the page
// reaches past the box's client area and covered the box's scroll bars,
// though they were reserved and scrolled by keys. Shown, they scroll with
// the real mouse, and the lines in view are a pixel each.
using PreviewWindowRealDisplayTest = PreviewWindowTest;

TEST_F(PreviewWindowRealDisplayTest, ZoomedPageShowsWorkingScrollBarsAndEvenLines)
{
    STATION_REQUIRE_REAL_DISPLAY();
    RecordRowLines();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Box->SetViewMode(vm150);
    ASSERT_TRUE(display.WaitForStillScreen(Box));
    EXPECT_EQ(display.ScreenDifference(Box), 0) << "the screen shows the box with its bars";
    display.SaveScreen(ScreenshotPath());

    // Only the rows the box shows are on the screen.
    const TRect client = Box->GetClientRect();
    const Integer shown = client.Bottom - Panel->GetTop();
    const std::vector<Integer> lines = RowLineWidths(*display.GrabWindow(Panel), shown);
    EXPECT_GE(lines.size(), 10u);
    EXPECT_EQ(lines, std::vector<Integer>(lines.size(), 1));

    const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
    display.Click(Box, Point(client.Right + bar / 2, client.Bottom - bar / 2));
    EXPECT_GT(Box->GetVertScrollBar()->GetPosition(), 0) << "the down arrow";
    display.Click(Box, Point(client.Right - bar / 2, client.Bottom + bar / 2));
    EXPECT_GT(Box->GetHorzScrollBar()->GetPosition(), 0) << "the right arrow";
}

// ---- The frame -------------------------------------------------------------------------------

// Squares at a page's printable corners land where the paper's unprintable
// margins end on the panel; a half-filled last page shows at the same scale.
TEST_F(PreviewWindowTest, PrintableCornersLandPastThePhysicalOffsets)
{
    Box->UpdatePageSetup();
    Harness.ProcessMessages();
    const Integer cw = Panel->GetClientWidth(), ch = Panel->GetClientHeight();
    const Integer square = 10 * 4936 / cw + 1; // 10 panel pixels in page pixels
    const Integer w = Recorder->GetPageWidth(), h = Recorder->GetPageHeight();
    Recorder->BeginDoc();
    Recorder->GetCanvas()->GetBrush()->SetColor(clBlack);
    Recorder->GetCanvas()->FillRect(Rect(0, 0, square, square));
    Recorder->GetCanvas()->FillRect(Rect(w - square, h - square, w, h));
    Recorder->NewPage();
    Recorder->GetCanvas()->GetBrush()->SetColor(clBlack);
    Recorder->GetCanvas()->FillRect(Rect(0, 0, square, square));
    Recorder->EndDoc();
    Harness.ProcessMessages();

    const Integer border = (Panel->GetWidth() - cw) / 2;
    const Integer left = border + 130 * cw / 4936, top = border + 150 * ch / 7044;
    const Integer right = border + (130 + 4676) * cw / 4936;
    const Integer bottom = border + (150 + 6744) * ch / 7044;
    const auto squareWidth = [&](TBitmap* Picture) {
        Integer n = 0;
        for (Integer x = left - 3; x < left + 20; ++x)
            n += ColorToRGB(Picture->GetCanvas()->GetPixel(x, top + 4)) == ColorToRGB(clBlack);
        return n;
    };
    auto first = Harness.Capture(Panel);
    TCanvas* c = first->GetCanvas();
    EXPECT_EQ(c->GetPixel(left + 1, top + 1), ColorToRGB(clBlack));
    EXPECT_EQ(c->GetPixel(left - 2, top + 4), ColorToRGB(clWhite));
    EXPECT_EQ(c->GetPixel(left + 4, top - 2), ColorToRGB(clWhite));
    EXPECT_EQ(c->GetPixel(right - 2, bottom - 2), ColorToRGB(clBlack));
    EXPECT_EQ(c->GetPixel(right + 1, bottom - 4), ColorToRGB(clWhite));
    EXPECT_EQ(c->GetPixel(right - 4, bottom + 1), ColorToRGB(clWhite));
    const Integer firstWidth = squareWidth(first.get());
    EXPECT_GE(firstWidth, 9);
    EXPECT_LE(firstWidth, 11);
    Box->SetPageIndex(2);
    Harness.ProcessMessages();
    auto second = Harness.Capture(Panel);
    EXPECT_EQ(squareWidth(second.get()), firstWidth);
    EXPECT_EQ(second->GetCanvas()->GetPixel(left + 1, top + 1), ColorToRGB(clBlack));
}

// Turning back shows a page as it was played, and a new recording is shown,
// not the image of the page of the same number before it.
TEST_F(PreviewWindowTest, TurningBackShowsThePageAsPlayedAndANewRecordingAnew)
{
    const auto recordSquare = [&](Integer Left) {
        Recorder->BeginDoc();
        for (Integer page = 1; page <= 2; ++page) {
            Recorder->GetCanvas()->GetBrush()->SetColor(clBlack);
            Recorder->GetCanvas()->FillRect(Rect(Left, 1000 * page, Left + 400, 1000 * page + 400));
            if (page < 2)
                Recorder->NewPage();
        }
        Recorder->EndDoc();
        Box->SetPageIndex(1);
        Harness.ProcessMessages();
    };
    const auto same = [](TBitmap* A, TBitmap* B) {
        for (Integer y = 0; y < A->GetHeight(); ++y)
            for (Integer x = 0; x < A->GetWidth(); ++x)
                if (A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y))
                    return false;
        return true;
    };
    recordSquare(200);
    auto first = Harness.Capture(Panel);
    Box->SetPageIndex(2);
    Harness.ProcessMessages();
    auto second = Harness.Capture(Panel);
    EXPECT_FALSE(same(first.get(), second.get()));
    Box->SetPageIndex(1);
    Harness.ProcessMessages();
    auto back = Harness.Capture(Panel);
    EXPECT_TRUE(same(first.get(), back.get()));

    recordSquare(2400);
    auto rerecorded = Harness.Capture(Panel);
    EXPECT_FALSE(same(first.get(), rerecorded.get()));
    const Integer cw = Panel->GetClientWidth(), border = (Panel->GetWidth() - cw) / 2;
    const Integer y = border + (150 + 1200) * Panel->GetClientHeight() / 7044;
    EXPECT_EQ(rerecorded->GetCanvas()->GetPixel(border + (130 + 2600) * cw / 4936, y),
              ColorToRGB(clBlack));
    EXPECT_EQ(rerecorded->GetCanvas()->GetPixel(border + (130 + 400) * cw / 4936, y),
              ColorToRGB(clWhite));
}

// ---- The cursors ----------------------------------------------------------------------------

// The magnifier and the hand were loaded into the cursor table and never
// freed (LeakSanitizer found them after every preview). The unit's shut-down
// takes them back at the program's end; checked by a handler that runs
// after it, in a process of its own.
TEST(PreviewCursorsDeathTest, AreFreedAtTheProgramsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto useThenEnd = [] {
        GetCursorTableEntry(crDefault); // the table stands before the check and after it
        std::atexit([] {
            const HCURSOR arrow = GetCursorTableEntry(crDefault);
            const bool freed = GetCursorTableEntry(PreviewMagnifierCursor()) == arrow &&
                               GetCursorTableEntry(PreviewHandCursor()) == arrow;
            std::_Exit(freed ? 0 : 1);
        });
        if (GetCursorTableEntry(PreviewHandCursor()) == GetCursorTableEntry(crDefault))
            std::_Exit(2); // not loaded at all
        std::exit(0);
    };
    EXPECT_EXIT(useThenEnd(), ::testing::ExitedWithCode(0), "");
}

} // namespace
