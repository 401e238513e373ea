// The date-time edit: its format language, two-digit years, typing and
// leaving, stepping elements, the calendar's choice merged into the field,
// time-only and unmasked edits.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Checks the way from a format string to an edit mask with element positions, and from typed
// characters to a date. The plain tests call the conversion functions without a form. The fixture
// tests drive an edit under fixed locale settings; TypeAndLeave keeps the value seen before the
// focus leaves in Typed, so a test can tell it from the completed one. The last test binds an edit
// to a SQLite file that holds an impossible date.
class TDBDateTimeEditTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        // Fixed here because texts such as "05.01.2024" are both shown and parsed by these
        // settings and would otherwise depend on the machine.
        FormatSettings().ShortDateFormat = "dd.mm.yyyy";
        FormatSettings().DateSeparator = '.';
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = '.';
        Edit = new TDBDateTimeEditEh(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 50, 100, 21);
    }
    // Focus in, everything typed over, focus out.
    void TypeAndLeave(const String& Keys)
    {
        Edit->SetFocus();
        Edit->SelectAll();
        Harness.Type(Keys);
        // Taken while the edit still has the focus, before leaving can complete or correct the
        // text.
        Typed = Edit->GetValue();
        Other->SetFocus();
        // Handles whatever messages the focus change left in the queue before the caller looks at
        // the result.
        Harness.ProcessMessages();
    }
    static Variant At(Integer Y, Integer M, Integer D, Integer H = 0, Integer N = 0)
    {
        // A date-time counts days, with the time of day as the fraction, so the two parts can
        // simply be added.
        return VarFromDateTime(EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0));
    }

    TFormatSettingsGuard Locale;
    TDBDateTimeEditEh* Edit = nullptr;
    TEdit* Other = nullptr;
    Variant Typed;
};

} // namespace

TEST(DateTimeEditFormat, MaskDisplayFormatAndElements)
{
    struct Case {
        const char* Format;
        const char* Mask;
        const char* Display;
        Integer DayPos;
    };
    // Each element turns into as many 9s as it has letters, and DayPos counts from 1. In the
    // second case the escaped letters are literals at 1 and 2 and the blank is at 3, so the day
    // starts at 4. The literal "a" is escaped in the mask because a bare one would be a mask
    // character.
    const Case cases[] = {
        {"dd.mm.yyyy", "!99.99.9999;1; ", "DD'.'MM'.'YYYY", 1},
        {"\\d\\d dd", "!dd 99;1; ", "'dd 'DD", 4},
        {"dd-a", "!99-\\a;1; ", "DD'-a'", 1},
        {"yyyy/mm/dd hh:nn", "!9999/99/99 99:99;1; ", "YYYY/MM/DD' 'HH:NN", 9},
    };
    for (const Case& c : cases) {
        String mask;
        TDateTimeElementsEh elements;
        DateTimeEditFormatToMask(c.Format, mask, elements);
        EXPECT_EQ(mask, c.Mask) << c.Format;
        EXPECT_EQ(DateTimeEditFormatToDisplayFormat(c.Format), c.Display) << c.Format;
        // Elements are indexed 0 for the year, 1 for the month and 2 for the day, whatever their
        // order in the format.
        EXPECT_EQ(elements[2].Pos, c.DayPos) << c.Format;
    }
    String mask;
    TDateTimeElementsEh elements;
    DateTimeEditFormatToMask("dd.mm.yyyy", mask, elements);
    // "dd." fills positions 1 to 3 and "mm." 4 to 6, so the month starts at 4 and the year at 7.
    EXPECT_EQ(elements[1].Pos, 4);
    EXPECT_EQ(elements[0].Pos, 7);
    EXPECT_EQ(elements[0].Length, 4);
    EXPECT_FALSE(elements[3].Present);
    // Keeps the element letters and turns the separators into blanks.
    EXPECT_EQ(DateTimeEditFormatToElementLetters("dd.mm.yyyy"), "DD MM YYYY");
}

TEST(DateTimeEditFormat, BadFormatsRaiseAndKeepTheOldMask)
{
    // An element is refused for being too long, too short or repeated. "ddd" fails at its third
    // letter, hence position 3.
    const std::pair<const char*, const char*> cases[] = {
        {"ddd", "Element in EditFormat: \"ddd\" is too long. Pos: 3"},
        {"d", "Invalid datetime format element length: \"D\""},
        {"dd.mm.dd", "Duplicating datetime format element: \"D\""},
        {"yyy", "Invalid datetime format element length: \"Y\""},
    };
    for (const auto& [format, message] : cases) {
        String mask = "old";
        TDateTimeElementsEh elements;
        // A marker no valid parse of these short formats could give. With "old" it shows that a
        // failed call leaves both outputs untouched.
        elements[2].Pos = 42;
        try {
            DateTimeEditFormatToMask(format, mask, elements);
            // Records the failure without ending the test, so the remaining formats are still
            // tried.
            ADD_FAILURE() << format << " raised nothing";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), message);
        }
        EXPECT_EQ(mask, "old");
        EXPECT_EQ(elements[2].Pos, 42);
    }
}

TEST(DateTimeEditFormat, TwoDigitYearsAroundTheClockYear)
{
    TTestHarness harness; // its clock stands in 2024
    // Seen from 2024, 63 becomes 2063, 39 years ahead, while 64 would be 40 ahead and falls back
    // to 1964. From 100 up the year is taken as typed.
    const std::pair<Integer, Integer> cases[] = {{63, 2063}, {64, 1964}, {0, 2000}, {99, 1999},
                                                 {100, 100}, {2024, 2024}};
    for (const auto& [typed, year] : cases)
        EXPECT_EQ(ExpandTwoDigitYear(typed), year) << typed;
}

TEST_F(TDBDateTimeEditTest, TypedDatesStayNullUntilLeavingCompletesThem)
{
    Edit->SetEditFormat("dd.mm.yyyy");
    ShowForm();
    EXPECT_EQ(Edit->GetKind(), dtkCustomEh);
    // The digits fill the mask as 31.02.2024. While the focus stays the value is Null; on leaving,
    // the day is cut to the last of the month, 29 in the leap year 2024.
    TypeAndLeave("31022024");
    EXPECT_TRUE(VarIsNull(Typed)) << "31.02 is no date";
    EXPECT_EQ(Edit->GetText(), "29.02.2024");
    EXPECT_EQ(VarToDateTime(Edit->GetValue()), EncodeDate(2024, 2, 29));

    TypeAndLeave("15.03.");
    EXPECT_EQ(Edit->GetText(), "15.03.2024") << "the year from the clock";

    // Only two digits of the year are typed, so leaving expands 63 to 2063.
    TypeAndLeave("010263");
    EXPECT_EQ(Edit->GetText(), "01.02.2063");
}

TEST_F(TDBDateTimeEditTest, StepsWrapWithinTheElement)
{
    Edit->SetEditFormat("dd.mm.yyyy");
    ShowForm();
    Edit->SetFocus();
    struct Case {
        const char* Text;
        Integer Caret;
        Word Key;
        const char* Stepped;
        const char* Selected;
    };
    // The caret picks the element: 0 and 1 lie in the day, 3 and 4 in the month, 8 in the year.
    // Days wrap between 1 and 31 whatever the month, so 01.02 steps down to 31.02. A blank month
    // starts at 01 going up and at 12 going down, and the year 9999 wraps to 0001.
    const Case cases[] = {
        {"31.04.2024", 0, VK_UP, "01.04.2024", "01"},
        {"01.02.2024", 1, VK_DOWN, "31.02.2024", "31"},
        {"05.  .2024", 3, VK_UP, "05.01.2024", "01"},
        {"05.  .2024", 4, VK_DOWN, "05.12.2024", "12"},
        {"05.12.9999", 8, VK_UP, "05.12.0001", "0001"},
    };
    for (const Case& c : cases) {
        Edit->SetEditText(c.Text);
        Edit->SetSelStart(c.Caret);
        // Leaves a bare caret, so the selection checked afterwards comes from the step alone.
        Edit->SetSelLength(0);
        Harness.Key(c.Key);
        EXPECT_EQ(Edit->GetEditText(), c.Stepped) << c.Text;
        EXPECT_EQ(Edit->GetSelText(), c.Selected) << c.Text;
    }
}

TEST_F(TDBDateTimeEditTest, CalendarChoiceKeepsTheFieldsTimeOfDay)
{
    // MakeTable has no date-time field, so this test builds its own table with a time of day in
    // the row.
    Table = new TMemoryDataSet(Form);
    Table->GetFieldDefs()->Add("When", ftDateTime);
    Table->Open();
    Table->AppendRecord({VarFromDateTime(EncodeDate(2024, 1, 5) + EncodeTime(13, 45, 0, 0))});
    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Edit->SetDataSource(Source);
    Edit->SetDataField("When");
    ShowForm();
    // The format gives only the order of the elements; the text uses the separator set in SetUp, a
    // full stop.
    EXPECT_EQ(Edit->GetEditFormat(), "DD/MM/YYYY") << "the locale's order";
    EXPECT_EQ(Edit->GetText(), "05.01.2024");
    Edit->SetFocus();
    Edit->DropDown();
    ASSERT_TRUE(Edit->GetCalendarVisible());
    EXPECT_EQ(Edit->GetDropDownCalendar()->GetDate(), EncodeDate(2024, 1, 5));
    // The calendar is given a date without a time. Return takes the choice and leaving writes it,
    // and the 13:45 has to come from the value the field already had.
    Edit->GetDropDownCalendar()->SetDate(EncodeDate(2024, 2, 10));
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Edit->GetCalendarVisible());
    Other->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Table->FieldByName("When")->GetAsDateTime(),
              EncodeDate(2024, 2, 10) + EncodeTime(13, 45, 0, 0));
}

TEST_F(TDBDateTimeEditTest, TimeOnlyAndUnmaskedEdits)
{
    Edit->SetKind(dtkTimeEh);
    ShowForm();
    EXPECT_EQ(Edit->GetEditFormat(), "HH:NN:SS");
    // A complete time is a value even before leaving, unlike the impossible date above.
    TypeAndLeave("123000");
    EXPECT_EQ(VarToDateTime(Typed), EncodeDate(1900, 1, 1) + EncodeTime(12, 30, 0, 0))
        << "a Null base is 1900-01-01";

    // Without a format there is no mask, and the text is shown and parsed by the locale settings
    // alone.
    Edit->SetEditFormat("");
    EXPECT_EQ(Edit->GetEditMask(), "");
    Edit->SetValue(At(2024, 3, 5, 14, 2));
    EXPECT_EQ(Edit->GetText(), DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 0, 0)));
    Edit->SetText("06.03.2024 08:15");
    EXPECT_EQ(VarToDateTime(Edit->GetValue()), EncodeDate(2024, 3, 6) + EncodeTime(8, 15, 0, 0));
    EXPECT_THROW(Edit->SetText("no date"), EConvertError);

    Edit->SetEditFormat("dd.mm.yyyy");
    // Text set from code is refused at once, whereas the same date typed by hand is corrected on
    // leaving.
    EXPECT_THROW(Edit->SetText("31.02.2024"), Exception) << "Invalid datetime: \"31.02.2024\"";
}

// An impossible date stored as text: Next onto its row raised out of the
// dataset. The edit shows the stored text, and posting it back is refused
// with the conversion error while the file keeps the row as it was.
using DBDateTimeEditOverAFile = TDBCtrlsFileFixture;

TEST_F(DBDateTimeEditOverAFile, AnImpossibleStoredDateIsShownAndNeverPosted)
{
    // SQLite does not check dates, so the second row keeps 31 February as plain text.
    OpenFile("dbdatetime", "Readings.db",
             {"CREATE TABLE Readings (SN INTEGER, Taken DATETIME)",
              "INSERT INTO Readings VALUES (1, '2024-03-01 10:00:00')",
              "INSERT INTO Readings VALUES (2, '2024-02-31 10:00:00')",
              "INSERT INTO Readings VALUES (3, '2024-03-03 10:30:00')"},
             u"Readings");
    auto* source = new TDataSource(Form);
    source->SetDataSet(AdoTable);
    auto* edit = new TDBDateTimeEditEh(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    edit->SetKind(dtkDateTimeEh);
    edit->SetDataSource(source);
    edit->SetDataField("Taken");
    ShowForm();
    // Kept to show at the end that passing over the bad row leaves the display of the first one
    // unchanged.
    const String shownFirst = edit->GetText();

    ASSERT_NO_THROW(AdoTable->Next());
    EXPECT_EQ(edit->GetText(), "2024-02-31 10:00:00");
    // The text is shown, but there is no date to give as a value.
    EXPECT_TRUE(VarIsNull(edit->GetValue()));

    // Typed and taken back: the text is the stored one again.
    edit->SetFocus();
    // The two keys cancel out in the text, yet they put the dataset into edit mode, so Post has an
    // unchanged but impossible text to deal with.
    Harness.Type("1");
    Harness.Key(VK_BACK);
    ASSERT_EQ(edit->GetText(), "2024-02-31 10:00:00");
    ASSERT_EQ(AdoTable->GetState(), dsEdit);
    try {
        AdoTable->Post();
        FAIL() << "posted";
    } catch (const EDatabaseError& E) {
        // Looks for the conversion error inside the message, so other words around it do not
        // matter.
        EXPECT_NE(E.GetMessage().find("'2024-02-31 10:00:00' is not a valid date and time"),
                  String::npos)
            << E.GetMessage();
    }
    // Ends the edit first: moving on from a row still being edited would try to post it again.
    AdoTable->Cancel();
    EXPECT_EQ(DBCtrlsSql(File, "SELECT Taken FROM Readings ORDER BY SN"),
              "2024-03-01 10:00:00|2024-02-31 10:00:00|2024-03-03 10:30:00");

    // The next row reads again, in the edit's mask.
    ASSERT_NO_THROW(AdoTable->Next());
    // The edit has to return from showing raw text to reading a real date, 3 March 2024 at 10:30.
    EXPECT_EQ(VarToDateTime(edit->GetValue()), EncodeDate(2024, 3, 3) + EncodeTime(10, 30, 0, 0));
    AdoTable->First();
    EXPECT_EQ(edit->GetText(), shownFirst);
}
