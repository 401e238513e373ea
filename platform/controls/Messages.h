/*
 * Gives messages one common record, fixes their numbers, and builds the static tables that lead
 * from a number to a handler. Each class with handlers owns one table, linked to the nearest
 * ancestor's, so a lookup climbs the class hierarchy without any registration at run time. An
 * entry holds a plain function, generated per handler, that casts the object to the handler's
 * class and wraps the message in the view the handler declares. Views refer to the record rather
 * than copy it, so what a handler writes is at once visible to the sender and to an ancestor's
 * handler called afterwards.
 */
#pragma once
// Window messages: TMessage, the message numbers (WM_ of the window manager,
// CM_ of the control framework, CN_ reflected notifications), the typed
// views the handlers take (MessageViews.h) and the per-class handler tables.
//
// A class with message handlers lists them in one table near the top of its
// source, handlers named after their message:
//
//   // header, in the class body
//   STATION_MESSAGES(TMyGrid)
//   void WMPaint(TWMPaint& Message);
//   void CMMouseEnter(TMessage& Message);
//
//   // source
//   STATION_MESSAGE_MAP_BEGIN(TMyGrid)
//       STATION_MESSAGE(WM_PAINT, WMPaint)
//       STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
//   STATION_MESSAGE_MAP_END
//
// Dispatch looks the number up in the object's class table, then in its
// ancestors' tables, and calls DefaultHandler when no class handles it. A
// handler passes the message on to the nearest ancestor's handler (or to
// DefaultHandler) with `inherited::WMPaint(Message)` when it knows the
// ancestor handles it, or with STATION_INHERITED_MESSAGE(Message).

#include "platform/controls/WinUser.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <cstddef>
#include <type_traits>

// Handlers receive this record by reference, and an answer travels back in the same object. The
// views keep references into it, so it must outlive each view made on it.
struct TMessage {
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    // Starts at 0, so a sender reads 0 unless something along the dispatch path writes an answer.
    LRESULT Result = 0;

    // The halves come back as unsigned words. A WParam of 0x00780001 gives WParamLo 1 and WParamHi
    // 0x78, which is 120.
    Word WParamLo() const { return LOWORD(WParam); }
    Word WParamHi() const { return HIWORD(WParam); }
    // LParam is signed, so it is cast to unsigned before it is split. The halves stay unsigned
    // too: for 0xFFFB000A, LParamLo is 10 and LParamHi is 65531, while a signed view field such as
    // YPos reads that upper half as -5. Use the views for coordinates, which can be negative.
    Word LParamLo() const { return LOWORD(static_cast<std::uintptr_t>(LParam)); }
    Word LParamHi() const { return HIWORD(static_cast<std::uintptr_t>(LParam)); }
    Word ResultLo() const { return LOWORD(static_cast<std::uintptr_t>(Result)); }
    Word ResultHi() const { return HIWORD(static_cast<std::uintptr_t>(Result)); }
};
using PMessage = TMessage*;

// ---------------------------------------------------------------------------
// The window manager's messages

inline constexpr Cardinal WM_NULL = 0x0000;
inline constexpr Cardinal WM_CREATE = 0x0001;
inline constexpr Cardinal WM_DESTROY = 0x0002;
inline constexpr Cardinal WM_MOVE = 0x0003;
inline constexpr Cardinal WM_SIZE = 0x0005;
inline constexpr Cardinal WM_ACTIVATE = 0x0006;
inline constexpr Cardinal WM_SETFOCUS = 0x0007;
inline constexpr Cardinal WM_KILLFOCUS = 0x0008;
inline constexpr Cardinal WM_ENABLE = 0x000A;
inline constexpr Cardinal WM_SETREDRAW = 0x000B;
inline constexpr Cardinal WM_SETTEXT = 0x000C;
inline constexpr Cardinal WM_GETTEXT = 0x000D;
inline constexpr Cardinal WM_GETTEXTLENGTH = 0x000E;
inline constexpr Cardinal WM_PAINT = 0x000F;
inline constexpr Cardinal WM_CLOSE = 0x0010;
inline constexpr Cardinal WM_QUERYENDSESSION = 0x0011;
// Belongs to no window: the message loop offers it to the ThreadMessage hook, and without a hook
// it stays queued for PeekMessage.
inline constexpr Cardinal WM_QUIT = 0x0012;
inline constexpr Cardinal WM_ERASEBKGND = 0x0014;
inline constexpr Cardinal WM_SYSCOLORCHANGE = 0x0015;
inline constexpr Cardinal WM_ENDSESSION = 0x0016;
inline constexpr Cardinal WM_SHOWWINDOW = 0x0018;
inline constexpr Cardinal WM_SETTINGCHANGE = 0x001A;
// The same number as WM_SETTINGCHANGE under a second name. Listing both in one class's table would
// leave the second entry unreachable, since the lookup stops at the first match.
inline constexpr Cardinal WM_WININICHANGE = 0x001A;
inline constexpr Cardinal WM_ACTIVATEAPP = 0x001C;
inline constexpr Cardinal WM_FONTCHANGE = 0x001D;
inline constexpr Cardinal WM_TIMECHANGE = 0x001E;
inline constexpr Cardinal WM_CANCELMODE = 0x001F;
inline constexpr Cardinal WM_SETCURSOR = 0x0020;
inline constexpr Cardinal WM_MOUSEACTIVATE = 0x0021;
inline constexpr Cardinal WM_CHILDACTIVATE = 0x0022;
inline constexpr Cardinal WM_GETMINMAXINFO = 0x0024;
inline constexpr Cardinal WM_NEXTDLGCTL = 0x0028;
inline constexpr Cardinal WM_DRAWITEM = 0x002B;
inline constexpr Cardinal WM_MEASUREITEM = 0x002C;
inline constexpr Cardinal WM_DELETEITEM = 0x002D;
inline constexpr Cardinal WM_VKEYTOITEM = 0x002E;
inline constexpr Cardinal WM_CHARTOITEM = 0x002F;
inline constexpr Cardinal WM_SETFONT = 0x0030;
inline constexpr Cardinal WM_GETFONT = 0x0031;
inline constexpr Cardinal WM_COMPAREITEM = 0x0039;
inline constexpr Cardinal WM_GETOBJECT = 0x003D;
inline constexpr Cardinal WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr Cardinal WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr Cardinal WM_NOTIFY = 0x004E;
inline constexpr Cardinal WM_HELP = 0x0053;
// When raised from the keyboard the position is (-1, -1), so both low words of LParam are 0xFFFF.
// The signed view fields read them as -1, but LParamLo and LParamHi give 65535.
inline constexpr Cardinal WM_CONTEXTMENU = 0x007B;
inline constexpr Cardinal WM_STYLECHANGING = 0x007C;
inline constexpr Cardinal WM_STYLECHANGED = 0x007D;
inline constexpr Cardinal WM_DISPLAYCHANGE = 0x007E;
inline constexpr Cardinal WM_GETICON = 0x007F;
inline constexpr Cardinal WM_SETICON = 0x0080;
inline constexpr Cardinal WM_NCCREATE = 0x0081;
inline constexpr Cardinal WM_NCDESTROY = 0x0082;
inline constexpr Cardinal WM_NCCALCSIZE = 0x0083;
// Carries screen coordinates, unlike CM_HITTEST, which is read through the same view but carries
// client coordinates. A handler that passes a point from one to the other has to convert it.
inline constexpr Cardinal WM_NCHITTEST = 0x0084;
inline constexpr Cardinal WM_NCPAINT = 0x0085;
inline constexpr Cardinal WM_NCACTIVATE = 0x0086;
inline constexpr Cardinal WM_GETDLGCODE = 0x0087;
// The non-client mouse numbers run in the same order as the client ones, 0x0160 lower:
// WM_LBUTTONDOWN 0x0201 less 0x0160 is WM_NCLBUTTONDOWN 0x00A1. They lie outside WM_MOUSEFIRST ..
// WM_MOUSELAST, so a range test for mouse input has to cover them separately.
inline constexpr Cardinal WM_NCMOUSEMOVE = 0x00A0;
inline constexpr Cardinal WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr Cardinal WM_NCLBUTTONUP = 0x00A2;
inline constexpr Cardinal WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr Cardinal WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr Cardinal WM_NCRBUTTONUP = 0x00A5;
inline constexpr Cardinal WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr Cardinal WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr Cardinal WM_NCMBUTTONUP = 0x00A8;
inline constexpr Cardinal WM_NCMBUTTONDBLCLK = 0x00A9;
// Lower bound for range tests, not a message of its own: it equals WM_KEYDOWN, so a table entry
// for it would catch key-downs.
inline constexpr Cardinal WM_KEYFIRST = 0x0100;
inline constexpr Cardinal WM_KEYDOWN = 0x0100;
inline constexpr Cardinal WM_KEYUP = 0x0101;
inline constexpr Cardinal WM_CHAR = 0x0102;
inline constexpr Cardinal WM_DEADCHAR = 0x0103;
inline constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
inline constexpr Cardinal WM_SYSKEYUP = 0x0105;
inline constexpr Cardinal WM_SYSCHAR = 0x0106;
inline constexpr Cardinal WM_SYSDEADCHAR = 0x0107;
// Inclusive upper bound of the keyboard range, one above WM_SYSDEADCHAR. The WM_IME_ numbers that
// follow begin at 0x010D and fall outside it.
inline constexpr Cardinal WM_KEYLAST = 0x0108;
inline constexpr Cardinal WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr Cardinal WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr Cardinal WM_IME_COMPOSITION = 0x010F;
inline constexpr Cardinal WM_INITDIALOG = 0x0110;
inline constexpr Cardinal WM_COMMAND = 0x0111;
inline constexpr Cardinal WM_SYSCOMMAND = 0x0112;
// WParam holds the timer's id and LParam its callback, as TWMTimer reads them. A class with
// several timers has to compare the id, because all of them arrive under this one number.
inline constexpr Cardinal WM_TIMER = 0x0113;
inline constexpr Cardinal WM_HSCROLL = 0x0114;
inline constexpr Cardinal WM_VSCROLL = 0x0115;
inline constexpr Cardinal WM_INITMENU = 0x0116;
inline constexpr Cardinal WM_INITMENUPOPUP = 0x0117;
inline constexpr Cardinal WM_MENUSELECT = 0x011F;
inline constexpr Cardinal WM_MENUCHAR = 0x0120;
inline constexpr Cardinal WM_ENTERIDLE = 0x0121;
inline constexpr Cardinal WM_CHANGEUISTATE = 0x0127;
inline constexpr Cardinal WM_UPDATEUISTATE = 0x0128;
inline constexpr Cardinal WM_QUERYUISTATE = 0x0129;
inline constexpr Cardinal WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr Cardinal WM_CTLCOLOREDIT = 0x0133;
inline constexpr Cardinal WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr Cardinal WM_CTLCOLORBTN = 0x0135;
inline constexpr Cardinal WM_CTLCOLORDLG = 0x0136;
inline constexpr Cardinal WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr Cardinal WM_CTLCOLORSTATIC = 0x0138;
// Equals WM_MOUSEMOVE and serves as the lower bound of the client mouse messages.
inline constexpr Cardinal WM_MOUSEFIRST = 0x0200;
inline constexpr Cardinal WM_MOUSEMOVE = 0x0200;
inline constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
inline constexpr Cardinal WM_LBUTTONUP = 0x0202;
inline constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
inline constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
inline constexpr Cardinal WM_RBUTTONUP = 0x0205;
inline constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
inline constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
inline constexpr Cardinal WM_MBUTTONUP = 0x0208;
inline constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
// Falls inside the mouse range, but its position is in screen coordinates while the button and
// move messages use client coordinates. Code that treats the whole range alike must convert this
// one first.
inline constexpr Cardinal WM_MOUSEWHEEL = 0x020A;
inline constexpr Cardinal WM_MOUSEHWHEEL = 0x020E;
// Inclusive upper bound, equal to WM_MOUSEHWHEEL. WM_MOUSEHOVER and WM_MOUSELEAVE lie above it, at
// 0x02A1 and 0x02A3, so a range test does not see them.
inline constexpr Cardinal WM_MOUSELAST = 0x020E;
inline constexpr Cardinal WM_PARENTNOTIFY = 0x0210;
inline constexpr Cardinal WM_ENTERMENULOOP = 0x0211;
inline constexpr Cardinal WM_EXITMENULOOP = 0x0212;
inline constexpr Cardinal WM_SIZING = 0x0214;
// LParam names the window taking the capture. State kept for a drag should end here as well as on
// button-up, since the capture can be lost without a release, as CancelMouseMode does.
inline constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
inline constexpr Cardinal WM_MOVING = 0x0216;
inline constexpr Cardinal WM_DEVICECHANGE = 0x0219;
inline constexpr Cardinal WM_ENTERSIZEMOVE = 0x0231;
inline constexpr Cardinal WM_EXITSIZEMOVE = 0x0232;
inline constexpr Cardinal WM_MOUSEHOVER = 0x02A1;
inline constexpr Cardinal WM_MOUSELEAVE = 0x02A3;
inline constexpr Cardinal WM_CUT = 0x0300;
inline constexpr Cardinal WM_COPY = 0x0301;
inline constexpr Cardinal WM_PASTE = 0x0302;
inline constexpr Cardinal WM_CLEAR = 0x0303;
inline constexpr Cardinal WM_UNDO = 0x0304;
inline constexpr Cardinal WM_PRINT = 0x0317;
inline constexpr Cardinal WM_PRINTCLIENT = 0x0318;
inline constexpr Cardinal WM_THEMECHANGED = 0x031A;
// Numbers from here up to WM_APP are private to the receiving window class, so the same value can
// mean different things to different classes.
inline constexpr Cardinal WM_USER = 0x0400;
// The control framework's own ranges begin above this, at CM_BASE 0xB000 and CN_BASE 0xBC00. An
// application number counted up from WM_APP has to stay below 0xB000, or it will be taken for one
// of theirs.
inline constexpr Cardinal WM_APP = 0x8000;

// WM_PRINT / WM_PRINTCLIENT flags.
inline constexpr LPARAM PRF_CHECKVISIBLE = 0x01;
// These flags are single bits combined in LParam: client area, background and children together
// are 0x04 | 0x08 | 0x10 = 0x1C. Test each with &, not with ==.
inline constexpr LPARAM PRF_NONCLIENT = 0x02;
inline constexpr LPARAM PRF_CLIENT = 0x04;
inline constexpr LPARAM PRF_ERASEBKGND = 0x08;
inline constexpr LPARAM PRF_CHILDREN = 0x10;

// WM_NCCALCSIZE answers when CalcValidRects is set.
inline constexpr LRESULT WVR_ALIGNTOP = 0x0010;
// Two bits, 0x0100 and 0x0200, so a plain non-zero test with & also succeeds when just one of them
// is set; compare the masked value with the whole constant.
inline constexpr LRESULT WVR_REDRAW = 0x0300;

// ---------------------------------------------------------------------------
// The control framework's notifications

inline constexpr Cardinal CM_BASE = 0xB000;
// Offsets are decimal and run without gaps up to CM_ISSHORTCUT at 68, which is 0xB044. A new
// notification takes the next free offset, and the whole block has to stay below CN_BASE.
inline constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
inline constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
inline constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
inline constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr Cardinal CM_CANCELMODE = CM_BASE + 4; // LParam: the sender (TControl*)
inline constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
inline constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7; // LParam: the new TWinControl*
inline constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr Cardinal CM_HITTEST = CM_BASE + 10;
inline constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
inline constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
inline constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr Cardinal CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr Cardinal CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19; // LParam: the control entered
inline constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
inline constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr Cardinal CM_ENTER = CM_BASE + 26;
inline constexpr Cardinal CM_EXIT = CM_BASE + 27;
// Read through the mouse view, so it carries key flags in WParam and a packed client position in
// LParam.
inline constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
inline constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
inline constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr Cardinal CM_RELEASE = CM_BASE + 33;
inline constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
// This and the three numbers after it stand beside WM_ messages of nearly the same name but are
// distinct values. A table entry for one does not catch the other.
inline constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
inline constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
inline constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
inline constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
inline constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
inline constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
inline constexpr Cardinal CM_DRAG = CM_BASE + 47;
inline constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
inline constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
inline constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
inline constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr Cardinal CM_CHANGED = CM_BASE + 55;
inline constexpr Cardinal CM_DOCKCLIENT = CM_BASE + 56;
inline constexpr Cardinal CM_UNDOCKCLIENT = CM_BASE + 57;
inline constexpr Cardinal CM_FLOAT = CM_BASE + 58;
inline constexpr Cardinal CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr Cardinal CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr Cardinal CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr Cardinal CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
inline constexpr Cardinal CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr Cardinal CM_ACTIONEXECUTE = CM_BASE + 64;
inline constexpr Cardinal CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr Cardinal CM_DOCKNOTIFICATION = CM_BASE + 66;
// The low word of WParam holds TShiftState bits here, so WordToShiftState decodes it.
// WM_MOUSEWHEEL holds MK_ flags in the same place and needs KeysToShiftState; swapping the two
// yields wrong modifiers without any error.
inline constexpr Cardinal CM_MOUSEWHEEL = CM_BASE + 67;
inline constexpr Cardinal CM_ISSHORTCUT = CM_BASE + 68;

// Notifications a parent reflects back to the child that sent them.
inline constexpr Cardinal CN_BASE = 0xBC00;
// Each reflected number is the base plus the original one, so CN_COMMAND is 0xBC00 + 0x0111 =
// 0xBD11, and subtracting CN_BASE gives the original back. The largest one listed is
// CN_PARENTNOTIFY, 0xBE10.
inline constexpr Cardinal CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
inline constexpr Cardinal CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr Cardinal CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
inline constexpr Cardinal CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr Cardinal CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
inline constexpr Cardinal CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr Cardinal CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr Cardinal CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
inline constexpr Cardinal CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr Cardinal CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr Cardinal CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
inline constexpr Cardinal CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
inline constexpr Cardinal CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr Cardinal CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
inline constexpr Cardinal CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
inline constexpr Cardinal CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
inline constexpr Cardinal CN_VSCROLL = CN_BASE + WM_VSCROLL;
// The focused window gets this form of a key before the ordinary WM_KEYDOWN. A non-zero Result
// ends the key's handling there, so a handler that merely looks at the key must leave Result at 0.
inline constexpr Cardinal CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr Cardinal CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr Cardinal CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr Cardinal CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr Cardinal CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr Cardinal CN_NOTIFY = CN_BASE + WM_NOTIFY;

// Private numbers of the grid library's edit controls and drop-downs.
inline constexpr Cardinal CM_SETSIZEGRIPCHANGEPOSITION = WM_USER + 100; // 0x0464
// Despite the CM_ prefix these numbers are counted from WM_USER, not CM_BASE, so they are
// meaningful to the intended receiver alone.
inline constexpr Cardinal CM_CLOSEUPEH = WM_USER + 101;                 // 0x0465
// Shares its value with CM_CLOSEUPEH, so the receiving class decides the meaning. One class cannot
// list both: the second entry would never be found.
inline constexpr Cardinal CM_EDITIMAGECHANGEDEH = WM_USER + 101;        // to an edit control
inline constexpr Cardinal CM_EDITBUTTONCLOSEDEH = WM_USER + 102;        // 0x0466

// ---------------------------------------------------------------------------
// Handler tables

// One entry: the message number and a call of the handler on an object of
// the class whose table holds it.
struct TMessageEntry {
    Cardinal Msg;
    // A plain function pointer gives entries of all classes one type, so tables can be linked and
    // searched alike. Self has to be an object of the table's class or a descendant; nothing
    // checks this at run time.
    void (*Call)(TObject* Self, TMessage& Message);
};

// Owns nothing: the map macros point it at arrays and tables with static storage, which is why raw
// pointers are enough here. A table built by hand must keep its entries alive just as long.
struct TMessageTable {
    const TMessageTable* Parent; // the nearest ancestor's table, or nullptr
    const TMessageEntry* Entries;
    std::size_t Count;

    // The handler of Msg in this table or an ancestor's, or nullptr.
    const TMessageEntry* Find(Cardinal Msg) const;
};

namespace StationMessages {

// Left undefined on purpose of the match below: a handler that does not return void and take
// exactly one non-const reference fails to compile when it is listed.
template <auto Handler> struct TThunk;
// C and V are deduced from the handler's own type. For a handler inherited from an ancestor, C is
// the ancestor that declares it, not the class whose table lists it. An overloaded handler name
// cannot be deduced and does not compile.
template <class C, class V, void (C::*Handler)(V&)> struct TThunk<Handler> {
    static void Call(TObject* Self, TMessage& Message)
    {
        // The cast is unchecked. It holds because the table searched is the one the object's own
        // class or an ancestor supplies.
        C* const object = static_cast<C*>(Self);
        if constexpr (std::is_same_v<V, TMessage>) {
            (object->*Handler)(Message);
        } else {
            // The view lives on the stack for this one call, so a handler must not keep a pointer
            // to it. Nothing is copied back afterwards: setting Message.Result = 1 through the
            // view has already changed the sender's record.
            V view(Message);
            (object->*Handler)(view);
        }
    }
};

// Finds the table to link to at compile time. When P has no table of its own, name lookup reaches
// the nearest ancestor's StaticMessageTable, so classes without handlers drop out of the chain and
// cost no lookup step.
template <class P> const TMessageTable* ParentTableOf()
{
    // The test also fails when the function exists but is not accessible, and the chain would then
    // end early without an error. The macros declare it under public: for this reason.
    if constexpr (requires { P::StaticMessageTable(); })
        return &P::StaticMessageTable();
    else
        return nullptr;
}

} // namespace StationMessages

// In the body of a class with handlers (after STATION_CLASS). The root of a
// hierarchy uses STATION_MESSAGES_ROOT, which makes MessageTable virtual.
#define STATION_MESSAGES(Self)                                                                     \
public:                                                                                            \
    static const TMessageTable& StaticMessageTable();                                              \
    const TMessageTable& MessageTable() const override                                             \
    {                                                                                              \
        return StaticMessageTable();                                                               \
    }                                                                                              \
                                                                                                   \
private:

// Starts the virtual MessageTable that STATION_MESSAGES overrides, so that macro compiles only in
// classes below a root. Through the virtual call, a base pointer yields the table of the object's
// actual class. Like the other macro it ends in private:, so members declared after it need their
// own access label.
#define STATION_MESSAGES_ROOT(Self)                                                                \
public:                                                                                            \
    static const TMessageTable& StaticMessageTable();                                              \
    virtual const TMessageTable& MessageTable() const                                              \
    {                                                                                              \
        return StaticMessageTable();                                                               \
    }                                                                                              \
                                                                                                   \
private:

// Opens the function body that STATION_MESSAGE_MAP_END closes, so the two must stand as a pair
// around the entries. TSelf lets each entry name the class without repeating it. At least one
// entry is needed, because an array of unknown size cannot be initialised from an empty list.
#define STATION_MESSAGE_MAP_BEGIN(Self)                                                            \
    const TMessageTable& Self::StaticMessageTable()                                                \
    {                                                                                              \
        using TSelf = Self;                                                                        \
        static const TMessageEntry entries[] = {
// The comma is part of the macro, so entries follow each other without separators. The handler's
// address is taken inside a member function of the class, which is why handlers may be private.
#define STATION_MESSAGE(Msg, Handler) {(Msg), &StationMessages::TThunk<&TSelf::Handler>::Call},
// Takes the parent's table through TSelf::inherited, so that name must denote the base class. The
// entries and the table are statics inside the function, so a table can be requested during
// start-up whatever order the sources are initialised in. Count is derived from the array's size
// and follows when entries are added or removed.
#define STATION_MESSAGE_MAP_END                                                                    \
    }                                                                                              \
    ;                                                                                              \
    static const TMessageTable table{StationMessages::ParentTableOf<TSelf::inherited>(), entries,  \
                                     sizeof(entries) / sizeof(entries[0])};                        \
    return table;                                                                                  \
    }

// Inside a handler: the ancestors' handling of the same message.
#define STATION_INHERITED_MESSAGE(Message)                                                         \
    this->DispatchInherited(StationMessages::ParentTableOf<inherited>(), (Message))

#include "platform/controls/MessageViews.h"
