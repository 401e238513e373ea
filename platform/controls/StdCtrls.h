#pragma once
// The standard controls: edits and memos, labels, buttons, check and radio
// buttons, group boxes, list and combo boxes, the scroll-bar control.

#include "platform/controls/StdCtrls/ButtonControls.h"
#include "platform/controls/StdCtrls/ComboBox.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/StdCtrls/GroupBox.h"
#include "platform/controls/StdCtrls/Label.h"
#include "platform/controls/StdCtrls/ListBox.h"
#include "platform/controls/StdCtrls/ScrollBar.h"
