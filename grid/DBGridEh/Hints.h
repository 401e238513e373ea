#pragma once
// The data-aware grid's tool-tip window: a cell, title or footer text that
// does not fit is shown whole, laid over its cell (Hints.cpp).

#include "platform/controls/HintWindow.h"

namespace DBGridEh {

// Sized in the font passed as hint data (the grid's hint font) and written
// in clWindowText. The edit controls' ::TToolTipsWindow keeps the hint
// colours; one global name cannot hold both, so the grid's lives here.
class TToolTipsWindow : public THintWindow {
    STATION_CLASS(TToolTipsWindow, THintWindow)

public:
    using THintWindow::THintWindow;
    TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;

protected:
    TColor GetTextColor() const override { return clWindowText; }
};

} // namespace DBGridEh
