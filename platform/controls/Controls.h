#pragma once
// The controls core in one include: messages and the window API, TControl,
// TWinControl, TCustomControl, TGraphicControl, drag objects, hints,
// cursors and the message loop's hooks.

#include "platform/controls/Control.h"
#include "platform/controls/ControlTypes.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/DragObjects.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinUser.h"
