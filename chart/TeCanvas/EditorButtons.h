#pragma once
// Small controls the chart's property editors are made of: a push button
// that paints a symbol of a linked property beside its caption, the colour
// button with its swatch and the colour dialog, and a drop-down list that
// looks flat while the mouse is away and it has no focus.

#include "platform/classes/TypInfo.h"
#include "platform/controls/StdCtrls/ButtonControls.h"
#include "platform/controls/StdCtrls/ComboBox.h"

class TTeeCanvas;

class TTeeButton : public TButton {
    STATION_CLASS(TTeeButton, TButton)
    STATION_MESSAGES(TTeeButton)

public:
    explicit TTeeButton(TComponent* AOwner);

    // Instance's published property PropName; nil Instance changes nothing
    // else, an empty or unknown name links no property.
    void LinkProperty(TObject* Instance, const String& PropName);
    TObject* GetInstance() const { return FInstance; }
    PPropInfo GetInfo() const { return FInfo; }
    // The swatch area at the button's right end.
    TRect SymbolRectangle() const;

protected:
    void PaintWindow(HDC DC) override;
    virtual void DrawSymbol(TTeeCanvas* /*Canvas*/) {}

    void WMPaint(TWMPaint& Message);
    void CMTextChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

    TObject* FInstance = nullptr; // borrowed
    PPropInfo FInfo = nullptr;
};

using TButtonGetColorProc = TDelegate<TColor()>;

class TButtonColor : public TTeeButton {
    STATION_CLASS(TButtonColor, TTeeButton)

public:
    using TTeeButton::TTeeButton;

    // The colour source, else the linked property (as RGB), else its own.
    TColor GetSymbolColor() const;
    // Into the linked property, else its own colour.
    void SetSymbolColor(TColor Value);
    // Asks the colour dialog; OnClick only for a changed colour.
    void Click() override;

    TButtonGetColorProc GetColorProc;

protected:
    void DrawSymbol(TTeeCanvas* Canvas) override;

private:
    TColor FSymbolColor = clBlack;
};

// The colour dialog preset with Color and the library's custom colours;
// the chosen colour when confirmed, else Color.
TColor EditColor(TComponent* AOwner, TColor Color);
// True when the dialog gave another colour (then in Color).
bool EditColorDialog(TComponent* AOwner, TColor& Color);

class TComboFlat : public TComboBox {
    STATION_CLASS(TComboFlat, TComboBox)
    STATION_MESSAGES(TComboFlat)

public:
    explicit TComboFlat(TComponent* AOwner);
    static void Publish(TPublisher<TComboFlat>& p);

    void Add(const String& S);
    // The selected item's text, "" without a selection.
    String CurrentItem();
    // The object stored with the selected item, nil without a selection.
    TObject* SelectedObject();
    Integer GetDropWidth();
    void SetDropWidth(Integer Value);
    bool IsDropWidthStored() const;
    bool GetMouseInside() const { return FMouseInside; }

protected:
    void WMPaint(TWMPaint& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CMFocusChanged(TCMFocusChanged& Message);

private:
    bool FMouseInside = false;
};
