// TDataSet's behaviour over the memory table: states, editing rules, the
// events and their order, errors, filters, search and calculated fields.

#include "DataSetTestSupport.h"

#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"

namespace {

// Drives a memory table through its states and operations and checks the current record, the
// counts, the error texts and the events that follow. The first tests run on the shared table,
// whose records have IDs from 1 up to RowCount and names N1, N2 and so on; the last ones build a
// table with calculated and lookup fields and a second table to look values up in. A rule many
// tests depend on is that moving away from a record under edit posts it if it was changed and
// cancels it otherwise. Tests that leave an edit open therefore end it with Cancel.
class DataSetTest : public TNumberedTable {};

// Runs the action and gives back the text of its database error. The fixed text for no error
// matches none of the expected messages, so an action that wrongly succeeds fails the comparison.
// Exceptions of other types pass through.
String MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.GetMessage();
    }
    return "(no error)";
}

TEST_F(DataSetTest, ClosedDatasetRefusesWork)
{
    Table->Close();
    EXPECT_EQ(MessageOf([&] { Table->Next(); }),
              "Table1: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(MessageOf([&] { Table->Edit(); }),
              "Table1: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(MessageOf([&] { Table->Delete(); }),
              "Table1: Cannot perform this operation on a closed dataset");
    // Asking for emptiness or state is allowed on a closed dataset; only work on records is
    // refused.
    EXPECT_TRUE(Table->IsEmpty());
    EXPECT_EQ(Table->GetState(), dsInactive);
}

TEST_F(DataSetTest, ErrorTextsOfTheStateRules)
{
    EXPECT_EQ(MessageOf([&] { Table->Post(); }), "Table1: Dataset not in edit or insert mode");
    EXPECT_EQ(MessageOf([&] { Table->FieldByName("ID")->SetAsInteger(5); }),
              "Table1: Dataset not in edit or insert mode");
    EXPECT_EQ(MessageOf([&] { Table->FieldByName("Nope"); }), "Table1: Field 'Nope' not found");
    // FindField answers null for an unknown name where FieldByName raises.
    EXPECT_EQ(Table->FindField("nope"), nullptr);
    // Names are matched without regard to case.
    EXPECT_EQ(Table->FindField("name"), Table->FieldByName("Name"));
    Table->SetReadOnly(true);
    EXPECT_EQ(MessageOf([&] { Table->Edit(); }), "Table1: Cannot modify a read-only dataset");
    EXPECT_EQ(MessageOf([&] { Table->Delete(); }), "Table1: Cannot modify a read-only dataset");
    // The table's read-only flag also shows through its fields, though no flag was set on the
    // field itself.
    EXPECT_FALSE(Table->FieldByName("ID")->GetCanModify());
}

TEST_F(DataSetTest, EditOnAnEmptyDatasetInserts)
{
    Table->EmptyDataSet();
    Table->Edit();
    // There is no record to edit, so Edit starts a new one.
    EXPECT_EQ(Table->GetState(), dsInsert);
}

TEST_F(DataSetTest, CheckBrowseModePostsOnlyModifiedRecords)
{
    Table->Edit();
    // Entering edit state is no change by itself; the flag waits for a write to a field.
    EXPECT_FALSE(Table->GetModified());
    Table->Next(); // nothing changed: cancelled
    EXPECT_EQ(Table->GetState(), dsBrowse);
    Table->Edit();
    Table->FieldByName("Name")->SetAsString("kept");
    EXPECT_TRUE(Table->GetModified());
    Table->Next(); // posted on the way
    Table->Prior();
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "kept");
}

TEST_F(DataSetTest, RecordNumbersAndCounts)
{
    EXPECT_EQ(Table->GetRecordCount(), RowCount);
    EXPECT_TRUE(Table->IsSequenced());
    Table->MoveBy(6);
    // Record numbers count from 1, so six steps from the first record lead to number 7.
    EXPECT_EQ(Table->GetRecNo(), 7);
    Table->SetRecNo(15);
    EXPECT_EQ(CurrentId(), 15);
    Table->SetRecNo(99); // out of range: stays
    EXPECT_EQ(CurrentId(), 15);
    Table->Insert();
    // A record not yet posted has no number.
    EXPECT_EQ(Table->GetRecNo(), -1);
    Table->Cancel();
}

TEST_F(DataSetTest, SetFieldsInsertRecordAndAppendRecord)
{
    Table->SetRecNo(3);
    Table->InsertRecord({50, "fifty"});
    // The new record takes number 3, and the former third record becomes the fourth.
    EXPECT_EQ(Table->GetRecNo(), 3);
    Table->AppendRecord({60, Null()});
    // One record was inserted and one appended, so the last number is RowCount plus 2.
    EXPECT_EQ(Table->GetRecNo(), RowCount + 2);
    EXPECT_TRUE(Table->FieldByName("Name")->GetIsNull());
    Table->Edit();
    Table->SetFields({Variant(), "only the name"}); // Empty leaves ID alone
    Table->Post();
    EXPECT_EQ(CurrentId(), 60);
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "only the name");
    Table->Edit();
    // Three values for two fields. The dataset stays in edit state after the error, hence the
    // Cancel.
    EXPECT_THROW(Table->SetFields({1, "x", "too many"}), EDatabaseError);
    Table->Cancel();
}

TEST_F(DataSetTest, ClearFieldsEmptiesTheRecordBeingEdited)
{
    Table->Edit();
    Table->ClearFields();
    // Only the record under edit is cleared; Cancel brings the stored one back with ID 1.
    EXPECT_TRUE(Table->FieldByName("ID")->GetIsNull());
    Table->Cancel();
    EXPECT_EQ(CurrentId(), 1);
}

TEST_F(DataSetTest, EventOrderOfTheOperations)
{
    std::vector<String> log;
    // Builds a handler that logs its own name. The name is copied as a pointer to a string
    // literal, so it stays valid after this helper returns; the log is shared by reference.
    const auto hook = [&](const char* name) {
        return TDataSetNotifyEvent([&log, name](TDataSet*) { log.push_back(name); });
    };
    Table->BeforeScroll = hook("BeforeScroll");
    Table->AfterScroll = hook("AfterScroll");
    Table->BeforeEdit = hook("BeforeEdit");
    Table->AfterEdit = hook("AfterEdit");
    Table->BeforePost = hook("BeforePost");
    Table->AfterPost = hook("AfterPost");
    Table->BeforeInsert = hook("BeforeInsert");
    Table->AfterInsert = hook("AfterInsert");
    Table->OnNewRecord = hook("OnNewRecord");
    Table->BeforeCancel = hook("BeforeCancel");
    Table->AfterCancel = hook("AfterCancel");
    Table->BeforeDelete = hook("BeforeDelete");
    Table->AfterDelete = hook("AfterDelete");
    Table->BeforeClose = hook("BeforeClose");
    Table->AfterClose = hook("AfterClose");
    Table->BeforeOpen = hook("BeforeOpen");
    Table->AfterOpen = hook("AfterOpen");

    // Clears the log before the action, so moves made between two runs, such as Last() below, are
    // not counted.
    const auto run = [&](const std::function<void()>& action) {
        log.clear();
        action();
        String joined;
        for (const String& entry : log)
            joined += (joined.empty() ? "" : " ") + entry;
        return joined;
    };
    EXPECT_EQ(run([&] { Table->Next(); }), "BeforeScroll AfterScroll");
    // Editing and posting stay on one record, so no scroll events appear.
    EXPECT_EQ(run([&] {
                  Table->Edit();
                  Table->FieldByName("Name")->SetAsString("x");
                  Table->Post();
              }),
              "BeforeEdit AfterEdit BeforePost AfterPost");
    // Going to a new record is also a scroll. OnNewRecord comes between the two halves, so
    // defaults are in place before AfterInsert and AfterScroll run.
    EXPECT_EQ(run([&] { Table->Insert(); }),
              "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
    // Cancelling an insert leaves the new record for another one, so it scrolls, unlike the edit
    // and post above.
    EXPECT_EQ(run([&] { Table->Cancel(); }), "BeforeCancel BeforeScroll AfterCancel AfterScroll");
    EXPECT_EQ(run([&] { Table->Delete(); }), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
    EXPECT_EQ(run([&] { Table->Close(); }), "BeforeClose AfterClose");
    // There was no record to leave, so only AfterScroll comes.
    EXPECT_EQ(run([&] { Table->Open(); }), "BeforeOpen AfterOpen AfterScroll");
    Table->Last();
    // BeforeScroll fires before the dataset finds that nothing follows; as no move takes place,
    // AfterScroll stays out.
    EXPECT_EQ(run([&] { Table->Next(); }), "BeforeScroll");
}

TEST_F(DataSetTest, EventSlotsCanBeHookedChainedAndRestored)
{
    Integer original = 0;
    Integer hooked = 0;
    Table->AfterScroll = [&](TDataSet*) { ++original; };
    // A hook saves the slot, installs its own that calls the saved one, and
    // later puts back exactly what it saved.
    const TDataSetNotifyEvent saved = Table->AfterScroll;
    // The saved handler is captured by value, since the slot it came from is being overwritten by
    // this very assignment.
    Table->AfterScroll = [&, saved](TDataSet* dataSet) {
        saved(dataSet);
        ++hooked;
    };
    Table->Next();
    EXPECT_EQ(original, 1);
    EXPECT_EQ(hooked, 1);
    Table->AfterScroll = saved;
    // Slots can be compared, so a hook can check that a slot again holds what it saved.
    EXPECT_TRUE(Table->AfterScroll == saved);
    Table->Next();
    EXPECT_EQ(original, 2);
    EXPECT_EQ(hooked, 1);
}

TEST_F(DataSetTest, OnNewRecordDefaultsDoNotCountAsChanges)
{
    Table->OnNewRecord = [](TDataSet* dataSet) {
        dataSet->FieldByName("Name")->SetAsString("new");
    };
    Table->Append();
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "new");
    // Values written in OnNewRecord are defaults, not user input. If they counted as changes,
    // leaving an untouched new record would store it.
    EXPECT_FALSE(Table->GetModified());
    Table->First(); // browse check cancels the untouched insert
    EXPECT_EQ(Table->GetRecordCount(), RowCount);
}

TEST_F(DataSetTest, RequiredFieldsAreCheckedOnPost)
{
    // The definition is changed while the table is closed, and the reopened table then enforces
    // it. The records survive the close.
    Table->Close();
    Table->GetFieldDefs()->GetItems(0)->SetRequired(true);
    Table->Open();
    EXPECT_EQ(Table->GetRecordCount(), RowCount);
    Table->Append();
    Table->FieldByName("Name")->SetAsString("no id");
    EXPECT_EQ(MessageOf([&] { Table->Post(); }), "Field 'ID' must have a value");
    // The failed Post leaves the new record open, so it can be completed and posted again.
    EXPECT_EQ(Table->GetState(), dsInsert);
    // The error handler may mend the record and retry.
    Table->OnPostError = [](TDataSet* dataSet, EDatabaseError&, TDataAction& action) {
        dataSet->FieldByName("ID")->SetAsInteger(77);
        action = daRetry;
    };
    Table->Post();
    EXPECT_EQ(CurrentId(), 77);
    // ... or abort silently.
    Table->Append();
    Table->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
    EXPECT_THROW(Table->Post(), EAbort);
    // The abort stopped the Post but left the insert open.
    Table->Cancel();
}

TEST_F(DataSetTest, OldValueIsThePostedRecord)
{
    Table->Edit();
    Table->FieldByName("Name")->SetAsString("new");
    // While a record is edited, the old value comes from the stored record and the new value from
    // the edit buffer.
    EXPECT_EQ(VarToStr(Table->FieldByName("Name")->GetOldValue()), "N1");
    EXPECT_EQ(VarToStr(Table->FieldByName("Name")->GetNewValue()), "new");
    Table->Cancel();
    Table->Insert();
    // An inserted record has no stored version, so its old value is null.
    EXPECT_TRUE(VarIsNull(Table->FieldByName("Name")->GetOldValue()));
    Table->Cancel();
}

// ---- Filters ------------------------------------------------------------------

TEST_F(DataSetTest, FilterTextSelectsRecords)
{
    Table->SetFilter("ID > 5 AND ID <= 8 OR Name = 'N15'");
    EXPECT_EQ(Table->GetRecordCount(), RowCount); // not yet Filtered
    Table->SetFiltered(true);
    // AND binds tighter than OR: records 6, 7 and 8 pass the range and record 15 passes by name,
    // which makes 4.
    EXPECT_EQ(Table->GetRecordCount(), 4);
    EXPECT_EQ(CurrentId(), 6);
    // Where record numbers are available, they count within the filtered view, so record 6 is
    // number 1 there.
    EXPECT_FALSE(Table->IsSequenced() && Table->GetRecNo() != 1);
    Table->Last();
    EXPECT_EQ(CurrentId(), 15);
    EXPECT_EQ(Table->GetRecNo(), 4);
    Table->SetFilter("Name LIKE 'N1_'");
    // The underscore stands for exactly one character: N10 to N19 match, N1 does not.
    EXPECT_EQ(Table->GetRecordCount(), 10);
    Table->SetFiltered(false);
    EXPECT_EQ(Table->GetRecordCount(), RowCount);
    // Record 1 was not in the filtered view, so taking the filter off has moved the dataset to the
    // first record.
    EXPECT_EQ(CurrentId(), 1);
}

TEST_F(DataSetTest, FilterOptionsAndCaseInsensitiveText)
{
    Table->SetFilter("Name = 'n3'");
    Table->SetFiltered(true);
    EXPECT_EQ(Table->GetRecordCount(), 0);
    EXPECT_TRUE(Table->IsEmpty());
    // Changing the options while the filter is on applies them at once.
    Table->SetFilterOptions({foCaseInsensitive});
    EXPECT_EQ(Table->GetRecordCount(), 1);
    EXPECT_EQ(CurrentId(), 3);
}

TEST_F(DataSetTest, MalformedFilterRaisesAndChangesNothing)
{
    Table->SetFilter("ID < 4");
    Table->SetFiltered(true);
    // Leaves the first record, so that the check at the end can tell staying in place from a reset
    // to the top.
    Table->Next();
    EXPECT_THROW(Table->SetFilter("ID < AND"), EDatabaseError);
    // This text is well formed but names a field that the table does not have; it is refused just
    // like the broken text before it.
    EXPECT_THROW(Table->SetFilter("Missing = 1"), EDatabaseError);
    EXPECT_EQ(Table->GetFilter(), "ID < 4");
    EXPECT_EQ(Table->GetRecordCount(), 3);
    EXPECT_EQ(CurrentId(), 2);
}

// A filter that parses but raises on a record ("N1" is no number) stayed
// in force: every move after it raised too, and an export walking the
// dataset ended the program. Undone, it also left the dataset on its first
// record: it stays on the one it was on.
TEST_F(DataSetTest, FilterThatRaisesOnARecordChangesNothing)
{
    // One way to bring a failing filter into force. FilteredBefore tells whether a working filter,
    // ID < 4 with 3 records, is on at the start.
    struct Case {
        const char* Name;
        bool FilteredBefore;
        std::function<void()> Change;
        Integer Count; // records shown after the refusal
    };
    const TFilterRecordEvent raising = [](TDataSet*, bool&) { throw EDatabaseError("no"); };
    // Switching the filter on, changing its text and installing a handler each make the dataset
    // test its records, so each has to undo itself when a record raises.
    const Case cases[] = {
        {"Filtered", false, [&] { Table->SetFiltered(true); }, RowCount},
        {"Filter", true, [&] { Table->SetFilter("[ID] <> [Name]"); }, 3},
        {"OnFilterRecord", true, [&] { Table->SetOnFilterRecord(raising); }, 3},
    };
    for (const Case& c : cases) {
        // Filtering goes off first so that the next texts are set without being run on records;
        // the text that raises can then be stored for the first case.
        Table->SetFiltered(false);
        Table->SetOnFilterRecord(nullptr);
        Table->SetFilter(c.FilteredBefore ? "ID < 4" : "[ID] <> [Name]");
        Table->SetFiltered(c.FilteredBefore);
        const String filter = Table->GetFilter();
        Table->Next();
        EXPECT_THROW(c.Change(), EDatabaseError) << c.Name;
        EXPECT_EQ(Table->GetFiltered(), c.FilteredBefore) << c.Name;
        EXPECT_EQ(Table->GetFilter(), filter) << c.Name;
        // The handler must be rolled back too: in the third case it is the part that raises.
        EXPECT_FALSE(Table->GetOnFilterRecord()) << c.Name;
        EXPECT_EQ(Table->GetRecordCount(), c.Count) << c.Name;
        EXPECT_EQ(CurrentId(), 2) << c.Name << ": the record before, nothing changed";
        // Walks to the end to prove that moving works again. IDs run from 1 without gaps, so the
        // last ID equals the number of records shown.
        Table->Last();
        EXPECT_EQ(CurrentId(), c.Count) << c.Name;
    }
}

TEST_F(DataSetTest, OnFilterRecordNarrowsTogetherWithTheText)
{
    Table->SetFilter("ID <= 10");
    // During the call the dataset's fields read the record being tested, and the state is
    // dsFilter. Text and handler must both accept: of records 1 to 10 the even ones remain.
    Table->SetOnFilterRecord([](TDataSet* dataSet, bool& accept) {
        accept = dataSet->FieldByName("ID")->GetAsInteger() % 2 == 0;
        EXPECT_EQ(dataSet->GetState(), dsFilter);
    });
    Table->SetFiltered(true);
    EXPECT_EQ(Table->GetRecordCount(), 5);
    std::vector<Integer> ids;
    for (Table->First(); !Table->GetEof(); Table->Next())
        ids.push_back(CurrentId());
    EXPECT_EQ(ids, (std::vector<Integer>{2, 4, 6, 8, 10}));
}

TEST_F(DataSetTest, PostedRecordOutsideTheFilterLeavesTheView)
{
    Table->SetFilter("ID < 5");
    Table->SetFiltered(true);
    Table->Next();
    Table->Edit();
    Table->FieldByName("ID")->SetAsInteger(40);
    Table->Post();
    // Record 2 now has ID 40 and drops out, leaving 1, 3 and 4; the dataset goes on to the record
    // that followed.
    EXPECT_EQ(Table->GetRecordCount(), 3);
    EXPECT_EQ(CurrentId(), 3);
}

// ---- Search -------------------------------------------------------------------

TEST_F(DataSetTest, LocateWithAndWithoutOptions)
{
    Table->Edit();
    Table->FieldByName("Name")->SetAsString("Alpha");
    Table->Post();
    Table->SetRecNo(9);
    Table->Edit();
    Table->FieldByName("Name")->SetAsString("alphabet");
    Table->Post();
    Table->SetRecNo(5);

    // One search for a name, with the ID of the record it should land on.
    struct TCase {
        const char* Value;
        TLocateOptions Options;
        Integer FoundId; // 0: not found, the record stays
    };
    // Record 1 is named Alpha and record 9 alphabet. A partial search for alph skips Alpha because
    // of its capital and finds 9; with case ignored as well, record 1 comes first.
    const TCase cases[] = {
        {"Alpha", {}, 1},
        {"alpha", {}, 0},
        {"alpha", {loCaseInsensitive}, 1},
        {"alph", {}, 0},
        {"alph", {loPartialKey}, 9},
        {"ALPH", {loPartialKey, loCaseInsensitive}, 1},
        {"N7", {}, 7},
    };
    for (const TCase& c : cases) {
        // Starts each search from record 5: a miss must stay there, and a hit on record 1 shows
        // that records before the current one are searched too.
        Table->SetRecNo(5);
        const bool found = Table->Locate("Name", c.Value, c.Options);
        EXPECT_EQ(found, c.FoundId != 0) << c.Value;
        EXPECT_EQ(CurrentId(), c.FoundId ? c.FoundId : 5) << c.Value;
    }
}

TEST_F(DataSetTest, LocateOnSeveralFieldsAndNumbers)
{
    // The values are given in the order of the field names, and all of them must match: 12 with
    // N13 finds nothing, although each exists alone.
    EXPECT_TRUE(Table->Locate("ID;Name", VarArrayOf({12, "N12"}), {}));
    EXPECT_EQ(Table->GetRecNo(), 12);
    EXPECT_FALSE(Table->Locate("ID;Name", VarArrayOf({12, "N13"}), {}));
    EXPECT_EQ(Table->GetRecNo(), 12);
    EXPECT_TRUE(Table->Locate("ID", "17", {})); // text taken to the field's kind
    EXPECT_EQ(CurrentId(), 17);
    // Text that cannot become a number counts as not found and raises no error.
    EXPECT_FALSE(Table->Locate("ID", "not a number", {}));
    // Two fields need a list of values, so a single one is an error.
    EXPECT_THROW(Table->Locate("ID;Name", 3, {}), EDatabaseError);
}

TEST_F(DataSetTest, LookupAnswersWithoutMoving)
{
    Table->SetRecNo(4);
    EXPECT_EQ(VarToStr(Table->Lookup("ID", 11, "Name")), "N11");
    // Several result fields give an array in the order they were named; a single one gives the
    // plain value.
    const Variant both = Table->Lookup("Name", "N6", "ID;Name");
    ASSERT_TRUE(VarIsArray(both));
    EXPECT_EQ(VarArrayGet(both, 0).AsInteger(), 6);
    EXPECT_EQ(VarArrayGet(both, 1).AsString(), "N6");
    // A miss answers null, which a caller cannot tell from a record that holds null in that field.
    EXPECT_TRUE(VarIsNull(Table->Lookup("ID", 999, "Name")));
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(Table->GetRecNo(), 4);
}

TEST_F(DataSetTest, FieldValuesReadAndWriteLists)
{
    const Variant values = Table->GetFieldValues("ID;Name");
    EXPECT_EQ(VarArrayGet(values, 0).AsInteger(), 1);
    EXPECT_EQ(VarArrayGet(values, 1).AsString(), "N1");
    EXPECT_EQ(Table->GetFieldValues("Name").AsString(), "N1");
    Table->Edit();
    Table->SetFieldValues("ID;Name", VarArrayOf({5, "five"}));
    // Reads the record being edited, so the new ID shows before anything is posted.
    EXPECT_EQ(CurrentId(), 5);
    // Null is accepted for a list of fields and clears each of them; another single value, such as
    // 3 below, raises.
    Table->SetFieldValues("ID;Name", Null());
    EXPECT_TRUE(Table->FieldByName("ID")->GetIsNull());
    EXPECT_TRUE(Table->FieldByName("Name")->GetIsNull());
    EXPECT_THROW(Table->SetFieldValues("ID;Name", 3), EDatabaseError);
    Table->Cancel();
}

TEST_F(DataSetTest, FieldListsAndNames)
{
    std::vector<TField*> fields;
    // The result follows the order asked for, not the order in the table, and the blank after the
    // semicolon is ignored.
    Table->GetFieldList(fields, "Name; ID");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->GetFieldName(), "Name");
    EXPECT_EQ(fields[1]->GetFieldName(), "ID");
    EXPECT_THROW(Table->GetFieldList(fields, "ID;Other"), EDatabaseError);
    TStringList names;
    Table->GetFieldNames(&names);
    EXPECT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names.Get(1), "Name");
    // The table made these fields itself from its definitions; fields created in code give false,
    // as in the calculated field tests.
    EXPECT_TRUE(Table->GetDefaultFields());
    EXPECT_EQ(Table->FieldByName("ID")->GetFieldNo(), 1);
}

TEST_F(DataSetTest, FieldIndexReordersAndReportsLayout)
{
    TRecordingLink link;
    link.SetDataSource(Source);
    link.Log.clear();
    // Moving Name to the front pushes ID to index 1. The link hears one Layout for the whole
    // reordering.
    Table->FieldByName("Name")->SetIndex(0);
    EXPECT_EQ(Table->GetFields()->GetFields(0)->GetFieldName(), "Name");
    EXPECT_EQ(Table->FieldByName("ID")->GetIndex(), 1);
    EXPECT_EQ(link.Take(), "Layout");
    Table->FieldByName("ID")->SetDisplayLabel("Number");
    EXPECT_EQ(link.Take(), "Layout");
    link.SetDataSource(nullptr);
}

// ---- Data sources ----------------------------------------------------------------

TEST_F(DataSetTest, CircularDataLinksAreRefused)
{
    auto* detail = new TMemoryDataSet(Root.get());
    detail->SetName("Detail");
    detail->GetFieldDefs()->Add("ID", ftInteger);
    auto* detailSource = new TDataSource(Root.get());
    detailSource->SetName("DetailSource");
    detailSource->SetDataSet(detail);
    // Detail now depends on Source, and so on Table, while DetailSource shows Detail.
    detail->SetMasterSource(Source);
    EXPECT_FALSE(detail->IsLinkedTo(Source));
    // The question is whether the source's chain leads back to this dataset. DetailSource leads to
    // Detail, its master Source and then Table, so the answer is yes; in the call above, Source
    // leads to Table and ends there.
    EXPECT_TRUE(Table->IsLinkedTo(detailSource));
    EXPECT_EQ(MessageOf([&] { Table->SetMasterSource(detailSource); }),
              "Table1: Circular datalinks are not allowed");
    // The shortest loop: a dataset that is its own master.
    EXPECT_EQ(MessageOf([&] { detail->SetMasterSource(detailSource); }),
              "Detail: Circular datalinks are not allowed");
    EXPECT_EQ(Table->GetMasterSource(), nullptr);
}

TEST_F(DataSetTest, DataSourceStateFollowsTheDataset)
{
    std::vector<String> log;
    Source->OnStateChange = [&](TObject*) { log.push_back("State"); };
    // A null field means that the whole record may have changed.
    Source->OnDataChange = [&](TObject*, TField* field) {
        log.push_back("Data(" + (field ? field->GetFieldName() : String("nil")) + ")");
    };
    Table->Edit();
    EXPECT_EQ(Source->GetState(), dsEdit);
    Table->FieldByName("ID")->SetAsInteger(3);
    Table->Cancel();
    Source->SetEnabled(false);
    EXPECT_EQ(Source->GetState(), dsInactive);
    Table->Next();
    Source->SetEnabled(true);
    EXPECT_EQ(Source->GetState(), dsBrowse);
    // Edit gives the first two entries, the write to ID the third, and Cancel the next two.
    // Disabling gives one State, the move made meanwhile gives nothing, and enabling gives State
    // and Data(nil) to catch up.
    const std::vector<String> expected{"State",     "Data(nil)", "Data(ID)", "State",
                                       "Data(nil)", "State",     "State",    "Data(nil)"};
    EXPECT_EQ(log, expected);
}

TEST_F(DataSetTest, AutoEditPutsTheDatasetIntoEditState)
{
    Source->Edit();
    EXPECT_EQ(Table->GetState(), dsEdit);
    Table->Cancel();
    Source->SetAutoEdit(false);
    // With AutoEdit off, the request is ignored without an error.
    Source->Edit();
    EXPECT_EQ(Table->GetState(), dsBrowse);
}

// ---- Calculated and lookup fields -------------------------------------------------

class CalculatedFieldsTest : public ::testing::Test {
protected:
    // Builds the lookup table first and fills it, since the second table needs it as soon as it
    // opens and calculates. The fields of the second table are created by hand: Code is stored,
    // Twice is computed in OnCalcFields, and CodeText is fetched from Codes.
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Codes = new TMemoryDataSet(Root.get());
        Codes->GetFieldDefs()->Add("Code", ftInteger);
        Codes->GetFieldDefs()->Add("Text", ftString, 10);
        Codes->Open();
        Codes->AppendRecord({1, "one"});
        Codes->AppendRecord({2, "two"});

        Table = new TMemoryDataSet(Root.get());
        Table->SetName("Orders");
        auto* code = new TIntegerField(Root.get());
        code->SetFieldName("Code");
        code->SetDataSet(Table);
        auto* twice = new TIntegerField(Root.get());
        twice->SetFieldName("Twice");
        twice->SetFieldKind(fkCalculated);
        twice->SetDataSet(Table);
        auto* text = new TStringField(Root.get());
        text->SetFieldName("CodeText");
        text->SetFieldKind(fkLookup);
        // Takes Code from the order, finds the row with the same Code in Codes and shows its Text,
        // so code 1 gives "one".
        text->SetKeyFields("Code");
        text->SetLookupDataSet(Codes);
        text->SetLookupKeyFields("Code");
        text->SetLookupResultField("Text");
        text->SetDataSet(Table);
        Table->OnCalcFields = [](TDataSet* dataSet) {
            dataSet->SetTag(dataSet->GetTag() + 1);
            const TField* code = dataSet->FieldByName("Code");
            // A record without a code, such as one just appended, leaves Twice empty.
            if (!code->GetIsNull())
                dataSet->FieldByName("Twice")->SetAsInteger(code->GetAsInteger() * 2);
        };
        Table->Open();
        Table->AppendRecord({1});
        Table->AppendRecord({2});
        // Codes has no row 3, so this record covers a lookup that finds nothing.
        Table->AppendRecord({3});
        Table->First();
    }

    // Root owns both tables and the fields; the raw pointers below only refer to them and go stale
    // once Root is destroyed.
    std::unique_ptr<TComponent> Root;
    TMemoryDataSet* Codes = nullptr;
    TMemoryDataSet* Table = nullptr;
};

TEST_F(CalculatedFieldsTest, ValuesFollowEachRecord)
{
    EXPECT_FALSE(Table->GetDefaultFields());
    EXPECT_EQ(Table->FieldByName("Twice")->GetAsInteger(), 2);
    EXPECT_EQ(Table->FieldByName("CodeText")->GetAsString(), "one");
    Table->Next();
    EXPECT_EQ(Table->FieldByName("Twice")->GetAsInteger(), 4);
    EXPECT_EQ(Table->FieldByName("CodeText")->GetAsString(), "two");
    Table->Next();
    // Code 3 has no match in Codes, so the lookup gives null and no error.
    EXPECT_TRUE(Table->FieldByName("CodeText")->GetIsNull());
    EXPECT_FALSE(Table->FieldByName("Twice")->GetCanModify());
}

TEST_F(CalculatedFieldsTest, EditingRecalculatesAndCalculatedValuesAreReadOnly)
{
    Table->Edit();
    Table->FieldByName("Code")->SetAsInteger(2);
    // The values follow the write to Code at once, before the record is posted.
    EXPECT_EQ(Table->FieldByName("Twice")->GetAsInteger(), 4);
    EXPECT_EQ(Table->FieldByName("CodeText")->GetAsString(), "two");
    // Refused even in edit state: only the calculation itself may write this field.
    EXPECT_THROW(Table->FieldByName("Twice")->SetAsInteger(9), EDatabaseError);
    Table->Post();
    EXPECT_EQ(Table->FieldByName("Twice")->GetAsInteger(), 4);
}

TEST_F(CalculatedFieldsTest, CachedLookupAndFilterOnACalculatedField)
{
    Table->Close();
    Table->FieldByName("CodeText")->SetLookupCache(true);
    Table->Open();
    // The cache holds one entry for each row of Codes, and the lookup then gives the same text as
    // without it.
    EXPECT_EQ(Table->FieldByName("CodeText")->GetLookupList()->GetCount(), 2);
    EXPECT_EQ(Table->FieldByName("CodeText")->GetAsString(), "one");
    Table->SetFilter("Twice >= 4");
    Table->SetFiltered(true);
    // The filter sees calculated values: Twice is 2, 4 and 6, so codes 2 and 3 pass and the
    // dataset stands on code 2.
    EXPECT_EQ(Table->GetRecordCount(), 2);
    EXPECT_EQ(Table->FieldByName("Code")->GetAsInteger(), 2);
}

TEST_F(CalculatedFieldsTest, IncompleteLookupDefinitionRefusesToOpen)
{
    Table->Close();
    // An incomplete definition is accepted while the table is closed; the error comes when it is
    // opened.
    Table->FieldByName("CodeText")->SetLookupResultField("");
    try {
        Table->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), "Orders: Lookup information for field 'CodeText' is incomplete");
    }
    // The failed open leaves the table closed, not half open.
    EXPECT_FALSE(Table->GetActive());
    // A dataset cannot serve as the lookup table of its own field.
    EXPECT_THROW(Table->FieldByName("CodeText")->SetLookupDataSet(Table), EDatabaseError);
}

} // namespace
