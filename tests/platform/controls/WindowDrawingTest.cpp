// Drawing on a shown window between its paints (a zoom band during a drag,
// a grid's sizing line, a point added to a trace) reaches the screen: what
// the window system shows, not only the window's own image.

#include "ControlTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Forms.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <functional>

namespace {

// Drawings a program makes through a control's canvas outside its paint;
// each changes pixels.
struct TDrawing {
    const char* Name;
    std::function<void(TCanvas*)> Draw;
};

std::vector<TDrawing> Drawings()
{
    return {
        {"a filled box",
         [](TCanvas* C) {
             C->GetBrush()->SetColor(clRed);
             C->FillRect(Rect(5, 5, 25, 15));
         }},
        {"an exclusive-or band",
         [](TCanvas* C) {
             C->GetPen()->SetColor(clRed);
             C->GetPen()->SetMode(pmNotXor);
             C->GetBrush()->SetStyle(bsClear);
             C->Rectangle(Rect(3, 4, 60, 40));
         }},
        {"lines in one call",
         [](TCanvas* C) {
             POINT points[] = {{2, 50}, {90, 50}, {2, 52}, {90, 52}};
             DWORD counts[] = {2, 2};
             C->GetPen()->SetColor(clBlue);
             C->GetPen()->SetMode(pmCopy);
             C->RequiredState({csHandleValid, csPenValid});
             PolyPolyline(C->GetHandle(), points, counts, 2);
         }},
        {"a focus rectangle", [](TCanvas* C) { C->DrawFocusRect(Rect(40, 10, 80, 30)); }},
        {"text", [](TCanvas* C) { C->TextOut(8, 20, "Band"); }},
    };
}

class TWindowDrawingTest : public TControlsFixture {
protected:
    // The control's client area as the screen shows it (Qt's offscreen
    // screen keeps what the windows last showed).
    static std::unique_ptr<TBitmap> OnScreen(TWinControl* Control)
    {
        const HWND window = Control->GetHandle();
        const QPoint at = WidgetToGlobalPoint(window, ClientToWidgetPoint(window, {0, 0}));
        const QImage shot =
            QGuiApplication::primaryScreen()
                ->grabWindow(0, at.x(), at.y(), Control->GetClientWidth(), Control->GetClientHeight())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetHandle(CreateBitmapFromImage(shot));
        return bitmap;
    }
};

} // namespace

// The control's canvas keeps its window DC between paints: everything drawn
// through it shows by the next turn of the event loop, never waiting for a
// paint or for the DC to be released.
TEST_F(TWindowDrawingTest, DrawingThroughAKeptDCReachesTheScreenByTheNextLoopTurn)
{
    TCoreProbe* probe = AddProbe(Rect(10, 10, 110, 70));
    ShowHost();
    ASSERT_EQ(PixelsApart(OnScreen(probe).get(), Harness.Capture(probe).get()), 0)
        << "painted and shown";
    for (const TDrawing& d : Drawings()) {
        const auto before = Harness.Capture(probe);
        d.Draw(probe->GetCanvas());
        Harness.ProcessMessages();
        const auto drawn = Harness.Capture(probe);
        ASSERT_GT(PixelsApart(drawn.get(), before.get()), 0) << d.Name << " draws nothing";
        EXPECT_EQ(PixelsApart(OnScreen(probe).get(), drawn.get()), 0) << d.Name;
    }
    EXPECT_EQ(probe->Paints, 1) << "shown without painting again";
}

// The same on an X server: the screen shows what was drawn without any
// input or paint coming after it.
TEST(WindowDrawingRealDisplayTest, DrawingThroughAKeptDCReachesTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 50, 240, 160);
    auto* probe = new TCoreProbe(form.get());
    probe->SetBounds(10, 10, 100, 60);
    probe->SetParent(form.get());
    TRealDisplay display(harness);
    display.ShowForm(form.get());
    for (const TDrawing& d : Drawings()) {
        d.Draw(probe->GetCanvas());
        const auto drawn = harness.Capture(probe);
        EXPECT_TRUE(display.WaitUntil(
            [&] { return PixelsApart(display.Grab(probe).get(), drawn.get()) == 0; }, 2000))
            << d.Name << ": " << PixelsApart(display.Grab(probe).get(), drawn.get())
            << " pixels not shown";
    }
}

namespace {

// Rows of ten pixels, each in a colour of its number, from First down; a
// paint that finds the rows moved since the last one moves their pixels
// first (as a grid does when records are appended) and paints the rest.
class TRowsProbe : public TCustomControl {
    STATION_CLASS(TRowsProbe, TCustomControl)

public:
    explicit TRowsProbe(TComponent* AOwner) : TCustomControl(AOwner) {}
    Integer First = 0;

protected:
    void Paint() override
    {
        const TRect client = GetClientRect();
        if (FShown >= 0 && FShown != First) {
            const RECT area = client;
            ScrollWindowEx(GetHandle(), 0, -10 * (First - FShown), &area, &area, nullptr, nullptr,
                           SW_INVALIDATE);
        }
        FShown = First;
        for (Integer y = 0; y < client.Bottom; y += 10) {
            const Integer n = First + y / 10;
            GetCanvas()->GetBrush()->SetColor(
                static_cast<TColor>(RGB((n * 37) % 256, (n * 91) % 256, (n * 53) % 256)));
            GetCanvas()->FillRect(Rect(0, y, client.Right, y + 10));
        }
    }

private:
    Integer FShown = -1;
};

} // namespace

// A paint that moves the window's pixels (rows scrolled as they are
// painted) shows all it moved, also where the paint was not asked for.
TEST(WindowDrawingRealDisplayTest, PixelsMovedByAPaintReachTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 50, 240, 240);
    auto* rows = new TRowsProbe(form.get());
    rows->SetBounds(10, 10, 120, 160);
    rows->SetParent(form.get());
    TRealDisplay display(harness);
    display.ShowForm(form.get());
    for (Integer append = 1; append <= 4; ++append) {
        // A record appended: the last row asked for, the others move up.
        rows->First += 1;
        const RECT last = Rect(0, 150, 120, 160);
        InvalidateRect(rows->GetHandle(), &last, FALSE);
        EXPECT_EQ(display.ScreenDifference(rows), 0) << "append " << append;
    }
}

// A child window reaching past its parent's client area is clipped to it;
// the windows beside it still show when the parent is painted whole with
// their own paints merged in (at a showing whose expose comes late, as under
// a window manager, or when children are placed anew).
TEST(WindowDrawingRealDisplayTest, NeighboursOfAClippedChildShowWhenTheFormIsPaintedWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 50, 200, 200);
    form->SetClientWidth(280);
    form->SetClientHeight(150);
    const auto probe = [&](TRect Bounds, TColor Fill) {
        auto* p = new TCoreProbe(form.get());
        p->SetBoundsRect(Bounds);
        p->SetTabStop(false);
        p->Fill = Fill;
        p->SetParent(form.get());
        return p;
    };
    TCoreProbe* left = probe(Rect(0, 0, 140, 150), clRed);
    TCoreProbe* right = probe(Rect(140, 0, 280, 151), clBlue); // a row beyond the client area
    TRealDisplay display(harness);
    display.ShowForm(form.get());
    EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the first showing";
    // The border between the two moved: both are placed and painted before
    // the form shows the area they cover.
    const struct {
        TColor Fill;
        Integer Border;
    } steps[] = {{clLime, 139}, {clYellow, 160}, {clRed, 120}};
    for (const auto& step : steps) {
        left->Fill = step.Fill;
        left->SetWidth(step.Border);
        right->SetBounds(step.Border, 0, 280 - step.Border, 151);
        left->Update();
        right->Update();
        EXPECT_EQ(display.ScreenDifference(form.get()), 0)
            << "the left one " << ColorToString(step.Fill) << " up to " << step.Border;
    }
}
