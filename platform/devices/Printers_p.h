#pragma once
// Private to platform/devices: where a document's PDF file is made and where
// it goes when the document ends (PrintersSpool.cpp).

#include "platform/devices/Printers.h"

#include <QIODevice>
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

// The document's bytes onto an open file (the handle stays the caller's),
// the first error of a write the system refused kept: the PDF writer goes
// on regardless, so its end says nothing of a full disk.
class TDocumentOutput : public QIODevice {
public:
    explicit TDocumentOutput(int Handle);
    // The system's error of the first refused write; 0 while none.
    int GetError() const { return FError; }

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char* Data, qint64 Size) override;

private:
    int FHandle;
    int FError = 0;
};

// One job's document on its way to a CUPS queue: a private file (0600) of
// its own, made without a name in the temporary folder (O_TMPFILE), or
// where the file system cannot, under a fresh name made in one step
// (O_CREAT | O_EXCL, never through a link) and removed at once. No other
// job, no other user and no link planted in the shared folder can meet it,
// and closing it is all the clean-up there is.
class TPrintSpool {
public:
    TPrintSpool() = default;
    ~TPrintSpool();
    TPrintSpool(const TPrintSpool&) = delete;
    TPrintSpool& operator=(const TPrintSpool&) = delete;

    // False with the folder and the system's reason when no spool can be made.
    bool Open(String& Reason);
    // The open spool, written at its start; -1 when not open.
    int GetHandle() const { return FHandle; }
    // Streams the whole spool as a PDF job to the queue Queue with the
    // copies and collation of Mode and the paper MediaKey. "" when CUPS took
    // the job, else CUPS's reason (the job cancelled).
    String Submit(const String& Queue, const String& Title, const TDeviceMode& Mode,
                  const String& MediaKey);

private:
    int FHandle = -1;
};
