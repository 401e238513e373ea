/*
 * Builds a chart out of an axis panel plus parts it owns: titles, feet, walls and legend. The
 * constructor creates these parts once, and the setters copy into them instead of swapping the
 * pointer, so a part keeps its identity until the destructor. Colours, frame and wall accessors
 * are mostly routes into those parts, while series work runs over the list inherited from the
 * panel. Palette changes from code, from Assign and from a loaded form all go through
 * SetColorPaletteIndex. The concrete chart class at the end adds no behaviour, only the list of
 * published properties and events.
 */
#include "chart/Chart/CustomChart.h"

#include "chart/Chart.h"
#include "chart/Teeconst.h"
#include "chart/TeEngine/Pages.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/ValueList.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

// Called at the end of the constructor for a chart newly placed in a designer; null means no hook.
void (*TeeNewChartHook)(TCustomChart* Chart) = nullptr;
double AnimatedZoomFactor = 3.0;
TShiftState TeeScrollKeyShift;
bool TeeUseMouseWheel = true;

// Can be called any number of times: the lambda initialises a function-local static, so
// registration and random seeding run on the first call only.
void ChartStartup()
{
    static const bool registered = [] {
        RegisterClass<TChart>();
        ChartPalettesStartup();
        ChartRegistryStartup();
        Randomize();
        return true;
    }();
    (void)registered;
}

namespace {

// Also for programs that reach the chart without including the unit.
struct TChartUnitStart {
    TChartUnitStart() { ChartStartup(); }
};
const TChartUnitStart ChartUnitStart;

} // namespace

// ---- Construction --------------------------------------------------------------------------

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomAxisPanel(AOwner)
{
    // Repainting stays off until every part exists, because a part that changes during
    // construction could otherwise ask for a paint that reaches parts not yet built.
    SetAutoRepaint(false);
    FTitle = std::make_unique<TChartTitle>(this);
    FSubTitle = std::make_unique<TChartTitle>(this);
    FFoot = std::make_unique<TChartFootTitle>(this);
    FSubFoot = std::make_unique<TChartFootTitle>(this);
    FWalls = std::make_unique<TChartWalls>(this);
    FLegend = std::make_unique<TChartLegend>(this);
    if (GetComponentState().Contains(csDesigning))
        FTitle->GetText()->Add(String(ClassName()));
    FScrollMouseButton = mbRight;
    FUnzoomedState = true;
    SetAutoRepaint(true);
    TComponent* owner = GetOwner();
    // The loading test separates a chart dropped by the user from one being read from a form.
    // Running the hook on the latter would touch a chart whose stored properties are still to
    // come.
    if (TeeNewChartHook && GetComponentState().Contains(csDesigning) && owner &&
        !owner->GetComponentState().Contains(csLoading))
        TeeNewChartHook(this);
}

// Repainting goes off before the parts do, so their teardown can't trigger a paint. reset() nulls
// each pointer before deleting the object, which is why GetBackWall and Notification test for
// null: they may be called while a part is being destroyed.
TCustomChart::~TCustomChart()
{
    FSavedScales.clear();
    SetAutoRepaint(false);
    FSubTitle.reset();
    FTitle.reset();
    FSubFoot.reset();
    FFoot.reset();
    FWalls.reset();
    FLegend.reset();
}

// A source that is not a chart skips the block and is handled by the base class alone. For a
// chart, contents are copied part by part, so the two charts never share a title, wall or legend.
void TCustomChart::Assign(TPersistent* Source)
{
    if (auto* chart = dynamic_cast<TCustomChart*>(Source)) {
        // Goes through the setter so that the palette is applied too, not just its number copied.
        SetColorPaletteIndex(chart->FColorPaletteIndex);
        FFoot->Assign(chart->FFoot.get());
        FLegend->Assign(chart->FLegend.get());
        FScrollMouseButton = chart->FScrollMouseButton;
        FSubFoot->Assign(chart->FSubFoot.get());
        FSubTitle->Assign(chart->FSubTitle.get());
        FTitle->Assign(chart->FTitle.get());
        FWalls->Assign(chart->FWalls.get());
    }
    TCustomAxisPanel::Assign(Source);
}

// ---- Owned parts ---------------------------------------------------------------------------

void TCustomChart::SetTitle(TChartTitle* Value)
{
    FTitle->Assign(Value);
}

void TCustomChart::SetSubTitle(TChartTitle* Value)
{
    FSubTitle->Assign(Value);
}

void TCustomChart::SetFoot(TChartTitle* Value)
{
    FFoot->Assign(Value);
}

void TCustomChart::SetSubFoot(TChartTitle* Value)
{
    FSubFoot->Assign(Value);
}

void TCustomChart::SetLegend(TChartLegend* Value)
{
    FLegend->Assign(Value);
}

void TCustomChart::SetWalls(TChartWalls* Value)
{
    FWalls->Assign(Value);
}

TChartBackWall* TCustomChart::GetBackWall() const
{
    return FWalls ? FWalls->GetBack() : nullptr;
}

void TCustomChart::SetBackWall(TChartBackWall* Value)
{
    FWalls->SetBack(Value);
}

TChartBottomWall* TCustomChart::GetBottomWall() const
{
    return FWalls ? FWalls->GetBottom() : nullptr;
}

void TCustomChart::SetBottomWall(TChartBottomWall* Value)
{
    FWalls->SetBottom(Value);
}

TChartLeftWall* TCustomChart::GetLeftWall() const
{
    return FWalls ? FWalls->GetLeft() : nullptr;
}

void TCustomChart::SetLeftWall(TChartLeftWall* Value)
{
    FWalls->SetLeft(Value);
}

TChartRightWall* TCustomChart::GetRightWall() const
{
    return FWalls ? FWalls->GetRight() : nullptr;
}

void TCustomChart::SetRightWall(TChartRightWall* Value)
{
    FWalls->SetRight(Value);
}

// The frame has no storage of its own: it is the back wall's pen, so a change through either route
// shows in both.
TChartPen* TCustomChart::GetFrame() const
{
    TChartBackWall* back = GetBackWall();
    return back ? back->GetPen() : nullptr;
}

void TCustomChart::SetFrame(TChartPen* Value)
{
    if (TChartBackWall* back = GetBackWall())
        back->SetPen(Value);
}

// ---- Colours ---------------------------------------------------------------------------------

TColor TCustomChart::GetBackColor()
{
    TChartBackWall* back = GetBackWall();
    // A transparent wall lets the panel show through, so the panel's colour is the one reported.
    if (!back || back->GetTransparent())
        return GetColor();
    return back->GetColor();
}

void TCustomChart::SetBackColor(TColor Value)
{
    TChartBackWall* back = GetBackWall();
    back->SetColor(Value);
    // While loading, the brush style is left alone so that a style read from the form isn't
    // overwritten by the colour. The colour itself is set in every case.
    if (GetParent() && !GetComponentState().Contains(csLoading))
        back->GetBrush()->SetStyle(bsSolid);
}

void TCustomChart::SetColorPaletteIndex(Integer Value)
{
    // Setting the index already stored does nothing, so this can't be used to reapply a palette.
    if (FColorPaletteIndex == Value)
        return;
    // Stores the index through StorePaletteIndex, never through here.
    TColorPalettes::ApplyPalette(this, Value);
}

// Series is the one looking for a colour and is left out of the comparison; pass null to compare
// against all. Inactive series still hold their colours.
bool TCustomChart::IsFreeSeriesColor(TColor Color, bool CheckBackground, TChartSeries* Series)
{
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries* other = GetSeries(i);
        if (other != Series && other->GetSeriesColor() == Color)
            return false;
    }
    if (CheckBackground) {
        if (Color == GetColor())
            return false;
        // The wall's own colour counts even when the wall is transparent, unlike in GetBackColor.
        if (TChartBackWall* back = GetBackWall(); back && Color == back->GetColor())
            return false;
    }
    return true;
}

// ---- Series ------------------------------------------------------------------------------------

bool TCustomChart::ActiveSeriesUseAxis() const
{
    // One active series that uses axes settles the answer. With one active series that uses none,
    // the result is false.
    bool anyActive = false;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->GetActive())
            continue;
        if (series->UseAxis())
            return true;
        anyActive = true;
    }
    // Reached when no active series uses axes. An empty chart, or one with all series inactive,
    // still gives true.
    return !anyActive;
}

// Returns the first active series in list order, or null when there is none.
TChartSeries* TCustomChart::GetASeries() const
{
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetActive())
            return GetSeries(i);
    return nullptr;
}

void TCustomChart::SeriesUp(TChartSeries* Series)
{
    const Integer index = GetSeriesList().IndexOf(Series);
    // IndexOf gives -1 for a series not in this chart, so the test rejects that as well as the
    // series already first.
    if (index > 0)
        ExchangeSeries(index, index - 1);
}

void TCustomChart::SeriesDown(TChartSeries* Series)
{
    const Integer index = GetSeriesList().IndexOf(Series);
    // Here -1 needs its own test, since it would pass the upper bound. With three series, index 1
    // swaps with 2, while index 2 fails 2 < 2 and stays.
    if (index >= 0 && index < SeriesCount() - 1)
        ExchangeSeries(index, index + 1);
}

void TCustomChart::RemoveAllSeries()
{
    while (SeriesCount() > 0)
        RemoveSeries(Integer(0));
}

void TCustomChart::NextPage()
{
    GetPages()->NextPage();
}

void TCustomChart::PreviousPage()
{
    GetPages()->PreviousPage();
}

// Tools are reported after the children the base class knows about.
void TCustomChart::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    TCustomAxisPanel::GetChildren(Proc, Root);
    TChartTools* tools = GetTools();
    for (Integer i = 0; i < tools->Count(); ++i)
        Proc(tools->Get(i));
}

void TCustomChart::FillSeriesSourceItems(TChartSeries*, TGetStrProc) {}

void TCustomChart::FillValueSourceItems(TChartValueList* ValueList, TGetStrProc Proc)
{
    TChartSeries* owner = ValueList ? ValueList->GetOwnerSeries() : nullptr;
    // The data source may be absent or something other than a series; the cast gives null for both
    // and no names are listed.
    auto* source = owner ? dynamic_cast<TChartSeries*>(owner->GetDataSource()) : nullptr;
    if (!source)
        return;
    TChartValueLists* lists = source->GetValuesList();
    for (Integer i = 0; i < lists->Count(); ++i)
        Proc(lists->Get(i)->GetName());
}

String TCustomChart::AxisTitleOrName(TChartAxis* Axis) const
{
    String caption = Axis->GetTitle()->GetCaption();
    if (!caption.empty())
        return caption;
    // The depth axes are recognised by identity first, because any axis that gets past these two
    // tests is named as top, bottom, left or right. A custom axis without a caption is therefore
    // named after its orientation and side.
    if (Axis == GetDepthAxis())
        return TeeMsg_DepthAxis;
    if (Axis == GetDepthTopAxis())
        return TeeMsg_DepthTopAxis;
    if (Axis->GetHorizontal())
        return Axis->GetOtherSide() ? TeeMsg_TopAxis : TeeMsg_BottomAxis;
    return Axis->GetOtherSide() ? TeeMsg_RightAxis : TeeMsg_LeftAxis;
}

String TCustomChart::GetNewSeriesName() const
{
    return TeeGetUniqueName(GetOwner(), "Series");
}

// ---- Legend texts
// --------------------------------------------------------------------------------

String TCustomChart::FormattedValueLegend(TChartSeries* Series, Integer ValueIndex)
{
    if (!Series || !FLegend)
        return String();
    return FLegend->FormattedValue(Series, ValueIndex);
}

String TCustomChart::InternalFormattedLegend(TCustomChartLegend* ALegend, Integer Index)
{
    String text = ALegend->FormattedLegend(Index);
    // The event comes after the legend's own formatting, so a handler starts from the finished
    // text.
    if (OnGetLegendText)
        OnGetLegendText(this, ALegend->GetLegendStyleNow(), Index, text);
    return text;
}

void TCustomChart::DrawLegendShape(const TRect& Rect)
{
    TLegendSymbol* symbol = FLegend->GetSymbol();
    const bool gradient = symbol->GetGradient()->GetVisible();
    const bool shadow = symbol->GetShadow()->GetVisible();
    // The symbol paints itself, using the canvas brush colour current at the call, only when it
    // has a gradient or shadow to show.
    if (gradient || shadow)
        symbol->Draw(GetCanvas3D()->GetBrush()->GetColor(), Rect);
    else
        TCustomAxisPanel::DrawLegendShape(Rect);
}

// ---- Streaming
// -------------------------------------------------------------------------------------

bool TCustomChart::HasAncestorPaletteIndex(TFiler* Filer) const
{
    // Decides whether the index is written. Against an ancestor, only a difference counts:
    // ancestor 3 and own 0 is written, since leaving it out would bring back 3 on load. Without an
    // ancestor, 0 is left out.
    if (auto* ancestor = dynamic_cast<TCustomChart*>(Filer->GetAncestor()))
        return ancestor->FColorPaletteIndex != FColorPaletteIndex;
    return FColorPaletteIndex > 0;
}

void TCustomChart::DefineProperties(TFiler* Filer)
{
    TCustomAxisPanel::DefineProperties(Filer);
    // Accepted on reading but never written, as there is no writer and the last argument is false.
    // The value may be a colour identifier or a plain number, so the next value's type is checked
    // before reading.
    Filer->DefineProperty(
        "BackColor",
        [this](TReader* Reader) {
            SetBackColor(Reader->NextValue() == vaIdent ? StringToColor(Reader->ReadIdent())
                                                        : Reader->ReadInteger());
        },
        nullptr, false);
    Filer->DefineProperty(
        "ColorPaletteIndex",
        [this](TReader* Reader) { SetColorPaletteIndex(Reader->ReadInteger()); },
        [this](TWriter* Writer) { Writer->WriteInteger(FColorPaletteIndex); },
        HasAncestorPaletteIndex(Filer));
}

void TCustomChart::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomAxisPanel::Notification(AComponent, Operation);
    // The legend can refer to a series it doesn't own, so it has to be told before that series
    // goes away.
    if (Operation == opRemove && FLegend && FLegend->GetSeries() &&
        static_cast<TComponent*>(FLegend->GetSeries()) == AComponent)
        FLegend->SeriesFreed(FLegend->GetSeries());
}

// ---- TChart
// --------------------------------------------------------------------------------------

void TChart::Publish(TPublisher<TChart>& p)
{
    p.Property("BackWall", &TChart::GetBackWall, &TChart::SetBackWall);
    p.Property("BottomWall", &TChart::GetBottomWall, &TChart::SetBottomWall);
    p.Property("Foot", &TChart::GetFoot, &TChart::SetFoot);
    p.Property("Frame", &TChart::GetFrame, &TChart::SetFrame);
    p.Property("LeftWall", &TChart::GetLeftWall, &TChart::SetLeftWall);
    p.Property("Legend", &TChart::GetLegend, &TChart::SetLegend);
    p.Property("RightWall", &TChart::GetRightWall, &TChart::SetRightWall);
    // The default must match the value set in the constructor: a property equal to its default is
    // left out of the form, and loading then relies on the constructor.
    p.Property("ScrollMouseButton", &TChart::GetScrollMouseButton, &TChart::SetScrollMouseButton)
        .Default(mbRight);
    p.Property("SubFoot", &TChart::GetSubFoot, &TChart::SetSubFoot);
    p.Property("SubTitle", &TChart::GetSubTitle, &TChart::SetSubTitle);
    p.Property("Title", &TChart::GetTitle, &TChart::SetTitle);
    STATION_EVENT(p, OnAllowScroll);
    STATION_EVENT(p, OnClickAxis);
    STATION_EVENT(p, OnClickBackground);
    STATION_EVENT(p, OnClickLegend);
    STATION_EVENT(p, OnClickSeries);
    STATION_EVENT(p, OnClickTitle);
    STATION_EVENT(p, OnGetLegendPos);
    STATION_EVENT(p, OnGetLegendRect);
    STATION_EVENT(p, OnGetLegendText);
}
