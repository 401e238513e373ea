#pragma once
// TCustomMaskEdit, TMaskEdit and the edit-mask language.

#include "platform/controls/Controls.h"
