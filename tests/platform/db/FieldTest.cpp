// The field kinds: conversions and their errors, texts with formats and
// display values, sizes, validation and change events.

#include "DataSetTestSupport.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <limits>

namespace {

// Gives each test its own open memory table with thirteen fields, one per field type under test,
// and one appended record that SetUp does not post. Tests therefore assign straight into the
// record being edited, and nothing carries over, since gtest builds a new fixture object for each
// test.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Root owns the table, so Table stays a plain pointer and must not be deleted separately;
        // it is valid for as long as Root lives.
        Root = std::make_unique<TComponent>(nullptr);
        Table = new TMemoryDataSet(Root.get());
        // The order of these definitions is the order of the fields, and
        // DisplayTextReadIntoAUsedStringIsTheFieldsTextAlone pairs its sample texts with them by
        // index. A field added or moved here needs the same change there.
        TFieldDefs* defs = Table->GetFieldDefs();
        defs->Add("S", ftString, 5);
        defs->Add("W", ftWideString, 4);
        defs->Add("I", ftInteger);
        defs->Add("SI", ftSmallint);
        defs->Add("L", ftLargeint);
        defs->Add("F", ftFloat);
        defs->Add("C", ftCurrency);
        defs->Add("B", ftBCD);
        defs->Add("BO", ftBoolean);
        defs->Add("D", ftDate);
        defs->Add("T", ftTime);
        defs->Add("DT", ftDateTime);
        defs->Add("M", ftMemo);
        Table->Open();
        // Values can be assigned only while the record is being edited or inserted. The new record
        // starts with Null in its fields, which NullAnswersEmptyValues relies on.
        Table->Append();
    }

public:
    // Public because the case tables hold lambdas that reach the fixture through a FieldTest
    // reference. A test class derived from FieldTest may not use a protected member through a
    // reference to its base.
    TField* F(const char* name) const { return Table->FieldByName(name); }

protected:
    // Turns the outcome of an action into one text, "Class: message", so that a single comparison
    // checks both the exception class and its wording. An action that raises nothing gives "(no
    // error)", which shows up as a plain mismatch. Exceptions not derived from Exception pass
    // through and fail the test in gtest.
    static String ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Exception& e) {
            return String(e.ClassName()) + ": " + e.GetMessage();
        }
        return "(no error)";
    }

    std::unique_ptr<TComponent> Root;
    TMemoryDataSet* Table = nullptr;
    // DateAndTimeTexts changes the global format settings and does not put them back itself; this
    // guard lives exactly as long as the fixture of one test.
    TFormatSettingsGuard Settings;
};

TEST_F(FieldTest, DefaultFieldsHaveTheKindOfTheirType)
{
    // The string widths equal the sizes given in SetUp. The widths of the whole-number kinds are
    // the lengths of their longest texts: 11 for -2147483648, 6 for -32768 and 20 for the lowest
    // 64-bit value. Five is the length of "False".
    const struct {
        const char* Name;
        const char* ClassName;
        TAlignment Alignment;
        Integer DisplayWidth;
    } cases[] = {
        {"S", "TStringField", taLeftJustify, 5},     {"W", "TWideStringField", taLeftJustify, 4},
        {"I", "TIntegerField", taRightJustify, 11},  {"SI", "TSmallintField", taRightJustify, 6},
        {"L", "TLargeintField", taRightJustify, 20}, {"F", "TFloatField", taRightJustify, 10},
        {"C", "TCurrencyField", taRightJustify, 10}, {"B", "TBCDField", taRightJustify, 10},
        {"BO", "TBooleanField", taLeftJustify, 5},   {"D", "TDateField", taLeftJustify, 10},
        {"DT", "TDateTimeField", taLeftJustify, 18}, {"M", "TMemoField", taLeftJustify, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F(c.Name)->ClassName(), c.ClassName) << c.Name;
        EXPECT_EQ(F(c.Name)->GetAlignment(), c.Alignment) << c.Name;
        EXPECT_EQ(F(c.Name)->GetDisplayWidth(), c.DisplayWidth) << c.Name;
    }
    // IsBlob matters to NullAnswersEmptyValues, which uses it to leave the memo out of its check
    // for an empty display text.
    EXPECT_TRUE(F("M")->IsBlob());
    EXPECT_TRUE(dynamic_cast<TCurrencyField*>(F("C"))->GetCurrency());
}

TEST_F(FieldTest, ConversionErrorsCarryTheClassicTexts)
{
    // Three exception classes appear on purpose. Faults the field itself detects come as
    // EDatabaseError and name the field, while a date or number text that fails in conversion
    // comes as EConvertError without the field's name, and a variant that cannot be cast as
    // EVariantTypeCastError.
    const struct {
        const char* Case;
        std::function<void(FieldTest&)> Action;
        const char* Error;
    } cases[] = {
        {"text into integer", [](FieldTest& t) { t.F("I")->SetAsString("abc"); },
         "EDatabaseError: 'abc' is not a valid integer value for field 'I'"},
        {"text into float", [](FieldTest& t) { t.F("F")->SetAsString("1.2.3"); },
         "EDatabaseError: '1.2.3' is not a valid floating point value for field 'F'"},
        {"text into BCD", [](FieldTest& t) { t.F("B")->SetAsString("x"); },
         "EDatabaseError: 'x' is not a valid floating point value for field 'B'"},
        {"text into Boolean", [](FieldTest& t) { t.F("BO")->SetAsString("maybe"); },
         "EDatabaseError: 'maybe' is not a valid boolean value for field 'BO'"},
        {"date as Boolean", [](FieldTest& t) { t.F("D")->GetAsBoolean(); },
         "EDatabaseError: Cannot access field 'D' as type Boolean"},
        {"integer as Boolean", [](FieldTest& t) { t.F("I")->GetAsBoolean(); },
         "EDatabaseError: Cannot access field 'I' as type Boolean"},
        {"Boolean as integer", [](FieldTest& t) { t.F("BO")->SetAsInteger(1); },
         "EDatabaseError: Cannot access field 'BO' as type Integer"},
        {"memo as date", [](FieldTest& t) { t.F("M")->SetAsDateTime(1); },
         "EDatabaseError: Cannot access field 'M' as type DateTime"},
        {"smallint range", [](FieldTest& t) { t.F("SI")->SetAsInteger(40000); },
         "EDatabaseError: 40000 is not a valid value for field 'SI'. The allowed range is "
         "-32768 to 32767"},
        {"bad date", [](FieldTest& t) { t.F("D")->SetAsString("2024-13-40"); },
         "EConvertError: '2024-13-40' is not a valid date"},
        {"text as integer",
         [](FieldTest& t) {
             // A string field takes this text without complaint; the error arises on the read that
             // follows.
             t.F("S")->SetAsString("x");
             t.F("S")->GetAsInteger();
         },
         "EConvertError: 'x' is not a valid integer value"},
        {"large value as integer",
         [](FieldTest& t) {
             // 2 to the power 40 is 1099511627776, which fits the 64-bit field but not the
             // 2147483647 of an Integer, so storing works and the narrower read is refused instead
             // of cutting off the high bits.
             t.F("L")->SetAsLargeInt(Int64(1) << 40);
             t.F("L")->GetAsInteger();
         },
         "EDatabaseError: Invalid value for field 'L'"},
        {"variant of the wrong kind", [](FieldTest& t) { t.F("I")->SetAsVariant("seven"); },
         "EVariantTypeCastError: Invalid variant type conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { c.Action(*this); }), c.Error) << c.Case;
}

// Text beyond the doubles was read as an extended number and stored as
// infinity, without a word; the grid's editor and the text import set
// values this way.
TEST_F(FieldTest, TextBeyondTheDoublesIsRefusedAndTheValueStays)
{
    // The texts sit on both sides of what an 80-bit extended number holds: 2e308 and 1e309 are
    // just past the largest double, about 1.798e308, 1e4000 still fits an extended number, and
    // 1e4933 is beyond that as well.
    for (const char* name : {"F", "C"}) {
        for (const char* text : {"1e309", "-1e309", "1e4000", "1e4933", "2e308"}) {
            // Set again before each text, so the check after the error proves that this refused
            // text left the old value alone. 2.5 has an exact binary form and can be compared with
            // equality.
            F(name)->SetAsFloat(2.5);
            EXPECT_EQ(ErrorOf([&] { F(name)->SetAsString(text); }),
                      String("EDatabaseError: '") + text +
                          "' is not a valid floating point value for field '" + name + "'")
                << name << " " << text;
            EXPECT_EQ(F(name)->GetAsFloat(), 2.5) << name << " " << text;
        }
        // The limit itself must still be accepted: this is the lowest finite double, and it has to
        // come back exactly, not rounded to infinity.
        F(name)->SetAsString("-1.7976931348623157e308");
        EXPECT_EQ(F(name)->GetAsFloat(), -std::numeric_limits<double>::max()) << name;
    }
}

TEST_F(FieldTest, RangeOfMinValueAndMaxValue)
{
    auto* field = dynamic_cast<TIntegerField*>(F("I"));
    field->SetMinValue(1);
    field->SetMaxValue(10);
    // The upper bound is part of the range, so 10 is stored; 11 is then refused and 10 must
    // remain.
    field->SetAsInteger(10);
    EXPECT_EQ(
        ErrorOf([&] { field->SetAsInteger(11); }),
        "EDatabaseError: 11 is not a valid value for field 'I'. The allowed range is 1 to 10");
    EXPECT_EQ(field->GetAsInteger(), 10);
}

TEST_F(FieldTest, ValuesConvertBetweenKinds)
{
    F("I")->SetAsString("42");
    EXPECT_EQ(F("I")->GetAsFloat(), 42.0);
    EXPECT_EQ(F("I")->GetAsString(), "42");
    EXPECT_EQ(VarType(F("I")->GetAsVariant()), varInteger);
    F("I")->SetAsFloat(2.5); // rounded half to even
    EXPECT_EQ(F("I")->GetAsInteger(), 2);
    // The exponent is understood on input but not repeated on output: 1.5E3 is stored as 1500 and
    // reads as "1500".
    F("F")->SetAsString("1.5E3");
    EXPECT_EQ(F("F")->GetAsInteger(), 1500);
    EXPECT_EQ(F("F")->GetAsString(), "1500");
    // The value is held with four decimals, as a Currency: 12.34567 is 123456.7 ten-thousandths,
    // which rounds to 123457 and reads as 12.3457.
    F("B")->SetAsFloat(12.34567);
    EXPECT_EQ(F("B")->GetAsString(), "12.3457");
    EXPECT_EQ(VarType(F("B")->GetAsVariant()), varCurrency);
    F("S")->SetAsInteger(7);
    EXPECT_EQ(F("S")->GetAsInteger(), 7);
    // A string field stores a Boolean as the letter T, and the same letter must read back as true.
    F("S")->SetAsBoolean(true);
    EXPECT_TRUE(F("S")->GetAsBoolean());
    EXPECT_EQ(F("S")->GetAsString(), "T");
    F("W")->SetAsString("wide");
    EXPECT_EQ(VarType(F("W")->GetAsVariant()), varOleStr);
    EXPECT_EQ(F("W")->GetAsWideString(), u"wide");
    // A date-time counts whole days with the time as the fraction of a day, so adding a date and a
    // time gives the moment. The assignments below take this one value apart again.
    F("DT")->SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0));
    F("D")->SetAsDateTime(F("DT")->GetAsDateTime()); // keeps the date only
    EXPECT_EQ(F("D")->GetAsDateTime(), EncodeDate(2024, 3, 5));
    F("T")->SetAsVariant(F("DT")->GetAsVariant()); // keeps the time only
    // Compared with a tolerance because a double holding some 45000 days has fewer bits left for
    // the fraction than the time alone has. A billionth of a day is less than a tenth of a
    // millisecond.
    EXPECT_NEAR(F("T")->GetAsDateTime(), EncodeTime(14, 2, 11, 0), 1e-9);
    EXPECT_EQ(VarType(F("D")->GetAsVariant()), varDate);
    // An integer inside a variant is accepted here, although SetAsInteger on the same field raises
    // an error, as ConversionErrorsCarryTheClassicTexts checks.
    F("BO")->SetAsVariant(1);
    EXPECT_TRUE(F("BO")->GetAsBoolean());
    EXPECT_EQ(VarType(F("BO")->GetAsVariant()), varBoolean);
}

TEST_F(FieldTest, NullAnswersEmptyValues)
{
    // No field has been assigned yet, so this walks the untouched record from SetUp.
    for (TField* field : *Table->GetFields()) {
        EXPECT_TRUE(field->GetIsNull()) << field->GetFieldName();
        EXPECT_TRUE(VarIsNull(field->GetValue())) << field->GetFieldName();
        // A memo shows a text for its kind even when it is Null, so it has no empty display text
        // to check.
        if (!field->IsBlob()) {
            EXPECT_EQ(field->GetDisplayText(), "") << field->GetFieldName();
        }
    }
    // Each way of clearing starts from 3; otherwise a field that was still Null would pass without
    // the assignment having done anything.
    F("I")->SetAsInteger(3);
    F("I")->SetAsVariant(Null());
    EXPECT_TRUE(F("I")->GetIsNull());
    F("I")->SetAsInteger(3);
    // For a number field an empty text means Null and is not a conversion error. Reading that Null
    // as an integer then gives 0, so GetIsNull is what tells it from a stored zero.
    F("I")->SetAsString("");
    EXPECT_TRUE(F("I")->GetIsNull());
    EXPECT_EQ(F("I")->GetAsInteger(), 0);
}

TEST_F(FieldTest, StringsAreCutToTheirSizeOnCharacterBoundaries)
{
    F("S")->SetAsString("abcdefg");
    EXPECT_EQ(F("S")->GetAsString(), "abcde");
    // Five bytes would end inside the second character, after two of its three bytes. The whole
    // character is dropped, leaving three bytes of valid text.
    F("S")->SetAsString("\xE6\x97\xA5\xE6\x9C\xAC"); // two 3-byte characters, size 5 bytes
    EXPECT_EQ(F("S")->GetAsString(), "\xE6\x97\xA5");
    // A wide string field counts 16-bit units.
    F("W")->SetAsString("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE8\xAA\x9E\xE8\xAA\x9E");
    // Five characters of one 16-bit unit each are cut to four, though those four take twelve bytes
    // in this text.
    EXPECT_EQ(F("W")->GetAsString(), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE8\xAA\x9E");
}

TEST_F(FieldTest, NumericTextsFollowDisplayAndEditFormats)
{
    auto* number = dynamic_cast<TFloatField*>(F("F"));
    number->SetAsFloat(1234.5);
    EXPECT_EQ(number->GetDisplayText(), "1234.5");
    // Grouping and the fixed two decimals come from the format alone; the stored 1234.5 does not
    // change.
    number->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(number->GetDisplayText(), "1,234.50");
    EXPECT_EQ(number->GetText(), "1,234.50"); // no EditFormat: the display format
    number->SetEditFormat("0.0");
    EXPECT_EQ(number->GetText(), "1234.5");

    // Without formats set, a currency field displays a currency sign and grouping, while its edit
    // text leaves both out but keeps the two decimals.
    F("C")->SetAsFloat(-1234.5);
    EXPECT_EQ(F("C")->GetDisplayText(), "\xEF\xBF\xA5-1,234.50");
    EXPECT_EQ(F("C")->GetText(), "-1234.50");

    auto* integer = dynamic_cast<TIntegerField*>(F("I"));
    integer->SetAsInteger(7);
    integer->SetDisplayFormat("000");
    EXPECT_EQ(integer->GetDisplayText(), "007");
}

// Whole numbers read as the decimal text IntToStr gives, in every text a
// field shows, from the kind's limits through 0; Null reads empty.
TEST_F(FieldTest, WholeNumberTextsAreTheirDecimalDigits)
{
    // These sit where a digit routine tends to go wrong: zero, changes in the number of digits,
    // and the limits of the 16-bit, 32-bit and 64-bit kinds. The lowest value of each kind has no
    // positive counterpart of the same width.
    std::vector<Int64> values = {0, 1, -1, 9, 10, -10, 99, 100, 32767, -32768, 65535, 1000000,
                                 -999999, 2147483647, -2147483647 - 1,
                                 std::numeric_limits<Int64>::max(),
                                 std::numeric_limits<Int64>::min()};
    // Adds a spread of lengths and digits with both signs: 1, 10, 73, 514 and so on. The bound is
    // tested before the step, so v * 7 + 3 cannot overflow: v is at most one below a seventh of
    // the maximum, which leaves the result four below it.
    for (Int64 v = 1; v < std::numeric_limits<Int64>::max() / 7; v = v * 7 + 3)
        values.insert(values.end(), {v, -v});
    struct Kind {
        const char* Field;
        Int64 Low, High;
    };
    for (const Kind kind : {Kind{"SI", -32768, 32767},
                            Kind{"I", std::numeric_limits<Integer>::min(),
                                 std::numeric_limits<Integer>::max()},
                            Kind{"L", std::numeric_limits<Int64>::min(),
                                 std::numeric_limits<Int64>::max()}}) {
        TField* field = F(kind.Field);
        for (const Int64 v : values) {
            // A value outside the kind's range would raise an error on assignment, as 40000 does
            // for the smallint field.
            if (v < kind.Low || v > kind.High)
                continue;
            field->SetAsLargeInt(v);
            const String expected = IntToStr(v);
            EXPECT_EQ(field->GetDisplayText(), expected) << kind.Field;
            EXPECT_EQ(field->GetText(), expected) << kind.Field;
            EXPECT_EQ(field->GetAsString(), expected) << kind.Field;
        }
        field->Clear();
        EXPECT_EQ(field->GetDisplayText(), "") << kind.Field;
        EXPECT_EQ(field->GetAsString(), "") << kind.Field;
    }
}

// A display text read into a string that holds an earlier, longer text is
// the field's text alone, for every kind, with a value, Null, and through
// OnGetText.
TEST_F(FieldTest, DisplayTextReadIntoAUsedStringIsTheFieldsTextAlone)
{
    // One text per field, in the order SetUp defines them. Each must be readable by its field and
    // fit its size, such as "ab" within the four units of the wide string.
    const char* const values[] = {"abc", "ab", "7", "7", "7", "2.5", "3", "4.25",
                                  "True", "2024-03-05", "14:02:11", "2024-03-05 14:02:11",
                                  "memo"};
    // An assertion that ends the test, because the loop below indexes the array by field number
    // and would read past its end if a field were added without a text.
    ASSERT_EQ(std::size(values), static_cast<std::size_t>(Table->GetFields()->GetCount()));
    const String earlier = "an earlier text longer than any field's";
    for (const bool null : {false, true})
        for (Integer i = 0; i < Table->GetFields()->GetCount(); ++i) {
            TField* field = (*Table->GetFields())[i];
            if (null)
                field->Clear();
            else
                field->SetAsString(values[i]);
            // Refilled for each field, so leftovers from the long text would be visible behind a
            // shorter result or in place of an empty one.
            String text = earlier;
            field->ReadDisplayText(text);
            EXPECT_EQ(text, field->GetDisplayText()) << field->GetFieldName() << " " << null;
        }
    F("I")->SetAsInteger(5);
    // The handler appends instead of assigning. The expected "x" therefore shows that it is handed
    // an empty text, holding neither the caller's old content nor the field's own "5".
    F("I")->OnGetText = [](TField*, String& Text, bool) { Text += "x"; };
    String text = earlier;
    F("I")->ReadDisplayText(text);
    EXPECT_EQ(text, "x");
}

TEST_F(FieldTest, DateAndTimeTexts)
{
    F("DT")->SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0));
    EXPECT_EQ(F("DT")->GetDisplayText(), "2024-3-5 14:02:11");
    F("D")->SetAsString("2024-3-5");
    EXPECT_EQ(F("D")->GetDisplayText(), "2024-3-5");
    // The slash in a date format stands for the current date separator, here a hyphen, so the
    // result is 05-03-2024.
    dynamic_cast<TDateTimeField*>(F("D"))->SetDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(F("D")->GetDisplayText(), "05-03-2024");
    EXPECT_EQ(F("D")->GetText(), "2024-3-5"); // the edit text keeps the short format
    // Missing seconds are read as zero, and the display pads the hour.
    F("T")->SetAsString("7:05");
    EXPECT_EQ(F("T")->GetDisplayText(), "07:05:00");
    // Format and separator are changed together because input is read by them too: 6.4.2025 must
    // be taken as day 6 of month 4 and shown in the same form.
    FormatSettings().ShortDateFormat = "d.m.yyyy";
    FormatSettings().DateSeparator = '.';
    F("DT")->SetAsString("6.4.2025 08:00");
    EXPECT_EQ(F("DT")->GetDisplayText(), "6.4.2025 08:00:00");
}

TEST_F(FieldTest, BooleanDisplayValues)
{
    auto* flag = dynamic_cast<TBooleanField*>(F("BO"));
    flag->SetAsBoolean(true);
    EXPECT_EQ(flag->GetDisplayText(), "True");
    flag->SetDisplayValues("Yes;No");
    EXPECT_EQ(flag->GetDisplayText(), "Yes");
    EXPECT_EQ(flag->GetText(), "Yes");
    // A text matches a display value by its beginning and without regard to case, so "n" gives No
    // and "YE" gives Yes. An empty text matches neither and clears the field.
    const struct {
        const char* Text;
        const char* Expected; // "null" for a cleared field
    } cases[] = {{"n", "No"}, {"YE", "Yes"}, {"no", "No"}, {"y", "Yes"}, {"", "null"}};
    for (const auto& c : cases) {
        // Starting from True makes a change to No or to Null visible.
        flag->SetAsBoolean(true);
        flag->SetAsString(c.Text);
        EXPECT_EQ(flag->GetIsNull() ? String("null") : flag->GetAsString(), c.Expected) << c.Text;
    }
    // An empty text stands for the value whose text is empty.
    flag->SetDisplayValues("Checked;");
    flag->SetAsString("");
    EXPECT_FALSE(flag->GetIsNull());
    EXPECT_FALSE(flag->GetAsBoolean());
    // The width is that of the longer display value, "Checked" with seven letters.
    EXPECT_EQ(flag->GetDisplayWidth(), 7);
}

TEST_F(FieldTest, MemoShowsItsKindAndKeepsItsText)
{
    // The case of the letters carries meaning: "(Memo)" for a Null memo, "(MEMO)" once it has
    // content. The content itself is read through GetAsString.
    EXPECT_EQ(F("M")->GetDisplayText(), "(Memo)");
    F("M")->SetAsString("line 1\nline 2");
    EXPECT_EQ(F("M")->GetDisplayText(), "(MEMO)");
    EXPECT_EQ(F("M")->GetAsString(), "line 1\nline 2");
    // Six characters, one line break and six characters, so the line break is stored as the single
    // byte it was given as.
    EXPECT_EQ(dynamic_cast<TBlobField*>(F("M"))->GetBlobSize(), 13);
}

// A blob saved to a file past a size limit left the first bytes of the new
// contents in place of the old file, and "Stream write error" named no file.
TEST_F(FieldTest, BlobSavedToAFileReplacesItAsEveryWriterDoes)
{
    auto* memo = dynamic_cast<TBlobField*>(F("M"));
    memo->SetAsString(String(0x3000, 'm'));
    // The save is passed as a function of the path, so the shared helpers pick the target and run
    // the write under their own conditions.
    ExpectCarefulReplacement("a blob field", [&](const String& Path) { memo->SaveToFile(Path); });
    ExpectTheOneFileRule("a blob field", [&](const String& Path) { memo->SaveToFile(Path); });
}

TEST_F(FieldTest, ValidCharactersByKind)
{
    EXPECT_TRUE(F("I")->IsValidChar('7'));
    EXPECT_TRUE(F("I")->IsValidChar('-'));
    EXPECT_FALSE(F("I")->IsValidChar('.'));
    EXPECT_FALSE(F("I")->IsValidChar('a'));
    // A float field must accept what its number texts may contain, the decimal point and the
    // exponent letter included; an integer field refuses the point.
    EXPECT_TRUE(F("F")->IsValidChar('.'));
    EXPECT_TRUE(F("F")->IsValidChar('e'));
    EXPECT_TRUE(F("S")->IsValidChar('a'));
    // This is the first byte of a three-byte character. Refusing it would keep such text from
    // being entered byte by byte.
    EXPECT_TRUE(F("S")->IsValidChar('\xE6'));
}

TEST_F(FieldTest, TextEventsValidationAndChange)
{
    std::vector<String> log;
    TField* field = F("I");
    // GetAsString gives the plain value without going through OnGetText, so the handler can call
    // it on its own field.
    field->OnGetText = [](TField* sender, String& text, bool displayText) {
        text = (displayText ? "shown " : "edit ") + sender->GetAsString();
    };
    field->OnSetText = [](TField* sender, const String& text) {
        sender->SetAsInteger(StrToInt(text) * 10);
    };
    // The validator already reads the new value from the field, before it is final. Throwing here
    // rejects it.
    field->OnValidate = [&](TField* sender) {
        log.push_back("Validate " + sender->GetAsString());
        if (sender->GetAsInteger() > 100)
            throw EDatabaseError("too large");
    };
    field->OnChange = [&](TField* sender) { log.push_back("Change " + sender->GetAsString()); };
    // The text "5" goes to OnSetText, which assigns 50; that assignment is validated and then
    // reported as a change.
    field->SetText("5");
    EXPECT_EQ(field->GetDisplayText(), "shown 50");
    EXPECT_EQ(field->GetText(), "edit 50");
    EXPECT_THROW(field->SetAsInteger(500), EDatabaseError);
    EXPECT_EQ(field->GetAsInteger(), 50);
    // The refused 500 was validated but caused no change event, and the field went back to 50.
    EXPECT_EQ(log, (std::vector<String>{"Validate 50", "Change 50", "Validate 500"}));
}

TEST_F(FieldTest, ReadOnlyFieldsRefuseValues)
{
    F("S")->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { F("S")->SetAsString("x"); }),
              "EDatabaseError: Field 'S' cannot be modified");
    EXPECT_FALSE(F("S")->GetCanModify());
    // Read-only applies to the single field, not to the table.
    EXPECT_TRUE(F("I")->GetCanModify());
}

TEST_F(FieldTest, DisplayLabelFallsBackToTheName)
{
    EXPECT_EQ(F("C")->GetDisplayLabel(), "C");
    // The label can be a text that would not do as a name; GetDisplayName then gives the label.
    F("C")->SetDisplayLabel("1#");
    EXPECT_EQ(F("C")->GetDisplayName(), "1#");
    F("C")->SetDisplayLabel("C");
    EXPECT_EQ(F("C")->GetDisplayLabel(), "C");
}

TEST_F(FieldTest, AFieldWithoutDatasetSaysSo)
{
    // Created without an owner and never attached to a table, so it has a name but no record to
    // read from.
    TStringField loose(nullptr);
    loose.SetFieldName("Loose");
    EXPECT_EQ(ErrorOf([&] { loose.GetAsString(); }),
              "EDatabaseError: Field 'Loose' has no dataset");
    // The size is checked before a dataset is needed, so a negative size gives its own error here.
    EXPECT_EQ(ErrorOf([&] { loose.SetSize(-1); }), "EDatabaseError: Invalid field size");
}

} // namespace
