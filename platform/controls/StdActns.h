#pragma once
// The standard edit actions.

#include "platform/controls/Controls.h"
