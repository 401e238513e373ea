#pragma once
// Typed views of a TMessage: what a handler declares instead of TMessage to
// read and write the message's packed parameters by name.
//
//   void TMyGrid::WMKeyDown(TWMKeyDown& Message)
//   {
//       if (Message.CharCode == VK_TAB) { Message.Result = 1; return; }
//       inherited::WMKeyDown(Message);
//   }
//
// A view refers to the message it was made on: every field reads and writes
// the message's WParam, LParam or Result (a 16-bit field is one half of a
// parameter, as it was packed), and the view converts to TMessage& for
// DefaultHandler, Perform and the like. Included by Messages.h.

#include "platform/rtl/System.h"

#include <cstdint>
#include <type_traits>

class TControl;
class TWinControl;
struct THintInfo;
struct TDragRec;

// A point packed into 32 bits, two signed 16-bit halves.
struct TSmallPoint {
    SmallInt x = 0;
    SmallInt y = 0;
};
inline TPoint SmallPointToPoint(TSmallPoint P)
{
    return {P.x, P.y};
}
inline TSmallPoint PointToSmallPoint(TPoint P)
{
    return {static_cast<SmallInt>(P.X), static_cast<SmallInt>(P.Y)};
}

namespace StationMessages {

// Bits Shift .. Shift + Bits - 1 of a message parameter seen as a T.
template <typename T, int Shift = 0, int Bits = 64> class TField {
public:
    template <typename P>
    explicit TField(P& Param) : FParam(reinterpret_cast<std::uintptr_t*>(&Param))
    {
        static_assert(sizeof(P) == sizeof(std::uintptr_t));
    }
    TField(const TField&) = default;

    operator T() const { return Read(); }
    // Pointer fields are used as pointers: Message.CalcSize_Params->rgrc[0].
    T operator->() const requires std::is_pointer_v<T> { return Read(); }
    TField& operator=(T Value)
    {
        Write(Value);
        return *this;
    }
    TField& operator=(const TField& Other)
    {
        Write(Other.Read());
        return *this;
    }

private:
    static constexpr std::uintptr_t Mask =
        Bits >= 64 ? ~std::uintptr_t(0) : ((std::uintptr_t(1) << Bits) - 1);

    T Read() const
    {
        const std::uintptr_t raw = (*FParam >> Shift) & Mask;
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(raw);
        else if constexpr (std::is_same_v<T, bool>)
            return raw != 0;
        else if constexpr (std::is_same_v<T, TSmallPoint>)
            return {static_cast<SmallInt>(raw & 0xFFFF),
                    static_cast<SmallInt>((raw >> 16) & 0xFFFF)};
        else if constexpr (Bits < 64 && std::is_signed_v<T>)
            return static_cast<T>(
                static_cast<std::make_signed_t<SizedUnsigned>>(static_cast<SizedUnsigned>(raw)));
        else
            return static_cast<T>(raw);
    }
    void Write(T Value)
    {
        std::uintptr_t raw;
        if constexpr (std::is_pointer_v<T>)
            raw = reinterpret_cast<std::uintptr_t>(Value);
        else if constexpr (std::is_same_v<T, TSmallPoint>)
            raw = (static_cast<std::uintptr_t>(static_cast<Word>(Value.x))) |
                  (static_cast<std::uintptr_t>(static_cast<Word>(Value.y)) << 16);
        else
            raw = static_cast<std::uintptr_t>(Value);
        *FParam = (*FParam & ~(Mask << Shift)) | ((raw & Mask) << Shift);
    }

    using SizedUnsigned = std::conditional_t<
        Bits <= 8, std::uint8_t,
        std::conditional_t<Bits <= 16, std::uint16_t,
                           std::conditional_t<Bits <= 32, std::uint32_t, std::uint64_t>>>;

    std::uintptr_t* FParam;
};

template <typename T> using TWhole = TField<T, 0, 64>;
template <typename T> using TLow = TField<T, 0, 16>;
template <typename T> using THigh = TField<T, 16, 16>;
template <typename T> using TLong = TField<T, 0, 32>;

} // namespace StationMessages

// The fields every view has.
struct TMessageView {
    explicit TMessageView(TMessage& Message)
        : Message_(Message), Msg(Message.Msg), Result(Message.Result)
    {
    }
    operator TMessage&() { return Message_; }
    TMessage& GetMessage() { return Message_; }

    TMessage& Message_;
    Cardinal& Msg;
    LRESULT& Result;
};

#define STATION_VIEW_CTOR(Name) explicit Name(TMessage& M)

// WM_CUT, WM_COPY, CM_ENTER, CM_EXIT and other messages without parameters.
struct TWMNoParams : TMessageView {
    using TMessageView::TMessageView;
};
using TWMCancelMode = TWMNoParams;
using TWMCut = TWMNoParams;
using TWMCopy = TWMNoParams;
using TWMPaste = TWMNoParams;
using TWMClear = TWMNoParams;
using TWMUndo = TWMNoParams;
using TWMClose = TWMNoParams;
using TCMEnter = TWMNoParams;
using TCMExit = TWMNoParams;

// Keys: WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR, CN_ and
// CM_DIALOGKEY / CM_DIALOGCHAR / CM_WANTSPECIALKEY. KeyData: repeat count
// (bits 0-15), scan code, bit 29 Alt down, bit 30 previously down, bit 31
// being released.
struct TWMKey : TMessageView {
    STATION_VIEW_CTOR(TWMKey) : TMessageView(M), CharCode(M.WParam), KeyData(M.LParam) {}
    StationMessages::TLow<Word> CharCode;
    StationMessages::TLong<LongInt> KeyData;
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysKeyUp = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// Mouse messages of the client area; XPos/YPos in client coordinates.
struct TWMMouse : TMessageView {
    STATION_VIEW_CTOR(TWMMouse)
        : TMessageView(M), Keys(M.WParam), XPos(M.LParam), YPos(M.LParam), Pos(M.LParam)
    {
    }
    StationMessages::TLong<LongInt> Keys; // MK_*
    StationMessages::TLow<SmallInt> XPos;
    StationMessages::THigh<SmallInt> YPos;
    StationMessages::TLong<TSmallPoint> Pos;
};
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;
using TCMDesignHitTest = TWMMouse;

// WM_MOUSEWHEEL: XPos/YPos in screen coordinates; Keys MK_*.
struct TWMMouseWheel : TMessageView {
    STATION_VIEW_CTOR(TWMMouseWheel)
        : TMessageView(M), Keys(M.WParam), WheelDelta(M.WParam), XPos(M.LParam), YPos(M.LParam),
          Pos(M.LParam)
    {
    }
    StationMessages::TLow<SmallInt> Keys;
    StationMessages::THigh<SmallInt> WheelDelta;
    StationMessages::TLow<SmallInt> XPos;
    StationMessages::THigh<SmallInt> YPos;
    StationMessages::TLong<TSmallPoint> Pos;
};

// CM_MOUSEWHEEL: the shift state (TShiftState bits) in the low word.
struct TCMMouseWheel : TMessageView {
    STATION_VIEW_CTOR(TCMMouseWheel)
        : TMessageView(M), ShiftState(M.WParam), WheelDelta(M.WParam), XPos(M.LParam),
          YPos(M.LParam), Pos(M.LParam)
    {
    }
    StationMessages::TLow<Word> ShiftState;
    StationMessages::THigh<SmallInt> WheelDelta;
    StationMessages::TLow<SmallInt> XPos;
    StationMessages::THigh<SmallInt> YPos;
    StationMessages::TLong<TSmallPoint> Pos;
};

// WM_NCHITTEST (screen coordinates) and CM_HITTEST (client coordinates).
struct TWMNCHitTest : TMessageView {
    STATION_VIEW_CTOR(TWMNCHitTest) : TMessageView(M), XPos(M.LParam), YPos(M.LParam), Pos(M.LParam)
    {
    }
    StationMessages::TLow<SmallInt> XPos;
    StationMessages::THigh<SmallInt> YPos;
    StationMessages::TLong<TSmallPoint> Pos;
};
using TCMHitTest = TWMNCHitTest;

// WM_NCLBUTTONDOWN and the other non-client mouse messages.
struct TWMNCHitMessage : TMessageView {
    STATION_VIEW_CTOR(TWMNCHitMessage)
        : TMessageView(M), HitTest(M.WParam), XCursor(M.LParam), YCursor(M.LParam)
    {
    }
    StationMessages::TLong<LongInt> HitTest; // HT*
    StationMessages::TLow<SmallInt> XCursor; // screen
    StationMessages::THigh<SmallInt> YCursor;
};
using TWMNCLButtonDown = TWMNCHitMessage;
using TWMNCLButtonUp = TWMNCHitMessage;
using TWMNCLButtonDblClk = TWMNCHitMessage;
using TWMNCMouseMove = TWMNCHitMessage;

struct TWMPaint : TMessageView {
    STATION_VIEW_CTOR(TWMPaint) : TMessageView(M), DC(M.WParam) {}
    StationMessages::TWhole<HDC> DC; // nullptr: BeginPaint on the window
};
struct TWMEraseBkgnd : TMessageView {
    STATION_VIEW_CTOR(TWMEraseBkgnd) : TMessageView(M), DC(M.WParam) {}
    StationMessages::TWhole<HDC> DC;
};
// WM_NCPAINT: RGN is the region to paint (nullptr or 1: the whole frame).
struct TWMNCPaint : TMessageView {
    STATION_VIEW_CTOR(TWMNCPaint) : TMessageView(M), RGN(M.WParam) {}
    StationMessages::TWhole<HRGN> RGN;
};
struct TWMNCCalcSize : TMessageView {
    STATION_VIEW_CTOR(TWMNCCalcSize)
        : TMessageView(M), CalcValidRects(M.WParam), CalcSize_Params(M.LParam)
    {
    }
    StationMessages::TWhole<bool> CalcValidRects;
    StationMessages::TWhole<NCCALCSIZE_PARAMS*> CalcSize_Params;
};

// WM_HSCROLL / WM_VSCROLL (and CN_): Pos is the 16-bit thumb position of
// SB_THUMBTRACK / SB_THUMBPOSITION; ScrollBar the scroll-bar control, or
// nullptr for a window's own bar.
struct TWMScroll : TMessageView {
    STATION_VIEW_CTOR(TWMScroll)
        : TMessageView(M), ScrollCode(M.WParam), Pos(M.WParam), ScrollBar(M.LParam)
    {
    }
    StationMessages::TLow<SmallInt> ScrollCode; // SB_*
    StationMessages::THigh<SmallInt> Pos;
    StationMessages::TWhole<HWND> ScrollBar;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

struct TWMSetCursor : TMessageView {
    STATION_VIEW_CTOR(TWMSetCursor)
        : TMessageView(M), CursorWnd(M.WParam), HitTest(M.LParam), MouseMsg(M.LParam)
    {
    }
    StationMessages::TWhole<HWND> CursorWnd;
    StationMessages::TLow<SmallInt> HitTest;
    StationMessages::THigh<Word> MouseMsg;
};

// WM_SETFOCUS: FocusedWnd lost the focus; WM_KILLFOCUS: FocusedWnd gets it.
struct TWMSetFocus : TMessageView {
    STATION_VIEW_CTOR(TWMSetFocus) : TMessageView(M), FocusedWnd(M.WParam) {}
    StationMessages::TWhole<HWND> FocusedWnd;
};
using TWMKillFocus = TWMSetFocus;

struct TWMSize : TMessageView {
    STATION_VIEW_CTOR(TWMSize)
        : TMessageView(M), SizeType(M.WParam), Width(M.LParam), Height(M.LParam)
    {
    }
    StationMessages::TLong<LongInt> SizeType; // SIZE_*
    StationMessages::TLow<Word> Width;        // client size
    StationMessages::THigh<Word> Height;
};
struct TWMMove : TMessageView {
    STATION_VIEW_CTOR(TWMMove) : TMessageView(M), XPos(M.LParam), YPos(M.LParam) {}
    StationMessages::TLow<SmallInt> XPos; // the client area's origin
    StationMessages::THigh<SmallInt> YPos;
};
struct TWMWindowPosMsg : TMessageView {
    STATION_VIEW_CTOR(TWMWindowPosMsg) : TMessageView(M), WindowPos(M.LParam) {}
    StationMessages::TWhole<WINDOWPOS*> WindowPos;
};
using TWMWindowPosChanging = TWMWindowPosMsg;
using TWMWindowPosChanged = TWMWindowPosMsg;

struct TWMGetDlgCode : TMessageView {
    using TMessageView::TMessageView; // Result: DLGC_*
};
struct TWMTimer : TMessageView {
    STATION_VIEW_CTOR(TWMTimer) : TMessageView(M), TimerID(M.WParam), TimerProc(M.LParam) {}
    StationMessages::TWhole<std::uintptr_t> TimerID;
    StationMessages::TWhole<TIMERPROC> TimerProc;
};
struct TWMCommand : TMessageView {
    STATION_VIEW_CTOR(TWMCommand)
        : TMessageView(M), ItemID(M.WParam), NotifyCode(M.WParam), Ctl(M.LParam)
    {
    }
    StationMessages::TLow<Word> ItemID;
    StationMessages::THigh<Word> NotifyCode;
    StationMessages::TWhole<HWND> Ctl;
};
// WM_CONTEXTMENU: screen position; (-1, -1) when raised from the keyboard.
struct TWMContextMenu : TMessageView {
    STATION_VIEW_CTOR(TWMContextMenu)
        : TMessageView(M), hWnd(M.WParam), XPos(M.LParam), YPos(M.LParam), Pos(M.LParam)
    {
    }
    StationMessages::TWhole<HWND> hWnd;
    StationMessages::TLow<SmallInt> XPos;
    StationMessages::THigh<SmallInt> YPos;
    StationMessages::TLong<TSmallPoint> Pos;
};
struct TWMCaptureChanged : TMessageView {
    STATION_VIEW_CTOR(TWMCaptureChanged) : TMessageView(M), CaptureWnd(M.LParam) {}
    StationMessages::TWhole<HWND> CaptureWnd; // the window taking the capture
};
struct TWMMouseActivate : TMessageView {
    STATION_VIEW_CTOR(TWMMouseActivate)
        : TMessageView(M), TopLevel(M.WParam), HitTestCode(M.LParam), MouseMsg(M.LParam)
    {
    }
    StationMessages::TWhole<HWND> TopLevel;
    StationMessages::TLow<Word> HitTestCode;
    StationMessages::THigh<Word> MouseMsg;
};
struct TWMActivate : TMessageView {
    STATION_VIEW_CTOR(TWMActivate)
        : TMessageView(M), Active(M.WParam), Minimized(M.WParam), ActiveWindow(M.LParam)
    {
    }
    StationMessages::TLow<Word> Active; // WA_*
    StationMessages::THigh<bool> Minimized;
    StationMessages::TWhole<HWND> ActiveWindow;
};
struct TWMShowWindow : TMessageView {
    STATION_VIEW_CTOR(TWMShowWindow) : TMessageView(M), Show(M.WParam), Status(M.LParam) {}
    StationMessages::TWhole<bool> Show;
    StationMessages::TLong<LongInt> Status;
};
// WM_SETTEXT: Text is zero-terminated UTF-8.
struct TWMSetText : TMessageView {
    STATION_VIEW_CTOR(TWMSetText) : TMessageView(M), Text(M.LParam) {}
    StationMessages::TWhole<const char*> Text;
};
// WM_GETTEXT: at most TextMax bytes, the terminating zero included.
struct TWMGetText : TMessageView {
    STATION_VIEW_CTOR(TWMGetText) : TMessageView(M), TextMax(M.WParam), Text(M.LParam) {}
    StationMessages::TLong<LongInt> TextMax;
    StationMessages::TWhole<char*> Text;
};
struct TWMGetMinMaxInfo : TMessageView {
    STATION_VIEW_CTOR(TWMGetMinMaxInfo) : TMessageView(M), MinMaxInfo(M.LParam) {}
    StationMessages::TWhole<MINMAXINFO*> MinMaxInfo;
};

#undef STATION_VIEW_CTOR

#include "platform/controls/ControlMessageViews.h"
