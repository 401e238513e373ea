// What a series shows besides its points: the text of each point's mark
// and the placement of the marks, its legend rows (texts and symbols), its
// name, and random sample points for design state and gallery previews.

#include "chart/TeEngine/Series.h"

#include "chart/Teeconst.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"

#include <cmath>

// When set, CanAddRandomPoints also allows sample points outside design state.
bool TeeRandomAtRunTime = false;

// ---- Names ------------------------------------------------------------------------------------

String SeriesNameOrIndex(TCustomChartSeries* Series)
{
    String name = Series->GetName();
    if (name.empty() && Series->GetParentChart()) {
        // Counted from 1 for the reader: an unnamed series at index 0 gets the number 1. Without a
        // chart the name stays empty.
        const Integer index = Series->GetParentChart()->GetSeriesList().IndexOf(
            static_cast<TChartSeries*>(Series));
        name = TeeMsg_Series + IntToStr(index + 1);
    }
    return name;
}

String SeriesTitleOrName(TCustomChartSeries* Series)
{
    // Column separators in the title become spaces, so the title cannot be split into legend
    // columns. The fallback name is returned as it is.
    const String& title = Series->GetTitle();
    return title.empty() ? SeriesNameOrIndex(Series) : ReplaceChar(title, TeeColumnSeparator, ' ');
}

// ---- Mark texts -------------------------------------------------------------------------------
// A value that is no number or infinite is a null point's: marks and legend
// write no text for it (nor a percent of it), so it takes no room beside the
// others, whichever of the three it is.

namespace {

// A sum is written by Format while it lies within the doubles; beyond them
// ("68.99 % of INF" was the total of a pie past the largest double) in the
// general form with 15 digits, as a huge axis label is ("5.79769313486232E308"),
// its decimal exponent taken in the wider long double.
String ValueText(const String& Format, const TScaledSum& Sum)
{
    if (!Sum.IsFinite())
        return String();
    // The sum can be finite in its scaled form and still be infinite as a double; only that case
    // goes on below.
    const double value = Sum.Value();
    if (std::isfinite(value))
        return FormatFloat(Format, value);
    // Takes the sum at its own scale, then multiplies by 2 to the power of Shift in long double,
    // whose exponent range must be the wider one for this to stay finite.
    const long double wide = std::ldexp(static_cast<long double>(Sum.At(Sum.Shift())), Sum.Shift());
    long double exponent = std::floor(std::log10(std::fabs(wide)));
    // Keeps 14 decimals of the mantissa. Rounding can lift it to 10: 9.999999999999999 becomes 10,
    // which the next step turns into 1 with an exponent one higher.
    long double mantissa = std::nearbyint(wide / std::pow(10.0L, exponent) * 1e14L) / 1e14L;
    if (std::fabs(mantissa) >= 10) {
        mantissa /= 10;
        exponent += 1;
    }
    return FloatToStr(static_cast<double>(mantissa)) + "E" +
           IntToStr(static_cast<Integer>(exponent));
}

// Text of the point's value in the not mandatory list: written as a label of the horizontal axis
// if there is one, else in the series' value format. Empty for a value that is not finite.
String SeriesXText(TChartSeries* Series, Integer ValueIndex)
{
    const double x = Series->GetNotMandatoryList()->GetValue(ValueIndex);
    if (!std::isfinite(x))
        return String();
    if (TChartAxis* axis = Series->GetHorizAxisObject())
        return axis->LabelValue(x);
    return FormatFloat(Series->GetValueFormat(), x);
}

} // namespace

String TChartSeries::MarkPercent(Integer ValueIndex, bool AddTotal)
{
    const TScaledSum value = GetScaledMarkValue(ValueIndex);
    if (!value.IsFinite())
        return String();
    const TScaledSum total = FMandatoryList->GetScaledTotalABS();
    // A total of zero counts as 100 percent, which avoids the division. The sign is dropped, so a
    // share of -25 is written as 25.
    const double percent = total.IsZero() ? 100 : std::fabs(TScaledSum::Share(value, total, 100));
    String text = FormatFloat(FPercentFormat, percent);
    // The total goes through ValueText, so one beyond the largest double is still written as a
    // number.
    if (AddTotal)
        text = Format(FMarks->GetMultiLine() ? TeeMsg_DefaultPercentOf2 : TeeMsg_DefaultPercentOf,
                      {text, ValueText(FValueFormat, total)});
    return text;
}

String TChartSeries::GetMarkText(Integer ValueIndex)
{
    String text;
    TMarksItems& items = FMarks->GetItems();
    // The index is tested first, so asking for a text beyond the existing items does not call
    // GetOrCreate. An item with its own text takes precedence over the marks' style.
    TMarksItem* item = ValueIndex < items.Count() ? items.GetOrCreate(ValueIndex) : nullptr;
    if (item && item->HasText()) {
        text = item->GetText()->GetText();
        // Drops a single line break at the end, which would otherwise count as one more line when
        // the mark is measured.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
    } else {
        const String sep = FMarks->GetMultiLine() ? String(1, TeeLineSeparator) : String(" ");
        // Lambdas, so that value and label are only fetched for the styles that use them.
        const auto valueText = [&] {
            return ValueText(FValueFormat, GetScaledMarkValue(ValueIndex));
        };
        const auto labelOrValue = [&] {
            const String& label = FLabels.GetLabel(ValueIndex);
            return label.empty() ? valueText() : label;
        };
        switch (FMarks->GetStyle()) {
        case smsValue: text = valueText(); break;
        case smsPercent: text = MarkPercent(ValueIndex, false); break;
        case smsLabel: text = labelOrValue(); break;
        case smsLabelPercent: text = labelOrValue() + sep + MarkPercent(ValueIndex, false); break;
        case smsLabelValue: text = labelOrValue() + sep + valueText(); break;
        case smsLegend:
            // The chart builds the same text as for its legend. Its column separators stay in
            // multi-line marks and become spaces otherwise. Without a chart the text is empty.
            text = FParentChart ? FParentChart->FormattedValueLegend(this, ValueIndex) : "";
            if (!FMarks->GetMultiLine())
                text = ReplaceChar(text, TeeColumnSeparator, ' ');
            break;
        case smsPercentTotal: text = MarkPercent(ValueIndex, true); break;
        case smsLabelPercentTotal:
            text = labelOrValue() + sep + MarkPercent(ValueIndex, true);
            break;
        case smsXValue: text = SeriesXText(this, ValueIndex); break;
        case smsXY: text = SeriesXText(this, ValueIndex) + sep + valueText(); break;
        case smsSeriesTitle: text = SeriesTitleOrName(this); break;
        case smsPointIndex: text = IntToStr(ValueIndex); break;
        case smsPercentRelative: {
            // A first value of 0 gives INF or NAN, as the format prints them.
            const double value = GetMarkValue(ValueIndex);
            const double first = GetMarkValue(0);
            // Each value is given relative to the first: 50 and 75 give 100 and 150. The first
            // point is 100 without a division. If either value is not finite the text stays empty.
            if (std::isfinite(value) && std::isfinite(first))
                text = FormatFloat(FPercentFormat, ValueIndex == 0 ? 100
                                                   : TScaledSum::Share(value, TScaledSum(first), 100));
            break;
        }
        }
    }
    // Called last, also for a text set on a single item, and even when the text is empty.
    if (OnGetMarkText)
        OnGetMarkText(this, ValueIndex, text);
    return text;
}

// ---- Mark placement ---------------------------------------------------------------------------

void TChartSeries::CalculateMarkPosition(TTeeCustomShape* Shape, const String& Text, Integer X,
                                         Integer Y, TSeriesMarkPosition& Position)
{
    // Needs a parent chart. The font must be assigned before the height is read, since all sizes
    // below are measured on the canvas with that font.
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    FMarks->AssignFont(Shape);
    const Integer fontHeight = canvas->GetFontHeight();
    Integer width = 0;
    Integer height = 0;
    // HTML text is measured by the hook; with no hook installed it is measured as plain lines like
    // any other text.
    if (FMarks->GetTextFormat() == ttfHtml && TeeCanvasHooks.HtmlTextExtent) {
        const TSize size = TeeCanvasHooks.HtmlTextExtent(canvas, Text);
        width = size.cx;
        height = size.cy;
    } else {
        Integer lines = 0;
        width = FParentChart->MultiLineTextWidth(Text, lines);
        height = lines * fontHeight;
    }
    TMargins* margins = FMarks->GetMargins();
    // The margins are worked out from the bare text size, so this must come before their sizes are
    // added to it.
    margins->Calculate(width, height, fontHeight);
    width += margins->HorizSize();
    height += margins->VertSize();
    const bool symbol = FMarks->HasSymbol() && FMarks->GetSymbol()->ShouldDraw();
    // Widens the mark for the symbol: a font height of 16 adds 12.
    if (symbol)
        width += fontHeight - 4;
    // A visible frame of width 3 adds 2 and one of width 1 adds nothing, while a hidden frame adds
    // 1.
    const Integer grow = Shape->GetFrame()->GetVisible() ? Shape->GetFrame()->GetWidth() - 1 : 1;
    Position.Width = width + grow;
    Position.Height = height + grow;
    if (FMarks->HasSymbol())
        FMarks->GetSymbol()->SetShapeBounds(TRect{0, 0, fontHeight, fontHeight});
    // Placed last, when Position already holds the final width and height.
    FMarks->GetPositions().MoveTo(Position, X, Y);
}

void TChartSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position)
{
    FMarks->InternalDraw(ValueIndex, GetValueColor(ValueIndex), Text, Position);
}

void TChartSeries::DrawMarks()
{
    TSeriesMarkPosition position;
    // Must not be 0, as it is the divisor below. With 2 and a first visible point of 3, marks 4,
    // 6, 8 and so on are drawn, so the same points keep their marks while the chart scrolls.
    const Integer every = FMarks->GetDrawEvery();
    for (Integer i = Max(0, FFirstVisible); i <= FLastVisible; ++i) {
        // Counted over the whole series, not from the first visible point.
        if (i % every != 0 || IsNull(i) || !DrawsMarkOf(i))
            continue;
        // The text comes before the shape, so a null point or one with an empty text is left out
        // before MarkItem is asked for anything.
        const String text = GetMarkText(i);
        if (text.empty())
            continue;
        TTeeCustomShape* shape = FMarks->MarkItem(i);
        if (!shape->GetVisible())
            continue;
        CalculateMarkPosition(shape, text, CalcXPos(i), CalcYPos(i), position);
        DrawMark(i, text, position);
    }
}

Integer TChartSeries::MaxMarkWidth()
{
    // Takes in all points, not just the visible ones, and ignores the DrawEvery step. The result
    // is 0 when no mark qualifies.
    Integer widest = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (DrawsMarkOf(i) && FMarks->MarkItem(i)->GetVisible())
            widest = Max(widest, FMarks->TextWidth(i));
    return widest;
}

// ---- Legend ------------------------------------------------------------------------------------

String TChartSeries::LegendString(Integer LegendIndex, TLegendTextStyle Style)
{
    // Rows of the legend need not be in the order of the points, so everything below uses the
    // converted index.
    const Integer index = LegendToValueIndex(LegendIndex);
    const String label = FLabels.GetLabel(index);
    if (Style == ltsPlain)
        return label;
    const TScaledSum scaled = GetScaledMarkValue(index);
    // May be infinite although scaled is finite. It serves the date format only; the plain value
    // text is made from scaled.
    const double value = scaled.Value();
    const String sep(1, TeeColumnSeparator);
    const auto valueText = [&] {
        if (FMandatoryList->GetDateTime() && std::isfinite(value))
            return FormatDateTime(DateTimeDefaultFormat(value), value);
        return ValueText(FValueFormat, scaled);
    };
    // Keeps the sign of the share, where MarkPercent drops it. A total of zero gives 100 here too.
    const auto percentText = [&] {
        const TScaledSum total = FMandatoryList->GetScaledTotalABS();
        return scaled.IsFinite()
                   ? FormatFloat(FPercentFormat,
                                 total.IsZero() ? 100 : TScaledSum::Share(scaled, total, 100))
                   : String();
    };
    // With an empty label the text stands alone, without a separator that would open an empty
    // column.
    const auto withLabel = [&](const String& text, bool LabelFirst) {
        if (label.empty())
            return text;
        return LabelFirst ? label + sep + text : text + sep + label;
    };
    switch (Style) {
    case ltsPlain: break;
    case ltsLeftValue: return withLabel(valueText(), false);
    case ltsRightValue: return withLabel(valueText(), true);
    case ltsLeftPercent: return withLabel(percentText(), false);
    case ltsRightPercent: return withLabel(percentText(), true);
    case ltsXValue: return SeriesXText(this, index);
    case ltsValue: return valueText();
    case ltsPercent: return percentText();
    case ltsXAndValue: return SeriesXText(this, index) + sep + valueText();
    case ltsXAndPercent: return SeriesXText(this, index) + sep + percentText();
    }
    return label;
}

// Leaves both references as they are, so DrawLegend goes on with the legend's background colour
// and the series' brush style.
void TChartSeries::PrepareLegendCanvas(Integer, TColor&, TBrushStyle&) {}

void TChartSeries::DrawLegendShape(Integer, const TRect& Rect)
{
    FParentChart->DrawLegendShape(Rect);
}

void TChartSeries::DrawLegend(Integer ValueIndex, const TRect& Rect)
{
    // An index of -1 stands for the series as a whole, which has no single colour to show when
    // each point has its own.
    if (!FParentChart || (ValueIndex == -1 && FColorEachPoint))
        return;
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TColor color = ValueIndex == -1 ? GetSeriesColor() : LegendItemColor(ValueIndex);
    canvas->GetBrush()->SetColor(color);
    if (color == clNone)
        return;
    TColor backColor = FParentChart->GetLegendColor();
    TBrushStyle brushStyle = GetBrush()->GetStyle();
    // The series pen is set first; a pen of the legend, if there is one, replaces it after
    // PrepareLegendCanvas.
    canvas->AssignVisiblePen(GetPen());
    PrepareLegendCanvas(ValueIndex, backColor, brushStyle);
    if (TChartPen* legendPen = FParentChart->GetLegendPen())
        canvas->AssignVisiblePen(legendPen);
    // Tested after PrepareLegendCanvas, which may have changed it. A default colour falls back to
    // the legend's, and if that is default too, to the chart's.
    if (backColor == clDefault) {
        backColor = FParentChart->GetLegendColor();
        if (backColor == clDefault)
            backColor = FParentChart->GetColor();
    }
    // A temporary style: the series brush does not announce it, nor its return.
    TChartBrush* brush = GetBrush();
    const TBrushStyle oldStyle = brush->GetStyle();
    TPicture* image = brush->GetImageField();
    const bool hasBitmap = image && image->GetGraphic() && !image->GetGraphic()->GetEmpty();
    // A brush with a bitmap keeps its style, as the image would otherwise have to give way to the
    // pattern.
    const bool changed = brushStyle != oldStyle && !hasBitmap;
    const auto quietStyle = [brush](TBrushStyle Style) {
        const TNotifyEvent onChange = brush->OnChange;
        brush->OnChange = TNotifyEvent();
        brush->SetStyle(Style);
        brush->OnChange = onChange;
    };
    if (changed)
        quietStyle(brushStyle);
    // The style was changed on the series' own brush, so it must be put back on failure as well.
    try {
        // The colour is read back from the canvas brush rather than taken from the local variable,
        // so a change made there by PrepareLegendCanvas counts.
        FParentChart->SetBrushCanvas(canvas->GetBrush()->GetColor(), brush, backColor);
        DrawLegendShape(ValueIndex, Rect);
    } catch (...) {
        if (changed)
            quietStyle(oldStyle);
        throw;
    }
    if (changed)
        quietStyle(oldStyle);
}

// ---- Sample values ------------------------------------------------------------------------------

Integer TChartSeries::RandomValue(Integer Limit)
{
    return Random(Limit);
}

bool TChartSeries::CanAddRandomPoints() const
{
    return TeeRandomAtRunTime || GetComponentState().Contains(csDesigning);
}

// Ranges for sample points. If the chart already has points, the new ones share its axis ranges;
// otherwise Y runs from 0 to 1000 and X in steps of 1. For 4 points in an empty chart X is 0 to 3
// and StepX is 1.
TChartSeries::TRandomBounds TChartSeries::RandomBounds(Integer NumValues)
{
    double minY = 0;
    double maxY = 1000;
    double minX = 0;
    double maxX = 0;
    if (FParentChart && FParentChart->GetMaxValuesCount() > 0) {
        TChartAxis* vert = GetVertAxisObject();
        TChartAxis* horiz = GetHorizAxisObject();
        minY = vert ? FParentChart->MinYValue(vert) : 0;
        maxY = vert ? FParentChart->MaxYValue(vert) : 0;
        // An empty range is widened: 0 to 0 becomes 0 to 1000, and 50 to 50 becomes 50 to 100.
        if (maxY == minY)
            maxY = maxY == 0 ? 1000 : 2 * minY;
        minX = horiz ? FParentChart->MinXValue(horiz) : 0;
        maxX = horiz ? FParentChart->MaxXValue(horiz) : 0;
        if (maxX == minX)
            maxX = maxX == 0 ? NumValues - 1 : 2 * minX;
        // The ranges were read by axis direction. For a series whose mandatory values are X they
        // are exchanged, so that MinY and DifY describe the mandatory values in either case.
        if (!FYIsMandatory) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
    } else {
        minX = FXValues->GetDateTime() ? static_cast<double>(Date()) : 0;
        maxX = minX + NumValues - 1;
    }
    TRandomBounds b{};
    // A single point has no step to divide by, so it takes the whole range.
    b.StepX = NumValues > 1 ? (maxX - minX) / (NumValues - 1) : maxX - minX;
    // Keeps the range finite and within 32-bit size, also when the chart's values span nearly all
    // doubles.
    b.DifY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    b.MinY = minY;
    b.StartY = minY + RandomValue(100) * b.DifY * 0.01;
    b.StartX = minX;
    return b;
}

void TChartSeries::AddSampleValues(Integer NumValues, bool OnlyMandatory)
{
    const TRandomBounds b = RandomBounds(NumValues);
    // Each value moves from the last by at most half of this. A range of 1000 gives 250, so a step
    // lies between -125 and 122.5.
    const double h = b.DifY * 0.25;
    double x = b.StartX;
    double y = b.StartY;
    for (Integer i = 0; i < NumValues; ++i) {
        // fabs folds values below zero back up: 20 with a step of -125 becomes 105.
        y = std::fabs(y + RandomValue(100) * h * 0.01 - h * 0.5);
        // Only the first form leaves the other coordinate to Add. The last one exchanges the
        // arguments because the random values belong to X there.
        if (OnlyMandatory)
            Add(y);
        else if (FYIsMandatory)
            AddXY(x, y);
        else
            AddXY(y, x);
        x += b.StepX;
    }
}

void TChartSeries::FillSampleValues(Integer NumValues)
{
    if (NumValues < 0)
        throw ChartException(TeeMsg_FillSample);
    // Zero asks for the default number: FSampleCount if it is at least 1, else what
    // NumSampleValues returns.
    if (NumValues == 0)
        NumValues = FSampleCount < 1 ? NumSampleValues() : FSampleCount;
    Clear();
    RandSeed = RandomValue(7774444);
    // Paired with EndUpdate on both ways out, so a failure while adding does not leave the series
    // in its updating state.
    BeginUpdate();
    try {
        AddSampleValues(NumValues, false);
        CheckOrder();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Set once all points are in. ClearDataSources may then drop these samples, whereas it keeps
    // points that came from code.
    FPointsFromCode = false;
}

// Replaces the series' points with 4 samples and overwrites its mark and colour settings. A
// disabled series is silver; an enabled one takes default colour 0 if it is the chart's first and
// colour 3 otherwise. Without a chart an enabled series keeps its colour.
void TChartSeries::PrepareForGallery(bool IsEnabled)
{
    FillSampleValues(4);
    FMarks->SetVisible(false);
    FMarks->GetFont()->SetSize(7);
    FMarks->GetCallout()->SetLength(4);
    FMarks->SetDrawEvery(2);
    FColorEachPoint = true;
    if (!IsEnabled)
        SetSeriesColor(clSilver);
    else if (FParentChart)
        SetSeriesColor(FParentChart->GetSeriesList().IndexOf(this) == 0
                           ? FParentChart->GetDefaultColor(0)
                           : FParentChart->GetDefaultColor(3));
}
