#include "chart/TeEngine/AxisParts.h"

#include "chart/TeCanvas/Fonts.h"
#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeeProcs/Routines.h"

// ---- TChartAxisTitle -------------------------------------------------------------------------

TChartAxisTitle::TChartAxisTitle(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    FTransparent = true;
    FTransparentByDefault = true;
}

void TChartAxisTitle::Publish(TPublisher<TChartAxisTitle>& p)
{
    p.Property("Angle", &TChartAxisTitle::GetAngle, &TChartAxisTitle::SetAngle)
        .Stored(&TChartAxisTitle::IsAngleStored);
    STATION_PROPERTY(p, Caption);
    p.Property("Color", &TChartAxisTitle::GetColor, &TChartAxisTitle::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Font);
    p.Property("Transparent", &TChartAxisTitle::GetTransparent, &TChartAxisTitle::SetTransparent)
        .Stored(&TChartAxisTitle::IsTransparentStored);
    STATION_PROPERTY(p, Visible).Default(true);
}

void TChartAxisTitle::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TChartAxisTitle*>(Source)) {
        FAngle = source->FAngle;
        FCaption = source->FCaption;
    }
    TTeeCustomShape::Assign(Source);
}

bool TChartAxisTitle::Clicked(Integer X, Integer Y)
{
    if (!GetVisible() || FCaption.empty())
        return false;
    const TRect& bounds = GetShapeBounds();
    if (FAngle == 0)
        return PointInRect(bounds, X, Y);
    TFourPoints points;
    RectToFourPoints(bounds, FAngle, points);
    return PointInPolygon(TPoint{X, Y}, points.data(), 3);
}

void TChartAxisTitle::SetAngle(Integer Value)
{
    const Integer angle = Value % 360;
    if (FParent)
        FParent->SetIntegerProperty(FAngle, angle);
    else
        FAngle = angle;
}

void TChartAxisTitle::SetCaption(const String& Value)
{
    if (FParent)
        FParent->SetStringProperty(FCaption, Value);
    else
        FCaption = Value;
}

// ---- TChartAxisPen --------------------------------------------------------------------------

TChartAxisPen::TChartAxisPen(TNotifyEvent OnChangeEvent) : TChartPen()
{
    SetWidth(2);
    OnChange = OnChangeEvent;
}

void TChartAxisPen::Publish(TPublisher<TChartAxisPen>& p)
{
    STATION_PROPERTY(p, LineMode).Default(lmLine);
    STATION_PROPERTY(p, Width).Default(2);
}

void TChartAxisPen::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TChartAxisPen*>(Source))
        FLineMode = source->FLineMode;
    TChartPen::Assign(Source);
}

void TChartAxisPen::SetLineMode(TPenLineMode Value)
{
    if (FLineMode == Value)
        return;
    FLineMode = Value;
    Changed();
}

// ---- TAxisGridPen ----------------------------------------------------------------------------

TAxisGridPen::TAxisGridPen(TNotifyEvent OnChangeEvent) : TDottedGrayPen(OnChangeEvent) {}

void TAxisGridPen::Publish(TPublisher<TAxisGridPen>& p)
{
    STATION_PROPERTY(p, Centered).Default(false);
    STATION_PROPERTY(p, DrawEvery).Default(1);
    p.Property("ZPosition", &TAxisGridPen::GetZPosition, &TAxisGridPen::SetZPosition)
        .Stored(&TAxisGridPen::IsZStored);
}

void TAxisGridPen::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TAxisGridPen*>(Source)) {
        FCentered = source->FCentered;
        FDrawEvery = source->FDrawEvery;
        FZPosition = source->FZPosition;
    }
    TDottedGrayPen::Assign(Source);
}

void TAxisGridPen::SetCentered(bool Value)
{
    if (FCentered == Value)
        return;
    FCentered = Value;
    Changed();
}

void TAxisGridPen::SetDrawEvery(Integer Value)
{
    if (FDrawEvery == Value)
        return;
    FDrawEvery = Value;
    Changed();
}

void TAxisGridPen::SetZPosition(double Value)
{
    if (FZPosition == Value)
        return;
    FZPosition = Value;
    Changed();
}

// ---- TAxisItem, TAxisItems ------------------------------------------------------------------------

TAxisItem::TAxisItem(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    FTransparent = true;
    FTransparentByDefault = true;
}

void TAxisItem::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TAxisItem*>(Source)) {
        FValue = source->FValue;
        FText = source->FText;
    }
    TTeeCustomShape::Assign(Source);
}

TAxisItems::TAxisItems(TChartAxis* Axis)
    : FAxis(Axis), FFormat(std::make_unique<TTeeShape>(Axis->GetParentChart()))
{
    FFormat->SetTransparent(true);
    FFormat->SetTransparentByDefault(true);
}

TAxisItems::~TAxisItems() = default;

TAxisItem* TAxisItems::AddAutomatic(double Value, const String& Text)
{
    auto item = std::make_unique<TAxisItem>(FAxis->GetParentChart());
    item->SetValue(Value);
    item->SetText(Text);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TAxisItem* TAxisItems::Add(double Value)
{
    return Add(Value, "");
}

TAxisItem* TAxisItems::Add(double Value, const String& Text)
{
    FAutomatic = false;
    return AddAutomatic(Value, Text);
}

void TAxisItems::Clear()
{
    FItems.clear();
    if (FAxis->GetParentChart())
        FAxis->GetParentChart()->Invalidate();
}

void TAxisItems::CopyFrom(const TAxisItems& Source)
{
    FFormat->Assign(Source.FFormat.get());
    Clear();
    for (const auto& item : Source.FItems) {
        auto copy = std::make_unique<TAxisItem>(FAxis->GetParentChart());
        copy->Assign(item.get());
        FItems.push_back(std::move(copy));
    }
    FAutomatic = Source.FAutomatic;
}
