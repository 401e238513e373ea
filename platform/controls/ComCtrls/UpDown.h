#pragma once
// TUpDown.

#include "platform/controls/Controls.h"
