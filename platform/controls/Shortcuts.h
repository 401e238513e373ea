#pragma once
// Keyboard shortcuts as 16-bit values: the virtual-key code in the low byte,
// scShift, scCtrl and scAlt above it (Alt+Down = 0x8028 = 32808), and their
// texts ("Ctrl+Shift+F", "Alt+Del"). Also the shift state of the keyboard.

#include "platform/controls/ControlTypes.h"
#include "platform/rtl/System.h"

using TShortCut = Word;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// 0 when Key does not fit in a byte. Mouse buttons and ssDouble in Shift
// are not part of a shortcut.
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// Modifiers in the order Shift+, Ctrl+, Alt+ and the key's name (A..Z and
// 0..9 as themselves, F1..F24, "Enter", "Del", "Num 5", "'" ...); empty
// for a key without a name.
String ShortCutToText(TShortCut ShortCut);
// The reverse, ignoring letter case and the order of the modifiers; 0 for
// a text that names no shortcut.
TShortCut TextToShortCut(const String& Text);

// The MK_ flags of a shift state (mouse messages' key flags).
Word ShiftStateToKeys(TShiftState Shift);
// The shift state of a 256-byte keyboard state (bit 7 of a key's byte: down).
TShiftState KeyboardStateToShiftState(const Byte* KeyboardState);
// ... and of the keyboard now.
TShiftState KeyboardStateToShiftState();
