#pragma once
// The paging settings of an axis panel (TChartPage, published as Pages) and
// the events an axis panel broadcasts about its series and pages.

#include "chart/TeEngine/Types.h"
#include "chart/TeeProcs/Events.h"
#include "platform/classes/Persistent.h"

class TCustomAxisPanel;
class TCustomChartSeries;

// A series joined, left or changed; Series is nil for seSwap.
class TTeeSeriesEvent : public TTeeEvent {
    STATION_CLASS(TTeeSeriesEvent, TTeeEvent)

public:
    TChartSeriesEvent Event = seAdd;
    TCustomChartSeries* Series = nullptr;
};

// The current page or the page size changed.
class TChartChangePage : public TTeeEvent {
    STATION_CLASS(TChartChangePage, TTeeEvent)
};

// Splits the points into pages of MaxPointsPerPage (0: no paging).
class TChartPage : public TPersistent {
    STATION_CLASS(TChartPage, TPersistent)

public:
    explicit TChartPage(TCustomAxisPanel* Chart = nullptr) : FChart(Chart) {}
    static void Publish(TPublisher<TChartPage>& p);
    // The four settings, without repainting or events.
    void Assign(TPersistent* Source) override;

    bool GetAutoScale() const { return FAutoScale; }
    void SetAutoScale(bool Value);
    Integer GetCurrent() const { return FCurrent; }
    // Clamped to 1 .. Count; a change repaints, broadcasts a
    // TChartChangePage and calls the chart's OnPageChange.
    void SetCurrent(Integer Value);
    Integer GetMaxPointsPerPage() const { return FMaxPointsPerPage; }
    // ChartException below 0; keeps Current within Count.
    void SetMaxPointsPerPage(Integer Value);
    void SetPointsPerPage(Integer Value) { SetMaxPointsPerPage(Value); }
    bool GetScaleLastPage() const { return FScaleLastPage; }
    void SetScaleLastPage(bool Value);
    // Stores Current as it comes (repainting on change); the chart's SetPage.
    void StoreCurrent(Integer Value);

    // Pages of the widest active series on the first series' ordered axes;
    // 1 without paging or series.
    Integer Count() const;
    Integer FirstValueIndex() const { return (FCurrent - 1) * FMaxPointsPerPage; }
    void NextPage();
    void PreviousPage();
    TCustomAxisPanel* GetChart() const { return FChart; }

private:
    void BroadcastChange();

    TCustomAxisPanel* FChart; // borrowed: the owner
    bool FAutoScale = false;
    Integer FCurrent = 1;
    Integer FMaxPointsPerPage = 0;
    bool FScaleLastPage = true;
};
