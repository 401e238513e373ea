/*
 * Lays out, paints and operates two buttons that carry a picture beside their caption: TBitBtn,
 * built on TButton, and TSpeedButton, a graphic control that follows the mouse itself. Both hand
 * the drawing to a TButtonGlyph, which computes the positions of picture and caption first and
 * then paints them. Setters store a value and invalidate, so its effect appears at the next paint.
 * In TSpeedButton, FState carries the look from the mouse handlers to Paint, while FDown holds the
 * lasting position of a grouped button. Buttons of one group under the same parent keep in step
 * through a broadcast CM_BUTTONPRESSED message.
 */
#include "platform/controls/Buttons.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/ExtCtrls/Panels.h"
#include "platform/controls/ExtCtrls/RadioGroup.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/GroupBox.h"
#include "platform/controls/StdCtrls/Label.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

// Sections: class registration, TButtonGlyph, TBitBtn, TSpeedButton.

namespace {

// The classes of this unit and of the label, button, group and panel units
// are found by name when a form description names them.
[[maybe_unused]] const bool ButtonsClassesRegistered = [] {
    RegisterClasses({TLabel::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                     TRadioButton::StaticClass(), TGroupBox::StaticClass(),
                     TRadioGroup::StaticClass(), TPanel::StaticClass(), TBevel::StaticClass(),
                     TShape::StaticClass(), TImage::StaticClass(), TBitBtn::StaticClass(),
                     TSpeedButton::StaticClass()});
    return true;
}();

// The rows must stay in the order of TBitBtnKind, because SetKind and GetKind index the table with
// the kind. bkClose has mrNone since TBitBtn::Click closes the form itself.
struct TBitBtnKindInfo {
    const char* Caption;
    Integer ModalResult;
};

// Indexed by TBitBtnKind.
constexpr TBitBtnKindInfo BitBtnKinds[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

} // namespace

// ---- TButtonGlyph
// ---------------------------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}

TButtonGlyph::~TButtonGlyph() = default;

// Works in coordinates relative to the top left of Client and adds Client's origin and Offset only
// at the end. A Margin or Spacing of -1 means that the value is computed from the free room. Both
// are by-value parameters, so the computed numbers do not reach the button's properties.
void TButtonGlyph::CalcLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                              const String& Caption, TButtonLayout Layout, Integer Margin,
                              Integer Spacing, TPoint& GlyphPos, TRect& TextBounds,
                              Integer BiDiFlags)
{
    const TPoint clientSize{Client.Width(), Client.Height()};
    // The size of one cell, not of the strip: a 64 x 16 bitmap with 4 glyphs gives 16 x 16.
    TPoint glyphSize{0, 0};
    if (!FGlyph->GetEmpty())
        glyphSize = {FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight()};
    // No caption takes no room: the glyph alone is centred.
    TextBounds = Rect(0, 0, 0, 0);
    if (!Caption.empty()) {
        // The font has to be selected into the device context before measuring, or the size would
        // be that of another font.
        Canvas->RequiredState({csHandleValid, csFontValid});
        // With DT_CALCRECT nothing is drawn; DrawText only resizes the rectangle to the text, so
        // the height of 0 is just a start value.
        RECT r = Rect(0, 0, Client.Width(), 0);
        DrawText(Canvas->GetHandle(), Caption.c_str(), static_cast<int>(Caption.size()), &r,
                 static_cast<UINT>(DT_CALCRECT | BiDiFlags));
        TextBounds = r;
    }
    const TPoint textSize{TextBounds.Width(), TextBounds.Height()};
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint textPos{0, 0};
    GlyphPos = {0, 0};
    if (horizontal) {
        // Centres both parts across the layout direction. The + 1 rounds an odd remainder up: a
        // glyph 17 high in 22 gets (22 - 17 + 1) / 2 = 3.
        GlyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
        textPos.Y = (clientSize.Y - textSize.Y + 1) / 2;
    } else {
        GlyphPos.X = (clientSize.X - glyphSize.X + 1) / 2;
        textPos.X = (clientSize.X - textSize.X + 1) / 2;
    }
    // Must come before the margin is computed. It also turns a Spacing of -1 into 0, so a glyph
    // alone takes the centring branch: 16 wide in 23 gives (23 - 16 + 1) / 2 = 4.
    if (textSize.X == 0 || glyphSize.X == 0)
        Spacing = 0;
    if (Margin == -1) {
        if (Spacing == -1) {
            const TPoint total{glyphSize.X + textSize.X, glyphSize.Y + textSize.Y};
            // Splits the free room into three equal parts: before, between and after. With a
            // client 100 wide, a glyph of 16 and a text of 30, (100 - 46) / 3 = 18, so the glyph
            // starts at 18 and the text at 52.
            Margin = horizontal ? (clientSize.X - total.X) / 3 : (clientSize.Y - total.Y) / 3;
            Spacing = Margin;
        } else {
            const TPoint total{glyphSize.X + Spacing + textSize.X,
                               glyphSize.Y + Spacing + textSize.Y};
            // Centres glyph, gap and text as one block. With the same sizes and a Spacing of 4,
            // (100 - 50 + 1) / 2 = 25: the glyph starts at 25, the text at 45, and 25 remain after
            // it.
            Margin =
                horizontal ? (clientSize.X - total.X + 1) / 2 : (clientSize.Y - total.Y + 1) / 2;
        }
    } else if (Spacing == -1) {
        const TPoint total{clientSize.X - (Margin + glyphSize.X),
                           clientSize.Y - (Margin + glyphSize.Y)};
        // Centres the text in the room left beside the glyph. With a Margin of 10, 100 - 26 = 74
        // remain and (74 - 30) / 2 = 22, so the text runs from 48 to 78.
        Spacing = horizontal ? (total.X - textSize.X) / 2 : (total.Y - textSize.Y) / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos.X = Margin;
        textPos.X = GlyphPos.X + glyphSize.X + Spacing;
        break;
    case blGlyphRight:
        // Mirrors the left layout, measuring from the far edge: with Margin 25 and Spacing 4 the
        // glyph starts at 100 - 25 - 16 = 59 and the text at 59 - 4 - 30 = 25.
        GlyphPos.X = clientSize.X - Margin - glyphSize.X;
        textPos.X = GlyphPos.X - Spacing - textSize.X;
        break;
    case blGlyphTop:
        GlyphPos.Y = Margin;
        textPos.Y = GlyphPos.Y + glyphSize.Y + Spacing;
        break;
    case blGlyphBottom:
        GlyphPos.Y = clientSize.Y - Margin - glyphSize.Y;
        textPos.Y = GlyphPos.Y - Spacing - textSize.Y;
        break;
    }
    GlyphPos.X += Client.Left + Offset.X;
    GlyphPos.Y += Client.Top + Offset.Y;
    // TextBounds still starts at 0, 0 here, so shifting it by the text position moves it into
    // place and keeps its size.
    OffsetRect(&TextBounds, textPos.X + Client.Left + Offset.X, textPos.Y + Client.Top + Offset.Y);
}

void TButtonGlyph::DrawGlyph(TCanvas* Canvas, TPoint Pos, TButtonState State)
{
    if (FGlyph->GetEmpty())
        return;
    const Integer cellWidth = FGlyph->GetWidth() / FNumGlyphs;
    const Integer height = FGlyph->GetHeight();
    // The division gives 0 when the bitmap has fewer columns than cells, such as 3 pixels for 4
    // glyphs.
    if (cellWidth <= 0)
        return;
    // The numeric value of the state picks the cell. A strip without a cell for that state shows
    // its first one.
    Integer index = static_cast<Integer>(State);
    if (index >= FNumGlyphs)
        index = 0;
    // The glyph's bottom-left pixel is its background.
    TCanvas* source = FGlyph->GetCanvas();
    // Taken from the first cell whichever cell is drawn, so all cells must share one background
    // colour. Pixels of that colour anywhere in the cell are left out.
    const TColor transparent = source->GetPixel(0, height - 1);
    TransparentBlt(Canvas->GetHandle(), Pos.X, Pos.Y, cellWidth, height, source->GetHandle(),
                   index * cellWidth, 0, cellWidth, height, ColorToRGB(transparent));
}

void TButtonGlyph::DrawCaption(TCanvas* Canvas, const String& Caption, TRect Bounds,
                               TButtonState State, Integer BiDiFlags)
{
    if (Caption.empty())
        return;
    // A clear brush keeps the text from painting a box behind its letters.
    Canvas->GetBrush()->SetStyle(bsClear);
    const auto flags = static_cast<UINT>(DT_CENTER | DT_VCENTER | BiDiFlags);
    // The colour is set before RequiredState, because a changed font has to be selected again
    // before DrawText uses it.
    const auto draw = [&](TRect R, TColor Color) {
        Canvas->GetFont()->SetColor(Color);
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        RECT r = R;
        DrawText(Canvas->GetHandle(), Caption.c_str(), static_cast<int>(Caption.size()), &r, flags);
    };
    if (State != bsDisabled) {
        draw(Bounds, Canvas->GetFont()->GetColor());
        return;
    }
    // Disabled: embossed.
    OffsetRect(&Bounds, 1, 1);
    // The light copy goes first, one pixel down and right, so that the shadow copy at the proper
    // place covers it. The canvas font keeps the shadow colour afterwards; both callers assign the
    // font anew for each paint.
    draw(Bounds, clBtnHighlight);
    OffsetRect(&Bounds, -1, -1);
    draw(Bounds, clBtnShadow);
}

// Returns the caption's rectangle in canvas coordinates, with Offset already included. Layout has
// to come first since it yields both positions; the caption is painted last and lies on top where
// the two overlap.
TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                         TButtonLayout Layout, Integer Margin, Integer Spacing, TButtonState State,
                         bool /*Transparent*/, Integer BiDiFlags)
{
    TPoint glyphPos;
    TRect textBounds;
    CalcLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds,
               BiDiFlags);
    DrawGlyph(Canvas, glyphPos, State);
    DrawCaption(Canvas, Caption, textBounds, State, BiDiFlags);
    return textBounds;
}

// ---- TBitBtn
// ---------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TButtonGlyph>()) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::Publish(TPublisher<TBitBtn>& p)
{
    p.Property("Glyph", &TBitBtn::GetGlyph, &TBitBtn::SetGlyph).Stored([](const TBitBtn& b) {
        return !b.GetGlyph()->GetEmpty();
    });
    p.Property("Kind", &TBitBtn::GetKind, &TBitBtn::SetKind).Default(bkCustom);
    p.Property("Layout", &TBitBtn::GetLayout, &TBitBtn::SetLayout).Default(blGlyphLeft);
    p.Property("Margin", &TBitBtn::GetMargin, &TBitBtn::SetMargin).Default(-1);
    // SetGlyph can overwrite the cell count, so a count meant to last has to be set after the
    // picture.
    p.Property("NumGlyphs", &TBitBtn::GetNumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    p.Property("Spacing", &TBitBtn::GetSpacing, &TBitBtn::SetSpacing).Default(4);
}

// More than a plain getter: once Default, Cancel or ModalResult no longer fits the stored kind,
// the kind becomes bkCustom for good. A bkOK button whose ModalResult is set to mrNone reports
// bkCustom from then on. A changed caption does not count.
TBitBtnKind TBitBtn::GetKind()
{
    if (FKind != bkCustom) {
        const bool isDefault = FKind == bkOK || FKind == bkYes;
        const bool isCancel = FKind == bkCancel || FKind == bkNo;
        if (isDefault != GetDefault() || isCancel != GetCancel() ||
            GetModalResult() != BitBtnKinds[FKind].ModalResult)
            FKind = bkCustom;
    }
    return FKind;
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    if (Value == FKind)
        return;
    // bkCustom stands for no preset, so switching to it leaves caption, result and the two key
    // roles as they are.
    if (Value != bkCustom) {
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        // A caption read from the description before the kind stays.
        if (!GetComponentState().Contains(csLoading) || GetCaption().empty() ||
            GetCaption() == GetName())
            SetCaption(BitBtnKinds[Value].Caption);
        SetModalResult(BitBtnKinds[Value].ModalResult);
    }
    FKind = Value;
    Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value)
{
    FGlyph->GetGlyph()->Assign(Value);
    TBitmap* glyph = FGlyph->GetGlyph();
    // A strip of square cells names its own count.
    if (!glyph->GetEmpty() && glyph->GetHeight() > 0 &&
        glyph->GetWidth() % glyph->GetHeight() == 0) {
        // A 64 x 16 bitmap gives 4 cells; an 80 x 16 one would give 5, more than the 4 allowed,
        // and counts as a single picture. A 20 x 16 bitmap never gets here and leaves the count
        // unchanged.
        const Integer cells = glyph->GetWidth() / glyph->GetHeight();
        FGlyph->SetNumGlyphs(cells > 4 ? 1 : cells);
    }
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TBitBtn::SetMargin(Integer Value)
{
    // -1 is the lowest meaningful value, asking CalcLayout to compute the margin; anything lower
    // is ignored.
    if (FMargin == Value || Value < -1)
        return;
    FMargin = Value;
    Invalidate();
}

void TBitBtn::SetSpacing(Integer Value)
{
    if (FSpacing == Value)
        return;
    FSpacing = Value;
    Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(Value);
    Invalidate();
}

void TBitBtn::Click()
{
    // Closing the form replaces the inherited click, so TButton::Click does not run. A bkClose
    // button without a parent form clicks normally.
    if (FKind == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

void TBitBtn::PaintButton(HDC DC)
{
    const TRect face = DrawPushFace(DC);
    TCanvas canvas;
    // The canvas only borrows DC, so the handle is taken off again on both ways out, before the
    // canvas is destroyed.
    canvas.SetHandle(DC);
    try {
        canvas.GetFont()->Assign(GetFont());
        TRect content = face;
        InflateRect(&content, -2, -2);
        const TPoint offset = GetPressed() ? TPoint{1, 1} : TPoint{0, 0};
        // Disabled wins over pressed.
        const TButtonState state = !GetEnabled() ? bsDisabled : GetPressed() ? bsDown : bsUp;
        FGlyph->Draw(&canvas, content, offset, GetCaption(), FLayout, FMargin, FSpacing, state,
                     true, DrawTextBiDiModeFlags(0));
        if (HandleAllocated() && ::GetFocus() == FHandle) {
            TRect focus = face;
            InflateRect(&focus, -3, -3);
            // DrawCaption leaves the brush clear, so it is made solid again before the focus
            // rectangle is drawn.
            canvas.GetBrush()->SetStyle(bsSolid);
            canvas.DrawFocusRect(focus);
        }
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
}

// ---- TSpeedButton
// -------------------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TSpeedButton)
STATION_MESSAGE(CM_BUTTONPRESSED, CMButtonPressed)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE_MAP_END

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TButtonGlyph>())
{
    SetBounds(0, 0, 23, 22);
    // csCaptureMouse keeps mouse messages coming while the button is held, so MouseUp arrives even
    // when it is released outside. csOpaque is left out, which fits a transparent button.
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
    SetColor(clBtnFace);
    SetParentColor(false);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Publish(TPublisher<TSpeedButton>& p)
{
    p.Property("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp)
        .Default(false);
    p.Property("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    p.Property("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown).Default(false);
    p.Property("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat).Default(false);
    p.Property("Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph)
        .Stored([](const TSpeedButton& b) { return !b.GetGlyph()->GetEmpty(); });
    p.Property("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    p.Property("Margin", &TSpeedButton::GetMargin, &TSpeedButton::SetMargin).Default(-1);
    p.Property("NumGlyphs", &TSpeedButton::GetNumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    p.Property("Spacing", &TSpeedButton::GetSpacing, &TSpeedButton::SetSpacing).Default(4);
    p.Property("Transparent", &TSpeedButton::GetTransparent, &TSpeedButton::SetTransparent)
        .Default(true);
    STATION_EVENT(p, OnMouseEnter);
    STATION_EVENT(p, OnMouseLeave);
}

// Uses the same rule as TBitBtn::SetGlyph: a 32 x 16 bitmap becomes 2 cells, and a strip of more
// than 4 counts as one.
void TSpeedButton::GlyphChanged(TObject* /*Sender*/)
{
    TBitmap* glyph = FGlyph->GetGlyph();
    if (!glyph->GetEmpty() && glyph->GetHeight() > 0 &&
        glyph->GetWidth() % glyph->GetHeight() == 0) {
        const Integer cells = glyph->GetWidth() / glyph->GetHeight();
        FGlyph->SetNumGlyphs(cells > 4 ? 1 : cells);
    }
    Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value)
{
    FGlyph->GetGlyph()->Assign(Value);
    GlyphChanged(this);
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(Value);
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp == Value)
        return;
    FAllowAllUp = Value;
    // The broadcast carries the new setting to the rest of the group, since CMButtonPressed copies
    // it from the sender.
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(Integer Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    // A button that is down when it joins a group releases the one already down there.
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value)
{
    // Only a button in a group can stay down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // The last one down of a group stays down unless all may be up.
    if (FDown && !FAllowAllUp)
        return;
    // Has to be set before the broadcast, because the other buttons ask the sender whether it is
    // down.
    FDown = Value;
    if (Value) {
        // From bsDown the button is already drawn pushed, and MouseUp asks for the repaint itself.
        if (FState == bsUp)
            Invalidate();
        FState = bsExclusive;
        UpdateExclusive();
    } else {
        FState = bsUp;
        Invalidate();
    }
}

void TSpeedButton::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(Integer Value)
{
    if (FMargin == Value || Value < -1)
        return;
    FMargin = Value;
    Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value)
{
    if (FSpacing == Value)
        return;
    FSpacing = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // csOpaque promises that the control covers its whole area, which a transparent one does not.
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TSpeedButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !GetParent())
        return;
    // WParam carries the group and LParam the sender. The sender receives the broadcast too and
    // skips it.
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
                     reinterpret_cast<LPARAM>(this), 0};
    GetParent()->Broadcast(message);
}

void TSpeedButton::CMButtonPressed(TMessage& Message)
{
    if (static_cast<Integer>(Message.WParam) != FGroupIndex)
        return;
    // LParam has to hold a TSpeedButton, as UpdateExclusive sends it; the cast cannot check that.
    auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
    if (sender == this)
        return;
    // Writes the fields directly instead of calling SetDown, which would refuse to release the
    // last button down and could broadcast again. If A is down and B goes down, A comes up here.
    // When the sender is up, only AllowAllUp is taken over.
    if (sender->GetDown() && FDown) {
        FDown = false;
        FState = bsUp;
        Invalidate();
    }
    FAllowAllUp = sender->GetAllowAllUp();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    // A button held down by its group already looks pushed.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    // Marks a press that began on this button; MouseMove and MouseUp do nothing more without it.
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    const bool inside = X >= 0 && X < GetClientWidth() && Y >= 0 && Y <= GetClientHeight();
    // Outside the button the look returns to its resting state, and back inside it is pushed
    // again. FDown is not touched until the release.
    TButtonState state = FDown ? bsExclusive : bsUp;
    if (inside)
        state = FDown ? bsExclusive : bsDown;
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging)
        return;
    // Cleared before Click, whose handler may open a dialog and handle further messages.
    FDragging = false;
    const bool doClick = X >= 0 && X < GetClientWidth() && Y >= 0 && Y <= GetClientHeight();
    if (FGroupIndex == 0) {
        FState = bsUp;
        // A flat button drops its raised frame until the mouse enters again.
        FMouseInControl = false;
        Invalidate();
    } else if (doClick) {
        // SetDown may refuse, when this is the last button down and all may not be up. FDown and
        // FState then stay as they were.
        SetDown(!FDown);
        // Needed after going down, because SetDown does not repaint a button whose state was
        // bsDown.
        if (FDown)
            Invalidate();
    } else {
        if (FDown)
            FState = bsExclusive;
        Invalidate();
    }
    // Comes last, so that a handler reading Down sees the new value.
    if (doClick)
        Click();
}

void TSpeedButton::Paint()
{
    // The disabled look is derived here at paint time. Dropping FDragging means a press begun
    // before the button was disabled does not end in a click.
    if (!GetEnabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        // Enabled again: back to the resting look that FDown calls for.
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    TRect paintRect = Rect(0, 0, GetWidth(), GetHeight());
    const bool pushed = FState == bsDown || FState == bsExclusive;
    if (!FFlat) {
        // DFCS_ADJUSTRECT shrinks paintRect to the inside of the frame, where glyph and caption
        // are then laid out.
        UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
        if (pushed)
            flags |= DFCS_PUSHED;
        canvas->RequiredState({csHandleValid});
        DrawFrameControl(canvas->GetHandle(), &paintRect, DFC_BUTTON, flags);
    } else {
        // A flat button has a frame only while pushed or under the mouse. BF_MIDDLE fills the
        // inside when the button is not transparent.
        if (pushed || (FMouseInControl && FState != bsDisabled)) {
            canvas->GetBrush()->SetColor(GetColor());
            canvas->RequiredState({csHandleValid, csBrushValid});
            DrawEdge(canvas->GetHandle(), &paintRect, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                     (FTransparent ? 0u : BF_MIDDLE) | BF_RECT);
        } else if (!FTransparent) {
            canvas->GetBrush()->SetColor(GetColor());
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->FillRect(paintRect);
        }
        // Applied with or without a frame, so the content does not jump when the frame appears.
        InflateRect(&paintRect, -1, -1);
    }
    TPoint offset{0, 0};
    if (pushed) {
        // Held down: a lighter face.
        if (FState == bsExclusive && (!FFlat || !FMouseInControl)) {
            // Meant for a button held down by its group, not for a passing press; a flat one under
            // the mouse goes without it.
            canvas->GetBrush()->SetColor(cl3DLight);
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->FillRect(paintRect);
        }
        offset = {1, 1};
    }
    FGlyph->Draw(canvas, paintRect, offset, GetCaption(), FLayout, FMargin, FSpacing, FState,
                 FTransparent, DrawTextBiDiModeFlags(0));
}

void TSpeedButton::CMDialogChar(TCMDialogChar& Message)
{
    // The parent must be showing as well, since a button can be visible in itself on a hidden
    // page.
    if (IsAccel(Message.CharCode, GetCaption()) && GetEnabled() && GetVisible() && GetParent() &&
        GetParent()->GetShowing()) {
        // Goes straight to Click, past the toggling that MouseUp does for a grouped button.
        Click();
        Message.Result = 1;
    }
}

void TSpeedButton::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    // Paint works out the state from GetEnabled, so a repaint is enough.
    Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TSpeedButton::CMMouseEnter(TMessage& Message)
{
    inherited::CMMouseEnter(Message);
    // A nonzero LParam that names another control means the message is not about this button.
    if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this))
        return;
    // The flag is set only while enabled, but OnMouseEnter below is raised for a disabled button
    // too.
    if (!FMouseInControl && GetEnabled()) {
        FMouseInControl = true;
        if (FFlat)
            Invalidate();
    }
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TSpeedButton::CMMouseLeave(TMessage& Message)
{
    inherited::CMMouseLeave(Message);
    if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this))
        return;
    // Does not ask whether the button is enabled, so one disabled under the mouse still loses the
    // flag. Only the flat look depends on it, hence the limited repaint.
    if (FMouseInControl) {
        FMouseInControl = false;
        if (FFlat)
            Invalidate();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}
