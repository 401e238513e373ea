// TCustomForm / TForm outside modal loops: built from a description,
// scaling, showing, closing, freeing, focus; and the screen.

#include "platform/controls/Forms.h"

#include "FormsTestSupport.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Math.h"

#include <gtest/gtest.h>

namespace {

class FormsTest : public ::testing::Test {
protected:
    // Declared before Dialog, so the harness is set up by the time the dialog is constructed.
    TTestHarness Harness;
    // Application is the owner; the fixture holds a plain pointer and does not delete it. One test
    // has the form freed by closing it, so the pointer must not be used after that.
    TProbeDialog* Dialog = new TProbeDialog(Application);
};

TEST_F(FormsTest, DescriptionBindsComponentsAndEventsThenRunsOnCreate)
{
    ASSERT_NE(Dialog->Probe, nullptr);
    EXPECT_EQ(Dialog->Probe->GetParent(), Dialog);
    EXPECT_EQ(Dialog->Probe->GetOwner(), Dialog);
    EXPECT_EQ(Dialog->Probe->GetPosition(), 5);
    EXPECT_EQ(Dialog->GetName(), "ProbeDialog");
    EXPECT_EQ(Dialog->GetCaption(), "Probe");
    EXPECT_EQ(Dialog->GetBorderStyle(), bsDialog);
    EXPECT_EQ(Dialog->GetPosition(), poScreenCenter);
    EXPECT_TRUE(Dialog->GetKeyPreview());
    EXPECT_EQ(Dialog->GetClientWidth(), 240);
    EXPECT_EQ(Dialog->GetClientHeight(), 140);
    EXPECT_FALSE(Dialog->GetVisible());
    // "create" is the one event so far: the form is complete but has not been shown.
    EXPECT_EQ(Dialog->Events, std::vector<String>{"create"});
}

TEST_F(FormsTest, SecondInstanceGetsAUniqueName)
{
    auto* second = new TProbeDialog(Application);
    EXPECT_NE(second->GetName(), Dialog->GetName());
    EXPECT_NE(second->Probe, Dialog->Probe);
}

TEST_F(FormsTest, FormWithoutDescriptionRaises)
{
    try {
        // The constructor throws, so C++ releases the memory itself and no pointer is left to
        // delete. FAIL is reached only if nothing was thrown.
        new TMissingForm(Application);
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource TMissingForm not found");
    }
}

// The description was made at 120 pixels per inch with a font whose "0"
// stood 20 pixels high: the font goes to 96 ppi, and everything placed is
// scaled by today's text height over 20.
TEST_F(FormsTest, DescriptionIsScaledByTextHeight)
{
    auto* scaled = new TScaledForm(Application);
    // -15 * 96 / 120 = -12: a font height is tied to the resolution and is converted by it alone.
    EXPECT_EQ(scaled->GetFont()->GetHeight(), MulDiv(-15, 96, 120));
    EXPECT_EQ(scaled->GetPixelsPerInch(), 96);
    // Measured, not assumed, because it depends on the font present. If it were 13, the left of 40
    // would become 26, the width of 100 would become 65 and the client width of 300 would become
    // 195.
    const Integer textHeight = scaled->GetTextHeight();
    ASSERT_GT(textHeight, 0);
    EXPECT_EQ(scaled->Probe->GetLeft(), MulDiv(40, textHeight, 20));
    EXPECT_EQ(scaled->Probe->GetWidth(), MulDiv(100, textHeight, 20));
    EXPECT_EQ(scaled->GetClientWidth(), MulDiv(300, textHeight, 20));
    EXPECT_EQ(scaled->GetClientHeight(), MulDiv(200, textHeight, 20));

    // The counterpart: the same stored values, -15, 40, 100 and 300, come through untouched.
    auto* unscaled = new TUnscaledForm(Application);
    EXPECT_EQ(unscaled->GetFont()->GetHeight(), -15);
    EXPECT_EQ(unscaled->Probe->GetLeft(), 40);
    EXPECT_EQ(unscaled->Probe->GetWidth(), 100);
    EXPECT_EQ(unscaled->GetClientWidth(), 300);
}

TEST_F(FormsTest, BorderStyleAndFormStyleMakeTheWindowStyle)
{
    struct TCase {
        TFormBorderStyle Border;
        TFormStyle Style;
        DWORD StyleBits;   // all of these set
        DWORD NoStyleBits; // none of these
        DWORD ExBits;
    };
    // Bits named in neither mask are left open, so a row states just what distinguishes its style.
    const TCase cases[] = {
        {bsSizeable, fsNormal, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, WS_POPUP,
         0},
        {bsSingle, fsNormal, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME, 0},
        {bsDialog, fsNormal, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_MAXIMIZEBOX | WS_THICKFRAME,
         WS_EX_DLGMODALFRAME},
        {bsToolWindow, fsNormal, WS_CAPTION, WS_THICKFRAME, WS_EX_TOOLWINDOW},
        {bsNone, fsNormal, WS_POPUP, WS_CAPTION | WS_SYSMENU, 0},
        {bsSizeable, fsStayOnTop, WS_THICKFRAME, 0, WS_EX_TOPMOST},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(GetEnumName(TypeInfo<TFormBorderStyle>(), c.Border));
        auto* form = new TForm(Application);
        form->SetBorderStyle(c.Border);
        form->SetFormStyle(c.Style);
        // Both styles are set before the handle is asked for, and the bits are read from the real
        // window, not from the form's properties.
        const auto style = static_cast<DWORD>(GetWindowLong(form->GetHandle(), GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLong(form->GetHandle(), GWL_EXSTYLE));
        EXPECT_EQ(style & c.StyleBits, c.StyleBits);
        EXPECT_EQ(style & c.NoStyleBits, 0u);
        EXPECT_EQ(exStyle & c.ExBits, c.ExBits);
        EXPECT_EQ(style & WS_CHILD, 0u);
    }
}

TEST_F(FormsTest, ShowRunsOnShowThenActivatesCentred)
{
    Dialog->Show();
    EXPECT_TRUE(Dialog->GetVisible());
    EXPECT_TRUE(Dialog->GetActive());
    EXPECT_EQ(Dialog->Events, (std::vector<String>{"create", "show", "activate"}));
    EXPECT_EQ(Screen->GetActiveForm(), Dialog);
    // Centred on the whole screen, not the work area: a form 250 wide on a screen 800 wide would
    // start at 275.
    EXPECT_EQ(Dialog->GetLeft(), (Screen->GetWidth() - Dialog->GetWidth()) / 2);
    EXPECT_EQ(Dialog->GetTop(), (Screen->GetHeight() - Dialog->GetHeight()) / 2);
    // The first control in tab order takes the focus.
    EXPECT_EQ(Dialog->GetActiveControl(), Dialog->Probe);
    // The line above checks the form's own record, this one where the keyboard focus really is;
    // the two can differ.
    EXPECT_EQ(Harness.Focused(), Dialog->Probe);
}

TEST_F(FormsTest, ShowingAnotherFormDeactivatesTheFirst)
{
    auto* host = new TModalHostForm(Application);
    host->Show();
    Dialog->Show();
    EXPECT_FALSE(host->GetActive());
    EXPECT_EQ(Dialog->Events.back(), "activate");
    // Hiding the active form deactivates it first, so "deactivate" comes before "hide".
    Dialog->Hide();
    EXPECT_EQ(Dialog->Events,
              (std::vector<String>{"create", "show", "activate", "deactivate", "hide"}));
    // Index 0 is the front of the list, and the dialog keeps that place even though it is hidden
    // now.
    EXPECT_EQ(Screen->GetCustomForms(0), Dialog) << "the last form activated is in front";
}

TEST_F(FormsTest, CloseAsksThenHides)
{
    struct TCase {
        const char* Name;
        bool Allow;
        TCloseAction Action;
        bool VisibleAfter;
    };
    const TCase cases[] = {
        {"accepted: hidden", true, caHide, false},
        {"OnCloseQuery refuses", false, caHide, true},
        {"OnClose answers caNone", true, caNone, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh dialog for each case, so that one left open or hidden does not influence the
        // next.
        auto* form = new TProbeDialog(Application);
        form->Show();
        form->AllowClose = c.Allow;
        // The action goes back through the reference. In the refused case it would say caHide, yet
        // the form must stay visible, because the query comes first.
        form->OnClose = [&](TObject*, TCloseAction& Action) { Action = c.Action; };
        form->Close();
        EXPECT_EQ(form->GetVisible(), c.VisibleAfter);
    }
}

TEST_F(FormsTest, CloseWithCaFreeFreesAfterPendingMessages)
{
    bool destroyed = false;
    std::vector<String> eventsSeen;
    Dialog->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    // OnDestroy runs while the form is whole: its own members are intact.
    Dialog->OnDestroy = [&](TObject*) {
        destroyed = true;
        // Copied out here because the form and its list are gone by the time the test compares
        // them.
        eventsSeen = Dialog->Events;
    };
    Dialog->Show();
    Dialog->Close();
    // Freeing is put off so that code still running inside Close, or a message already under way,
    // does not meet a deleted form.
    EXPECT_FALSE(destroyed) << "freed only once the messages waiting now are handled";
    Harness.ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(eventsSeen, (std::vector<String>{"create", "show", "activate", "closequery",
                                               "deactivate", "hide"}));
    EXPECT_EQ(Screen->GetCustomFormCount(), 0);
}

TEST_F(FormsTest, ClosingTheMainFormTerminates)
{
    TModalHostForm* host = nullptr;
    // The form made through CreateForm becomes the main form. The fixture's dialog was made with
    // new directly and does not take that role, although it came first.
    Application->CreateForm(host);
    host->Show();
    host->Close();
    EXPECT_TRUE(Application->GetTerminated());
}

TEST_F(FormsTest, KeyPreviewGivesFormKeysBeforeFocusedControl)
{
    std::vector<String> order;
    Dialog->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        order.push_back("form");
        // The key is passed by reference, and zero ends its handling: the form sees both keys, the
        // control just VK_RIGHT, which moves its position from 5 to 6.
        if (Key == 'X')
            Key = 0; // eaten: the control does not see it
    };
    Dialog->Show();
    Harness.Key(VK_RIGHT);
    Harness.Key('X');
    EXPECT_EQ(order, (std::vector<String>{"form", "form"}));
    EXPECT_EQ(Dialog->Probe->KeysDown, std::vector<Word>{VK_RIGHT});
    EXPECT_EQ(Dialog->Probe->GetPosition(), 6);
}

TEST_F(FormsTest, ActiveControlMustBelongToTheForm)
{
    auto* other = new TProbeDialog(Application);
    // Both forms are shown, so the refusal below comes from the control belonging to the other
    // form and not from its being hidden.
    other->Show();
    Dialog->Show();
    Dialog->SetActiveControl(Dialog->Probe);
    EXPECT_EQ(Dialog->GetActiveControl(), Dialog->Probe);
    try {
        Dialog->SetActiveControl(other->Probe);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot focus a disabled or invisible window");
    }
    // The refused call must leave the earlier active control in place.
    EXPECT_EQ(Dialog->GetActiveControl(), Dialog->Probe);
}

TEST_F(FormsTest, ExceptionInOnShowIsShownAndTheFormStillShows)
{
    Dialog->OnShow = [](TObject*) { throw EConvertError("bad value"); };
    Dialog->Show();
    EXPECT_TRUE(Dialog->GetVisible());
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    // The message box adds the closing full stop; the exception's own text has none.
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "bad value.");
}

TEST_F(FormsTest, OnPaintDrawsOnTheFormCanvas)
{
    Dialog->OnPaint = [&](TObject*) {
        Dialog->GetCanvas()->GetBrush()->SetColor(clBlue);
        Dialog->GetCanvas()->FillRect(Rect(0, 0, 5, 5));
    };
    Dialog->Show();
    const auto picture = Harness.Capture(Dialog);
    // FillRect leaves out the right and bottom edges, so pixels 0 to 4 are blue and 2, 2 is well
    // inside.
    EXPECT_EQ(picture->GetCanvas()->GetPixel(2, 2), clBlue);
}

// ---- Screen -----------------------------------------------------------------------------

TEST(ScreenTest, DisplayAndFonts)
{
    TTestHarness harness;
    EXPECT_EQ(Screen->GetPixelsPerInch(), 96);
    EXPECT_GT(Screen->GetWidth(), 0);
    EXPECT_GT(Screen->GetHeight(), 0);
    const TRect work = Screen->GetWorkAreaRect();
    EXPECT_GT(work.Width(), 0);
    EXPECT_GT(work.Height(), 0);
    EXPECT_GT(Screen->GetFonts()->GetCount(), 0);
    EXPECT_EQ(Screen->GetMonitorCount(), 1);
}

TEST(ScreenTest, MonitorFromRectOutsideEveryMonitor)
{
    TTestHarness harness;
    TMonitor* primary = Screen->GetPrimaryMonitor();
    // Touches no monitor, so the answer depends on the flag alone: the nearest, the primary or
    // none.
    const TRect far(100000, 100000, 100010, 100010);
    EXPECT_EQ(Screen->MonitorFromRect(primary->GetBoundsRect()), primary);
    EXPECT_EQ(Screen->MonitorFromRect(far, mdNearest), primary);
    EXPECT_EQ(Screen->MonitorFromRect(far, mdPrimary), primary);
    EXPECT_EQ(Screen->MonitorFromRect(far, mdNull), nullptr);
}

TEST(ScreenTest, CursorAndCursorTable)
{
    TTestHarness harness;
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    // The screen object is global, so the cursor is set back to the default.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_NE(Screen->GetCursors(crHourGlass), nullptr);
    // An index without a cursor of its own answers the default one.
    EXPECT_EQ(Screen->GetCursors(5), Screen->GetCursors(crDefault));
}

} // namespace
