#pragma once
// Printing charts in tests: a PDF printer of its own installed as Printer()
// for the test, and poppler's tools to read the file back.

#include "platform/devices/Printers.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

// A temporary folder, removed with its files.
class TPrintFolder {
public:
    TPrintFolder()
    {
        String pattern = (std::filesystem::temp_directory_path() / "station-print-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            FPath = pattern;
    }
    ~TPrintFolder()
    {
        std::error_code ignored;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, ignored);
    }
    String File(const String& Name) const { return FPath + "/" + Name; }

private:
    String FPath;
};

// The PDF printer writing File on paper of Width x Height tenths of a
// millimetre, installed as Printer() until the object goes.
class TInstalledPdfPrinter {
public:
    TInstalledPdfPrinter(const String& File, SmallInt Width, SmallInt Height)
    {
        TDeviceMode mode;
        mode.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
        mode.dmPaperSize = DMPAPER_USER;
        mode.dmPaperWidth = Width;
        mode.dmPaperLength = Height;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        FPrinter.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
        FPrinter.SetOutputFileName(File);
        FReplaced = SetPrinter(&FPrinter);
    }
    ~TInstalledPdfPrinter() { SetPrinter(FReplaced); }
    TPrinter& Get() { return FPrinter; }

private:
    TPrinter FPrinter;
    TPrinter* FReplaced = nullptr;
};

inline bool HasPdfTools()
{
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null "
                       "2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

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
    auto start = info.find_first_not_of(' ', at + Field.size() + 1);
    const auto end = info.find('\n', start);
    return info.substr(start, end - start);
}
