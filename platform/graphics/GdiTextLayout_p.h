#pragma once
// Line layout of DrawText/DrawTextEx: accelerator prefixes, line breaks, word
// wrapping, tab expansion and ellipses. Pure: widths come from a measure
// object, so the rules can be tested without a device context.

#include "platform/rtl/System.h"

#include <string_view>
#include <vector>

// Advance width of a run of characters that holds no tab and no line break,
// in the logical units of the device context.
class TTextRunMeasure {
public:
    virtual ~TTextRunMeasure() = default;
    virtual Integer RunWidth(std::u16string_view run) const = 0;
};

enum class TPrefixMode {
    Show,    // "&x" underlines x, "&&" shows one '&'
    None,    // DT_NOPREFIX: '&' is an ordinary character
    Hide,    // DT_HIDEPREFIX: prefixes are removed, nothing underlined
    OnlyLine // DT_PREFIXONLY: only the underline is drawn
};

enum class TEllipsisMode { None, End, Path, Word };

struct TDrawTextOptions {
    bool SingleLine = false;  // DT_SINGLELINE: line breaks do not break
    bool WordBreak = false;   // DT_WORDBREAK
    bool ExpandTabs = false;  // DT_EXPANDTABS
    bool EditControl = false; // DT_EDITCONTROL: long words break, no partial last line
    TPrefixMode Prefix = TPrefixMode::Show;
    TEllipsisMode Ellipsis = TEllipsisMode::None;
    Integer Width = 0;     // room for a line (rectangle width less both margins)
    Integer TabWidth = 0;  // distance between tab stops; 0 = tabs do not advance
    Integer MaxLines = -1; // with EditControl: lines that fit the rectangle; -1 no limit
};

// A stretch of a line between tabs.
struct TDrawTextSegment {
    Integer Start = 0;  // first character in TDrawTextLine::Text
    Integer Length = 0; // characters
    Integer X = 0;      // offset from the line's left edge
    Integer Width = 0;
};

struct TDrawTextLine {
    std::u16string Text;                    // characters as drawn
    std::vector<TDrawTextSegment> Segments; // one, or more when tabs expand
    Integer Width = 0;                      // to the end of the last segment or tab stop
    Integer PrefixIndex = -1;               // character of Text to underline, -1 none
};

struct TDrawTextLayout {
    std::vector<TDrawTextLine> Lines;
    Integer Width = 0; // widest line
};

TDrawTextLayout LayoutDrawText(std::u16string_view text, const TDrawTextOptions& options,
                               const TTextRunMeasure& measure);

// The accelerator pass alone: text without its prefix characters and the index
// of the character to underline (-1 none). Exposed for the tests and for menus.
std::u16string StripAcceleratorPrefixes(std::u16string_view text, Integer& prefixIndex);
