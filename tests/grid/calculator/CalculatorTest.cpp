// The calculator: its layout and scaling, keys and arithmetic as tables,
// its buttons, the clipboard, and the drop-down that hands its value to the
// owner and closes it through IComboEditEh.

#include "grid/CalculatorEh.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// An owner that the drop-down closes.
class TCalcOwnerProbe : public TComponent, public IComboEditEh {
    STATION_CLASS(TCalcOwnerProbe, TComponent)

public:
    using TComponent::TComponent;
    static void Publish(TPublisher<TCalcOwnerProbe>& p) { p.Interface<IComboEditEh>(); }
    void CloseUp(bool Accept) override { Closes.push_back(Accept); }
    std::vector<bool> Closes;
};

// Keys as the number edit forwards them: a key-down for Enter, Esc and
// Delete (\x7f here), then the character.
void Press(TWinControl* Control, const String& Keys)
{
    HWND window = Control->GetHandle();
    for (char c : Keys) {
        if (c == '\r' || c == '\x1b' || c == '\x7f') {
            const WPARAM vk = c == '\r' ? VK_RETURN : c == '\x1b' ? VK_ESCAPE : VK_DELETE;
            SendMessage(window, WM_KEYDOWN, vk, 0);
            if (c == '\x7f')
                continue;
        }
        SendMessage(window, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
}

// The wheel as the number edit hands it on (CM_MOUSEWHEEL); its answer.
LRESULT Wheel(TControl* Control, Integer Delta)
{
    return Control->Perform(CM_MOUSEWHEEL,
                            MAKEWPARAM(0, static_cast<Word>(static_cast<SmallInt>(Delta))), 0);
}

class TCalcFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 320, 240);
        Form->SetColor(clBtnFace);
        Calc = new TCalculatorEh(Form);
        Calc->SetParent(Form);
        Calc->SetLeft(8);
        Calc->SetTop(8);
        Form->Show();
        Harness.ProcessMessages();
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TCalculatorEh* Calc = nullptr;
};

class TPopupCalcFixture : public TCalcFixture {
protected:
    void SetUp() override
    {
        TCalcFixture::SetUp();
        Owner = new TCalcOwnerProbe(Form);
        Popup = new TPopupCalculatorEh(Owner);
        Popup->SetParent(Form);
        Popup->SetLeft(Form->ClientToScreen(Point(0, 0)).X + 150);
        Popup->SetTop(Form->ClientToScreen(Point(0, 0)).Y + 20);
        Popup->SetVisible(true);
        Harness.ProcessMessages();
    }

    TCalcOwnerProbe* Owner = nullptr;
    TPopupCalculatorEh* Popup = nullptr;
};

// ---- Layout and scaling -----------------------------------------------------------------------

TEST_F(TCalcFixture, LayoutAt96DpiIsTheDesignedOne)
{
    EXPECT_EQ(Calc->GetWidth(), 184);
    EXPECT_EQ(Calc->GetHeight(), 127);
    EXPECT_EQ(Calc->GetPixelsPerInch(), 96);
    EXPECT_EQ(Calc->GetTextHeight(), 13);
    EXPECT_EQ(Calc->spEqual->GetBoundsRect(), Bounds(122, 101, 56, 22));
    EXPECT_EQ(Calc->SpeedButton23->GetBoundsRect(), Bounds(151, 29, 27, 46));
    EXPECT_EQ(Calc->Panel1->GetBoundsRect(), Bounds(6, 4, 171, 19));
    EXPECT_EQ(Calc->GetDisplayText(), "0");
    EXPECT_EQ(Calc->spEqual->GetCaption(), "Ok");
    EXPECT_EQ(Calc->TextBox->GetParent(), Calc->Panel1);

    // 23 buttons, each a flat glyph-style edit button that is active.
    Integer buttons = 0;
    for (Integer i = 0; i < Calc->GetControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButtonEh*>(Calc->GetControls(i))) {
            ++buttons;
            EXPECT_EQ(b->GetStyle(), ebsGlyphEh) << b->GetName();
            EXPECT_TRUE(b->GetActive()) << b->GetName();
            EXPECT_TRUE(b->GetFlat()) << b->GetName();
            EXPECT_EQ(b->GetOwner(), Calc);
        }
    EXPECT_EQ(buttons, 23);

    Calc->SetBorderStyle(bsSingle);
    EXPECT_GT(Calc->GetWidth(), 184);
    EXPECT_EQ(Calc->GetWidth() - 184, Calc->GetHeight() - 127);
}

// A layout made at 192 dpi with a text height of 26: the font comes back to
// the screen's resolution, then the children and the client size follow the
// text height measured now.
TEST_F(TCalcFixture, LayoutReadAtAnotherResolutionIsScaled)
{
    const String before = Calc->spEqual->GetName();
    TStringStream text(String("object CalculatorEh: TCalculatorEh\n"
                              "  ClientHeight = 254\n"
                              "  ClientWidth = 368\n"
                              "  Font.Height = -22\n"
                              "  PixelsPerInch = 192\n"
                              "  TextHeight = 26\n"
                              "end\n"));
    ReadComponentFromStream(&text, Calc);
    EXPECT_EQ(Calc->GetFont()->GetHeight(), -11);
    EXPECT_EQ(Calc->GetPixelsPerInch(), 96);
    EXPECT_EQ(Calc->GetTextHeight(), 26);
    EXPECT_EQ(Calc->spEqual->GetBoundsRect(), Bounds(61, 51, 28, 11));
    EXPECT_EQ(Calc->GetClientWidth(), 184);
    EXPECT_EQ(Calc->GetClientHeight(), 127);
    EXPECT_EQ(Calc->GetWidth(), 184);
}

// Two calculators of one owner, and a drop-down of its own: each reads
// the layout into itself.
TEST_F(TCalcFixture, EveryCalculatorHasItsOwnButtons)
{
    auto* second = new TCalculatorEh(Form);
    EXPECT_NE(second->spEqual, Calc->spEqual);
    EXPECT_EQ(second->spEqual->GetOwner(), second);
    EXPECT_NE(second->GetName(), Calc->GetName());
}

// Descriptions outside a calculator find its button class once registered.
TEST(CalculatorRegister, RegistersTheButtonClass)
{
    CalculatorEh::Register();
    const TPersistentClass found = GetClass("TSpeedButtonEh");
    ASSERT_TRUE(found);
    EXPECT_EQ(found.Get(), TSpeedButtonEh::StaticClass());
}

// ---- Keys and arithmetic ---------------------------------------------------------------------

struct TKeyCase {
    const char* Keys;
    const char* Display;
    const char* Equal; // the equal button's caption after the keys
};

class TCalcKeys : public TCalcFixture, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(TCalcKeys, ShowWhatTheKeysComputed)
{
    const TKeyCase& c = GetParam();
    Press(Calc, c.Keys);
    EXPECT_EQ(Calc->GetDisplayText(), c.Display) << "keys " << c.Keys;
    EXPECT_EQ(Calc->spEqual->GetCaption(), c.Equal) << "keys " << c.Keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TCalcKeys,
    ::testing::Values(
        // Entry: 15 characters at most (16 with a sign), no leading zero.
        TKeyCase{"1234567890123456", "123456789012345", "Ok"},
        TKeyCase{"12345678901234I56", "-123456789012345", "Ok"},
        TKeyCase{"05", "5", "Ok"}, TKeyCase{"000", "0", "Ok"}, TKeyCase{".", "0.", "Ok"},
        TKeyCase{"1.5.2", "1.52", "Ok"}, TKeyCase{"1,5", "1.5", "Ok"},
        TKeyCase{"0.0000000000001", "0.0000000000001", "Ok"},
        // Backspace: to 0 for one character or a sign and one.
        TKeyCase{"123\b", "12", "Ok"}, TKeyCase{"7\b", "0", "Ok"}, TKeyCase{"5I\b", "0", "Ok"},
        TKeyCase{"\b", "0", "Ok"},
        // Operators, chained; a second operator only replaces the first.
        TKeyCase{"2+3=", "5", "Ok"}, TKeyCase{"2*3+4=", "10", "Ok"},
        TKeyCase{"5+*2=", "10", "Ok"}, TKeyCase{"9-12\r", "-3", "Ok"},
        TKeyCase{"1/3=", "0.333333333333333", "Ok"},
        TKeyCase{"99999999*99999999=", "9.9999998E15", "Ok"},
        // Percent: of the operand for + and -, a hundredth for * and /.
        TKeyCase{"200+10%", "220", "Ok"}, TKeyCase{"200-10%", "180", "Ok"},
        TKeyCase{"50*10%", "5", "Ok"}, TKeyCase{"50/10%", "500", "Ok"},
        // The equal button reads "=" only while a typed number waits for a
        // pending operator, whatever the operand.
        TKeyCase{"5+", "5", "Ok"}, TKeyCase{"5+3", "3", "="}, TKeyCase{"0-5", "5", "="},
        TKeyCase{"0-5=", "-5", "Ok"}, TKeyCase{"0*5=", "0", "Ok"},
        // Sign, reciprocal, square root (letters in either case).
        TKeyCase{"12I", "-12", "Ok"}, TKeyCase{"0I", "0", "Ok"}, TKeyCase{"4r", "0.25", "Ok"},
        TKeyCase{"9S", "3", "Ok"}, TKeyCase{"2S", "1.4142135623731", "Ok"},
        TKeyCase{"9SS5", "5", "Ok"},
        // Errors lock every key but C.
        TKeyCase{"5/0=", "Error", "Ok"}, TKeyCase{"5/0=7+I", "Error", "Ok"},
        TKeyCase{"5/0=7C", "0", "Ok"}, TKeyCase{"0R", "Error", "Ok"},
        TKeyCase{"9IS", "Error", "Ok"}, TKeyCase{"0R\x1b", "Error", "Ok"},
        TKeyCase{"0R\x7f", "0", "Ok"},
        // Clearing, and keys that do nothing.
        TKeyCase{"12+3C", "0", "Ok"}, TKeyCase{"12+3\x1b", "0", "Ok"},
        TKeyCase{"12A#x", "12", "Ok"}));

TEST_F(TCalcFixture, ClearForgetsThePendingOperation)
{
    Press(Calc, "7*");
    EXPECT_EQ(Calc->GetOperator(), '*');
    EXPECT_EQ(Calc->GetOperand(), 7);
    Press(Calc, "C4=");
    EXPECT_EQ(Calc->GetDisplayText(), "4");
    EXPECT_EQ(Calc->GetStatus(), csFirstEh);
}

// In a comma-decimal locale both "." and "," type the comma.
TEST_F(TCalcFixture, DecimalSeparatorIsTheLocales)
{
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    Press(Calc, "1.5*2,5=");
    EXPECT_EQ(Calc->GetDisplayText(), "3,75");
}

// The wheel steps the shown number by one, except over "Error".
TEST_F(TCalcFixture, WheelAddsAndTakesOne)
{
    Press(Calc, "41");
    EXPECT_EQ(Wheel(Calc, 120), 1);
    EXPECT_EQ(Calc->GetDisplayText(), "42");
    Wheel(Calc, -120);
    Wheel(Calc, -120);
    EXPECT_EQ(Calc->GetDisplayText(), "40");
    Press(Calc, "/0=");
    EXPECT_EQ(Wheel(Calc, 120), 1);
    EXPECT_EQ(Calc->GetDisplayText(), "Error");
}

// Every button sends its key; "Cancel" lies under "C" and cannot be hit.
TEST_F(TCalcFixture, ButtonsSendTheirKeys)
{
    const auto click = [&](TControl* b) {
        Harness.Click(b, Point(b->GetWidth() / 2, b->GetHeight() / 2));
        Harness.Advance(1000); // no double clicks
    };
    for (TControl* b : {Calc->SpeedButton7, Calc->SpeedButton6, Calc->SpeedButton2,
                        Calc->SpeedButton5, Calc->SpeedButton15, Calc->SpeedButton4,
                        Calc->SpeedButton13, Calc->SpeedButton10, Calc->SpeedButton14,
                        Calc->SpeedButton9, Calc->SpeedButton16, Calc->SpeedButton8})
        click(b); // 12.3 * 0 + 4 - 5 / 6
    EXPECT_EQ(Calc->GetDisplayText(), "6");
    EXPECT_EQ(Calc->spEqual->GetCaption(), "=");
    click(Calc->spEqual);
    EXPECT_EQ(Calc->GetDisplayText(), "-0.166666666666667");
    for (TControl* b : {Calc->SpeedButton11, Calc->SpeedButton12, Calc->SpeedButton1,
                        Calc->SpeedButton22})
        click(b); // 987, backspace
    EXPECT_EQ(Calc->GetDisplayText(), "98");
    click(Calc->SpeedButton20); // square root
    EXPECT_EQ(Calc->GetDisplayText(), "9.89949493661167");
    click(Calc->SpeedButton18); // 1/x
    click(Calc->SpeedButton3);  // +/-
    EXPECT_EQ(Calc->GetDisplayText(), "-0.101015254455221");
    click(Calc->SpeedButton19); // % with nothing pending changes nothing
    EXPECT_EQ(Calc->GetDisplayText(), "-0.101015254455221");

    Harness.Click(Calc, Point(160, 70)); // where "Cancel" lies, under "C"
    EXPECT_EQ(Calc->GetDisplayText(), "0");
    EXPECT_EQ(Calc->ControlAtPos(Point(160, 70), false), Calc->SpeedButton23);
}

// ---- Clipboard -------------------------------------------------------------------------------

TEST_F(TCalcFixture, CopyAndPaste)
{
    Press(Calc, "2.5");
    Press(Calc, "\x03");
    EXPECT_EQ(Clipboard()->GetAsText(), "2.5");

    Clipboard()->SetAsText(" 1E20 ");
    Press(Calc, "\x16");
    EXPECT_EQ(Calc->GetDisplayText(), "1E20");
    Press(Calc, "5"); // an exponent takes no more digits
    EXPECT_EQ(Calc->GetDisplayText(), "1E20");
    Press(Calc, "*2=");
    EXPECT_EQ(Calc->GetDisplayText(), "2E20");

    // Backspace never leaves a dangling exponent mark.
    Clipboard()->SetAsText("1.5E-7");
    Press(Calc, "1\x16\b");
    EXPECT_EQ(Calc->GetDisplayText(), "1.5");
    Clipboard()->SetAsText("2E25");
    Press(Calc, "1\x16\b\b+1=");
    EXPECT_EQ(Calc->GetDisplayText(), "3");
}

// Text that is no number, or none a double holds, raises and changes nothing.
TEST_F(TCalcFixture, PastingNoNumberRaisesAndKeepsTheDisplay)
{
    for (const char* bad : {"abc", "12..3", "1E400", ""}) {
        Press(Calc, "C7");
        Clipboard()->SetAsText(bad);
        EXPECT_THROW(Calc->Paste(), EConvertError) << bad;
        EXPECT_EQ(Calc->GetDisplayText(), "7") << bad;
        EXPECT_EQ(Calc->GetStatus(), csValidEh);
    }
}

// A product beyond the double range is an error, as a division by zero.
TEST_F(TCalcFixture, OverflowShowsError)
{
    Clipboard()->SetAsText("1E300");
    Press(Calc, "1\x16*1\x16=");
    EXPECT_EQ(Calc->GetDisplayText(), "Error");
    EXPECT_EQ(Calc->GetStatus(), csErrorEh);
}

// ---- The drop-down ---------------------------------------------------------------------------

TEST_F(TPopupCalcFixture, FrameAndWindow)
{
    EXPECT_EQ(Popup->GetFrameWidth(), 2);
    EXPECT_EQ(Popup->GetWidth(), 188);
    EXPECT_EQ(Popup->GetHeight(), 131);
    EXPECT_EQ(Popup->GetClientRect(), Rect(0, 0, 184, 127));
    EXPECT_FALSE(Popup->CanFocus());
    EXPECT_TRUE(Popup->GetFlat());
    HWND window = Popup->GetHandle();
    EXPECT_NE(GetWindowLong(window, GWL_STYLE) & WS_POPUP, 0);
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(SendMessage(window, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    EXPECT_NE(SendMessage(window, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, 0);

    Popup->SetCtl3D(false);
    Harness.ProcessMessages();
    EXPECT_EQ(Popup->GetFrameWidth(), 0);
    EXPECT_NE(GetWindowLong(Popup->GetHandle(), GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(Popup->GetWidth(), 186);
    EXPECT_EQ(Popup->GetClientRect(), Rect(0, 0, 184, 127));
}

// "5 +" reads Ok; a digit makes "="; Enter computes; Enter closes.
TEST_F(TPopupCalcFixture, EnterComputesThenCloses)
{
    Press(Popup, "5+");
    EXPECT_TRUE(Popup->GetEnterCanClose());
    EXPECT_EQ(Popup->GetOperand(), 5);
    Press(Popup, "3");
    EXPECT_FALSE(Popup->GetEnterCanClose());
    Press(Popup, "\r");
    EXPECT_TRUE(Owner->Closes.empty());
    EXPECT_EQ(Popup->GetDisplayText(), "8");
    Press(Popup, "\r");
    EXPECT_EQ(Owner->Closes, std::vector<bool>{true});
    EXPECT_EQ(Popup->GetValue().AsDouble(), 8.0);
}

// With an operand of 0 the pending operation still computes before the
// value leaves ("0 - 5" gives -5, never 5).
TEST_F(TPopupCalcFixture, ZeroOperandStillComputes)
{
    struct TCase {
        const char* Keys;
        double Value;
    };
    for (const TCase& c : {TCase{"0-5\r\r", -5}, TCase{"0*5\r\r", 0}, TCase{"0+5==", 5}}) {
        Owner->Closes.clear();
        Popup->SetValue(Variant(0.0));
        Press(Popup, c.Keys);
        EXPECT_EQ(Owner->Closes, std::vector<bool>{true}) << c.Keys;
        EXPECT_EQ(Popup->GetValue().AsDouble(), c.Value) << c.Keys;
    }
}

TEST_F(TPopupCalcFixture, EscapeCloseUpMessageAndSpecialKeysClose)
{
    Press(Popup, "12\x1b");
    EXPECT_EQ(Owner->Closes, std::vector<bool>{false});

    Owner->Closes.clear();
    PostMessage(Popup->GetHandle(), CM_CLOSEUPEH, 0, 0);
    EXPECT_TRUE(Owner->Closes.empty());
    Harness.ProcessMessages();
    EXPECT_EQ(Owner->Closes, std::vector<bool>{false});

    Owner->Closes.clear();
    EXPECT_EQ(Popup->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 1);
    EXPECT_EQ(Popup->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
    EXPECT_EQ(Popup->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 0);
    EXPECT_EQ(Owner->Closes, (std::vector<bool>{true, false}));

    // The Ok button closes with accept.
    Owner->Closes.clear();
    Harness.Click(Popup->SpeedButton1, Point(10, 10));
    EXPECT_EQ(Popup->GetDisplayText(), "7");
    Harness.Advance(1000); // no double click
    EXPECT_EQ(Popup->spEqual->GetCaption(), "Ok");
    Harness.Click(Popup->spEqual, Point(40, 10));
    EXPECT_EQ(Owner->Closes, std::vector<bool>{true});
}

// An owner without IComboEditEh: Enter and Esc close nothing and break nothing.
TEST_F(TCalcFixture, PopupWithoutComboOwnerClosesNothing)
{
    auto* popup = new TPopupCalculatorEh(Form);
    popup->SetParent(Form);
    Press(popup, "4\r\x1b");
    EXPECT_EQ(popup->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 0);
    EXPECT_EQ(popup->GetDisplayText(), "0");
}

TEST_F(TPopupCalcFixture, ValueRoundTrips)
{
    struct TCase {
        Variant In;
        const char* Display;
        double Out;
    };
    for (const TCase& c : {TCase{Variant(12.5), "12.5", 12.5}, TCase{Variant(-3), "-3", -3},
                           TCase{Variant(Currency::FromDouble(1.25)), "1.25", 1.25},
                           TCase{Variant("2.75"), "2.75", 2.75},
                           TCase{Variant(1.0 / 3.0), "0.333333333333333", 0.333333333333333},
                           TCase{Variant(1e300), "1E300", 1e300}}) {
        Press(Popup, "9+");
        Popup->SetValue(c.In);
        EXPECT_EQ(Popup->GetDisplayText(), c.Display);
        EXPECT_EQ(Popup->GetStatus(), csFirstEh);
        EXPECT_EQ(Popup->GetOperator(), '=');
        const Variant out = Popup->GetValue();
        EXPECT_EQ(VarType(out), varDouble);
        EXPECT_EQ(out.AsDouble(), c.Out) << c.Display;
    }
    Press(Popup, "/0=");
    const Variant error = Popup->GetValue();
    ASSERT_TRUE(VarIsError(error));
    EXPECT_EQ(error.AsError(), -1);
    EXPECT_THROW(Popup->SetValue(Null()), EVariantTypeCastError);
}

TEST_F(TPopupCalcFixture, FlatReachesEveryButton)
{
    Popup->SetFlat(false);
    EXPECT_FALSE(Popup->GetFlat());
    EXPECT_FALSE(Popup->spEqual->GetFlat());
    EXPECT_FALSE(Popup->SpeedButton24->GetFlat());
    Popup->SetFlat(true);
    EXPECT_TRUE(Popup->SpeedButton1->GetFlat());
}

TEST_F(TPopupCalcFixture, WheelOverThePopup)
{
    Popup->SetValue(Variant(10.0));
    Wheel(Popup, 120);
    EXPECT_EQ(Popup->GetValue().AsDouble(), 11.0);
    Wheel(Popup, -240);
    EXPECT_EQ(Popup->GetValue().AsDouble(), 10.0);
}

// ---- Pictures --------------------------------------------------------------------------------

// STATION_PICTURES names a folder for the offscreen pictures.
TEST_F(TPopupCalcFixture, Pictures)
{
    Press(Popup, "1234.5+6");
    Press(Calc, "1/3=");
    const auto picture = Harness.Capture(Popup);
    ASSERT_EQ(picture->GetWidth(), 188);
    ASSERT_EQ(picture->GetHeight(), 131);
    // The frame's dark outer line, the display's window colour.
    EXPECT_EQ(ColorToRGB(picture->GetCanvas()->GetPixel(0, 60)), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(ColorToRGB(picture->GetCanvas()->GetPixel(20, 14)), ColorToRGB(clWindow));
    if (const char* folder = std::getenv("STATION_PICTURES")) {
        Harness.SaveCapture(Popup, String(folder) + "/calculator-popup.png");
        Harness.SaveCapture(Form, String(folder) + "/calculator-form.png");
    }
}

// The drop-down on a real display, the real pointer over a button
// (STATION_SCREENSHOT names a file to keep the screen in).
using PopupCalcRealDisplayTest = TPopupCalcFixture;

TEST_F(PopupCalcRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Press(Popup, "5+3");
    Press(Calc, "2S");
    display.MouseMove(Popup->SpeedButton9, Point(5, 5));
    EXPECT_EQ(Popup->spEqual->GetCaption(), "=");
    EXPECT_EQ(display.ScreenDifference(Popup), 0) << "the drop-down is on the screen as drawn";
    display.SaveScreen(ScreenshotPath());
}

} // namespace
