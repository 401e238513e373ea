#pragma once
// The parsed edit mask that the mask functions and the masked edit share.
// Texts here are UTF-16, one unit per position of the edit text.

#include "platform/rtl/System.h"

#include <vector>

enum class TMaskCase : Byte { None, Upper, Lower };

struct TMaskSlot {
    char16_t Literal = 0; // the character shown at a literal position
    char Kind = 0;        // L l A a C c 0 9 # at a position to type into; 0 for a literal
    TMaskCase Case = TMaskCase::None;
    // '/' or ':' for the locale's separators: a value written with the
    // mask's own separator ("12/12/2026" under a '-' locale) still matches.
    char16_t Alias = 0;

    bool IsLiteral() const { return Kind == 0; }
    bool Matches(char16_t C) const { return C == Literal || (Alias != 0 && C == Alias); }
    bool Required() const { return Kind == 'L' || Kind == 'A' || Kind == 'C' || Kind == '0'; }
};

struct TMaskLayout {
    std::vector<TMaskSlot> Slots; // one per position of the edit text
    bool Reverse = false;         // '!': values fit from the right
    bool SaveLiterals = true;
    char16_t Blank = u'_';

    Integer Count() const { return static_cast<Integer>(Slots.size()); }
    bool IsLiteral(Integer Pos) const { return Slots[static_cast<std::size_t>(Pos)].IsLiteral(); }
    // The first position to type into at or after From; Count() when none.
    Integer NextEditPos(Integer From) const;
    // The last position to type into before Before; -1 when none.
    Integer PriorEditPos(Integer Before) const;
};

TMaskLayout ParseEditMask(const String& EditMask);

WideString MaskUtf8ToUtf16(const String& S);
String MaskUtf16ToUtf8(const WideString& S);

// C as it goes into Slot (its case applied); false when it may not stand there.
bool MaskCharFits(const TMaskSlot& Slot, char16_t& C);
// Value laid over the layout: from the left, or from the right for a
// reversed mask. ValueHasLiterals: a character of Value equal to the
// literal at its place is taken as that literal. A space becomes Blank.
WideString MaskFitValue(const TMaskLayout& Layout, const WideString& Value, char16_t Blank,
                        bool ValueHasLiterals);
// The edit text made exactly as long as the layout (missing positions blank).
WideString MaskPadded(const TMaskLayout& Layout, const WideString& EditText);
// The typed characters without literals, blanks as spaces, the free end trimmed.
WideString MaskRemoveFormat(const TMaskLayout& Layout, const WideString& EditText);
// Text: with literals (blanks as spaces) when the mask saves them, else
// MaskRemoveFormat.
WideString MaskTextOf(const TMaskLayout& Layout, const WideString& EditText);
// True when every required position is filled and every filled one fits;
// else Pos is the first position that does not.
bool MaskValidate(const TMaskLayout& Layout, const WideString& EditText, Integer& Pos);
