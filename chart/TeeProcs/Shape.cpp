#include "chart/TeeProcs/Shape.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"

// ---- TTeeCustomShapeBrushPen -------------------------------------------------------------

TTeeCustomShapeBrushPen::TTeeCustomShapeBrushPen()
    : FBrush(std::make_unique<TChartBrush>(
          TNotifyEvent(this, &TTeeCustomShapeBrushPen::CanvasChanged))),
      FFrame(std::make_unique<TChartPen>(
          TNotifyEvent(this, &TTeeCustomShapeBrushPen::CanvasChanged)))
{
    // A shape fills with its own Color through a solid brush.
    FBrush->SetStyle(bsSolid);
}

TTeeCustomShapeBrushPen::~TTeeCustomShapeBrushPen() = default;

void TTeeCustomShapeBrushPen::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TTeeCustomShapeBrushPen*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FBrush->Assign(source->FBrush.get());
    FFrame->Assign(source->FFrame.get());
    FVisible = source->FVisible;
}

void TTeeCustomShapeBrushPen::SetBrush(TChartBrush* Value)
{
    FBrush->Assign(Value);
}

void TTeeCustomShapeBrushPen::SetFrame(TChartPen* Value)
{
    FFrame->Assign(Value);
}

void TTeeCustomShapeBrushPen::SetVisible(bool Value)
{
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

// ---- TTeeCustomShape --------------------------------------------------------------------

TTeeCustomShape::TTeeCustomShape(TCustomTeePanel* Panel)
    : FFont(std::make_unique<TTeeFont>(TNotifyEvent(
          static_cast<TTeeCustomShapeBrushPen*>(this), &TTeeCustomShapeBrushPen::CanvasChanged)))
{
    SetParent(Panel);
}

TTeeCustomShape::~TTeeCustomShape() = default;

void TTeeCustomShape::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TTeeCustomShape*>(Source)) {
        FColor = source->FColor;
        FFont->Assign(source->FFont.get());
        FTransparent = source->FTransparent;
    }
    TTeeCustomShapeBrushPen::Assign(Source);
}

void TTeeCustomShape::SetColor(TColor Value)
{
    if (FParent)
        FParent->SetColorProperty(FColor, Value);
    else
        FColor = Value;
}

void TTeeCustomShape::SetFont(TTeeFont* Value)
{
    FFont->Assign(Value);
}

void TTeeCustomShape::SetTransparent(bool Value)
{
    if (FParent)
        FParent->SetBooleanProperty(FTransparent, Value);
    else
        FTransparent = Value;
}

void TTeeCustomShape::DrawRectRotated(const TRect& Rect, Integer Angle, Integer Z)
{
    DrawRectRotated(FParent, Rect, Angle, Z);
}

void TTeeCustomShape::DrawRectRotated(TCustomTeePanel* Panel, const TRect& Rect, Integer Angle,
                                      Integer Z)
{
    if (FTransparent || !Panel)
        return;
    TCanvas3D* canvas = Panel->GetCanvas3D();
    canvas->AssignBrush(GetBrush(), FColor);
    canvas->AssignVisiblePen(GetFrame());
    if (Angle != 0) {
        TFourPoints points;
        RectToFourPoints(Rect, Angle, points);
        canvas->PolygonWithZ(points.data(), 3, Z);
    } else if (Z != 0)
        canvas->RectangleWithZ(Rect, Z);
    else
        canvas->Rectangle(Rect);
}

void TTeeShape::Publish(TPublisher<TTeeShape>& p)
{
    p.Property("Color", &TTeeShape::GetColor, &TTeeShape::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Font);
    p.Property("Transparent", &TTeeShape::GetTransparent, &TTeeShape::SetTransparent)
        .Stored(&TTeeShape::IsTransparentStored);
    STATION_PROPERTY(p, Visible).Default(true);
}
