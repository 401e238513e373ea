#pragma once
// Printed PDF files in tests: the PDF printer set to a paper of the test's
// choice, and poppler's command-line tools to read the file back.

#include "platform/devices/Printers.h"
#include "platform/rtl/System.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

// The PDF printer writing File on paper of Width x Height tenths of a
// millimetre, portrait.
inline void SetPdfPaper(TPrinter& Printer, const String& File, SmallInt Width, SmallInt Height)
{
    TDeviceMode mode;
    mode.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
    mode.dmPaperSize = DMPAPER_USER;
    mode.dmPaperWidth = Width;
    mode.dmPaperLength = Height;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    Printer.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
    Printer.SetOutputFileName(File);
}

// Whether every one of the programs (blank-separated) is on the path.
inline bool HasTools(const String& Tools)
{
    String command = "true";
    String rest = Tools + " ";
    for (auto at = rest.find(' '); at != String::npos; rest.erase(0, at + 1), at = rest.find(' '))
        if (at > 0)
            command += " && command -v " + rest.substr(0, at) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What Command writes on its standard output.
inline String CommandOutput(const String& Command)
{
    String out;
    FILE* pipe = popen(Command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A field of pdfinfo's report ("Pages", "Page size"), trimmed.
inline String PdfInfoField(const String& File, const String& Field)
{
    const String info = CommandOutput("pdfinfo '" + File + "'");
    const auto at = info.find(Field + ":");
    if (at == String::npos)
        return String();
    const auto start = info.find_first_not_of(' ', at + Field.size() + 1);
    const auto end = info.find('\n', start);
    return info.substr(start, end - start);
}

// The streams of a PDF file (page contents among them), inflated: Qt's
// writer deflates each.
inline std::vector<QByteArray> PdfStreams(const String& File)
{
    std::ifstream in(File, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const QByteArray pdf = QByteArray::fromStdString(bytes.str());
    std::vector<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("\nendstream", at);
        if (end < 0)
            break;
        QByteArray deflated = pdf.mid(at + 7, end - at - 7);
        const quint32 guess = quint32(deflated.size()) * 40;
        deflated.prepend(char(guess & 0xFF)).prepend(char((guess >> 8) & 0xFF))
            .prepend(char((guess >> 16) & 0xFF)).prepend(char(guess >> 24));
        streams.push_back(qUncompress(deflated));
        at = end;
    }
    return streams;
}
