#pragma once
// Formatted text as the rich edit control keeps it, and its rich text format
// (RTF) reader and writer.
//
// A document is a list of paragraphs (an alignment each) made of runs of
// text in one character format. Text is UTF-8; a tab is '\t', a line break
// inside a paragraph is U+2028. The subset read and written:
//   groups, \par \line \tab \pard \ql \qc \qr, \b \i \ul \ulnone \strike
//   (with their 0 forms), \plain \fs \f (font table) \cf (colour table),
//   \uN with \ucN, \'hh in the document's code page (\ansicpg, or a font's
//   \fcharset), \{ \} \\; destinations marked \* and those not shown
//   (style sheet, information, pictures, ...) are skipped whole, and other
//   unknown words are ignored.

#include "platform/classes/ClassesTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

#include <string_view>
#include <vector>

struct TRichTextFormat {
    String Face;             // font face; empty: the control's default
    Integer HalfPoints = 24; // font size in half points, 2..3276 (RTF's unit)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clDefault; // clDefault: the automatic text colour
    friend bool operator==(const TRichTextFormat&, const TRichTextFormat&) = default;
};

struct TRichTextRun {
    String Text;
    TRichTextFormat Format;
    friend bool operator==(const TRichTextRun&, const TRichTextRun&) = default;
};

struct TRichTextParagraph {
    TAlignment Alignment = taLeftJustify;
    std::vector<TRichTextRun> Runs; // adjacent runs differ in format; none when empty
    friend bool operator==(const TRichTextParagraph&, const TRichTextParagraph&) = default;

    // Appends text, joining the last run when the format is the same.
    void Append(const String& Text, const TRichTextFormat& Format);
    String Text() const;
};

// Always one paragraph at least: an empty text is one empty paragraph.
struct TRichTextDocument {
    std::vector<TRichTextParagraph> Paragraphs{TRichTextParagraph{}};
    friend bool operator==(const TRichTextDocument&, const TRichTextDocument&) = default;

    // The paragraphs joined with CR LF.
    String Text() const;
};

STATION_ENUM(TRichTextStatus, rtsOk, rtsNotRichText, rtsDamaged)

struct TRichTextReadResult {
    TRichTextDocument Document; // what was read, up to the damage when damaged
    TRichTextStatus Status = rtsOk;
    String Error; // why the text is damaged; empty otherwise
};

// Reads rich text. Bytes that do not start with "{\rtf" are not rich text
// (rtsNotRichText, empty document). Damaged rich text (unbalanced groups,
// nesting deeper than RichTextMaxDepth, a cut-off escape) ends the reading
// with rtsDamaged and the text read so far. Never raises; time and memory
// are linear in the input.
TRichTextReadResult ReadRichText(std::string_view Bytes);

inline constexpr Integer RichTextMaxDepth = 1000;

// Writes a document as rich text: ASCII only (every other character as \uN?
// with a surrogate pair beyond the first plane), a font table and a colour
// table of what the text uses, paragraphs separated by \par.
std::string WriteRichText(const TRichTextDocument& Document);

// A plain text as a document in Format: CR, LF and CR LF each end a paragraph.
TRichTextDocument PlainTextDocument(std::string_view Text, const TRichTextFormat& Format = {});
