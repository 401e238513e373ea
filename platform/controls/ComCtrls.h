#pragma once
// The common controls: page controls, progress bars, status bars, tool
// bars, up-down buttons, the month calendar and the rich edit.

#include "platform/controls/ComCtrls/MonthCalendar.h"
#include "platform/controls/ComCtrls/PageControl.h"
#include "platform/controls/ComCtrls/ProgressBar.h"
#include "platform/controls/ComCtrls/RichEdit.h"
#include "platform/controls/ComCtrls/StatusBar.h"
#include "platform/controls/ComCtrls/ToolBar.h"
#include "platform/controls/ComCtrls/UpDown.h"
