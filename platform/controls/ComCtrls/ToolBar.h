#pragma once
// TToolBar, TToolButton.

#include "platform/controls/Controls.h"
