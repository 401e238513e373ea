/*
 * Switches the Active state of several chart series at once through named groups, whose entries
 * are only references to the series. A group's own state is not stored but worked out from its
 * series on each call. Reading one from a form takes two steps: DefineProperties gathers series
 * names in FSeriesNames, and ResolveSeries must follow once the components exist, to turn the
 * names into entries of FSeries. The collection searches its groups in index order, so the first
 * match wins.
 */
#include "chart/TeEngine/SeriesGroups.h"

#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

// ---- TSeriesGroup --------------------------------------------------------------------------------

TSeriesGroup::TSeriesGroup(TCollection* Collection)
    : TCollectionItem(Collection), FSeries(std::make_unique<TCustomSeriesList>())
{
    if (Collection) {
        // Null when the collection's owner is no axis panel.
        FSeries->SetOwnerChart(dynamic_cast<TCustomAxisPanel*>(Collection->GetOwner()));
        FName = "Group" + IntToStr(Collection->GetCount());
    }
}

// Defined here because the header only declares TStringList, and the unique_ptr member needs the
// full type to delete it.
TSeriesGroup::~TSeriesGroup() = default;

void TSeriesGroup::Publish(TPublisher<TSeriesGroup>& p)
{
    STATION_PROPERTY(p, Active).Default(gaYes);
    STATION_PROPERTY(p, Name);
}

void TSeriesGroup::Assign(TPersistent* Source)
{
    if (auto* group = dynamic_cast<TSeriesGroup*>(Source)) {
        FName = group->FName;
        SetSeries(group->FSeries.get());
        return;
    }
    TCollectionItem::Assign(Source);
}

TSeriesGroupActive TSeriesGroup::GetActive() const
{
    // Counts the active series: 2 of 3 gives gaSome. An empty group compares 0 with 0 and is
    // gaYes, as the full count is tested before zero.
    Integer active = 0;
    for (TChartSeries* series : *FSeries)
        active += series->GetActive();
    if (active == FSeries->Count())
        return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value)
{
    if (Value == gaSome || Value == GetActive())
        return;
    for (Integer i = 0; i < FSeries->Count(); ++i)
        FSeries->Get(i)->SetActive(Value == gaYes);
}

void TSeriesGroup::SetSeries(TCustomSeriesList* Value)
{
    // Without this test, Clear would empty Value before its entries are copied.
    if (Value == FSeries.get())
        return;
    FSeries->Clear();
    for (TChartSeries* series : *Value)
        FSeries->Add(series);
}

// "Series": the names of the listed series, found again once the form is read.
void TSeriesGroup::DefineProperties(TFiler* Filer)
{
    TCollectionItem::DefineProperties(Filer);
    Filer->DefineProperty(
        "Series",
        [this](TReader* Reader) {
            // FSeries stays as it is while reading; only ResolveSeries changes it.
            FSeriesNames = std::make_unique<TStringList>();
            Reader->ReadStrings(FSeriesNames.get());
        },
        [this](TWriter* Writer) {
            TStringList names;
            for (TChartSeries* series : *FSeries)
                names.Add(series->GetName());
            Writer->WriteStrings(&names);
        },
        FSeries->Count() > 0);
}

void TSeriesGroup::ResolveSeries(TComponent* Root)
{
    if (!FSeriesNames)
        return;
    // Moving the names out makes a second call return at the test above. Names that match no
    // series are left out, and a null Root leaves the group empty.
    const std::unique_ptr<TStringList> names = std::move(FSeriesNames);
    FSeries->Clear();
    for (Integer i = 0; i < names->GetCount(); ++i)
        if (auto* series = dynamic_cast<TChartSeries*>(Root ? Root->FindComponent(names->Get(i))
                                                             : nullptr))
            FSeries->Add(series);
}

// ---- TSeriesGroups -------------------------------------------------------------------------------

TSeriesGroups::TSeriesGroups(TPersistent* Owner)
    : TOwnedCollection(Owner, TSeriesGroup::StaticClass())
{
}

TSeriesGroup* TSeriesGroups::Get(Integer Index) const
{
    return static_cast<TSeriesGroup*>(GetItems(Index));
}

void TSeriesGroups::Put(Integer Index, TSeriesGroup* Group)
{
    Get(Index)->Assign(Group);
}

Integer TSeriesGroups::Contains(const TChartSeries* Series) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (Get(i)->GetSeries()->IndexOf(Series) >= 0)
            return i;
    return -1;
}

TSeriesGroup* TSeriesGroups::FindByName(const String& Name, bool CaseSensitive) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        TSeriesGroup* group = Get(i);
        if (CaseSensitive ? group->GetName() == Name
                          : AnsiUpperCase(group->GetName()) == AnsiUpperCase(Name))
            return group;
    }
    return nullptr;
}
