// The edit-mask language: parsing, fitting values, validation, and the
// free functions of the mask unit.

#include "platform/controls/Mask.h"

#include "platform/controls/Mask/EditMask_p.h"
#include "platform/rtl/FormatSettings.h"

#include <QChar>
#include <QString>

#include <algorithm>

// Turns a mask string into one slot per text position, then uses those slots to lay out, strip and
// check text. ParseEditMask builds the TMaskLayout that the fitting, stripping and validating
// functions take as their first argument. They work on UTF-16 so that an index into the text is
// also an index into the slots; the String functions at the end convert on the way in and out. No
// layout is kept between calls, but parsing reads the locale's separators, so a layout holds those
// in force when it was parsed.
const char* const SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";
const char* const SMaskErr = "Invalid input value";

// A character beyond U+FFFF becomes two units here and so takes two positions.
WideString MaskUtf8ToUtf16(const String& S)
{
    const QString q = QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
    return WideString(reinterpret_cast<const char16_t*>(q.utf16()),
                      static_cast<std::size_t>(q.size()));
}

String MaskUtf16ToUtf8(const WideString& S)
{
    const QByteArray bytes =
        QString(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()))
            .toUtf8();
    return String(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// Field boundaries of a mask: the byte index of the first unescaped
// separator, or npos.
std::size_t MaskSeparatorIndex(const String& EditMask)
{
    for (std::size_t i = 0; i < EditMask.size(); ++i) {
        // Skipping the escaped character keeps "\;" inside the mask: in "a\;b;0" the answer is 4,
        // not 2. Scanning bytes is enough, as no byte of a multi-byte UTF-8 character equals an
        // ASCII one.
        if (EditMask[i] == '\\')
            ++i;
        else if (EditMask[i] == MaskFieldSeparator)
            return i;
    }
    return String::npos;
}

// A blank must be one printable ASCII character; anything else gives the default.
char16_t MaskBlankOf(const String& EditMask)
{
    const std::size_t first = MaskSeparatorIndex(EditMask);
    if (first == String::npos)
        return DefaultBlank;
    // Backslashes no longer escape after the first separator. In "00;0;*" the separators are at 2
    // and 4, so the blank is the '*' at 5; an empty third field gives the default.
    const std::size_t second = EditMask.find(MaskFieldSeparator, first + 1);
    if (second == String::npos || second + 1 >= EditMask.size())
        return DefaultBlank;
    const auto blank = static_cast<Byte>(EditMask[second + 1]);
    return blank >= 0x20 && blank < 0x7F ? blank : DefaultBlank;
}

bool MaskIsDigit(char16_t C)
{
    return C >= u'0' && C <= u'9';
}

char16_t MaskApplyCase(char16_t C, TMaskCase Case)
{
    if (QChar::isSurrogate(C) || Case == TMaskCase::None)
        return C;
    return Case == TMaskCase::Upper ? QChar::toUpper(C) : QChar::toLower(C);
}

// A character equal to Blank counts as empty at every kind of position, even one that takes any
// character.
bool MaskIsBlankAt(const TMaskSlot& Slot, char16_t C, char16_t Blank)
{
    // A space is a character only where any character may stand.
    return C == Blank || (C == u' ' && Slot.Kind != 'C' && Slot.Kind != 'c');
}

// The literal that ends the field around Pos, walking by Step; 0 for none.
const TMaskSlot* MaskNextLiteral(const TMaskLayout& Layout, Integer Pos, Integer Step)
{
    // The search starts beside Pos, not on it; Step is -1 for a reversed mask, whose fields end on
    // their left. The pointer returned leads into Layout.Slots.
    for (Integer i = Pos + Step; i >= 0 && i < Layout.Count(); i += Step)
        if (Layout.IsLiteral(i))
            return &Layout.Slots[static_cast<std::size_t>(i)];
    return nullptr;
}

} // namespace

Integer TMaskLayout::NextEditPos(Integer From) const
{
    Integer pos = std::max(0, From);
    while (pos < Count() && IsLiteral(pos))
        ++pos;
    return pos;
}

Integer TMaskLayout::PriorEditPos(Integer Before) const
{
    // Before is exclusive, so passing Count() starts at the last position and passing 0 gives -1.
    Integer pos = std::min(Before, Count()) - 1;
    while (pos >= 0 && IsLiteral(pos))
        --pos;
    return pos;
}

// One pass over the first field. "!>LL-00;0;*" gives two upper-case letter slots, the literal '-'
// and two digit slots, with Reverse set, SaveLiterals false and Blank '*'.
TMaskLayout ParseEditMask(const String& EditMask)
{
    TMaskLayout layout;
    const std::size_t separator = MaskSeparatorIndex(EditMask);
    const WideString mask = MaskUtf8ToUtf16(EditMask.substr(0, separator));
    // Only a second field starting with '0' turns saving off; a missing or empty one leaves it on.
    if (separator != String::npos)
        layout.SaveLiterals = !(separator + 1 < EditMask.size() &&
                                EditMask[separator + 1] == MaskNoSave);
    layout.Blank = MaskBlankOf(EditMask);

    // The case in force is copied into each input slot as it is made, so a later switch leaves
    // earlier slots alone.
    TMaskCase textCase = TMaskCase::None;
    const auto literal = [&](char16_t C) { layout.Slots.push_back(TMaskSlot{C, 0, {}}); };
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char16_t c = mask[i];
        switch (c) {
        case u'\\':
            // A backslash at the very end of the mask adds no position.
            if (i + 1 < mask.size())
                literal(mask[++i]);
            break;
        // '!' adds no position and reverses the whole mask wherever it stands.
        case u'!':
            layout.Reverse = true;
            break;
        case u'>':
            textCase = TMaskCase::Upper;
            break;
        case u'<':
            // "<>" must be taken as one token, or the '>' would switch to upper case.
            if (i + 1 < mask.size() && mask[i + 1] == u'>') {
                textCase = TMaskCase::None;
                ++i;
            } else {
                textCase = TMaskCase::Lower;
            }
            break;
        case u'L': case u'l': case u'A': case u'a': case u'C': case u'c':
        case u'0': case u'9': case u'#':
            layout.Slots.push_back(TMaskSlot{0, static_cast<char>(c), textCase});
            break;
        case u':':
            // The Byte cast stops a separator above 0x7F from being sign-extended into a different
            // UTF-16 unit.
            literal(static_cast<Byte>(FormatSettings().TimeSeparator));
            layout.Slots.back().Alias = c;
            break;
        case u'/':
            literal(static_cast<Byte>(FormatSettings().DateSeparator));
            layout.Slots.back().Alias = c;
            break;
        case u'_':
            literal(u' ');
            break;
        default:
            literal(c);
            break;
        }
    }
    return layout;
}

// The case is applied before the test, and C is written only on success, so callers can still use
// the original after a refusal. Control characters and surrogate halves are refused even where any
// character may stand.
bool MaskCharFits(const TMaskSlot& Slot, char16_t& C)
{
    if (Slot.IsLiteral() || QChar::isSurrogate(C) || C < 0x20 || C == 0x7F)
        return false;
    const char16_t c = MaskApplyCase(C, Slot.Case);
    bool fits = false;
    switch (Slot.Kind) {
    case 'L': case 'l':
        fits = QChar::isLetter(c);
        break;
    case 'A': case 'a':
        fits = QChar::isLetterOrNumber(c);
        break;
    case 'C': case 'c':
        fits = true;
        break;
    case '0': case '9':
        fits = MaskIsDigit(c);
        break;
    case '#':
        fits = MaskIsDigit(c) || c == u'+' || c == u'-';
        break;
    default:
        break;
    }
    if (fits)
        C = c;
    return fits;
}

// With literals in the value, "1/2/2026" over "00/00/0000" gives "1_/2_/2026" where the date
// separator is '/': each short field waits at its literal. Reversed, "1/23" over "!99/99" gives
// "_1/23". Characters left over when the positions run out are dropped.
WideString MaskFitValue(const TMaskLayout& Layout, const WideString& Value, char16_t Blank,
                        bool ValueHasLiterals)
{
    const Integer count = Layout.Count();
    const auto length = static_cast<Integer>(Value.size());
    WideString result(static_cast<std::size_t>(count), Blank);
    // Walks positions and value together, forwards or (reversed) backwards.
    const Integer step = Layout.Reverse ? -1 : 1;
    Integer v = Layout.Reverse ? length - 1 : 0;
    for (Integer k = 0; k < count; ++k) {
        const Integer i = Layout.Reverse ? count - 1 - k : k;
        const TMaskSlot& slot = Layout.Slots[static_cast<std::size_t>(i)];
        const bool haveValue = v >= 0 && v < length;
        if (slot.IsLiteral()) {
            result[static_cast<std::size_t>(i)] = slot.Literal;
            // The value moves on only if it really holds the literal, so "1226" fits "00/00" as
            // well as "12/26" does. The result shows the slot's literal even when the value
            // matched by Alias.
            if (ValueHasLiterals && haveValue && slot.Matches(Value[static_cast<std::size_t>(v)]))
                v += step;
            continue;
        }
        if (!haveValue)
            continue;
        char16_t c = Value[static_cast<std::size_t>(v)];
        // A short field: the literal that ends it arrives early, and the
        // rest of the field stays blank.
        if (ValueHasLiterals && c != u' ' && !MaskCharFits(slot, c)) {
            const TMaskSlot* next = MaskNextLiteral(Layout, i, step);
            if (next && next->Matches(c))
                continue;
        }
        // A character that neither fits nor ends the field is still placed; MaskValidate is what
        // reports it.
        v += step;
        result[static_cast<std::size_t>(i)] = c == u' ' ? Blank : MaskApplyCase(c, slot.Case);
    }
    return result;
}

WideString MaskPadded(const TMaskLayout& Layout, const WideString& EditText)
{
    // Text already present is kept as it is, even at literal positions; only the missing tail is
    // filled in.
    WideString result = EditText.substr(0, Layout.Slots.size());
    for (std::size_t i = result.size(); i < Layout.Slots.size(); ++i)
        result.push_back(Layout.Slots[i].IsLiteral() ? Layout.Slots[i].Literal : Layout.Blank);
    return result;
}

WideString MaskRemoveFormat(const TMaskLayout& Layout, const WideString& EditText)
{
    const WideString text = MaskPadded(Layout, EditText);
    WideString raw;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!Layout.Slots[i].IsLiteral())
            raw.push_back(text[i] == Layout.Blank ? u' ' : text[i]);
    // Only the end where values run short is trimmed. Inner spaces stay to hold their places:
    // "1_/2_" becomes "1 2", which fits back into the same positions. When all are spaces, both
    // branches leave an empty string.
    if (Layout.Reverse)
        raw.erase(0, std::min(raw.size(), raw.find_first_not_of(u' ')));
    else
        raw.erase(raw.find_last_not_of(u' ') + 1);
    return raw;
}

WideString MaskTextOf(const TMaskLayout& Layout, const WideString& EditText)
{
    if (!Layout.SaveLiterals)
        return MaskRemoveFormat(Layout, EditText);
    // Nothing is trimmed here, so an untouched "__/__" comes back as "  /  ", not as an empty
    // string.
    WideString text = MaskPadded(Layout, EditText);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!Layout.Slots[i].IsLiteral() && text[i] == Layout.Blank)
            text[i] = u' ';
    return text;
}

bool MaskValidate(const TMaskLayout& Layout, const WideString& EditText, Integer& Pos)
{
    // Literals are not checked: the user cannot type them, and the
    // locale's separators may have changed since the text was made.
    const WideString text = MaskPadded(Layout, EditText);
    for (Integer i = 0; i < Layout.Count(); ++i) {
        const TMaskSlot& slot = Layout.Slots[static_cast<std::size_t>(i)];
        if (slot.IsLiteral())
            continue;
        char16_t c = text[static_cast<std::size_t>(i)];
        // For "1_/23", the mask "00/00" fails with Pos 1, while "99/99" passes because its blanks
        // are optional. MaskCharFits may change the case of c, but that is a local copy, so the
        // text is not altered. Pos is left untouched on success.
        const bool ok = MaskIsBlankAt(slot, c, Layout.Blank) ? !slot.Required()
                                                              : MaskCharFits(slot, c);
        if (!ok) {
            Pos = i;
            return false;
        }
    }
    return true;
}

// ---- The free functions ---------------------------------------------------------------

Integer MaskGetFldSeparator(const String& EditMask)
{
    const std::size_t index = MaskSeparatorIndex(EditMask);
    // For "00;0;*" the index 2 becomes 3.
    return index == String::npos ? -1 : static_cast<Integer>(index) + 1;
}

bool MaskGetMaskSave(const String& EditMask)
{
    return ParseEditMask(EditMask).SaveLiterals;
}

Char MaskGetMaskBlank(const String& EditMask)
{
    return static_cast<Char>(MaskBlankOf(EditMask));
}

Char MaskIntlLiteralToChar(Char IChar)
{
    if (IChar == ':')
        return FormatSettings().TimeSeparator;
    if (IChar == '/')
        return FormatSettings().DateSeparator;
    return IChar;
}

String PadInputLiterals(const String& EditMask, const String& Value, Char Blank)
{
    // The Blank argument is used in place of the mask's own third field. A mask without positions
    // hands Value back unchanged.
    const TMaskLayout layout = ParseEditMask(EditMask);
    if (layout.Slots.empty())
        return Value;
    return MaskUtf16ToUtf8(
        MaskFitValue(layout, MaskUtf8ToUtf16(Value), static_cast<Byte>(Blank), true));
}

String MaskDoFormatText(const String& EditMask, const String& Value, Char Blank)
{
    const TMaskLayout layout = ParseEditMask(EditMask);
    if (layout.Slots.empty())
        return Value;
    // With false, a separator in Value is taken as a typed character: "1226" over "00/00" gives
    // "12/26", but "12/26" would give "12//2".
    return MaskUtf16ToUtf8(
        MaskFitValue(layout, MaskUtf8ToUtf16(Value), static_cast<Byte>(Blank), false));
}

String FormatMaskText(const String& EditMask, const String& Value)
{
    // The save flag decides how Value is read, not whether literals appear: both branches put them
    // in the result.
    if (MaskGetMaskSave(EditMask))
        return PadInputLiterals(EditMask, Value, ' ');
    return MaskDoFormatText(EditMask, Value, ' ');
}
