#pragma once
// Printing charts in tests: a PDF printer of its own installed as Printer()
// for the test, a folder for the files (poppler's tools: PdfTestSupport.h).

#include "platform/devices/Printers.h"
#include "platform/rtl/System.h"
#include "tests/platform/devices/PdfTestSupport.h"

#include <gtest/gtest.h>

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
        SetPdfPaper(FPrinter, File, Width, Height);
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
    return HasTools("pdftotext pdfinfo pdftoppm");
}
