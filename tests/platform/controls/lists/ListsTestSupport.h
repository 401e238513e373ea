#pragma once
// A form per test on the harness's virtual clock, and the designed form the
// description test loads.

#include "platform/controls/ComCtrls/MonthCalendar.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/ComboBox.h"
#include "platform/controls/StdCtrls/ListBox.h"
#include "platform/controls/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TListsFixture : public ::testing::Test {
protected:
    TListsFixture()
    {
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 360, 300);
    }

    template <class T> T* Add(TRect Bounds)
    {
        auto* control = new T(Form);
        control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        control->SetParent(Form);
        return control;
    }

    TTestHarness Harness;
    TForm* Form = nullptr; // the application frees it
    std::vector<std::string> Log;
};

// The form of ListsTestForm.dfm.
class TListsTestForm : public TForm {
    STATION_CLASS(TListsTestForm, TForm)

public:
    explicit TListsTestForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }
    static void Publish(TPublisher<TListsTestForm>& p);

    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TListBox* ListBox1 = nullptr;
    TMonthCalendar* MonthCalendar1 = nullptr;
};
