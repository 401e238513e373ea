#pragma once
// The system message box: text, caption, an icon and a set of buttons,
// answering which button closed it.
//
//   if (MessageBox(nullptr, "Delete the row?", "Records", MB_YESNO | MB_ICONQUESTION) == IDYES)
//
// The box is modal: timers and device events keep running while it is open.
// A handler installed with SetMessageBoxHandler answers instead of the
// box; the test harness uses it so that a box never waits for a person.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <functional>
#include <vector>

// ---- Flags: buttons, icon, default button, modality -------------------------
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;

inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_MODEMASK = 0x00003000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_RIGHT = 0x00080000;
inline constexpr UINT MB_RTLREADING = 0x00100000;

// ---- Answers ------------------------------------------------------------------
inline constexpr Integer IDOK = 1;
inline constexpr Integer IDCANCEL = 2;
inline constexpr Integer IDABORT = 3;
inline constexpr Integer IDRETRY = 4;
inline constexpr Integer IDIGNORE = 5;
inline constexpr Integer IDYES = 6;
inline constexpr Integer IDNO = 7;
inline constexpr Integer IDCLOSE = 8;
inline constexpr Integer IDHELP = 9;
inline constexpr Integer IDTRYAGAIN = 10;
inline constexpr Integer IDCONTINUE = 11;

// One box as it was asked for.
struct TMessageBoxRequest {
    HWND Owner = nullptr; // the window the box belongs to, or nil
    String Text;
    String Caption;
    UINT Type = MB_OK; // MB_ flags as passed

    UINT Buttons() const { return Type & MB_TYPEMASK; }
    UINT Icon() const { return Type & MB_ICONMASK; }
};

// Shows the box and answers the ID of the button that closed it. Closing it
// with Escape or the window's close button answers IDCANCEL where the box
// has a Cancel button, IDOK for a lone OK; a box without either (MB_YESNO,
// MB_ABORTRETRYIGNORE) cannot be closed that way.
Integer MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Type);

// The buttons of a box, left to right, as IDs (MB_OK: {IDOK}).
std::vector<Integer> MessageBoxButtons(UINT Type);
// What pressing Enter answers: the MB_DEFBUTTONn button (the first when
// there are fewer buttons).
Integer MessageBoxDefaultAnswer(UINT Type);
// What Escape answers, or 0 when the box cannot be escaped.
Integer MessageBoxEscapeAnswer(UINT Type);

// Answers boxes instead of showing them; an empty handler shows them again.
// Returns the handler it replaces.
using TMessageBoxHandler = std::function<Integer(const TMessageBoxRequest& Request)>;
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);
