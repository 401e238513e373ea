#pragma once
// TScrollBar: the scroll-bar control.

#include "platform/controls/Controls.h"
