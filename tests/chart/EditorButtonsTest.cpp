// Editor buttons on a shown form: the colour button's swatch, the colour
// dialog and its shared custom colours, and the flat combo box's defaults
// and the drop width it writes.

#include "chart/TeCanvas/EditorButtons.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Puts a TButtonColor and a TComboFlat on a form and checks them through getters, captured pixels
// and streamed text. The button tests link the button to the panel's Color, so a colour can be
// changed at either end and read at the other. The harness paints, clicks and answers the colour
// dialog in place of a user. The custom colours live in a global shared by the dialogs, so the
// fixture clears it around each test.
class EditorButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 100, 100, 40);
        Button = new TButtonColor(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(10, 10, 75, 25);
        Button->SetCaption("Colour");
        Button->OnClick = TNotifyEvent([this](TObject*) { ++Clicks; });
        // Deleting alone would leave a dangling pointer, which TearDown would delete a second
        // time; null also makes the next dialog start without custom colours.
        delete TeeCustomEditColors;
        TeeCustomEditColors = nullptr;
    }
    void TearDown() override
    {
        delete TeeCustomEditColors;
        TeeCustomEditColors = nullptr;
    }
    TColor SwatchPixel()
    {
        // The swatch covers (56, 7)-(69, 19), so (62, 13) is its middle, clear of a border. Move
        // this point if the button's size in SetUp changes.
        auto picture = Harness.Capture(Button);
        return picture->GetCanvas()->GetPixel(62, 13);
    }

    // Declared before Form, so it is built first and destroyed last: the form and its controls go
    // while the harness still exists.
    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TPanel* Panel = nullptr;
    TButtonColor* Button = nullptr;
    Integer Clicks = 0;
};

TEST_F(EditorButtons, SwatchOfALinkedSystemColourIsItsRGBAndIsPainted)
{
    EXPECT_EQ(Button->SymbolRectangle(), (TRect{56, 7, 69, 19}));
    Panel->SetColor(clBtnFace);
    Button->LinkProperty(Panel, "Color");
    // clBtnFace is a system colour index, not an RGB value, so comparing with the constant itself
    // would fail.
    EXPECT_EQ(Button->GetSymbolColor(), static_cast<TColor>(ColorToRGB(clBtnFace)));
    Panel->SetColor(clRed);
    Form->Show();
    Harness.ProcessMessages();
    EXPECT_EQ(SwatchPixel(), clRed);

    // A colour source comes first; an unknown name links nothing.
    Button->GetColorProc = TButtonGetColorProc([] { return clBlue; });
    EXPECT_EQ(Button->GetSymbolColor(), clBlue);
    // The source must be emptied first, or its blue would hide the colour set below.
    Button->GetColorProc = TButtonGetColorProc();
    // The failed link also ends the old one: lime stays in the button and the panel keeps its red.
    Button->LinkProperty(Panel, "NoSuchProperty");
    Button->SetSymbolColor(clLime);
    EXPECT_EQ(Button->GetSymbolColor(), clLime);
    EXPECT_EQ(Panel->GetColor(), clRed);
}

TEST_F(EditorButtons, ColourDialogClicksOnlyForAChangeAndKeepsCustomColours)
{
    Panel->SetColor(clRed);
    Button->LinkProperty(Panel, "Color");
    Form->Show();
    Harness.ProcessMessages();

    struct Step {
        const char* Name;
        TColor Chosen;
        Integer Clicks;
    };
    const Step steps[] = {{"confirmed unchanged", clRed, 0}, {"changed", clGreen, 1}};
    String seenCustom;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        Clicks = 0;
        // Runs when the dialog would open. It reads the custom colours before replacing them, so
        // on the second step seenCustom holds what the first step left. Returning true confirms
        // the dialog.
        Harness.SetDialogHandler([&](TCommonDialog* Dialog) {
            auto* colour = dynamic_cast<TColorDialog*>(Dialog);
            seenCustom = colour->GetCustomColors()->GetText();
            colour->SetColor(s.Chosen);
            colour->GetCustomColors()->SetText("ColorA=808022\n");
            return true;
        });
        Harness.Click(Button, TPoint{30, 12});
        Harness.Advance(1000);
        EXPECT_EQ(Clicks, s.Clicks);
        EXPECT_EQ(Panel->GetColor(), s.Chosen);
    }
    // The first dialog's custom colours reached the second.
    EXPECT_NE(seenCustom.find("ColorA=808022"), String::npos);
    EXPECT_EQ(SwatchPixel(), clGreen);

    TColor colour = clGreen;
    // With no handler and a false answer the dialog counts as cancelled, and the caller's colour
    // must stay untouched.
    Harness.SetDialogAnswer(false);
    Harness.SetDialogHandler({});
    EXPECT_FALSE(EditColorDialog(Form.get(), colour));
    EXPECT_EQ(colour, clGreen);
}

TEST_F(EditorButtons, FlatComboDefaultsAndSelection)
{
    auto* combo = new TComboFlat(Form.get());
    combo->SetParent(Form.get());
    EXPECT_EQ(combo->GetHeight(), 21);
    EXPECT_EQ(combo->GetItemHeight(), 13);
    EXPECT_EQ(combo->GetStyle(), csDropDownList);
    EXPECT_EQ(combo->CurrentItem(), "");
    EXPECT_EQ(combo->SelectedObject(), nullptr);
    combo->Add("a");
    combo->GetItems()->AddObject("b", Panel);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->CurrentItem(), "b");
    EXPECT_EQ(combo->SelectedObject(), Panel);
    combo->SetDropWidth(180);
    EXPECT_EQ(combo->GetDropWidth(), 180);
}

// The drop width was written whatever it was: the member pointer of its
// predicate took the overload of a plain flag and read as true.
TEST_F(EditorButtons, FlatComboWritesItsDropWidthOnlyWhereItDiffersFromItsWidth)
{
    auto* combo = new TComboFlat(Form.get());
    combo->SetParent(Form.get());
    static_cast<TComponent*>(combo)->SetName("Combo1");
    combo->SetWidth(120);
    // At a width of 120, a drop width of 120 says nothing new and is left out of the text, while
    // 200 is written.
    for (const auto& [drop, written] : {std::pair{120, false}, std::pair{200, true}}) {
        combo->SetDropWidth(drop);
        const String text = ComponentToText(combo);
        EXPECT_EQ(text.find("DropDownWidth") != String::npos, written) << text;
    }
}

} // namespace
