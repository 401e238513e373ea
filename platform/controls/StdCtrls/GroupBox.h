#pragma once
// TCustomGroupBox, TGroupBox.

#include "platform/controls/Controls.h"
