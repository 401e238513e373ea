#pragma once
// The chart's legend: one line per series, per value of one series, per
// series' last value or per series group, laid out down one side or in
// columns and rows above or below the chart rectangle, whose room it takes.
// The layout fields describe the last drawing; Clicked reads them.

#include "chart/Chart/LegendParts.h"
#include "chart/Chart/Titles.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Panel.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <memory>
#include <vector>

class TChartHiddenPen;
class TCustomChart;

STATION_ENUM(TLegendAlignment, laLeft, laRight, laTop, laBottom)
STATION_ENUM(TLegendStyle, lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups)
STATION_ENUM(TCheckBoxesStyle, cbsCheck, cbsRadio)

class TCustomChartLegend;
using TLegendCalcSize = TDelegate<void(TCustomChartLegend* Sender, Integer& ASize)>;

class LegendException : public Exception {
public:
    using Exception::Exception;
};

class TCustomChartLegend : public TTeeCustomShapePosition {
    STATION_CLASS(TCustomChartLegend, TTeeCustomShapePosition)

public:
    explicit TCustomChartLegend(TCustomTeePanel* Panel);
    ~TCustomChartLegend() override;

    void Assign(TPersistent* Source) override;

    // ---- Layout and drawing ------------------------------------------------------------
    // Draws the box, title and lines on the chart's canvas and, unless
    // custom-positioned, takes its room from the chart rectangle.
    void DrawLegend();
    // The line at (X, Y) in the last drawing, or -1.
    Integer Clicked(Integer X, Integer Y);
    // A click on line Index toggles check boxes; False when none are shown.
    bool DoMouseDown(Integer Index);
    void CalcLegendStyle();
    String FormattedLegend(Integer Index);
    String FormattedValue(TChartSeries* Series, Integer ValueIndex);
    Integer CalcItemHeight();
    Integer FirstItemTop() const;
    void PrepareSymbolPen();

    // ---- Queries --------------------------------------------------------------------------
    bool GetVertical() const { return FAlignment == laLeft || FAlignment == laRight; }
    bool HasCheckBoxes() const { return FCheckBoxes && FLegendStyleNow != lsValues; }
    bool ShouldDraw() const;
    TChartSeries* GetLegendSeries() const;
    TLegendItem* GetItem(Integer Index) { return FItems->Get(Index); }
    TLegendItems* GetItems() const { return FItems.get(); }
    const TRect& GetRectLegend() const { return GetShapeBounds(); }
    TCustomChart* GetChart() const;

    // ---- Properties ---------------------------------------------------------------------
    TLegendAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value);
    bool GetCheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    TCheckBoxesStyle GetCheckBoxesStyle() const { return FCheckBoxesStyle; }
    void SetCheckBoxesStyle(TCheckBoxesStyle Value);
    bool GetCurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(bool Value);
    TChartHiddenPen* GetDividingLines() const { return FDividingLines.get(); }
    void SetDividingLines(TChartHiddenPen* Value);
    Integer GetFirstValue() const { return FFirstValue; }
    // LegendException for a negative value, which is not kept.
    void SetFirstValue(Integer Value);
    bool GetFontSeriesColor() const { return FFontSeriesColor; }
    void SetFontSeriesColor(bool Value);
    Integer GetHorizMargin() const { return FHorizMargin; } // pixels; 0 is 3 % of the width
    void SetHorizMargin(Integer Value);
    bool GetInverted() const { return FInverted; }
    void SetInverted(bool Value);
    Integer GetLeftPercent() const { return FLeftPercent; }
    void SetLeftPercent(Integer Value);
    TLegendStyle GetLegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value);
    Integer GetMaxNumRows() const { return FMaxNumRows; }
    void SetMaxNumRows(Integer Value);
    TTeeUnits GetPositionUnits() const { return FPositionUnits; }
    void SetPositionUnits(TTeeUnits Value);
    bool GetResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value);
    // The series listed by lsValues; nil chooses one.
    TChartSeries* GetSeries() const { return FSeries; }
    void SetSeries(TChartSeries* Value);
    TLegendSymbol* GetSymbol() const { return FSymbol.get(); }
    void SetSymbol(TLegendSymbol* Value);
    Integer GetSymbolWidth() const;
    void SetSymbolWidth(Integer Value);
    TLegendTextStyle GetTextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value);
    TLegendTitle* GetTitle() const { return FTitle.get(); }
    void SetTitle(TLegendTitle* Value);
    Integer GetTopPos() const { return FTopPos; } // percent
    void SetTopPos(Integer Value);
    Integer GetTopPercent() const { return FTopPercent; }
    void SetTopPercent(Integer Value);
    Integer GetVertMargin() const { return FVertMargin; } // pixels; 0 is 4 % of the height
    void SetVertMargin(Integer Value);
    Integer GetVertSpacing() const { return FVertSpacing; } // pixels per line
    void SetVertSpacing(Integer Value);

    // ---- Last layout --------------------------------------------------------------------
    Integer GetSymbolPixelWidth() const { return FSymbolPixelWidth; }
    Integer GetLastIndex() const { return FLastIndex; }
    Integer GetTotalCount() const { return FTotalCount; }
    bool GetTitleShown() const { return FTitleShown; }
    TLegendStyle GetLegendStyleNow() const { return FLegendStyleNow; }
    Integer GetColumnCount() const { return FColumnCount; }
    Integer GetRowCount() const { return FRowCount; }
    bool GetAutoColumnWidths() const { return FAutoColumnWidths; }
    void SetAutoColumnWidths(bool Value) { FAutoColumnWidths = Value; }
    Integer GetTextColumnWidth(Integer Column) const
    {
        return FTextColumnWidths[static_cast<std::size_t>(Column)];
    }
    void SetTextColumnWidth(Integer Column, Integer Value)
    {
        FTextColumnWidths[static_cast<std::size_t>(Column)] = Value;
    }

    TLegendCalcSize OnExtraSize;

    // The legend forgets a series that is freed.
    void SeriesFreed(TChartSeries* Series);

protected:
    // Silver to white: TChartLegendGradient.
    TTeeGradientClass GetGradientClass() override;

private:
    struct TLayout;
    Integer CalcTotalCount() const;
    void FormatTexts(TLayout& L);
    void CalcColumnWidths(TLayout& L);
    void CalcSymbolTextPlaces(TLayout& L, Integer X);
    bool LayoutVertical(TLayout& L);
    bool LayoutHorizontal(TLayout& L);
    void PlaceBox(TLayout& L);
    void DrawItem(TLayout& L, Integer Index, Integer Pos);
    void DrawItemTexts(TLayout& L, Integer Index, Integer Pos, Integer X, Integer Y);
    void DrawItemSymbol(TLayout& L, Integer Index, const TRect& R, Integer CheckY,
                        Integer ColumnOffset);
    void DrawSymbolOf(TChartSeries* Series, Integer ValueIndex, const TRect& R);
    void ResizeChartRect(const TLayout& L);
    Integer ExtraSize(Integer Size);

    TLegendAlignment FAlignment = laRight;
    bool FCheckBoxes = false;
    TCheckBoxesStyle FCheckBoxesStyle = cbsCheck;
    bool FCurrentPage = true;
    std::unique_ptr<TChartHiddenPen> FDividingLines;
    Integer FFirstValue = 0;
    bool FFontSeriesColor = false;
    Integer FHorizMargin = 0;
    bool FInverted = false;
    std::unique_ptr<TLegendItems> FItems;
    Integer FLeftPercent = 0;
    TLegendStyle FLegendStyle = lsAuto;
    Integer FMaxNumRows = 10;
    TTeeUnits FPositionUnits = muPixels;
    bool FResizeChart = true;
    TChartSeries* FSeries = nullptr; // borrowed; cleared when the series is freed
    std::unique_ptr<TLegendSymbol> FSymbol;
    TLegendTextStyle FTextStyle = ltsLeftValue;
    std::unique_ptr<TLegendTitle> FTitle;
    Integer FTopPos = 10;
    Integer FTopPercent = 0;
    Integer FVertMargin = 0;
    Integer FVertSpacing = 0;
    Integer FSymbolPixelWidth = 0;
    Integer FLastIndex = -1;
    Integer FTotalCount = 0;
    bool FTitleShown = false;
    TLegendStyle FLegendStyleNow = lsAuto;
    Integer FColumnCount = 0;
    Integer FRowCount = 0;
    bool FAutoColumnWidths = true;
    std::array<Integer, 2> FTextColumnWidths{};
};

class TChartLegend : public TCustomChartLegend {
    STATION_CLASS(TChartLegend, TCustomChartLegend)

public:
    using TCustomChartLegend::TCustomChartLegend;
    static void Publish(TPublisher<TChartLegend>& p);
};
