#pragma once
// TWinControl: a control with a window of its own (one QWidget host, made
// when the Handle is first needed), child controls, the keyboard focus and
// key events. The window's non-client area (border, client edge, scroll
// bars, and whatever a control reserves by WM_NCCALCSIZE) surrounds the
// client area; child controls are placed in the client area.
//
// Focus: the top-level control (a form, or any parentless windowed control)
// keeps which of its controls is focused; moving the focus sends CM_EXIT up
// from the old control to the common parent and CM_ENTER down to the new
// one. A control that raises in its exit handler refuses the change: the
// focus stays where it was and the exception goes to the application's
// handler.

#include "platform/controls/Control.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TBrush;
class TReader;

class TWinControl : public TControl {
    STATION_CLASS(TWinControl, TControl)
    STATION_MESSAGES(TWinControl)

public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    static void Publish(TPublisher<TWinControl>& p);

    // ---- The window ----------------------------------------------------------
    // Makes the window (and the parents' windows) when there is none.
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // A window handle to use as the parent's window when the control has no
    // Parent (a control docked into a foreign window, a detached popup).
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    // Destroys the window and makes it again with fresh CreateParams
    // (posted as CM_RECREATEWND when the window exists).
    void RecreateWnd();
    // The window rectangle is the control's bounds; its client rectangle
    // is what WM_NCCALCSIZE left.
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void SetParent(TWinControl* AParent) override;
    void SetZOrder(bool TopMost) override;
    HDC GetDeviceContext(HWND& WindowHandle) override;
    // Visible here and in every parent, with windows made.
    bool GetShowing() const { return FShowing; }

    // ---- Children ---------------------------------------------------------------
    // Controls[] lists the graphic children first, then the windowed ones.
    Integer GetControlCount() const;
    TControl* GetControls(Integer Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // The child at a client point (topmost first), or nil.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    TControl* FindChildControl(const String& ControlName) const;
    // Sends the message to every child; stops at the first that sets Result.
    void Broadcast(TMessage& Message);
    void NotifyControls(Word Msg);
    void DisableAlign();
    void EnableAlign();
    void Realign();
    bool AlignDisabled() const { return FAlignLevel > 0; }
    void ScrollBy(Integer DeltaX, Integer DeltaY);
    void PaintTo(HDC DC, Integer X, Integer Y);

    // ---- Focus and tab order -----------------------------------------------------
    virtual bool CanFocus();
    virtual bool Focused();
    virtual void SetFocus();
    Integer GetTabOrder() const;
    void SetTabOrder(Integer Value);
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // Windowed children in tab order, nested children included.
    void GetTabOrderList(std::vector<TWinControl*>& List);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    // The top-level control's focus bookkeeping (a form overrides and adds
    // its own): CM_EXIT / CM_ENTER along the way; false when refused.
    virtual bool SetFocusedControl(TWinControl* Control);
    // The top-level control's focused control (nil when none).
    TWinControl* GetFocusedControl() const { return FFocusedControl; }
    // The top-level control moves the focus to Control (raises
    // EInvalidOperation "Cannot focus a disabled or invisible window").
    virtual void FocusControl(TWinControl* Control);
    // The parentless control this one lies in (itself when parentless).
    TWinControl* GetTopLevelControl();
    // The top-level control forgets Control (and what it holds) as its
    // focused control: Removing when it leaves the tree; the window focus
    // goes to the top-level window when it was in Control.
    virtual void DefocusControl(TWinControl* Control, bool Removing);

    // ---- Looks -------------------------------------------------------------------
    TBrush* GetBrush() const { return FBrush.get(); }
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    TBorderWidth GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth Value);
    TBevelKind GetBevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    const TBevelEdges& GetBevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(const TBevelEdges& Value);
    TBevelWidth GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value) { FImeMode = Value; }

    void Invalidate() override;
    void Update() override;
    void Repaint() override;

    // ---- Events ------------------------------------------------------------------
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void DefaultHandler(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateHandle();
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyHandle();
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    // The window's own procedure: the window manager's default handling of
    // WM_NCCALCSIZE, WM_NCPAINT, WM_NCHITTEST, WM_SETCURSOR, scroll bars ...
    void DefWndProc(TMessage& Message);
    // Fills the client area in the background colour on WM_ERASEBKGND.
    virtual void PaintWindow(HDC DC);
    // WM_PAINT: BeginPaint (or the DC in the message), PaintWindow, then the
    // graphic children (PaintControls).
    void PaintHandler(TWMPaint& Message);
    void PaintControls(HDC DC, TControl* First);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect);
    void AlignControl(TControl* AControl);
    void ChangeScale(Integer M, Integer D) override;
    virtual void ScaleControls(Integer M, Integer D);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(Char& Key);
    // True when the key was eaten (by the form's key preview or the events).
    bool DoKeyDown(TWMKey& Message);
    bool DoKeyUp(TWMKey& Message);
    bool DoKeyPress(TWMKey& Message);
    // A key-down as a shortcut: the popup menus of this control and its
    // parents, then the form's IsShortCut, then the application's; true
    // when one ran.
    bool IsMenuKey(TWMKey& Message);
    virtual void DoEnter();
    virtual void DoExit();
    // Whether the top-level control previews its children's keys (a form's
    // KeyPreview).
    virtual bool GetKeyPreview() const { return false; }
    void UpdateControlState();
    void UpdateBounds();
    void Loaded() override;
    void ReadState(TReader* Reader) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    bool IsControlMouseMsg(TWMMouse& Message) override;
    // Asks the window manager to recompute the non-client area and paint it.
    void FrameChanged();

    // Handlers (table in WinControl.cpp).
    void WMPaint(TWMPaint& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMNCDestroy(TMessage& Message);
    // BorderWidth and BevelKind take their room out of the client area and
    // paint it after the window manager's frame.
    void WMNCCalcSize(TWMNCCalcSize& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void WMSize(TWMSize& Message);
    void WMMove(TWMMove& Message);
    void WMWindowPosChanged(TWMWindowPosChanged& Message);
    void WMWindowPosChanging(TWMWindowPosChanging& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMKeyDown(TWMKeyDown& Message);
    void WMSysKeyDown(TWMSysKeyDown& Message);
    void WMKeyUp(TWMKeyUp& Message);
    void WMSysKeyUp(TWMKeyUp& Message);
    void WMChar(TWMChar& Message);
    void WMSysChar(TWMSysChar& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void WMCommand(TWMCommand& Message);
    void WMHScroll(TWMHScroll& Message);
    void WMVScroll(TWMVScroll& Message);
    void WMNCHitTest(TWMNCHitTest& Message);
    void WMContextMenu(TWMContextMenu& Message);
    void CNKeyDown(TWMKeyDown& Message);
    void CNKeyUp(TWMKeyUp& Message);
    void CNChar(TWMChar& Message);
    void CNSysKeyDown(TWMKeyDown& Message);
    void CNSysChar(TWMChar& Message);
    void CMEnter(TCMEnter& Message);
    void CMExit(TCMExit& Message);
    void CMShowingChanged(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogKey(TCMDialogKey& Message);
    void CMDialogChar(TCMDialogChar& Message);
    void CMFocusChanged(TCMFocusChanged& Message);
    void CMCtl3DChanged(TMessage& Message);
    void CMParentCtl3DChanged(TMessage& Message);
    void CMSysColorChange(TMessage& Message);
    void CMChildKey(TCMChildKey& Message);
    void CMInvalidate(TMessage& Message);
    void CMRecreateWnd(TMessage& Message);
    void CMBorderChanged(TMessage& Message);
    void CMTabStopChanged(TMessage& Message);
    void CMMouseWheel(TCMMouseWheel& Message);

    HWND FHandle = nullptr; // the window; cleared on WM_NCDESTROY
    // The top-level control's focused control (a descendant or itself).
    TWinControl* FFocusedControl = nullptr;

private:
    friend class TControl;
    void UpdateShowing();
    void ShowControl(TControl* AControl);
    void InsertChild(TControl* AControl);
    void RemoveChild(TControl* AControl);
    void DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect);
    void InvalidateFrame();
    void ReadBoundsFromWindow();
    bool SendFocusMessage(TWinControl* Control, Cardinal Msg, Integer FocusCount, bool& Raised);
    void RemoveFocus(bool Removing);
    bool CanHaveWindow();
    TRect EstimatedClientRect();
    TRect CalcBorderRect(TRect Rect) const;
    void DrawBorder(HDC WindowDC);

    std::vector<TControl*> FControls;       // graphic children, bottom to top
    std::vector<TWinControl*> FWinControls; // windowed children, bottom to top
    std::vector<TWinControl*> FTabList;     // windowed children in tab order
    std::unique_ptr<TBrush> FBrush;
    HWND FParentWindow = nullptr;
    Integer FAlignLevel = 0;
    Integer FFocusCount = 0; // top-level: bumped by every focus change
    bool FShowing = false;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDoubleBuffered = false;
    bool FRecreating = false;
    TBorderWidth FBorderWidth = 0;
    TBevelKind FBevelKind = bkNone;
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelWidth FBevelWidth = 1;
    TImeMode FImeMode = imDontCare;
    Integer FTabOrder = -1; // read from a description, placed when loading ends
};
