// The grid center: grids registered with it, moved by SetDBGridEhCenter and
// left with none when it is freed; its dispatch of cell clicks, indicator
// presses and the find dialog; the indicator title's menu, built for the
// grid pressed and driven by the mouse inside its loop.

#include "PaintTestSupport.h"

#include "grid/DBGridEhFindDlgs.h"
#include "grid/DbUtilsEh.h"
#include "platform/controls/Menus.h"

#include <string>
#include <vector>

namespace {

// Checks how a grid and the center it belongs to share work: the center passes on clicks, presses
// and find requests and builds the indicator title's menu from the grid's columns and edit
// actions. FindCalls collects the find requests from two recorders, one in place of the global
// dialog and one registered for a dataset class, so a test can tell which route was taken. The
// center, the menu with its items and the dialog procedure are global, so tests that change them
// put them back. The mouse tests schedule their steps before the press, because the press returns
// after the menu loop ends.
std::vector<String> FindCalls;

void RecordFindDialog(TCustomDBGridEh* Grid, const String& Text, const String&,
                      const TColumnFieldsArrEh&, bool Modal)
{
    // Gives name, text and mode, as in "Grid:A:modeless".
    FindCalls.push_back(Grid->GetName() + ":" + Text + (Modal ? ":modal" : ":modeless"));
}

// Stands in for the real dialog while a test watches what reaches it.
class TFindDialogProcSwap {
public:
    // Also empties FindCalls, so a test using the swap starts with no calls from an earlier one.
    TFindDialogProcSwap() : FSaved(ExecuteDBGridEhFindDialogProc)
    {
        FindCalls.clear();
        ExecuteDBGridEhFindDialogProc = &RecordFindDialog;
    }
    // Restoring in the destructor covers a test that leaves early through a failed ASSERT;
    // otherwise later tests would call the recorder.
    ~TFindDialogProcSwap() { ExecuteDBGridEhFindDialogProc = FSaved; }

private:
    TExecuteDBGridEhFindDialogProc FSaved;
};

// A class of its own, so that features registered for it do not apply to the fixture's ordinary
// table.
class TFeaturesDataSet : public TMemoryDataSet {
    STATION_CLASS(TFeaturesDataSet, TMemoryDataSet)

public:
    using TMemoryDataSet::TMemoryDataSet;
};

class TRecordingFeatures : public TDatasetFeaturesEh {
    STATION_CLASS(TRecordingFeatures, TDatasetFeaturesEh)

public:
    void ExecuteFindDialog(TObject* Sender, const String& Text, const String& FieldName,
                           bool Modal) override
    {
        // The prefix tells this route from the global dialog. The cast is unchecked, so Sender
        // must be a component, as a grid is.
        FindCalls.push_back("features:" + static_cast<TComponent*>(Sender)->GetName() + ":" +
                            Text + ":" + FieldName + (Modal ? ":modal" : ":modeless"));
    }
};

class CenterMenu : public TPaintFixture {
protected:
    void OpenWithCaptions()
    {
        OpenRows({"A", "B", "C"});
        // A column without a field has no caption and stays out of the menu.
        Grid->GetColumns()->RebuildColumns();
        // A column added by hand has no field, which provides the case without a caption.
        Grid->GetColumns()->Add();
        // The recorders log the component's name, so it has to be set for the expected strings to
        // match.
        static_cast<TComponent*>(Grid)->SetName("Grid");
        Show();
    }
    // Lists the direct items only; a submenu's items need a call of their own with that item as
    // Parent.
    std::vector<std::string> Captions(TMenuItem* Parent)
    {
        std::vector<std::string> out;
        for (Integer i = 0; i < Parent->GetCount(); ++i)
            out.push_back(Parent->GetItems(i)->GetCaption());
        return out;
    }
    // Starts from a null menu, so a null result means that no center built one. Otherwise the
    // result is the global popup menu, which the caller must not free.
    TPopupMenu* Build()
    {
        TPopupMenu* menu = nullptr;
        Grid->BuildIndicatorTitleMenu(menu);
        return menu;
    }
};

} // namespace

TEST_F(CenterMenu, SetDBGridEhCenterMovesTheGridsAndAFreedCenterLeavesThemWithNone)
{
    TDBGridEhCenter* global = DBGridEhCenter();
    // A second grid, so that the change of center is seen to move more than one.
    auto* second = new TPaintGrid(Form);
    ASSERT_EQ(Grid->GetCenter(), global) << "a new grid takes the global center";
    ASSERT_TRUE(global->GridInChangeNotification(second));

    auto* installed = new TDBGridEhCenter;
    // The call returns the center it replaces without freeing it, which is why global can be
    // installed again at the end.
    EXPECT_EQ(SetDBGridEhCenter(installed), global);
    EXPECT_EQ(DBGridEhCenter(), installed);
    for (TCustomDBGridEh* grid : {static_cast<TCustomDBGridEh*>(Grid), static_cast<TCustomDBGridEh*>(second)}) {
        EXPECT_EQ(grid->GetCenter(), installed);
        EXPECT_TRUE(installed->GridInChangeNotification(grid));
        EXPECT_FALSE(global->GridInChangeNotification(grid));
    }

    // The global center freed: no global one, no grid keeps it, and every
    // dispatch takes its default.
    delete installed;
    EXPECT_EQ(DBGridEhCenter(), nullptr);
    EXPECT_EQ(Grid->GetCenter(), nullptr);
    EXPECT_EQ(second->GetCenter(), nullptr);
    OpenRows({"A", "B"});
    TFindDialogProcSwap swap;
    static_cast<TComponent*>(Grid)->SetName("Grid");
    Grid->ExecuteFindDialog("A", "", false);
    EXPECT_EQ(FindCalls, (std::vector<String>{"Grid:A:modeless"}));
    EXPECT_EQ(Build(), nullptr);
    // "B" is in the opened rows, yet the search fails, since without a center there is nothing to
    // carry it out.
    EXPECT_FALSE(Grid->LocateText(Grid, "", "B", {}, ltdAllEh, ltmWholeEh, lttInAllNodesEh));
    auto* late = new TPaintGrid(Form);
    EXPECT_EQ(late->GetCenter(), nullptr);

    // Puts the shared center back for the tests that follow. Grid lost its own center when the
    // other was freed, so it is given this one explicitly.
    EXPECT_EQ(SetDBGridEhCenter(global), nullptr);
    Grid->SetCenter(global);
    EXPECT_TRUE(global->GridInChangeNotification(Grid));
}

TEST_F(CenterMenu, CenterDispatchesClicksPressesAndTheFindDialog)
{
    OpenWithCaptions();
    TDBGridEhCenter* center = DBGridEhCenter();
    std::vector<std::string> seen;
    // Both handlers hold references to locals but sit on the global center, so they are cleared
    // again before the test ends.
    center->OnCellMouseClick = [&](TCustomDBGridEh*, TGridCoord Cell, TMouseButton, TShiftState,
                                   Integer, Integer) {
        seen.push_back("click " + std::to_string(Cell.X) + "," + std::to_string(Cell.Y));
    };
    center->OnIndicatorTitleMouseDown = [&](TCustomDBGridEh*, TGridCoord Cell, TMouseButton,
                                            TShiftState, Integer, Integer) {
        seen.push_back("indicator " + std::to_string(Cell.X) + "," + std::to_string(Cell.Y));
    };
    // Coordinates count the title row and the indicator column, so 2,2 is the second data row in
    // the second data column. The click goes a few pixels inside the cell, off its border.
    const TRect data = Grid->CellRect(2, 2);
    Harness.Click(Grid, {data.Left + 4, data.Top + 4});
    const TRect title = Grid->CellRect(0, 0);
    Harness.Click(Grid, {title.Left + 3, title.Top + 3});
    center->OnCellMouseClick = nullptr;
    center->OnIndicatorTitleMouseDown = nullptr;
    // The indicator title's press, then the base grid's click on its release.
    EXPECT_EQ(seen, (std::vector<std::string>{"click 2,2", "indicator 0,0", "click 0,0"}));

    // Features registered for the dataset's class take the find dialog;
    // other datasets go to the global dialog.
    TFindDialogProcSwap swap;
    // The fixture's table has no features registered, so this first Ctrl+F reaches the swapped
    // global dialog.
    Harness.Key('F', {ssCtrl});
    RegisterDatasetFeaturesEh(TRecordingFeatures::StaticClass(), TFeaturesDataSet::StaticClass());
    auto* withFeatures = new TFeaturesDataSet(Form);
    withFeatures->GetFieldDefs()->Add("NAME", ftString, 20);
    withFeatures->Open();
    Source->SetDataSet(withFeatures);
    Harness.Key('F', {ssCtrl});
    // The registration is global and is taken back once the key has been handled.
    UnregisterDatasetFeaturesEh(TFeaturesDataSet::StaticClass());
    // Ctrl+F sends an empty text and an empty field name, which explains the adjoining colons: one
    // empty part in "Grid::modal", two in "features:Grid:::modal".
    EXPECT_EQ(FindCalls, (std::vector<String>{"Grid::modal", "features:Grid:::modal"}));
}

TEST_F(CenterMenu, MenuListsCaptionedColumnsAndTheEditItemsByTheChecks)
{
    OpenWithCaptions();
    // A hidden column stays in the list, unchecked, since the menu is the way to show it again.
    Column(1)->SetVisible(false);
    // Cut and paste are left out, so their items are listed but stay disabled whatever is
    // selected.
    Grid->SetEditActions({geaCopyEh, geaSelectAllEh, geaDeleteEh});
    TPopupMenu* menu = Build();
    ASSERT_EQ(menu, DBGridEhIndicatorTitlePopupMenu);
    EXPECT_EQ(menu->GetName(), "DBGridEhIndicatorTitlePopupMenu");
    EXPECT_EQ(Captions(menu->GetItems()),
              (std::vector<std::string>{"Visible columns", "Cut", "Copy", "Paste", "Delete",
                                        "Select All"}));
    TMenuItem* columns = menu->GetItems()->GetItems(0);
    EXPECT_EQ(Captions(columns), (std::vector<std::string>{"NAME", "CODE", "N"}));
    EXPECT_TRUE(columns->GetItems(0)->GetChecked());
    EXPECT_FALSE(columns->GetItems(1)->GetChecked());

    struct Case {
        const char* Name;
        TMenuItem* Item;
        // The enabled state expected before anything is selected and after SelectAll().
        bool NoSelection, AllSelected;
    };
    // Holds the item pointers taken after the first build. They stay good for the second round
    // because later builds keep the global items.
    const Case cases[] = {
        {"cut: not offered", DBGridEhCutIndicatorMenuItem, false, false},
        {"copy: needs a selection", DBGridEhCopyIndicatorMenuItem, false, true},
        {"paste: not offered", DBGridEhPasteIndicatorMenuItem, false, false},
        {"delete: needs a selection", DBGridEhDeleteIndicatorMenuItem, false, true},
        {"select all", DBGridEhSelectAllIndicatorMenuItem, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Item->GetEnabled(), c.NoSelection) << c.Name;
    Grid->GetSelection()->SelectAll();
    // Built again, so that the enabled states are worked out from the new selection.
    Build();
    for (const Case& c : cases)
        EXPECT_EQ(c.Item->GetEnabled(), c.AllSelected) << c.Name;

    // The columns' items are the menu's own: the next build makes them anew
    // while the global items stay.
    TMenuItem* copy = DBGridEhCopyIndicatorMenuItem;
    DBGridEhCenter()->SetIndicatorTitleMenus({itmVisibleColumnsEh, itmCopy});
    Build();
    // The list of menus belongs to the shared center, so it is restored right after the build and
    // before the checks.
    DBGridEhCenter()->SetIndicatorTitleMenus(
        {itmVisibleColumnsEh, itmCut, itmCopy, itmPaste, itmDelete, itmSelectAll});
    EXPECT_EQ(Captions(menu->GetItems()), (std::vector<std::string>{"Visible columns", "Copy"}));
    EXPECT_EQ(DBGridEhCopyIndicatorMenuItem, copy);
    // Three and not six or nine: a build replaces the column items and does not add to them.
    EXPECT_EQ(columns->GetCount(), 3);
}

TEST_F(CenterMenu, DropdownMenuItemsAreCopiedAfterALineOnlyWhenTheGlobalItemsCome)
{
    OpenWithCaptions();
    auto* own = new TPopupMenu(Form);
    Integer ownClicks = 0, advancedDraws = 0;
    auto* refresh = new TMenuItem(Form);
    refresh->SetCaption("Refresh");
    refresh->SetShortCut(ShortCut(VK_F5, {}));
    refresh->SetChecked(true);
    refresh->OnClick = [&](TObject*) { ++ownClicks; };
    refresh->OnAdvancedDrawItem = [&](TObject*, TCanvas*, TRect, TOwnerDrawState) {
        ++advancedDraws;
    };
    own->GetItems()->Add(refresh);
    auto* sub = new TMenuItem(Form);
    sub->SetCaption("Inner");
    refresh->Add(sub);
    Grid->GetIndicatorTitle()->SetDropdownMenu(own);

    struct Case {
        bool UseGlobal;
        std::vector<std::string> Captions;
    };
    // Without the global menu the grid's own item stands alone, with no line before it. With it
    // come six global items, the line and then the own item.
    const Case cases[] = {
        {false, {"Refresh"}},
        {true, {"Visible columns", "Cut", "Copy", "Paste", "Delete", "Select All", "-",
                "Refresh"}},
    };
    for (const Case& c : cases) {
        Grid->GetIndicatorTitle()->SetUseGlobalMenu(c.UseGlobal);
        TPopupMenu* menu = Build();
        EXPECT_EQ(Captions(menu->GetItems()), c.Captions) << c.UseGlobal;
        // The grid's own item comes last in both cases.
        TMenuItem* copied = menu->GetItems()->GetItems(menu->GetItems()->GetCount() - 1);
        EXPECT_NE(copied, refresh);
        // The copy belongs to the built menu while the source item keeps its owner, so rebuilding
        // does not disturb the source.
        EXPECT_EQ(copied->GetOwner(), menu);
        EXPECT_EQ(copied->GetShortCut(), refresh->GetShortCut());
        EXPECT_TRUE(copied->GetChecked());
        EXPECT_EQ(copied->GetCount(), 0) << "sub-items are not copied";
        // A click on the copy must reach the source item's handler; one click for each of the two
        // builds gives the count of 2.
        copied->Click();
        ASSERT_TRUE(static_cast<bool>(copied->OnAdvancedDrawItem));
        // Called directly with a null canvas, which is enough here because the handler only
        // counts.
        copied->OnAdvancedDrawItem(copied, nullptr, TRect{}, {});
    }
    EXPECT_EQ(ownClicks, 2);
    EXPECT_EQ(advancedDraws, 2);
    Grid->GetIndicatorTitle()->SetDropdownMenu(nullptr);
}

// By the mouse: the indicator title pressed opens the menu, "Visible
// columns" opens its list, a click there hides the column.
TEST_F(CenterMenu, IndicatorTitleMenuTogglesAColumnByTheMouse)
{
    OpenWithCaptions();
    Grid->GetIndicatorTitle()->SetTitleButton(true);
    bool opened = false;
    // The menu loop has the keyboard: Down to "Visible columns", Right
    // opens its list on the first column, Down and Enter choose "CODE".
    Harness.After(10, [&] {
        TCustomControl* window = GetOpenMenuWindow();
        // A failed ASSERT leaves just this callback, not the test; opened then stays false and
        // fails the check after the click.
        ASSERT_NE(window, nullptr);
        Harness.Key(VK_DOWN);
        EXPECT_EQ(GetOpenMenuSelected(), DBGridEhVisibleColumnsIndicatorMenuItem);
        Harness.Key(VK_RIGHT);
        // Level 0 is the menu itself and level 1 the list opened from it.
        TCustomControl* sub = GetOpenMenuWindow(1);
        if (!sub) {
            ADD_FAILURE() << "the columns' list did not open";
            // The open menu holds the test inside Click(), so it must be closed before leaving
            // early.
            CloseOpenMenus();
            return;
        }
        opened = true;
        Harness.Key(VK_DOWN);
        const char* dir = std::getenv("STATION_PICTURES");
        const String folder = String(dir ? dir : "/tmp") + "/";
        Harness.SaveCapture(window, folder + "grid-indicator-menu.png");
        Harness.SaveCapture(sub, folder + "grid-indicator-menu-columns.png");
        // Enter chooses "CODE" and closes the menus, which lets the Click() below return.
        Harness.Key(VK_RETURN);
    });
    const TRect title = Grid->CellRect(0, 0);
    Harness.Click(Grid, {title.Left + 3, title.Top + 3});
    EXPECT_TRUE(opened);
    EXPECT_FALSE(Column(1)->GetVisible());
    EXPECT_TRUE(Column(0)->GetVisible());
    EXPECT_FALSE(Grid->GetIndicatorTitle()->GetDown());
}

// The menu opened by a press on the indicator title takes the mouse from
// the grid that was pressed: the press ends over the title, a click on
// "Visible columns" opens its list and a click on a column there hides it.
TEST_F(CenterMenu, IndicatorTitleMenuItemsAreClickedByTheMouse)
{
    OpenWithCaptions();
    Grid->GetIndicatorTitle()->SetTitleButton(true);
    const TRect title = Grid->CellRect(0, 0);
    // One point serves the press and its release, so the release falls on the title that was
    // pressed.
    const TPoint press{title.Left + 3, title.Top + 3};
    const auto middle = [](const TRect& R) {
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    };
    bool chosen = false;
    Harness.After(10, [&] {
        Harness.MouseUp(Grid, press);
        TCustomControl* window = GetOpenMenuWindow();
        ASSERT_NE(window, nullptr) << "the release over the title keeps the menu open";
        Harness.Click(window, middle(GetOpenMenuItemRect(DBGridEhVisibleColumnsIndicatorMenuItem)));
        TCustomControl* columns = GetOpenMenuWindow(1);
        if (!columns) {
            ADD_FAILURE() << "a click did not open the columns' list";
            CloseOpenMenus();
            return;
        }
        // The list follows the column order NAME, CODE, N, so index 1 is the column checked as
        // Column(1) below.
        TMenuItem* code = DBGridEhVisibleColumnsIndicatorMenuItem->GetItems(1);
        ASSERT_EQ(code->GetCaption(), "CODE");
        Harness.Click(columns, middle(GetOpenMenuItemRect(code)));
        // Choosing an item closes the whole menu, so no open window means that the click took
        // effect. If one is left it is closed, or the press below would not return.
        chosen = GetOpenMenuWindow() == nullptr;
        if (!chosen)
            CloseOpenMenus();
    });
    // A press without its release: this call stays in the menu loop, and the callback above sends
    // the release from inside it.
    Harness.MouseDown(Grid, press);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(Column(1)->GetVisible());
    EXPECT_TRUE(Column(0)->GetVisible());
    EXPECT_FALSE(Grid->GetIndicatorTitle()->GetDown());
    EXPECT_FALSE(Grid->GetMouseCapture()) << "no press is left held";
    // Row 0 is the title, so grid row 3 is the third record. The click would not move there if the
    // menu had left the mouse captured.
    const TRect third = Grid->CellRect(1, 3);
    Harness.Click(Grid, {third.Left + 4, third.Top + 4});
    EXPECT_EQ(Table->GetRecNo(), 3) << "the next click is an ordinary one";
}
