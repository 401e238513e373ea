// Columns wider than the box between the side margins, over tables the
// sqlite3 shell wrote: a TEXT, untyped or long VARCHAR column is 255
// characters wide by default, wider than any paper. Such a column prints
// alone, narrowed to the box, its texts cut at the box's right edge; a box
// in which a value would show as another value or not at all is refused.

#include "GridPrintSupport.h"

namespace {

class PrintWideColumns : public GridPrintFixture {
protected:
    void SetUp() override
    {
        GridPrintFixture::SetUp();
        if (!HasPdfTools() || !HasTools("sqlite3"))
            GTEST_SKIP() << "poppler's tools or the sqlite3 shell are missing";
    }
};

// "The page has no room for column 'Time' between the left and right
// margins" and no file, portrait and landscape: the check measured each
// column at its default width, 255 characters for these types whatever the
// values. Every page prints, each value once.
TEST_F(PrintWideColumns, ATextColumnAtItsDefaultWidthPrintsAloneNarrowedToTheBox)
{
    struct Case {
        const char* Type;
        TPrinterOrientation Orientation;
        Integer Rows;
    };
    const Case cases[] = {
        {"TEXT", poPortrait, 20},
        {"TEXT", poLandscape, 20},
        {"", poPortrait, 20},
        {"", poLandscape, 20},
        {"VARCHAR(255)", poPortrait, 20},
        {"VARCHAR(255)", poLandscape, 20},
        {"NVARCHAR(100)", poPortrait, 20},
        {"TEXT", poPortrait, 150},
    };
    Integer n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.Type) + (c.Orientation == poPortrait ? " portrait " : " landscape ") +
                     IntToStr(c.Rows));
        std::vector<String> values;
        OpenShellTable("t" + IntToStr(++n) + ".db", MeasurementsScript(c.Type, c.Rows, values),
                       u"T");
        const double box = (c.Orientation == poPortrait ? 21 - 4 : 29.7 - 4) / 2.54 * 96;
        ASSERT_GT(Column(1)->GetWidth(), box) << "the default width is wider than the box";
        Recorder->Device().SetOrientation(c.Orientation);
        std::filesystem::remove(File());
        Grid->GetDataSource()->GetDataSet()->MoveBy(4);
        const Integer recNo = Grid->GetDataSource()->GetDataSet()->GetRecNo();
        ASSERT_NO_THROW(Print());
        std::vector<Integer> empty;
        const std::vector<String> words = PrintedWords(&empty);
        EXPECT_GE(Pages(), 3) << "Time and Name alone, SN and C1 .. C6 together";
        EXPECT_TRUE(empty.empty()) << "page " << empty.front() << " holds nothing";
        for (const String& value : values)
            EXPECT_EQ(std::count(words.begin(), words.end(), value), 1) << value;
        EXPECT_EQ(Grid->GetDataSource()->GetDataSet()->GetRecNo(), recNo);
    }
}

// A narrowed column's text is cut at the box's right edge, its start shown
// as the grid shows it; a number would show its last digits and a text too
// narrow for its first character nothing: those boxes stay refused, and
// nothing is written.
TEST_F(PrintWideColumns, ABoxThatCannotShowAValueIsRefusedOneThatCutsATextPrints)
{
    std::vector<String> values;
    OpenShellTable("t.db",
                   "CREATE TABLE T (Name TEXT, Amount REAL);\n"
                   "INSERT INTO T VALUES ('Probe channel one', 123456.5), ('Wx', 7.5);\n",
                   u"T");
    struct Case {
        const char* Name;
        bool AmountShown;
        double Box;          // cm between the side margins
        const char* Error;   // nullptr: printed
        const char* Printed; // a word the page shows
    };
    const Case cases[] = {
        {"a number in 4 mm", true, 0.4, "column 'Amount'", nullptr},
        {"a number in 10 cm", true, 10, nullptr, "123456.5"},
        {"a text in 1 mm", false, 0.1, "column 'Name'", nullptr},
        {"a text in 10 cm", false, 10, nullptr, "channel"},
        {"a text in 4 mm", false, 0.4, nullptr, "Wx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Column(0)->SetVisible(!c.AmountShown);
        Column(1)->SetVisible(c.AmountShown);
        Column(1)->SetWidth(3000);
        PrintGrid->GetPage()->SetRightMargin(Currency::FromDouble(21 - 2 - c.Box));
        if (c.Error)
            ExpectRefused(c.Error);
        else {
            ASSERT_NO_THROW(Print());
            std::vector<Integer> empty;
            const std::vector<String> words = PrintedWords(&empty);
            EXPECT_TRUE(empty.empty());
            EXPECT_NE(std::find(words.begin(), words.end(), String(c.Printed)), words.end());
        }
    }
}

} // namespace
