#pragma once
// TStatusBar, TStatusPanel(s).

#include "platform/controls/Controls.h"
