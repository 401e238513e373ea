// Drawing on a shown window between its paints (a zoom band during a drag,
// a grid's sizing line, a point added to a trace) reaches the screen: what
// the window system shows, not only the window's own image.

#include "ControlTestSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <functional>

namespace {

class TWindowDrawingTest : public TControlsFixture {
protected:
    // The control's client area as the screen shows it.
    static QImage OnScreen(TWinControl* Control)
    {
        const HWND window = Control->GetHandle();
        const QPoint at = WidgetToGlobalPoint(window, ClientToWidgetPoint(window, {0, 0}));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), Control->GetClientWidth(), Control->GetClientHeight())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The client area as the window's own image holds it.
    QImage Drawn(TWinControl* Control)
    {
        return Picture(Control)
            .copy(0, 0, Control->GetClientWidth(), Control->GetClientHeight())
            .convertToFormat(QImage::Format_RGB32);
    }
    static int PixelsApart(const QImage& A, const QImage& B)
    {
        if (A.size() != B.size())
            return -1;
        int apart = 0;
        for (int y = 0; y < A.height(); ++y)
            for (int x = 0; x < A.width(); ++x)
                apart += A.pixel(x, y) != B.pixel(x, y);
        return apart;
    }
};

} // namespace

// The control's canvas keeps its window DC between paints: everything drawn
// through it shows by the next turn of the event loop, never waiting for a
// paint or for the DC to be released.
TEST_F(TWindowDrawingTest, DrawingThroughAKeptDCReachesTheScreenByTheNextLoopTurn)
{
    struct Case {
        const char* Name;
        std::function<void(TCanvas*)> Draw;
    };
    const Case cases[] = {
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
    TCoreProbe* probe = AddProbe(Rect(10, 10, 110, 70));
    ShowHost();
    ASSERT_EQ(PixelsApart(OnScreen(probe), Drawn(probe)), 0) << "painted and shown";
    for (const Case& c : cases) {
        const QImage before = Drawn(probe);
        c.Draw(probe->GetCanvas());
        Harness.ProcessMessages();
        const QImage drawn = Drawn(probe);
        ASSERT_GT(PixelsApart(drawn, before), 0) << c.Name << " draws nothing";
        EXPECT_EQ(PixelsApart(OnScreen(probe), drawn), 0) << c.Name;
    }
    EXPECT_EQ(probe->Paints, 1) << "shown without painting again";
}
