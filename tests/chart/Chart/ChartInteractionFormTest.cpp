// End to end: a form from its form description with a chart (bar and fast
// line), a navigator paging it, a colour button on the chart's Color and a
// pen button on the fast line's pen. The harness zooms (plain and animated),
// pans, wheels, undoes, picks a colour through the answered dialog and
// changes the pen in the pen dialog, saving a picture after each stage.

#include "ChartTestSupport.h"

#include "chart/Series.h"
#include "chart/TeCanvas/EditorButtons.h"
#include "chart/TeeNavigator.h"
#include "chart/TeePenDlg.h"
#include "chart/TeeProcs/Zoom.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

// Pages the chart it listens to; each page button is enabled while it can move.
class TPageNavigator : public TCustomTeeNavigator {
    STATION_CLASS(TPageNavigator, TCustomTeeNavigator)

public:
    using TCustomTeeNavigator::TCustomTeeNavigator;
    // Without a chart both numbers fall back to 1, which turns all four buttons off. On page 1 of
    // 2, First and Prior are off while Next and Last are on; on page 2 it is the other way round.
    void EnableButtons() override
    {
        auto* chart = dynamic_cast<TCustomChart*>(GetPanel());
        const Integer page = chart ? chart->GetPage() : 1;
        const Integer pages = chart ? chart->NumPages() : 1;
        GetButton(nbFirst)->SetEnabled(page > 1);
        GetButton(nbPrior)->SetEnabled(page > 1);
        GetButton(nbNext)->SetEnabled(page < pages);
        GetButton(nbLast)->SetEnabled(page < pages);
    }

protected:
    // The page changes before the inherited handler runs, so whatever that handler does already
    // sees the new page. It runs for the other buttons too, and when the panel is no chart.
    void BtnClick(TTeeNavigateBtn Index) override
    {
        if (auto* chart = dynamic_cast<TCustomChart*>(GetPanel())) {
            switch (Index) {
            case nbFirst: chart->GetPages()->SetCurrent(1); break;
            case nbPrior: chart->PreviousPage(); break;
            case nbNext: chart->NextPage(); break;
            case nbLast: chart->GetPages()->SetCurrent(chart->NumPages()); break;
            default: break;
            }
        }
        TCustomTeeNavigator::BtnClick(Index);
    }
};

namespace {

// With 12 points per page, the 24 points that SetUp adds make exactly two pages. The order of the
// series matters: the tests take the bars as series 0 and the fast line as series 1.
const char* const InteractionFormText = R"(object InteractionForm: TForm
  Left = 0
  Top = 0
  Caption = 'Probes'
  ClientHeight = 400
  ClientWidth = 560
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 560
    Height = 360
    BevelOuter = bvNone
    Color = clWhite
    Title.Text.Strings = (
      'Probe values')
    Legend.Visible = False
    View3D = False
    MaxPointsPerPage = 12
    object Series1: TBarSeries
      ColorEachPoint = True
      BarWidthPercent = 50
    end
    object Series2: TFastLineSeries
      SeriesColor = clNavy
    end
  end
  object Navigator1: TPageNavigator
    Left = 0
    Top = 368
    Width = 160
    Height = 25
  end
  object ColorButton: TButtonColor
    Left = 180
    Top = 368
    Width = 75
    Height = 25
    Caption = 'Colour'
  end
  object PenButton: TButtonPen
    Left = 264
    Top = 368
    Width = 75
    Height = 25
    Caption = 'Line'
  end
end
)";

// Limits of both axes at one moment, kept to compare with the limits after a zoom and its undo.
struct TRange0 {
    double BottomMin, BottomMax, LeftMin, LeftMax;
};

// Each test starts with a freshly read, linked and shown form, so zooms and colours don't carry
// over from one test to the next.
class InteractionForm : public ::testing::Test {
protected:
    // The reader has to find TPageNavigator by its name in the form text, so it is registered
    // before the first SetUp. The alias further down forms a second suite, so this may run twice
    // in one process.
    static void SetUpTestSuite() { RegisterClass<TPageNavigator>(); }
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        TStringStream stream(InteractionFormText);
        ReadComponentFromStream(&stream, Form.get());
        Chart = dynamic_cast<TChart*>(Form->FindComponent("Chart1"));
        Nav = dynamic_cast<TPageNavigator*>(Form->FindComponent("Navigator1"));
        Button = dynamic_cast<TButtonColor*>(Form->FindComponent("ColorButton"));
        PenButton = dynamic_cast<TButtonPen*>(Form->FindComponent("PenButton"));
        // A failure here also keeps the test body from running, so the tests use these pointers
        // unchecked.
        ASSERT_TRUE(Chart && Nav && Button && PenButton);
        ASSERT_EQ(Chart->SeriesCount(), 2);
        const TColor colours[] = {clRed, clGreen, clBlue, clFuchsia, clTeal, clOlive};
        for (Integer i = 0; i < 24; ++i) {
            // Spreads the bars between 10 and 59 without repeating a value: i = 0 gives 10, i = 1
            // gives 47, i = 2 gives 10 + 74 % 50 = 34. The line takes half of that plus 5, so 10,
            // 28.5 and 22.
            const double v = 10 + (i * 37) % 50;
            Chart->GetSeries(0)->Add(v, "P" + std::to_string(i + 1), colours[i % 6]);
            Chart->GetSeries(1)->Add(v / 2 + 5);
        }
        // Linked once the points are in, when the chart already has its two pages.
        Nav->SetPanel(Chart);
        Button->LinkProperty(Chart, "Color");
        // The cast relies on the fast line being second in the form text; with the series swapped
        // it would be null.
        PenButton->LinkPen(dynamic_cast<TFastLineSeries*>(Chart->GetSeries(1))->GetLinePen());
        Form->Show();
        Harness.ProcessMessages();
    }
    void Save(const char* Stage)
    {
        // Pending paints run first, so the picture shows the stage just reached. The whole form is
        // captured, buttons included.
        Harness.ProcessMessages();
        Harness.SaveCapture(Form.get(), ChartCaptureName(Stage));
    }

    // Declared before Form, so that the form is destroyed while the harness still exists.
    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    // This and the three pointers after it are borrowed: the components are found in Form and go
    // with it.
    TChart* Chart = nullptr;
    TPageNavigator* Nav = nullptr;
    TButtonColor* Button = nullptr;
    TButtonPen* PenButton = nullptr;
};

// One long session: each stage starts from the state the previous one left, so moving or dropping
// a step changes what the later checks mean.
TEST_F(InteractionForm, PagesZoomsPansWheelsUndoesAndRecolours)
{
    Save("interaction-0-shown.png");
    EXPECT_EQ(Chart->NumPages(), 2);
    EXPECT_FALSE(Nav->GetButton(nbPrior)->GetEnabled());
    Harness.Click(Nav->GetButton(nbNext), TPoint{10, 10});
    EXPECT_EQ(Chart->GetPage(), 2);
    EXPECT_TRUE(Nav->GetButton(nbPrior)->GetEnabled());
    EXPECT_FALSE(Nav->GetButton(nbNext)->GetEnabled());
    Save("interaction-1-page2.png");

    TChartAxis* bottom = Chart->GetBottomAxis();
    TChartAxis* left = Chart->GetLeftAxis();
    // Taken on page 2, after the paging, so these are the limits the undo must bring back.
    const TRange0 before{bottom->GetMinimum(), bottom->GetMaximum(), left->GetMinimum(),
                         left->GetMaximum()};
    // A drag to the right and down zooms in; the undo stage below makes the same drag in reverse.
    Harness.Drag(Chart, TPoint{150, 100}, TPoint{400, 280});
    EXPECT_TRUE(Chart->GetZoomed());
    EXPECT_GT(bottom->GetMinimum(), before.BottomMin);
    EXPECT_LT(bottom->GetMaximum(), before.BottomMax);
    Save("interaction-2-zoomed.png");

    Chart->GetZoom()->SetAnimated(true);
    // A second zoom inside the first, so the single undo later has two zooms, a pan and a wheel
    // turn to take back.
    Harness.Drag(Chart, TPoint{200, 120}, TPoint{350, 250});
    Save("interaction-3-animated.png");

    const double zoomedMin = bottom->GetMinimum();
    // Pulling the contents 100 pixels to the left brings higher values into view, so the bottom
    // minimum rises. The height stays at 200, which keeps the pan horizontal.
    Harness.Drag(Chart, TPoint{300, 200}, TPoint{200, 200}, mbRight);
    EXPECT_GT(bottom->GetMinimum(), zoomedMin);
    Save("interaction-4-panned.png");

    // The wheel goes to the focused window; without this the chart might not get it.
    Chart->SetFocus();
    const double leftMin = left->GetMinimum();
    // One notch down shifts the vertical axes up by 3 percent of their range.
    Harness.Wheel(Chart, TPoint{300, 200}, -120);
    EXPECT_GT(left->GetMinimum(), leftMin);
    Save("interaction-5-wheeled.png");

    Harness.Drag(Chart, TPoint{400, 280}, TPoint{150, 100});
    EXPECT_FALSE(Chart->GetZoomed());
    // The undo puts saved limits back instead of calculating them, so they are compared as equal
    // doubles, with no wider tolerance.
    EXPECT_DOUBLE_EQ(bottom->GetMinimum(), before.BottomMin);
    EXPECT_DOUBLE_EQ(bottom->GetMaximum(), before.BottomMax);
    EXPECT_DOUBLE_EQ(left->GetMinimum(), before.LeftMin);
    Save("interaction-6-undone.png");

    // Must be in place before the click, as it answers the dialog the click opens. Returning true
    // accepts the colour.
    Harness.SetDialogHandler([](TCommonDialog* Dialog) {
        dynamic_cast<TColorDialog*>(Dialog)->SetColor(clCream);
        return true;
    });
    Harness.Click(Button, TPoint{30, 12});
    EXPECT_EQ(Chart->GetColor(), clCream);
    Save("interaction-7-recoloured.png");
    auto picture = Harness.Capture(Button);
    // The point lies in the right part of the 75 x 25 button, where it shows the linked colour; it
    // must follow the chart's new one.
    EXPECT_EQ(picture->GetCanvas()->GetPixel(62, 13), clCream);

    // The line 4 wide and dashed, in the pen dialog; OK keeps it.
    TChartPen* pen = dynamic_cast<TFastLineSeries*>(Chart->GetSeries(1))->GetLinePen();
    Integer clicks = 0;
    // The handler refers to a local of this test, so the button must not be clicked after the body
    // ends.
    PenButton->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // Set up before the click, because the click doesn't return until the modal dialog has closed;
    // these steps run while it is open.
    Harness.InModal([&](TCustomForm* Dialog) {
        auto* pens = dynamic_cast<TPenDialog*>(Dialog);
        // A failure here leaves only the lambda; the test itself goes on after the click.
        ASSERT_NE(pens, nullptr);
        pens->UDWidth->SetPosition(4);
        // The key goes to the focused control. One step down the style list lands on psDash, which
        // is checked below.
        pens->CBStyle->SetFocus();
        Harness.Key(VK_DOWN);
        Harness.ProcessMessages();
        Harness.SaveCapture(pens, ChartCaptureName("interaction-8-pen-dialog.png"));
        Harness.Click(pens->BOk, TPoint{10, 10});
    });
    Harness.Click(PenButton, TPoint{20, 12});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pen->GetWidth(), 4);
    EXPECT_EQ(pen->GetStyle(), psDash);
    Save("interaction-9-pen.png");
}

// The zoom by the real pointer: a drag zooms, and the next press and move
// show the rubber band (STATION_SCREENSHOT names a file to keep it in).
using InteractionFormRealDisplayTest = InteractionForm;

// Repeats only the zoom, with real pointer input, and compares the result with what is on the
// screen.
TEST_F(InteractionFormRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    TChartAxis* bottom = Chart->GetBottomAxis();
    // The span is compared rather than the limits: a zoom in must make it smaller.
    const double width = bottom->GetMaximum() - bottom->GetMinimum();
    display.Drag(Chart, TPoint{150, 100}, TPoint{400, 280});
    EXPECT_LT(bottom->GetMaximum() - bottom->GetMinimum(), width) << "zoomed in";
    EXPECT_EQ(display.ScreenDifference(Chart), 0) << "the zoomed chart is on the screen";
    // The button stays down while the screen is saved, since the rubber band shows only during a
    // drag; the release comes last.
    display.MouseDown(Chart, TPoint{200, 120});
    display.MouseMove(Chart, TPoint{330, 240});
    display.SaveScreen(ScreenshotPath());
    display.MouseUp(Chart, TPoint{330, 240});
}

} // namespace
