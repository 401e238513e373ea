#pragma once
// TCustomPanel, TPanel, TBevel, TShape, TImage.

#include "platform/controls/Controls.h"
