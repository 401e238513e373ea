// The memory table: definitions at run time, rows that outlive a close,
// persistent fields from a form description, and master-detail ranges.

#include "DataSetTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

namespace {

// Checks an in-memory dataset through its public calls: opening it from run-time definitions or
// from persistent fields, keeping rows over a close, narrowing a detail to its master, and loading
// a form from text. Several tests take a closed table from MakeTable, open it, fill it with
// AppendRecord and compare what Texts collects on a walk over the rows. The fixture's Root owns
// the components these tests create; the form test has a form of its own as owner.
class MemoryDataSetTest : public ::testing::Test {
protected:
    void SetUp() override { Root = std::make_unique<TComponent>(nullptr); }

    // The table comes back closed, so a test can still add definitions or attach fields before
    // Open. The name matters too: the message of a failed open starts with it.
    TMemoryDataSet* MakeTable(const char* name)
    {
        auto* table = new TMemoryDataSet(Root.get());
        table->SetName(name);
        table->GetFieldDefs()->Add("Code", ftInteger);
        table->GetFieldDefs()->Add("Text", ftWideString, 30);
        return table;
    }

    // Moves the table's own cursor and leaves it at the end, so a caller that needs a current
    // record must position again. An empty table gives an empty vector.
    static std::vector<String> Texts(TDataSet* table)
    {
        std::vector<String> texts;
        for (table->First(); !table->GetEof(); table->Next())
            texts.push_back(table->FieldByName("Text")->GetAsString());
        return texts;
    }

    std::unique_ptr<TComponent> Root;
};

TEST_F(MemoryDataSetTest, RowsOutliveACloseWithTheSameDefinitions)
{
    TMemoryDataSet* table = MakeTable("Table1");
    table->Open();
    table->AppendRecord({1, "one"});
    table->AppendRecord({2, "two"});
    table->Close();
    // The fields made by Open go with the close, while the definitions stay and serve the next
    // Open.
    EXPECT_EQ(table->GetFieldCount(), 0);
    table->Open();
    EXPECT_EQ(Texts(table), (std::vector<String>{"one", "two"}));
    table->Close();
    // A changed layout between close and open drops the stored rows: the table comes back with
    // three fields and no records, not with the two old rows padded.
    table->GetFieldDefs()->Add("Extra", ftBoolean);
    table->Open();
    EXPECT_EQ(table->GetRecordCount(), 0);
    EXPECT_EQ(table->GetFieldCount(), 3);
}

TEST_F(MemoryDataSetTest, CreateDataSetAndEmptyDataSetStartOver)
{
    TMemoryDataSet* table = MakeTable("Table1");
    table->Open();
    table->AppendRecord({1, "one"});
    // Empties the table without closing it, so the next AppendRecord needs no Open.
    table->EmptyDataSet();
    EXPECT_TRUE(table->IsEmpty());
    table->AppendRecord({2, "two"});
    table->Close();
    // Opens the table itself and drops the row "two", although the definitions are unchanged; a
    // plain Open would have kept it.
    table->CreateDataSet();
    EXPECT_TRUE(table->GetActive());
    EXPECT_EQ(table->GetRecordCount(), 0);
    // The table is open by now, and creating is refused in that state.
    EXPECT_THROW(table->CreateDataSet(), EDatabaseError);
}

TEST_F(MemoryDataSetTest, NothingToDescribeTheTableRefusesToOpen)
{
    auto* table = new TMemoryDataSet(Root.get());
    EXPECT_THROW(table->Open(), EDatabaseError);
    EXPECT_FALSE(table->GetActive());
    // A refused open must not leave record buffers allocated either.
    EXPECT_EQ(table->GetBufferCount(), 0);
}

TEST_F(MemoryDataSetTest, PersistentFieldsDescribeTheTableAndKeepTheirOrder)
{
    auto* table = new TMemoryDataSet(Root.get());
    auto* text = new TStringField(Root.get());
    text->SetFieldName("Text");
    text->SetSize(8);
    // The order of attaching sets the order of the columns: Text is 0 and Code is 1, which is why
    // AppendRecord below passes the string first.
    text->SetDataSet(table);
    auto* code = new TSmallintField(Root.get());
    code->SetFieldName("Code");
    code->SetDataSet(table);
    table->Open();
    EXPECT_FALSE(table->GetDefaultFields());
    // No definition was added by hand; Open derived both from the attached fields.
    EXPECT_EQ(table->GetFieldDefs()->GetCount(), 2);
    EXPECT_EQ(table->GetFieldDefs()->GetItems(1)->GetDataType(), ftSmallint);
    table->AppendRecord({"abc", 3});
    EXPECT_EQ(code->GetAsInteger(), 3);
    table->Close();
    // Persistent fields stay across a close.
    EXPECT_EQ(table->GetFieldCount(), 2);
    EXPECT_EQ(table->FieldByName("Code"), code);
}

TEST_F(MemoryDataSetTest, AFieldOfTheWrongTypeRefusesToBind)
{
    TMemoryDataSet* table = MakeTable("Table1");
    // A date field over the definition that MakeTable gives as ftInteger; the two types in the
    // expected message come from this pair.
    auto* code = new TDateField(Root.get());
    code->SetFieldName("Code");
    code->SetDataSet(table);
    auto* text = new TStringField(Root.get());
    text->SetFieldName("Text");
    text->SetDataSet(table);
    try {
        table->Open();
        // Reached only if Open does not throw; FAIL also leaves the test at once.
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(),
                  "Table1: Type mismatch for field 'Code', expecting: Date actual: Integer");
    }
    EXPECT_FALSE(table->GetActive());
    // The other field of the same dataset already has this name, and duplicates are refused even
    // while the table is closed.
    EXPECT_THROW(code->SetFieldName("Text"), EDatabaseError);
}

TEST_F(MemoryDataSetTest, FieldsOfAnOpenDatasetStayPut)
{
    TMemoryDataSet* table = MakeTable("Table1");
    table->Open();
    auto* late = new TStringField(Root.get());
    late->SetFieldName("Late");
    // The refusal must come before the field is linked, so it still has no dataset afterwards.
    EXPECT_THROW(late->SetDataSet(table), EDatabaseError);
    EXPECT_EQ(late->GetDataSet(), nullptr);
    // Freeing a field of an open dataset closes it first.
    table->FieldByName("Text")->Free();
    EXPECT_FALSE(table->GetActive());
}

TEST_F(MemoryDataSetTest, DetailFollowsItsMaster)
{
    TMemoryDataSet* master = MakeTable("Master");
    master->Open();
    master->AppendRecord({1, "first"});
    master->AppendRecord({2, "second"});
    auto* masterSource = new TDataSource(Root.get());
    masterSource->SetDataSet(master);

    TMemoryDataSet* detail = MakeTable("Detail");
    detail->GetFieldDefs()->Add("MasterCode", ftInteger);
    detail->Open();
    detail->AppendRecord({10, "a", 1});
    detail->AppendRecord({11, "b", 2});
    detail->AppendRecord({12, "c", 1});
    // MasterCode of the detail is matched with Code of the master. With the master on Code 1 the
    // rows "a" and "c" remain, and on Code 2 only "b".
    detail->SetDetailFields("MasterCode");
    detail->SetMasterFields("Code");
    detail->SetMasterSource(masterSource);

    master->First();
    EXPECT_EQ(Texts(detail), (std::vector<String>{"a", "c"}));
    // The count follows the range: two of the three stored rows.
    EXPECT_EQ(detail->GetRecordCount(), 2);
    master->Next();
    EXPECT_EQ(Texts(detail), (std::vector<String>{"b"}));
    // A closed master lifts the range, and all three detail rows count again.
    master->Close();
    EXPECT_EQ(detail->GetRecordCount(), 3);
    detail->SetMasterSource(nullptr);
    masterSource->Free();
    EXPECT_EQ(detail->GetMasterSource(), nullptr);
}

// ---- Persistent fields from a form description -------------------------------

class TDbTestForm : public TComponent {
    STATION_CLASS(TDbTestForm, TComponent)

public:
    explicit TDbTestForm(TComponent* AOwner) : TComponent(AOwner) {}
    // As a form: the owned components without a parent are its children.
    void GetChildren(TGetChildProc Proc, TComponent*) override
    {
        // Fields that have a dataset as parent are passed over here, as they are written inside
        // that dataset's description; listing them again would write them twice.
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent())
                Proc(GetComponents(i));
    }
    // Ties the names in the form text to the pointers below, so that reading the text fills them.
    static void Publish(TPublisher<TDbTestForm>& p)
    {
        STATION_FIELD(p, Table1);
        STATION_FIELD(p, Table1SN);
        STATION_FIELD(p, Table1Time);
        STATION_FIELD(p, Table1C1);
        STATION_FIELD(p, DataSource1);
    }

    TMemoryDataSet* Table1 = nullptr;
    TIntegerField* Table1SN = nullptr;
    TWideStringField* Table1Time = nullptr;
    TWideStringField* Table1C1 = nullptr;
    TDataSource* DataSource1 = nullptr;
};

// Active stands before the nested fields, yet the table has to open with them: opening must wait
// until they are read, or it would find nothing to describe it.
const char* const TableForm = R"(object DbTestForm: TDbTestForm
  object Table1: TMemoryDataSet
    Active = True
    object Table1SN: TIntegerField
      FieldName = 'SN'
    end
    object Table1Time: TWideStringField
      DisplayWidth = 12
      FieldName = 'Time'
      Size = 50
    end
    object Table1C1: TWideStringField
      DisplayLabel = '1#'
      DisplayWidth = 8
      FieldName = 'C1'
      Size = 50
    end
  end
  object DataSource1: TDataSource
    DataSet = Table1
  end
end
)";

TEST_F(MemoryDataSetTest, PersistentFieldsFromAFormDescription)
{
    auto form = std::make_unique<TDbTestForm>(nullptr);
    TStringStream text(TableForm);
    // Fills the form passed in; the objects named in the text are created as its components.
    ReadComponentFromStream(&text, form.get());

    ASSERT_NE(form->Table1, nullptr);
    ASSERT_NE(form->Table1C1, nullptr);
    TMemoryDataSet* table = form->Table1;
    EXPECT_TRUE(table->GetActive());
    EXPECT_FALSE(table->GetDefaultFields());
    ASSERT_EQ(table->GetFieldCount(), 3);
    EXPECT_EQ(table->GetFields()->GetFields(0), form->Table1SN);
    EXPECT_EQ(table->GetFields()->GetFields(2), form->Table1C1);
    // Nesting in the text sets the dataset, not the owner: the field sits inside Table1 but
    // belongs to the form.
    EXPECT_EQ(form->Table1C1->GetOwner(), form.get());
    EXPECT_EQ(form->Table1C1->GetDataSet(), table);
    EXPECT_EQ(form->Table1C1->GetDisplayLabel(), "1#");
    EXPECT_EQ(form->Table1C1->GetDisplayWidth(), 8);
    EXPECT_EQ(form->Table1Time->GetSize(), 50);
    EXPECT_EQ(form->DataSource1->GetDataSet(), table);

    table->Append();
    table->FieldByName("SN")->SetAsInteger(1);
    table->FieldByName("Time")->SetAsString("2024-3-5  14:02:11");
    table->Post();
    table->Last();
    EXPECT_EQ(table->FieldByName("SN")->GetAsInteger() + 1, 2);

    // Written back, the fields sit inside their dataset's description.
    const String written = ComponentToText(form.get());
    EXPECT_NE(written.find("  object Table1: TMemoryDataSet\n"), String::npos) << written;
    // The four-space indent proves the nesting, since a direct child of the form has two.
    EXPECT_NE(written.find("    object Table1C1: TWideStringField\n      DisplayLabel = '1#'"),
              String::npos)
        << written;
}

} // namespace
