#pragma once
// The indicator title's popup menu: its item classes and the global menu
// and items the center fills for each press (IndicatorMenu.cpp). The menu
// and its six items are made on first use, owned by the screen, and live
// for the program; the items that stand for columns and the copies of a
// grid's drop-down menu are the menu's own and go at the next build.

#include "grid/DBGridEh/GridParts.h"
#include "platform/controls/Menus.h"

class TColumnEh;

// An item of "Visible columns": its click toggles Column's Visible.
class TColumnEhMenuItem : public TMenuItem {
    STATION_CLASS(TColumnEhMenuItem, TMenuItem)

public:
    using TMenuItem::TMenuItem;
    TColumnEh* GetColumn() const { return FColumn; }
    void SetColumn(TColumnEh* Value) { FColumn = Value; }

private:
    TColumnEh* FColumn = nullptr;
};

// An edit item: its click runs its kind's operation on Grid.
class TDBGridEhMenuItem : public TMenuItem {
    STATION_CLASS(TDBGridEhMenuItem, TMenuItem)

public:
    using TMenuItem::TMenuItem;
    TCustomDBGridEh* GetGrid() const { return FGrid; }
    void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
    TDBGridEhStyleIndicatorTitleMenuEh GetMenuItemStyle() const { return FMenuItemStyle; }
    void SetMenuItemStyle(TDBGridEhStyleIndicatorTitleMenuEh Value) { FMenuItemStyle = Value; }

private:
    TCustomDBGridEh* FGrid = nullptr;
    TDBGridEhStyleIndicatorTitleMenuEh FMenuItemStyle = itmCut;
};

// The edit operation on Grid's selection, unchecked (EditActions.cpp): the
// keys, the standard actions and the menu's edit items end here.
void RunDBGridEhEditAction(TCustomDBGridEh* Grid, TDBGridEhEditAction Action);

// Nil until the first menu is built.
extern TPopupMenu* DBGridEhIndicatorTitlePopupMenu;
extern TDBGridEhMenuItem* DBGridEhVisibleColumnsIndicatorMenuItem;
extern TDBGridEhMenuItem* DBGridEhCutIndicatorMenuItem;
extern TDBGridEhMenuItem* DBGridEhCopyIndicatorMenuItem;
extern TDBGridEhMenuItem* DBGridEhPasteIndicatorMenuItem;
extern TDBGridEhMenuItem* DBGridEhDeleteIndicatorMenuItem;
extern TDBGridEhMenuItem* DBGridEhSelectAllIndicatorMenuItem;
