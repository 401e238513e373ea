/*
 * Ties a source to one borrowed series and calls the virtual Load only while the source is active
 * and bound.
 */
#include "chart/TeEngine/Sources.h"

#include "chart/TeEngine/Series.h"

void TTeeSeriesSource::Publish(TPublisher<TTeeSeriesSource>& p)
{
    STATION_PROPERTY(p, Active).Default(false);
}

void TTeeSeriesSource::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    // FActive is already true here, which Refresh requires before it loads.
    if (FActive)
        Refresh();
}

void TTeeSeriesSource::SetSeries(TChartSeries* Value)
{
    if (FSeries == Value)
        return;
    if (FSeries)
        FSeries->RemoveFreeNotification(this);
    FSeries = Value;
    if (FSeries)
        FSeries->FreeNotification(this);
}

void TTeeSeriesSource::Refresh()
{
    if (FActive && FSeries)
        Load();
}

void TTeeSeriesSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The series is going away, so the borrowed pointer is dropped.
    if (Operation == opRemove && AComponent == FSeries)
        FSeries = nullptr;
}
