#pragma once
// TMenuItem, TMenu, TPopupMenu.

#include "platform/controls/Controls.h"
