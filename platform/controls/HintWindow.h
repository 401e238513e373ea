#pragma once
// THintWindow and the hint logic: when the mouse rests on a control whose
// ShowHint is on for HintPause ms, the control gets CM_HINTSHOW with a
// THintInfo it may change (text, position, window class, cursor rectangle,
// maximum width, data; Result 1 cancels); the hint window of that class is
// sized by CalcHintRect and shown by ActivateHintData. The hint hides when
// the mouse leaves the cursor rectangle, after HintHidePause ms, on a click
// or a key. The control is asked again once the mouse leaves the cursor
// rectangle of its last answer, shown or not. Moving to another control
// while a hint shows waits only HintShortPause ms. The waits run on the
// installed clock.

#include "platform/controls/CustomControl.h"

class THintWindow : public TCustomControl {
    STATION_CLASS(THintWindow, TCustomControl)
    STATION_MESSAGES(THintWindow)

public:
    explicit THintWindow(TComponent* AOwner);

    // Shows the hint at Rect (screen), within the work area.
    virtual void ActivateHint(TRect Rect, const String& AHint);
    virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
    // The window rectangle the hint needs, at (0, 0), wrapped at MaxWidth.
    virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
    // Whether a queued message should end the hint (clicks, keys).
    virtual bool IsHintMsg(const TMsg& Msg);
    void ReleaseHandle();

protected:
    // The colour Paint writes the text in; a tip window of a cell keeps the
    // cell's text colour instead.
    virtual TColor GetTextColor() const { return clInfoText; }
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void WMNCHitTest(TWMNCHitTest& Message);
    void WMNCPaint(TMessage& Message);
    void CMTextChanged(TMessage& Message);
};

// The hint settings the application publishes (Application.HintPause ...).
struct THintSettings {
    bool ShowHint = true;
    Integer HintPause = 500;      // ms before a hint shows
    Integer HintShortPause = 50;  // ms when moving from a shown hint
    Integer HintHidePause = 2500; // ms a hint stays
    TColor HintColor = clInfoBk;
    TClass HintWindowClass = nullptr; // nil: THintWindow
};
THintSettings& HintSettings();
// The application's OnShowHint: may change the text, the info, or cancel.
using TShowHintEvent = TDelegate<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
void SetShowHintEvent(const TShowHintEvent& Event);
// Called for every mouse message a control handles (TControl::WndProc).
void HintMouseMessage(TControl* Control, const TMessage& Message);
// Hides a shown hint and stops waiting (clicks, keys, deactivation).
void CancelHint();
// Shows the hint of the control under the mouse now, skipping the pause.
void ActivateHint(const TPoint& CursorPos);
// Frees the hint window (before the Qt application object goes).
void ReleaseHintWindow();
// The text before the first "|" of a hint ("Short|Long help").
String GetShortHint(const String& Hint);
// The hint window showing, or nil.
THintWindow* ActiveHintWindow();
