// TFieldDataLink: the link of a control showing one field, and the
// dataset actions every link passes to its data source.

#include "DataSetTestSupport.h"

#include "platform/classes/Actions.h"

namespace {

// Checks how a field link finds its field, carries edits between a control and the dataset, and
// lets go when either end is destroyed. SetUp makes each callback append a word to Log, and Take()
// joins and empties those words, so an expected string states both which events came and in what
// order. The callbacks are in place before a test attaches Source, so attaching is logged too;
// tests that don't care about it clear Log first. Tests mostly name the field, attach Source, act
// on Link or Table, and then compare the log and the dataset state.
class DataLinkFieldTest : public TNumberedTable {
protected:
    void SetUp() override
    {
        TNumberedTable::SetUp();
        Control = new TComponent(Root.get());
        Control->SetName("Edit1");
        Link.SetControl(Control);
        Link.OnDataChange = [this](TObject*) { Log.push_back("Data"); };
        // The word depends on the link's state at the moment of the call, so the log also proves
        // that the state had already switched when the event came.
        Link.OnEditingChange = [this](TObject*) {
            Log.push_back(Link.GetEditing() ? "Editing" : "Browsing");
        };
        Link.OnActiveChange = [this](TObject*) { Log.push_back("Active"); };
        // Plays the control's part when the dataset asks for pending input: it writes Typed into
        // the field, as an edit box would write its text.
        Link.OnUpdateData = [this](TObject*) {
            Log.push_back("UpdateData");
            Link.GetField()->SetAsString(Typed);
        };
    }
    void TearDown() override
    {
        // Some tests have already detached the link or freed Source; setting null again is
        // harmless there.
        Link.SetDataSource(nullptr);
        // The hook is set through a free function and not on the link, so without this reset it
        // would carry over into the next test.
        SetDBFocusControlProc(nullptr);
    }

    // Joins the words with single spaces and empties the log, so each expectation covers only what
    // happened since the previous Take() or clear.
    String Take()
    {
        String joined;
        for (const String& entry : Log)
            joined += (joined.empty() ? "" : " ") + entry;
        Log.clear();
        return joined;
    }

    TFieldDataLink Link;
    TComponent* Control = nullptr;
    std::vector<String> Log;
    String Typed = "typed";
};

TEST_F(DataLinkFieldTest, ResolvesItsFieldWhenActive)
{
    Link.SetFieldName("Name");
    // A name alone gives no field: with no dataset to search, the link keeps the name and resolves
    // it later.
    EXPECT_EQ(Link.GetField(), nullptr);
    Link.SetDataSource(Source);
    EXPECT_EQ(Link.GetField(), Table->FieldByName("Name"));
    // Log has not been cleared since SetUp, so this also shows that naming the field without a
    // source fired nothing.
    EXPECT_EQ(Take(), "Data Active");
    EXPECT_TRUE(Link.GetCanModify());
    Table->Close();
    EXPECT_EQ(Link.GetField(), nullptr);
    // Closing gives the same two words as attaching: the field is dropped first, which is a data
    // change, and the activity change follows.
    EXPECT_EQ(Take(), "Data Active");
}

TEST_F(DataLinkFieldTest, AMissingFieldIsNamedByTheControl)
{
    Link.SetDataSource(Source);
    try {
        Link.SetFieldName("Nope");
        // FAIL() returns from the test body, so the check after the try block runs only if the
        // expected error was raised.
        FAIL() << "resolved";
    } catch (const EDatabaseError& e) {
        // The prefix is the name given to Control in SetUp, not the name of the dataset.
        EXPECT_EQ(e.GetMessage(), "Edit1: Field 'Nope' not found");
    }
    EXPECT_EQ(Link.GetField(), nullptr);
}

TEST_F(DataLinkFieldTest, EditWriteAndPost)
{
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    Log.clear();
    EXPECT_TRUE(Link.Edit());
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_EQ(Take(), "Editing Data");
    // Not modified: nothing is written.
    Table->Post();
    EXPECT_EQ(Take(), "Browsing Data");
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "N1");

    Link.Edit();
    // This mark is what makes Post ask for the control's text; the first Post above ran without it
    // and left N1 in place.
    Link.Modified();
    Log.clear();
    Table->Post();
    // UpdateData comes before Browsing: the text must reach the field while the dataset is still
    // in edit state. The write itself adds no Data word of its own.
    EXPECT_EQ(Take(), "UpdateData Browsing Data");
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "typed");
    EXPECT_FALSE(Link.GetModified());
}

TEST_F(DataLinkFieldTest, OtherFieldsDoNotDisturbTheControl)
{
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    Link.Edit();
    Link.Modified();
    Log.clear();
    // The link shows Name, so a change to ID must neither redraw the control nor drop the text the
    // user has typed but not yet stored.
    Table->FieldByName("ID")->SetAsInteger(9);
    EXPECT_EQ(Take(), "");
    EXPECT_TRUE(Link.GetModified());
    // Reset gives up the pending input: the control is told to show the field again and the
    // modified mark goes, while the dataset stays in edit state until Cancel.
    Link.Reset();
    EXPECT_EQ(Take(), "Data");
    EXPECT_FALSE(Link.GetModified());
    Table->Cancel();
}

TEST_F(DataLinkFieldTest, ReadOnlyLinksAndFieldsDoNotEdit)
{
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    Link.SetReadOnly(true);
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(Table->GetState(), dsBrowse);
    Link.SetReadOnly(false);
    // The link's own flag is off again here, so the refusal below comes from the field alone.
    Table->FieldByName("Name")->SetReadOnly(true);
    EXPECT_FALSE(Link.GetCanModify());
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(Table->GetState(), dsBrowse);
}

TEST_F(DataLinkFieldTest, FocusIsHandedToTheControlThroughTheHook)
{
    // Attached before Link, so it is asked after it.
    TRecordingLink earlier;
    earlier.SetVisualControl(true);
    earlier.SetDataSource(Source);
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    SetDBFocusControlProc([](TComponent* control) { return control->GetName() == "Edit1"; });
    earlier.Log.clear();
    // Visual links are asked last first: the field link takes the focus and
    // clears the request, so the links asked after it see nil.
    Table->FieldByName("Name")->FocusControl();
    EXPECT_EQ(earlier.Take(), "Focus(nil)");
    // With no hook nobody claims the focus, and the request reaches the other link with its field
    // intact.
    SetDBFocusControlProc(nullptr);
    Table->FieldByName("Name")->FocusControl();
    EXPECT_EQ(earlier.Take(), "Focus(Name)");
    earlier.SetDataSource(nullptr);
}

class TDataSetTestAction : public TBasicAction {
public:
    explicit TDataSetTestAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    // The pointer converts to bool, so a target of another type, or null, gives false.
    bool HandlesTarget(TObject* Target) override { return dynamic_cast<TDataSource*>(Target); }
    void ExecuteTarget(TObject* Target) override
    {
        // Relies on HandlesTarget having accepted Target: the cast result is used at once, and the
        // source must have a dataset.
        dynamic_cast<TDataSource*>(Target)->GetDataSet()->Last();
    }
    void UpdateTarget(TObject* Target) override
    {
        Updated = dynamic_cast<TDataSource*>(Target) != nullptr;
    }
    bool Updated = false;
};

TEST_F(DataLinkFieldTest, DatasetActionsTargetTheDataSource)
{
    Link.SetDataSource(Source);
    auto* action = new TDataSetTestAction(Root.get());
    EXPECT_TRUE(Link.UpdateAction(action));
    EXPECT_TRUE(action->Updated);
    EXPECT_TRUE(Link.ExecuteAction(action));
    // The action calls Last(), so standing on the last ID proves that it ran against this link's
    // data source.
    EXPECT_EQ(CurrentId(), RowCount);
    auto* other = new TBasicAction(Root.get());
    // A plain action does not accept the data source, so the link reports it as not handled.
    EXPECT_FALSE(Link.ExecuteAction(other));
}

TEST_F(DataLinkFieldTest, AFixedDataSourceCannotChange)
{
    Link.SetDataSource(Source);
    Link.SetDataSourceFixed(true);
    auto* another = new TDataSource(Root.get());
    another->SetName("Another");
    try {
        Link.SetDataSource(another);
        FAIL() << "changed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), "DataSource cannot be changed");
    }
    // Lifts the lock so that TearDown can set the source to null.
    Link.SetDataSourceFixed(false);
}

TEST_F(DataLinkFieldTest, FreeingTheDataSourceDetachesItsLinks)
{
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    Source->Free();
    // Clears the fixture's pointer so that nothing later touches the freed object.
    Source = nullptr;
    EXPECT_EQ(Link.GetDataSource(), nullptr);
    EXPECT_FALSE(Link.GetActive());
    EXPECT_EQ(Link.GetField(), nullptr);
}

TEST_F(DataLinkFieldTest, FreeingTheDatasetDeactivatesTheSource)
{
    Link.SetFieldName("Name");
    Link.SetDataSource(Source);
    Table->Free();
    Table = nullptr;
    // The data source outlives its dataset: it drops the pointer and reports itself inactive, and
    // the link follows.
    EXPECT_EQ(Source->GetDataSet(), nullptr);
    EXPECT_EQ(Source->GetState(), dsInactive);
    EXPECT_FALSE(Link.GetActive());
}

} // namespace
