// The non-client area: room a control reserves with WM_NCCALCSIZE is
// painted by its WM_NCPAINT, lies outside the client rectangle and hit
// tests as non-client; the frame parts of the window manager (border,
// client edge, scroll bars) and of the control (BorderWidth, bevels).

#include "ControlTestSupport.h"

namespace {

// Reserves a 5-pixel blue frame around its client area.
class TFramedProbe : public TCoreProbe {
    STATION_CLASS(TFramedProbe, TCoreProbe)
    STATION_MESSAGES(TFramedProbe)

public:
    using TCoreProbe::TCoreProbe;
    std::vector<String> Mouse;

protected:
    void WMNCCalcSize(TWMNCCalcSize& Message)
    {
        inherited::WMNCCalcSize(Message);
        InflateRect(&Message.CalcSize_Params->rgrc[0], -5, -5);
    }
    void WMNCPaint(TWMNCPaint& Message)
    {
        inherited::WMNCPaint(Message);
        HDC dc = GetWindowDC(GetHandle());
        TRect r = Rect(0, 0, GetWidth(), GetHeight());
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        for (int i = 0; i < 5; ++i) {
            FrameRect(dc, &r, blue);
            InflateRect(&r, -1, -1);
        }
        DeleteObject(blue);
        ReleaseDC(GetHandle(), dc);
    }
    void WMNCHitTest(TWMNCHitTest& Message)
    {
        inherited::WMNCHitTest(Message);
        if (Message.Result == HTNOWHERE)
            Message.Result = HTBORDER;
    }
    void WMNCLButtonDown(TWMNCHitMessage& Message)
    {
        Mouse.push_back("nc " + std::to_string(Message.HitTest));
    }
    void MouseDown(TMouseButton, TShiftState, Integer X, Integer Y) override
    {
        Mouse.push_back("client " + std::to_string(X) + "," + std::to_string(Y));
    }
};

} // namespace

STATION_MESSAGE_MAP_BEGIN(TFramedProbe)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(WM_NCHITTEST, WMNCHitTest)
STATION_MESSAGE(WM_NCLBUTTONDOWN, WMNCLButtonDown)
STATION_MESSAGE_MAP_END

using TNonClientTest = TControlsFixture;

TEST_F(TNonClientTest, ReservedFrameIsPaintedAndOutsideTheClientArea)
{
    auto* probe = new TFramedProbe(Host.get());
    probe->SetBounds(20, 30, 60, 40);
    probe->Fill = clLime;
    probe->SetParent(Host.get());
    ShowHost();

    EXPECT_EQ(probe->GetClientRect(), Rect(0, 0, 50, 30));
    const TPoint window = WindowScreenRect(probe->GetHandle()).TopLeft();
    const TPoint client = probe->ClientToScreen({0, 0});
    EXPECT_EQ(client.X - window.X, 5);
    EXPECT_EQ(client.Y - window.Y, 5);

    const QImage image = Picture(probe);
    ASSERT_EQ(image.size(), QSize(60, 40));
    EXPECT_EQ(PixelOf(image, 0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(PixelOf(image, 4, 20), Rgb(0, 0, 255));
    EXPECT_EQ(PixelOf(image, 5, 5), clLime);
    EXPECT_EQ(PixelOf(image, 54, 34), clLime);
    EXPECT_EQ(PixelOf(image, 55, 35), Rgb(0, 0, 255));

    // Painting the client area never reaches the frame.
    HDC dc = GetDC(probe->GetHandle());
    TRect all = Rect(-10, -10, 100, 100);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(probe->GetHandle(), dc);
    const QImage after = Picture(probe);
    EXPECT_EQ(PixelOf(after, 2, 2), Rgb(0, 0, 255));
    EXPECT_EQ(PixelOf(after, 5, 5), clBlack);

    // Presses on the frame are non-client; in the client area they are
    // client coordinates.
    probe->FocusOnClick = false;
    const TPoint frameInClient{-3, -3}; // window pixel (2, 2)
    Harness.Click(probe, frameInClient);
    Harness.Advance(1000);
    Harness.Click(probe, {0, 0});
    EXPECT_EQ(probe->Mouse, (std::vector<String>{"nc " + std::to_string(HTBORDER), "client 0,0"}));
}

TEST_F(TNonClientTest, WindowManagerFrameAndControlBordersTakeTheirRoom)
{
    struct TCase {
        const char* Name;
        DWORD ExStyle;
        TBorderWidth BorderWidth;
        TBevelKind Bevel;
        bool VerticalBar;
        TRect Client; // of a 100 x 80 control
    };
    const TCase cases[] = {
        {"plain", 0, 0, bkNone, false, Rect(0, 0, 100, 80)},
        {"client edge", WS_EX_CLIENTEDGE, 0, bkNone, false, Rect(0, 0, 96, 76)},
        {"border width", 0, 3, bkNone, false, Rect(0, 0, 94, 74)},
        {"flat bevel", 0, 0, bkFlat, false, Rect(0, 0, 96, 76)},
        {"edge and bar", WS_EX_CLIENTEDGE, 0, bkNone, true, Rect(0, 0, 80, 76)},
    };
    ShowHost();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        class TEdged : public TCoreProbe {
        public:
            using TCoreProbe::TCoreProbe;
            DWORD Extra = 0;

        protected:
            void CreateParams(TCreateParams& Params) override
            {
                TCoreProbe::CreateParams(Params);
                Params.ExStyle |= Extra;
            }
        };
        auto* probe = new TEdged(Host.get());
        probe->Extra = c.ExStyle;
        probe->SetBounds(10, 10, 100, 80);
        probe->SetBorderWidth(c.BorderWidth);
        probe->SetBevelKind(c.Bevel);
        probe->SetParent(Host.get());
        if (c.VerticalBar) {
            SCROLLINFO info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMax = 99;
            info.nPage = 10;
            SetScrollInfo(probe->GetHandle(), SB_VERT, &info, TRUE);
        }
        EXPECT_EQ(probe->GetClientRect(), c.Client);
        delete probe;
    }
}

// A child larger than its parent's client area (a page scrolled in a box)
// was shown over the parent's frame and scroll bars on the screen, though
// the captures clipped it. What Qt shows is the parent's client area only.
TEST_F(TNonClientTest, AChildShowsOnlyInsideItsParentsClientArea)
{
    auto* framed = new TFramedProbe(Host.get());
    framed->SetBounds(20, 30, 60, 40);
    framed->Fill = clLime;
    framed->SetParent(Host.get());
    auto* child = new TCoreProbe(Host.get());
    child->Fill = clRed;
    child->SetParent(framed);
    ShowHost();
    struct TCase {
        const char* Name;
        TRect Bounds; // in the framed probe's client area (50 x 30)
    } const cases[] = {
        {"past every edge", Rect(-10, -10, 90, 60)},
        {"past the bottom right", Rect(10, 10, 70, 50)},
        {"inside", Rect(10, 10, 20, 20)},
        {"wholly outside", Rect(60, 40, 80, 60)},
        {"grown past the edges after", Rect(10, 10, 20, 20)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        child->SetBoundsRect(c.Bounds);
        if (c.Name == std::string("grown past the edges after"))
            framed->SetBounds(20, 30, 30, 25); // the client shrinks under the child
        Harness.ProcessMessages();
        const QImage shown = WidgetOf(Host.get())->grab().toImage();
        const QImage captured = Picture(Host.get());
        ASSERT_EQ(shown.size(), captured.size());
        const TRect frame = framed->GetBoundsRect();
        const QPoint origin = Host->GetHandle()->ClientToWidget();
        Integer differ = 0;
        for (Integer y = frame.Top - 2; y < frame.Bottom + 2; ++y)
            for (Integer x = frame.Left - 2; x < frame.Right + 2; ++x)
                differ += PixelOf(shown, origin.x() + x, origin.y() + y) !=
                          PixelOf(captured, origin.x() + x, origin.y() + y);
        EXPECT_EQ(differ, 0) << "the screen shows what the capture does";
        EXPECT_EQ(PixelOf(shown, origin.x() + frame.Left, origin.y() + frame.Top),
                  Rgb(0, 0, 255));
        EXPECT_EQ(PixelOf(shown, origin.x() + frame.Right - 1, origin.y() + frame.Bottom - 1),
                  Rgb(0, 0, 255));
    }
}
