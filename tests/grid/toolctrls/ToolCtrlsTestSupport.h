#pragma once
// A shown form under the test harness for the toolkit's tests, and a
// control that records the grip messages a drop-down is sent.

#include "grid/ToolCtrlsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <vector>

class TToolFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 400, 300);
        Form->SetColor(clBtnFace);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    void ShowForm()
    {
        Form->Show();
        Harness.ProcessMessages();
    }
    // The work area of the monitor the form is on.
    static TRect WorkArea()
    {
        RECT r{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
        return r;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
};

// Records CM_SETSIZEGRIPCHANGEPOSITION.
class TGripMessageProbe : public TCustomControl {
    STATION_CLASS(TGripMessageProbe, TCustomControl)

public:
    using TCustomControl::TCustomControl;
    std::vector<WPARAM> GripMessages;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_SETSIZEGRIPCHANGEPOSITION)
            GripMessages.push_back(Message.WParam);
        TCustomControl::WndProc(Message);
    }
};

inline void PrintTo(const TRect& R, std::ostream* Out)
{
    *Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
