#pragma once
// TCustomComboBox, TComboBox.

#include "platform/controls/Controls.h"
