#pragma once
// TCustomLabel, TLabel: text drawn on the parent.

#include "platform/controls/Controls.h"
