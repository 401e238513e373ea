/*
 * Moves formatted text between the platform's own paragraph and run structures and a Qt text
 * document, and searches that document. Storing walks the paragraphs and builds one block each,
 * inserting the runs with a converted character format. Reading walks blocks and fragments and
 * converts back, so the two conversion pairs for format and alignment must stay inverse to each
 * other. The functions keep no state of their own; everything lives in the document passed in.
 */
#include "platform/controls/ComCtrls/RichTextDocument_p.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

QTextCharFormat RichTextCharFormat(const TRichTextFormat& format)
{
    QTextCharFormat result;
    if (!format.Face.empty())
        result.setFontFamilies({QString::fromStdString(format.Face)});
    // Qt takes points, so 25 half points become 12.5; the way back doubles and rounds to 25 again.
    result.setFontPointSize(format.HalfPoints / 2.0);
    result.setFontWeight(format.Bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.Italic);
    result.setFontUnderline(format.Underline);
    result.setFontStrikeOut(format.StrikeOut);
    if (format.Color != clDefault && format.Color != clNone) {
        const COLORREF rgb = ColorToRGB(format.Color);
        result.setForeground(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    }
    return result;
}

TRichTextFormat RichTextFormatOf(const QTextCharFormat& format)
{
    TRichTextFormat result;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        result.Face = families.first().toStdString();
    // A format without a point size of its own keeps the 24 half points (12 points) of a fresh
    // TRichTextFormat.
    if (format.hasProperty(QTextFormat::FontPointSize))
        result.HalfPoints = Integer(std::lround(format.fontPointSize() * 2));
    // Qt has more weights than the one flag here: DemiBold and heavier read as bold.
    result.Bold = format.fontWeight() >= QFont::DemiBold;
    result.Italic = format.fontItalic();
    result.Underline = format.fontUnderline();
    result.StrikeOut = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor color = format.foreground().color();
        result.Color = TColor(RGB(Byte(color.red()), Byte(color.green()), Byte(color.blue())));
    }
    return result;
}

Qt::Alignment RichTextBlockAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taCenter:
        return Qt::AlignHCenter;
    case taRightJustify:
        // AlignAbsolute keeps right on the right; without it Qt mirrors left and right in
        // right-to-left paragraphs.
        return Qt::AlignRight | Qt::AlignAbsolute;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

TAlignment RichTextAlignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return taCenter;
    if (alignment & Qt::AlignRight)
        return taRightJustify;
    return taLeftJustify;
}

void SetRichTextDocument(QTextDocument& Document, const TRichTextDocument& Text)
{
    Document.clear();
    QTextCursor cursor(&Document);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < Text.Paragraphs.size(); ++i) {
        const TRichTextParagraph& paragraph = Text.Paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(RichTextBlockAlignment(paragraph.Alignment));
        // A cleared document still holds one empty block. The first paragraph takes that block
        // over; inserting one for it too would leave an empty paragraph on top.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        for (const TRichTextRun& run : paragraph.Runs)
            cursor.insertText(QString::fromStdString(run.Text), RichTextCharFormat(run.Format));
    }
    cursor.endEditBlock();
}

TRichTextDocument GetRichTextDocument(const QTextDocument& Document)
{
    TRichTextDocument result;
    result.Paragraphs.clear();
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        TRichTextParagraph paragraph;
        paragraph.Alignment = RichTextAlignmentOf(block.blockFormat().alignment());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.isValid())
                paragraph.Append(piece.text().toStdString(), RichTextFormatOf(piece.charFormat()));
        }
        result.Paragraphs.push_back(std::move(paragraph));
    }
    if (result.Paragraphs.empty())
        result.Paragraphs.emplace_back();
    return result;
}

Integer FindRichText(const QTextDocument& Document, const String& Text, Integer Start,
                     Integer Length, bool MatchCase, bool WholeWord)
{
    // characterCount includes the separator that ends the last block, which is not a position to
    // search.
    const Integer end = Integer(Document.characterCount() - 1);
    // The sum is made in 64 bits, as Start + Length can exceed an Integer.
    const Integer limit = Length < 0 ? end : Integer(std::min<Int64>(Int64(Start) + Length, end));
    if (Text.empty() || Start < 0 || Start >= limit)
        return -1;
    QTextDocument::FindFlags flags;
    if (MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (WholeWord)
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = Document.find(QString::fromStdString(Text), Start, flags);
    // Qt searches to the end of the document, so a match that runs past the limit is refused here.
    if (found.isNull() || found.selectionEnd() > limit)
        return -1;
    return Integer(found.selectionStart());
}
