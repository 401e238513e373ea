// The lookup grid: key, list position and data fields in step, the special
// row, the keys, the incremental search and the field lists.

#include "LookupTestSupport.h"

#include "platform/controls/WinUser.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Clock.h"

#include <functional>

namespace {

// Works a lookup grid over a small list whose records are keyed 1, 2, 3 and so on in the order
// their names are given, and checks that three things stay in step: the grid's key, the list's
// current record and, where one is bound, the data field. A key set from code moves the list; a
// key press, a typed character or a mouse press moves the list and gives the grid a new key, which
// is written to the data field. The list is filled before the grid is bound to it. Time is the
// harness's own, so the search timeout is tested by advancing it.
class LookupGridTest : public TLookupFixture {};

// A Null key matches no record, so the key index is -1 whether or not a special row shows. With
// the special row visible and its own value left unset, Null selects that row and its text becomes
// the display text.
TEST_F(LookupGridTest, NullKeyIsNeverLocatedAndSelectsANullSpecRow)
{
    FillList({"Abbey", "abc", "Bob"});
    TProbeLookupGrid* grid = ListGrid();
    EXPECT_TRUE(VarIsNull(grid->GetKeyValue()));
    EXPECT_EQ(grid->GetKeyIndex(), -1);
    EXPECT_FALSE(grid->SpecRowSelected());

    grid->GetSpecRow()->SetCellsText("(none)");
    grid->GetSpecRow()->SetVisible(true);
    // Key 2 comes first so that the Null after it is a real change, which has to drop a located
    // record.
    grid->SetKeyValue(2);
    grid->SetKeyValue(Null());
    EXPECT_EQ(grid->GetKeyIndex(), -1);
    EXPECT_TRUE(grid->SpecRowSelected());
    EXPECT_EQ(grid->GetKeyDisplayText(), "(none)");
}

TEST_F(LookupGridTest, KeyNotInListShowsSpecRowOnlyWhenAskedTo)
{
    struct Case {
        const char* Name;
        bool ShowIfNotInKeyList;
        bool SpecSelected;
        const char* Display;
    } cases[] = {
        {"shown", true, true, "(none)"},
        {"first record", false, false, "Abbey"},
    };
    FillList({"Abbey", "abc", "Bob"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbeLookupGrid* grid = ListGrid();
        grid->GetSpecRow()->SetCellsText("(none)");
        // The value -1 differs from the key 99 used below, so the row can only be selected through
        // ShowIfNotInKeyList, not because its value equals the key.
        grid->GetSpecRow()->SetValue(-1);
        grid->GetSpecRow()->SetShowIfNotInKeyList(c.ShowIfNotInKeyList);
        grid->GetSpecRow()->SetVisible(true);
        // Starts away from the first record, so that the RecNo of 1 checked below proves the
        // unknown key moved the list there.
        List->Last();
        grid->SetKeyValue(99);
        EXPECT_EQ(grid->SpecRowSelected(), c.SpecSelected);
        EXPECT_EQ(grid->GetKeyDisplayText(), c.Display);
        if (!c.ShowIfNotInKeyList) {
            EXPECT_EQ(List->GetRecNo(), 1);
        }
        // Each case builds its own grid; the old one goes first so that it no longer follows the
        // shared list while the next case moves it.
        delete grid;
    }
}

// The special row sits above the first record in key order: Up from the first record goes to it
// and makes the key Null, and Down comes back.
TEST_F(LookupGridTest, UpAtFirstRecordSelectsSpecRowAndDownLeavesIt)
{
    FillList({"Abbey", "abc", "Bob"});
    TProbeLookupGrid* grid = ListGrid();
    grid->GetSpecRow()->SetCellsText("(none)");
    grid->GetSpecRow()->SetVisible(true);
    grid->SetKeyValue(1);
    List->First(); // at BOF
    ASSERT_FALSE(grid->SpecRowSelected());

    Word key = VK_UP;
    grid->KeyDown(key, {});
    EXPECT_TRUE(grid->SpecRowSelected());
    EXPECT_TRUE(VarIsNull(grid->GetKeyValue()));
    EXPECT_EQ(grid->GetKeyDisplayText(), "(none)");

    // Down from the special row lands on key 1, not 2: leaving that row uses up the key press, and
    // only the next Down steps the list.
    key = VK_DOWN;
    grid->KeyDown(key, {});
    EXPECT_FALSE(grid->SpecRowSelected());
    EXPECT_EQ(grid->GetKeyValue(), Variant(1));
    // Set again although the value is the same, because KeyDown takes the key by reference and may
    // clear it once handled.
    key = VK_DOWN;
    grid->KeyDown(key, {});
    EXPECT_EQ(grid->GetKeyValue(), Variant(2));
    EXPECT_EQ(grid->GetKeyDisplayText(), "abc");
}

// The search collects what is typed within 2 s of the last key of any
// lookup grid, at most 32 characters.
TEST_F(LookupGridTest, SearchCollectsTypedCharactersWithinTwoSeconds)
{
    // The last name is 40 characters long, past the limit of 32, so every prefix typed below still
    // matches it and only the limit can stop the text.
    FillList({"Abbey", "abc", "Bob", String(40, 'z')});
    TProbeLookupGrid* grid = ListGrid();
    // The time of the last search key is shared by the lookup grids, so a key from an earlier test
    // must be well out of the two seconds.
    Harness.Advance(5000);
    grid->ProcessSearchKey('a');
    Harness.Advance(1000);
    grid->ProcessSearchKey('b');
    EXPECT_EQ(grid->GetSearchText(), "ab");
    EXPECT_EQ(grid->GetKeyValue(), Variant(1));
    // Letter case is ignored: "ab" stops at the first match, Abbey (key 1), and only the added "c"
    // moves on to abc (key 2).
    grid->ProcessSearchKey('c');
    EXPECT_EQ(grid->GetKeyValue(), Variant(2));

    // One millisecond past the two seconds, so "b" starts a new text and finds Bob; added to the
    // old one it would give "abcb", which no name begins with.
    Harness.Advance(2001);
    grid->ProcessSearchKey('b');
    EXPECT_EQ(grid->GetSearchText(), "b");
    EXPECT_EQ(grid->GetKeyValue(), Variant(3));

    // Backspace and Escape each leave the search text empty.
    for (Char key : {'\b', '\x1b'}) {
        grid->ProcessSearchKey('b');
        grid->ProcessSearchKey(key);
        EXPECT_EQ(grid->GetSearchText(), "");
    }

    Harness.Advance(3000);
    // One character more than the limit: the 33rd is refused, and the text and the located record
    // stay as they were.
    for (Integer i = 0; i < 33; ++i)
        grid->ProcessSearchKey('z');
    EXPECT_EQ(grid->GetSearchText(), String(32, 'z'));
    EXPECT_EQ(grid->GetKeyValue(), Variant(4));
}

// A UTF-8 character arrives as a lead byte with its trail bytes queued.
TEST_F(LookupGridTest, SearchTakesMultiByteCharactersWholeAndCountsThem)
{
    String longName;
    for (Integer i = 0; i < 40; ++i)
        longName += "张";
    FillList({"李四", "张三", longName});
    TProbeLookupGrid* grid = ListGrid();
    Form->Show();
    Harness.ProcessMessages();
    // The trail bytes are posted before the lead byte is handed over, since ProcessSearchKey
    // fetches the rest of the character from the window's queue during that call.
    auto typeChar = [&](const String& Character) {
        for (std::size_t i = 1; i < Character.size(); ++i)
            PostMessage(grid->GetHandle(), WM_CHAR, static_cast<unsigned char>(Character[i]), 0);
        grid->ProcessSearchKey(Character[0]);
    };
    Harness.Advance(5000);
    typeChar("张");
    EXPECT_EQ(grid->GetSearchText(), "张");
    // Two names begin with this character; the first in list order wins, so the key is 2 and not
    // 3.
    EXPECT_EQ(grid->GetKeyValue(), Variant(2));
    for (Integer i = 0; i < 40; ++i)
        typeChar("张");
    // The limit counts characters, not bytes: 41 were typed, 32 are kept, and at three bytes each
    // that makes 96 bytes.
    EXPECT_EQ(grid->GetSearchText(), longName.substr(0, 32 * 3));
    EXPECT_EQ(grid->GetKeyValue(), Variant(3));
    TMsg left{};
    EXPECT_FALSE(PeekMessage(&left, grid->GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
                 left.wParam == 0xE5)
        << "a refused character's bytes are taken whole";
}

TEST_F(LookupGridTest, ListFieldsDefaultToKeysAndIndexOutsideTakesFirst)
{
    FillList({"Abbey", "abc"});
    TProbeLookupGrid* grid = MakeGrid();
    grid->SetListSource(ListSource);
    grid->SetKeyFieldName("ID");
    // With no list field named, the key field is shown in its place.
    ASSERT_EQ(grid->GetListFields().size(), 1u);
    EXPECT_EQ(grid->GetListFields()[0]->GetFieldName(), "ID");

    // Index 5 lies outside the two names, so the first one, ID, is displayed.
    grid->SetListFieldIndex(5);
    grid->SetListFieldName("ID;NAME");
    EXPECT_EQ(grid->GetDisplayField()->GetFieldName(), "ID");
    // The names are now the other way round, so getting ID here shows that index 1 is really used
    // and is not falling back to the first name.
    grid->SetListFieldIndex(1);
    grid->SetListFieldName("NAME;ID");
    EXPECT_EQ(grid->GetDisplayField()->GetFieldName(), "ID");
}

TEST_F(LookupGridTest, BindingErrorsRaiseTheirTexts)
{
    FillList({"Abbey", "abc"});
    // The fields are made by hand before Data opens, because a lookup field exists only as a field
    // object and cannot come from the table's own columns.
    auto* cust = new TIntegerField(Form);
    cust->SetFieldName("CUST");
    cust->SetDataSet(Data);
    auto* name = new TStringField(Form);
    name->SetFieldName("CUSTNAME");
    name->SetFieldKind(fkLookup);
    name->SetKeyFields("CUST");
    name->SetLookupDataSet(List);
    name->SetLookupKeyFields("ID");
    name->SetLookupResultField("NAME");
    name->SetDataSet(Data);
    Data->Open();
    Data->AppendRecord({2});

    TProbeLookupGrid* grid = MakeGrid();
    grid->SetDataSource(DataSource);
    grid->SetDataFieldName("CUSTNAME");
    // Bound to a lookup field, the grid takes its list and key from that field: CUST holds 2, so
    // the text is "abc". Setting either on the grid itself is then refused, as checked below.
    EXPECT_TRUE(grid->GetLookupMode());
    EXPECT_EQ(grid->GetKeyValue(), Variant(2));
    EXPECT_EQ(grid->GetKeyDisplayText(), "abc");
    // Fails when the step raises nothing or raises another text; an exception of another type
    // escapes and fails the test as well.
    auto raises = [](auto Step, const String& Text) {
        try {
            Step();
            ADD_FAILURE() << "no error, expected " << Text;
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(E.GetMessage(), Text);
        }
    };
    raises([&] { grid->SetKeyFieldName("ID"); }, SPropDefByLookup);
    raises([&] { grid->SetListSource(ListSource); }, SPropDefByLookup);

    // Data that follows the list: a loop through the two links.
    auto* detail = new TMemoryDataSet(Form);
    // The detail follows the list as its master, while a grid bound to its CUST would move the
    // list to match the detail, so each would drive the other.
    detail->SetMasterSource(ListSource);
    detail->GetFieldDefs()->Add("CUST", ftInteger);
    detail->Open();
    auto* detailSource = new TDataSource(Form);
    detailSource->SetDataSet(detail);
    // A fresh grid is needed, as the first is in lookup mode and refuses a list source.
    TProbeLookupGrid* other = ListGrid();
    other->SetDataSource(detailSource);
    raises([&] { other->SetDataFieldName("CUST"); }, SCircularDataLink);
}

// A press on a row whose choice shows a box (the data field refuses the
// key, a handler's message) loses its release to the box. The grid went
// on choosing whatever row the pointer then crossed with no button held,
// writing each into the data field. It chooses no more until the next
// press.
TEST_F(LookupGridTest, BoxShownByAChoiceLeavesNoChoosingBehind)
{
    FillList({"Ann", "Bob", "Cid", "Dan", "Eve"});
    FillData(1);
    TProbeLookupGrid* grid = ListGrid();
    grid->SetDataSource(DataSource);
    grid->SetDataFieldName("CUST");
    Form->Show();
    grid->SetFocus();
    Harness.ProcessMessages();
    // Rows count from 0 below the titles, so row 2 is Cid with key 3, the key the first case
    // refuses.
    auto rowPoint = [&](Integer Row) {
        const TRect r = grid->CellRect(grid->GetIndicatorOffset(), grid->GetTitleOffset() + Row);
        return Point(r.Left + 5, (r.Top + r.Bottom) / 2);
    };
    TField* cust = Data->FieldByName("CUST");
    struct Case {
        const char* Name;
        std::function<void()> Arm;
    };
    const Case cases[] = {
        {"the field refuses the key",
         [&] {
             cust->OnValidate = [](TField* F) {
                 if (F->GetAsInteger() == 3)
                     throw Exception("Cid is closed");
             };
         }},
        {"OnClick shows a box",
         [&] {
             grid->OnClick = [&](TObject*) {
                 // Shows a box only while none is recorded, so further clicks could not add to the
                 // count of one.
                 if (Harness.GetMessageBoxes().empty())
                     Application->MessageBox("Chosen", "Lookup", MB_OK);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the edit a previous case left open, so each case starts from the stored record.
        Data->Cancel();
        grid->SetKeyValue(1);
        c.Arm();
        Harness.ClearMessageBoxes();
        Harness.Advance(1000);
        Harness.MouseMove(grid, rowPoint(2));
        Harness.MouseDown(grid, rowPoint(2));
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        // Removed because the second case presses the same row, whose key 3 would otherwise be
        // refused again.
        cust->OnValidate = nullptr;
        // Read back rather than written as a constant, since a refused key and an accepted one
        // leave different values in the field.
        const Variant chosen = cust->GetValue();
        // The release went to the box; the pointer moves on with no button.
        for (const Integer row : {3, 4}) {
            const TPoint p = rowPoint(row);
            // A wParam of 0 says that no button is held. Rows 3 and 4 carry keys 4 and 5, so a
            // grid still choosing would change the field.
            grid->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
        }
        // Lets time pass before the checks, so that a choice made late would be caught too.
        Harness.Advance(500);
        EXPECT_TRUE(VarEquals(cust->GetValue(), chosen)) << cust->GetAsString();
        EXPECT_TRUE(VarEquals(grid->GetKeyValue(), chosen));
        // Ends the press that was never released, so the next case begins with a new one.
        Harness.MouseUp(grid, rowPoint(2));
    }
}

TEST_F(LookupGridTest, ChoosingWritesATwoFieldKeyAsArray)
{
    List->GetFieldDefs()->Add("K1", ftInteger);
    List->GetFieldDefs()->Add("K2", ftString, 10);
    List->GetFieldDefs()->Add("NAME", ftString, 30);
    List->Open();
    // Both records share K1, so only K2 tells them apart; a key cut down to its first field would
    // find "one-a".
    List->AppendRecord({1, "a", "one-a"});
    List->AppendRecord({1, "b", "one-b"});
    List->First();
    Data->GetFieldDefs()->Add("D1", ftInteger);
    Data->GetFieldDefs()->Add("D2", ftString, 10);
    Data->Open();
    Data->AppendRecord({Null(), Null()});
    TProbeLookupGrid* grid = MakeGrid();
    grid->SetListSource(ListSource);
    grid->SetKeyFieldName("K1;K2");
    grid->SetListFieldName("NAME");
    grid->SetDataSource(DataSource);
    grid->SetDataFieldName("D1;D2");
    List->Last();
    // Takes the list's current record as the key. The key fields pair with the data fields by
    // position, K1 to D1 and K2 to D2, and the grid holds both values as one array.
    grid->SelectCurrent();
    EXPECT_EQ(Data->FieldByName("D1")->GetAsInteger(), 1);
    EXPECT_EQ(Data->FieldByName("D2")->GetAsString(), "b");
    ASSERT_TRUE(VarIsArray(grid->GetKeyValue()));
    EXPECT_EQ(grid->GetKeyDisplayText(), "one-b");
}

} // namespace
