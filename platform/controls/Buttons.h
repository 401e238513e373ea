#pragma once
// TBitBtn, TSpeedButton.

#include "platform/controls/Controls.h"
