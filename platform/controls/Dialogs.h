#pragma once
// Common dialogs, MessageDlg, ShowMessage, InputQuery.

#include "platform/controls/Controls.h"
