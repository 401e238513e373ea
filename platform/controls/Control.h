#pragma once
// TControl: a visible component with a place in a parent, a font, a colour,
// mouse events and message handling. Windowed controls (TWinControl) have
// a window of their own; the others are painted by their parent.
//
// Messages reach a control through WindowProc (WndProc unless replaced),
// which sorts out mouse and key details and calls Dispatch; Dispatch finds
// the handler in the class tables (Messages.h) or calls DefaultHandler.

#include "platform/classes/Component.h"
#include "platform/controls/ControlTypes.h"
#include "platform/controls/Messages.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

#include <functional>
#include <memory>

class TBasicAction;
class TControlActionLink; // the actions unit
class TFont;
class TReader;
class TDragObject;
class TPopupMenu; // the menus unit
class TWinControl;

class TControl : public TComponent {
    STATION_CLASS(TControl, TComponent)
    STATION_MESSAGES_ROOT(TControl)

public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    static void Publish(TPublisher<TControl>& p);

    // ---- Messages ------------------------------------------------------------
    const TWndMethod& GetWindowProc() const { return FWindowProc; }
    void SetWindowProc(const TWndMethod& Value) { FWindowProc = Value; }
    // Runs the message through WindowProc as it is (Broadcast).
    void RunWindowProc(TMessage& Message);
    // Runs the message through WindowProc at once and answers its Result.
    LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // The handler of the message's number in the class tables, or DefaultHandler.
    void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    // The handling of Table (an ancestor's, see STATION_INHERITED_MESSAGE)
    // or DefaultHandler.
    void DispatchInherited(const TMessageTable* Table, TMessage& Message);
    virtual void WndProc(TMessage& Message);

    // ---- Parent and geometry ----------------------------------------------------
    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    bool HasParent() const override { return true; }

    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // Position in the parent's client area.
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& Rect);
    // The client area in its own coordinates: (0, 0, Width, Height) here,
    // the window's client rectangle for windowed controls.
    virtual TRect GetClientRect();
    Integer GetClientWidth() { return GetClientRect().Right; }
    void SetClientWidth(Integer Value);
    Integer GetClientHeight() { return GetClientRect().Bottom; }
    void SetClientHeight(Integer Value);
    // The client area's top-left corner in screen coordinates.
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& Point);
    TPoint ScreenToClient(const TPoint& Point);
    TPoint ClientToParent(const TPoint& Point, TWinControl* AParent = nullptr);
    TPoint ParentToClient(const TPoint& Point, TWinControl* AParent = nullptr);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    const TAnchors& GetAnchors() const { return FAnchors; }
    void SetAnchors(const TAnchors& Value);
    bool GetAutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value);
    // Brings the control to the top (or bottom) of its siblings.
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    virtual void SetZOrder(bool TopMost);
    // Multiplies position, size and font by M / D (form scaling).
    void ScaleBy(Integer M, Integer D) { ChangeScale(M, D); }

    // ---- State -------------------------------------------------------------------
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show();
    void Hide() { SetVisible(false); }
    virtual bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    String GetText() const { return GetTextValue(); }
    void SetText(const String& Value);
    String GetCaption() const { return GetText(); }
    void SetCaption(const String& Value) { SetText(Value); }
    Integer GetTextLen() const { return static_cast<Integer>(GetTextValue().size()); }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The popup menu (a TPopupMenu of the menus unit) shown on WM_CONTEXTMENU.
    template <class TMenu = TPopupMenu> TMenu* GetPopupMenu() const
    {
        return dynamic_cast<TMenu*>(FPopupMenu);
    }
    TComponent* GetPopupMenuComponent() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* Value);
    const TControlStyle& GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(const TControlStyle& Value) { FControlStyle = Value; }
    const TControlState& GetControlState() const { return FControlState; }
    void SetControlState(const TControlState& Value) { FControlState = Value; }
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
    virtual bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    virtual bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
    virtual bool UseRightToLeftScrollBar() const;
    bool GetMouseCapture() const;
    void SetMouseCapture(bool Value);
    // Drawing flags (DT_RTLREADING...) for the control's reading order.
    Integer DrawTextBiDiModeFlags(Integer Flags) const;
    Integer DrawTextBiDiModeFlagsReadingOnly() const;

    // ---- Painting ---------------------------------------------------------------------
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // ---- Dragging ----------------------------------------------------------------------
    TDragMode GetDragMode() const { return FDragMode; }
    virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TDragKind GetDragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    // Immediate: the drag starts now; otherwise once the mouse has moved
    // Threshold pixels (-1: the global Mouse's DragThreshold) with the button down.
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;

    // ---- Events ------------------------------------------------------------------------
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TCanResizeEvent OnCanResize;

    // What a control canvas draws on: the window DC of this control (the
    // parent's, moved and clipped, for a graphic control). Release it with
    // ReleaseDC(WindowHandle, DC).
    virtual HDC GetDeviceContext(HWND& WindowHandle);
    // Runs a click the way a mouse click does: OnClick, or the action when
    // OnClick is the action's own OnExecute or unassigned.
    virtual void Click();

    // ---- Action ---------------------------------------------------------------------
    // The action the control follows (Caption, Enabled, Hint, Visible,
    // OnClick); nil unlinks.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TControlActionLink* GetActionLink() const { return FActionLink.get(); }
    // Lets the action update itself (and so the control): the idle update.
    virtual void InitiateAction();
    void Loaded() override;
    void ReadState(TReader* Reader) override;

protected:
    virtual void DblClick();
    // The link this class makes for its action.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // Takes the action's properties; CheckDefaults (while loading) only
    // those the control still has at their defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    void DoActionChange(TObject* Sender);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void Resize();
    virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
    virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
    virtual void AdjustSize();
    virtual void ChangeScale(Integer M, Integer D);
    virtual void RequestAlign();
    virtual void VisibleChanging() {}
    void SetName(const String& Value) override;
    // The text behind Caption/Text; windowed controls read their window's.
    virtual String GetTextValue() const;
    virtual void SetTextValue(const String& Value);
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    virtual void DragCanceled() {}
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Gives the message to the parent's hint and drag tracking; true when
    // the control is being dragged and the message was used for that.
    virtual bool IsControlMouseMsg(TWMMouse& Message);
    void SendCancelMode(TControl* Sender);
    void InvalidateControl(bool IsVisible, bool IsOpaque);
    void UpdateBoundsRect(const TRect& R);
    void FontChanged(TObject* Sender);

    // Handlers (table in Control.cpp).
    void WMLButtonDown(TWMLButtonDown& Message);
    void WMLButtonDblClk(TWMLButtonDblClk& Message);
    void WMLButtonUp(TWMLButtonUp& Message);
    void WMRButtonDown(TWMRButtonDown& Message);
    void WMRButtonDblClk(TWMRButtonDblClk& Message);
    void WMRButtonUp(TWMRButtonUp& Message);
    void WMMButtonDown(TWMMButtonDown& Message);
    void WMMButtonDblClk(TWMMButtonDblClk& Message);
    void WMMButtonUp(TWMMButtonUp& Message);
    void WMMouseMove(TWMMouseMove& Message);
    void WMMouseWheel(TWMMouseWheel& Message);
    void WMCancelMode(TWMCancelMode& Message);
    void WMContextMenu(TWMContextMenu& Message);
    void WMWindowPosChanged(TWMWindowPosChanged& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMParentShowHintChanged(TMessage& Message);
    void CMParentBiDiModeChanged(TMessage& Message);
    void CMHitTest(TCMHitTest& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CMMouseWheel(TCMMouseWheel& Message);
    void CMDrag(TCMDrag& Message);

    TWinControl* FParent = nullptr;
    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    bool FVisible = true;
    bool FEnabled = true;
    std::unique_ptr<TFont> FFont;
    TColor FColor = clWindow;
    bool FParentFont = true;
    bool FParentColor = true;
    bool FDesktopFont = false;

private:
    friend class TWinControl;
    friend class TDragObject;
    friend class TDragControlObject;
    friend class TDragTracker;
    void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TWMMouse& Message, TMouseButton Button);
    void DoDragMouseMove(TPoint ScreenPos);

    TWndMethod FWindowProc;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    bool FAutoSize = false;
    String FText;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TComponent* FPopupMenu = nullptr; // a TPopupMenu; free-notified
    std::unique_ptr<TControlActionLink> FActionLink;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;
    // Anchoring: the distances to the parent's right and bottom client
    // edges recorded when anchors or bounds were set (-1: not recorded).
    Integer FAnchorRight = -1;
    Integer FAnchorBottom = -1;
    TSize FAnchorParentSize{-1, -1};
};

// The control under a screen point, among those that can take it, or nil.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control whose window is under a screen point (the deepest windowed
// control, then a graphic child at that point).
TWinControl* FindVCLWindow(const TPoint& Pos);
// The control that owns a window, or nil.
TWinControl* FindControl(HWND Handle);
// The control that has the mouse capture (a graphic control's capture is
// its parent's window).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The shift state of the moment (keyboard and mouse buttons).
TShiftState GetShiftState();
// How a control's popup menu is shown (the menus unit installs it): the
// menu, the control and the screen point; true when it showed.
void SetPopupMenuHandler(std::function<bool(TComponent*, TControl*, TPoint)> Handler);
