#pragma once
// Named groups of a chart's series (the chart's SeriesGroups), to show or
// hide several series at once. A group lists series it does not own.

#include "chart/TeEngine/Lists.h"
#include "platform/classes/Collection.h"

#include <memory>

class TStringList;

STATION_ENUM(TSeriesGroupActive, gaYes, gaNo, gaSome)

class TSeriesGroup : public TCollectionItem {
    STATION_CLASS(TSeriesGroup, TCollectionItem)

public:
    // Named "Group" and the collection's count once it joined.
    explicit TSeriesGroup(TCollection* Collection);
    ~TSeriesGroup() override;
    static void Publish(TPublisher<TSeriesGroup>& p);
    // Name and series of another group.
    void Assign(TPersistent* Source) override;

    void Add(TChartSeries* Series) { FSeries->Add(Series); }
    // gaYes when empty or all are active, gaNo when none is, else gaSome.
    TSeriesGroupActive GetActive() const;
    // gaYes activates every series, gaNo deactivates them; gaSome does nothing.
    void SetActive(TSeriesGroupActive Value);
    void Show() { SetActive(gaYes); }
    void Hide() { SetActive(gaNo); }
    const String& GetName() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    TCustomSeriesList* GetSeries() const { return FSeries.get(); }
    // Copies the entries of Value.
    void SetSeries(TCustomSeriesList* Value);
    // Series named in a form description, found among Root's components.
    void ResolveSeries(TComponent* Root);

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    String FName;
    std::unique_ptr<TCustomSeriesList> FSeries;
    std::unique_ptr<TStringList> FSeriesNames; // read, until resolved
};

// The chart's groups; the collection's owner is the chart panel.
class TSeriesGroups : public TOwnedCollection {
    STATION_CLASS(TSeriesGroups, TOwnedCollection)

public:
    explicit TSeriesGroups(TPersistent* Owner);
    TSeriesGroup* Get(Integer Index) const;
    // Copies Group into the item at Index.
    void Put(Integer Index, TSeriesGroup* Group);
    TSeriesGroup* Add() { return static_cast<TSeriesGroup*>(TOwnedCollection::Add()); }
    // The index of the first group listing Series; -1 when none does.
    Integer Contains(const TChartSeries* Series) const;
    // The first group of that name (any case unless CaseSensitive); nil when none.
    TSeriesGroup* FindByName(const String& Name, bool CaseSensitive = false) const;
};
