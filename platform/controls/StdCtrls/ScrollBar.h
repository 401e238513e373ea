#pragma once
// TScrollBar: the scroll-bar control.
//
// The control paints and tracks itself: a press on an arrow or the track
// sends SB_LINE.../SB_PAGE... at once and again while the button is held,
// a drag of the thumb sends SB_THUMBTRACK with each new position and
// SB_THUMBPOSITION at the release, and every release ends with
// SB_ENDSCROLL. They go to the parent as WM_HSCROLL / WM_VSCROLL with the
// bar's handle in LParam; the parent reflects them back as CN_HSCROLL /
// CN_VSCROLL, where the control moves its Position and raises OnScroll.
// Someone who replaces the WindowProc (a grid using the bar as its own)
// sees the CN_ messages first.
//
// The window answers the SBM_ messages. SBM_GETSCROLLINFO with
// SIF_TRACKPOS gives the 32-bit position while the thumb is dragged.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <memory>

// ---- Scroll-bar styles and messages -----------------------------------------------------------
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

inline constexpr Cardinal SBM_SETPOS = 0x00E0;         // WParam pos, LParam redraw -> old pos
inline constexpr Cardinal SBM_GETPOS = 0x00E1;         // -> pos
inline constexpr Cardinal SBM_SETRANGE = 0x00E2;       // WParam min, LParam max
inline constexpr Cardinal SBM_GETRANGE = 0x00E3;       // WParam int* min, LParam int* max
inline constexpr Cardinal SBM_ENABLE_ARROWS = 0x00E4;  // WParam ESB_*
inline constexpr Cardinal SBM_SETRANGEREDRAW = 0x00E6; // as SBM_SETRANGE, repainted
inline constexpr Cardinal SBM_SETSCROLLINFO = 0x00E9;  // WParam redraw, LParam SCROLLINFO*
inline constexpr Cardinal SBM_GETSCROLLINFO = 0x00EA;  // LParam SCROLLINFO*

STATION_ENUM(TScrollBarKind, sbHorizontal, sbVertical);
// The SB_ codes in the order of their values.
STATION_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop,
             scBottom, scEndScroll);

using TScrollEvent = TDelegate<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

class TScrollBar : public TWinControl {
    STATION_CLASS(TScrollBar, TWinControl)
    STATION_MESSAGES(TScrollBar)

public:
    explicit TScrollBar(TComponent* AOwner);
    ~TScrollBar() override;
    static void Publish(TPublisher<TScrollBar>& p);

    TScrollBarKind GetKind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    Integer GetMin() const { return FMin; }
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    Integer GetMax() const { return FMax; }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    // The thumb's length in units of the range; 0 draws a square thumb.
    Integer GetPageSize() const { return FPageSize; }
    void SetPageSize(Integer Value);
    Integer GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = Value; }
    Integer GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value) { FLargeChange = Value; }
    // Position is clamped to AMin..AMax; EInvalidOperation "Scrollbar
    // property out of range" when AMax < AMin or AMax < PageSize.
    void SetParams(Integer APosition, Integer AMin, Integer AMax);
    // The position the thumb is dragged to (Position when not dragging).
    Integer GetTrackPos() const;

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

    void DefaultHandler(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void Change();
    virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
    void DoScroll(TWMScroll& Message);

    void CNHScroll(TWMHScroll& Message);
    void CNVScroll(TWMVScroll& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    struct TBarState;
    bool BarWindowProc(TMessage& Message);

    std::unique_ptr<TBarState> FBar; // tracking and drawing state (ScrollBar.cpp)
    TScrollBarKind FKind = sbHorizontal;
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FPageSize = 0;
    Integer FSmallChange = 1;
    Integer FLargeChange = 1;

    friend struct TScrollBarWindow;
};
