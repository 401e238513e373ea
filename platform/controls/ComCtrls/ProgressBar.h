#pragma once
// TProgressBar.

#include "platform/controls/Controls.h"
