#pragma once
// TMonthCalendar and its hit-test codes.

#include "platform/controls/Controls.h"
