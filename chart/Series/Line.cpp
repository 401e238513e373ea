// Line, point and area series: settings, stacking, value ranges, margins,
// depth, copying and sub-styles. Drawing and hit tests are in LineDraw.cpp.

#include "chart/Series/Line.h"

#include "chart/Series/Stack.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>

namespace {

// The gallery's two colours: the first two of the chart's palette.
constexpr Integer clTeeGallery1 = 0;
constexpr Integer clTeeGallery2 = 1;

TNotifyEvent RepaintOf(TCustomSeries* Series)
{
    return TNotifyEvent(static_cast<TCustomChartElement*>(Series),
                        &TCustomChartElement::CanvasChanged);
}

} // namespace

// ---- TCustomSeries: creation and settings ---------------------------------------------------

TCustomSeries::TCustomSeries(TComponent* AOwner)
    : TCustomLineSeries(AOwner), FAreaBrush(std::make_unique<TChartBrush>(RepaintOf(this))),
      FAreaLinesPen(std::make_unique<TChartPen>(RepaintOf(this))),
      FOutLine(std::make_unique<TChartHiddenPen>(RepaintOf(this))),
      FPointer(std::make_unique<TSeriesPointer>(this)),
      FShadow(std::make_unique<TTeeShadow>(RepaintOf(this))),
      FGradient(std::make_unique<TTeeGradient>(RepaintOf(this)))
{
    SetDrawOnePastEdge(true);
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::Publish(TPublisher<TCustomSeries>& p)
{
    STATION_EVENT(p, OnGetPointerStyle);
}

void TCustomSeries::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TCustomSeries*>(Source)) {
        FClickableLine = source->FClickableLine;
        FAreaBrush->Assign(source->FAreaBrush.get());
        FAreaColor = source->FAreaColor;
        FAreaLinesPen->Assign(source->FAreaLinesPen.get());
        FColorEachLine = source->FColorEachLine;
        FDark3D = source->FDark3D;
        FDrawArea = source->FDrawArea;
        FDrawLine = source->FDrawLine;
        FInvertedStairs = source->FInvertedStairs;
        FLineHeight = source->FLineHeight;
        FPointer->Assign(source->FPointer.get());
        FStacked = source->FStacked;
        FStairs = source->FStairs;
        FOutLine->Assign(source->FOutLine.get());
        FShadow->Assign(source->FShadow.get());
        FTransparency = source->FTransparency;
        FGradient->Assign(source->FGradient.get());
    }
    TCustomLineSeries::Assign(Source);
}

void TCustomSeries::SetParentChart(TCustomAxisPanel* Value)
{
    TCustomLineSeries::SetParentChart(Value);
}

void TCustomSeries::SetAreaChartBrush(TChartBrush* Value)
{
    FAreaBrush->Assign(Value);
}

TBrushStyle TCustomSeries::GetAreaBrush() const
{
    return FAreaBrush->GetStyle();
}

void TCustomSeries::SetAreaBrush(TBrushStyle Value)
{
    FAreaBrush->SetStyle(Value);
}

TBrushStyle TCustomSeries::GetLineBrush() const
{
    return GetBrush()->GetStyle();
}

void TCustomSeries::SetLineBrush(TBrushStyle Value)
{
    GetBrush()->SetStyle(Value);
}

void TCustomSeries::SetAreaLinesPen(TChartPen* Value)
{
    FAreaLinesPen->Assign(Value);
}

void TCustomSeries::SetOutLine(TChartHiddenPen* Value)
{
    FOutLine->Assign(Value);
}

void TCustomSeries::SetPointer(TSeriesPointer* Value)
{
    FPointer->Assign(Value);
}

void TCustomSeries::SetShadow(TTeeShadow* Value)
{
    FShadow->Assign(Value);
}

void TCustomSeries::SetGradient(TTeeGradient* Value)
{
    FGradient->Assign(Value);
}

void TCustomSeries::SetTransparency(TTeeTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Repaint();
}

void TCustomSeries::SetStacked(TCustomSeriesStack Value)
{
    if (FStacked == Value)
        return;
    FStacked = Value;
    if (FParentChart)
        for (Integer i = 0; i < FParentChart->SeriesCount(); ++i)
            if (auto* other = dynamic_cast<TCustomSeries*>(FParentChart->GetSeries(i));
                other && other->InheritsFrom(ClassType()))
                other->FStacked = Value;
    Repaint();
}

TColor TCustomSeries::GetAreaBrushColor(TColor Color) const
{
    return FColorEachPoint || FAreaColor == clDefault ? Color : FAreaColor;
}

// ---- Stacking and positions -----------------------------------------------------------------

bool TCustomSeries::SameClassOrigin(TChartSeries* Series)
{
    return SameClass(Series);
}

TScaledSum TCustomSeries::PointOrigin(Integer ValueIndex, bool SumAll)
{
    return StackOrigin(this, ValueIndex, SumAll,
                       [this](TChartSeries* Series) { return SameClassOrigin(Series); });
}

Integer TCustomSeries::CalcStackedPos(Integer ValueIndex, double Value)
{
    TScaledSum top = PointOrigin(ValueIndex, false);
    top.Add(Value);
    TChartAxis* axis = MandatoryAxis();
    if (FStacked == cssStack)
        return std::min(axis->GetEndPixel(), CalcPosValue(top.Saturated()));
    const TScaledSum total = PointOrigin(ValueIndex, true);
    return !total.IsZero() ? CalcPosValue(TScaledSum::Share(top, total, 100))
                           : axis->GetEndPixel();
}

Integer TCustomSeries::InternalCalcXPos(Integer ValueIndex)
{
    if (!IsVertical() && (FStacked == cssStack || FStacked == cssStack100))
        return CalcStackedPos(ValueIndex, GetMandatoryList()->GetValue(ValueIndex));
    return TCustomLineSeries::InternalCalcXPos(ValueIndex);
}

Integer TCustomSeries::InternalCalcYPos(Integer ValueIndex)
{
    if (IsVertical() && (FStacked == cssStack || FStacked == cssStack100))
        return CalcStackedPos(ValueIndex, GetMandatoryList()->GetValue(ValueIndex));
    return TCustomLineSeries::InternalCalcYPos(ValueIndex);
}

Integer TCustomSeries::GetOriginPos(Integer ValueIndex)
{
    if (FStacked == cssStack || FStacked == cssStack100)
        return CalcStackedPos(ValueIndex, 0);
    if (IsVertical()) {
        const TChartAxis* axis = GetVertAxisObject();
        return axis->GetInverted() ? axis->GetStartPixel() : axis->GetEndPixel();
    }
    const TChartAxis* axis = GetHorizAxisObject();
    return axis->GetInverted() ? axis->GetEndPixel() : axis->GetStartPixel();
}

// ---- Value ranges ---------------------------------------------------------------------------

double TCustomSeries::CalcMinMaxValue(bool IsMin)
{
    TChartValueList* values = GetMandatoryList();
    bool any = false;
    double result = 0;
    for (Integer i = 0; i < Count(); ++i) {
        const double v = values->GetValue(i);
        if (!std::isfinite(v) || (FTreatNulls != tnIgnore && IsNull(i)))
            continue;
        if (!any || (IsMin ? v < result : v > result))
            result = v;
        any = true;
    }
    if (FStacked != cssStack)
        return result;
    for (Integer i = 0; i < Count(); ++i) {
        const double value = values->GetValue(i);
        if (!std::isfinite(value))
            continue;
        const double v = StackTop(PointOrigin(i, false), value);
        result = IsMin ? std::min(result, v) : std::max(result, v);
    }
    return result;
}

double TCustomSeries::MaxXValue()
{
    if (IsVertical())
        return TCustomLineSeries::MaxXValue();
    return FStacked == cssStack100 ? 100 : CalcMinMaxValue(false);
}

double TCustomSeries::MaxYValue()
{
    if (!IsVertical())
        return TCustomLineSeries::MaxYValue();
    return FStacked == cssStack100 ? 100 : CalcMinMaxValue(false);
}

double TCustomSeries::MinXValue()
{
    if (IsVertical())
        return TCustomLineSeries::MinXValue();
    return FStacked == cssStack100 ? 0 : CalcMinMaxValue(true);
}

double TCustomSeries::MinYValue()
{
    if (!IsVertical())
        return TCustomLineSeries::MinYValue();
    return FStacked == cssStack100 ? 0 : CalcMinMaxValue(true);
}

// ---- Margins and depth ----------------------------------------------------------------------

Integer TCustomSeries::CalcMarkLength()
{
    const TMarksCallout* callout = GetMarks()->GetCallout();
    return callout->GetLength() + callout->GetDistance();
}

void TCustomSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin)
{
    TCustomLineSeries::CalcHorizMargins(LeftMargin, RightMargin);
    FPointer->CalcHorizMargins(LeftMargin, RightMargin);
    if (FDrawLine) {
        if (FStairs) {
            LeftMargin = std::max(LeftMargin, GetLinePen()->GetWidth());
            RightMargin = std::max(RightMargin, GetLinePen()->GetWidth());
        }
        if (FOutLine->GetVisible()) {
            LeftMargin = std::max(LeftMargin, FOutLine->GetWidth());
            RightMargin = std::max(RightMargin, FOutLine->GetWidth());
        }
    }
    if (!IsVertical() && GetMarks()->GetVisible())
        RightMargin = std::max(LeftMargin, CalcMarkLength());
}

void TCustomSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin)
{
    TCustomLineSeries::CalcVerticalMargins(TopMargin, BottomMargin);
    FPointer->CalcVerticalMargins(TopMargin, BottomMargin);
    if (FDrawLine) {
        if (FStairs) {
            TopMargin = std::max(TopMargin, GetLinePen()->GetWidth());
            BottomMargin = std::max(BottomMargin, GetLinePen()->GetWidth());
        }
        if (FOutLine->GetVisible()) {
            TopMargin = std::max(TopMargin, FOutLine->GetWidth());
            BottomMargin = std::max(BottomMargin, FOutLine->GetWidth());
        }
    }
    if (IsVertical() && GetMarks()->GetVisible())
        TopMargin = std::max(BottomMargin, CalcMarkLength());
    if (FLineHeight > 0 && !FDrawArea && FParentChart && FParentChart->GetView3D())
        BottomMargin = std::max(BottomMargin, FLineHeight);
}

void TCustomSeries::CalcZOrder()
{
    if (FStacked == cssNone || !FParentChart) {
        TCustomLineSeries::CalcZOrder();
        return;
    }
    // Stacked series share the slot of the series before them.
    if (FZOrder == -1)
        FAutoZOrder = FParentChart->GetView3D() ? FParentChart->GetMaxZOrder() : 0;
    else
        TCustomLineSeries::CalcZOrder();
}

bool TCustomSeries::RaiseClicked()
{
    return TCustomLineSeries::RaiseClicked() || (FPointer->GetVisible() && bool(OnClickPointer));
}

// ---- TLineSeries -------------------------------------------------------------------------------

TLineSeries::TLineSeries(TComponent* AOwner) : TCustomSeries(AOwner)
{
    FDrawLine = true;
    SetUseSingleResult(false);
    FPointer->SetDefaultVisible(false);
}

void TLineSeries::Publish(TPublisher<TLineSeries>& p)
{
    STATION_PROPERTY(p, Brush);
    STATION_PROPERTY(p, ClickableLine).Default(true);
    STATION_PROPERTY(p, Dark3D).Default(true);
    STATION_PROPERTY(p, InvertedStairs).Default(false);
    p.Property("LineBrush", &TLineSeries::GetLineBrush, &TLineSeries::SetLineBrush)
        .Default(bsSolid);
    STATION_PROPERTY(p, LineHeight).Default(0);
    STATION_PROPERTY(p, LinePen);
    STATION_PROPERTY(p, OutLine);
    STATION_PROPERTY(p, Pointer);
    STATION_PROPERTY(p, Stairs).Default(false);
    STATION_PROPERTY(p, TreatNulls).Default(tnDontPaint);
    STATION_PROPERTY(p, XValues);
    STATION_PROPERTY(p, YValues);
    STATION_EVENT(p, OnClickPointer);
}

void TLineSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    FDrawArea = false;
    FDrawLine = true;
    if (!dynamic_cast<TLineSeries*>(Source))
        FPointer->SetVisible(false);
}

void TLineSeries::PrepareLegendCanvas(Integer, TColor&, TBrushStyle& BrushStyle)
{
    FParentChart->GetCanvas3D()->AssignVisiblePen(GetLinePen());
    BrushStyle = GetLineBrush();
}

void TLineSeries::CreateSubGallery(TStrings* Items)
{
    for (const String* text :
         {&TeeMsg_Normal, &TeeMsg_Stairs, &TeeMsg_Points, &TeeMsg_Height, &TeeMsg_Hollow,
          &TeeMsg_Colors, &TeeMsg_Marks, &TeeMsg_NoBorder, &TeeMsg_Outline})
        Items->Add(*text);
}

void TLineSeries::SetSubGallery(TCustomSeries* Series, Integer Index)
{
    switch (Index) {
    case 1:
        Series->SetStairs(true);
        break;
    case 2:
        Series->GetPointer()->SetVisible(true);
        break;
    case 3:
        Series->SetLineHeight(5);
        break;
    case 4:
        Series->SetLineBrush(bsClear);
        break;
    case 5:
        Series->SetColorEachPoint(true);
        break;
    case 6:
        Series->GetMarks()->SetVisible(true);
        break;
    case 7:
        Series->GetPen()->SetVisible(false);
        break;
    case 8:
        Series->GetOutLine()->SetVisible(true);
        break;
    default:
        break;
    }
}

// ---- THorizLineSeries ---------------------------------------------------------------------------

THorizLineSeries::THorizLineSeries(TComponent* AOwner) : TLineSeries(AOwner)
{
    SetHorizontal();
    SetVisibleByAxis(false);
    GetXValues()->SetOrder(loNone);
    GetYValues()->SetOrder(loAscending);
}

Integer THorizLineSeries::CalcMarkLength()
{
    return MaxMarkWidth();
}

// ---- TPointSeries -------------------------------------------------------------------------------

TPointSeries::TPointSeries(TComponent* AOwner) : TCustomSeries(AOwner)
{
    FPointer->SetDefaultVisible(true);
    PointsOnly();
    GetMarks()->GetCallout()->SetDefaultLength(0);
}

void TPointSeries::PointsOnly()
{
    FDrawArea = false;
    FDrawLine = false;
    FClickableLine = false;
}

void TPointSeries::Publish(TPublisher<TPointSeries>& p)
{
    STATION_PROPERTY(p, ClickableLine).Default(true);
    STATION_PROPERTY(p, Pointer);
    p.Property("Transparency", &TPointSeries::GetPointerTransparency,
               &TPointSeries::SetPointerTransparency)
        .Default(0);
    STATION_PROPERTY(p, XValues);
    STATION_PROPERTY(p, YValues);
    STATION_EVENT(p, OnClickPointer);
}

void TPointSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    PointsOnly();
    // A line's hidden pointer would leave nothing to see.
    if (!dynamic_cast<TPointSeries*>(Source))
        FPointer->SetVisible(true);
}

TTeeTransparency TPointSeries::GetTransparency() const
{
    return FPointer->GetTransparency();
}

void TPointSeries::SetTransparency(TTeeTransparency Value)
{
    FPointer->SetTransparency(Value);
}

void TPointSeries::SetColorEachPoint(bool Value)
{
    TCustomSeries::SetColorEachPoint(Value);
    if (Value)
        FPointer->SetColor(clDefault);
}

void TPointSeries::PrepareForGallery(bool IsEnabled)
{
    TCustomSeries::PrepareForGallery(IsEnabled);
    FPointer->SetSize(FParentChart && FParentChart->GetWidth() < 50 ? 4 : 6);
    if (FParentChart && FParentChart->SeriesCount() > 1 && FParentChart->GetSeries(1) == this)
        FPointer->SetStyle(psTriangle);
}

void TPointSeries::CreateSubGallery(TStrings* Items)
{
    for (const String* text : {&TeeMsg_Normal, &TeeMsg_Colors, &TeeMsg_Marks, &TeeMsg_Hollow,
                               &TeeMsg_NoBorder, &TeeMsg_Gradient})
        Items->Add(*text);
    if (CanDoExtra())
        for (const String* text :
             {&TeeMsg_Point2D, &TeeMsg_Triangle, &TeeMsg_Star, &TeeMsg_Circle, &TeeMsg_DownTri,
              &TeeMsg_Cross, &TeeMsg_Diamond, &TeeMsg_Hexagon})
            Items->Add(*text);
}

void TPointSeries::SetSubGallery(TCustomSeries* Series, Integer Index)
{
    TSeriesPointer* pointer = Series->GetPointer();
    switch (Index) {
    case 1:
        Series->SetColorEachPoint(true);
        break;
    case 2:
        Series->GetMarks()->SetVisible(true);
        break;
    case 3:
        pointer->GetBrush()->SetStyle(bsClear);
        break;
    case 4:
        pointer->GetPen()->SetVisible(false);
        break;
    case 5:
        pointer->GetGradient()->SetVisible(true);
        break;
    case 6:
        pointer->SetDraw3D(false);
        break;
    case 7:
        pointer->SetStyle(psTriangle);
        break;
    case 8:
        pointer->SetStyle(psStar);
        break;
    case 9:
        pointer->SetStyle(psCircle);
        pointer->SetHorizSize(8);
        pointer->SetVertSize(8);
        break;
    case 10:
        pointer->SetStyle(psDownTriangle);
        break;
    case 11:
        pointer->SetStyle(psCross);
        break;
    case 12:
        pointer->SetStyle(psDiamond);
        break;
    case 13:
        pointer->SetStyle(psHexagon);
        break;
    default:
        break;
    }
}

// ---- TAreaSeries --------------------------------------------------------------------------------

TAreaSeries::TAreaSeries(TComponent* AOwner) : TCustomSeries(AOwner)
{
    FDrawArea = true;
    FDrawLine = true;
    SetUseSingleResult(false);
    FPointer->SetDefaultVisible(false);
}

void TAreaSeries::Publish(TPublisher<TAreaSeries>& p)
{
    p.Property("AreaBrush", &TAreaSeries::GetAreaBrush, &TAreaSeries::SetAreaBrush)
        .Default(bsSolid);
    STATION_PROPERTY(p, AreaChartBrush);
    p.Property("AreaColor", &TAreaSeries::GetAreaColor, &TAreaSeries::SetAreaColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clDefault);
    STATION_PROPERTY(p, AreaLinesPen);
    STATION_PROPERTY(p, ClickableLine).Default(true);
    STATION_PROPERTY(p, Dark3D).Default(true);
    STATION_PROPERTY(p, DrawArea).Default(false);
    STATION_PROPERTY(p, Gradient);
    STATION_PROPERTY(p, InvertedStairs).Default(false);
    STATION_PROPERTY(p, LinePen);
    p.Property("MultiArea", &TAreaSeries::GetMultiArea, &TAreaSeries::SetMultiArea).Default(maNone);
    STATION_PROPERTY(p, Pointer);
    STATION_PROPERTY(p, Stairs).Default(false);
    STATION_PROPERTY(p, StackGroup).Default(0);
    p.Property("Transparency", &TAreaSeries::GetTransparency, &TAreaSeries::SetTransparency)
        .Default(0);
    STATION_PROPERTY(p, TreatNulls).Default(tnDontPaint);
    STATION_PROPERTY(p, UseYOrigin).Default(false);
    STATION_PROPERTY(p, XValues);
    STATION_PROPERTY(p, YOrigin);
    STATION_PROPERTY(p, YValues);
    STATION_EVENT(p, OnClickPointer);
}

void TAreaSeries::Assign(TPersistent* Source)
{
    TCustomSeries::Assign(Source);
    FDrawArea = true;
    FDrawLine = true;
    if (auto* source = dynamic_cast<TAreaSeries*>(Source)) {
        FYOrigin = source->FYOrigin;
        FStackGroup = source->FStackGroup;
        FUseYOrigin = source->FUseYOrigin;
    } else
        FPointer->SetVisible(false);
}

TMultiArea TAreaSeries::GetMultiArea() const
{
    switch (FStacked) {
    case cssStack:
        return maStacked;
    case cssStack100:
        return maStacked100;
    default:
        return maNone;
    }
}

void TAreaSeries::SetMultiArea(TMultiArea Value)
{
    SetStacked(Value == maStacked ? cssStack : Value == maStacked100 ? cssStack100 : cssNone);
}

bool TAreaSeries::SameClassOrigin(TChartSeries* Series)
{
    return SameClass(Series) && static_cast<TAreaSeries*>(Series)->FStackGroup == FStackGroup;
}

Integer TAreaSeries::GetOriginPos(Integer ValueIndex)
{
    if (FUseYOrigin && FStacked != cssStack && FStacked != cssStack100)
        return CalcPosValue(FYOrigin);
    return TCustomSeries::GetOriginPos(ValueIndex);
}

double TAreaSeries::MaxXValue()
{
    const double result = TCustomSeries::MaxXValue();
    return !IsVertical() && FUseYOrigin ? std::max(result, FYOrigin) : result;
}

double TAreaSeries::MaxYValue()
{
    const double result = TCustomSeries::MaxYValue();
    return IsVertical() && FUseYOrigin ? std::max(result, FYOrigin) : result;
}

double TAreaSeries::MinXValue()
{
    const double result = TCustomSeries::MinXValue();
    return !IsVertical() && FUseYOrigin ? std::min(result, FYOrigin) : result;
}

double TAreaSeries::MinYValue()
{
    const double result = TCustomSeries::MinYValue();
    return IsVertical() && FUseYOrigin ? std::min(result, FYOrigin) : result;
}

void TAreaSeries::CalcZOrder()
{
    if (GetMultiArea() == maNone || !FParentChart) {
        TCustomSeries::CalcZOrder();
        return;
    }
    for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* series = FParentChart->GetSeries(i);
        if (series == this)
            break;
        if (series->GetActive() && SameClassOrigin(series)) {
            SetAutoZOrder(series->GetZOrder());
            return;
        }
    }
    TCustomLineSeries::CalcZOrder();
}

bool TAreaSeries::DrawSeriesForward(Integer ValueIndex)
{
    if (GetMultiArea() == maNone)
        return TCustomSeries::DrawSeriesForward(ValueIndex);
    return !MandatoryAxis()->GetInverted();
}

void TAreaSeries::PrepareForGallery(bool IsEnabled)
{
    TCustomSeries::PrepareForGallery(IsEnabled);
    FGradient->SetVisible(true);
    SetSeriesColor(FParentChart ? FParentChart->GetDefaultColor(clTeeGallery1)
                                : GetDefaultColor(clTeeGallery1));
    FGradient->SetEndColor(FParentChart ? FParentChart->GetDefaultColor(clTeeGallery2)
                                        : GetDefaultColor(clTeeGallery2));
}

void TAreaSeries::CreateSubGallery(TStrings* Items)
{
    for (const String* text :
         {&TeeMsg_Normal, &TeeMsg_Stairs, &TeeMsg_Marks, &TeeMsg_Colors, &TeeMsg_Hollow,
          &TeeMsg_NoLines, &TeeMsg_Stack, &TeeMsg_Stack100, &TeeMsg_Points, &TeeMsg_Gradient})
        Items->Add(*text);
}

void TAreaSeries::SetSubGallery(TCustomSeries* Series, Integer Index)
{
    auto* area = dynamic_cast<TAreaSeries*>(Series);
    switch (Index) {
    case 1:
        Series->SetStairs(true);
        break;
    case 2:
        Series->GetMarks()->SetVisible(true);
        break;
    case 3:
        Series->SetColorEachPoint(true);
        break;
    case 4:
        Series->SetAreaBrush(bsClear);
        break;
    case 5:
        Series->GetAreaLinesPen()->SetVisible(false);
        break;
    case 6:
        if (area)
            area->SetMultiArea(maStacked);
        break;
    case 7:
        if (area)
            area->SetMultiArea(maStacked100);
        break;
    case 8:
        Series->GetPointer()->SetVisible(true);
        break;
    case 9:
        Series->GetGradient()->SetVisible(true);
        break;
    default:
        break;
    }
}

// ---- THorizAreaSeries ---------------------------------------------------------------------------

THorizAreaSeries::THorizAreaSeries(TComponent* AOwner) : TAreaSeries(AOwner)
{
    SetHorizontal();
    GetXValues()->SetOrder(loNone);
    GetYValues()->SetOrder(loAscending);
    FGradient->SetDirection(gdRightLeft);
}
