/*
 * Carries changes in a chart element's look to its chart. The pen and brush hold a notify event
 * back to CanvasChanged, and the property helpers store a value that differs; both paths end in
 * Repaint, which invalidates the parent chart if there is one. A series adds a second path: its
 * title and active state are also broadcast to the chart, and the designer is repainted. The
 * Assign methods write plain fields directly, so copying those sends no broadcast.
 */
#include "chart/TeEngine/Element.h"

#include "chart/TeCanvas/Pens.h"
#include "chart/TeEngine/AxisPanel.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

// ---- TCustomChartElement -------------------------------------------------------------------

TCustomChartElement::TCustomChartElement(TComponent* AOwner)
    : TComponent(AOwner),
      FBrush(std::make_unique<TChartBrush>(
          TNotifyEvent(this, &TCustomChartElement::CanvasChanged))),
      FPen(CreateChartPen())
{
}

// The element only forgets its chart here: a series leaves the chart's list
// in its own destructor, before its parts go.
TCustomChartElement::~TCustomChartElement()
{
    FPen.reset();
    FBrush.reset();
    FParentChart = nullptr;
}

void TCustomChartElement::Publish(TPublisher<TCustomChartElement>& p)
{
    STATION_PROPERTY(p, Active).Default(true);
    STATION_PROPERTY(p, ShowInEditor).Default(true);
}

void TCustomChartElement::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCustomChartElement*>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    // Going through the virtual SetActive would repaint here and, in a series, broadcast
    // seChangeActive before the rest is copied.
    FActive = source->FActive;
    // The element keeps its own brush and pen objects and only hands them the source's to assign
    // from, so their change events still lead to this element.
    SetBrush(source->GetBrush());
    SetPen(source->GetPen());
    SetTag(source->GetTag());
}

void TCustomChartElement::CanvasChanged(TObject*)
{
    Repaint();
}

TChartPen* TCustomChartElement::CreateChartPen()
{
    return new TChartPen(TNotifyEvent(this, &TCustomChartElement::CanvasChanged));
}

void TCustomChartElement::Repaint()
{
    if (FParentChart)
        FParentChart->Invalidate();
}

void TCustomChartElement::SetActive(bool Value)
{
    SetBooleanProperty(FActive, Value);
}

void TCustomChartElement::SetBrush(TChartBrush* Value)
{
    FBrush->Assign(Value);
}

void TCustomChartElement::SetPen(TChartPen* Value)
{
    FPen->Assign(Value);
}

// Stores the pointer and nothing more: neither the old nor the new chart is repainted or told.
void TCustomChartElement::SetParentChart(TCustomAxisPanel* Value)
{
    FParentChart = Value;
}

void TCustomChartElement::SetBooleanProperty(bool& Variable, bool Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetColorProperty(TColor& Variable, TColor Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetDoubleProperty(double& Variable, double Value)
{
    // The comparison has no tolerance, and a NaN differs even from itself, so storing NaN repaints
    // on every call.
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetIntegerProperty(Integer& Variable, Integer Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

void TCustomChartElement::SetStringProperty(String& Variable, const String& Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Repaint();
}

TComponent* TCustomChartElement::GetParentComponent() const
{
    return FParentChart;
}

void TCustomChartElement::SetParentComponent(TComponent* Value)
{
    // Anything that is not a chart panel, null included, leaves the present parent in place.
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Value))
        SetParentChart(chart);
}

// ---- TCustomChartSeries ----------------------------------------------------------------------

TCustomChartSeries::TCustomChartSeries(TComponent* AOwner) : TCustomChartElement(AOwner) {}

void TCustomChartSeries::Publish(TPublisher<TCustomChartSeries>& p)
{
    STATION_PROPERTY(p, ShowInLegend).Default(true);
    STATION_PROPERTY(p, Title);
}

void TCustomChartSeries::Assign(TPersistent* Source)
{
    // A source that is an element but not a series skips this block, and the base call below still
    // copies its shared fields.
    if (auto* source = dynamic_cast<TCustomChartSeries*>(Source)) {
        FShowInLegend = source->FShowInLegend;
        FTitle = source->FTitle;
        FStyle = source->FStyle;
        FIdentifier = source->FIdentifier;
    }
    TCustomChartElement::Assign(Source);
}

namespace {

// Packs the set into an integer with one bit per item, at the item's ordinal: tssIsTemplate and
// tssDenyDelete give 1 + 4 = 5. Reordering the enum would change the meaning of styles already
// streamed.
Integer StyleBits(const TChartSeriesStyle& Style)
{
    Integer bits = 0;
    for (Integer i = tssIsTemplate; i <= tssHideDataSource; ++i)
        if (Style.Contains(static_cast<TChartSeriesStyleItem>(i)))
            bits |= 1 << i;
    return bits;
}

} // namespace

void TCustomChartSeries::DefineProperties(TFiler* Filer)
{
    TCustomChartElement::DefineProperties(Filer);
    // The last argument tells whether there is anything to write, so an empty identifier or an
    // empty style is left out of the stream.
    Filer->DefineProperty(
        "Identifier", [this](TReader* Reader) { FIdentifier = Reader->ReadString(); },
        [this](TWriter* Writer) { Writer->WriteString(FIdentifier); }, !FIdentifier.empty());
    Filer->DefineProperty(
        "Style",
        [this](TReader* Reader) {
            const Integer bits = Reader->ReadInteger();
            // The set is emptied first, so the stream replaces the style instead of adding to it.
            // Bits beyond the last item are ignored.
            FStyle = TChartSeriesStyle();
            for (Integer i = tssIsTemplate; i <= tssHideDataSource; ++i)
                if (bits & (1 << i))
                    FStyle.Include(static_cast<TChartSeriesStyleItem>(i));
        },
        [this](TWriter* Writer) { Writer->WriteInteger(StyleBits(FStyle) & 0x3F); },
        StyleBits(FStyle) != 0);
}

void TCustomChartSeries::SetActive(bool Value)
{
    // Tested here as well as in the base setter, because the broadcast below must not go out when
    // nothing changed.
    if (FActive == Value)
        return;
    // The new state is stored before the broadcast, so whoever handles the event already reads it
    // from GetActive.
    TCustomChartElement::SetActive(Value);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeActive);
    RepaintDesigner();
}

void TCustomChartSeries::SetShowInLegend(bool Value)
{
    SetBooleanProperty(FShowInLegend, Value);
}

void TCustomChartSeries::SetTitle(const String& Value)
{
    SetStringProperty(FTitle, Value);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeTitle);
    RepaintDesigner();
}

void TCustomChartSeries::RepaintDesigner()
{
    if (FParentChart && FParentChart->GetDesigner())
        FParentChart->GetDesigner()->Repaint();
}

// The test works in both directions, so the order of the two series does not matter. Two classes
// that merely share an ancestor are not the same, and a null series never matches.
bool TCustomChartSeries::SameClass(const TCustomChartSeries* Series) const
{
    if (!Series)
        return false;
    const TClass mine = ClassTypeOf(this);
    const TClass other = ClassTypeOf(Series);
    return mine->InheritsFrom(other) || other->InheritsFrom(mine);
}

void TCustomChartSeries::GalleryChanged3D(bool Value)
{
    if (FParentChart)
        FParentChart->SetView3D(Value);
}

void TCustomChartSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin)
{
    // The incoming values are overwritten, not added to, so an override that calls this must do so
    // before it sets its own margins.
    LeftMargin = 0;
    RightMargin = 0;
}

void TCustomChartSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin)
{
    TopMargin = 0;
    BottomMargin = 0;
}
