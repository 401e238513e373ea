#pragma once
// A station window on a screen smaller than it: the platform fits the
// window to the screen's work area, and a borderless scroll box around the
// window's controls reaches what the smaller client area cannot show. The
// controls keep their designed places and sizes.

#include "platform/controls/Forms.h"
#include "platform/controls/ScrollBox.h"

#include <initializer_list>

// A borderless scroll box filling Form, in the form's colour, holding the
// given controls where they lay on the form.
TScrollBox* HoldInScrollBox(TCustomForm* Form, std::initializer_list<TControl*> Controls);

// The keyboard focus went to Control: it is scrolled into Box's view when
// it lies in the box and fits in it. A control larger than the box (pages,
// a table) is left where it is: scrolled to its corner, a click on a tab
// would lose what the operator scrolled to.
void ScrollFocusedIntoView(TScrollBox* Box, TWinControl* Control);
