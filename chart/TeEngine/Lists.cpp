/*
 * Keeps the chart engine's lists of series, label texts, data sources and tools, and gives chart
 * tools their base behaviour. The series, source and tool lists hold borrowed pointers. Changes to
 * sources are routed through the owning series, and a tool joins or leaves a chart's list from its
 * own SetParentChart and destructor, so both sides stay in step. Tools for a series watch it for
 * removal; tools for an axis hold a streamed index until their chart is known, then turn it into
 * the axis.
 */
#include "chart/TeEngine/Lists.h"

#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/SeriesGroups.h"
#include "platform/rtl/Math.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

TChartSeries* TCustomSeriesList::Get(Integer Index) const
{
    // TList::Error raises, so the lookup below is reached with a valid index alone.
    if (Index < 0 || Index >= Count())
        TList::Error(SListIndexError, Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TCustomSeriesList::Put(Integer Index, TChartSeries* Series)
{
    // Called for its range check; the result is dropped. Put can therefore replace an entry but
    // not append one: with 3 series, index 3 raises.
    Get(Index);
    FItems[static_cast<std::size_t>(Index)] = Series;
}

void TCustomSeriesList::ClearValues()
{
    for (Integer i = 0; i < Count(); ++i)
        Get(i)->Clear();
}

void TCustomSeriesList::FillSampleValues(Integer NumValues)
{
    for (Integer i = 0; i < Count(); ++i)
        Get(i)->FillSampleValues(NumValues);
}

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* Chart)
    : FGroups(std::make_unique<TSeriesGroups>(Chart))
{
    SetOwnerChart(Chart);
}

// Defined here because the header merely forward-declares TSeriesGroups, and unique_ptr needs the
// full type to delete it.
TChartSeriesList::~TChartSeriesList() = default;

void TChartSeriesList::SetGroups(TSeriesGroups* Value)
{
    // Copies into the existing collection, so a pointer obtained from GetGroups stays good.
    FGroups->Assign(Value);
}

TSeriesGroup* TChartSeriesList::AddGroup(const String& Name)
{
    TSeriesGroup* group = FGroups->Add();
    group->SetName(Name);
    return group;
}

void TChartSeriesList::Assign(const TChartSeriesList& Source)
{
    SetGroups(Source.FGroups.get());
}

bool TChartSeriesList::GetAllActive() const
{
    for (TChartSeries* series : *this)
        if (!series->GetActive())
            return false;
    return true;
}

void TChartSeriesList::SetAllActive(bool Value)
{
    for (Integer i = 0; i < Count(); ++i)
        Get(i)->SetActive(Value);
}

void TCustomSeriesList::Insert(Integer Index, TChartSeries* Series)
{
    // Index must lie in 0 .. Count(); Count() itself appends.
    FItems.insert(FItems.begin() + Index, Series);
}

Integer TCustomSeriesList::IndexOf(const TChartSeries* Series) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Series);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

Integer TCustomSeriesList::Remove(const TChartSeries* Series)
{
    const Integer index = IndexOf(Series);
    if (index >= 0)
        Delete(index);
    // This is the place the series had before removal; the series after it have each moved down by
    // one.
    return index;
}

void TCustomSeriesList::Delete(Integer Index)
{
    FItems.erase(FItems.begin() + Index);
}

// ---- TLabelsList ---------------------------------------------------------------------------

const String& TLabelsList::GetLabel(Integer Index) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const String empty;
    if (Index < 0 || Index >= Count())
        return empty;
    return FItems[static_cast<std::size_t>(Index)];
}

void TLabelsList::SetLabel(Integer Index, const String& Text)
{
    if (Index < 0)
        TList::Error(SListIndexError, Index);
    // With 2 labels, setting a text at index 4 grows the list to 5 and leaves slots 2 and 3 empty.
    // Setting an empty text at index 4 would leave the list at 2.
    if (!Text.empty()) {
        if (Index >= Count())
            FItems.resize(static_cast<std::size_t>(Index) + 1);
        FItems[static_cast<std::size_t>(Index)] = Text;
    } else if (Index < Count())
        FItems[static_cast<std::size_t>(Index)].clear();
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::InsertLabel(Integer Index, const String& Text)
{
    if (Index < 0)
        TList::Error(SListIndexError, Index);
    // Keeps a list without labels at Count() 0 instead of filling it with empty slots.
    if (Text.empty() && FItems.empty())
        return;
    // Pads to exactly Index so that the insert position is the end of the list: with 2 labels and
    // Index 5, three empty slots are added and Text becomes the sixth entry.
    if (Index > Count())
        FItems.resize(static_cast<std::size_t>(Index));
    FItems.insert(FItems.begin() + Index, Text);
}

void TLabelsList::DeleteLabel(Integer Index)
{
    if (Index < 0 || Index >= Count())
        TList::Error(SListIndexError, Index);
    FItems.erase(FItems.begin() + Index);
}

Integer TLabelsList::IndexOfLabel(const String& Text, bool CaseSensitive) const
{
    // The wanted text is upper-cased once, ahead of the loop; each label is then folded as it is
    // compared.
    const String wanted = CaseSensitive ? Text : AnsiUpperCase(Text);
    for (Integer i = 0; i < Count(); ++i) {
        const String& label = FItems[static_cast<std::size_t>(i)];
        if (CaseSensitive ? label == wanted : AnsiUpperCase(label) == wanted)
            return i;
    }
    return -1;
}

void TLabelsList::DeleteRange(Integer Start, Integer Quantity)
{
    if (Start >= Count())
        return;
    // Clips the range to the list: with 5 labels, Start 3 and Quantity 4, stop is Min(5, 7) = 5,
    // so slots 3 and 4 go.
    const Integer stop = Min(Count(), Start + Quantity);
    FItems.erase(FItems.begin() + Start, FItems.begin() + stop);
}

void TLabelsList::Exchange(Integer A, Integer B)
{
    // Both slots must exist before the swap. With 2 labels, exchanging 1 and 4 grows the list to
    // 5, moves the text to slot 4 and leaves slot 1 empty.
    const Integer needed = Max(A, B) + 1;
    if (needed > Count())
        FItems.resize(static_cast<std::size_t>(needed));
    std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
}

void TLabelsList::Assign(const TLabelsList& Source)
{
    Clear();
    // Leading empty labels are skipped by InsertLabel and padded back by the first real text: for
    // an empty label followed by "b", index 0 adds nothing and index 1 pads one slot first. A
    // source of nothing but empty labels gives an empty list.
    for (Integer i = 0; i < Source.Count(); ++i)
        InsertLabel(i, Source.GetLabel(i));
}

// ---- TDataSourcesList ------------------------------------------------------------------------

Integer TDataSourcesList::IndexOf(const TComponent* Component) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Component);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

Integer TDataSourcesList::Add(TComponent* Component)
{
    // The series' refusal message names the component: nil is no source.
    if (!Component)
        return -1;
    return FOwner->InternalSetDataSource(Component, false);
}

void TDataSourcesList::Delete(Integer Index)
{
    if (Index < 0 || Index >= Count())
        TList::Error(SListIndexError, Index);
    // Read before the erase, since the series is told afterwards, when the entry has already left
    // the list.
    TComponent* source = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    FOwner->InternalRemoveDataSource(source);
}

Integer TDataSourcesList::Remove(const TComponent* Component)
{
    const Integer index = IndexOf(Component);
    // Goes through Delete so that the series lets go of the source too.
    if (index >= 0)
        Delete(index);
    return index;
}

void TDataSourcesList::Clear()
{
    FOwner->ClearDataSources();
}

void TDataSourcesList::InheritedRemove(const TComponent* Component)
{
    // Erases without calling FOwner, so the series can use it while unlinking a source and not be
    // called back.
    const auto it = std::find(FItems.begin(), FItems.end(), Component);
    if (it != FItems.end())
        FItems.erase(it);
}

// ---- TChartTools --------------------------------------------------------------------------------

TChartTools* TChartTools::FindFor(const TCustomAxisPanel* Chart)
{
    return Chart ? Chart->GetTools() : nullptr;
}

TTeeCustomTool* TChartTools::Add(TTeeCustomTool* Tool)
{
    // SetParentChart does the listing, and returns early for a tool already on this chart. Without
    // an owner chart the IndexOf test prevents a second entry.
    if (FOwnerChart)
        Tool->SetParentChart(FOwnerChart);
    else if (IndexOf(Tool) < 0)
        FItems.push_back(Tool);
    return Tool;
}

TTeeCustomTool* TChartTools::Add(TClass ToolClass)
{
    return Add(TClassRef<TTeeCustomTool>(ToolClass).Create(FOwnerChart));
}

TTeeCustomTool* TChartTools::Get(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        TList::Error(SListIndexError, Index);
    return FItems[static_cast<std::size_t>(Index)];
}

Integer TChartTools::IndexOf(const TTeeCustomTool* Tool) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Tool);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TChartTools::Remove(const TTeeCustomTool* Tool)
{
    const Integer index = IndexOf(Tool);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

void TChartTools::SetActive(bool Value)
{
    // Walks the vector by iterator, so a tool's SetActive must not add or remove tools.
    for (TTeeCustomTool* tool : FItems)
        tool->SetActive(Value);
}

void TChartTools::Clear()
{
    // Each tool leaves the list as it goes.
    while (!FItems.empty()) {
        TTeeCustomTool* tool = FItems.front();
        const std::size_t before = FItems.size();
        delete tool;
        // A tool's destructor removes it from its parent chart's list. A tool in a list without an
        // owner chart may have no such link, so the size stays the same and the entry is erased
        // here; otherwise the loop would delete the same pointer again.
        if (FItems.size() == before)
            FItems.erase(FItems.begin());
    }
}

// ---- TTeeCustomTool -----------------------------------------------------------------------------

TTeeCustomTool::~TTeeCustomTool()
{
    // Runs before the base destructor, while the parent chart can still be asked for.
    if (TCustomAxisPanel* chart = GetParentChart())
        chart->GetTools()->Remove(this);
}

void TTeeCustomTool::SetParentChart(TCustomAxisPanel* Value)
{
    TCustomAxisPanel* old = GetParentChart();
    if (old == Value)
        return;
    if (old) {
        old->GetTools()->Remove(this);
        if (!Value)
            old->Invalidate();
    }
    TCustomChartElement::SetParentChart(Value);
    // Pushes directly, as Add on a list with an owner chart would call back here and stop at the
    // equal-chart test without listing the tool.
    if (Value && Value->GetTools()->IndexOf(this) < 0)
        Value->GetTools()->FItems.push_back(this);
}

// ---- TTeeCustomToolSeries -------------------------------------------------------------------------

void TTeeCustomToolSeries::Publish(TPublisher<TTeeCustomToolSeries>& p)
{
    STATION_PROPERTY(p, Series);
}

void TTeeCustomToolSeries::Assign(TPersistent* Source)
{
    // Uses SetSeries rather than the field so that the free notification moves along with the
    // series.
    if (auto* tool = dynamic_cast<TTeeCustomToolSeries*>(Source))
        SetSeries(tool->FSeries);
    TTeeCustomTool::Assign(Source);
}

void TTeeCustomToolSeries::SetSeries(TChartSeries* Value)
{
    if (FSeries == Value)
        return;
    // The old watch is dropped before the pointer is replaced; the equality test above keeps one
    // series from being registered twice.
    if (FSeries)
        FSeries->RemoveFreeNotification(this);
    FSeries = Value;
    if (FSeries)
        FSeries->FreeNotification(this);
}

void TTeeCustomToolSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSeries)
        SetSeries(nullptr);
}

namespace {

// The usual axis, or the other side's when only that one holds active series.
TChartAxis* ToolAxis(TCustomAxisPanel* Chart, TChartAxis* Usual, TChartAxis* Other)
{
    // Other wins in one case of four: it has active series and Usual has none. When both or
    // neither have them, Usual is returned.
    return !Chart->HasActiveSeries(Usual, false) && Chart->HasActiveSeries(Other, false) ? Other
                                                                                          : Usual;
}

} // namespace

TChartAxis* TTeeCustomToolSeries::GetHorizAxis() const
{
    // A series decides alone; the chart's axes are the fallback. With neither series nor chart the
    // result is null, so callers must test it.
    if (FSeries)
        return FSeries->GetHorizAxisObject();
    TCustomAxisPanel* chart = GetParentChart();
    return chart ? ToolAxis(chart, chart->GetBottomAxis(), chart->GetTopAxis()) : nullptr;
}

TChartAxis* TTeeCustomToolSeries::GetVertAxis() const
{
    if (FSeries)
        return FSeries->GetVertAxisObject();
    TCustomAxisPanel* chart = GetParentChart();
    return chart ? ToolAxis(chart, chart->GetLeftAxis(), chart->GetRightAxis()) : nullptr;
}

// ---- TTeeCustomToolAxis ---------------------------------------------------------------------------

void TTeeCustomToolAxis::Assign(TPersistent* Source)
{
    if (auto* tool = dynamic_cast<TTeeCustomToolAxis*>(Source))
        SetAxis(tool->FAxis);
    TTeeCustomTool::Assign(Source);
}

void TTeeCustomToolAxis::SetAxis(TChartAxis* Value)
{
    if (FAxis == Value)
        return;
    FAxis = Value;
    // Cancels an index still waiting from the stream, so that Loaded does not replace the axis set
    // here.
    FAxisID = -1;
    SetParentChart(FAxis ? FAxis->GetParentChart() : nullptr);
    Repaint();
}

void TTeeCustomToolAxis::DefineProperties(TFiler* Filer)
{
    TTeeCustomTool::DefineProperties(Filer);
    // The last argument limits writing to tools with an axis, which is why WriteAxisID can use
    // FAxis untested.
    Filer->DefineProperty(
        "AxisID", [this](TReader* Reader) { ReadAxisID(Reader); },
        [this](TWriter* Writer) { WriteAxisID(Writer); }, FAxis != nullptr);
}

void TTeeCustomToolAxis::ReadAxisID(TReader* Reader)
{
    FAxisID = Reader->ReadInteger();
    // Without a chart there are no axes to look in, so the index waits in FAxisID for Loaded.
    if (GetParentChart())
        ResolveAxisID();
}

void TTeeCustomToolAxis::WriteAxisID(TWriter* Writer)
{
    Writer->WriteInteger(FAxis->GetParentChart()->GetAxes()->IndexOf(FAxis));
}

void TTeeCustomToolAxis::ResolveAxisID()
{
    const Integer index = FAxisID;
    // Cleared before the range check, so an index that raises is not left pending. Both callers
    // make sure of a parent chart first.
    FAxisID = -1;
    TChartAxes* axes = GetParentChart()->GetAxes();
    if (index < 0 || index >= axes->Count())
        TList::Error(SListIndexError, index);
    SetAxis(axes->Get(index));
}

void TTeeCustomToolAxis::Loaded()
{
    TTeeCustomTool::Loaded();
    // An index of 0 or more here means that ReadAxisID could not resolve it yet.
    if (FAxisID >= 0 && GetParentChart())
        ResolveAxisID();
}
