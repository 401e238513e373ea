/*
 * Builds the ground for the button and label tests. The fixture makes a form owned by the
 * application, and its helpers place controls on that form and count their clicks. It does not
 * show the form, so a test that needs focus or pixels calls Show once its controls are in place.
 * The second form class takes its controls and its click handler from a loaded description
 * instead.
 */
#pragma once
// A shown form per test on the harness's virtual clock, and the designed
// form the description test loads.

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls/Panels.h"
#include "platform/controls/ExtCtrls/RadioGroup.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/ButtonControls.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/StdCtrls/GroupBox.h"
#include "platform/controls/StdCtrls/Label.h"
#include "platform/controls/TestHarness.h"

#include <gtest/gtest.h>

#include <vector>

class TButtonsFixture : public ::testing::Test {
protected:
    TButtonsFixture()
    {
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 320, 240);
    }

    template <class T> T* Add(TWinControl* Parent, TRect Bounds)
    {
        // The form is the owner and Parent only the place, so a test may still delete a control
        // early.
        auto* control = new T(Form);
        control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        control->SetParent(Parent);
        return control;
    }
    template <class T> T* Add(TRect Bounds) { return Add<T>(Form, Bounds); }

    // Counts the control's OnClick.
    static void CountClicks(TControl* Control, Integer& Counter)
    {
        Control->OnClick = [&Counter](TObject*) { ++Counter; };
    }

    TTestHarness Harness;
    TForm* Form = nullptr; // the application frees it
};

// The form of ButtonsTestForm.dfm.
class TButtonsTestForm : public TForm {
    STATION_CLASS(TButtonsTestForm, TForm)

public:
    // Loading in the body, after the member initialisers, keeps the pointers it sets from being
    // reset to null.
    explicit TButtonsTestForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }
    static void Publish(TPublisher<TButtonsTestForm>& p);

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* Button1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TShape* Shape1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TImage* Image1 = nullptr;
    std::vector<String> Clicks;

    void RadioButton1Click(TObject* Sender);
};
