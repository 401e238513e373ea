#pragma once
// TTeeSeriesSource: a component that loads points into the one series it
// is bound to (database tables, files and the like derive from it). The
// series and the chart drive it: bound when it becomes the series' data
// source, refreshed when the series reloads.

#include "chart/TeEngine/Types.h"
#include "platform/classes/Component.h"

class TTeeSeriesSource : public TComponent {
    STATION_CLASS(TTeeSeriesSource, TComponent)

public:
    using TComponent::TComponent;
    static void Publish(TPublisher<TTeeSeriesSource>& p);

    bool GetActive() const { return FActive; }
    // Opens (loading the points) or closes.
    void SetActive(bool Value);
    TChartSeries* GetSeries() const { return FSeries; }
    // Binds the source; its points go to Value from now on.
    void SetSeries(TChartSeries* Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Loads the points again when active.
    void Refresh();
    // Whether a source of this class can feed a series of Chart.
    virtual bool Available(TCustomAxisPanel*) { return true; }

protected:
    // Fills the series; nothing here, the source kinds load their data.
    virtual void Load() {}
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool FActive = false;
    TChartSeries* FSeries = nullptr; // borrowed; tells this source when it goes
};
