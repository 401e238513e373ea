// What the main window hands to its bar chart (Chart1), its curve chart
// (Chart2) and its record grid (DBGridEh1). Those controls are not on the
// window yet: each member below is where one joins, and until then draws
// nothing. docs/station.md lists what is left out and where it joins.

#include "app/MainApp.h"

// Chart1 (chart 1) or Chart2 (chart 2): left axis not automatic, then its
// maximum and minimum in the order AxisMaximumFirst gives against the
// axis' current minimum.
void TFormMain::SetChartRange(Integer, Integer, Integer) {}

// Chart1's bottom axis: minimum -0.5, then maximum = probes.
void TFormMain::SetBarAxisForProbes(Integer) {}

// Chart1's bar series (series 0): Clear, then AddY(Value, Label, Color)
// for each bar in order.
void TFormMain::ShowBars(const std::vector<TBarPoint>&) {}

// DBGridEh1: columns 0 (SN) and 1 (Time) visible, then the column of each
// channel of TableChannels(from, to) (grid column = channel + 1); none hidden.
void TFormMain::ShowTableColumns(Integer, Integer) {}

// DBGridEh1: the 60 channel columns hidden, then as ShowTableColumns.
void TFormMain::ShowOnlyTableColumns(Integer, Integer) {}
