/*
 * Stores what an axis draws besides its scale, and reports changes so that the chart is redrawn.
 * The title's setters go through the parent panel, the pens call Changed and the label items call
 * Repaint. Each Assign copies the fields of its own class when the source has that class, then
 * leaves the rest to the base. The label list owns its items: those recorded by a drawing leave
 * Automatic alone, those added by a caller switch it off.
 */
#include "chart/TeEngine/AxisParts.h"

#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Startup.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

// ---- TChartAxisTitle -------------------------------------------------------------------------

TChartAxisTitle::TChartAxisTitle(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    FTransparent = true;
    FTransparentByDefault = true;
}

void TChartAxisTitle::Publish(TPublisher<TChartAxisTitle>& p)
{
    // The angle left out of the stream is a field of each title, not a constant, so a Stored test
    // takes the place of Default.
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
    // The default angle is not copied. A title whose default is 90 that receives an angle of 0
    // will therefore stream it.
    if (auto* source = dynamic_cast<TChartAxisTitle*>(Source)) {
        FAngle = source->FAngle;
        FCaption = source->FCaption;
    }
    TTeeCustomShape::Assign(Source);
}

bool TChartAxisTitle::Clicked(Integer X, Integer Y)
{
    // An empty caption cannot be hit, whatever box the shape still holds.
    if (!GetVisible() || FCaption.empty())
        return false;
    const TRect& bounds = GetShapeBounds();
    if (FAngle == 0)
        return PointInRect(bounds, X, Y);
    TFourPoints points;
    // The shape's bounds are those of the unturned box, so its corners are turned before the test.
    RectToFourPoints(bounds, FAngle, points);
    return PointInPolygon(TPoint{X, Y}, points.data(), 3);
}

void TChartAxisTitle::SetAngle(Integer Value)
{
    // The remainder keeps its sign: 450 becomes 90, 360 becomes 0 and -90 stays -90.
    const Integer angle = Value % 360;
    // The parent stores the value through the reference to the field. A title without a parent has
    // nothing to notify and stores it directly.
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
    // Set before OnChange is attached, so construction does not notify the handler passed in. The
    // width must match the default in Publish, or an untouched pen would be streamed wrongly.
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
    // Setting the same value again must not cause a redraw; the other pen setters keep to this
    // too.
    if (FLineMode == Value)
        return;
    FLineMode = Value;
    Changed();
}

// ---- TAxisGridPen ----------------------------------------------------------------------------

TAxisGridPen::TAxisGridPen(TNotifyEvent OnChangeEvent) : TDottedGrayPen(OnChangeEvent) {}

void TAxisGridPen::Publish(TPublisher<TAxisGridPen>& p)
{
    // Centered is streamed by the axis, as "GridCentered".
    STATION_PROPERTY(p, DrawEvery).Default(1);
    p.Property("ZPosition", &TAxisGridPen::GetZPosition, &TAxisGridPen::SetZPosition)
        .Stored(&TAxisGridPen::IsZStored);
}

void TAxisGridPen::Assign(TPersistent* Source)
{
    // FDefaultZPosition stays this pen's own, so IsZStored judges the copied position against it.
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

TAxisItem::TAxisItem(TCustomTeePanel* Panel, TAxisItems* Owner)
    : TTeeCustomShape(Panel), FOwner(Owner)
{
    FTransparent = true;
    FTransparentByDefault = true;
}

void TAxisItem::Publish(TPublisher<TAxisItem>& p)
{
    PublishShapeLook(p);
    p.Property("Color", &TAxisItem::GetColor, &TAxisItem::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Text);
    p.Property("Transparent", &TAxisItem::GetTransparent, &TAxisItem::SetTransparent)
        .Stored(&TAxisItem::IsTransparentStored);
    STATION_PROPERTY(p, Value);
}

void TAxisItem::Assign(TPersistent* Source)
{
    // The owner is not copied: the item stays in the list it belongs to.
    if (auto* source = dynamic_cast<TAxisItem*>(Source)) {
        FValue = source->FValue;
        FText = source->FText;
    }
    TTeeCustomShape::Assign(Source);
}

void TAxisItem::SetValue(double Value)
{
    if (FValue == Value)
        return;
    FValue = Value;
    Repaint();
}

void TAxisItem::SetText(const String& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Repaint();
}

TAxisItems::TAxisItems(TChartAxis* Axis)
    : FAxis(Axis), FFormat(std::make_unique<TTeeShape>(Axis->GetParentChart()))
{
    // Every axis comes here: this links the engine unit's start-up into
    // any program with a chart (the library is static).
    TeEngineStartup();
    FFormat->SetTransparent(true);
    FFormat->SetTransparentByDefault(true);
}

TAxisItems::~TAxisItems() = default;

TAxisItem* TAxisItems::Get(Integer Index) const
{
    // Tested while still signed, as a negative index would turn into a huge one in the cast.
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, {Index}));
    return FItems[static_cast<std::size_t>(Index)].get();
}

TAxisItem* TAxisItems::AddAutomatic(double Value, const String& Text)
{
    auto item = std::make_unique<TAxisItem>(FAxis->GetParentChart(), this);
    // The fields are written directly, because the setters would ask for a repaint from within a
    // drawing.
    item->FValue = Value;
    item->FText = Text;
    FItems.push_back(std::move(item));
    // The list holds pointers, so the returned item stays at its address while the list grows. It
    // is valid until Clear or the end of the list.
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
    // Without this test Clear would empty the very list that is about to be read.
    if (&Source == this)
        return;
    FFormat->Assign(Source.FFormat.get());
    Clear();
    // Only value and text are carried over, not the look of a single item. Add switches Automatic
    // off, so an empty source leaves the flag as it was.
    for (const auto& item : Source.FItems)
        Add(item->FValue, item->FText);
}
