// End to end over a SQLite file: orders with a customer key and a lookup
// field, customers with Latin and Chinese names. A lookup combo box (special
// row, titles, size grip), a lookup grid beside it and a data-aware grid
// whose lookup column drops its list are worked with keys and the mouse;
// the rows are posted, the file closed and read back with sqlite3. Pictures
// are saved beside the working folder to be looked at; on the real display
// the screen is saved with the popup open.

#include "LookupTestSupport.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::string MakeOrdersFile()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("lookup-e2e-" + std::to_string(getpid()) + ".mdb");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    const char* sql =
        "CREATE TABLE Customers (ID INTEGER, NAME NVARCHAR(50));"
        "INSERT INTO Customers VALUES (1, 'Abbey Road Ltd'), (2, 'abc Probes'),"
        " (3, 'Bob''s Gauges'), (4, '张三精密'), (5, '张无忌仪器'), (6, '李四测量');"
        "CREATE TABLE Orders (ID INTEGER, CUST INTEGER);"
        "INSERT INTO Orders VALUES (1, 1), (2, NULL), (3, 4);";
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path.string();
}

// The CUST column of the orders, in ID order ("" for NULL).
std::vector<String> ReadCustomers(const std::string& File)
{
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CUST FROM Orders ORDER BY ID", -1, &st, nullptr);
    std::vector<String> values;
    while (sqlite3_step(st) == SQLITE_ROW)
        values.push_back(sqlite3_column_text(st, 0)
                             ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                             : "");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

class LookupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakeOrdersFile();
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 760, 420);
        Form->SetCaption("Orders");
        Connection = new TADOConnection(Form);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File + ";"));
        Customers = new TADOTable(Form);
        Customers->SetConnection(Connection);
        Customers->SetTableName(u"Customers");
        Customers->SetCursorType(ctStatic);
        CustomerSource = new TDataSource(Form);
        CustomerSource->SetDataSet(Customers);
        Orders = new TADOTable(Form);
        Orders->SetConnection(Connection);
        Orders->SetTableName(u"Orders");
        Orders->SetCursorType(ctStatic);
        for (const char* name : {"ID", "CUST"}) {
            auto* field = new TIntegerField(Form);
            field->SetFieldName(name);
            field->SetDataSet(Orders);
        }
        auto* lookup = new TWideStringField(Form);
        lookup->SetFieldName("CUSTNAME");
        lookup->SetSize(50);
        lookup->SetFieldKind(fkLookup);
        lookup->SetKeyFields("CUST");
        lookup->SetLookupDataSet(Customers);
        lookup->SetLookupKeyFields("ID");
        lookup->SetLookupResultField("NAME");
        lookup->SetDataSet(Orders);
        OrderSource = new TDataSource(Form);
        OrderSource->SetDataSet(Orders);
        Customers->Open();
        Orders->Open();

        Combo = new TDBLookupComboboxEh(Form);
        Combo->SetParent(Form);
        Combo->SetBounds(10, 10, 220, 24);
        Combo->SetDataSource(OrderSource);
        Combo->SetDataField("CUST");
        Combo->SetListSource(CustomerSource);
        Combo->SetKeyFieldName("ID");
        Combo->SetListFieldName("NAME;ID");
        TLookupComboboxDropDownBoxEh* box = Combo->GetDropDownBox();
        box->GetSpecRow()->SetCellsText("(none)");
        box->GetSpecRow()->SetVisible(true);
        box->SetShowTitles(true);
        box->SetSizable(true);

        LookupGrid = new TDBLookupGridEh(Form);
        LookupGrid->SetParent(Form);
        LookupGrid->SetBounds(250, 10, 230, 150);
        LookupGrid->SetDataSource(OrderSource);
        LookupGrid->SetDataFieldName("CUSTNAME");
        LookupGrid->SetShowTitles(true);
        LookupGrid->GetSpecRow()->SetCellsText("(none)");
        LookupGrid->GetSpecRow()->SetVisible(true);

        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(10, 180, 470, 200);
        Grid->SetDataSource(OrderSource);
        Form->Show();
        Harness.ProcessMessages();
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    TColumnEh* NameColumn()
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == "CUSTNAME")
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOTable* Customers = nullptr;
    TADOTable* Orders = nullptr;
    TDataSource* CustomerSource = nullptr;
    TDataSource* OrderSource = nullptr;
    TDBLookupComboboxEh* Combo = nullptr;
    TDBLookupGridEh* LookupGrid = nullptr;
    TDBGridEh* Grid = nullptr;
};

TEST_F(LookupEndToEnd, ChooseByKeysAndMousePostAndReadBack)
{
    // Record 1: the combo box shows the customer; type-ahead over Chinese
    // names, then Alt+Down, Down and Enter.
    ASSERT_EQ(Combo->GetText(), "Abbey Road Ltd");
    EXPECT_EQ(LookupGrid->GetKeyDisplayText(), "Abbey Road Ltd");
    Combo->SetFocus();
    Harness.Type("张无");
    EXPECT_EQ(Combo->GetText(), "张无忌仪器");
    EXPECT_EQ(Combo->GetSelText(), "忌仪器");
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Combo->GetListVisible());
    Harness.SaveCapture(Form, "lookup-e2e-form.png");
    Harness.SaveCapture(Combo->GetDataList(), "lookup-e2e-popup.png");
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Combo->GetListVisible());
    EXPECT_EQ(Combo->GetText(), "李四测量");
    Orders->Post();
    EXPECT_EQ(LookupGrid->GetKeyDisplayText(), "李四测量") << "the grid follows the record";

    // Record 2: chosen with the mouse in the combo box's popup.
    Orders->Next();
    EXPECT_EQ(Combo->GetText(), "(none)");
    Combo->SetFocus();
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    TPopupDataGridEh* popup = Combo->GetDataList();
    // The record the popup shows on its second data row.
    TDataLink* rows = popup->GetListLink();
    const Integer active = rows->GetActiveRecord();
    rows->SetActiveRecord(1);
    const String clickedName = Customers->FieldByName("NAME")->GetText();
    const String clickedId = Customers->FieldByName("ID")->GetText();
    rows->SetActiveRecord(active);
    const TRect row = popup->CellRect(popup->GetIndicatorOffset(), popup->GetTitleOffset() + 1);
    Harness.Click(popup, Point(row.Left + 5, (row.Top + row.Bottom) / 2));
    Harness.ProcessMessages();
    EXPECT_FALSE(Combo->GetListVisible());
    EXPECT_EQ(Combo->GetText(), clickedName);
    Orders->Post();

    // Record 3: the grid's lookup column drops the list; Down and Enter.
    Orders->Next();
    Grid->SetFocus();
    Grid->SetSelectedIndex(NameColumn()->GetIndex());
    Grid->SetEditorMode(true);
    Harness.ProcessMessages();
    TDBGridInplaceEdit* editor = Grid->GetDBInplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetEditKind(), iekLookupList);
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetDropDownShown());
    ASSERT_EQ(editor->GetActiveDropDown(), NameColumn()->GetDataList());
    EXPECT_EQ(NameColumn()->GetDataList()->GetKeyValue(), Variant(4));
    Harness.SaveCapture(Form, "lookup-e2e-grid-editor.png");
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(editor->GetDropDownShown());
    EXPECT_EQ(editor->GetText(), "张无忌仪器");
    Harness.Key(VK_RETURN); // the editor's text to the record
    Grid->GetDataLink()->UpdateRecord();
    Orders->Post();

    Connection->Close();
    EXPECT_EQ(ReadCustomers(File), (std::vector<String>{"6", clickedId, "5"}));
}

// Seen in pictures first: the popup opened on a key near the list's end
// showed only the rows from the key down, and its two columns did not fill
// (or overran) its window; in the combo box and in the grid's lookup column.
TEST_F(LookupEndToEnd, ADroppedListShowsAFullPageAndFitsItsColumns)
{
    Orders->SetRecNo(3); // customer 4 of 6
    const auto check = [](TPopupDataGridEh* list, const char* where) {
        EXPECT_EQ(list->GetListLink()->GetRecordCount(), 6) << where << ": every customer shows";
        EXPECT_EQ(list->ListDataSet()->FieldByName("ID")->GetAsInteger(), 4) << where;
        Integer widths = 0;
        for (Integer col = 0; col < list->GetColCount(); ++col)
            widths += list->GetColWidths(col) + 1; // each with its grid line
        EXPECT_LE(widths, list->GetClientWidth()) << where;
        EXPECT_GE(widths, list->GetClientWidth() - 1) << where;
        // Every data row shows whole.
        const Integer last = list->GetTopRow() + list->GetVisibleRowCount() - 1;
        EXPECT_EQ(list->GetVisibleRowCount(), list->GetRowCount()) << where;
        EXPECT_LE(list->CellRect(list->GetIndicatorOffset(), last).Bottom, list->GetClientHeight())
            << where;
    };
    Combo->SetFocus();
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Combo->GetListVisible());
    check(Combo->GetDataList(), "combo box");
    Harness.Key(VK_ESCAPE);

    Grid->SetFocus();
    Grid->SetSelectedIndex(NameColumn()->GetIndex());
    Grid->SetEditorMode(true);
    Harness.ProcessMessages();
    TDBGridInplaceEdit* editor = Grid->GetDBInplaceEditor();
    ASSERT_NE(editor, nullptr);
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(editor->GetDropDownShown());
    check(NameColumn()->GetDataList(), "grid column");
}

// The column's and the combo box's drop-down events are the list's own.
TEST_F(LookupEndToEnd, DropDownBoxEventsReachTheList)
{
    Integer painted = 0;
    const TGetCellEhParamsEvent count = [&](TObject*, TColumnEh*, TFont*, TColor&,
                                            TGridDrawState) { ++painted; };
    NameColumn()->SetOnDropDownBoxGetCellParams(count);
    EXPECT_TRUE(NameColumn()->GetDataList()->OnGetCellParams);
    Combo->SetOnDropDownBoxGetCellParams(count);
    EXPECT_TRUE(Combo->GetDataList()->OnGetCellParams);

    Combo->SetFocus();
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Combo->GetListVisible());
    Combo->GetDataList()->Repaint();
    EXPECT_GT(painted, 0) << "the combo box's list asks for its cells' looks";
    Harness.Key(VK_ESCAPE);

    painted = 0;
    Grid->SetFocus();
    Grid->SetSelectedIndex(NameColumn()->GetIndex());
    Grid->SetEditorMode(true);
    Harness.ProcessMessages();
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(Grid->GetDBInplaceEditor()->GetDropDownShown());
    NameColumn()->GetDataList()->Repaint();
    EXPECT_GT(painted, 0) << "the column's list asks for its cells' looks";
}

// An order whose CUST holds 'abc', as another program may write it: the
// combo box, the lookup grid and the grid's lookup column find no customer
// for it, as for a Null, and the walk goes on. Each move onto it raised
// "'abc' is not a valid integer value for field 'CUST'".
TEST_F(LookupEndToEnd, AKeyOfAnotherTypeFindsNoCustomer)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE Orders SET CUST = 'abc' WHERE ID = 2", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    String seen;
    try {
        Orders->Refresh();
        for (Orders->First(); !Orders->GetEof(); Orders->Next()) {
            Harness.ProcessMessages();
            seen += Orders->FieldByName("CUSTNAME")->GetDisplayText() + "|";
        }
    } catch (const Exception& e) {
        ADD_FAILURE() << e.GetMessage();
    }
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << "a box: " << box.Text;
    EXPECT_EQ(seen, "Abbey Road Ltd||张三精密|");
    EXPECT_EQ(ReadCustomers(File), (std::vector<String>{"1", "abc", "4"})) << "nothing written";
}

// On a real display, the drop-down opened by the real keyboard
// (STATION_SCREENSHOT names a file to keep the screen in).
using LookupEndToEndRealDisplayTest = LookupEndToEnd;

TEST_F(LookupEndToEndRealDisplayTest, ScreenWithThePopupOpen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Combo->SetFocus();
    display.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Combo->GetListVisible());
    display.WaitForStillScreen(Form);
    display.SaveScreen(ScreenshotPath());
}

} // namespace
