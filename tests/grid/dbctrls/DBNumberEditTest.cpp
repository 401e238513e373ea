// The number edit: limits and rounding, typed characters, grouping while
// typing, a comma-decimal locale, stepping, the editing formats, pasting.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Puts keys, direct setters and a paste into a number edit and compares the text it shows with the
// value it holds, as the two can differ. SetUp places a new edit on the fixture's form, and
// Value() reads its Variant as a Double. The tests that send keys show the form and focus the edit
// first. Those on CheckValue and on the format strings need no window and leave the form hidden.
class TDBNumberEditTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Edit = new TDBNumberEditEh(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
    }
    Double Value() { return static_cast<Double>(Edit->GetValue()); }

    TFormatSettingsGuard Locale;
    TDBNumberEditEh* Edit = nullptr;
};

} // namespace

TEST_F(TDBNumberEditTest, CheckValueClampsAndRounds)
{
    struct Case {
        Extended Min, Max;
        Cardinal Places;
        // 1.125 and 2.5 are exact in binary, so they are true ties: 112.5 hundredths go to the
        // even 112, giving 1.12, and 2.5 goes to 2.
        Extended In, Out;
    };
    // Zero counts as an unset limit when Max is not above Min. With 5 and 0 the lower limit alone
    // holds, so 2 becomes 5 and 1e9 passes; with 0 and -5 the upper one alone holds, so 3 becomes
    // -5. With 10 and 3, both set but crossed, 50 and -50 pass unchanged.
    const Case cases[] = {
        {0, 100, 2, 150, 100},
        {0, 100, 2, -3, 0},
        {5, 0, 2, 2, 5}, // only the lower limit
        {5, 0, 2, 1e9, 1e9},
        {0, -5, 2, 3, -5}, // only the upper limit
        {0, -5, 2, -70, -70},
        {10, 3, 2, 50, 50}, // no limits
        {10, 3, 2, -50, -50},
        {0, 0, 2, 1.125L, 1.12L},         // halves to even
        {0, 0, 0, 2.5L, 2},               //
        {0, 0, 2, 1e17L, 1e17L},          // past 2^63 scaled: unrounded
        {0, 0, 20, 1.5L, 1.5L},           //
        {0, 0, 38, 1.123456L, 1.123456L}, // more than 37 places: never rounded
    };
    for (const Case& c : cases) {
        // A new edit for each case, so that no limit or number of places carries over from the one
        // before.
        auto* edit = new TDBNumberEditEh(Form);
        edit->SetMinValue(c.Min);
        edit->SetMaxValue(c.Max);
        edit->SetDecimalPlaces(c.Places);
        EXPECT_EQ(edit->CheckValue(c.In), c.Out)
            << c.Min << ".." << c.Max << " places " << c.Places << ": " << static_cast<double>(c.In);
    }
}

TEST_F(TDBNumberEditTest, TypingKeepsTheTextAndClampsTheValue)
{
    Edit->SetMinValue(0);
    Edit->SetMaxValue(100);
    ShowForm();
    Edit->SetFocus();
    Harness.Type("150");
    EXPECT_EQ(Edit->GetText(), "150");
    EXPECT_EQ(Value(), 100);
    Edit->SetText("");
    Edit->SetFocus();
    Edit->SelectAll();
    Harness.Type("-");
    EXPECT_EQ(Edit->GetText(), "-") << "a lone minus is accepted";
    Harness.Type("5");
    EXPECT_EQ(Edit->GetText(), "-") << "a negative number is not, under a positive range";
    Edit->SetText("1.25");
    Edit->SetFocus();
    // The caret goes behind the last digit, so the 7 would make 1.257. The test sets no
    // DecimalPlaces, so the limit of two is the edit's default.
    Edit->SetSelStart(4);
    Harness.Type("7");
    EXPECT_EQ(Edit->GetText(), "1.25") << "a third decimal is refused";
}

TEST_F(TDBNumberEditTest, GroupsWhileTypingAndReadsTheLocalesSeparators)
{
    Edit->SetDisplayFormat("#,##0.##");
    ShowForm();
    Edit->SetFocus();
    Harness.Type("1234567");
    EXPECT_EQ(Edit->GetText(), "1,234,567");
    // Seven digits and two separators make nine characters, so 9 is the end of the text.
    EXPECT_EQ(Edit->GetSelStart(), 9) << "the caret stays at the end";
    EXPECT_EQ(Value(), 1234567);

    // The separators change while the edit exists, so it has to read them when it is used and not
    // keep those it started with.
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    Edit->SetText("");
    Edit->SetFocus();
    Harness.Type("12.5");
    EXPECT_EQ(Edit->GetText(), "12,5") << "a typed full stop is the decimal comma";
    // The grouping dot is dropped and the locale's decimal comma stays, ready for conversion to
    // 1234.5.
    EXPECT_EQ(Edit->TextToValText("1.234,5"), "1234,5");
    Edit->SetText("1.234,5");
    EXPECT_EQ(Value(), 1234.5);
}

TEST_F(TDBNumberEditTest, StepsByIncrement)
{
    ShowForm();
    Edit->SetFocus();
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Value(), 1) << "from Null the increment, whatever the direction";
    Edit->SetDecimalPlaces(0);
    Edit->SetIncrement(0.5);
    // The stepped value is rounded to zero places, halves to even: 2 + 0.5 = 2.5 falls back to 2,
    // while 3 + 0.5 = 3.5 reaches 4.
    for (auto [from, to] : {std::pair{2.0, 2.0}, std::pair{3.0, 4.0}}) {
        Edit->SetValue(Variant(from));
        Harness.Key(VK_UP);
        EXPECT_EQ(Value(), to) << from;
    }
}

TEST_F(TDBNumberEditTest, EditingFormats)
{
    // Quoted text, the section for negative numbers and the exponent are dropped, which leaves the
    // digits pattern that can be typed into.
    const std::pair<const char*, const char*> formats[] = {
        {"#,##0.00 \"mm\"", "#,##0.00"},
        {"0.00;(0.00)", "0.00"},
        {"0.0E+00", "0.0"},
        {"'No.' 0", "0"},
    };
    for (const auto& [display, editing] : formats)
        EXPECT_EQ(DisplayFormatToEditFormat(display), editing) << display;

    Edit->SetCurrency(true);
    EXPECT_EQ(Edit->GetEditingFormat(), ",#.00") << "two currency decimals";
    Edit->SetValue(Variant(1234.5));
    EXPECT_EQ(Edit->GetText(), CurrToStrF(Currency::FromDouble(1234.5), ffCurrency, 2));
}

TEST_F(TDBNumberEditTest, PastingNoNumberRestoresTheText)
{
    ShowForm();
    Edit->SetValue(Variant(42.0));
    Edit->SetFocus();
    Clipboard()->SetAsText("abc");
    // With the caret behind "42" the paste would give "42abc", which is no number; the old text
    // comes back wholly selected.
    Edit->SetSelStart(2);
    Edit->SetSelLength(0);
    Edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Edit->GetText(), "42");
    EXPECT_EQ(Edit->GetSelText(), "42");
    EXPECT_EQ(Value(), 42);
}
