#pragma once
// THorizBarSeries: the bar series on its side. The categories run down the
// vertical axis and the bars grow along the horizontal axis from the
// origin; slots, widths, stacking, shadow, gradient and the rest are the
// bar series' own.

#include "chart/Series/Bar.h"

class THorizBarSeries : public TCustomBarSeries {
    STATION_CLASS(THorizBarSeries, TCustomBarSeries)

public:
    explicit THorizBarSeries(TComponent* AOwner);
    static void Publish(TPublisher<THorizBarSeries>& p);

    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
    void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
    void CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y) override;
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    Integer InternalCalcXPos(Integer ValueIndex) override;
    Integer InternalCalcYPos(Integer ValueIndex) override;
    bool DrawSeriesForward(Integer ValueIndex) override;
    Integer InternalCalcMarkLength(Integer ValueIndex) override;
    bool InternalClicked(Integer ValueIndex, const TPoint& P) override;
    void CalcBarBounds(Integer ValueIndex) override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    void DrawTickLine(Integer Pos, TBarStyle Style) override;
    // The pixel of the bar's origin end.
    Integer GetOriginPos(Integer ValueIndex);

    Integer GetCustomBarHeight() const { return GetCustomBarWidth(); }
    void SetCustomBarHeight(Integer Value) { SetCustomBarWidth(Value); }
};
