#pragma once
// Between the menu items (Menus.cpp) and the windows of an open menu
// (MenuWindow.cpp).

class TMenuItem;

// An item shown in an open menu window changed: the window lays out and
// paints again.
void MenuWindowsItemChanged(const TMenuItem* Item);
// An item is going away: every open window showing it (or its sub-items)
// closes, and the loop forgets it as the chosen one.
void MenuWindowsItemDestroyed(const TMenuItem* Item);
