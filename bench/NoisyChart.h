#pragma once
// The chart the series benchmarks measure: 2D, Width x Height on a form,
// and a series of the noisy values (bench/SeriesPeers.h) on fixed axes.

#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/controls/Forms.h"

#include "bench/SeriesPeers.h"

#include <memory>
#include <vector>

struct TNoisyChart {
    TNoisyChart(Integer Width, Integer Height)
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, Width + 40, Height + 60);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, Width, Height);
        Chart->SetView3D(false);
    }
    // A series of Kind of Count noisy values at X = 0 .. Count - 1, the axes
    // fixed at 0 .. Count - 1 and 0 .. 100.
    template <class Kind> Kind* AddNoisySeries(Integer Count)
    {
        Chart->GetBottomAxis()->SetMinMax(0, Count - 1);
        Chart->GetLeftAxis()->SetMinMax(0, 100);
        auto* series = new Kind(Form.get());
        series->SetParentChart(Chart);
        const std::vector<double> values = SeriesPeers::NoisyValues(Count);
        series->BeginUpdate();
        for (Integer i = 0; i < Count; ++i)
            series->AddXY(i, values[static_cast<std::size_t>(i)]);
        series->EndUpdate();
        return series;
    }

    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
};
