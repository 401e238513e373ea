// The rows a run prints: empty datasets, footers over selections,
// rectangles, tall records, hidden duplicates, printed to PDF and read back.

#include "GridPrintSupport.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

namespace {

Integer Count(const String& Text, const String& Word)
{
    Integer n = 0;
    for (auto at = Text.find(Word); at != String::npos; at = Text.find(Word, at + Word.size()))
        ++n;
    return n;
}

class PrintRows : public GridPrintFixture {
protected:
    void SetUp() override
    {
        GridPrintFixture::SetUp();
        if (!HasPdfTools())
            GTEST_SKIP() << "poppler's tools are missing";
    }
    // The grid over TableName of a file sqlite3 wrote with Sql.
    void OpenSqlite(const char* Sql, const char16_t* TableName)
    {
        const String db = Folder.File("items.db");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, Sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        ShowFileTable(db, TableName);
    }
    void StaticFooters(Integer Column, std::initializer_list<const char*> Texts)
    {
        Grid->SetFooterRowCount(Integer(Texts.size()));
        for (const char* text : Texts) {
            TColumnFooterEh* footer = static_cast<TColumnFooterEh*>(this->Column(Column)->GetFooters()->Add());
            footer->SetValueType(fvtStaticText);
            footer->SetValue(text);
        }
    }
};

} // namespace

TEST_F(PrintRows, AnEmptyDatasetPrintsTitlesAndFootersOrOneEmptyRow)
{
    OpenTable({"Name", "Kind"}, {});
    StaticFooters(0, {"First foot", "Second foot"});
    Print();
    EXPECT_EQ(Pages(), 1);
    String page = PageText(1);
    EXPECT_NE(page.find("Name"), String::npos) << page;
    EXPECT_NE(page.find("Kind"), String::npos);
    EXPECT_NE(page.find("First foot"), String::npos);
    EXPECT_NE(page.find("Second foot"), String::npos);

    Grid->SetFooterRowCount(0);
    TPrintLayoutProbe probe(PrintGrid, Recorder.get());
    probe.MinRowHeight();
    const TPolyBookmark next = probe.Run.MeasureBand(probe.Run.StartPosition(), 0, 10000);
    EXPECT_TRUE(next.EOF_);
    EXPECT_EQ(probe.Run.RowHeights, std::vector<Integer>{probe.Run.MinRowHeight});
}

TEST_F(PrintRows, FootersSumAndCountThePrintedRecordsOnly)
{
    OpenNumbers(10);
    Grid->SetFooterRowCount(2);
    TColumnEh* n = Column(0);
    static_cast<TColumnFooterEh*>(n->GetFooters()->Add())->SetValueType(fvtSum);
    static_cast<TColumnFooterEh*>(n->GetFooters()->Add())->SetValueType(fvtCount);
    n->GetFooters()->GetFooter(0)->SetDisplayFormat("'sum '0");
    n->GetFooters()->GetFooter(1)->SetDisplayFormat("'count '0");
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    for (Integer r : {2, 5, 9}) {
        Table->SetRecNo(r);
        Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
    }
    Table->SetRecNo(7);
    ASSERT_EQ(Grid->GetSelection()->GetSelectionType(), gstRecordBookmarks);
    Print();
    const String page = PageText(1);
    EXPECT_NE(page.find("sum 16"), String::npos) << page;
    EXPECT_NE(page.find("count 3"), String::npos) << page;
    EXPECT_EQ(Table->GetRecNo(), 7); // back where it was
    EXPECT_EQ(page.find(" 7\n"), String::npos) << page;

    Grid->GetSelection()->Clear();
    Print();
    EXPECT_NE(PageText(1).find("sum 55"), String::npos);
    EXPECT_NE(PageText(1).find("count 10"), String::npos);
}

// A sum footer over a REAL column holding 'abc', '' and a blob, as other
// programs write them: those are left out as Nulls are, the numbers summed.
// The run raised "'abc' is not a valid floating point value for field
// 'Price'" and printed nothing.
TEST_F(PrintRows, AFooterSumLeavesOutValuesOfAnotherType)
{
    OpenSqlite("CREATE TABLE Items (Price REAL);"
               "INSERT INTO Items VALUES ('abc'), (''), (x'00ff'), (2.5), (4)",
               u"Items");
    Grid->SetFooterRowCount(1);
    TColumnFooterEh* footer = static_cast<TColumnFooterEh*>(Column(0)->GetFooters()->Add());
    footer->SetValueType(fvtSum);
    footer->SetDisplayFormat("'sum '0.0");
    try {
        Print();
    } catch (const Exception& e) {
        FAIL() << e.GetMessage();
    }
    const String page = PageText(1);
    EXPECT_NE(page.find("sum 6.5"), String::npos) << page;
    EXPECT_NE(page.find("X'00FF'"), String::npos) << page;
}

// Keys another program gave an INTEGER PRIMARY KEY, summed past Currency's
// range (+-922337203685477): the run raised "Invalid floating point
// operation" and printed nothing. The sum prints exact, as the grid shows it.
TEST_F(PrintRows, AFooterSumPastTheCurrencyRangePrintsExact)
{
    OpenSqlite("CREATE TABLE K (id INTEGER PRIMARY KEY, v TEXT);"
               "INSERT INTO K VALUES (1, 'a'), (3000000000, 'b'), (1234567890123456789, 'c'),"
               " (9223372036854775807, 'd'), (-5, 'e')",
               u"K");
    Grid->SetFooterRowCount(2);
    Grid->GetColumns()->SetState(csCustomized);
    Column(1)->SetWidth(40); // an unsized text is 255 wide
    static_cast<TColumnFooterEh*>(Column(0)->GetFooters()->Add())->SetValueType(fvtSum);
    static_cast<TColumnFooterEh*>(Column(0)->GetFooters()->Add())->SetValueType(fvtCount);
    try {
        Print();
    } catch (const Exception& e) {
        FAIL() << e.GetMessage();
    }
    const String page = PageText(1);
    EXPECT_NE(page.find("10457939929978232592"), String::npos) << page;
    EXPECT_NE(page.find(" 5\n"), String::npos) << page;
}

TEST_F(PrintRows, ARectanglePrintsItsColumnsAndRows)
{
    OpenTable({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"},
                                {"a4", "b4", "c4"}});
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Table->SetRecNo(2);
    const TBookmark top = Table->GetBookmark();
    Table->SetRecNo(3);
    Grid->GetSelection()->GetRect()->Select(1, top, false);
    Grid->GetSelection()->GetRect()->Select(2, Table->GetBookmark(), true);
    ASSERT_EQ(Grid->GetSelection()->GetSelectionType(), gstRectangle);
    Print();
    const String page = PageText(1);
    for (const char* shown : {"b2", "c2", "b3", "c3"})
        EXPECT_NE(page.find(shown), String::npos) << shown << "\n" << page;
    for (const char* hidden : {"a2", "b1", "b4", "c4", "a3"})
        EXPECT_EQ(page.find(hidden), String::npos) << hidden << "\n" << page;
}

TEST_F(PrintRows, ARecordTallerThanThePageIsCutAndTheNextStartsAPage)
{
    // Nine words wrapped one a line in a narrow column: a first record
    // taller than the room of two and a half rows.
    OpenTable({"Name", "Text"}, {{"first", "w1 w2 w3 w4 w5 w6 w7 w8 w9"}, {"second", ""}});
    Column(1)->SetWidth(30);
    PrintGrid->SetOptions({pghRowAutoStretch});
    RoomForRows(2.5);
    Print();
    ASSERT_EQ(Pages(), 2);
    const String one = PageText(1), two = PageText(2);
    EXPECT_NE(one.find("first"), String::npos) << one;
    EXPECT_EQ(one.find("second"), String::npos) << one;
    EXPECT_NE(two.find("second"), String::npos) << two;
    EXPECT_EQ(two.find("w9"), String::npos) << two; // the cut part is not carried over
}

TEST_F(PrintRows, HiddenDuplicatesShowAgainAtTheTopOfAPage)
{
    OpenTable({"Kind", "N"}, {{"AAA", "1"}, {"AAA", "2"}, {"BBB", "3"}, {"BBB", "4"}});
    Column(0)->SetHideDuplicates(true);
    RoomForRows(3.5);
    Print();
    ASSERT_EQ(Pages(), 2);
    const String one = PageText(1), two = PageText(2);
    EXPECT_EQ(Count(one, "AAA"), 1) << one;
    EXPECT_EQ(Count(one, "BBB"), 1) << one;
    EXPECT_EQ(Count(two, "BBB"), 1) << two;
    EXPECT_NE(two.find("4"), String::npos) << two;
}
