#pragma once
// The extra controls: panels, bevels, shapes, images, radio groups,
// splitters and the timer.

#include "platform/controls/ExtCtrls/Panels.h"
#include "platform/controls/ExtCtrls/RadioGroup.h"
#include "platform/controls/ExtCtrls/Splitter.h"
#include "platform/controls/Timer.h"
