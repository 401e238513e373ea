/*
 * Converts shortcuts between a packed value, a key with a shift state, and text, and translates
 * shift states to and from the Windows mouse and keyboard flags. A packed shortcut holds the key
 * code in its low byte and the modifier flags above it. Both text directions go through
 * ShortCutKeyText, so a name that is written can also be read back.
 */
#include "platform/controls/Shortcuts.h"

#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"

#include <QString>

namespace {

struct TShortCutKeyName {
    Word Key;
    const char* Name;
};

// Keys named by a word; letters, digits and F-keys are computed.
constexpr TShortCutKeyName ShortCutKeyNames[] = {
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "Caps Lock"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_SNAPSHOT, "Print Screen"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_APPS, "Application"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"},
    {VK_NUMLOCK, "Num Lock"},
    {VK_SCROLL, "Scroll Lock"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
    {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},
    {VK_OEM_7, "'"},
};

String ShortCutKeyText(Word Key)
{
    // The key codes of digits and capital letters equal their character codes, so the code itself
    // is the text.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return String(1, static_cast<char>(Key));
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return "Num " + std::to_string(Key - VK_NUMPAD0);
    // Covers F1 to F24; VK_F1 + 11 gives "F12".
    if (Key >= VK_F1 && Key < VK_F1 + 24)
        return "F" + std::to_string(Key - VK_F1 + 1);
    for (const TShortCutKeyName& Entry : ShortCutKeyNames)
        if (Entry.Key == Key)
            return Entry.Name;
    // An empty name marks a key that has no shortcut text; both callers test for it.
    return {};
}

// Removes Prefix from the front of Text, ignoring case; whether it was there.
bool TakeShortCutPrefix(QString& Text, const char* Prefix)
{
    QString Wanted = QString::fromLatin1(Prefix);
    if (!Text.startsWith(Wanted, Qt::CaseInsensitive))
        return false;
    Text.remove(0, Wanted.size());
    return true;
}

} // namespace

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // A larger code would spill into the modifier bits, so it gives 0, no shortcut.
    if (Key > 0xFF)
        return 0;
    TShortCut Result = Key;
    if (Shift.Contains(ssShift))
        Result |= scShift;
    if (Shift.Contains(ssCtrl))
        Result |= scCtrl;
    if (Shift.Contains(ssAlt))
        Result |= scAlt;
    return Result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift)
        Shift.Include(ssShift);
    if (ShortCut & scCtrl)
        Shift.Include(ssCtrl);
    if (ShortCut & scAlt)
        Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut ShortCut)
{
    // Modifiers alone give empty text, since the key must have a name.
    String Name = ShortCutKeyText(ShortCut & 0xFF);
    if (Name.empty())
        return {};
    String Result;
    if (ShortCut & scShift)
        Result += "Shift+";
    if (ShortCut & scCtrl)
        Result += "Ctrl+";
    if (ShortCut & scAlt)
        Result += "Alt+";
    return Result + Name;
}

TShortCut TextToShortCut(const String& Text)
{
    QString Rest = QString::fromStdString(Text);
    TShortCut Shift = 0;
    // Takes the modifiers in any order and case: "ctrl+shift+s" loses "ctrl+", then "shift+", and
    // the third pass finds none and leaves "s". Only whole prefixes are removed, so the plus in
    // "Ctrl+Num +" stays with its key.
    for (bool Found = true; Found;) {
        Found = false;
        if (TakeShortCutPrefix(Rest, "Shift+")) {
            Shift |= scShift;
            Found = true;
        } else if (TakeShortCutPrefix(Rest, "Ctrl+")) {
            Shift |= scCtrl;
            Found = true;
        } else if (TakeShortCutPrefix(Rest, "Alt+")) {
            Shift |= scAlt;
            Found = true;
        }
    }
    if (Rest.isEmpty())
        return 0;
    // Tries each key code from Backspace up and compares its name without regard to case. The
    // lowest code wins if two keys share a name; an unknown name gives 0.
    for (Word Key = 0x08; Key <= 0xFF; ++Key) {
        String Name = ShortCutKeyText(Key);
        if (!Name.empty() && QString::fromStdString(Name).compare(Rest, Qt::CaseInsensitive) == 0)
            return Key | Shift;
    }
    return 0;
}

Word ShiftStateToKeys(TShiftState Shift)
{
    // Alt has no MK_ flag, so ssAlt is dropped here.
    Word Keys = 0;
    if (Shift.Contains(ssShift))
        Keys |= MK_SHIFT;
    if (Shift.Contains(ssCtrl))
        Keys |= MK_CONTROL;
    if (Shift.Contains(ssLeft))
        Keys |= MK_LBUTTON;
    if (Shift.Contains(ssRight))
        Keys |= MK_RBUTTON;
    if (Shift.Contains(ssMiddle))
        Keys |= MK_MBUTTON;
    return Keys;
}

TShiftState KeyboardStateToShiftState(const Byte* KeyboardState)
{
    TShiftState Result;
    if (!KeyboardState)
        return Result;
    // The high bit of a key's byte says it is down; the low bit is the toggle state and is
    // ignored. The array needs an entry for each virtual key tested.
    auto Down = [KeyboardState](Word Key) { return (KeyboardState[Key] & 0x80) != 0; };
    if (Down(VK_SHIFT))
        Result.Include(ssShift);
    if (Down(VK_CONTROL))
        Result.Include(ssCtrl);
    if (Down(VK_MENU))
        Result.Include(ssAlt);
    if (Down(VK_LBUTTON))
        Result.Include(ssLeft);
    if (Down(VK_RBUTTON))
        Result.Include(ssRight);
    if (Down(VK_MBUTTON))
        Result.Include(ssMiddle);
    return Result;
}

TShiftState KeyboardStateToShiftState()
{
    Byte State[256] = {};
    // If the state cannot be read, no key counts as pressed.
    if (!GetKeyboardState(State))
        return {};
    return KeyboardStateToShiftState(State);
}
