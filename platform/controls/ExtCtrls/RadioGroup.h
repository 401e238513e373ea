#pragma once
// TCustomRadioGroup, TRadioGroup.

#include "platform/controls/Controls.h"
