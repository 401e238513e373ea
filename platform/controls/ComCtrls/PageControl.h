#pragma once
// TPageControl, TTabSheet.

#include "platform/controls/Controls.h"
