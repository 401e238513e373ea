// Shortcut values, their texts and the shift-state conversions.

#include "platform/controls/Shortcuts.h"

#include "platform/controls/WinUserConsts.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between a key with its shift state, the packed shortcut value and the
// shortcut's text. One table of cases is run in both directions, so a row passes only if packing,
// naming, parsing and unpacking agree with each other. Separate tests cover input that makes no
// shortcut, and the conversions between shift states, MK_ flags and a keyboard state array.
struct TShortCutCase {
    Word Key;
    TShiftState Shift;
    TShortCut Value;
    const char* Text;
};

// The key sits in the low byte and the modifiers are added above it: 0x2000 for Shift, 0x4000 for
// Ctrl, 0x8000 for Alt. So 32808 is 0x8028, Alt with VK_DOWN (0x28). Texts name the modifiers in
// the order Shift, Ctrl, Alt.
const TShortCutCase ShortCutCases[] = {
    {VK_DOWN, {ssAlt}, 32808, "Alt+Down"},
    {VK_DELETE, {ssAlt}, 32814, "Alt+Del"},
    {'F', {ssCtrl}, 0x4046, "Ctrl+F"},
    {VK_RETURN, {ssCtrl}, 0x400D, "Ctrl+Enter"},
    {VK_RETURN, {ssShift, ssCtrl}, 0x600D, "Shift+Ctrl+Enter"},
    {VK_OEM_7, {ssCtrl}, 0x40DE, "Ctrl+'"},
    {VK_F12, {ssShift, ssCtrl, ssAlt}, 0xE07B, "Shift+Ctrl+Alt+F12"},
    {'7', {}, 0x37, "7"},
    {VK_INSERT, {ssShift}, 0x202D, "Shift+Ins"},
    {VK_NUMPAD0 + 5, {}, 0x65, "Num 5"},
    {VK_ADD, {ssCtrl}, 0x406B, "Ctrl+Num +"},
    {VK_BACK, {ssAlt}, 0x8008, "Alt+BkSp"},
};

TEST(ShortcutTest, ValuesTextsAndBack)
{
    for (const TShortCutCase& Case : ShortCutCases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(ShortCut(Case.Key, Case.Shift), Case.Value);
        EXPECT_EQ(ShortCutToText(Case.Value), Case.Text);
        EXPECT_EQ(TextToShortCut(Case.Text), Case.Value);
        Word Key = 0;
        // Starts with a button that no row expects, so the comparison fails if ShortCutToKey adds
        // to the set instead of replacing it.
        TShiftState Shift{ssLeft};
        ShortCutToKey(Case.Value, Key, Shift);
        EXPECT_EQ(Key, Case.Key);
        EXPECT_EQ(Shift, Case.Shift);
    }
}

TEST(ShortcutTest, EdgeValuesAndTexts)
{
    // Mouse buttons and double clicks are not part of a shortcut; a key
    // beyond a byte makes none.
    EXPECT_EQ(ShortCut('A', {ssCtrl, ssLeft, ssDouble}), 0x4041);
    // Cutting 0x141 down to its low byte would give 0x41, and so a false Ctrl+A.
    EXPECT_EQ(ShortCut(0x141, {ssCtrl}), 0);
    EXPECT_EQ(ShortCutToText(0), "");
    // The modifier is dropped too: the text is empty, not "Ctrl+".
    EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "") << "a key without a name";

    struct TTextCase {
        const char* Text;
        TShortCut Value;
    };
    // Parsing is all or nothing: an unknown modifier, an unknown key name or a modifier without a
    // key gives 0, not a partial value.
    const TTextCase Texts[] = {
        {"ctrl+shift+enter", 0x600D}, // any case, any modifier order
        {"Alt+Ctrl+del", 0xC02E},     {"F24", VK_F1 + 23}, {"", 0},        {"Ctrl+", 0},
        {"Ctrl+Nothing", 0},          {"Meta+A", 0},       {"Ctrl+AB", 0},
    };
    for (const TTextCase& Case : Texts)
        EXPECT_EQ(TextToShortCut(Case.Text), Case.Value) << Case.Text;
}

TEST(ShortcutTest, ShiftStateConversions)
{
    // Alt and the double click have no MK_ flag, so they vanish from the result.
    EXPECT_EQ(ShiftStateToKeys({ssShift, ssCtrl, ssAlt, ssDouble}), MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(ShiftStateToKeys({ssLeft, ssRight, ssMiddle}), MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);

    Byte State[256] = {};
    EXPECT_EQ(KeyboardStateToShiftState(State), TShiftState{});
    // The high bit of an entry means the key is down, the low bit that it is toggled. 0x81 has
    // both and still counts as down.
    State[VK_SHIFT] = 0x80;
    State[VK_MENU] = 0x81;
    State[VK_CONTROL] = 0x01; // toggled, not down
    State[VK_MBUTTON] = 0x80;
    EXPECT_EQ(KeyboardStateToShiftState(State), (TShiftState{ssShift, ssAlt, ssMiddle}));
    EXPECT_EQ(KeyboardStateToShiftState(nullptr), TShiftState{});
}

} // namespace
