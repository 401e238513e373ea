#pragma once
// TScrollBox: a windowed container whose children may lie beyond its
// client area, reached through the window's own scroll bars.
//
// TControlScrollBar is one of those bars as a property: Range is the
// length of the content in pixels (with AutoScroll worked out from the
// children's extent plus Margin), Position how far it is scrolled, and
// Increment the pixels of a line step. Scrolling moves the children.

#include "platform/classes/Persistent.h"
#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls/ScrollBar.h"
#include "platform/rtl/System.h"

#include <memory>

class TScrollingWinControl;

// Which of a scrolled area's bars show: Range is the content's width and
// height, Room the client area with no bar shown, BarSize the width of the
// vertical bar and the height of the horizontal one. A bar shows when the
// content exceeds the room left beside the other bar; a bar not Allowed
// never shows and takes no room.
struct TScrollBarsShown {
    bool Horizontal = false;
    bool Vertical = false;
    friend bool operator==(const TScrollBarsShown&, const TScrollBarsShown&) = default;
};
TScrollBarsShown ScrollBarsShown(TPoint Range, TPoint Room, TPoint BarSize, bool AllowHorizontal,
                                 bool AllowVertical);

class TControlScrollBar : public TPersistent {
    STATION_CLASS(TControlScrollBar, TPersistent)

public:
    TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
    static void Publish(TPublisher<TControlScrollBar>& p);
    void Assign(TPersistent* Source) override;

    TScrollBarKind GetKind() const { return FKind; }
    Integer GetIncrement() const { return FIncrement; }
    void SetIncrement(Integer Value) { FIncrement = Value < 1 ? 1 : Value; }
    Integer GetMargin() const { return FMargin; }
    void SetMargin(Integer Value);
    // 0 .. Range - client size.
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer GetRange() const { return FRange; }
    void SetRange(Integer Value);
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Shown now: Visible and the range exceeds the client size.
    bool IsScrollBarVisible() const;
    // The largest useful Position.
    Integer GetScrollMax() const;
    // Scrolls so that [Start, Start + Length) (client coordinates) is in view.
    void ScrollInView(Integer Start, Integer Length);

private:
    friend class TScrollingWinControl;
    Integer ClientSize() const;
    // The window's bar shown or not, its page the client size it leaves.
    void Update(bool Shown, Integer Page);
    void ScrollMessage(TWMScroll& Message);

    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    Integer FIncrement = 8; // pixels per line
    Integer FMargin = 0;    // pixels beyond the last child
    Integer FPosition = 0;  // pixels scrolled
    Integer FRange = 0;     // pixels of content
    bool FTracking = false;
    bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
    STATION_CLASS(TScrollingWinControl, TWinControl)
    STATION_MESSAGES(TScrollingWinControl)

public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;
    static void Publish(TPublisher<TScrollingWinControl>& p);

    TControlScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
    TControlScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    // Scrolls so that the child is wholly in view (its top-left first).
    void ScrollInView(TControl* AControl);
    void DisableAutoRange() { ++FAutoRangeCount; }
    void EnableAutoRange();

protected:
    void CreateWnd() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    // The ranges from the children's extent (AutoScroll), then the bars.
    void CalcAutoRange();
    void UpdateScrollBars();
    bool AutoRangeApplies();
    bool TakeAutoRange();

    void WMHScroll(TWMHScroll& Message);
    void WMVScroll(TWMVScroll& Message);
    void WMSize(TWMSize& Message);

private:
    friend class TControlScrollBar;
    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    Integer FAutoRangeCount = 0;
    bool FAutoScroll = true;
    bool FUpdatingScrollBars = false;
};

class TScrollBox : public TScrollingWinControl {
    STATION_CLASS(TScrollBox, TScrollingWinControl)

public:
    explicit TScrollBox(TComponent* AOwner);
    static void Publish(TPublisher<TScrollBox>& p);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};
