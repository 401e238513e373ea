// The legend: model and setters first, then the layout, the drawing of
// each line and the hit tests.
//
// Sections: construction and properties; queries and texts; layout
// (DrawLegend and its steps); one line; hit tests and check boxes.

#include "chart/Chart/Legend.h"

#include "chart/Chart/CustomChart.h"
#include "chart/Teeconst.h"
#include "chart/Teehtml.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/Pages.h"
#include "chart/TeEngine/SeriesGroups.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

// The state of one layout: what the design calls the legend's per-drawing
// values, and the texts of the listed lines (two columns each).
struct TCustomChartLegend::TLayout {
    // Room taken by the border: the frame pen's width when the frame is visible, replaced by the
    // bevel's width when a bevel is set, and zero when there is neither.
    Integer FrameWidth = 0;
    // Width of one blank in the legend font, used as the gap after each text column.
    Integer SpaceWidth = 0;
    Integer ItemHeight = 0;
    Integer TopOffset = 0;
    // Both text columns with their gaps. It is zero until CalcColumnWidths has run, which happens
    // in LayoutHorizontal for a horizontal legend but only in PlaceBox for a vertical one.
    Integer TextWidth = 0;
    // The three X places belong to the first column of items. DrawItem and DrawItemSymbol add an
    // offset for items further right in a horizontal legend.
    Integer SymbolX = 0;
    Integer TextX = 0;
    // Set by PlaceBox only when check boxes are shown.
    Integer CheckX = 0;
    std::vector<std::array<String, 2>> Texts; // line t at t - FirstValue
};

// ---- Construction and properties -----------------------------------------------------------

TCustomChartLegend::TCustomChartLegend(TCustomTeePanel* Panel)
    : TTeeCustomShapePosition(Panel),
      FDividingLines(std::make_unique<TChartHiddenPen>(TNotifyEvent(
          static_cast<TTeeCustomShapeBrushPen*>(this), &TTeeCustomShapeBrushPen::CanvasChanged))),
      FItems(std::make_unique<TLegendItems>(this)), FSymbol(std::make_unique<TLegendSymbol>(Panel)),
      FTitle(std::make_unique<TLegendTitle>(Panel))
{
    // The symbol works out its height from the legend's line height through this handler. It is
    // bound to this object, so the symbol must not outlive the legend.
    FSymbol->CalcHeightHandler = TSymbolCalcHeight(this, &TCustomChartLegend::CalcItemHeight);
}

TCustomChartLegend::~TCustomChartLegend()
{
    // The parts go while the legend and its base are still whole, because the symbol holds a
    // handler into the legend. Each reset also leaves a null pointer behind for code that asks
    // during the teardown.
    FItems.reset();
    FTitle.reset();
    FSymbol.reset();
    FDividingLines.reset();
}

TTeeGradientClass TCustomChartLegend::GetGradientClass()
{
    return &NewTeeGradient<TChartLegendGradient>;
}

void TCustomChartLegend::Assign(TPersistent* Source)
{
    // Fields are written directly, past the setters, so copying causes no repaint for each of
    // them. The chosen series, the items, the column widths and the OnExtraSize handler are not
    // copied here. The base class then handles the shared shape settings, whatever the type of
    // Source.
    if (auto* source = dynamic_cast<TCustomChartLegend*>(Source)) {
        FAlignment = source->FAlignment;
        FCheckBoxes = source->FCheckBoxes;
        FCheckBoxesStyle = source->FCheckBoxesStyle;
        FCurrentPage = source->FCurrentPage;
        FDividingLines->Assign(source->FDividingLines.get());
        FFirstValue = source->FFirstValue;
        FFontSeriesColor = source->FFontSeriesColor;
        FHorizMargin = source->FHorizMargin;
        FInverted = source->FInverted;
        FLeftPercent = source->FLeftPercent;
        FLegendStyle = source->FLegendStyle;
        FMaxNumRows = source->FMaxNumRows;
        FPositionUnits = source->FPositionUnits;
        FResizeChart = source->FResizeChart;
        FSymbol->Assign(source->FSymbol.get());
        FTextStyle = source->FTextStyle;
        FTitle->Assign(source->FTitle.get());
        FTopPos = source->FTopPos;
        FTopPercent = source->FTopPercent;
        FVertMargin = source->FVertMargin;
        FVertSpacing = source->FVertSpacing;
    }
    TTeeCustomShapePosition::Assign(Source);
}

TCustomChart* TCustomChartLegend::GetChart() const
{
    // The result is nullptr when the legend's panel is not a chart. The queries used outside a
    // drawing test for that; the layout, drawing and hit test code does not and needs a real
    // chart.
    return dynamic_cast<TCustomChart*>(FParent);
}

namespace {

// Stores the value and tells whether it changed, so that the setters can skip the repaint when
// nothing is new.
template <typename T> bool LegendStore(T& Field, T Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

} // namespace

void TCustomChartLegend::SetAlignment(TLegendAlignment Value)
{
    if (LegendStore(FAlignment, Value))
        Repaint();
}

void TCustomChartLegend::SetPositionUnits(TTeeUnits Value)
{
    if (LegendStore(FPositionUnits, Value))
        Repaint();
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value)
{
    if (LegendStore(FTextStyle, Value))
        Repaint();
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value)
{
    if (!LegendStore(FLegendStyle, Value))
        return;
    // Resolves lsAuto at once, so that texts and counts asked for before the next drawing already
    // follow the new style.
    CalcLegendStyle();
    Repaint();
}

void TCustomChartLegend::SetFirstValue(Integer Value)
{
    // The value is subtracted from the line count and is the base of every index into the layout's
    // texts, so it cannot be negative. DrawLegend may overwrite it when the chart is paged.
    if (Value < 0)
        throw LegendException(TeeMsg_LegendFirstValue);
    FParent->SetIntegerProperty(FFirstValue, Value);
}

void TCustomChartLegend::SetHorizMargin(Integer Value)
{
    FParent->SetIntegerProperty(FHorizMargin, Value);
}

void TCustomChartLegend::SetLeftPercent(Integer Value)
{
    FParent->SetIntegerProperty(FLeftPercent, Value);
}

void TCustomChartLegend::SetMaxNumRows(Integer Value)
{
    FParent->SetIntegerProperty(FMaxNumRows, Value);
}

void TCustomChartLegend::SetTopPos(Integer Value)
{
    FParent->SetIntegerProperty(FTopPos, Value);
}

void TCustomChartLegend::SetTopPercent(Integer Value)
{
    FParent->SetIntegerProperty(FTopPercent, Value);
}

void TCustomChartLegend::SetVertMargin(Integer Value)
{
    FParent->SetIntegerProperty(FVertMargin, Value);
}

void TCustomChartLegend::SetVertSpacing(Integer Value)
{
    FParent->SetIntegerProperty(FVertSpacing, Value);
}

void TCustomChartLegend::SetInverted(bool Value)
{
    FParent->SetBooleanProperty(FInverted, Value);
}

void TCustomChartLegend::SetCurrentPage(bool Value)
{
    FParent->SetBooleanProperty(FCurrentPage, Value);
}

void TCustomChartLegend::SetFontSeriesColor(bool Value)
{
    FParent->SetBooleanProperty(FFontSeriesColor, Value);
}

void TCustomChartLegend::SetResizeChart(bool Value)
{
    FParent->SetBooleanProperty(FResizeChart, Value);
}

void TCustomChartLegend::SetCheckBoxes(bool Value)
{
    FParent->SetBooleanProperty(FCheckBoxes, Value);
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value)
{
    if (!LegendStore(FCheckBoxesStyle, Value))
        return;
    if (Value == cbsRadio) {
        // Only the first series shown and active stays active.
        TCustomChart* chart = GetChart();
        bool first = true;
        for (Integer i = 0; chart && i < chart->SeriesCount(); ++i) {
            TChartSeries* series = chart->GetSeries(i);
            // Inactive series and series hidden from the legend are passed over, so a hidden
            // active series keeps its state. With series 0 inactive and 1 and 2 active and shown,
            // 1 stays active and 2 is switched off.
            if (!series->GetActive() || !series->GetShowInLegend())
                continue;
            if (!first)
                series->SetActive(false);
            first = false;
        }
    }
    Repaint();
}

void TCustomChartLegend::SetSymbolWidth(Integer Value)
{
    FSymbol->SetWidth(Value);
}

Integer TCustomChartLegend::GetSymbolWidth() const
{
    return FSymbol->GetWidth();
}

void TCustomChartLegend::SetDividingLines(TChartHiddenPen* Value)
{
    FDividingLines->Assign(Value);
}

void TCustomChartLegend::SetSymbol(TLegendSymbol* Value)
{
    FSymbol->Assign(Value);
}

void TCustomChartLegend::SetTitle(TLegendTitle* Value)
{
    FTitle->Assign(Value);
}

// The legend only refers to the series and does not own it. Setting nullptr makes GetLegendSeries
// choose a series by itself again.
void TCustomChartLegend::SetSeries(TChartSeries* Value)
{
    if (FSeries == Value)
        return;
    FSeries = Value;
    // The chart hears of the series' end and makes the legend forget it.
    if (Value && FParent)
        FParent->FreeNotification(Value);
    Repaint();
}

void TCustomChartLegend::SeriesFreed(TChartSeries* Series)
{
    // Forgets the pointer without a repaint, and only if it is the series that is going. After
    // that GetLegendSeries falls back to its own choice.
    if (FSeries == Series)
        FSeries = nullptr;
}

// ---- Queries and texts -----------------------------------------------------------------------

bool TCustomChartLegend::ShouldDraw() const
{
    const TCustomChart* chart = GetChart();
    // With check boxes the legend is drawn even when no series is active, since otherwise there
    // would be no box left to tick one on again.
    return GetVisible() && (HasCheckBoxes() || (chart && chart->CountActiveSeries() > 0));
}

TChartSeries* TCustomChartLegend::GetLegendSeries() const
{
    // A series set by hand wins, even if it is inactive or hidden from the legend. Next comes the
    // first active series if it is shown in the legend, then any active one that is. The last
    // resort is the first active series although it is hidden, so callers that count lines must
    // still test GetShowInLegend, as CalcTotalCount does. With no active series the result is
    // nullptr.
    if (FSeries)
        return FSeries;
    const TCustomChart* chart = GetChart();
    if (!chart)
        return nullptr;
    TChartSeries* first = chart->GetASeries();
    if (first && first->GetShowInLegend())
        return first;
    for (Integer i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->GetActive() && series->GetShowInLegend())
            return series;
    }
    return first;
}

void TCustomChartLegend::CalcLegendStyle()
{
    // Turns the wanted style into the one in force, which is never lsAuto. Check boxes imply a
    // list of series. Otherwise the number of active series decides: one gives its values, two or
    // more give the series names.
    if (FLegendStyle != lsAuto)
        FLegendStyleNow = FLegendStyle;
    else if (FCheckBoxes)
        FLegendStyleNow = lsSeries;
    else {
        const TCustomChart* chart = GetChart();
        FLegendStyleNow = chart && chart->CountActiveSeries() >= 2 ? lsSeries : lsValues;
    }
}

String TCustomChartLegend::FormattedLegend(Integer Index)
{
    TCustomChart* chart = GetChart();
    switch (FLegendStyleNow) {
    case lsSeries:
        // Index counts legend lines, not the chart's series. The flag restricts the count to
        // active series unless there are check boxes, where inactive series have a line too.
        // CalcTotalCount and DrawItemSymbol count the same way, and the three must stay in step or
        // texts and symbols would belong to different series.
        return chart->SeriesTitleLegend(Index, !FCheckBoxes);
    case lsValues:
        return chart->FormattedValueLegend(GetLegendSeries(), Index);
    case lsLastValues: {
        TChartSeries* series = chart->SeriesLegend(Index, !FCheckBoxes);
        if (!series)
            return String();
        // The last item is the count less one. A series without items gives -1, the index for
        // which FormattedValue returns an empty text.
        return chart->FormattedValueLegend(series, series->CountLegendItems() - 1);
    }
    case lsSeriesGroups:
        return chart->GetSeriesGroups()->Get(Index)->GetName();
    case lsAuto:
        break;
    }
    return String();
}

String TCustomChartLegend::FormattedValue(TChartSeries* Series, Integer ValueIndex)
{
    if (ValueIndex == -1)
        return String();
    String text = Series->LegendString(ValueIndex, FTextStyle);
    // Every legend line has the same height and is written as a single row, so line breaks inside
    // a label become blanks.
    std::replace(text.begin(), text.end(), TeeLineSeparator, ' ');
    return text;
}

void TCustomChartLegend::PrepareSymbolPen()
{
    GetChart()->SetLegendPen(FSymbol->GetDefaultPen() ? nullptr : FSymbol->GetPen());
}

Integer TCustomChartLegend::CalcItemHeight()
{
    // Measures the font now selected in the canvas, so the caller must assign the legend's font
    // first, as DrawLegend and Clicked do. For example, a font height of 13 with check boxes is
    // raised to 17; a spacing of 2 and a visible dividing line of width 1 in a vertical legend
    // make it 20.
    Integer height = FParent->GetCanvas3D()->GetFontHeight();
    if (HasCheckBoxes())
        height = std::max(height, Integer(17));
    height += FVertSpacing;
    if (GetVertical() && FDividingLines->GetVisible())
        height += FDividingLines->GetWidth();
    return height;
}

Integer TCustomChartLegend::FirstItemTop() const
{
    Integer top = GetShapeBounds().Top;
    if (!FTitleShown)
        return top;
    // Relies on FTitleShown and on the title's height, which DrawLegend settles before the layout.
    // A box top of 20, a title height of 15 and a title shadow of 3 put the first item at 40. The
    // shadow's absolute size is used, so one that points upward takes room as well.
    top += FTitle->GetHeight() + 2;
    TTeeShadow* shadow = FTitle->GetShadow();
    if (!FTitle->GetTransparent() && shadow && shadow->GetVisible())
        top += std::abs(shadow->GetVertSize());
    return top;
}

Integer TCustomChartLegend::CalcTotalCount() const
{
    const TCustomChart* chart = GetChart();
    Integer count = 0;
    switch (FLegendStyleNow) {
    case lsSeriesGroups:
        count = chart->GetSeriesGroups()->GetCount();
        break;
    case lsSeries:
    case lsLastValues:
        for (Integer i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* series = chart->GetSeries(i);
            if (series->GetShowInLegend() && (series->GetActive() || FCheckBoxes))
                ++count;
        }
        // The count covers the lines from FFirstValue to the end. Ten lines with a first value of
        // 3 leave 7; a first value of 12 would give -2, which the final max turns into 0.
        count -= FFirstValue;
        break;
    case lsValues:
        // GetLegendSeries can return a series that is hidden from the legend, so this is tested
        // again; the count is then 0.
        if (TChartSeries* series = GetLegendSeries(); series && series->GetShowInLegend())
            count = series->CountLegendItems() - FFirstValue;
        break;
    case lsAuto:
        break;
    }
    return std::max(count, Integer(0));
}

Integer TCustomChartLegend::ExtraSize(Integer Size)
{
    // Size passes through the handler when one is set and otherwise comes back unchanged. Clicked
    // calls this with 0 to learn the extra alone.
    if (OnExtraSize)
        OnExtraSize(this, Size);
    return Size;
}

// ---- Layout ------------------------------------------------------------------------------------

void TCustomChartLegend::FormatTexts(TLayout& L)
{
    // Both ends of the range are included, so an empty legend has a last index one below the
    // first. The max also covers a negative count, which a chart too small for the frame can
    // produce.
    const Integer count = FLastIndex - FFirstValue + 1;
    L.Texts.assign(static_cast<std::size_t>(std::max(count, Integer(0))), {});
    TCustomChart* chart = GetChart();
    for (Integer k = 0; k < count; ++k) {
        // Inverting changes only the order in which the texts are asked for, and so the order in
        // which handlers see them. Each text is still stored under its own index.
        const Integer t = FInverted ? FLastIndex - k : FFirstValue + k;
        const String text = chart->InternalFormattedLegend(this, t);
        // Columns end at the separator; what follows the last cut is one more.
        auto& columns = L.Texts[static_cast<std::size_t>(t - FFirstValue)];
        std::size_t start = 0;
        Integer column = 0;
        // Writing | for the separator, "12|Apples" gives the columns "12" and "Apples". In "a|b|c"
        // the loop stops after the second cut and "c" is dropped. A text without a separator fills
        // the first column and leaves the second empty.
        for (std::size_t i = 0; i < text.size() && column < 2; ++i)
            if (text[i] == TeeColumnSeparator) {
                columns[static_cast<std::size_t>(column++)] = text.substr(start, i - start);
                start = i + 1;
            }
        if (column < 2 && start < text.size())
            columns[static_cast<std::size_t>(column)] = text.substr(start);
    }
}

void TCustomChartLegend::CalcColumnWidths(TLayout& L)
{
    TCanvas3D* canvas = FParent->GetCanvas3D();
    // Without automatic widths the values already in FTextColumnWidths are used as they are.
    if (FAutoColumnWidths) {
        for (std::size_t column = 0; column < 2; ++column) {
            Integer widest = 0;
            for (Integer t = FFirstValue; t <= FLastIndex; ++t) {
                String text = L.Texts[static_cast<std::size_t>(t - FFirstValue)][column];
                // Texts edited by hand replace the formatted ones in the measurement, because
                // DrawItemTexts will draw them instead. The list's plain Get checks that the slot
                // is filled before the item is used.
                if (FItems->GetTextsEdited() && t < FItems->GetCount() && FItems->TList::Get(t)) {
                    TLegendItem* item = FItems->Get(t);
                    text = column == 0 ? item->GetText() : item->GetText2();
                }
                const Integer width = GetTextFormat() == ttfHtml ? HtmlTextExtent(canvas, text).cx
                                                                 : canvas->TextWidth(text);
                widest = std::max(widest, width);
            }
            FTextColumnWidths[column] = widest;
        }
    }
    // Only columns with some text count, each with its gap. Widths of 30 and 50 with a blank of 4
    // give 33 + 53 = 86; if the second column is empty the sum is 33.
    L.TextWidth = 0;
    for (Integer width : FTextColumnWidths)
        if (width > 0)
            L.TextWidth += width + L.SpaceWidth - 1;
}

void TCustomChartLegend::CalcSymbolTextPlaces(TLayout& L, Integer X)
{
    // With X at 100 and a text width of 86, a symbol on the right puts the text at 106 and the
    // symbol at 192.
    if (FSymbol->GetPosition() == spRight) {
        L.TextX = X + 6;
        L.SymbolX = X + L.TextWidth + 6;
        return;
    }
    // With X at 100 and a symbol 20 wide, the symbol spans 106 to 126 and the text starts at 130.
    // A symbol shadow of 3 to the right moves the text to 133; a shadow to the left does not move
    // it.
    L.SymbolX = X + 6;
    L.TextX = X + FSymbolPixelWidth + 10;
    TTeeShadow* shadow = FSymbol->GetShadow();
    if (shadow->GetVisible() && shadow->GetHorizSize() > 0)
        L.TextX += shadow->GetHorizSize();
}

bool TCustomChartLegend::LayoutVertical(TLayout& L)
{
    TCustomChart* chart = GetChart();
    const TRect& bounds = chart->GetChartBounds();
    const TRect& rect = chart->GetChartRect();
    // FTopPos is a percentage of the panel's height: 10 in bounds from 0 to 400 puts the top at
    // 40. Only Top is settled here, since FirstItemTop needs it now; PlaceBox works out the other
    // sides.
    if (!FCustomPosition) {
        TRect box = GetShapeBounds();
        box.Top =
            bounds.Top + static_cast<Integer>(Round(FTopPos * (bounds.Bottom - bounds.Top) * 0.01));
        SetShapeBounds(box);
    }
    FColumnCount = 1;
    const Integer first = FirstItemTop();
    // Lines that do not fit above the chart rectangle's bottom are left out. With the bottom at
    // 300, a frame of 1, the first item at 42 and lines of 16, 256 / 16 = 16 lines fit. The test
    // also keeps a line height of zero out of the division.
    if (first >= rect.Bottom || L.ItemHeight <= 0)
        FRowCount = 0;
    else
        FRowCount = std::min(FTotalCount, (rect.Bottom - 2 * L.FrameWidth - first) / L.ItemHeight);
    FLastIndex = FFirstValue + std::min(FTotalCount, FRowCount) - 1;
    // Must follow the calculation of FLastIndex, as only the lines that fit are formatted.
    FormatTexts(L);
    return FLastIndex >= FFirstValue;
}

bool TCustomChartLegend::LayoutHorizontal(TLayout& L)
{
    TCustomChart* chart = GetChart();
    const TRect& rect = chart->GetChartRect();
    // Provisionally takes in every line, because the widest text of all decides the column width
    // and with it how many columns fit. FLastIndex is cut back at the end. The texts then hold
    // more lines than are drawn, but their indices stay valid.
    FLastIndex = FFirstValue + FTotalCount - 1;
    FormatTexts(L);
    CalcColumnWidths(L);
    FSymbolPixelWidth = FSymbol->CalcWidth(L.TextWidth);
    if (!FCustomPosition) {
        TRect box = GetShapeBounds();
        // Only the edge facing the chart's border is fixed here. The height is not known yet, so
        // PlaceBox derives the opposite edge from it.
        if (FAlignment == laBottom) {
            Integer off = L.FrameWidth + 1;
            if (GetShadow() && GetShadow()->GetVisible())
                off += ExtraSize(GetShadow()->GetVertSize());
            box.Bottom = rect.Bottom - off;
        } else
            box.Top = rect.Top + L.FrameWidth + 1;
        SetShapeBounds(box);
    }
    const Integer columnWidth = FSymbolPixelWidth + L.TextWidth + 8 + (HasCheckBoxes() ? 27 : 0);
    // A text width of 86 and a symbol of 20 make a column of 114; a chart width of 400 with a
    // frame of 1 then holds 390 / 114 = 3 columns. Without room or a usable width there are no
    // columns, which leads to an empty range.
    if (rect.Right <= 8 || columnWidth <= 0)
        FColumnCount = 0;
    else
        FColumnCount =
            std::min(FTotalCount, (chart->GetChartWidth() - 2 * L.FrameWidth - 8) / columnWidth);
    if (FColumnCount < 1)
        FRowCount = 0;
    else {
        // Rounds up, so a partly filled last row counts: 10 lines in 3 columns need 4 rows. If
        // FMaxNumRows is 2, only 2 rows remain and the first 6 lines are shown.
        FRowCount = FTotalCount / FColumnCount + (FTotalCount % FColumnCount > 0 ? 1 : 0);
        FRowCount = std::min(FRowCount, FMaxNumRows);
    }
    FLastIndex = FFirstValue + std::min(FTotalCount, FColumnCount * FRowCount) - 1;
    return FLastIndex >= FFirstValue;
}

// Height, width and place of the box (steps 9.1 to 9.4).
void TCustomChartLegend::PlaceBox(TLayout& L)
{
    TCustomChart* chart = GetChart();
    const TRect& rect = chart->GetChartRect();
    TRect box = GetShapeBounds();
    const bool checkBoxes = HasCheckBoxes();

    // A tenth of a line is left above and below the items. Lines of 20 give an offset of 2, and
    // three rows make a height of 60 + 2 + 4 = 66 before title and shadow.
    L.TopOffset = static_cast<Integer>(Round(L.ItemHeight * 0.1));
    Integer height = L.ItemHeight * FRowCount + 2 + 2 * L.TopOffset;
    if (FTitleShown) {
        height += FTitle->GetHeight() + 4;
        TTeeShadow* shadow = FTitle->GetShadow();
        if (!FTitle->GetTransparent() && shadow && shadow->GetVisible())
            height += std::abs(shadow->GetVertSize());
    }
    TTeeShadow* symbolShadow = FSymbol->GetShadow();
    // The box grows only by the part of the symbol's shadow that exceeds a sixth of a line. With
    // lines of 18 and a shadow of 5, that is 5 - 3 = 2.
    if (FSymbol->GetVisible() && symbolShadow->GetVisible() &&
        L.ItemHeight / 6 < symbolShadow->GetVertSize())
        height += symbolShadow->GetVertSize() - L.ItemHeight / 6;
    // A legend at the bottom keeps the lower edge that LayoutHorizontal set and grows upward. In
    // the other cases the top is fixed.
    if (FAlignment == laBottom && !FCustomPosition)
        box.Top = box.Bottom - height;
    else
        box.Bottom = box.Top + height;

    Integer x = 0;
    if (GetVertical()) {
        // LayoutVertical has only formatted the texts, so a vertical legend measures its columns
        // here; a horizontal one needed the widths earlier to count its columns.
        CalcColumnWidths(L);
        Integer width = L.TextWidth + 12;
        // Series groups have no symbol, so no width is kept for one.
        FSymbolPixelWidth = FLegendStyleNow == lsSeriesGroups ? 0 : FSymbol->CalcWidth(width);
        width += FSymbolPixelWidth;
        if (FSymbol->GetVisible() && symbolShadow->GetVisible())
            width += symbolShadow->GetHorizSize();
        width = ExtraSize(width);
        if (FTitleShown)
            width = std::max(width, FTitle->TotalWidth());
        if (FCustomPosition || FAlignment == laLeft) {
            if (!FCustomPosition)
                box.Left = rect.Left + L.FrameWidth + 1;
        } else {
            // A legend on the right is anchored at its right edge, moved in by its shadow. The 15
            // pixels taken off for check boxes match the 4 + 11 added to x below, so adding the
            // width to x brings the right edge back to the same place.
            box.Right = rect.Right - L.FrameWidth - 1;
            if (GetShadow() && GetShadow()->GetVisible())
                box.Right -= GetShadow()->GetHorizSize();
            box.Left = box.Right - width - (checkBoxes ? 15 : 0);
        }
        x = box.Left;
        if (checkBoxes) {
            L.CheckX = box.Left + 4;
            x = L.CheckX + 11;
        }
        box.Right = x + width;
    } else {
        Integer width = FColumnCount * (L.TextWidth + FSymbolPixelWidth + 8) + 6;
        if (checkBoxes)
            width += 15 * FColumnCount + 4;
        if (FTitleShown)
            width = std::max(width, FTitle->TotalWidth());
        // Working with half the width keeps the box symmetrical around the chart's centre and
        // never wider than the chart; an odd width loses one pixel.
        const Integer half = std::min(chart->GetChartWidth(), width) / 2;
        if (!FCustomPosition) {
            const TRect& bounds = chart->GetChartBounds();
            // In a horizontal legend FTopPos shifts the box to the right of the centre, as a
            // percentage of the free width. A value of 10 with bounds 400 wide and a box of 300
            // shifts it by 10 pixels; 0 leaves it centred.
            box.Left = chart->GetChartXCenter() - half +
                       static_cast<Integer>(
                           Round(FTopPos * ((bounds.Right - bounds.Left) - 2 * half) * 0.01));
        }
        box.Right = box.Left + 2 * half;
        x = box.Left;
        if (checkBoxes) {
            L.CheckX = box.Left + 4;
            x = box.Left + 15;
        }
    }
    CalcSymbolTextPlaces(L, x);
    // The handler gets the finished box by reference. What it leaves there becomes the shape's
    // bounds, which the drawing, FirstItemTop and ResizeChartRect then use.
    if (chart->OnGetLegendRect)
        chart->OnGetLegendRect(chart, box);
    SetShapeBounds(box);
}

void TCustomChartLegend::ResizeChartRect(const TLayout&)
{
    // A legend at a custom position lies over the chart and takes no room from it.
    if (!FResizeChart || FCustomPosition)
        return;
    TCustomChart* chart = GetChart();
    TRect rect = chart->GetChartRect();
    const TRect& box = GetShapeBounds();
    switch (FAlignment) {
    case laLeft:
        rect.Left = box.Right;
        break;
    case laRight:
        rect.Right = box.Left;
        break;
    case laTop:
        rect.Top = box.Bottom;
        if (chart->GetShadow()->GetVisible())
            rect.Top += chart->GetShadow()->GetVertSize();
        break;
    case laBottom:
        rect.Bottom = box.Top;
        break;
    }
    if (GetVertical()) {
        // A margin of 0 means automatic: 3 % of the chart's width here, so 18 pixels for a width
        // of 600, and 4 % of its height for a horizontal legend.
        const Integer margin = FHorizMargin == 0 ? 3 * chart->GetChartWidth() / 100 : FHorizMargin;
        if (FAlignment == laLeft)
            rect.Left += margin;
        else
            rect.Right -= margin;
    } else {
        const Integer margin = FVertMargin == 0 ? 4 * chart->GetChartHeight() / 100 : FVertMargin;
        if (FAlignment == laTop)
            rect.Top += margin;
        else
            rect.Bottom -= margin;
    }
    chart->SetChartRect(rect);
    // Must come after SetChartRect, so that the chart's width and height follow the reduced
    // rectangle.
    chart->ReCalcWidthHeight();
}

void TCustomChartLegend::DrawLegend()
{
    // The steps depend on each other: the style decides the line count, the font decides the line
    // height, and both feed the layout, which PlaceBox and the items build on. The chart rectangle
    // is reduced last, because the layout still measures against the full one. There is no early
    // return, so the entity is always closed and a custom position always converted back.
    TCustomChart* chart = GetChart();
    TCanvas3D* canvas = chart->GetCanvas3D();
    canvas->BeginEntity("Legend");
    CalcLegendStyle();
    TLayout L;
    if (GetFrame()->GetVisible())
        L.FrameWidth = GetFrame()->GetWidth();
    // A bevel takes precedence over the frame: its width replaces the frame's and is not added to
    // it.
    if (GetBevel() != bvNone)
        L.FrameWidth = GetBevelWidth();

    const TRect& bounds = chart->GetChartBounds();
    // A custom position is stored relative to the panel's bounds and is moved to canvas
    // coordinates for the drawing. In percent units the place is worked out anew each time, so 25
    // % of a width of 400 gives 100, while the box keeps its size.
    if (FCustomPosition) {
        TRect box = GetShapeBounds();
        if (FPositionUnits == muPercent) {
            const Integer width = box.Right - box.Left;
            const Integer height = box.Bottom - box.Top;
            box.Left = static_cast<Integer>(Round(FLeftPercent * chart->GetWidth() * 0.01));
            box.Top = static_cast<Integer>(Round(FTopPercent * chart->GetHeight() * 0.01));
            box.Right = box.Left + width;
            box.Bottom = box.Top + height;
        }
        box = TRect{box.Left + bounds.Left, box.Top + bounds.Top, box.Right + bounds.Left,
                    box.Bottom + bounds.Top};
        SetShapeBounds(box);
    }

    TChartPage* pages = chart->GetPages();
    const Integer perPage = pages->GetMaxPointsPerPage();
    // When values are listed page by page, the legend starts at the page's first value and shows
    // at most one page. With 120 values, 50 per page and a page starting at 100, 20 lines remain.
    // This overwrites a first value set by the user.
    const bool paged = FLegendStyleNow == lsValues && FCurrentPage && perPage > 0;
    if (paged)
        FFirstValue = pages->FirstValueIndex();
    else if (perPage > 0 && FLegendStyleNow != lsValues)
        FFirstValue = 0;
    // FFirstValue must be settled by now, since it is subtracted from the count.
    FTotalCount = CalcTotalCount();
    if (paged)
        FTotalCount = std::min(FTotalCount, perPage);

    chart->SetLegendColor(GetColor());
    // The font has to be in the canvas before the blank and the line height are measured.
    canvas->AssignFont(GetFont());
    L.SpaceWidth = canvas->TextWidth(String(" "));
    L.ItemHeight = CalcItemHeight();
    FTitleShown = FTitle->GetVisible() && FTitle->GetText()->GetCount() > 0;
    if (FTitleShown) {
        FTitle->CalcHeight();
        // Measuring the title may leave the title's font in the canvas, so the legend's own is put
        // back before the item texts are measured.
        canvas->AssignFont(GetFont());
    }

    const bool lines = GetVertical() ? LayoutVertical(L) : LayoutHorizontal(L);
    if (lines) {
        PlaceBox(L);
        Draw();
        if (FTitleShown) {
            FTitle->CalcShapeBounds(GetShapeBounds());
            FTitle->Draw();
            FTitle->DrawText();
            canvas->AssignFont(GetFont());
        }
        // Items left from the last drawing are dropped, so that this one records them afresh.
        // Texts edited by hand would be lost that way and are kept.
        if (!FItems->GetTextsEdited())
            FItems->ClearItems();
        for (Integer t = FFirstValue; t <= FLastIndex; ++t)
            DrawItem(L, t, FInverted ? FLastIndex - t : t - FFirstValue);
        ResizeChartRect(L);
    }

    // Takes the offset added above off again. Without this the box would move by the panel's
    // origin at every drawing.
    if (FCustomPosition) {
        const TRect& box = GetShapeBounds();
        SetShapeBounds(TRect{box.Left - bounds.Left, box.Top - bounds.Top, box.Right - bounds.Left,
                             box.Bottom - bounds.Top});
    }
    canvas->EndEntity();
}

// ---- One line
// ------------------------------------------------------------------------------------

namespace {

// In these styles the first column is aligned to its right edge, so that figures of different
// length line up; the next function answers the same for the second column.
bool LegendFirstColumnRight(TLegendTextStyle Style)
{
    switch (Style) {
    case ltsLeftValue:
    case ltsLeftPercent:
    case ltsXValue:
    case ltsValue:
    case ltsPercent:
    case ltsXAndValue:
    case ltsXAndPercent:
        return true;
    default:
        return false;
    }
}

bool LegendSecondColumnRight(TLegendTextStyle Style)
{
    switch (Style) {
    case ltsRightValue:
    case ltsRightPercent:
    case ltsXAndValue:
    case ltsXAndPercent:
        return true;
    default:
        return false;
    }
}

} // namespace

void TCustomChartLegend::DrawItem(TLayout& L, Integer Index, Integer Pos)
{
    if (Pos >= FTotalCount)
        return;
    TCustomChart* chart = GetChart();
    TCanvas3D* canvas = chart->GetCanvas3D();
    // Drawing the previous item's symbol can change the brush and the pen, so these are set again
    // for each item.
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    PrepareSymbolPen();

    const bool vertical = GetVertical();
    const bool checkBoxes = HasCheckBoxes();
    // Places run along the rows: with 3 columns, place 4 is row 1, column 1. A text width of 86
    // and a symbol of 20 then shift it by 114 pixels, or by 129 with check boxes.
    const Integer row = vertical ? Pos : Pos / FColumnCount;
    const Integer columnOffset =
        vertical
            ? 0
            : (Pos % FColumnCount) * (L.TextWidth + FSymbolPixelWidth + 8 + (checkBoxes ? 15 : 0));
    // With the first item at 42, an offset of 2, lines of 20 and a spacing of 4, row 1 starts at
    // 42 + 2 + 1 + 20 + 2 = 67.
    Integer y = FirstItemTop() + L.TopOffset + 1 + L.ItemHeight * row + FVertSpacing / 2;
    Integer x = L.TextX + columnOffset;
    Integer symbolX = L.SymbolX + columnOffset;
    // The handler may change all three places. The texts, the symbol, the check box's height and a
    // horizontal dividing line follow the changed values.
    if (chart->OnGetLegendPos)
        chart->OnGetLegendPos(chart, Index, x, y, symbolX);

    if (FFontSeriesColor) {
        TColor color = clBlack;
        if (FLegendStyleNow == lsSeries || FLegendStyleNow == lsLastValues) {
            if (TChartSeries* series = chart->SeriesLegend(Index, !FCheckBoxes))
                color = series->GetSeriesColor();
        } else if (TChartSeries* series = GetLegendSeries())
            color = series->LegendItemColor(Index);
        // This changes the font in the canvas, not the legend's own. Each item sets the colour
        // anew, or it would inherit that of the item before.
        canvas->GetFont()->SetColor(color);
    }
    DrawItemTexts(L, Index, Pos, x, y);

    TRect symbol;
    if (FItems->GetTextsEdited())
        symbol = FItems->Get(Index)->GetSymbolRect();
    else {
        // Continuous symbols touch each other, so the gaps remain only above the first and below
        // the last. With y at 45, lines of 20 and no spacing, a separate symbol spans 47 to 63,
        // while one in the middle of a continuous row of symbols spans 45 to 66. The test uses the
        // place on screen, so it also holds for an inverted legend.
        const bool continuous = FSymbol->GetContinuous();
        symbol = TRect{symbolX, y, symbolX + FSymbolPixelWidth, y + L.ItemHeight + 1};
        if (!(continuous && Pos > 0))
            symbol.Top += 2;
        if (!(continuous && Pos == FLastIndex - FFirstValue))
            symbol.Bottom -= FVertSpacing + 3;
        FItems->Get(Index)->SetSymbolRect(symbol);
    }
    const Integer checkY = y + (L.ItemHeight - FVertSpacing - 11) / 2 - 1;
    DrawItemSymbol(L, Index, symbol, checkY, columnOffset);

    // No line is drawn before the first item. In a horizontal legend a line runs the full height
    // of the box, so the first row alone draws them; the other rows would only repeat them.
    if (Pos > 0 && FDividingLines->GetVisible() && (vertical || row == 0)) {
        canvas->AssignVisiblePen(FDividingLines.get());
        canvas->SetBackMode(cbmTransparent);
        // Half the frame's width, rounded up, keeps the line's ends off the frame: a frame of 3
        // gives 2.
        const Integer inset = GetFrame()->GetVisible() ? (GetFrame()->GetWidth() + 1) / 2 : 0;
        const TRect& box = GetShapeBounds();
        if (vertical)
            canvas->DoHorizLine(box.Left + inset, box.Right - inset, y - FVertSpacing / 2);
        else
            canvas->DoVertLine(box.Left + columnOffset + 2, box.Top + inset, box.Bottom - inset);
    }
}

void TCustomChartLegend::DrawItemTexts(TLayout& L, Integer Index, Integer, Integer X, Integer Y)
{
    TCanvas3D* canvas = FParent->GetCanvas3D();
    const auto& texts = L.Texts[static_cast<std::size_t>(Index - FFirstValue)];
    const bool edited = FItems->GetTextsEdited() && Index < FItems->GetCount() &&
                        FItems->TList::Get(Index) != nullptr;
    const bool html = GetTextFormat() == ttfHtml;
    const Integer top = Y + (HasCheckBoxes() ? 1 : 0);
    Integer x = X - 2;
    Integer firstAlign = TA_LEFT;
    for (std::size_t column = 0; column < 2; ++column) {
        const Integer width = FTextColumnWidths[column];
        bool right = false;
        if (FLegendStyleNow != lsSeries)
            right = column == 0 ? LegendFirstColumnRight(FTextStyle)
                                : LegendSecondColumnRight(FTextStyle);
        // For a right-aligned column x moves to the column's right edge before the text is
        // written, for a left-aligned one after it, so both advance equally. Starting at 100 with
        // widths of 30 and 50 and a blank of 4, a right-aligned first column is written at 130 and
        // the second column begins at 134.
        if (right)
            x += width;
        const Integer align = right ? TA_RIGHT : TA_LEFT;
        if (column == 0)
            firstAlign = align;
        if (edited) {
            TLegendItem* item = FItems->Get(Index);
            if (column == 0) {
                // An edited item's first column goes where the item says, with its own alignment.
                // The second column has no stored place and keeps the calculated one.
                canvas->SetTextAlign(item->GetAlign());
                if (!item->GetText().empty())
                    canvas->TextOut(item->GetLeft(), item->GetTop(), item->GetText(), html);
            } else {
                canvas->SetTextAlign(align);
                if (!item->GetText2().empty())
                    canvas->TextOut(x, top, item->GetText2(), html);
            }
        } else {
            canvas->SetTextAlign(align);
            if (!texts[column].empty())
                canvas->TextOut(x, top, texts[column], html);
            // Records both texts together with the place and alignment of the first column, once
            // per item.
            if (column == 0)
                FItems->Get(Index)->Record(x, top, texts[0], texts[1], firstAlign);
        }
        if (!right)
            x += width;
        x += L.SpaceWidth;
    }
    // Left alignment is put back, so that text drawn next by others is not shifted.
    canvas->SetTextAlign(TA_LEFT);
}

void TCustomChartLegend::DrawSymbolOf(TChartSeries* Series, Integer ValueIndex, const TRect& R)
{
    // A handler replaces the whole drawing and is called even if the symbol has no width.
    if (FSymbol->OnDraw) {
        FSymbol->OnDraw(FSymbol.get(), Series, ValueIndex, R);
        return;
    }
    if (FSymbolPixelWidth <= 0)
        return;
    // A value index of -1 stands for the series as a whole, as in the series and last values
    // styles.
    if (Series && (ValueIndex != -1 || !Series->GetColorEachPoint())) {
        Series->DrawLegend(ValueIndex, R);
        return;
    }
    // A series coloured point by point draws nothing for its own line; it
    // gets the plain symbol, outlined with its pen, instead of a gap.
    if (Series) {
        TCanvas3D* canvas = GetChart()->GetCanvas3D();
        canvas->AssignVisiblePen(Series->GetPen());
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    FSymbol->Draw(clWhite, R);
}

void TCustomChartLegend::DrawItemSymbol(TLayout& L, Integer Index, const TRect& R, Integer CheckY,
                                        Integer ColumnOffset)
{
    TCustomChart* chart = GetChart();
    TCanvas* platformCanvas = chart->GetCanvas3D()->GetCanvas();
    const Integer checkX = L.CheckX + ColumnOffset;
    const bool checkForm = FCheckBoxesStyle == cbsCheck;
    switch (FLegendStyleNow) {
    case lsSeriesGroups:
        if (FCheckBoxes) {
            // Any state other than gaNo is shown as ticked, which agrees with DoMouseDown, where a
            // click on such a group switches it off.
            const bool marked = chart->GetSeriesGroups()->Get(Index)->GetActive() != gaNo;
            TeeDrawCheckBox(checkX, CheckY, platformCanvas, marked, GetColor(), checkForm);
        }
        return;
    case lsSeries:
    case lsLastValues:
        if (FCheckBoxes) {
            // With check boxes the line number also counts inactive series; without them only
            // active ones have a line, hence the different lookup below.
            TChartSeries* series = chart->SeriesLegend(Index, false);
            const bool marked = series && series->GetActive();
            TeeDrawCheckBox(checkX, CheckY, platformCanvas, marked, GetColor(), checkForm);
            DrawSymbolOf(series, -1, R);
        } else
            DrawSymbolOf(chart->ActiveSeriesLegend(Index), -1, R);
        return;
    case lsValues: {
        TChartSeries* series = GetLegendSeries();
        // The legend may list the values in another order than the series stores them, so the line
        // number is translated first.
        DrawSymbolOf(series, series ? series->LegendToValueIndex(Index) : Index, R);
        return;
    }
    case lsAuto:
        return;
    }
}

// ---- Hit tests and check boxes
// --------------------------------------------------------------------

Integer TCustomChartLegend::Clicked(Integer X, Integer Y)
{
    // Repeats the geometry of the last drawing, using the row and column counts, the title state
    // and the line range it left behind. A change to the layout has to be made here as well. The
    // result is the line's index, or -1 for no line.
    TRect box = GetShapeBounds();
    if (OnExtraSize)
        box.Right -= ExtraSize(0);
    if (!PointInRect(box, X, Y))
        return -1;
    // CalcItemHeight measures the canvas font, which other drawing may have changed since.
    FParent->GetCanvas3D()->AssignFont(GetFont());
    const Integer itemHeight = CalcItemHeight();
    const Integer first = FirstItemTop();
    Integer row = -1;
    for (Integer r = 0; r < FRowCount; ++r) {
        const Integer top = first + r * itemHeight + 1;
        // Both ends are included, so neighbouring rows share a pixel. The upper row gets it
        // because the search stops at the first match.
        if (Y >= top && Y <= top + itemHeight) {
            row = r;
            break;
        }
    }
    if (row == -1)
        return -1;
    if (FInverted)
        row = FRowCount - row - 1;
    if (GetVertical())
        return row + FFirstValue;
    if (FColumnCount <= 0)
        return -1;
    const Integer columnWidth = (box.Right - box.Left) / FColumnCount;
    Integer column = -1;
    for (Integer c = 0; c < FColumnCount; ++c) {
        const Integer left = box.Left + c * columnWidth + 1;
        if (X >= left && X <= left + columnWidth)
            column = c;
    }
    if (column == -1)
        return -1;
    Integer index = row * FColumnCount + column;
    // An inverted legend fills the cells from the last line down, so the empty cells of an
    // incomplete last row have to be taken off. For 7 lines in 3 columns, a click at the top left
    // gives row 2, column 0 and 2 * 3 + 3 - 0 - 1 = 8; one line in the last row means two empty
    // cells, so the result is 6, the last line.
    if (FInverted) {
        index = row * FColumnCount + FColumnCount - column - 1;
        const Integer rest = (FLastIndex - FFirstValue + 1) % FColumnCount;
        if (rest > 0)
            index -= FColumnCount - rest;
    }
    // Rejects empty cells after the last line: with 7 lines in 3 columns, row 2 and column 1 give
    // 7, which is above 6.
    if (index > FTotalCount - 1)
        return -1;
    return index + FFirstValue;
}

bool TCustomChartLegend::DoMouseDown(Integer Index)
{
    // True tells the caller that a check box used the click. Index is what Clicked returned, so -1
    // means that no line was hit.
    if (!HasCheckBoxes() || Index == -1)
        return false;
    TCustomChart* chart = GetChart();
    const bool radio = FCheckBoxesStyle == cbsRadio;
    if (FLegendStyleNow == lsSeriesGroups) {
        TSeriesGroups* groups = chart->GetSeriesGroups();
        if (radio) {
            // In radio style the clicked group is always switched on and the others off, so
            // clicking the active one again does not leave the legend without a choice.
            for (Integer i = 0; i < groups->GetCount(); ++i)
                groups->Get(i)->SetActive(i == Index ? gaYes : gaNo);
        } else {
            TSeriesGroup* group = groups->Get(Index);
            group->SetActive(group->GetActive() != gaNo ? gaNo : gaYes);
        }
        return true;
    }
    if (radio) {
        // The loop runs over legend lines, not the chart's series. Series hidden from the legend
        // have no line, so there may be fewer lines than series; the lookup then gives nullptr,
        // and hidden series keep their state.
        for (Integer i = 0; i < chart->SeriesCount(); ++i)
            if (TChartSeries* series = chart->SeriesLegend(i, false))
                series->SetActive(i == Index);
    } else if (TChartSeries* series = chart->SeriesLegend(Index, false))
        series->SetActive(!series->GetActive());
    return true;
}

// ---- TChartLegend
// ----------------------------------------------------------------------------------

void TChartLegend::Publish(TPublisher<TChartLegend>& p)
{
    using L = TChartLegend;
    // A value equal to its default is not written to a form description. Each default must
    // therefore match the value a new legend starts with, or such a setting would be lost on
    // loading.
    p.Property("Alignment", &L::GetAlignment, &L::SetAlignment).Default(laRight);
    p.Property("Bevel", &L::GetBevel, &L::SetBevel).Default(bvNone);
    p.Property("BevelWidth", &L::GetBevelWidth, &L::SetBevelWidth).Default(2);
    p.Property("Brush", &L::GetBrush, &L::SetBrush);
    p.Property("CheckBoxes", &L::GetCheckBoxes, &L::SetCheckBoxes).Default(false);
    p.Property("CheckBoxesStyle", &L::GetCheckBoxesStyle, &L::SetCheckBoxesStyle).Default(cbsCheck);
    p.Property("Color", &L::GetColor, &L::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    // Published as ColorWidth but held by the symbol; both accessors pass the value on to it.
    p.Property("ColorWidth", &L::GetSymbolWidth, &L::SetSymbolWidth).Default(20);
    p.Property("CurrentPage", &L::GetCurrentPage, &L::SetCurrentPage).Default(true);
    // CustomPosition, Left and Top share one storage condition, so a position is written together
    // with the flag that makes it count.
    p.Property("CustomPosition", &L::GetCustomPosition, &L::SetCustomPosition)
        .Stored(&L::IsCustomPositionStored);
    p.Property("DividingLines", &L::GetDividingLines, &L::SetDividingLines);
    p.Property("FirstValue", &L::GetFirstValue, &L::SetFirstValue).Default(0);
    p.Property("Font", &L::GetFont, &L::SetFont);
    p.Property("FontSeriesColor", &L::GetFontSeriesColor, &L::SetFontSeriesColor).Default(false);
    p.Property("Frame", &L::GetFrame, &L::SetFrame);
    p.Property("Gradient", &L::GetGradient, &L::SetGradient);
    p.Property("HorizMargin", &L::GetHorizMargin, &L::SetHorizMargin).Default(0);
    p.Property("Inverted", &L::GetInverted, &L::SetInverted).Default(false);
    p.Property("Left", &L::GetLeft, &L::SetLeft).Stored(&L::IsCustomPositionStored);
    p.Property("LeftPercent", &L::GetLeftPercent, &L::SetLeftPercent).Default(0);
    p.Property("LegendStyle", &L::GetLegendStyle, &L::SetLegendStyle).Default(lsAuto);
    p.Property("MaxNumRows", &L::GetMaxNumRows, &L::SetMaxNumRows).Default(10);
    p.Property("Picture", &L::GetPicture, &L::SetPicture);
    p.Property("PositionUnits", &L::GetPositionUnits, &L::SetPositionUnits).Default(muPixels);
    p.Property("ResizeChart", &L::GetResizeChart, &L::SetResizeChart).Default(true);
    p.Property("Shadow", &L::GetShadow, &L::SetShadow);
    p.Property("ShapeStyle", &L::GetShapeStyle, &L::SetShapeStyle).Default(fosRectangle);
    p.Property("Symbol", &L::GetSymbol, &L::SetSymbol);
    p.Property("TextStyle", &L::GetTextStyle, &L::SetTextStyle).Default(ltsLeftValue);
    p.Property("Title", &L::GetTitle, &L::SetTitle);
    p.Property("Top", &L::GetTop, &L::SetTop).Stored(&L::IsCustomPositionStored);
    p.Property("TopPercent", &L::GetTopPercent, &L::SetTopPercent).Default(0);
    p.Property("TopPos", &L::GetTopPos, &L::SetTopPos).Default(10);
    p.Property("Transparency", &L::GetTransparency, &L::SetTransparency).Default(0);
    p.Property("Transparent", &L::GetTransparent, &L::SetTransparent)
        .Stored(&L::IsTransparentStored);
    p.Property("VertMargin", &L::GetVertMargin, &L::SetVertMargin).Default(0);
    p.Property("VertSpacing", &L::GetVertSpacing, &L::SetVertSpacing).Default(0);
    p.Property("Visible", &L::GetVisible, &L::SetVisible).Default(true);
}
