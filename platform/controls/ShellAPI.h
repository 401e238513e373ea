#pragma once
// The shell's "open": a file, document or web address handed to the
// program the desktop associates with it (Qt's desktop URL opener).
//
// A handler installed with SetShellOpenHandler answers instead of the
// desktop: the test harness installs one that records each request, so a
// test never starts a browser.

#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/System.h"

#include <cstdint>
#include <functional>

// ShellExecute's results below 33 are errors.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;

// What ShellExecute was asked to do.
struct TShellOpenRequest {
    HWND Window = nullptr;
    String Operation; // "open" (an empty operation is "open")
    String File;      // a path or an address
    String Parameters;
    String Directory;
    int ShowCmd = 0; // SW_*
};

// Answers true when the file or address was opened.
using TShellOpenHandler = std::function<bool(const TShellOpenRequest& Request)>;
// Installs Handler (empty: the desktop again) and returns the previous one.
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler);

// Opens File with its associated program; 42 when it was handed over,
// SE_ERR_NOASSOC for an operation other than "open" or when nothing takes
// it, SE_ERR_FNF for an empty name. Parameters and Directory are passed to
// the handler only: the desktop's opener takes none.
std::intptr_t ShellExecute(HWND Window, const char* Operation, const char* File,
                           const char* Parameters, const char* Directory, int ShowCmd);
