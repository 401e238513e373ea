#pragma once
// The common controls: page controls, progress bars, status bars, tool
// bars, up-down buttons and the month calendar.

#include "platform/controls/ComCtrls/MonthCalendar.h"
#include "platform/controls/ComCtrls/PageControl.h"
#include "platform/controls/ComCtrls/ProgressBar.h"
#include "platform/controls/ComCtrls/StatusBar.h"
#include "platform/controls/ComCtrls/ToolBar.h"
#include "platform/controls/ComCtrls/UpDown.h"
