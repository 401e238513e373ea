/*
 * Supplies compile-time numbers and nothing else: no state, no functions, no order of calls.
 * WinUser.h includes it, so code that uses the window API gets these names along with it. The
 * constants fall into three kinds: bits to be OR-ed and masked, plain codes to be compared with
 * ==, and names for zero that no mask can find. Values are unique at most within one group; the
 * same number means different things in different groups, and sometimes within one, so a constant
 * belongs only with the parameter or message its group is for.
 */
#pragma once
// The window manager's constants: virtual keys, window and class styles,
// SetWindowPos and ShowWindow flags, scroll bars, hit-test codes, dialog
// codes, cursors, PeekMessage and RedrawWindow flags, system parameters.
// The values are the window manager's own, so numbers the libraries compute
// or compare (VK_ codes, HT codes, SB_ codes) mean what they meant there.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <cstdint>

// ---- Virtual keys ---------------------------------------------------------
inline constexpr Word VK_LBUTTON = 0x01;
inline constexpr Word VK_RBUTTON = 0x02;
// Sits between the right and middle buttons, so the mouse buttons are 1, 2 and 4, and a loop over
// 1..3 would pick up this key instead.
inline constexpr Word VK_CANCEL = 0x03;
inline constexpr Word VK_MBUTTON = 0x04;
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_CLEAR = 0x0C;
inline constexpr Word VK_RETURN = 0x0D;
// VK_SHIFT, VK_CONTROL and VK_MENU (the Alt key) do not say which side was pressed; the codes from
// VK_LSHIFT on do.
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
// Page Up, with VK_NEXT as Page Down. The navigation keys from here to VK_DOWN are contiguous
// (0x21..0x28), and the arrows are the last four in the order left, up, right, down, so range
// tests on them depend on these values.
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_SELECT = 0x29;
inline constexpr Word VK_PRINT = 0x2A;
inline constexpr Word VK_EXECUTE = 0x2B;
inline constexpr Word VK_SNAPSHOT = 0x2C;
// A character code is not a key code outside the digits and capital letters: '-' is 0x2D, which is
// this key, '.' is 0x2E, which is VK_DELETE, and a lower-case 'p' is 0x70, which is VK_F1.
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr Word VK_LWIN = 0x5B;
inline constexpr Word VK_RWIN = 0x5C;
inline constexpr Word VK_APPS = 0x5D;
// Only the two ends of the digit run are named; keypad digit n is VK_NUMPAD0 + n, so 5 is 0x65.
// These differ from the '0'..'9' codes of the main keyboard.
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_NUMPAD9 = 0x69;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SEPARATOR = 0x6C;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
inline constexpr Word VK_F1 = 0x70; // VK_F1 + n - 1 for F1..F24
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F7 = 0x76;
inline constexpr Word VK_F8 = 0x77;
inline constexpr Word VK_F9 = 0x78;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
// The codes go on without names: by the rule at VK_F1, F24 is 0x70 + 23 = 0x87, still below
// VK_NUMLOCK.
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
// Left and right alternate: each right-hand code is its left-hand one plus 1.
inline constexpr Word VK_LSHIFT = 0xA0;
inline constexpr Word VK_RSHIFT = 0xA1;
inline constexpr Word VK_LCONTROL = 0xA2;
inline constexpr Word VK_RCONTROL = 0xA3;
inline constexpr Word VK_LMENU = 0xA4;
inline constexpr Word VK_RMENU = 0xA5;
// The numbered OEM keys are punctuation keys whose characters depend on the keyboard layout; the
// characters noted here are those of the US layout. Text input should therefore come from
// character messages, not from these codes.
inline constexpr Word VK_OEM_1 = 0xBA; // ;:
inline constexpr Word VK_OEM_PLUS = 0xBB;
inline constexpr Word VK_OEM_COMMA = 0xBC;
inline constexpr Word VK_OEM_MINUS = 0xBD;
inline constexpr Word VK_OEM_PERIOD = 0xBE;
inline constexpr Word VK_OEM_2 = 0xBF; // /?
inline constexpr Word VK_OEM_3 = 0xC0; // `~
inline constexpr Word VK_OEM_4 = 0xDB; // [{
inline constexpr Word VK_OEM_5 = 0xDC; // \|
inline constexpr Word VK_OEM_6 = 0xDD; // ]}
inline constexpr Word VK_OEM_7 = 0xDE; // '"

// ---- Window styles (GWL_STYLE) --------------------------------------------
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero, so masking with it always gives 0; a window is overlapped when neither
// this bit nor WS_CHILD is set. This is bit 31, which a signed 32-bit integer cannot hold as a
// positive value, hence the unsigned type.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// Two bits, so a nonzero mask result is not enough: a window with just WS_BORDER also gives one.
// Test (Style & WS_CAPTION) == WS_CAPTION.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SIZEBOX = WS_THICKFRAME;
// WS_GROUP and WS_TABSTOP have the same bits as WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. The bits
// are read as group and tab stop on a child control and as caption buttons on a top-level window,
// so check WS_CHILD before interpreting them.
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr std::uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles (GWL_EXSTYLE).
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr std::uint32_t WS_EX_RIGHT = 0x00001000;
inline constexpr std::uint32_t WS_EX_RTLREADING = 0x00002000;
inline constexpr std::uint32_t WS_EX_LEFTSCROLLBAR = 0x00004000;
// Extended styles are a separate word from GWL_STYLE and reuse its bits: 0x00010000 is this flag
// here but WS_TABSTOP or WS_MAXIMIZEBOX there.
inline constexpr std::uint32_t WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;
inline constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000;

// Window class styles.
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;
inline constexpr std::uint32_t CS_OWNDC = 0x0020;
inline constexpr std::uint32_t CS_CLASSDC = 0x0040;
inline constexpr std::uint32_t CS_PARENTDC = 0x0080;
inline constexpr std::uint32_t CS_NOCLOSE = 0x0200;
inline constexpr std::uint32_t CS_SAVEBITS = 0x0800;
inline constexpr std::uint32_t CS_DROPSHADOW = 0x00020000;

// GetWindowLong / SetWindowLong.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWL_ID = -12;

// ---- SetWindowPos ------------------------------------------------------------
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO... flags switch work off, so flags of 0 move, size and restack the window. To change
// only visibility, pass SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER (0x0007) with the show or hide
// flag; without SWP_NOZORDER a null InsertAfter means HWND_TOP and raises the window.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Asks for the frame to be recalculated even if the size stays the same; needed after a style
// change that alters the border or caption.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline constexpr UINT SWP_DEFERERASE = 0x2000;
inline constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// ShowWindow.
inline constexpr int SW_HIDE = 0;
// The ShowWindow values are commands, not bits, and must not be combined. Some are synonyms: 1 and
// 3 each have two names, which cannot both be case labels in one switch.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
// Not a synonym of SW_SHOWMINIMIZED (2), although SW_MAXIMIZE and SW_SHOWMAXIMIZED are the same:
// this one minimizes and activates another window, while 2 activates the minimized window.
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE's WParam.
inline constexpr int SIZE_RESTORED = 0;
// One less than the matching ShowWindow command: minimized is 1 here but 2 there, maximized 2 here
// but 3 there. Passing one for the other compiles, as both are int.
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

// ---- Scroll bars ---------------------------------------------------------------
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
// A code of its own, not a mask: SB_HORZ is 0, so the bars cannot be tested with &.
inline constexpr int SB_BOTH = 3;

// WM_HSCROLL / WM_VSCROLL codes.
inline constexpr int SB_LINEUP = 0;
// The horizontal and vertical names share values, so the message, not the code, tells the
// direction.
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
// Repeats while the thumb is dragged, whereas SB_THUMBPOSITION comes when it is let go. The
// position in the message is only 16 bits wide: 70000 arrives as 4464, so long ranges need
// nTrackPos from GetScrollInfo.
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// SCROLLINFO::fMask.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
// Equals 0x17. SIF_DISABLENOSCROLL is left out because it names no field but changes how
// SetScrollInfo treats a bar that has nothing to scroll.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// EnableScrollBar.
inline constexpr UINT ESB_ENABLE_BOTH = 0;
// The union of the two arrow bits, 1 | 2. Left and up share bit 1, right and down share bit 2.
inline constexpr UINT ESB_DISABLE_BOTH = 3;
inline constexpr UINT ESB_DISABLE_LEFT = 1;
inline constexpr UINT ESB_DISABLE_RIGHT = 2;
inline constexpr UINT ESB_DISABLE_UP = 1;
inline constexpr UINT ESB_DISABLE_DOWN = 2;
inline constexpr UINT ESB_DISABLE_LTUP = ESB_DISABLE_LEFT;
inline constexpr UINT ESB_DISABLE_RTDN = ESB_DISABLE_RIGHT;

// ScrollWindowEx.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
// The SW_ prefix is shared with ShowWindow, but these are bits for ScrollWindowEx; 1 and 2 would
// mean SW_SHOWNORMAL and SW_SHOWMINIMIZED there.
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;

// ---- Hit-test codes (WM_NCHITTEST) ------------------------------------------------
inline constexpr int HTERROR = -2;
// Tells the window manager to try the window underneath. It is negative, so compare the whole
// signed result; LOWORD would turn it into 65535.
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTSYSMENU = 3;
inline constexpr int HTGROWBOX = 4;
inline constexpr int HTSIZE = HTGROWBOX;
inline constexpr int HTMENU = 5;
inline constexpr int HTHSCROLL = 6;
inline constexpr int HTVSCROLL = 7;
inline constexpr int HTMINBUTTON = 8;
inline constexpr int HTMAXBUTTON = 9;
// The eight sizing edges and corners run without a gap from here to HTBOTTOMRIGHT (10..17), so a
// range test finds them. HTBORDER, 18, is a frame that does not size.
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTBORDER = 18;
inline constexpr int HTCLOSE = 20;
inline constexpr int HTHELP = 21;

// WM_MOUSEACTIVATE answers.
inline constexpr int MA_ACTIVATE = 1;
// The ...ANDEAT answers also discard the mouse message that caused the activation.
inline constexpr int MA_ACTIVATEANDEAT = 2;
inline constexpr int MA_NOACTIVATE = 3;
inline constexpr int MA_NOACTIVATEANDEAT = 4;

// WM_ACTIVATE's low word.
inline constexpr int WA_INACTIVE = 0;
// Compare only the low word: the high word carries the minimized state, so the full WParam can be
// nonzero on deactivation.
inline constexpr int WA_ACTIVE = 1;
inline constexpr int WA_CLICKACTIVE = 2;

// ---- Mouse key flags (the WParam of mouse messages) ---------------------------------
inline constexpr Word MK_LBUTTON = 0x0001;
inline constexpr Word MK_RBUTTON = 0x0002;
inline constexpr Word MK_SHIFT = 0x0004;
inline constexpr Word MK_CONTROL = 0x0008;
// Not the same number as VK_MBUTTON: 0x04 is MK_SHIFT in this group.
inline constexpr Word MK_MBUTTON = 0x0010;
// One wheel notch. The delta is signed, and HIWORD answers an unsigned Word, so -120 reads as
// 65416 until cast to SmallInt. Finer wheels send parts of a notch: three deltas of 40 make one
// step, so keep the remainder.
inline constexpr Integer WHEEL_DELTA = 120;

// ---- Dialog codes (WM_GETDLGCODE) -------------------------------------------------------
inline constexpr Integer DLGC_WANTARROWS = 0x0001;
inline constexpr Integer DLGC_WANTTAB = 0x0002;
inline constexpr Integer DLGC_WANTALLKEYS = 0x0004;
// Same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
inline constexpr Integer DLGC_WANTMESSAGE = 0x0004;
inline constexpr Integer DLGC_HASSETSEL = 0x0008;
inline constexpr Integer DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr Integer DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr Integer DLGC_RADIOBUTTON = 0x0040;
inline constexpr Integer DLGC_WANTCHARS = 0x0080;
inline constexpr Integer DLGC_STATIC = 0x0100;
inline constexpr Integer DLGC_BUTTON = 0x2000;

// ---- PeekMessage, RedrawWindow, GetWindow ---------------------------------------------
inline constexpr UINT PM_NOREMOVE = 0x0000;
// PM_NOREMOVE is zero, so removal is decided by this bit alone; a loop that peeks without it gets
// the same message again.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
// Takes effect only together with RDW_INVALIDATE, as does RDW_FRAME.
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Paints before RedrawWindow returns; without it or RDW_ERASENOW the invalid area waits for the
// next paint message.
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
// Next means the sibling below in the z-order, and GW_HWNDPREV the one above. GW_CHILD gives the
// topmost child, so walking on from it with GW_HWNDNEXT visits the children from top to bottom.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetDCEx.
inline constexpr UINT DCX_WINDOW = 0x0001;
inline constexpr UINT DCX_CACHE = 0x0002;
inline constexpr UINT DCX_CLIPCHILDREN = 0x0008;
inline constexpr UINT DCX_CLIPSIBLINGS = 0x0010;
inline constexpr UINT DCX_PARENTCLIP = 0x0020;
inline constexpr UINT DCX_EXCLUDERGN = 0x0040;
inline constexpr UINT DCX_INTERSECTRGN = 0x0080;

// ---- Cursors (LoadCursor(nullptr, IDC_...)) -------------------------------------------------
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
// Named by the corners the arrow joins: this one suits HTTOPLEFT and HTBOTTOMRIGHT, IDC_SIZENESW
// the other two.
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
inline constexpr int IDC_HELP = 32651;
// DrawIconEx
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// DI_MASK | DI_IMAGE, so the usual drawing has both bits set.
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// ---- SystemParametersInfo -------------------------------------------------------------
inline constexpr UINT SPI_GETBORDER = 0x0005;
inline constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
inline constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
// Lines to scroll for each WHEEL_DELTA; the largest UINT value stands for a whole page and must
// not be multiplied as a count.
inline constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
inline constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
inline constexpr UINT SPI_GETCOMBOBOXANIMATION = 0x1004;
inline constexpr UINT SPI_GETLISTBOXSMOOTHSCROLLING = 0x1006;
inline constexpr UINT SPI_GETTOOLTIPANIMATION = 0x1016;
inline constexpr UINT SPI_GETFLATMENU = 0x1022;
inline constexpr UINT SPI_GETDROPSHADOW = 0x1024;

// ---- Miscellaneous -------------------------------------------------------------------------
inline constexpr UINT KF_ALTDOWN = 0x2000; // in the high word of a key's KeyData
// The key was already down before this message. That holds for a release too, so test KF_UP first
// when looking for auto-repeat.
inline constexpr UINT KF_REPEAT = 0x4000;
inline constexpr UINT KF_UP = 0x8000;
// The same bit as KF_ALTDOWN, moved up 16: 0x2000 << 16 = 0x20000000. Use this on the whole
// KeyData and the KF_ values on its high word.
inline constexpr LongInt AltMask = 0x20000000; // KeyData bit: Alt was down
