#pragma once
// A shown top-level host and the harness for the tests of the scroll bar,
// scroll box, splitter and the common controls.

#include "platform/controls/Controls.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const TRect& R, std::ostream* Out)
{
    *Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

// A parentless window with a caption, as a form is one.
class TComHost : public TCustomControl {
    STATION_CLASS(TComHost, TCustomControl)

public:
    explicit TComHost(TComponent* AOwner = nullptr) : TCustomControl(AOwner)
    {
        FControlStyle.Include(csAcceptsControls);
        SetVisible(false);
        SetBounds(100, 80, 400, 300);
        SetColor(clBtnFace);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        Params.ExStyle = 0;
        Params.WndParent = nullptr;
    }
};

class TComCtrlsFixture : public ::testing::Test {
protected:
    TComCtrlsFixture() : Host(std::make_unique<TComHost>()) {}
    ~TComCtrlsFixture() override
    {
        Host.reset();
        Harness.ProcessMessages();
    }

    // A control of class T on the host at Bounds.
    template <class T> T* Add(TRect Bounds, TWinControl* Parent = nullptr)
    {
        auto* control = new T(Host.get());
        control->SetBoundsRect(Bounds);
        control->SetParent(Parent ? Parent : Host.get());
        return control;
    }
    void ShowHost()
    {
        Host->SetVisible(true);
        Harness.ProcessMessages();
    }

    TTestHarness Harness;
    std::unique_ptr<TComHost> Host;
};
