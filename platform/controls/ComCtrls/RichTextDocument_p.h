#pragma once
// Private to the rich edit: a formatted text placed into and read out of the
// QTextDocument the control edits and lays out. Paragraphs are blocks, runs
// are fragments; a default face or colour is a property left unset, so the
// document's own default shows and reads back as the default.

#include "platform/controls/ComCtrls/RichText.h"

#include <QTextFormat>

class QTextDocument;

// One character format as the document keeps it, and back.
QTextCharFormat RichTextCharFormat(const TRichTextFormat& Format);
TRichTextFormat RichTextFormatOf(const QTextCharFormat& Format);
Qt::Alignment RichTextBlockAlignment(TAlignment Alignment);
TAlignment RichTextAlignmentOf(Qt::Alignment Alignment);

// Replaces the document's content by Text.
void SetRichTextDocument(QTextDocument& Document, const TRichTextDocument& Text);

// The document's content as a formatted text.
TRichTextDocument GetRichTextDocument(const QTextDocument& Document);

// Positions count UTF-16 units, a paragraph break as one.
// The first match of Text starting at Start or after and ending within
// Length units of Start (-1: the end of the document); -1 when none.
Integer FindRichText(const QTextDocument& Document, const String& Text, Integer Start,
                     Integer Length, bool MatchCase, bool WholeWord);
