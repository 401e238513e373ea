#include "platform/controls/ComCtrls/RichText.h"

#include "platform/classes/Published.h"

#include <algorithm>

using StationRtti::Utf8ToWide;

void TRichTextParagraph::Append(const String& Text, const TRichTextFormat& Format)
{
    // An empty text adds no run, so an empty paragraph keeps an empty run list.
    if (Text.empty())
        return;
    if (!Runs.empty() && Runs.back().Format == Format)
        Runs.back().Text += Text;
    else
        Runs.push_back({Text, Format});
}

String TRichTextParagraph::Text() const
{
    String text;
    for (const TRichTextRun& run : Runs)
        text += run.Text;
    return text;
}

String TRichTextDocument::Text() const
{
    String text;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += Paragraphs[i].Text();
    }
    return text;
}

TRichTextDocument PlainTextDocument(std::string_view Text, const TRichTextFormat& Format)
{
    TRichTextDocument document;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is added like the others. "a\r\nb\n" gives
    // three paragraphs: "a", "b" and an empty one.
    for (std::size_t i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && Text[i] != '\r' && Text[i] != '\n')
            continue;
        document.Paragraphs.back().Append(String(Text.substr(start, i - start)), Format);
        if (i == Text.size())
            break;
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            ++i;
        document.Paragraphs.emplace_back();
        start = i + 1;
    }
    return document;
}

namespace {

// Text as RTF: ASCII as it is, the rest as \uN? (N a signed 16-bit unit).
// In a font table a ';' would end the name, so it is escaped there too, and
// tabs and line breaks, which mean nothing there, go as \uN?.
void WriteText(const String& text, bool fontName, std::string& out)
{
    for (const char16_t c : Utf8ToWide(text)) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (fontName && c == u';') {
            out += "\\'3b";
        } else if (!fontName && c == u'\t') {
            // The space ends the control word; without it a following letter would become part of
            // the word.
            out += "\\tab ";
        } else if (!fontName && c == u'\x2028') {
            out += "\\line ";
        } else if (c < 0x20 || c >= 0x80) {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        } else {
            out += char(c);
        }
    }
}

// Gives the list's size when the item is absent, which WriteRichText uses as its test for a new
// entry.
template <typename T> Integer IndexOf(const std::vector<T>& list, const T& item)
{
    return Integer(std::find(list.begin(), list.end(), item) - list.begin());
}

void WriteRun(const TRichTextRun& run, const std::vector<String>& faces,
              const std::vector<COLORREF>& colors, std::string& out)
{
    const TRichTextFormat& format = run.Format;
    // Clears what the previous run set, so only the attributes that are on need writing.
    out += "\\plain";
    if (!format.Face.empty())
        out += "\\f" + std::to_string(IndexOf(faces, format.Face));
    out += "\\fs" + std::to_string(std::clamp(format.HalfPoints, 2, 3276));
    if (format.Bold)
        out += "\\b";
    if (format.Italic)
        out += "\\i";
    if (format.Underline)
        out += "\\ul";
    if (format.StrikeOut)
        out += "\\strike";
    // The position is raised by 1 because entry 0 of the colour table is the automatic colour.
    if (format.Color != clDefault && format.Color != clNone)
        out += "\\cf" + std::to_string(IndexOf(colors, ColorToRGB(format.Color)) + 1);
    out += ' ';
    WriteText(run.Text, false, out);
}

} // namespace

std::string WriteRichText(const TRichTextDocument& Document)
{
    std::vector<String> faces;
    std::vector<COLORREF> colors;
    bool defaultFace = false;
    for (const TRichTextParagraph& paragraph : Document.Paragraphs) {
        for (const TRichTextRun& run : paragraph.Runs) {
            const TRichTextFormat& format = run.Format;
            defaultFace = defaultFace || format.Face.empty();
            if (!format.Face.empty() && IndexOf(faces, format.Face) == Integer(faces.size()))
                faces.push_back(format.Face);
            // Compared as resolved RGB, so two TColor values that show the same colour share an
            // entry.
            const COLORREF rgb = ColorToRGB(format.Color);
            if (format.Color != clDefault && format.Color != clNone &&
                IndexOf(colors, rgb) == Integer(colors.size()))
                colors.push_back(rgb);
        }
    }
    // A run in the default face names no font; \plain gives it \deff, which
    // then is a number outside the table.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff";
    // With two faces and a run in the default face this writes \deff2, while the table has only
    // \f0 and \f1.
    out += std::to_string(defaultFace ? faces.size() : 0) + "\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        WriteText(faces[i], true, out);
        out += ";}";
    }
    // The lone ';' is the empty entry 0; the collected colours follow from 1.
    out += "}{\\colortbl;";
    for (const COLORREF rgb : colors)
        out += "\\red" + std::to_string(GetRValue(rgb)) + "\\green" +
               std::to_string(GetGValue(rgb)) + "\\blue" + std::to_string(GetBValue(rgb)) + ";";
    out += "}\r\n";
    for (std::size_t i = 0; i < Document.Paragraphs.size(); ++i) {
        const TRichTextParagraph& paragraph = Document.Paragraphs[i];
        // Written between paragraphs and not after the last, as the reader would make another
        // empty paragraph of it.
        if (i > 0)
            out += "\\par\r\n";
        // \pard undoes the alignment of the paragraph before, which otherwise would carry on.
        out += paragraph.Alignment == taCenter         ? "\\pard\\qc"
               : paragraph.Alignment == taRightJustify ? "\\pard\\qr"
                                                       : "\\pard";
        for (const TRichTextRun& run : paragraph.Runs)
            WriteRun(run, faces, colors, out);
    }
    out += "}\r\n";
    return out;
}
