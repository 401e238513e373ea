// Running sums, averages and counts kept by a sum list over memory tables
// and over the station's SQLite table: the full scan, the steps per edited,
// inserted, posted and deleted record, fixed-point rounding, filters, the
// handlers it borrows from the dataset, and record numbers of datasets that
// cannot number their records.

#include "grid/DBSumLst.h"

#include "platform/classes/Streaming.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/dbgrid/StationFileSupport.h"
#include "tests/platform/db/ADOTestFiles.h"
#include "tests/platform/db/DataSetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A memory table that cannot number its records.
class TUnnumberedTable : public TMemoryDataSet {
    STATION_CLASS(TUnnumberedTable, TMemoryDataSet)

public:
    explicit TUnnumberedTable(TComponent* AOwner) : TMemoryDataSet(AOwner) {}
    bool IsSequenced() const override { return false; }
};

// Gives a record its bookmark when it is made, before it is posted (as a
// dataset whose server hands out the key on insert does). The provisional
// bookmark orders after every stored record.
class TProvisionalBookmarkTable : public TUnnumberedTable {
    STATION_CLASS(TProvisionalBookmarkTable, TUnnumberedTable)

public:
    explicit TProvisionalBookmarkTable(TComponent* AOwner) : TUnnumberedTable(AOwner) {}

    void DataEvent(TDataEvent Event, NativeInt Info) override
    {
        if (Event == deUpdateState && GetState() != dsInsert)
            FProvisional = false;
        TUnnumberedTable::DataEvent(Event, Info);
    }
    Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const override
    {
        const bool new1 = Bookmark1 == ProvisionalBookmark;
        const bool new2 = Bookmark2 == ProvisionalBookmark;
        if (new1 || new2)
            return new1 == new2 ? 0 : (new1 ? 1 : -1);
        return TUnnumberedTable::CompareBookmarks(Bookmark1, Bookmark2);
    }

protected:
    void DoOnNewRecord() override
    {
        FProvisional = true;
        TUnnumberedTable::DoOnNewRecord();
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) const override
    {
        const TBookmarkFlag flag = TUnnumberedTable::GetBookmarkFlag(Buffer);
        return FProvisional && Buffer == ActiveBuffer() && flag == bfInserted ? bfCurrent : flag;
    }
    void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const override
    {
        if (FProvisional && Buffer == ActiveBuffer())
            Data = ProvisionalBookmark;
        else
            TUnnumberedTable::GetBookmarkData(Buffer, Data);
    }

private:
    static inline const TBookmark ProvisionalBookmark = "provisional";
    bool FProvisional = false;
};

// ID, Amount (float) and Qty (integer) over four records with Nulls, and a
// sum list with one item of each kind.
class SumListTest : public ::testing::Test {
public:
    void SetUp() override { Build(new TMemoryDataSet(&Root)); }

    void Build(TMemoryDataSet* table)
    {
        Table = table;
        Table->SetName("Table1");
        Table->GetFieldDefs()->Add("ID", ftInteger);
        Table->GetFieldDefs()->Add("Amount", ftFloat);
        Table->GetFieldDefs()->Add("Qty", ftInteger);
        Table->Open();
        Table->AppendRecord({1, 1.5, 2});
        Table->AppendRecord({2, Null(), 3});
        Table->AppendRecord({3, 2.25, Null()});
        Table->AppendRecord({4, 4.0, 5});
        Sums = new TDBSumList(&Root);
        SumAmount = AddSum(goSum, "Amount");
        AvgAmount = AddSum(goAvg, "Amount");
        CountAll = AddSum(goCount, "");
        CountAmount = AddSum(goCount, "Amount");
        SumQty = AddSum(goSum, "Qty");
        AvgQty = AddSum(goAvg, "Qty");
        Sums->SetDataSet(Table);
    }

    TDBSum* AddSum(TGroupOperation operation, const String& fieldName)
    {
        auto* sum = static_cast<TDBSum*>(Sums->GetSumCollection()->Add());
        sum->SetGroupOperation(operation);
        sum->SetFieldName(fieldName);
        return sum;
    }

    // The raw values (times 10000) of every item, in item order.
    std::vector<Int64> Values() const
    {
        std::vector<Int64> values;
        for (Integer i = 0; i < Sums->GetSumCollection()->GetCount(); ++i)
            values.push_back(Sums->GetSumCollection()->GetItems(i)->GetSumValue().Value);
        return values;
    }

    void Go(Integer id) { ASSERT_TRUE(Table->Locate("ID", id, {})); }
    TField* F(const char* name) const { return Table->FieldByName(name); }

    TComponent Root{nullptr};
    TMemoryDataSet* Table = nullptr;
    TDBSumList* Sums = nullptr;
    TDBSum* SumAmount = nullptr;
    TDBSum* AvgAmount = nullptr;
    TDBSum* CountAll = nullptr;
    TDBSum* CountAmount = nullptr;
    TDBSum* SumQty = nullptr;
    TDBSum* AvgQty = nullptr;
};

TEST_F(SumListTest, ScanSumsAveragesAndCountsAndLeavesTheFirstRecordCurrent)
{
    // Amount 1.5, Null, 2.25, 4; Qty 2, 3, Null, 5.
    EXPECT_EQ(Values(), (std::vector<Int64>{77500, 25833, 40000, 30000, 100000, 33333}));
    Table->Last();
    Sums->RecalcAll();
    EXPECT_EQ(F("ID")->GetAsInteger(), 1);
    EXPECT_EQ(Sums->GetSumCollection()->GetSumByOpAndFName(goAvg, "aMOUNT"), AvgAmount);
    EXPECT_EQ(Sums->GetSumCollection()->GetSumByOpAndFName(goCount, ""), CountAll);
    EXPECT_EQ(Sums->GetSumCollection()->GetSumByOpAndFName(goAvg, "ID"), nullptr);

    // Nothing to average: 0, on an all-Null field and on an empty table.
    TDBSum* avgNone = AddSum(goAvg, "Qty");
    Table->First();
    while (!Table->GetEof()) {
        Table->Edit();
        F("Qty")->Clear();
        Table->Post();
        Table->Next();
    }
    Sums->RecalcAll();
    EXPECT_EQ(avgNone->GetSumValue().Value, 0);
    EXPECT_EQ(CountAll->GetSumValue().Value, 40000);
    Table->EmptyDataSet();
    Sums->RecalcAll();
    EXPECT_EQ(Values(), (std::vector<Int64>{0, 0, 0, 0, 0, 0, 0}));
}

// A stored 0 is a value: averaged and counted, where a Null is not.
TEST_F(SumListTest, AZeroIsAValueAndANullIsNot)
{
    Table->AppendRecord({5, 0.0, 0});
    Table->AppendRecord({6, Null(), Null()});
    Sums->RecalcAll();
    // Amount 1.5, Null, 2.25, 4, 0, Null; Qty 2, 3, Null, 5, 0, Null.
    EXPECT_EQ(Values(), (std::vector<Int64>{77500, 19375, 60000, 40000, 100000, 25000}));
}

// After each change the running values equal those of a full scan.
TEST_F(SumListTest, EachChangeKeepsTheValuesOfAFullScan)
{
    struct TCase {
        const char* Name;
        std::function<void(SumListTest&)> Change;
        std::vector<Int64> Expected; // empty: only compared with a full scan
    };
    const std::vector<Int64> unchanged{77500, 25833, 40000, 30000, 100000, 33333};
    const std::vector<TCase> cases = {
        {"edit and cancel",
         [](SumListTest& t) {
             t.Go(1);
             t.Table->Edit();
             t.F("Amount")->SetAsFloat(100);
             t.F("Qty")->Clear();
             t.Table->Cancel();
         },
         unchanged},
        {"edit value to value",
         [](SumListTest& t) {
             t.Go(1);
             t.Table->Edit();
             t.F("Amount")->SetAsFloat(3.5);
             t.Table->Post();
         },
         {97500, 32500, 40000, 30000, 100000, 33333}},
        {"edit value to Null and Null to value",
         [](SumListTest& t) {
             t.Go(3);
             t.Table->Edit();
             t.F("Amount")->Clear();
             t.F("Qty")->SetAsInteger(7);
             t.Table->Post();
         },
         {55000, 27500, 40000, 20000, 170000, 42500}},
        {"insert in the middle",
         [](SumListTest& t) {
             t.Go(2);
             t.Table->Insert();
             t.F("ID")->SetAsInteger(9);
             t.F("Amount")->SetAsFloat(1.25);
             t.Table->Post();
         },
         {90000, 22500, 50000, 40000, 100000, 33333}},
        {"append with Nulls",
         [](SumListTest& t) {
             t.Table->Append();
             t.F("ID")->SetAsInteger(10);
             t.Table->Post();
         },
         {77500, 25833, 50000, 30000, 100000, 33333}},
        // A new record counts once posted, also when OnNewRecord filled it.
        {"append filled by OnNewRecord",
         [](SumListTest& t) {
             t.Table->OnNewRecord = [&t](TDataSet*) { t.F("Amount")->SetAsFloat(2); };
             t.Table->Append();
             t.Table->Post();
             t.Table->OnNewRecord = nullptr;
         },
         {97500, 24375, 50000, 40000, 100000, 33333}},
        {"insert cancelled",
         [](SumListTest& t) {
             t.Table->Insert();
             t.F("Amount")->SetAsFloat(9);
             t.Table->Cancel();
         },
         unchanged},
        {"delete",
         [](SumListTest& t) {
             t.Go(4);
             t.Table->Delete();
         },
         {37500, 18750, 30000, 20000, 50000, 25000}},
        // The record leaves with the values it had, not the unposted ones.
        {"delete while editing",
         [](SumListTest& t) {
             t.Go(1);
             t.Table->Edit();
             t.F("Amount")->Clear();
             t.F("Qty")->SetAsInteger(40);
             t.Table->Delete();
         },
         {62500, 31250, 30000, 20000, 80000, 40000}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Root.DestroyComponents();
        Build(new TMemoryDataSet(&Root));
        c.Change(*this);
        const std::vector<Int64> running = Values();
        if (!c.Expected.empty()) {
            EXPECT_EQ(running, c.Expected);
        }
        Sums->RecalcAll();
        EXPECT_EQ(running, Values());
    }
}

// Each step rounds to 1/10000, halves to even; the average rounds once more.
TEST_F(SumListTest, FixedPointStepsRoundToTheNearestTenThousandthHalvesToEven)
{
    struct TCase {
        std::vector<double> Amounts;
        Int64 Sum;
        Int64 Average;
    };
    const std::vector<TCase> cases = {
        {{0.00004, 0.00004, 0.00004}, 0, 0}, // 0.4 each step: exact total 1.2 is lost
        {{0.00006, 0.00006, 0.00006}, 3, 1}, // 0.6 each step: 3, not 2
        {{0.0001, 0}, 1, 0},                 // average 0.5 -> 0
        {{0.0003, 0}, 3, 2},                 // 1.5 -> 2
        {{0.0005, 0}, 5, 2},                 // 2.5 -> 2
        {{1, 2.5, -3}, 5000, 1667},          // whole and fractional values mixed
        {{3, 0.00005, 2}, 50000, 16667},     // 30000.5 -> 30000 between whole steps
        {{-0.0005, 0}, -5, -2},              // -2.5 -> -2
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Amounts[0]);
        Table->EmptyDataSet();
        Integer id = 0;
        for (double amount : c.Amounts)
            Table->AppendRecord({++id, amount, Null()});
        Sums->RecalcAll();
        EXPECT_EQ(SumAmount->GetSumValue().Value, c.Sum);
        EXPECT_EQ(AvgAmount->GetSumValue().Value, c.Average);
    }

    // A value beyond every total (1e300) raised "Invalid floating point
    // operation" out of the scan and left a partial sum. The sum and the
    // average are unknown (0 as Currency) while it takes part, the counts
    // right; as it goes, the sum is the others' again.
    Table->AppendRecord({99, 1e300, Null()});
    EXPECT_NO_THROW(Sums->RecalcAll());
    EXPECT_FALSE(SumAmount->GetSumTotal().IsKnown());
    EXPECT_FALSE(AvgAmount->GetSumTotal().IsKnown());
    EXPECT_EQ(SumAmount->GetSumValue().Value, 0);
    EXPECT_EQ(CountAmount->GetSumValue().Value, 30000);
    Go(99);
    Table->Delete();
    EXPECT_TRUE(SumAmount->GetSumTotal().IsKnown());
    EXPECT_EQ(SumAmount->GetSumValue().Value, -5);
    EXPECT_EQ(AvgAmount->GetSumValue().Value, -2);

    // Whole values whose sum leaves Currency's range raised as well; the
    // sum goes on exactly past it, and the average fits again.
    Table->EmptyDataSet();
    for (Integer i = 1; i <= 10; ++i)
        Table->AppendRecord({i, 99999999999999.0, Null()});
    EXPECT_NO_THROW(Sums->RecalcAll());
    EXPECT_FALSE(SumAmount->GetSumTotal().FitsCurrency());
    EXPECT_EQ(SumAmount->GetSumTotal().WholeText(), "999999999999990");
    EXPECT_EQ(AvgAmount->GetSumValue().Value, 999999999999990000);

    // Up to 2^64 a value is added exactly, past it not at all.
    Table->EmptyDataSet();
    Table->AppendRecord({1, 1e19, Null()});
    Table->AppendRecord({2, -18446744073709549568.0, Null()}); // the last double below 2^64
    Sums->RecalcAll();
    EXPECT_EQ(SumAmount->GetSumTotal().WholeText(), "-8446744073709549568");
    Table->AppendRecord({3, 18446744073709551616.0, Null()});
    Sums->RecalcAll();
    EXPECT_FALSE(SumAmount->GetSumTotal().IsKnown());
}

// The scan runs with the controls disabled: a link hears one change, not
// a scroll per record.
TEST_F(SumListTest, TheScanIsOneChangeForDataLinksAndOnlyAnAppliedFilterRecalculates)
{
    auto* source = new TDataSource(&Root);
    source->SetDataSet(Table);
    TRecordingLink link;
    link.SetDataSource(source);
    Table->Last();
    link.Take();
    Integer recalcs = 0;
    Sums->SetOnRecalcAll([&](TObject* Sender) {
        EXPECT_EQ(Sender, Sums->GetSumListProducer());
        ++recalcs;
    });
    Sums->RecalcAll();
    EXPECT_EQ(link.Take(), "Changed");
    EXPECT_EQ(recalcs, 1);

    Table->SetFilter("Qty > 2"); // not applied while Filtered is off
    Table->Next();
    EXPECT_EQ(recalcs, 1);
    Table->SetFiltered(true);
    EXPECT_EQ(recalcs, 2);
    EXPECT_EQ(CountAll->GetSumValue().Value, 20000); // Qty 3 and 5
    Table->SetFilter("Qty > 4");
    EXPECT_EQ(recalcs, 3);
    EXPECT_EQ(SumQty->GetSumValue().Value, 50000);
    Table->Next();
    Table->First();
    EXPECT_EQ(recalcs, 3);
    Table->SetFiltered(false);
    EXPECT_EQ(recalcs, 4);
    EXPECT_EQ(CountAll->GetSumValue().Value, 40000);
    link.SetDataSource(nullptr);
}

// The handler may walk the dataset itself: its scrolls start no recalculation
// of their own, also while a filter change is being followed.
TEST_F(SumListTest, ExternalRecalcLeavesTheValuesToItsHandler)
{
    Integer afterRecalcs = 0;
    Integer recalcs = 0;
    Sums->SetOnAfterRecalcAll([&afterRecalcs](TObject*) { ++afterRecalcs; });
    Sums->SetOnRecalcAll([this, &recalcs](TObject*) {
        ++recalcs;
        Integer records = 0;
        for (Table->First(); !Table->GetEof(); Table->Next())
            ++records;
        SumAmount->SetSumValue(Currency::FromRaw(records));
    });
    Sums->SetExternalRecalc(true);
    EXPECT_EQ(Values(), (std::vector<Int64>{4, 0, 0, 0, 0, 0}));
    Table->SetFilter("Qty > 2");
    Table->SetFiltered(true);
    EXPECT_EQ(recalcs, 2);
    EXPECT_EQ(SumAmount->GetSumValue().Value, 2);
    EXPECT_EQ(afterRecalcs, 0);
    Table->SetFiltered(false);
    Sums->SetOnRecalcAll(nullptr);
    Sums->SetExternalRecalc(false);
    EXPECT_EQ(Values(), (std::vector<Int64>{77500, 25833, 40000, 30000, 100000, 33333}));
    EXPECT_EQ(afterRecalcs, 1);
}

// The list calls the handlers it replaced (scroll, delete and cancel
// handlers before its own work, the others after it) and, deactivated,
// puts back exactly what it found, the master's handler too.
TEST(SumListHandlers, ChainsAndRestoresTheDatasetsAndTheMastersHandlers)
{
    TComponent root(nullptr);
    auto* orders = new TMemoryDataSet(&root);
    orders->GetFieldDefs()->Add("ID", ftInteger);
    orders->Open();
    orders->AppendRecord({1});
    orders->AppendRecord({2});
    orders->First();
    auto* ordersSource = new TDataSource(&root);
    ordersSource->SetDataSet(orders);
    auto* lines = new TMemoryDataSet(&root);
    lines->GetFieldDefs()->Add("OrderID", ftInteger);
    lines->GetFieldDefs()->Add("Amount", ftFloat);
    lines->Open();
    lines->AppendRecord({1, 10.0});
    lines->AppendRecord({1, 5.0});
    lines->AppendRecord({2, 7.0});
    lines->SetMasterFields("ID");
    lines->SetDetailFields("OrderID");
    lines->SetMasterSource(ordersSource);

    auto* sums = new TDBSumList(&root);
    auto* total = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
    total->SetFieldName("Amount");
    const auto value = [total] { return total->GetSumValue().Value; };

    std::vector<String> log;
    const auto logger = [&log, &value](const char* name) {
        return TDataSetNotifyEvent(
            [&log, &value, name](TDataSet*) { log.push_back(name + (":" + IntToStr(value()))); });
    };
    struct THandler {
        TDataSetNotifyEvent TDataSet::*Member;
        TDataSetNotifyEvent Handler;
    };
    const std::vector<THandler> handlers = {
        {&TDataSet::AfterEdit, logger("AfterEdit")},
        {&TDataSet::AfterInsert, logger("AfterInsert")},
        {&TDataSet::AfterOpen, logger("AfterOpen")},
        {&TDataSet::AfterPost, logger("AfterPost")},
        {&TDataSet::AfterScroll, logger("AfterScroll")},
        {&TDataSet::BeforeDelete, logger("BeforeDelete")},
        {&TDataSet::AfterClose, logger("AfterClose")},
        {&TDataSet::AfterCancel, logger("AfterCancel")},
    };
    for (const THandler& h : handlers)
        lines->*h.Member = h.Handler;
    const TDataSetNotifyEvent masterScroll = logger("MasterAfterScroll");
    orders->AfterScroll = masterScroll;

    sums->SetDataSet(lines);
    EXPECT_EQ(value(), 150000);
    for (const THandler& h : handlers)
        EXPECT_FALSE(lines->*h.Member == h.Handler);
    EXPECT_FALSE(orders->AfterScroll == masterScroll);

    log.clear();
    orders->Next();            // the master's handler, then the detail's new sum (the scan's
    EXPECT_EQ(value(), 70000); // scrolls reach the detail's handler too)
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(log[1], "MasterAfterScroll:150000");

    log.clear();
    lines->Edit();
    lines->FieldByName("Amount")->SetAsFloat(8);
    lines->Post();
    lines->Delete();
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(log, (std::vector<String>{"AfterEdit:70000", "AfterPost:80000", "BeforeDelete:80000",
                                        "AfterScroll:0"}));

    // Another master: the old one gets its handler back, the new one is hooked.
    auto* others = new TMemoryDataSet(&root);
    others->GetFieldDefs()->Add("ID", ftInteger);
    others->Open();
    others->AppendRecord({2});
    auto* othersSource = new TDataSource(&root);
    othersSource->SetDataSet(others);
    lines->SetMasterSource(othersSource);
    sums->GetSumListProducer()->ResetMasterInfo();
    EXPECT_TRUE(orders->AfterScroll == masterScroll);
    EXPECT_TRUE(others->AfterScroll.Assigned());
    lines->SetMasterSource(ordersSource);
    sums->GetSumListProducer()->ResetMasterInfo();
    EXPECT_FALSE(others->AfterScroll.Assigned());

    sums->SetActive(false);
    for (const THandler& h : handlers)
        EXPECT_TRUE(lines->*h.Member == h.Handler);
    EXPECT_TRUE(orders->AfterScroll == masterScroll);
    log.clear();
    orders->Prior();
    EXPECT_EQ(value(), 0); // inactive: cleared and no longer following
    EXPECT_EQ(log, (std::vector<String>{"AfterScroll:0", "MasterAfterScroll:0"}));
}

TEST(SumListHandlers, ADatasetFreedFirstIsForgottenUntouched)
{
    TComponent root(nullptr);
    auto* table = new TMemoryDataSet(nullptr);
    table->GetFieldDefs()->Add("Amount", ftFloat);
    table->Open();
    table->AppendRecord({2.5});
    auto* sums = new TDBSumList(&root);
    static_cast<TDBSum*>(sums->GetSumCollection()->Add())->SetFieldName("Amount");
    sums->SetDataSet(table);
    EXPECT_EQ(sums->GetSumCollection()->GetItems(0)->GetSumValue().Value, 25000);
    delete table;
    EXPECT_EQ(sums->GetDataSet(), nullptr);
    sums->RecalcAll();
    EXPECT_EQ(sums->RecordCount(), 0);
}

TEST_F(SumListTest, VirtualRecordsNumberAnUnsequencedDatasetInDatasetOrder)
{
    Root.DestroyComponents();
    Build(new TUnnumberedTable(&Root));
    EXPECT_FALSE(Sums->IsSequenced());
    Sums->SetVirtualRecords(true);
    EXPECT_TRUE(Sums->IsSequenced());
    EXPECT_EQ(Sums->RecordCount(), 4);
    const auto numbers = [this](std::initializer_list<Integer> ids) {
        std::vector<Integer> result;
        for (Integer id : ids) {
            Go(id);
            result.push_back(Sums->GetRecNo());
        }
        return result;
    };
    EXPECT_EQ(numbers({4, 1, 3, 2}), (std::vector<Integer>{4, 1, 3, 2}));
    Sums->SetRecNo(3);
    EXPECT_EQ(F("ID")->GetAsInteger(), 3);

    // Inserted before record 3: it takes number 3 once posted.
    Go(3);
    Table->Insert();
    F("ID")->SetAsInteger(7);
    Table->Post();
    EXPECT_EQ(Sums->GetRecNo(), 3);
    EXPECT_EQ(numbers({1, 2, 7, 3, 4}), (std::vector<Integer>{1, 2, 3, 4, 5}));
    // An insert without a bookmark, cancelled, adds nothing.
    Table->Insert();
    Table->Cancel();
    EXPECT_EQ(Sums->RecordCount(), 5);
    Go(2);
    Table->Delete();
    EXPECT_EQ(Sums->RecordCount(), 4);
    EXPECT_EQ(numbers({1, 7, 3, 4}), (std::vector<Integer>{1, 2, 3, 4}));

    Table->Close();
    EXPECT_EQ(Sums->RecordCount(), 0);
    Table->Open();
    EXPECT_EQ(Sums->RecordCount(), 4);
    Table->EmptyDataSet();
    Sums->RecalcAll();
    EXPECT_TRUE(Sums->IsSequenced()); // empty: at both ends
}

// An insert whose record has a bookmark before it is posted adds an entry;
// cancelling the insert (or deleting the unposted record) takes it back.
TEST_F(SumListTest, ACancelledInsertTakesBackItsVirtualRecord)
{
    Root.DestroyComponents();
    Build(new TProvisionalBookmarkTable(&Root));
    Sums->SetVirtualRecords(true);
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "delete" : "cancel");
        Go(3);
        Table->Insert();
        EXPECT_EQ(Sums->RecordCount(), 5);
        EXPECT_EQ(Sums->GetRecNo(), 5);
        if (byDelete)
            Table->Delete();
        else
            Table->Cancel();
        EXPECT_EQ(Sums->RecordCount(), 4);
        for (Integer id = 1; id <= 4; ++id) {
            Go(id);
            EXPECT_EQ(Sums->GetRecNo(), id);
        }
        EXPECT_EQ(CountAll->GetSumValue().Value, 40000);
    }
}

TEST(SumListSqlite, FollowsTheStationTableThroughAppendDeleteCloseAndOpen)
{
    TADOTempFolder folder;
    const String file = folder.File("Db.mdb");
    ADORawExec(file, ADOStationTableSql());
    ADORawExec(file, "INSERT INTO DataTab (SN, C1) VALUES (1, '0.5'), (2, NULL), (3, '0.5'), "
                     "(4, NULL), (5, '0.5')");
    TComponent root(nullptr);
    TADOTable* table = NewFileTable(&root, file, u"DataTab");
    auto* sums = new TDBSumList(&root);
    const auto add = [sums](TGroupOperation operation, const String& field) {
        auto* sum = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
        sum->SetGroupOperation(operation);
        sum->SetFieldName(field);
    };
    add(goSum, "SN");
    add(goAvg, "SN");
    add(goCount, "");
    add(goCount, "C1");
    const auto values = [sums] {
        std::vector<Int64> result;
        for (Integer i = 0; i < sums->GetSumCollection()->GetCount(); ++i)
            result.push_back(sums->GetSumCollection()->GetItems(i)->GetSumValue().Value);
        return result;
    };
    sums->SetDataSet(table); // hooked while closed: opening scans
    table->Open();
    EXPECT_EQ(values(), (std::vector<Int64>{150000, 30000, 50000, 30000}));

    table->Append();
    table->FieldByName("SN")->SetAsInteger(6);
    table->FieldByName("C1")->SetAsString("1.5");
    table->Post();
    EXPECT_EQ(values(), (std::vector<Int64>{210000, 35000, 60000, 40000}));
    table->First();
    table->Delete();
    EXPECT_EQ(values(), (std::vector<Int64>{200000, 40000, 50000, 30000}));
    EXPECT_EQ(ADORawColumn(file, "SELECT sum(SN) || '/' || count(C1) FROM DataTab"), "20/3");

    table->Close();
    EXPECT_EQ(values(), (std::vector<Int64>{0, 0, 0, 0}));
    table->Open();
    EXPECT_EQ(values(), (std::vector<Int64>{200000, 40000, 50000, 30000}));
}

// Keys and INTEGER values another program wrote past Currency's range
// (+-922337203685477): the scan raised "Invalid floating point operation"
// out of the table's Open and left the table where it stopped, a sum of
// 2999999996 and a count of 3. Each item now keeps the exact value through
// the scan and every step; a value beyond even 128 bits (1e300) leaves its
// sum and average unknown, not wrong, until it goes.
TEST(SumListSqlite, SumsPastTheCurrencyRangeStayExactThroughEveryStep)
{
    TADOTempFolder folder;
    const String file = folder.File("k.db");
    ADORawExec(file, "CREATE TABLE K (id INTEGER PRIMARY KEY, q INTEGER, v TEXT, r REAL);"
                     "INSERT INTO K (id, q, v) VALUES (1, 1, 'a'), (3000000000, 3000000000, 'b'),"
                     " (1234567890123456789, 1234567890123456789, 'c'),"
                     " (9223372036854775807, 9223372036854775807, 'd'), (-5, -5, 'e')");
    TComponent root(nullptr);
    TADOTable* table = NewFileTable(&root, file, u"K");
    auto* sums = new TDBSumList(&root);
    for (const auto& [operation, field] : std::vector<std::pair<TGroupOperation, String>>{
             {goSum, "id"}, {goAvg, "id"}, {goSum, "q"}, {goAvg, "q"}, {goCount, ""}, {goCount, "q"}}) {
        auto* sum = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
        sum->SetGroupOperation(operation);
        sum->SetFieldName(field);
    }
    // Each item's whole value, "?" while it is unknown.
    const auto values = [sums] {
        std::vector<String> result;
        for (Integer i = 0; i < sums->GetSumCollection()->GetCount(); ++i) {
            const TSumTotal& total = sums->GetSumCollection()->GetItems(i)->GetSumTotal();
            result.push_back(total.IsKnown() ? total.WholeText() : "?");
        }
        return result;
    };
    const auto go = [table](const char* id) {
        ASSERT_TRUE(table->Locate("id", Variant(StrToInt64(id)), {})) << id;
    };
    using Texts = std::vector<String>;
    sums->SetDataSet(table);
    ASSERT_NO_THROW(table->Open());
    EXPECT_EQ(table->GetRecNo(), 1);
    EXPECT_EQ(values(), (Texts{"10457939929978232592", "2091587985995646518",
                               "10457939929978232592", "2091587985995646518", "5", "5"}));
    EXPECT_EQ(sums->GetSumCollection()->GetItems(0)->GetSumValue().Value, 0); // not a partial sum

    go("9223372036854775807");
    table->Edit();
    table->FieldByName("q")->SetAsInteger(7);
    table->Post();
    EXPECT_EQ(values(), (Texts{"10457939929978232592", "2091587985995646518",
                               "1234567893123456792", "246913578624691358", "5", "5"}));
    // SQLite picks the new key past the largest at random: the keys' items
    // are held to a full scan.
    table->Append();
    table->FieldByName("q")->SetAsInteger(10);
    table->Post();
    const Texts inserted = values();
    EXPECT_EQ(Texts(inserted.begin() + 2, inserted.end()),
              (Texts{"1234567893123456802", "205761315520576134", "6", "6"}));
    const String key = table->FieldByName("id")->GetAsString();
    sums->RecalcAll();
    EXPECT_EQ(values(), inserted);
    go(key.c_str());
    table->Delete();
    EXPECT_EQ(values(), (Texts{"10457939929978232592", "2091587985995646518",
                               "1234567893123456792", "246913578624691358", "5", "5"}));
    go("1234567890123456789");
    table->Edit(); // deleted while edited: it leaves with what it held
    table->FieldByName("q")->SetAsInteger(0);
    table->Delete();
    EXPECT_EQ(values(), (Texts{"9223372039854775803", "2305843009963693951", "3000000003",
                               "750000001", "4", "4"}));
    // Back within Currency, the sum and the average read as ever.
    EXPECT_EQ(sums->GetSumCollection()->GetItems(2)->GetSumValue().Value, 30000000030000);
    EXPECT_EQ(sums->GetSumCollection()->GetItems(3)->GetSumValue().Value, 7500000007500);

    // A REAL past every total, and one within: the sums of r.
    table->Close();
    ADORawExec(file, "UPDATE K SET r = 1e300 WHERE id = -5; UPDATE K SET r = 2.5 WHERE id = 1");
    for (Integer i : {2, 3, 5})
        sums->GetSumCollection()->GetItems(i)->SetFieldName("r");
    table->Open();
    EXPECT_EQ(values(), (Texts{"9223372039854775803", "2305843009963693951", "?", "?", "4", "2"}));
    EXPECT_EQ(sums->GetSumCollection()->GetItems(2)->GetSumValue().Value, 0);
    go("-5");
    table->Delete();
    EXPECT_EQ(values(), (Texts{"9223372039854775808", "3074457346618258603", "2", "2", "3", "1"}));
    EXPECT_EQ(sums->GetSumCollection()->GetItems(2)->GetSumValue().Value, 25000);
    EXPECT_EQ(sums->GetSumCollection()->GetItems(3)->GetSumValue().Value, 25000);
}

class TSumListModule : public TComponent {
    STATION_CLASS(TSumListModule, TComponent)

public:
    explicit TSumListModule(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TSumListModule>& p) { STATION_FIELD(p, DBSumList1); }
    void GetChildren(TGetChildProc Proc, TComponent*) override
    {
        if (DBSumList1)
            Proc(DBSumList1);
    }
    TDBSumList* DBSumList1 = nullptr;
};

// Read from a form description, the list activates when loading ends.
TEST(SumListForm, AFormDescriptionCreatesTheItemsAndActivatesOnLoaded)
{
    TSumListModule module(nullptr);
    auto* table = new TMemoryDataSet(&module);
    table->SetName("Table1");
    table->GetFieldDefs()->Add("Amount", ftFloat);
    table->Open();
    table->AppendRecord({1.25});
    table->AppendRecord({2.0});
    TStringStream stream("object Module1: TSumListModule\n"
                         "  object DBSumList1: TDBSumList\n"
                         "    DataSet = Table1\n"
                         "    SumCollection = <\n"
                         "      item\n"
                         "        FieldName = 'Amount'\n"
                         "        GroupOperation = goAvg\n"
                         "      end\n"
                         "      item\n"
                         "        GroupOperation = goCount\n"
                         "      end>\n"
                         "  end\n"
                         "end\n");
    ReadComponentFromStream(&stream, &module);
    TDBSumList* sums = module.DBSumList1;
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(sums->GetDataSet(), table);
    ASSERT_EQ(sums->GetSumCollection()->GetCount(), 2);
    EXPECT_EQ(sums->GetSumCollection()->GetItems(0)->GetSumValue().Value, 16250);
    EXPECT_EQ(sums->GetSumCollection()->GetItems(1)->GetSumValue().Value, 20000);
    const String text = ComponentToText(&module);
    EXPECT_NE(text.find("GroupOperation = goCount"), String::npos) << text;
    EXPECT_NE(text.find("DataSet = Table1"), String::npos) << text;
    EXPECT_EQ(text.find("Active"), String::npos) << text;
}

} // namespace
