#pragma once
// The screen's cursor table (Screen.Cursors[]) and the screen cursor
// (Screen.Cursor): the built-in cursors at negative indexes, the program's
// own (from bitmaps or CURSOR resources) at positive ones.

#include "platform/controls/ControlTypes.h"

#include "platform/classes/Events.h"

// The cursor of an index; an index without a cursor answers crDefault's.
HCURSOR GetCursorTableEntry(TCursor Index);
// Registers a cursor (the table owns it from now on; a replaced one is
// destroyed); nullptr removes a program cursor.
void SetCursorTableEntry(TCursor Index, HCURSOR Cursor);
// The screen cursor overrides every control's while it is not crDefault;
// setting it shows it at once.
TCursor GetScreenCursor();
void SetScreenCursor(TCursor Value);
// The standard shape of a cursor handle ("arrow", "ibeam", "wait", "hsplit",
// "vsplit", "sizenwse", "nodrop", "drag", "hand" ... or "custom"), for
// tests and diagnostics.
String CursorShapeName(HCURSOR Cursor);
// The cursor handle shown now (last SetCursor).
HCURSOR CurrentCursor();

// Cursor names ("crDefault", "crHandPoint" ...) of the built-in cursors,
// case-insensitive one way; false for a cursor or name without one.
bool CursorToIdent(Integer Value, String& Ident);
bool IdentToCursor(const String& Ident, Integer& Value);
// Each built-in cursor's name, in the order of their values from crDefault down.
using TGetStrProc = TDelegate<void(const String&)>;
void GetCursorValues(const TGetStrProc& Proc);
