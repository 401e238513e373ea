/*
 * Paints what lies behind the chart and keeps the zoom settings. PanelPaint leads: it takes the
 * shadow's room off the rectangle, then lays background, back image and frame into what is left,
 * drawing on the canvas owned by the base class. Gradient and back image are made on first use and
 * report their changes through CanvasChanged, so code that only needs to know whether one exists
 * tests the field instead of calling the getter. The zoom object exists from constructor to
 * destructor, which is why its accessors use it without a null check.
 */
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Zoom.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Colors.h"

// Sections: construction and copying, background, painting, zoom, stream
// properties.

TCustomTeePanelExtended::TCustomTeePanelExtended(TComponent* AOwner) : TCustomTeePanel(AOwner)
{
    FZoom = std::make_unique<TTeeZoom>();
}

TCustomTeePanelExtended::~TCustomTeePanelExtended()
{
    // Repainting goes off first, so an Invalidate raised while the parts are being freed does
    // nothing.
    SetAutoRepaint(false);
    FZoom.reset();
    FGradient.reset();
    FBackImage.reset();
}

void TCustomTeePanelExtended::Publish(TPublisher<TCustomTeePanelExtended>& p)
{
    STATION_PROPERTY(p, AllowPanning).Default(pmBoth);
    // The stored test is HasBackImage because it creates nothing, whereas the getter would make an
    // empty image just by being read. An image object without a graphic counts as not stored.
    p.Property("BackImage", &TCustomTeePanelExtended::GetBackImage,
               &TCustomTeePanelExtended::SetBackImage)
        .Stored(&TCustomTeePanelExtended::HasBackImage);
    p.Property("BackImageInside", &TCustomTeePanelExtended::GetBackImageInside,
               &TCustomTeePanelExtended::SetBackImageInside)
        .Default(false);
    p.Property("BackImageMode", &TCustomTeePanelExtended::GetBackImageMode,
               &TCustomTeePanelExtended::SetBackImageMode)
        .Default(pbmStretch);
    p.Property("BackImageTransp", &TCustomTeePanelExtended::GetBackImageTransp,
               &TCustomTeePanelExtended::SetBackImageTransp)
        .Default(false);
    p.Property("Gradient", &TCustomTeePanelExtended::GetGradient,
               &TCustomTeePanelExtended::SetGradient)
        .Stored(&TCustomTeePanelExtended::HasGradient);
    STATION_PROPERTY(p, Zoom);
    STATION_EVENT(p, OnAfterDraw);
    STATION_EVENT(p, OnScroll);
    STATION_EVENT(p, OnUndoZoom);
    STATION_EVENT(p, OnZoom);
}

void TCustomTeePanelExtended::Assign(TPersistent* Source)
{
    // Reads the source's fields, not its getters, so copying does not create a gradient or image
    // in the source; a null field clears the one here. The Zoomed state is not copied. A source of
    // another class gets only the base copy.
    if (auto* panel = dynamic_cast<TCustomTeePanelExtended*>(Source)) {
        SetBackImage(panel->FBackImage.get());
        SetGradient(panel->FGradient.get());
        FAllowPanning = panel->FAllowPanning;
        SetZoom(panel->FZoom.get());
    }
    TCustomTeePanel::Assign(Source);
}

// ---- Background -----------------------------------------------------------------------------

TTeeGradient* TCustomTeePanelExtended::GetGradient()
{
    if (!FGradient)
        FGradient = std::make_unique<TTeeGradient>(
            TNotifyEvent(this, &TCustomTeePanelExtended::CanvasChanged));
    return FGradient.get();
}

void TCustomTeePanelExtended::SetGradient(TTeeGradient* Value)
{
    if (!Value)
        FGradient.reset();
    else
        GetGradient()->Assign(Value);
}

TBackImage* TCustomTeePanelExtended::GetBackImage()
{
    if (!FBackImage) {
        FBackImage = std::make_unique<TBackImage>();
        // Connected after construction, so making the image on a mere read causes no repaint.
        FBackImage->OnChange = TNotifyEvent(this, &TCustomTeePanelExtended::CanvasChanged);
    }
    return FBackImage.get();
}

void TCustomTeePanelExtended::SetBackImage(TBackImage* Value)
{
    if (!Value) {
        FBackImage.reset();
        Invalidate();
    } else
        GetBackImage()->Assign(Value);
}

bool TCustomTeePanelExtended::HasBackImage() const
{
    return FBackImage && FBackImage->GetGraphic();
}

bool TCustomTeePanelExtended::GetBackImageInside() const
{
    // Without a graphic this reads False even if the image object already holds True; the stored
    // value shows once a graphic is there.
    return HasBackImage() && FBackImage->GetInside();
}

void TCustomTeePanelExtended::SetBackImageInside(bool Value)
{
    GetBackImage()->SetInside(Value);
}

TTeeBackImageMode TCustomTeePanelExtended::GetBackImageMode()
{
    // Reading the mode creates the image object when there is none, which is why this getter is
    // not const.
    return GetBackImage()->GetMode();
}

void TCustomTeePanelExtended::SetBackImageMode(TTeeBackImageMode Value)
{
    GetBackImage()->SetMode(Value);
}

bool TCustomTeePanelExtended::GetBackImageTransp() const
{
    return HasBackImage() && FBackImage->GetGraphic()->GetTransparent();
}

void TCustomTeePanelExtended::SetBackImageTransp(bool Value)
{
    // The flag lives in the graphic itself, so a value set before the graphic is lost, unlike the
    // mode and inside settings, which the image object keeps.
    if (HasBackImage())
        FBackImage->GetGraphic()->SetTransparent(Value);
}

// ---- Painting -----------------------------------------------------------------------------------

void TCustomTeePanelExtended::PanelPaint(const TRect& R)
{
    TCanvas3D* canvas = GetCanvas3D();
    canvas->FrontPlaneBegin();
    TRect r = R;
    TTeeShadow* shadow = GetShadow();
    if (shadow->GetVisible() && shadow->GetSize() != 0) {
        const TColor under = GetParent() ? GetParent()->GetColor() : GetColor();
        // The whole area gets the parent's colour with square corners first, because the strip
        // given up to the shadow and the corners outside a rounded panel would otherwise keep old
        // pixels.
        PaintBack(r, ColorToRGB(under), 0);
        const Integer h = shadow->GetHorizSize();
        const Integer v = shadow->GetVertSize();
        // The panel gives up room on the side the shadow falls. With h = 3 the right edge moves in
        // by 7 and gets 1 back after the shadow is drawn, 6 in all; with h = -3 the left edge
        // moves in by 4 and stays there. Zero takes the else branch and costs 1 pixel.
        if (h > 0)
            r.Right -= 2 * h + 1;
        else
            r.Left += 1 - h;
        if (v > 0)
            r.Bottom -= 2 * v + 1;
        else
            r.Top += 1 - v;
        shadow->Draw(canvas, r, 0, GetBorderRound());
        if (h > 0)
            ++r.Right;
        if (v > 0)
            ++r.Bottom;
    }
    FillPanelRect(r);
    // An image marked as inside is left out here, since it does not belong to the panel's
    // background.
    if (HasBackImage() && !FBackImage->GetInside())
        DrawBitmap(r, 0);
    DrawPanelBevels(r);
    canvas->FrontPlaneEnd();
}

void TCustomTeePanelExtended::FillPanelRect(const TRect& R)
{
    TCanvas3D* canvas = GetCanvas3D();
    // Opens its own front plane pair although PanelPaint already holds one, so the method also
    // works when called alone. Each begin needs its end.
    canvas->FrontPlaneBegin();
    if (FGradient && FGradient->GetVisible())
        FGradient->Draw(canvas, R, GetBorderRound());
    else
        PaintBack(R, GetColor(), GetBorderRound());
    canvas->FrontPlaneEnd();
}

void TCustomTeePanelExtended::PaintBack(const TRect& R, TColor Color, Integer RoundSize)
{
    // Leaves before touching the canvas, so brush and pen stay as they were when nothing is
    // painted.
    if ((GetPrinting() && !PrintTeePanel) || Color == clNone)
        return;
    TCanvas3D* canvas = GetCanvas3D();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Color);
    // No outline, or the rounded shape would get a border in whatever pen was last used.
    canvas->GetPen()->SetStyle(psClear);
    if (RoundSize != 0)
        canvas->RoundRect(R, RoundSize, RoundSize);
    else
        canvas->EraseBackground(R);
}

void TCustomTeePanelExtended::DrawBitmap(const TRect& R, Integer Z)
{
    if (HasBackImage())
        FBackImage->Draw(this, R, Z);
}

// Colours xor the inverse of the back colour and the pen draws not-xor, so
// the rectangle shows in its colour over the background and a second
// drawing at the same place takes it away.
void TCustomTeePanelExtended::DrawZoomRectangle()
{
    TCanvas3D* canvas = GetCanvas3D();
    const TColor back = ColorToRGB(GetBackColor());
    TTeeZoomBrush* brush = FZoom->GetBrushField();
    // Worked through with back C0C0C0 and colour 0000FF: the inverse is 3F3F3F and the xor gives
    // 3F3FC0. Not-xor of that with the background gives 0000FF, the wanted colour. Brush, pen,
    // back colour and corners must stay unchanged between the drawing and the one that removes it.
    if (brush)
        SetBrushCanvas(ColorToRGB(brush->GetColor()) ^ (0xFFFFFF - back), brush, back);
    else
        canvas->GetBrush()->SetStyle(bsClear);
    TTeeZoomPen* pen = FZoom->GetPen();
    pen->SetMode(pmNotXor);
    canvas->AssignVisiblePenColor(pen, ColorToRGB(pen->GetColor()) ^ (0xFFFFFF - back));
    // With no fill, the gaps of a dashed pen must leave the picture alone too.
    if (!brush || brush->GetStyle() == bsClear)
        canvas->SetBackMode(cbmTransparent);
    canvas->Rectangle(FZoom->X0, FZoom->Y0, FZoom->X1, FZoom->Y1);
}

// ---- Zoom -----------------------------------------------------------------------------------

void TCustomTeePanelExtended::SetZoom(TTeeZoom* Value)
{
    FZoom->Assign(Value);
}

bool TCustomTeePanelExtended::GetAllowZoom() const
{
    return FZoom->GetAllow();
}

void TCustomTeePanelExtended::SetAllowZoom(bool Value)
{
    FZoom->SetAllow(Value);
}

bool TCustomTeePanelExtended::GetAnimatedZoom() const
{
    return FZoom->GetAnimated();
}

void TCustomTeePanelExtended::SetAnimatedZoom(bool Value)
{
    FZoom->SetAnimated(Value);
}

Integer TCustomTeePanelExtended::GetAnimatedZoomSteps() const
{
    return FZoom->GetAnimatedSteps();
}

void TCustomTeePanelExtended::SetAnimatedZoomSteps(Integer Value)
{
    FZoom->SetAnimatedSteps(Value);
}

void TCustomTeePanelExtended::UndoZoom()
{
    // The handler runs while Zoomed is still True, so it can see the state being undone.
    if (OnUndoZoom)
        OnUndoZoom(this);
    Invalidate();
    FZoomed = false;
}

// ---- Stream properties ------------------------------------------------------------------------

void TCustomTeePanelExtended::DefineProperties(TFiler* Filer)
{
    TCustomTeePanel::DefineProperties(Filer);
    // This and the next two entries are read but never written: they have no writer and report no
    // data. Their values go into the zoom object, which is published as Zoom.
    Filer->DefineProperty(
        "AllowZoom", [this](TReader* Reader) { FZoom->SetAllow(Reader->ReadBoolean()); }, nullptr,
        false);
    Filer->DefineProperty(
        "AnimatedZoom", [this](TReader* Reader) { FZoom->SetAnimated(Reader->ReadBoolean()); },
        nullptr, false);
    Filer->DefineProperty(
        "AnimatedZoomSteps",
        [this](TReader* Reader) { FZoom->SetAnimatedSteps(Reader->ReadInteger()); }, nullptr,
        false);
    // Written only when a margin differs from the field's initial 15: 15, 15, 15, 15 is left out,
    // while 10, 15, 15, 15 is written whole.
    const TRect margins = GetPrintMargins();
    Filer->DefineProperty(
        "PrintMargins", [this](TReader* Reader) { ReadPrintMargins(Reader); },
        [this](TWriter* Writer) { WritePrintMargins(Writer); },
        margins != TRect{15, 15, 15, 15});
}

void TCustomTeePanelExtended::ReadPrintMargins(TReader* Reader)
{
    // Collected locally and set in one go, so a read that raises halfway leaves the old margins.
    // The order must match WritePrintMargins.
    TRect margins;
    Reader->ReadListBegin();
    margins.Left = Reader->ReadInteger();
    margins.Top = Reader->ReadInteger();
    margins.Right = Reader->ReadInteger();
    margins.Bottom = Reader->ReadInteger();
    Reader->ReadListEnd();
    SetPrintMargins(margins);
}

void TCustomTeePanelExtended::WritePrintMargins(TWriter* Writer)
{
    const TRect margins = GetPrintMargins();
    Writer->WriteListBegin();
    for (Integer value : {margins.Left, margins.Top, margins.Right, margins.Bottom})
        Writer->WriteInteger(value);
    Writer->WriteListEnd();
}
