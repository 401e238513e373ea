// The edit-mask language (fields, directives, literals, fitting values,
// Text against EditText) and the masked edit: typing through the mask,
// Backspace/Delete, paste, Esc, validation with the platform's error.

#include "platform/controls/Mask.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Separators unlike the default ones, so a test sees that '/' and ':'
// follow the locale.
class TMaskLocale {
public:
    TMaskLocale()
    {
        FormatSettings().DateSeparator = '.';
        FormatSettings().TimeSeparator = 'h';
    }

private:
    TFormatSettingsGuard FGuard;
};

// ---- The language ------------------------------------------------------------------------

struct TMaskCase {
    const char* Name;
    const char* Mask;
    const char* Value;    // given to Text
    const char* EditText; // what the window shows
    const char* Text;     // what Text answers
};

const TMaskCase MaskCases[] = {
    {"DateFromDigits", "!99/99/0000;1;_", "12052024", "12.05.2024", "12.05.2024"},
    {"DateWithLiterals", "!99/99/0000;1;_", "12.05.2024", "12.05.2024", "12.05.2024"},
    {"DateWithTheMasksSeparator", "!99/99/0000;1;_", "12/05/2024", "12.05.2024", "12.05.2024"},
    {"EmptyShowsBlanks", "!99/99/0000;1;_", "", "__.__.____", "  .  .    "},
    {"TimeSeparator", "00:00;1;_", "1230", "12h30", "12h30"},
    {"NoSaveDropsLiterals", "!\\(999\\)000-0000;0;_", "5551234567", "(555)123-4567",
     "5551234567"},
    {"ReverseFitsFromTheRight", "!\\(999\\)000-0000;0;_", "1234567", "(___)123-4567", "1234567"},
    {"ForwardFitsFromTheLeft", "999-aaa;0;*", "12", "12*-***", "12"},
    {"CaseDirectives", ">LL<ll<>cc;1;_", "abCDeF", "ABcdeF", "ABcdeF"},
    {"EscapedAndSpaceLiterals", "\\L\\0_0;1;_", "L0 5", "L0 5", "L0 5"},
    {"ShortFieldsFromTheLeft", "99/99/0000;1;_", "1.2.", "1_.2_.____", "1 .2 .    "},
    {"ShortFieldsFromTheRight", "!99.99.9999;1; ", "1.2.", " 1. 2.    ", " 1. 2.    "},
    {"NoMask", "", "free text", "free text", "free text"},
};

class TMaskLanguageTest : public ::testing::TestWithParam<TMaskCase> {};

TEST_P(TMaskLanguageTest, TextIsLaidIntoTheMask)
{
    const TMaskLocale locale;
    const TMaskCase& c = GetParam();
    TMaskEdit edit(nullptr);
    edit.SetEditMask(c.Mask);
    edit.SetText(c.Value);
    EXPECT_EQ(edit.GetEditText(), c.EditText);
    EXPECT_EQ(edit.GetText(), c.Text);
    EXPECT_EQ(edit.IsMasked(), String(c.Mask) != "");
    // Text read back and set again gives the same edit text.
    TMaskEdit again(nullptr);
    again.SetEditMask(c.Mask);
    again.SetText(edit.GetText());
    EXPECT_EQ(again.GetEditText(), c.EditText);
}

INSTANTIATE_TEST_SUITE_P(Masks, TMaskLanguageTest, ::testing::ValuesIn(MaskCases),
                         [](const auto& info) { return String(info.param.Name); });

TEST(MaskFunctionsTest, FieldsAndFormatting)
{
    const TMaskLocale locale;
    struct {
        const char* Mask;
        Integer Separator;
        bool Save;
        Char Blank;
    } const fields[] = {
        {"!99/99/0000;1;_", 12, true, '_'},
        {"000;0;*", 4, false, '*'},
        {"\\;00", -1, true, '_'},
        {"00;1", 3, true, '_'},
        {"00;0; ", 3, false, ' '},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.Mask);
        EXPECT_EQ(MaskGetFldSeparator(f.Mask), f.Separator);
        EXPECT_EQ(MaskGetMaskSave(f.Mask), f.Save);
        EXPECT_EQ(MaskGetMaskBlank(f.Mask), f.Blank);
    }
    struct {
        const char* Mask;
        const char* Value;
        const char* Result;
    } const formats[] = {
        // A field value saved with literals is padded; one without gets them.
        {"!99/99/0000;1;_", "", "  .  .    "},
        {"!99/99/0000;1;_", "1.5.2024", " 1. 5.2024"},
        {"!\\(999\\)000-0000;0;_", "5551234567", "(555)123-4567"},
        {"000;0", "12", "12 "},
        {"", "as is", "as is"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.Mask);
        EXPECT_EQ(FormatMaskText(f.Mask, f.Value), f.Result);
    }
    EXPECT_EQ(MaskIntlLiteralToChar('/'), '.');
    EXPECT_EQ(MaskIntlLiteralToChar(':'), 'h');
    EXPECT_EQ(MaskIntlLiteralToChar('-'), '-');
}

TEST(MaskFunctionsTest, ChangingTheMaskKeepsTheTypedCharactersAndTheLimit)
{
    const TMaskLocale locale;
    TMaskEdit edit(nullptr);
    edit.SetText("12.05.2024"); // as a form sets Text before EditMask
    edit.SetEditMask("!99/99/0000;1;_");
    EXPECT_EQ(edit.GetEditText(), "12.05.2024");
    EXPECT_EQ(edit.GetMaxLength(), 10);
    edit.SetMaxLength(3); // the mask's limit stays
    EXPECT_EQ(edit.GetMaxLength(), 10);
    edit.SetEditMask("00-00-0000;0;_");
    EXPECT_EQ(edit.GetEditText(), "12-05-2024");
    EXPECT_EQ(edit.GetText(), "12052024");
    edit.SetEditMask("");
    EXPECT_FALSE(edit.IsMasked());
    EXPECT_EQ(edit.GetText(), "12052024");
    EXPECT_EQ(edit.GetMaxLength(), 3);
}

TEST(MaskFunctionsTest, PublishedPropertiesStreamInAnyOrder)
{
    const TMaskLocale locale;
    const auto order = GetPropList(TMaskEdit::StaticClass(), tkAny, false);
    const auto at = [&](const char* Name) {
        return std::find_if(order.begin(), order.end(),
                            [&](PPropInfo p) { return p->Name == Name; }) -
               order.begin();
    };
    ASSERT_LT(at("EditMask"), static_cast<std::ptrdiff_t>(order.size()));
    EXPECT_LT(at("Text"), at("EditMask")) << "the reader sets Text first";

    TMaskEdit edit(nullptr);
    SetStrProp(&edit, "Text", "5551234567"); // saved without literals
    SetStrProp(&edit, "EditMask", "!\\(999\\)000-0000;0;_");
    EXPECT_EQ(edit.GetEditText(), "(555)123-4567");
    EXPECT_TRUE(IsStoredProp(&edit, GetPropInfo(&edit, "Text")));
    EXPECT_FALSE(IsStoredProp(&edit, GetPropInfo(&edit, "MaxLength"))) << "the mask's limit";
    edit.SetText("");
    EXPECT_FALSE(IsStoredProp(&edit, GetPropInfo(&edit, "Text"))) << "blanks only";
}

// ---- The control -------------------------------------------------------------------------

// A parentless window with a caption, as a form is.
class TMaskHost : public TCustomControl {
    STATION_CLASS(TMaskHost, TCustomControl)

public:
    explicit TMaskHost(TComponent* AOwner = nullptr) : TCustomControl(AOwner)
    {
        FControlStyle.Include(csAcceptsControls);
        SetVisible(false);
        SetBounds(100, 80, 320, 200);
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

class TMaskEditTest : public ::testing::Test {
protected:
    TMaskEditTest() : Host(std::make_unique<TMaskHost>())
    {
        Other = new TEdit(Host.get());
        Other->SetBounds(10, 50, 150, 25);
        Other->SetParent(Host.get());
        Edit = new TMaskEdit(Host.get());
        Edit->SetBounds(10, 10, 150, 25);
        Edit->SetParent(Host.get());
        Edit->SetEditMask("!99/99/0000;1;_");
        Edit->OnChange = [this](TObject*) { ++Changes; };
        Host->SetVisible(true);
        Harness.ProcessMessages();
        Edit->SetFocus();
        Harness.ProcessMessages();
        SavedHook = MessageLoopHooks().HandleException;
        MessageLoopHooks().HandleException = [this](TObject*) {
            try {
                throw;
            } catch (const EDBEditError& e) {
                Errors.push_back(e.GetMessage());
            }
        };
    }
    ~TMaskEditTest() override
    {
        MessageLoopHooks().HandleException = SavedHook;
        Host.reset();
        Harness.ProcessMessages();
    }

    const TMaskLocale Locale;
    TTestHarness Harness;
    std::unique_ptr<TMaskHost> Host;
    TMaskEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    Integer Changes = 0;
    std::vector<String> Errors;
    std::function<void(TObject*)> SavedHook;
};

TEST_F(TMaskEditTest, TypingFillsPositionsSkipsLiteralsAndRefusesWrongCharacters)
{
    Harness.Key(VK_HOME);
    EXPECT_EQ(Edit->GetSelStart(), 0);
    EXPECT_EQ(Edit->GetSelLength(), 1) << "the mask cursor selects the character to type over";
    Harness.Type("12");
    EXPECT_EQ(Edit->GetEditText(), "12.__.____");
    EXPECT_EQ(Edit->GetSelStart(), 3) << "the literal is skipped";
    Harness.Type("x+");
    EXPECT_EQ(Edit->GetEditText(), "12.__.____") << "not digits";
    Harness.Type("05");
    Harness.Type("2024");
    EXPECT_EQ(Edit->GetEditText(), "12.05.2024");
    EXPECT_EQ(Edit->GetSelStart(), 10);
    Harness.Type("9");
    EXPECT_EQ(Edit->GetEditText(), "12.05.2024") << "no room after the last position";
    EXPECT_EQ(Changes, 8);
    EXPECT_TRUE(Edit->GetModified());

    // Over a selection the first character clears it; typing the next
    // literal moves to the field after it.
    Edit->SelectAll();
    Harness.Type("7.3");
    EXPECT_EQ(Edit->GetEditText(), "7_.3_.____");
    EXPECT_EQ(Edit->GetText(), "7 .3 .    ");
    Edit->Undo();
    EXPECT_EQ(Edit->GetEditText(), "7_.__.____") << "each key is one edit of the window";
}

TEST_F(TMaskEditTest, BackspaceAndDeleteLeaveBlanks)
{
    Harness.Type("12052024");
    Harness.Key(VK_BACK);
    EXPECT_EQ(Edit->GetEditText(), "12.05.202_");
    Harness.Key(VK_HOME);
    Harness.Key(VK_RIGHT);
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Edit->GetSelStart(), 3) << "arrows step over literals";
    Harness.Key(VK_BACK);
    EXPECT_EQ(Edit->GetEditText(), "1_.05.202_");
    EXPECT_EQ(Edit->GetSelStart(), 1);
    Harness.Key(VK_DELETE);
    Harness.Key(VK_LEFT);
    Harness.Key(VK_DELETE);
    EXPECT_EQ(Edit->GetEditText(), "__.05.202_");
    // A selection is blanked whole; the literals stay.
    Edit->SetSelStart(1);
    Edit->SetSelLength(5);
    Harness.Key(VK_DELETE);
    EXPECT_EQ(Edit->GetEditText(), "__.__.202_");
    Edit->SetReadOnly(true);
    Harness.Type("1");
    Harness.Key(VK_BACK);
    EXPECT_EQ(Edit->GetEditText(), "__.__.202_") << "read-only";
}

TEST_F(TMaskEditTest, IncompleteDateIsRejectedWithThePlatformError)
{
    Harness.Type("13");
    try {
        Edit->ValidateEdit();
        FAIL() << "an incomplete year passed";
    } catch (const EDBEditError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid input value.  Use escape key to abandon changes");
    }
    EXPECT_EQ(Edit->GetSelStart(), 6) << "the caret goes to the first empty required position";

    // Leaving the control validates too, and the focus stays.
    Other->SetFocus();
    Harness.ProcessMessages();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], SMaskEditErr);
    EXPECT_TRUE(Edit->Focused());

    // Esc abandons the change; unchanged text is not validated.
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Edit->GetEditText(), "__.__.____");
    EXPECT_FALSE(Edit->GetModified());
    EXPECT_NO_THROW(Edit->ValidateEdit());
    Other->SetFocus();
    Harness.ProcessMessages();
    EXPECT_TRUE(Other->Focused());
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(TMaskEditTest, ValidationChecksEveryPosition)
{
    struct {
        const char* Mask;
        const char* EditText;
        Integer BadPos; // -1: valid
    } const cases[] = {
        {"!99/99/0000;1;_", "__.__.2024", -1}, // optional positions may stay blank
        {"!99/99/0000;1;_", "1x.05.2024", 1},  // a program's text is checked too
        {"LL0;1;_", "ab_", 2},
        {"LL0;1;_", "a1_", 1},
        {"CC;1;_", " x", -1}, // a space is a character where any may stand
        {"#9;1;_", "-_", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mask + String(" ") + c.EditText);
        Edit->SetEditMask(c.Mask);
        Edit->SetEditText(c.EditText);
        Edit->SetModified(true);
        if (c.BadPos < 0) {
            EXPECT_NO_THROW(Edit->ValidateEdit());
            continue;
        }
        EXPECT_THROW(Edit->ValidateEdit(), EDBEditError);
        EXPECT_EQ(Edit->GetSelStart(), c.BadPos);
    }
}

TEST_F(TMaskEditTest, PasteGoesThroughTheMaskAndCutLeavesBlanks)
{
    Clipboard()->SetAsText("3.1x2");
    Harness.Key(VK_HOME);
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->GetEditText(), "3_.1_.____") << "literals match, a wrong character ends it";
    Clipboard()->SetAsText("0719\r\nnext line");
    Edit->SelectAll();
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->GetEditText(), "07.19.____");
    Edit->SetSelStart(0);
    Edit->SetSelLength(4);
    Edit->CutToClipboard();
    EXPECT_EQ(Clipboard()->GetAsText(), "07.1");
    EXPECT_EQ(Edit->GetEditText(), "__._9.____");
}

TEST_F(TMaskEditTest, EscapeIsTheEditsOnlyWhileChanged)
{
    Edit->SetText("01.02.2003");
    Harness.Type("9");
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Edit->GetText(), "01.02.2003") << "the program's text is what Esc returns to";
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);
}

} // namespace
