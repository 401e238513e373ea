#pragma once
// TBitBtn, TSpeedButton.
//
// Both draw a glyph beside their caption. The glyph bitmap holds NumGlyphs
// cells side by side, one per state: up, disabled, down, exclusive (held
// down); a missing cell falls back to the first. The glyph's bottom-left
// pixel is its transparent colour.
//
// Layout places the glyph left/right/above/below the caption. Margin is
// the distance from the edge to the glyph (-1: the whole content centred);
// Spacing the distance between glyph and caption (-1: the space left over
// is shared evenly).

#include "platform/controls/CustomControl.h"
#include "platform/controls/StdCtrls/ButtonControls.h"
#include "platform/rtl/System.h"

#include <memory>

class TBitmap;
class TCanvas;

STATION_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
STATION_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)
STATION_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
             bkIgnore, bkAll)
using TNumGlyphs = Integer; // 1 .. 4

// The glyph and caption drawing both buttons share.
class TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    TNumGlyphs GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TNumGlyphs Value) { FNumGlyphs = Value < 1 || Value > 4 ? 1 : Value; }
    // The glyph and caption rectangles in Client, moved by Offset.
    void CalcLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                    TButtonLayout Layout, Integer Margin, Integer Spacing, TPoint& GlyphPos,
                    TRect& TextBounds, Integer BiDiFlags);
    // Draws both in Client; answers the caption's rectangle.
    TRect Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
               TButtonLayout Layout, Integer Margin, Integer Spacing, TButtonState State,
               bool Transparent, Integer BiDiFlags);

private:
    void DrawGlyph(TCanvas* Canvas, TPoint Pos, TButtonState State);
    void DrawCaption(TCanvas* Canvas, const String& Caption, TRect Bounds, TButtonState State,
                     Integer BiDiFlags);

    std::unique_ptr<TBitmap> FGlyph;
    TNumGlyphs FNumGlyphs = 1;
};

// ---- TBitBtn ----------------------------------------------------------------------------------
class TBitBtn : public TButton {
    STATION_CLASS(TBitBtn, TButton)

public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    static void Publish(TPublisher<TBitBtn>& p);

    // A kind other than bkCustom sets caption, modal result, Default and
    // Cancel; changing any of them afterwards makes the kind bkCustom.
    TBitBtnKind GetKind();
    void SetKind(TBitBtnKind Value);
    TBitmap* GetGlyph() const { return FGlyph->GetGlyph(); }
    void SetGlyph(TBitmap* Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    Integer GetMargin() const { return FMargin; }
    void SetMargin(Integer Value);
    Integer GetSpacing() const { return FSpacing; }
    void SetSpacing(Integer Value);
    TNumGlyphs GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value);

    // bkClose closes the parent form.
    void Click() override;

protected:
    void PaintButton(HDC DC) override;

private:
    std::unique_ptr<TButtonGlyph> FGlyph;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    Integer FMargin = -1;
    Integer FSpacing = 4;
};

// ---- TSpeedButton -----------------------------------------------------------------------------
// A graphic control. With GroupIndex 0 it springs back up after a click;
// with a GroupIndex it stays down when clicked, and pressing one button of
// a group raises the others of the same parent (none stays down only with
// AllowAllUp).
class TSpeedButton : public TGraphicControl {
    STATION_CLASS(TSpeedButton, TGraphicControl)
    STATION_MESSAGES(TSpeedButton)

public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    static void Publish(TPublisher<TSpeedButton>& p);

    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    Integer GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TBitmap* GetGlyph() const { return FGlyph->GetGlyph(); }
    void SetGlyph(TBitmap* Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    Integer GetMargin() const { return FMargin; }
    void SetMargin(Integer Value);
    TNumGlyphs GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value);
    Integer GetSpacing() const { return FSpacing; }
    void SetSpacing(Integer Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetMouseInControl() const { return FMouseInControl; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Paint() override;
    // Raises the other buttons of the group (CM_BUTTONPRESSED to the parent's children).
    void UpdateExclusive();

    void CMButtonPressed(TMessage& Message);
    void CMDialogChar(TCMDialogChar& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMTextChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);

    TButtonState FState = bsUp; // the look: up, disabled, down, exclusive
    bool FDragging = false;     // the left button went down on it and is held

private:
    void GlyphChanged(TObject* Sender);

    std::unique_ptr<TButtonGlyph> FGlyph;
    Integer FGroupIndex = 0;
    TButtonLayout FLayout = blGlyphLeft;
    Integer FMargin = -1;
    Integer FSpacing = 4;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    bool FTransparent = true;
    bool FMouseInControl = false;
};
