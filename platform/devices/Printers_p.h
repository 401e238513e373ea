#pragma once
// Private to platform/devices: where a document's PDF file is made and where
// it goes when the document ends (PrintersSpool.cpp).

#include "platform/devices/Printers.h"

#include <QString>

inline QString PrinterQString(const String& S)
{
    return QString::fromUtf8(S.data(), qsizetype(S.size()));
}

inline String PrinterString(const QString& S)
{
    const QByteArray bytes = S.toUtf8();
    return String(bytes.constData(), std::size_t(bytes.size()));
}

// "<Title>.pdf" in the user's documents folder (the home folder when there is
// none); " (2)", " (3)" ... before ".pdf" when the name is taken. A title
// that cannot be a file name gives "Document".
String DefaultPdfFileName(const String& Title);

// Creates a new empty file named after Target in Target's folder, for the
// document to be drawn into before it is renamed to Target. "" when the
// folder cannot take a file.
String ReserveStagingFile(const String& Target);

// Moves a finished staging file over Target. False (staging file removed)
// when it cannot.
bool PublishStagingFile(const String& Staging, const String& Target);

// Hands a finished PDF file to the CUPS queue Queue with the copies and
// collation of Mode and the paper MediaKey. "" when CUPS took the job, else
// CUPS's reason.
String SubmitPdfToCups(const String& Queue, const String& File, const String& Title,
                       const TDeviceMode& Mode, const String& MediaKey);
