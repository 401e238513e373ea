// Handler tables and the shift-state conversions of the message views.

#include "platform/controls/Messages.h"

#include "platform/controls/ControlTypes.h"

// Searches the most derived table first and stops at the first match, so a class's entry hides its
// ancestors' entries for the same number, and an earlier entry hides a later duplicate.
const TMessageEntry* TMessageTable::Find(Cardinal Msg) const
{
    for (const TMessageTable* table = this; table; table = table->Parent)
        for (std::size_t i = 0; i < table->Count; ++i)
            if (table->Entries[i].Msg == Msg)
                return &table->Entries[i];
    return nullptr;
}

TShiftState KeyDataToShiftState(LongInt KeyData)
{
    TShiftState result;
    // GetKeyState answers a negative value while the key is down. KeyData has no bits for Shift
    // and Ctrl, so only Alt is read from the message itself.
    if (GetKeyState(VK_SHIFT) < 0)
        result.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        result.Include(ssCtrl);
    if (KeyData & AltMask)
        result.Include(ssAlt);
    return result;
}

TShiftState KeysToShiftState(Word Keys)
{
    TShiftState result;
    if (Keys & MK_SHIFT)
        result.Include(ssShift);
    if (Keys & MK_CONTROL)
        result.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        result.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        result.Include(ssRight);
    if (Keys & MK_MBUTTON)
        result.Include(ssMiddle);
    // The MK_ flags have no bit for Alt, so the keyboard state is asked instead.
    if (GetKeyState(VK_MENU) < 0)
        result.Include(ssAlt);
    return result;
}

// Item i becomes bit i, counted from zero; WordToShiftState reverses this with the same loop
// bounds.
Word ShiftStateToWord(TShiftState Shift)
{
    Word result = 0;
    for (int i = ssShift; i <= ssDouble; ++i)
        if (Shift.Contains(static_cast<TShiftStateItem>(i)))
            result = static_cast<Word>(result | (1u << i));
    return result;
}

TShiftState WordToShiftState(Word Value)
{
    TShiftState result;
    for (int i = ssShift; i <= ssDouble; ++i)
        if (Value & (1u << i))
            result.Include(static_cast<TShiftStateItem>(i));
    return result;
}
