#pragma once
// TCustomListBox, TListBox.

#include "platform/controls/Controls.h"
