#pragma once
// TCustomGroupBox, TGroupBox.
//
// A frame with its caption on the top edge; child controls lie inside.
// Aligned children keep clear of the caption line and the frame
// (AdjustClientRect). Alt plus the caption's accelerator focuses the first
// child that takes the focus.

#include "platform/controls/CustomControl.h"

class TCustomGroupBox : public TCustomControl {
    STATION_CLASS(TCustomGroupBox, TCustomControl)
    STATION_MESSAGES(TCustomGroupBox)

public:
    explicit TCustomGroupBox(TComponent* AOwner);

protected:
    void AdjustClientRect(TRect& Rect) override;
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

    void CMDialogChar(TCMDialogChar& Message);
    void CMTextChanged(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    void WMSize(TWMSize& Message);

private:
    // The height of the caption's font (the "0" of the font), pixels.
    Integer CaptionHeight();
};

class TGroupBox : public TCustomGroupBox {
    STATION_CLASS(TGroupBox, TCustomGroupBox)

public:
    using TCustomGroupBox::TCustomGroupBox;
};
