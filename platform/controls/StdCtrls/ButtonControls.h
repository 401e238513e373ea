#pragma once
// TButtonControl, TButton, TCustomCheckBox, TCheckBox, TRadioButton.

#include "platform/controls/Controls.h"
