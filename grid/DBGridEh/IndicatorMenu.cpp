// The indicator title's menu: the center empties the global menu and fills
// it for the grid pressed, with the visible-columns list, the edit items
// and copies of the grid's own drop-down menu.

#include "grid/DBGridEh/IndicatorMenu.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/Ririredovov.h"
#include "platform/controls/Screen.h"

#include <iterator>

// Gives a grid the popup menu for its indicator title by refilling one shared menu instead of
// making one per grid. A grid's request goes to its center, which hands it to an assigned handler
// or to the default build. That build empties the shared menu, adds the shared items the center
// allows, then appends copies of the grid's own drop-down items. Clicks come back to the center,
// which reads the column or grid stored in the sender, so those links must be set at each build.
TPopupMenu* DBGridEhIndicatorTitlePopupMenu = nullptr;
TDBGridEhMenuItem* DBGridEhVisibleColumnsIndicatorMenuItem = nullptr;
TDBGridEhMenuItem* DBGridEhCutIndicatorMenuItem = nullptr;
TDBGridEhMenuItem* DBGridEhCopyIndicatorMenuItem = nullptr;
TDBGridEhMenuItem* DBGridEhPasteIndicatorMenuItem = nullptr;
TDBGridEhMenuItem* DBGridEhDeleteIndicatorMenuItem = nullptr;
TDBGridEhMenuItem* DBGridEhSelectAllIndicatorMenuItem = nullptr;

namespace {

// Takes every sub-item out of Parent; those Owner owns are freed, the
// global items stay.
void RemoveIndicatorMenuItems(TMenuItem* Parent, TComponent* Owner)
{
    // Works from the last item down. Delete here only unlinks the item, so the pointer can still
    // be asked for its owner and freed afterwards.
    while (Parent->GetCount() > 0) {
        TMenuItem* item = Parent->GetItems(Parent->GetCount() - 1);
        Parent->Delete(Parent->GetCount() - 1);
        if (item->GetOwner() == Owner)
            delete item;
    }
}

TDBGridEhMenuItem* MakeIndicatorMenuItem(const char* Caption,
                                         TDBGridEhStyleIndicatorTitleMenuEh Kind)
{
    auto* item = new TDBGridEhMenuItem(Screen);
    item->SetCaption(Caption);
    item->SetMenuItemStyle(Kind);
    return item;
}

// The menu pointer stands for the items too: they are made in the same run, so testing it alone is
// enough. Later calls return at once.
void EnsureIndicatorMenu()
{
    if (DBGridEhIndicatorTitlePopupMenu)
        return;
    DBGridEhIndicatorTitlePopupMenu = new TPopupMenu(Screen);
    DBGridEhIndicatorTitlePopupMenu->SetName("DBGridEhIndicatorTitlePopupMenu");
    DBGridEhVisibleColumnsIndicatorMenuItem =
        MakeIndicatorMenuItem(_SVisibleColumnsEh, itmVisibleColumnsEh);
    DBGridEhCutIndicatorMenuItem = MakeIndicatorMenuItem(_SCutEh, itmCut);
    DBGridEhCopyIndicatorMenuItem = MakeIndicatorMenuItem(_SCopyEh, itmCopy);
    DBGridEhPasteIndicatorMenuItem = MakeIndicatorMenuItem(_SPasteEh, itmPaste);
    DBGridEhDeleteIndicatorMenuItem = MakeIndicatorMenuItem(_SDeleteEh, itmDelete);
    DBGridEhSelectAllIndicatorMenuItem = MakeIndicatorMenuItem(_SSelectAllEh, itmSelectAll);
}

} // namespace

// An assigned handler replaces the default build completely; it runs the default only by calling
// it itself. PopupMenu goes by reference, so either side can put in another menu.
void TDBGridEhCenter::BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)
{
    if (OnBuildIndicatorTitleMenu)
        OnBuildIndicatorTitleMenu(Grid, PopupMenu);
    else
        DefaultBuildIndicatorTitleMenu(Grid, PopupMenu);
}

void TDBGridEhCenter::DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)
{
    EnsureIndicatorMenu();
    TPopupMenu* menu = DBGridEhIndicatorTitlePopupMenu;
    // Must come before anything is added: the shared items may still hang in the menu from the
    // last build. They are unlinked and survive because their owner is the screen, not the menu.
    RemoveIndicatorMenuItems(menu->GetItems(), menu);
    PopupMenu = menu;
    TMenuItem* root = menu->GetItems();
    const TNotifyEvent editClick(this, &TDBGridEhCenter::MenuEditClick);

    // With the global menu switched off, the result holds nothing but the copies of the grid's own
    // drop-down items.
    if (Grid->GetIndicatorTitle()->GetUseGlobalMenu()) {
        if (FIndicatorTitleMenus.Contains(itmVisibleColumnsEh)) {
            TMenuItem* columnsItem = DBGridEhVisibleColumnsIndicatorMenuItem;
            // The clearing above does not go into sub-menus of items that survive, so the column
            // entries of the previous grid are removed here. They are owned by the menu and
            // therefore freed.
            RemoveIndicatorMenuItems(columnsItem, menu);
            root->Add(columnsItem);
            TDBGridColumnsEh* columns = Grid->GetColumns();
            for (Integer i = 0; i < columns->GetCount(); ++i) {
                TColumnEh* column = (*columns)[i];
                const String caption = column->GetTitle()->GetCaption();
                // A column without a caption would give a blank line nobody could recognise, so it
                // gets no entry.
                if (caption.empty())
                    continue;
                auto* item = new TColumnEhMenuItem(menu);
                item->SetCaption(caption);
                // The check mark is a snapshot taken at build time. The click handler flips the
                // column itself and leaves the mark to the next build.
                item->SetChecked(column->GetVisible());
                item->SetColumn(column);
                item->OnClick = TNotifyEvent(this, &TDBGridEhCenter::MenuVisibleColumnClick);
                columnsItem->Add(item);
            }
        }
        // Ties each menu kind to its shared item, to the action the grid must permit, and to the
        // grid method that tells whether the operation is possible now.
        const struct {
            TDBGridEhStyleIndicatorTitleMenuEh Kind;
            TDBGridEhMenuItem* Item;
            TDBGridEhEditAction Action;
            bool (TCustomDBGridEh::*Check)();
        } edits[] = {
            {itmCut, DBGridEhCutIndicatorMenuItem, geaCutEh, &TCustomDBGridEh::CheckCutAction},
            {itmCopy, DBGridEhCopyIndicatorMenuItem, geaCopyEh, &TCustomDBGridEh::CheckCopyAction},
            {itmPaste, DBGridEhPasteIndicatorMenuItem, geaPasteEh,
             &TCustomDBGridEh::CheckPasteAction},
            {itmDelete, DBGridEhDeleteIndicatorMenuItem, geaDeleteEh,
             &TCustomDBGridEh::CheckDeleteAction},
            {itmSelectAll, DBGridEhSelectAllIndicatorMenuItem, geaSelectAllEh,
             &TCustomDBGridEh::CheckSelectAllAction},
        };
        for (const auto& edit : edits) {
            if (!FIndicatorTitleMenus.Contains(edit.Kind))
                continue;
            edit.Item->SetGrid(Grid);
            // Both conditions must hold. If CheckPasteAction says yes but the grid's EditActions
            // lacks geaPasteEh, the paste item is still shown, only disabled.
            edit.Item->SetEnabled((Grid->*edit.Check)() &&
                                  Grid->GetEditActions().Contains(edit.Action));
            edit.Item->OnClick = editClick;
            root->Add(edit.Item);
        }
    }

    if (TPopupMenu* dropdown = Grid->GetIndicatorTitle()->GetDropdownMenu()) {
        // The separator is added only when shared items precede it, so the menu never opens with a
        // line. Six shared items and three of the grid's give ten entries.
        if (root->GetCount() > 0) {
            auto* line = new TMenuItem(menu);
            line->SetCaption("-");
            root->Add(line);
        }
        TMenuItem* source = dropdown->GetItems();
        for (Integer i = 0; i < source->GetCount(); ++i) {
            TMenuItem* from = source->GetItems(i);
            auto* item = new TMenuItem(menu);
            // The action is assigned first, so whatever that changes on the copy is overwritten by
            // the source's values set below.
            item->SetAction(from->GetAction());
            item->SetAutoCheck(from->GetAutoCheck());
            item->SetAutoHotkeys(from->GetAutoHotkeys());
            item->SetAutoLineReduction(from->GetAutoLineReduction());
            if (from->HasBitmap())
                item->SetBitmap(from->GetBitmap());
            item->SetBreak(from->GetBreak());
            item->SetCaption(from->GetCaption());
            item->SetChecked(from->GetChecked());
            item->SetSubMenuImages(from->GetSubMenuImages());
            item->SetDefault(from->GetDefault());
            item->SetEnabled(from->GetEnabled());
            item->SetGroupIndex(from->GetGroupIndex());
            item->SetHelpContext(from->GetHelpContext());
            item->SetHint(from->GetHint());
            item->SetImageIndex(from->GetImageIndex());
            item->SetRadioItem(from->GetRadioItem());
            item->SetShortCut(from->GetShortCut());
            item->SetVisible(from->GetVisible());
            item->OnClick = from->OnClick;
            item->OnDrawItem = from->OnDrawItem;
            item->OnAdvancedDrawItem = from->OnAdvancedDrawItem;
            item->OnMeasureItem = from->OnMeasureItem;
            root->Add(item);
        }
    }
}

void TDBGridEhCenter::MenuVisibleColumnClick(TObject* Sender)
{
    // Toggles the column's current state, not the item's check mark, so it stays right if the
    // column changed after the menu was built.
    if (auto* item = dynamic_cast<TColumnEhMenuItem*>(Sender))
        if (TColumnEh* column = item->GetColumn())
            column->SetVisible(!column->GetVisible());
}

void TDBGridEhCenter::MenuEditClick(TObject* Sender)
{
    auto* item = dynamic_cast<TDBGridEhMenuItem*>(Sender);
    TCustomDBGridEh* grid = item ? item->GetGrid() : nullptr;
    if (!grid)
        return;
    static const TDBGridEhEditAction actions[] = {geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh,
                                                  geaSelectAllEh};
    // The style becomes an index into the table, so the table must keep the order of the enum from
    // itmCut on: itmCut gives 0 and geaCutEh. A style outside the table runs nothing.
    const Integer kind = static_cast<Integer>(item->GetMenuItemStyle()) - itmCut;
    if (kind >= 0 && kind < static_cast<Integer>(std::size(actions)))
        RunDBGridEhEditAction(grid, actions[kind]);
}

// Without a center, PopupMenu keeps the value the caller passed in.
void TCustomDBGridEh::DefaultBuildIndicatorTitleMenu(TPopupMenu*& PopupMenu)
{
    if (FCenter)
        FCenter->BuildIndicatorTitleMenu(this, PopupMenu);
}
