#include "chart/TeEngine/Marks.h"

#include "chart/TeeProcs/Panel.h"

TSeriesMarks::TSeriesMarks(TChartSeries* Series)
    : TTeeCustomShape(nullptr), FOwnerSeries(Series), FPositions(this), FItems(this)
{
    SetColor(clInfoBk);
    FVisible = false;
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::SetClip(bool Value)
{
    if (FParent)
        FParent->SetBooleanProperty(FClip, Value);
    else
        FClip = Value;
}

void TSeriesMarks::Clear()
{
    FPositions.Clear();
    if (!FItems.KeepOnClear)
        FItems.Clear();
}
