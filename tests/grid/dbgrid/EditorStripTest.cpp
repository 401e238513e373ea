// The editor's button strip and its list of recent texts, used through
// the mouse and keyboard as a person would.

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/InplaceEditor.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinUser.h"

namespace {

class EditorStripTest : public TDBGridFixture {
protected:
    void SetUp() override
    {
        TDBGridFixture::SetUp();
        Table->GetFieldDefs()->Add("N", ftInteger);
        Table->GetFieldDefs()->Add("S", ftString, 20);
        Table->Open();
        Table->AppendRecord({1, "beta"});
        Table->AppendRecord({2, "gamma"});
        Table->First();
        Grid->SetDataSource(Source);
        Grid->GetColumns()->SetState(csCustomized);
        Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowEditor);
        S = Grid->GetFieldColumns("S");
    }
    TDBGridInplaceEdit* ShowOn(TColumnEh* Column)
    {
        Form->Show();
        Grid->SetFocus();
        Grid->SetSelectedIndex(Column->GetIndex());
        Grid->InvalidateEditor();
        Grid->ShowEditor();
        Harness.ProcessMessages();
        return Grid->GetDBInplaceEditor();
    }
    TColumnEh* S = nullptr;
};

} // namespace

// Main button and two extras: equal heights, the main button farthest from
// the edge; flat grids put a 1-pixel separator on each button's inner side.
TEST_F(EditorStripTest, TheStripStacksTheMainButtonFarthestFromTheEdge)
{
    S->GetPickList()->SetText("alpha\nbeta");
    S->GetEditButtons()->Add();
    static_cast<TEditButtonEh*>(S->GetEditButtons()->Add())->SetWidth(20);
    for (bool flat : {true, false}) {
        Grid->SetFlat(flat);
        TDBGridInplaceEdit* editor = ShowOn(S);
        ASSERT_NE(editor, nullptr);
        const TEditButtonControlList& lines = editor->GetButtonControls();
        ASSERT_EQ(lines.size(), 3u);
        const Integer standard =
            flat ? static_cast<Integer>(FlatButtonWidth) : GetSystemMetrics(SM_CXVSCROLL);
        const Integer widths[] = {standard, standard, 20};
        Integer edge = editor->GetWidth();
        for (std::size_t k = 3; k-- > 0;) {
            TEditButtonControlEh* button = lines[k].EditButtonControl;
            TShape* line = lines[k].ButtonLine;
            EXPECT_TRUE(button->GetVisible());
            EXPECT_EQ(button->GetWidth(), widths[k]) << flat << k;
            EXPECT_EQ(button->GetLeft() + button->GetWidth(), edge) << flat << k;
            EXPECT_EQ(button->GetHeight(), lines[0].EditButtonControl->GetHeight());
            EXPECT_EQ(line->GetWidth(), flat ? 1 : 0) << flat << k;
            EXPECT_EQ(line->GetLeft() + line->GetWidth(), button->GetLeft());
            edge = line->GetLeft();
        }
        EXPECT_EQ(editor->GetButtonStripWidth(), editor->GetWidth() - edge);
        EXPECT_EQ(editor->GetButtonStripWidth(), S->EditButtonsWidth()) << flat;
    }
}

// The press on the main button opens the list and the click that ends it
// leaves it open; a second click closes it.
TEST_F(EditorStripTest, TheOpeningPressKeepsTheListOpen)
{
    S->GetPickList()->SetText("alpha\nbeta\ngamma");
    TDBGridInplaceEdit* editor = ShowOn(S);
    TEditButtonControlEh* button = editor->GetButtonControls()[0].EditButtonControl;
    const TPoint middle{button->GetWidth() / 2, button->GetHeight() / 2};
    Harness.Click(button, middle);
    EXPECT_TRUE(editor->GetDropDownShown());
    Harness.Click(button, middle);
    EXPECT_FALSE(editor->GetDropDownShown());
}

// An extra button with a menu and no press handling pops the menu under
// itself; its click handler still runs.
TEST_F(EditorStripTest, AnExtraButtonPopsItsMenu)
{
    auto* menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Reset");
    menu->GetItems()->Add(item);
    bool popped = false;
    menu->OnPopup = [&](TObject*) { popped = true; };
    auto* extra = static_cast<TEditButtonEh*>(S->GetEditButtons()->Add());
    extra->SetDropdownMenu(menu);
    TDBGridInplaceEdit* editor = ShowOn(S);
    TEditButtonControlEh* button = editor->GetButtonControls()[1].EditButtonControl;
    TPoint shownAt{-1, -1};
    Harness.After(10, [&] {
        if (TCustomControl* w = GetOpenMenuWindow())
            shownAt = {w->GetLeft(), w->GetTop()};
        Harness.Key(VK_ESCAPE);
    });
    Harness.MouseDown(button, {3, 3});
    Harness.ProcessMessages();
    EXPECT_TRUE(popped);
    EXPECT_EQ(shownAt, button->ClientToScreen({0, button->GetHeight()}));
}

// Typing offers the earlier texts that begin with the typed text; nothing
// matching closes the list; Enter takes the chosen text as the pending one,
// Esc closes and keeps what was typed.
TEST_F(EditorStripTest, RecentTextsFollowTheTypedText)
{
    TMRUListEh* mru = S->GetMRUList();
    mru->SetActive(true);
    for (const char* text : {"probe A1", "probe A2", "plate", "other"})
        mru->Add(text);
    TDBGridInplaceEdit* editor = ShowOn(S);
    editor->SelectAll();
    Harness.Type("pro");
    ASSERT_TRUE(mru->GetDroppedDown());
    EXPECT_EQ(editor->GetMRUDropDown()->GetCount(), 2);
    Harness.Type("x");
    EXPECT_FALSE(mru->GetDroppedDown());
    Harness.Key(VK_BACK);
    ASSERT_TRUE(mru->GetDroppedDown());
    Harness.Key(VK_DOWN);
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(mru->GetDroppedDown());
    EXPECT_EQ(editor->GetText(), "probe A2");
    EXPECT_EQ(Grid->GetEditText(), "probe A2");

    editor->SelectAll();
    Harness.Type("pl");
    ASSERT_TRUE(mru->GetDroppedDown());
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(mru->GetDroppedDown());
    EXPECT_EQ(editor->GetText(), "pl");
    Table->Cancel();
}

// The step changes the record under the editor; the press on its button
// still ends, and the next click goes where it is aimed.
TEST_F(EditorStripTest, AStepByTheUpDownButtonLetsTheMouseGo)
{
    TColumnEh* n = Grid->GetFieldColumns("N");
    n->SetButtonStyle(cbsUpDown);
    TDBGridInplaceEdit* editor = ShowOn(n);
    TEditButtonControlEh* button = editor->GetButtonControls()[0].EditButtonControl;
    Harness.Click(button, {button->GetWidth() / 2, 2});
    EXPECT_EQ(Table->FieldByName("N")->GetAsInteger(), 2);
    EXPECT_EQ(editor->GetText(), "2");
    EXPECT_EQ(GetCapture(), nullptr);
    Table->Cancel();
}

// What was typed into a cell is written when the mouse takes the editor to
// another column, not dropped.
TEST_F(EditorStripTest, TypedTextIsWrittenWhenTheMouseMovesToAnotherColumn)
{
    TDBGridInplaceEdit* editor = ShowOn(S);
    editor->SelectAll();
    Harness.Type("delta");
    const TRect other = Grid->CellRect(Grid->GetFieldColumns("N")->GetIndex() + 1, Grid->GetRow());
    Harness.Click(Grid, {other.Left + 5, (other.Top + other.Bottom) / 2});
    EXPECT_EQ(Grid->GetSelectedIndex(), Grid->GetFieldColumns("N")->GetIndex());
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "delta");
    Table->Post();
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "delta");
}
