// The grid's in-place editor: its kind by column, the text rectangle, the
// pick list, drop-down keys, stepping, the calculator, completion in a
// lookup column and the missing-value mark.

#include "DBGridTestSupport.h"

#include "grid/DBLookupGridsEh.h"

#include "grid/CalculatorEh.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "platform/controls/WinUser.h"

namespace {

// Drives the grid's in-place editor with key presses and setter calls, then compares its kind,
// text, rectangle, drop-down and painted pixels with expected values. The fixture tests open a
// two-row table, set up the columns, and then go through Show, Select and Editor, so that the
// editor is fetched only once the grid has focus and the wanted cell is current. The lookup tests
// build a form of their own with two linked datasets. Tests that change the pending text or record
// end with Cancel, so nothing is posted.
class InplaceEditorTest : public TDBGridFixture {
protected:
    // N integer, S string, D date, T time, DT date-time, F float; two rows.
    void OpenEditTable()
    {
        // The definitions must be complete before Open, which creates the dataset's fields from
        // them.
        Table->GetFieldDefs()->Add("N", ftInteger);
        Table->GetFieldDefs()->Add("S", ftString, 20);
        Table->GetFieldDefs()->Add("D", ftDate);
        Table->GetFieldDefs()->Add("T", ftTime);
        Table->GetFieldDefs()->Add("DT", ftDateTime);
        Table->GetFieldDefs()->Add("F", ftFloat);
        Table->Open();
        // Dates are day numbers and times are fractions of a day: 0.5 is noon, and 45300.25 is six
        // in the morning of day 45300. Later tests count on this first row, with N 5, S beta and F
        // 1.5.
        Table->AppendRecord({5, "beta", 45300.0, 0.5, 45300.25, 1.5});
        Table->AppendRecord({7, "gamma", 45301.0, 0.25, 45301.5, 2.5});
        Table->First();
        Grid->SetDataSource(Source);
        Grid->GetColumns()->SetState(csCustomized); // set-up survives the layouts
    }
    // The editor stays displayed on the focused cell because of dgAlwaysShowEditor. Messages are
    // pumped last, so that showing and focusing are finished before a test sends keys. It may run
    // several times in one test, each time with another Flat.
    void Show(bool Flat = false)
    {
        Grid->SetFlat(Flat);
        Grid->SetDataSource(Source);
        Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowEditor);
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that has a result. A null editor is therefore recorded as a failure and still
    // handed to the caller.
    TDBGridInplaceEdit* Editor()
    {
        Grid->ShowEditor();
        Harness.ProcessMessages();
        TDBGridInplaceEdit* editor = Grid->GetDBInplaceEditor();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    TColumnEh* ByName(const String& Name) { return Grid->GetFieldColumns(Name); }
    void Select(const String& Name)
    {
        // The grid selects by position, so the field name is first resolved to its column's index.
        Grid->SetSelectedIndex(ByName(Name)->GetIndex());
        Harness.ProcessMessages();
    }
};

} // namespace

TEST_F(InplaceEditorTest, TheKindFollowsButtonStyleAndField)
{
    OpenEditTable();
    Show();
    struct TCase {
        const char* Field;
        TColumnButtonStyleEh Style;
        bool ReadOnly;
        bool PickList;
        TInplaceEditKindEh Kind;
    };
    // Read-only wins over both the calendar (DT) and the pick list (S), leaving a plain editor.
    // Under cbsAuto a date or date-time gets the calendar but a time does not, and cbsNone
    // suppresses the button even where a pick list exists.
    const TCase cases[] = {
        {"T", cbsAuto, false, false, iekSimple},
        {"D", cbsAuto, false, false, iekDateCalendar},
        {"DT", cbsAuto, false, false, iekDateCalendar},
        {"DT", cbsAuto, true, false, iekSimple},
        {"S", cbsAuto, false, true, iekPickList},
        {"S", cbsAuto, true, true, iekSimple},
        {"S", cbsAuto, false, false, iekSimple},
        {"S", cbsEllipsis, false, false, iekEllipsis},
        {"N", cbsUpDown, false, false, iekUpDown},
        {"F", cbsDropDown, false, false, iekDropDownButton},
        {"N", cbsNone, false, true, iekSimple},
    };
    for (const TCase& c : cases) {
        TColumnEh* column = ByName(c.Field);
        column->SetButtonStyle(c.Style);
        column->SetReadOnly(c.ReadOnly);
        column->GetPickList()->SetText(c.PickList ? "alpha\nbeta" : "");
        Select(c.Field);
        // Neighbouring cases can stay on one column, S running four times in a row, so Select
        // alone need not change the cell. Invalidating makes the editor take up the new style,
        // read-only flag and list.
        Grid->InvalidateEditor();
        EXPECT_EQ(Editor()->GetEditKind(), c.Kind) << c.Field << " " << int(c.Style);
        EXPECT_EQ(ColumnEditKind(column), c.Kind) << c.Field;
        // F and S are used again after the loop, so no case may leave its style or list behind on
        // the column.
        column->RestoreDefaults();
        column->SetButtonStyle(cbsAuto);
        column->GetPickList()->SetText("");
    }
    // The calculator only on a number field.
    ByName("F")->SetButtonStyle(cbsDropDown);
    Select("F");
    Grid->InvalidateEditor();
    // A dynamic_cast of a null pointer is null too, so this fails both when no drop-down is
    // offered and when it is some other control.
    EXPECT_NE(dynamic_cast<TPopupCalculatorEh*>(Editor()->GetActiveDropDown()), nullptr);
    ByName("S")->SetButtonStyle(cbsDropDown);
    Select("S");
    Grid->InvalidateEditor();
    EXPECT_EQ(Editor()->GetActiveDropDown(), nullptr);
}

// Flat (2, 1, W-2, H-1), else (2, 2, W-2, H), less the strip at the right.
TEST_F(InplaceEditorTest, TheTextRectangleLeavesRoomForTheStrip)
{
    OpenEditTable();
    for (bool flat : {false, true}) {
        for (bool button : {false, true}) {
            ByName("S")->SetButtonStyle(button ? cbsEllipsis : cbsAuto);
            Show(flat);
            Select("S");
            Grid->InvalidateEditor();
            TDBGridInplaceEdit* editor = Editor();
            TRect r;
            editor->CalcEditRect(r);
            const Integer w = editor->GetWidth(), h = editor->GetHeight();
            const Integer strip = editor->GetButtonStripWidth();
            // A button takes the system's scroll bar width, or FlatButtonWidth plus one in flat
            // mode; without a button the strip is 0. With a width of 100 and a strip of 17, the
            // text must end at 100 - 2 - 17 = 81.
            EXPECT_EQ(strip, !button ? 0
                             : flat  ? static_cast<Integer>(FlatButtonWidth) + 1
                                     : GetSystemMetrics(SM_CXVSCROLL))
                << flat << button;
            EXPECT_EQ(r.Left, 2);
            EXPECT_EQ(r.Top, flat ? 1 : 2);
            EXPECT_EQ(r.Right, w - 2 - strip) << flat << button;
            EXPECT_GE(r.Bottom, flat ? h - 1 : h - 1);
            EXPECT_LE(r.Bottom, flat ? h : h);
        }
    }
}

// Three keys and five texts offer three; Alt+Down opens, Alt+Up takes the
// item, Esc puts the pending text back.
TEST_F(InplaceEditorTest, APickListOpensTakesAndRestoresByKeys)
{
    OpenEditTable();
    TColumnEh* column = ByName("S");
    // Keys and texts pair up by position: a with alpha, beta with beta, g with gamma. Delta and
    // epsilon have no key and are not offered. The second key equals its text, so the stored beta
    // is shown as beta and the list opens on index 1.
    column->GetPickList()->SetText("alpha\nbeta\ngamma\ndelta\nepsilon");
    column->GetKeyList()->SetText("a\nbeta\ng");
    Show();
    Select("S");
    TDBGridInplaceEdit* editor = Editor();
    ASSERT_EQ(editor->GetEditKind(), iekPickList);
    EXPECT_EQ(editor->GetText(), "beta");

    Harness.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(editor->GetDropDownShown());
    TPopupListboxEh* list = editor->GetPickDropDown();
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetItemIndex(), 1);
    Harness.Key(VK_DOWN); // to the list, the text follows
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(editor->GetText(), "gamma");
    Harness.Key(VK_UP, {ssAlt});
    EXPECT_FALSE(editor->GetDropDownShown());
    EXPECT_EQ(editor->GetText(), "gamma");
    // The grid's own edit text is compared as well, to show that the accepted item left the editor
    // and reached the grid.
    EXPECT_EQ(Grid->GetEditText(), "gamma");

    // This time the list opens on the pending gamma while the table still holds the unposted beta.
    // Up shows beta, and Esc must return to gamma, which proves that it restores the text from
    // before the opening and not the stored value.
    Harness.Key(VK_DOWN, {ssAlt});
    Harness.Key(VK_UP);
    EXPECT_EQ(editor->GetText(), "beta");
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(editor->GetDropDownShown());
    EXPECT_EQ(editor->GetText(), "gamma");
    Table->Cancel();
}

// The up button: a pick list goes to its previous entry, a number adds
// Increment.
TEST_F(InplaceEditorTest, TheUpButtonStepsByColumnKind)
{
    OpenEditTable();
    ByName("S")->GetPickList()->SetText("alpha\nbeta\ngamma");
    ByName("N")->SetButtonStyle(cbsUpDown);
    ByName("N")->SetIncrement(3);
    Show();
    struct TCase {
        const char* Field;
        bool Down;
        const char* Expected;
    };
    // The cases build on each other, so their order matters. S starts at beta, goes up to alpha
    // and down to beta again; N goes from 5 to 5 + 3 = 8 and back to 5. The result is read from
    // the field, so a step that changed only the editor's text would fail.
    for (TCase c : {TCase{"S", false, "alpha"}, TCase{"S", true, "beta"},
                    TCase{"N", false, "8"}, TCase{"N", true, "5"}}) {
        Select(c.Field);
        Editor()->StepValue(c.Down);
        EXPECT_EQ(Table->FieldByName(c.Field)->GetAsString(), c.Expected) << c.Field << c.Down;
    }
    Table->Cancel();
}

TEST_F(InplaceEditorTest, TheCalculatorGivesItsResultToTheText)
{
    OpenEditTable();
    ByName("F")->SetButtonStyle(cbsDropDown);
    Show();
    Select("F");
    TDBGridInplaceEdit* editor = Editor();
    Harness.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(editor->GetDropDownShown());
    Harness.Key(VK_ESCAPE); // clears the calculator's shown 1.5
    Harness.ProcessMessages();
    // The test does not assume whether Escape leaves the popup open. If it closed, it is opened
    // again, since the typed keys would otherwise go to the cell's editor.
    if (!editor->GetDropDownShown())
        Harness.Key(VK_DOWN, {ssAlt});
    Harness.Type("C2*3");
    Harness.Key(VK_RETURN);
    Harness.Key(VK_RETURN);
    Harness.ProcessMessages();
    EXPECT_FALSE(editor->GetDropDownShown());
    // 2*3 gives 6, so nothing of the cell's former 1.5 may remain in the calculation. Both the
    // editor and the grid must hold the result once the popup has closed.
    EXPECT_EQ(editor->GetText(), "6");
    EXPECT_EQ(Grid->GetEditText(), "6");
    Table->Cancel();
}

// An empty cell's calculator did not open (its Null was read as a number),
// and a typed text beyond the doubles reached it as infinity ("Error").
TEST_F(InplaceEditorTest, TheCalculatorOpensEmptyOnNoTextOrATextBeyondTheDoubles)
{
    OpenEditTable();
    ByName("F")->SetButtonStyle(cbsDropDown);
    Show();
    Select("F");
    TDBGridInplaceEdit* editor = Editor();
    // The largest double is about 1.8e308, so 1e309 and -1e4000 cannot be represented and must
    // open as 0, like the empty text. 2.5 is the control, showing that an ordinary number still
    // reaches the calculator.
    for (const char* text : {"", "2.5", "1e309", "-1e4000"}) {
        editor->SetText(text);
        Harness.Key(VK_DOWN, {ssAlt});
        ASSERT_TRUE(editor->GetDropDownShown()) << text;
        auto* calculator = dynamic_cast<IPopupCalculatorEh*>(editor->GetActiveDropDown());
        ASSERT_NE(calculator, nullptr);
        EXPECT_EQ(VarToStr(calculator->GetValue()), String(text) == "2.5" ? "2.5" : "0") << text;
        Harness.Key(VK_ESCAPE);
        Harness.ProcessMessages();
        // A second Escape is sent only if the first left the popup open. The next pass must start
        // with it closed, as Alt+Down is expected to open it.
        if (editor->GetDropDownShown())
            Harness.Key(VK_ESCAPE);
    }
    Table->Cancel();
}

TEST_F(InplaceEditorTest, TheMissingValueMarkRunsUnderTheText)
{
    OpenEditTable();
    Table->FieldByName("S")->SetRequired(true);
    ByName("S")->SetHighlightRequired(true);
    Show();
    Select("S");
    Table->Edit();
    // Clearing in the edit state makes the required field null in the pending record only, which
    // is the condition for the mark.
    Table->FieldByName("S")->Clear();
    Grid->InvalidateEditor();
    TDBGridInplaceEdit* editor = Editor();
    editor->Invalidate();
    Harness.ProcessMessages();
    std::unique_ptr<TBitmap> shot = Harness.Capture(editor);
    TRect r;
    editor->CalcEditRect(r);
    // The mark is looked for in the lowest pixel row of the client area. If no red is found there,
    // first stays -1 and the comparison with the left edge fails.
    const Integer y = editor->GetClientHeight() - 1;
    Integer first = -1, last = -1, red = 0;
    for (Integer x = 0; x < shot->GetWidth(); ++x)
        if (shot->GetCanvas()->GetPixel(x, y) == clRed) {
            if (first < 0)
                first = x;
            last = x;
            ++red;
        }
    // The mark covers Left + 2 up to but not including Right - 3. A dotted line can end on a gap,
    // so the last red pixel may be at Right - 5 or Right - 4. With Left 2 and Right 100 the span
    // is 4 to 96, and fewer than its 93 pixels may be red.
    EXPECT_EQ(first, r.Left + 2);
    EXPECT_GE(last, r.Right - 5);
    EXPECT_LT(last, r.Right - 3);
    EXPECT_LT(red, r.Right - 3 - (r.Left + 2)); // dotted, not solid
    Table->Cancel();
}

namespace {

// Orders whose CodeText looks Code up in a small code table; the grid edits
// CodeText in a lookup editor.
struct TLookupOrders {
    explicit TLookupOrders(std::initializer_list<const char*> Texts)
    {
        form->SetBounds(40, 40, 400, 200);
        auto* codes = new TMemoryDataSet(form.get());
        codes->GetFieldDefs()->Add("Code", ftInteger);
        codes->GetFieldDefs()->Add("Text", ftString, 20);
        codes->Open();
        // Codes are numbered from 1 in the order of the texts, so the second text has key 2. The
        // tests rely on this when they compare key values.
        Integer next = 1;
        for (const char* t : Texts)
            codes->AppendRecord({next++, t});
        orders = new TMemoryDataSet(form.get());
        // Both fields are created by hand before Open, because CodeText is not stored but looked
        // up through Code. The single order therefore supplies only its Code, 1, and starts out
        // showing the first text.
        auto* code = new TIntegerField(form.get());
        code->SetFieldName("Code");
        code->SetDataSet(orders);
        auto* text = new TStringField(form.get());
        text->SetFieldName("CodeText");
        text->SetFieldKind(fkLookup);
        text->SetKeyFields("Code");
        text->SetLookupDataSet(codes);
        text->SetLookupKeyFields("Code");
        text->SetLookupResultField("Text");
        text->SetDataSet(orders);
        orders->Open();
        orders->AppendRecord({1});
        auto* source = new TDataSource(form.get());
        source->SetDataSet(orders);
        grid = new TDBGridEh(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 380, 180);
        grid->SetDataSource(source);
        grid->SetOptions(grid->GetOptions() + dgAlwaysShowEditor);
        form->Show();
        grid->SetFocus();
        grid->SetSelectedIndex(grid->GetFieldColumns("CodeText")->GetIndex());
        grid->ShowEditor();
        harness.ProcessMessages();
        editor = grid->GetDBInplaceEditor();
    }
    // Members are destroyed in reverse order, so the form goes before the harness. The form owns
    // the datasets, the source and the grid, which is why the raw pointers below are never
    // deleted.
    TTestHarness harness;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    TMemoryDataSet* orders = nullptr;
    TDBGridEh* grid = nullptr;
    TDBGridInplaceEdit* editor = nullptr;
};

} // namespace

// Edit positions count UTF-16 units, the texts are UTF-8: a Chinese first
// letter must complete the whole name and select what follows it.
TEST(InplaceEditorLookup, AChineseFirstLetterCompletesAndSelectsTheRest)
{
    TLookupOrders f({"甲板", "通道一号", "通信"});
    ASSERT_NE(f.editor, nullptr);
    ASSERT_EQ(f.editor->GetEditKind(), iekLookupList);
    // With everything selected, the first typed letter replaces the current text instead of being
    // added to it.
    f.editor->SelectAll();
    f.harness.Type("通");
    EXPECT_EQ(f.editor->GetText(), "通道一号");
    // The typed letter is one UTF-16 unit but three UTF-8 bytes, so a position counted in bytes
    // would give 3 here. The next letter replaces the three selected units and moves the match
    // from key 2 to key 3.
    EXPECT_EQ(f.editor->GetSelStart(), 1);
    EXPECT_EQ(f.editor->GetSelLength(), 3);
    EXPECT_EQ(f.grid->GetEditKeyValue(), Variant(2));
    f.harness.Type("信");
    EXPECT_EQ(f.editor->GetText(), "通信");
    EXPECT_EQ(f.editor->GetSelStart(), 2);
    EXPECT_EQ(f.grid->GetEditKeyValue(), Variant(3));
    f.orders->Cancel();
}

TEST(InplaceEditorLookup, TypingCompletesFromTheLookupDataset)
{
    TLookupOrders f({"Xylo", "ABsolute", "abacus"});
    TTestHarness& harness = f.harness;
    TDBGridEh* grid = f.grid;
    TDBGridInplaceEdit* editor = f.editor;
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetEditKind(), iekLookupList);
    editor->SelectAll();
    harness.Type("ab");
    // Matching ignores case and takes the first record that fits, so ab finds ABsolute before
    // abacus and shows it in its stored case. Two letters are typed and the other six are
    // selected.
    EXPECT_EQ(editor->GetText(), "ABsolute");
    EXPECT_EQ(editor->GetSelStart(), 2);
    EXPECT_EQ(editor->GetSelLength(), 6);
    EXPECT_EQ(grid->GetEditKeyValue(), Variant(2));
    harness.Type("z"); // nothing continues: dropped
    EXPECT_EQ(editor->GetText(), "ABsolute");
    harness.Key(VK_DOWN, {ssAlt}); // the column's lookup list, on the completed key
    ASSERT_TRUE(editor->GetDropDownShown());
    EXPECT_EQ(editor->GetLookupDropDown()->GetKeyValue(), Variant(2));
    harness.Key(VK_ESCAPE);
    EXPECT_FALSE(editor->GetDropDownShown());
    EXPECT_EQ(editor->GetText(), "ABsolute");
    // Until here the choice exists only as the grid's edit key. UpdateData writes it to the order,
    // and since CodeText is a lookup, it is Code that changes, from 1 to 2.
    grid->UpdateData();
    EXPECT_EQ(f.orders->FieldByName("Code")->GetAsInteger(), 2);
    f.orders->Cancel();
}
