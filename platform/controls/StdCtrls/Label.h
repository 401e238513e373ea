#pragma once
// TCustomLabel, TLabel: text drawn on the parent.
//
// A label has no window: its parent paints it. With ShowAccelChar an '&'
// underlines the next character ("&&" shows one '&'), and Alt plus that
// character (or the character alone when the focused control takes no
// characters) focuses FocusControl through CM_DIALOGCHAR.

#include "platform/classes/ClassesTypes.h"
#include "platform/controls/CustomControl.h"
#include "platform/rtl/System.h"

STATION_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)

class TCustomLabel : public TGraphicControl {
    STATION_CLASS(TCustomLabel, TGraphicControl)
    STATION_MESSAGES(TCustomLabel)

public:
    explicit TCustomLabel(TComponent* AOwner);
    static void Publish(TPublisher<TCustomLabel>& p);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    void SetAutoSize(bool Value) override;
    TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // Transparent: the parent shows through around the glyphs.
    bool GetTransparent() const { return !FControlStyle.Contains(csOpaque); }
    void SetTransparent(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // Draws (or with DT_CALCRECT measures into Rect) the label's text on
    // the canvas with DrawText Flags.
    virtual void DoDrawText(TRect& Rect, Integer Flags);
    virtual String GetLabelText();
    void Paint() override;
    // AutoSize: the size of the text, keeping the side the alignment names.
    virtual void AdjustBounds();
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    void CMTextChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDialogChar(TCMDialogChar& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);

private:
    TWinControl* FFocusControl = nullptr; // free-notified
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FShowAccelChar = true;
    bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
    STATION_CLASS(TLabel, TCustomLabel)

public:
    using TCustomLabel::TCustomLabel;
};
