/*
 * Holds the look of a framed box and draws it on a panel's canvas. Property changes reach the
 * parent panel through Repaint, through the panel's own property setters, or through the change
 * handlers given to the owned attribute objects. Drawing runs through DrawRectRotated, which works
 * out the turned corners once and passes them to the shadow, fill and outline steps; a null corner
 * pointer means the box is not turned. The fill step leaves the canvas brush as the outline step
 * needs it, so their order matters.
 */
#include "chart/TeeProcs/Shape.h"

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/Reader.h"
#include "platform/graphics/Colors.h"

#include <algorithm>

// ---- TTeeCustomShapeBrushPen -------------------------------------------------------------

TTeeCustomShapeBrushPen::TTeeCustomShapeBrushPen()
{
    // During construction this reaches only this class's GetBrushClass; a descendant's brush
    // replaces this one when CreateOverridden calls CreateBrush again.
    CreateBrush();
    FFrame = std::make_unique<TChartPen>(
        TNotifyEvent(this, &TTeeCustomShapeBrushPen::CanvasChanged));
}

TTeeCustomShapeBrushPen::~TTeeCustomShapeBrushPen() = default;

TChartBrushClass TTeeCustomShapeBrushPen::GetBrushClass()
{
    // The address of the template instance stands for the class, which lets CreateBrush compare
    // two classes by comparing pointers.
    return &NewChartBrush<TChartBrush>;
}

void TTeeCustomShapeBrushPen::CreateBrush()
{
    // A brush already made by the same function is kept with its settings. Any other is freed and
    // replaced, so a pointer taken earlier from GetBrush is then no longer valid.
    const TChartBrushClass brushClass = GetBrushClass();
    if (FBrush && brushClass == FBrushClass)
        return;
    FBrush.reset(brushClass(TNotifyEvent(this, &TTeeCustomShapeBrushPen::CanvasChanged)));
    FBrushClass = brushClass;
    // A shape fills with its own Color through a solid brush.
    FBrush->SetStyle(bsSolid);
}

void TTeeCustomShapeBrushPen::Assign(TPersistent* Source)
{
    // The cast gives null for a null Source as well as for an unrelated class; both go to the
    // base.
    auto* source = dynamic_cast<TTeeCustomShapeBrushPen*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Values are copied into the existing brush and pen, so pointers from GetBrush and GetFrame
    // stay valid and the change handlers stay bound to this shape.
    FBrush->Assign(source->FBrush.get());
    FFrame->Assign(source->FFrame.get());
    FVisible = source->FVisible;
}

void TTeeCustomShapeBrushPen::SetBrush(TChartBrush* Value)
{
    FBrush->Assign(Value);
}

void TTeeCustomShapeBrushPen::SetPen(TChartPen* Value)
{
    FFrame->Assign(Value);
}

void TTeeCustomShapeBrushPen::SetVisible(bool Value)
{
    // With a parent, the panel's setter is given the field to update; without one there is nothing
    // to repaint and a plain store is enough.
    if (FParent)
        FParent->SetBooleanProperty(FVisible, Value);
    else
        FVisible = Value;
}

void TTeeCustomShapeBrushPen::Repaint()
{
    if (FParent)
        FParent->Invalidate();
}

void TTeeCustomShapeBrushPen::CanvasChanged(TObject*)
{
    Repaint();
}

// ---- TTeeCustomShape: creation, copying, streaming ----------------------------------------

namespace {

// The handler refers to the shape by address, so an object holding it must not outlive the shape.
// The attribute objects are owned by the shape for that reason.
TNotifyEvent ShapeChanged(TTeeCustomShapeBrushPen* Shape)
{
    return TNotifyEvent(Shape, &TTeeCustomShapeBrushPen::CanvasChanged);
}

} // namespace

TTeeCustomShape::TTeeCustomShape(TCustomTeePanel* Panel)
{
    SetParent(Panel);
    FShadow = std::make_unique<TTeeShadow>(ShapeChanged(this));
    InitShadow(FShadow.get());
    FFont = std::make_unique<TTeeFont>(ShapeChanged(this));
}

// Defined here, where the shadow, font, gradient and picture classes are complete; the header only
// declares them, and unique_ptr needs the full class to delete its object.
TTeeCustomShape::~TTeeCustomShape() = default;

void TTeeCustomShape::CreateOverridden(TCustomTeePanel* Panel)
{
    // Repeats the constructors' steps with virtual calls that now reach the descendant. InitShadow
    // runs on the existing shadow, so shadow values set before this call can be overwritten.
    SetParent(Panel);
    CreateBrush();
    if (FShadow)
        InitShadow(FShadow.get());
}

TTeeGradientClass TTeeCustomShape::GetGradientClass()
{
    return &NewTeeGradient<TTeeGradient>;
}

void TTeeCustomShape::InitShadow(TTeeShadow* Shadow)
{
    Shadow->InitValues(clBlack, 3);
}

void TTeeCustomShape::Assign(TPersistent* Source)
{
    // A source that is only a TTeeCustomShapeBrushPen skips this block and still gives its brush,
    // frame and Visible below. The parent, the bounds and TransparentByDefault are not copied.
    if (auto* source = dynamic_cast<TTeeCustomShape*>(Source)) {
        FBevel = source->FBevel;
        FBevelWidth = source->FBevelWidth;
        FColor = source->FColor;
        FFont->Assign(source->FFont.get());
        // The source's field is read rather than its getter, which would make a gradient in the
        // source just by copying from it. The picture is read the same way.
        SetGradient(source->FGradient.get());
        FShapeStyle = source->FShapeStyle;
        SetPicture(source->FPicture.get());
        FRoundSize = source->FRoundSize;
        SetShadow(source->FShadow.get());
        FTextFormat = source->FTextFormat;
        FTransparent = source->FTransparent;
        FTransparency = source->FTransparency;
    }
    TTeeCustomShapeBrushPen::Assign(Source);
}

void TTeeCustomShape::DefineProperties(TFiler* Filer)
{
    // Both old properties go through the shadow setters. Without a shadow the value is dropped,
    // but it has still been read, so the reader stands at the next property.
    TTeeCustomShapeBrushPen::DefineProperties(Filer);
    // Kept from older forms: read into the shadow, never written.
    Filer->DefineProperty(
        "ShadowColor",
        [this](TReader* Reader) {
            // The colour may be an identifier such as clRed or a plain number such as 255.
            // NextValue only looks at the kind of value, leaving it for the read that follows.
            SetShadowColor(Reader->NextValue() == vaIdent ? StringToColor(Reader->ReadIdent())
                                                          : Reader->ReadInteger());
        },
        nullptr, false);
    Filer->DefineProperty(
        "ShadowSize", [this](TReader* Reader) { SetShadowSize(Reader->ReadInteger()); }, nullptr,
        false);
}

// ---- TTeeCustomShape: properties -----------------------------------------------------------

namespace {

// Tells whether the field changed, so that setting an equal value, such as a round size of 16 over
// 16, causes no repaint.
template <typename T> bool ShapeStore(T& Field, T Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

} // namespace

void TTeeCustomShape::SetBevel(TBevelCut Value)
{
    if (ShapeStore(FBevel, Value))
        Repaint();
}

void TTeeCustomShape::SetBevelWidth(TBevelWidth Value)
{
    if (ShapeStore(FBevelWidth, Value))
        Repaint();
}

void TTeeCustomShape::SetRoundSize(Integer Value)
{
    if (ShapeStore(FRoundSize, Value))
        Repaint();
}

void TTeeCustomShape::SetShapeStyle(TChartObjectShapeStyle Value)
{
    if (ShapeStore(FShapeStyle, Value))
        Repaint();
}

void TTeeCustomShape::SetTextFormat(TTeeTextFormat Value)
{
    if (ShapeStore(FTextFormat, Value))
        Repaint();
}

void TTeeCustomShape::SetTransparency(TTeeTransparency Value)
{
    if (ShapeStore(FTransparency, Value))
        Repaint();
}

void TTeeCustomShape::SetColor(TColor Value)
{
    if (FParent)
        FParent->SetColorProperty(FColor, Value);
    else
        FColor = Value;
}

void TTeeCustomShape::SetTransparent(bool Value)
{
    if (FParent)
        FParent->SetBooleanProperty(FTransparent, Value);
    else
        FTransparent = Value;
}

void TTeeCustomShape::SetFont(TTeeFont* Value)
{
    FFont->Assign(Value);
}

TTeeGradient* TTeeCustomShape::GetGradient()
{
    // The class comes from a virtual call at the first read, so a descendant's GetGradientClass is
    // honoured without CreateOverridden. Use HasGradient to test for one without making it.
    if (!FGradient)
        FGradient.reset(GetGradientClass()(ShapeChanged(this)));
    return FGradient.get();
}

void TTeeCustomShape::SetGradient(TTeeGradient* Value)
{
    if (!Value)
        FGradient.reset();
    else
        GetGradient()->Assign(Value);
}

TBackImage* TTeeCustomShape::GetPicture()
{
    if (!FPicture) {
        FPicture = std::make_unique<TBackImage>();
        // The picture gets its handler after it is made, unlike the other attribute objects, which
        // take theirs in the constructor.
        FPicture->OnChange = TNotifyEvent(this, &TTeeCustomShape::PictureChanged);
    }
    return FPicture.get();
}

void TTeeCustomShape::SetPicture(TBackImage* Value)
{
    if (!Value)
        FPicture.reset();
    else
        GetPicture()->Assign(Value);
    // Needed for the freed case above, where no picture is left to report the change.
    Repaint();
}

void TTeeCustomShape::PictureChanged(TObject*)
{
    Repaint();
}

void TTeeCustomShape::SetShadow(TTeeShadow* Value)
{
    if (!Value)
        FShadow.reset();
    else if (FShadow)
        FShadow->Assign(Value);
    else {
        // A shadow freed earlier is made anew with its change handler before the values are copied
        // in.
        FShadow = std::make_unique<TTeeShadow>(ShapeChanged(this));
        FShadow->Assign(Value);
    }
}

TColor TTeeCustomShape::GetShadowColor() const
{
    return FShadow ? FShadow->GetColor() : clBlack;
}

void TTeeCustomShape::SetShadowColor(TColor Value)
{
    // No shadow is made just to hold a colour: after SetShadow(nil) the value is ignored and
    // GetShadowColor keeps giving black.
    if (FShadow)
        FShadow->SetColor(Value);
}

Integer TTeeCustomShape::GetShadowSize() const
{
    return FShadow ? FShadow->GetSize() : 0;
}

void TTeeCustomShape::SetShadowSize(Integer Value)
{
    if (FShadow)
        FShadow->SetSize(Value);
}

// ---- TTeeCustomShape: drawing --------------------------------------------------------------

void TTeeCustomShape::DrawRectRotated(const TRect& Rect, Integer Angle, Integer Z)
{
    // A shape without a parent is handled by the other overload, which returns when the panel is
    // null.
    DrawRectRotated(FParent, Rect, Angle, Z);
}

void TTeeCustomShape::DrawShadow(TCanvas3D* Canvas, const TRect& Rect, const TFourPoints* Corners,
                                 Integer Z, bool Projected)
{
    // On a canvas without full rotation the shadow is drawn between FrontPlaneBegin and
    // FrontPlaneEnd. The two calls must stay paired, and the pair closes before the second copy is
    // painted.
    const bool flat = !Canvas->GetSupportsFullRotation();
    if (flat)
        Canvas->FrontPlaneBegin();
    // A turned box casts the shadow of its turned outline: the shadow of the
    // corners' bounding rectangle would show beside the box.
    if (Corners)
        FShadow->Draw(Canvas, Corners->data(), 3);
    else if (FShapeStyle == fosEllipse)
        FShadow->DrawEllipse(Canvas, Rect, Z);
    else
        FShadow->Draw(Canvas, Rect, Z, FShapeStyle == fosRoundRectangle ? FRoundSize : 0);
    if (flat)
        Canvas->FrontPlaneEnd();
    if (FTransparency == 0)
        return;
    // Under a see-through box the shadow shows through: paint it once more
    // as the box's own outline, moved by the shadow's offset.
    Integer h = FShadow->GetHorizSize();
    Integer v = FShadow->GetVertSize();
    // A visible frame widens the offset by its width in both directions, but only when a shadow
    // size is positive. Sizes 3 and 3 with a 1-pixel frame move the copy by 4 and 4, so a box at
    // (10, 10, 50, 30) gives (14, 14, 54, 34).
    if (GetFrame()->GetVisible() && std::max(h, v) > 0) {
        h += GetFrame()->GetWidth();
        v += GetFrame()->GetWidth();
    }
    TRect moved = Rect;
    OffsetRect(&moved, h, v);
    TFourPoints movedCorners;
    if (Corners)
        for (std::size_t i = 0; i < movedCorners.size(); ++i)
            movedCorners[i] = TPoint{(*Corners)[i].X + h, (*Corners)[i].Y + v};
    // The copy is blended only when the shadow has a transparency of its own; this lies inside the
    // blend DrawRectRotated has already opened for the box. A null blend means there is nothing to
    // end.
    TTeeBlend* blend = FShadow->GetTransparency() > 0
                           ? Canvas->BeginBlending(moved, FShadow->GetTransparency())
                           : nullptr;
    // This changes the canvas's pen and brush. DrawRectRotated relies on DrawFill and
    // AssignVisiblePen, which come later, to set both again for the box itself.
    Canvas->GetPen()->SetStyle(psClear);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(FShadow->GetColor());
    DrawOutline(Canvas, moved, Corners ? &movedCorners : nullptr, Z, Projected);
    if (blend)
        Canvas->EndBlending(blend);
}

void TTeeCustomShape::DrawFill(TCustomTeePanel* Panel, const TRect& Rect,
                               const TFourPoints* Corners, Integer Z)
{
    TCanvas3D* canvas = Panel->GetCanvas3D();
    const bool fullRotation = canvas->GetSupportsFullRotation();
    // The field is read directly so that drawing does not make a picture. A missing or empty
    // graphic falls through to the gradient, then to the brush.
    TGraphic* graphic = FPicture ? FPicture->GetGraphic() : nullptr;
    if (graphic && !graphic->GetEmpty()) {
        if (FShapeStyle == fosEllipse)
            canvas->ClipEllipse(Rect, false);
        else if (FShapeStyle == fosRoundRectangle)
            canvas->ClipRectangle(Rect, FRoundSize);
        // Only an extended panel can be passed to the picture's own Draw; on other panels the
        // filtered graphic is stretched over the box, or nothing is drawn when there is none.
        if (auto* extended = dynamic_cast<TCustomTeePanelExtended*>(Panel))
            FPicture->Draw(extended, Rect, 0);
        else if (TGraphic* filtered = FPicture->Filtered())
            canvas->StretchDraw(Rect, filtered);
        // Must match the clipping above: the ellipse and the round rectangle set a clip, the plain
        // rectangle does not.
        if (FShapeStyle != fosRectangle)
            canvas->UnClipRectangle();
        // With a clear brush the outline drawn next adds only the frame and does not paint over
        // the picture. The gradient branch ends the same way.
        canvas->GetBrush()->SetStyle(bsClear);
    } else if (FGradient && FGradient->GetVisible()) {
        // Corners are passed with the depth only under full rotation. An unturned box gets
        // rounding 0 there, which matches DrawOutline, where a round rectangle becomes a plain one
        // on such a canvas.
        if (Corners) {
            if (fullRotation)
                FGradient->Draw(canvas, *Corners, Z);
            else
                FGradient->Draw(canvas, *Corners);
        } else if (fullRotation)
            FGradient->Draw(canvas, Rect, 0);
        else
            FGradient->Draw(canvas, Rect, FShapeStyle == fosRoundRectangle ? FRoundSize : 0);
        canvas->GetBrush()->SetStyle(bsClear);
    } else
        canvas->AssignBrush(GetBrush(), FColor);
}

void TTeeCustomShape::DrawOutline(TCanvas3D* Canvas, const TRect& Rect,
                                  const TFourPoints* Corners, Integer Z, bool Projected)
{
    // The 3 passed with the corners is the index of the last of the four points, not their count.
    if (Corners) {
        // Turned: a turned rectangle whatever the style.
        if (Projected)
            Canvas->PolygonWithZ(Corners->data(), 3, Z);
        else
            Canvas->Polygon(Corners->data(), 3);
    } else if (Canvas->GetSupportsFullRotation()) {
        // There is no rounded form in this branch, so fosRoundRectangle is drawn as a plain
        // rectangle at depth Z.
        if (FShapeStyle == fosEllipse)
            Canvas->EllipseWithZ(Rect, Z);
        else
            Canvas->RectangleWithZ(Rect, Z);
    } else if (FShapeStyle == fosEllipse)
        Canvas->Ellipse(Rect);
    else if (FShapeStyle == fosRoundRectangle)
        Canvas->RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, FRoundSize, FRoundSize);
    else
        Canvas->Rectangle(Rect);
}

void TTeeCustomShape::DrawRectRotated(TCustomTeePanel* Panel, const TRect& Rect, Integer Angle,
                                      Integer Z, bool Projected)
{
    if (FTransparent || !Panel)
        return;
    TCanvas3D* canvas = Panel->GetCanvas3D();
    TFourPoints corners;
    const TFourPoints* turned = nullptr;
    // The pointer stays null for angle 0, and the later steps test it to choose between rectangle
    // and corners. The angle is not reduced, so 360 takes the corner path too.
    if (Angle != 0) {
        RectToFourPoints(Rect, Angle, corners);
        turned = &corners;
    }
    // The blend must open before anything is drawn and cover what the box covers. A turned box
    // needs the bounds of its corners: 100 by 20 pixels turned by 90 degrees takes about 20 by
    // 100, which Rect would not contain.
    TTeeBlend* blend = nullptr;
    if (FTransparency > 0)
        blend = canvas->BeginBlending(turned ? PolygonBounds(corners.data(), 3) : Rect,
                                      FTransparency);
    // DrawShadow uses FShadow without a test of its own and depends on this one. A box with a
    // clear brush casts no shadow, since the shadow would show through its empty inside.
    if (FShadow && FShadow->GetVisible() && FShadow->GetSize() != 0 &&
        GetBrush()->GetStyle() != bsClear)
        DrawShadow(canvas, Rect, turned, Z, Projected);
    // The fill comes before the outline because it picks the brush the outline paints with: clear
    // after a picture or gradient, otherwise the shape's own brush and colour.
    DrawFill(Panel, Rect, turned, Z);
    canvas->AssignVisiblePen(GetFrame());
    DrawOutline(canvas, Rect, turned, Z, Projected);
    // The bevel follows an upright rectangle, so a turned box has none. It works on a copy, which
    // leaves the caller's Rect unchanged.
    if (!turned) {
        TRect inner = Rect;
        DrawBevel(canvas, FBevel, inner, 0, FBevelWidth);
    }
    if (blend) {
        // Reading Picture makes it, as the published getter does anyway.
        TBackImage* picture = GetPicture();
        TGraphic* graphic = picture->GetGraphic();
        // With no image to work on, the picture's filters are applied to the blend's bitmap, which
        // holds for a see-through box only. This has to happen before EndBlending closes the
        // blend.
        if (picture->FiltersStored() && (!graphic || graphic->GetEmpty()) && blend->GetBitmap())
            picture->GetFilters()->ApplyTo(blend->GetBitmap());
        canvas->EndBlending(blend);
    }
}

// ---- TTeeShape --------------------------------------------------------------------------------

void TTeeShape::Publish(TPublisher<TTeeShape>& p)
{
    // These defaults repeat the field initialisers of the class. A property equal to its default
    // is not streamed, so changing one without the other would make a saved shape load with a
    // different value.
    STATION_PROPERTY(p, Bevel).Default(bvNone);
    STATION_PROPERTY(p, BevelWidth).Default(2);
    // Written out instead of using the macro in order to attach the TColor type name to what is
    // otherwise a plain integer.
    p.Property("Color", &TTeeShape::GetColor, &TTeeShape::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Font);
    STATION_PROPERTY(p, Gradient);
    STATION_PROPERTY(p, Picture);
    STATION_PROPERTY(p, RoundSize).Default(16);
    STATION_PROPERTY(p, Shadow);
    STATION_PROPERTY(p, ShapeStyle).Default(fosRectangle);
    // There is no fixed default here: the value is streamed when it differs from
    // TransparentByDefault. A shape whose default is true therefore stores false and leaves out
    // true.
    p.Property("Transparent", &TTeeShape::GetTransparent, &TTeeShape::SetTransparent)
        .Stored(&TTeeShape::IsTransparentStored);
    STATION_PROPERTY(p, Visible).Default(true);
}
