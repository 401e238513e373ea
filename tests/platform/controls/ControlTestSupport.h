#pragma once
// Windows for the tests of the controls core: a top-level host with a
// caption, a custom control that records what reaches it and paints one
// colour, and a fixture with the harness (virtual clock, real Qt input).

#include "platform/controls/Controls.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WindowHandle_p.h"
#include "platform/graphics/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const TRect& R, std::ostream* Out)
{
    *Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
inline void PrintTo(const TPoint& P, std::ostream* Out)
{
    *Out << "(" << P.X << ", " << P.Y << ")";
}

inline TColor Rgb(Byte R, Byte G, Byte B)
{
    return static_cast<TColor>(RGB(R, G, B));
}

// Pixels where two pictures differ; -1 when their sizes do.
Integer PixelsApart(TBitmap* A, TBitmap* B);

// A parentless window with a caption, the way a form is one.
class TCoreHost : public TCustomControl {
    STATION_CLASS(TCoreHost, TCustomControl)

public:
    explicit TCoreHost(TComponent* AOwner = nullptr) : TCustomControl(AOwner)
    {
        FControlStyle.Include(csAcceptsControls);
        SetVisible(false); // as a form: shown when asked
        SetBounds(100, 80, 320, 240);
        SetColor(clBtnFace);
    }
    DWORD Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD ExStyle = 0;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style = Style;
        Params.ExStyle = ExStyle;
        Params.WndParent = nullptr;
    }
};

// Records messages, keys, mouse and scrolling; paints itself in Fill.
class TCoreProbe : public TCustomControl {
    STATION_CLASS(TCoreProbe, TCustomControl)
    STATION_MESSAGES(TCoreProbe)

public:
    explicit TCoreProbe(TComponent* AOwner = nullptr) : TCustomControl(AOwner)
    {
        SetBounds(10, 10, 100, 60);
        SetTabStop(true);
    }
    TColor Fill = clWhite;
    Integer DlgCode = 0;                   // WM_GETDLGCODE's answer
    std::vector<String> Log;               // "enter", "exit", "setfocus", "killfocus", "key 9" ...
    std::vector<Integer> HScroll, VScroll; // SB_ codes
    std::vector<Integer> ThumbPositions;
    Integer Paints = 0;
    bool FocusOnClick = true;

    void Record(const String& Entry) { Log.push_back(Entry); }

protected:
    void Paint() override
    {
        ++Paints;
        GetCanvas()->GetBrush()->SetColor(Fill);
        GetCanvas()->FillRect(GetClientRect());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        if (FocusOnClick && CanFocus())
            SetFocus();
        Record("down " + std::to_string(X) + "," + std::to_string(Y));
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        Record("key " + std::to_string(Key));
        TCustomControl::KeyDown(Key, Shift);
    }
    void KeyPress(Char& Key) override
    {
        Record(String("char ") + Key);
        TCustomControl::KeyPress(Key);
    }
    void DoEnter() override
    {
        Record("enter");
        TCustomControl::DoEnter();
    }
    void DoExit() override
    {
        Record("exit");
        TCustomControl::DoExit();
    }
    void WMSetFocus(TWMSetFocus& Message)
    {
        Record("setfocus");
        inherited::WMSetFocus(Message);
    }
    void WMKillFocus(TWMKillFocus& Message)
    {
        Record("killfocus");
        inherited::WMKillFocus(Message);
    }
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DlgCode; }
    void WMHScroll(TWMHScroll& Message)
    {
        HScroll.push_back(Message.ScrollCode);
        if (Message.ScrollCode == SB_THUMBTRACK || Message.ScrollCode == SB_THUMBPOSITION)
            ThumbPositions.push_back(Message.Pos);
    }
    void WMVScroll(TWMVScroll& Message)
    {
        VScroll.push_back(Message.ScrollCode);
        if (Message.ScrollCode == SB_THUMBTRACK || Message.ScrollCode == SB_THUMBPOSITION)
            ThumbPositions.push_back(Message.Pos);
    }
};

// A harness and a shown host; the host and everything on it go at the end.
class TControlsFixture : public ::testing::Test {
protected:
    TControlsFixture() : Host(std::make_unique<TCoreHost>()) {}
    ~TControlsFixture() override
    {
        Host.reset();
        Harness.ProcessMessages();
    }

    // A probe on the host, shown.
    TCoreProbe* AddProbe(TRect Bounds)
    {
        auto* probe = new TCoreProbe(Host.get());
        probe->SetBoundsRect(Bounds);
        probe->SetParent(Host.get());
        return probe;
    }
    void ShowHost()
    {
        Host->SetVisible(true);
        Harness.ProcessMessages();
    }
    // The window as painted, non-client area included.
    QImage Picture(TWinControl* Control) { return CaptureWindowImage(Control->GetHandle()); }
    static TColor PixelOf(const QImage& Image, int X, int Y)
    {
        const QRgb p = Image.pixel(X, Y);
        return static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p)));
    }

    TTestHarness Harness;
    std::unique_ptr<TCoreHost> Host;
};
