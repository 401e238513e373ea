#pragma once
// TScrollBox.

#include "platform/controls/Controls.h"
