#pragma once
// TContainedAction, TCustomAction, TAction, TActionList and action links.

#include "platform/controls/Controls.h"
