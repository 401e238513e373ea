// Value labels as the axes draw them, over ranges from tiny to huge on
// charts of several sizes: the rectangles of the drawn texts never overlap
// on one axis and stay inside the room the axis keeps across the chart;
// each label writes its value without rounding residue, and a logarithmic
// axis writes no power as 0.

#include "EngineTestSupport.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// A chart canvas that keeps every text drawn inside an axis (its title
// left out) with the rectangle the text covers, and still draws it.
class TLabelRecordingCanvas : public TTeeCanvas3D {
    STATION_CLASS(TLabelRecordingCanvas, TTeeCanvas3D)

public:
    struct TLabel {
        String Text;
        TRect Rect;
    };

    void BeginEntity(const String& Entity) override
    {
        Entities.push_back(Entity);
        if (Entity == "axis")
            Axes.emplace_back();
        TTeeCanvas3D::BeginEntity(Entity);
    }
    void EndEntity() override
    {
        if (!Entities.empty())
            Entities.pop_back();
        TTeeCanvas3D::EndEntity();
    }
    void TextOut3D(Integer X, Integer Y, Integer Z, const String& Text) override
    {
        if (!Entities.empty() && Entities.back() == "axis" && !Axes.empty()) {
            const Integer w = TextWidth(Text);
            const Integer h = GetFontHeight();
            const Integer align = GetTextAlign();
            const Integer left = (align & 6) == 6 ? X - w / 2 : (align & 6) == 2 ? X - w : X;
            const Integer top = (align & 8) == 8 ? Y - h : Y;
            Axes.back().push_back({Text, TRect{left, top, left + w, top + h}});
        }
        TTeeCanvas3D::TextOut3D(X, Y, Z, Text);
    }

    std::vector<String> Entities;
    std::vector<std::vector<TLabel>> Axes; // in the order the axes drew
};

String Describe(const TLabelRecordingCanvas::TLabel& Label)
{
    std::ostringstream out;
    out << '"' << Label.Text << "\" [" << Label.Rect.Left << ',' << Label.Rect.Top << ' '
        << Label.Rect.Right << ',' << Label.Rect.Bottom << ']';
    return out.str();
}

bool Overlap(const TRect& A, const TRect& B)
{
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

class AxisLabelRoom : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        Recorder = new TLabelRecordingCanvas;
        Panel->SetInternalCanvas(Recorder);
    }

    struct TRange {
        double Min;
        double Max;
    };
    // A size x size chart whose line runs over Range on Axis (the bottom or
    // the left one; the other runs 0 .. 2), drawn; the labels Axis drew.
    std::vector<TLabelRecordingCanvas::TLabel> Draw(TChartAxis* Axis, bool Logarithmic,
                                                    Integer Size, const TRange& Range)
    {
        const bool horizontal = Axis == Panel->GetBottomAxis();
        TChartAxis* other = horizontal ? Panel->GetLeftAxis() : Panel->GetBottomAxis();
        delete Line;
        Line = horizontal ? AddSeries<TTestLineSeries>({{Range.Min, 0}, {Range.Max, 2}})
                          : AddSeries<TTestLineSeries>({{0, Range.Min}, {2, Range.Max}});
        Panel->SetBounds(0, 0, Size, Size);
        Axis->SetLogarithmic(false);
        other->SetLogarithmic(false);
        other->SetMinMax(0, 2);
        Axis->SetMinMax(Range.Min, Range.Max);
        Axis->SetLogarithmic(Logarithmic);
        Recorder->Axes.clear();
        LastPicture = Panel->Picture();
        // Every label drawn became one of the axis' items, in drawing order.
        std::vector<String> items;
        for (Integer i = 0; i < Axis->GetItems().Count(); ++i)
            items.push_back(Axis->GetItems().Get(i)->GetText());
        for (const auto& drawn : Recorder->Axes) {
            std::vector<String> texts;
            for (const auto& label : drawn)
                texts.push_back(label.Text);
            if (texts == items)
                return drawn;
        }
        ADD_FAILURE() << "no axis drew the axis' labels";
        return {};
    }

    TLabelRecordingCanvas* Recorder = nullptr;
    TTestLineSeries* Line = nullptr;
    std::unique_ptr<TBitmap> LastPicture;
};

String Describe(const std::vector<TLabelRecordingCanvas::TLabel>& Labels)
{
    String all;
    for (const auto& label : Labels)
        all += "\n  " + Describe(label);
    return all;
}

// The digits a label's number carries, without leading or trailing zeros,
// separators, sign and exponent: "1.75E308" 3, "10,000" 1, "0.0001" 1.
std::size_t SignificantDigits(const String& Text)
{
    String digits;
    for (const char c : Text.substr(0, Text.find_first_of("Ee")))
        if (c >= '0' && c <= '9')
            digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == String::npos)
        return 0;
    return digits.find_last_not_of('0') - first + 1;
}

} // namespace

// Overlapping labels were drawn on a logarithmic axis ("100,000",
// "10,000,000,000" and "1,000,000,000,000,000" in one block between "1" and
// "1E20": its step came from the end labels only) and on one without a
// power inside its range (2, 2.1, 2.2 ... 8 one over the other); powers
// below 0.001 read "0"; labels wider than the end ones ("0.95" beside "1",
// "9.99999999999999E307") were cut at the chart's left edge.
TEST_F(AxisLabelRoom, LabelsNeverOverlapNorLeaveTheChart)
{
    const double largest = std::numeric_limits<double>::max();
    const std::vector<TRange> linear = {
        {0, 1},        {-1e6, 1e6},     {123456789, 123456790}, {2, 8},       {0.001, 1000},
        {1e-20, 1e20}, {1e-300, 1e300}, {1e300, largest},       {0, largest}, {-largest, largest},
    };
    const std::vector<TRange> powers = {
        {2, 8}, {4, 8}, {0.001, 1000}, {1, 1e6}, {1e-20, 1e20}, {1e-300, 1e300}, {1e300, largest},
    };
    for (TChartAxis* axis : {Panel->GetBottomAxis(), Panel->GetLeftAxis()})
        for (const bool logarithmic : {false, true})
            for (const Integer size : {200, 400, 800})
                for (const TRange& range : logarithmic ? powers : linear) {
                    const bool horizontal = axis == Panel->GetBottomAxis();
                    const auto labels = Draw(axis, logarithmic, size, range);
                    SCOPED_TRACE(String(horizontal ? "bottom" : "left") +
                                 (logarithmic ? " logarithmic " : " linear ") + IntToStr(size) +
                                 " px, " + FloatToStr(range.Min) + " .. " + FloatToStr(range.Max) +
                                 Describe(labels));
                    EXPECT_FALSE(labels.empty());
                    for (std::size_t i = 0; i < labels.size(); ++i) {
                        const TRect& r = labels[i].Rect;
                        if (logarithmic) {
                            EXPECT_NE(labels[i].Text, "0");
                        }
                        // Across the axis: the room the axis keeps for them.
                        if (horizontal)
                            EXPECT_TRUE(r.Top >= 0 && r.Bottom <= size) << Describe(labels[i]);
                        else
                            EXPECT_TRUE(r.Left >= 0 && r.Right <= size) << Describe(labels[i]);
                        for (std::size_t j = i + 1; j < labels.size(); ++j)
                            EXPECT_FALSE(Overlap(r, labels[j].Rect))
                                << Describe(labels[i]) << " over " << Describe(labels[j]);
                    }
                }
}

// Labels stepped down from the top one added its rounding residue up
// ("9.99999999999999E307" where 1E308 belongs, "5.80000000000001E299"); on
// a logarithmic axis the small powers read "0". Each label carries the
// digits of its multiple of the increment, each power its own.
TEST_F(AxisLabelRoom, LabelsWriteTheirValuesWithoutResidue)
{
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        bool Logarithmic;
        Integer Size;
        TRange Range;
        std::vector<String> Among;
    };
    const Case cases[] = {
        {false, 800, {0, largest}, {"1.75E308", "1E308", "9.5E307", "5E306", "0"}},
        {false, 400, {1e300, largest}, {"1E308", "2E307"}},
        {false, 800, {-1e300, 1e300}, {"6E299", "-6E299", "0"}},
        {false, 800, {-largest, largest}, {"1E308", "-1E308", "0"}},
        {true, 400, {1e-20, 1e20}, {"1E-20", "1E-10", "0.0001", "1", "1E20"}},
        {true, 800, {1e-300, 1e300}, {"1E-300", "1E-100", "1", "1E300"}},
    };
    for (const Case& c : cases) {
        const auto labels = Draw(Panel->GetLeftAxis(), c.Logarithmic, c.Size, c.Range);
        SCOPED_TRACE(FloatToStr(c.Range.Min) + " .. " + FloatToStr(c.Range.Max) + Describe(labels));
        std::vector<String> texts;
        for (const auto& label : labels) {
            texts.push_back(label.Text);
            EXPECT_LE(SignificantDigits(label.Text), 3u) << label.Text;
        }
        for (const String& text : c.Among)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
}

// Ranges a format or the label loops wrote badly: 1e-6 .. 9e-6 labelled "0"
// nine to forty-one times; 1e15 .. 1e15 + 50 put 21 of 22 labels below the
// minimum, off the chart; a logarithmic axis inside one decade (101 ..
// 109, 1.0001 .. 1.0009) had no label; subnormal powers read
// "9.99999999999997E-311" and overlapped; "#,##0.000000" on a logarithmic
// 20 .. 80000 showed none. On both axes, from 60 to 800 pixels, the labels
// read as distinct values inside the range, apart and (where the chart is
// wider than a label) within the room across the axis; a logarithmic axis
// always shows one, and from 200 pixels on a range inside one decade two.
TEST_F(AxisLabelRoom, LabelsReadAsDistinctValuesInsideTheRange)
{
    struct Case {
        bool Logarithmic;
        TRange Range;       // an axis spans 1e-10 at least
        const char* Format; // "" for the default
        Integer TwoFrom;    // the size from which two labels at least show
    };
    const Case cases[] = {
        {false, {1e-6, 9e-6}, "", 200},      {false, {1e15, 1e15 + 50}, "", 400},
        {false, {1.0001, 1.0009}, "", 400},  {true, {101, 109}, "", 200},
        {true, {1.0001, 1.0009}, "", 200},   {true, {1e-320, 1e-10}, "", 200},
        {true, {5e-324, 1e-10}, "", 200},    {true, {20, 80000}, "#,##0.000000", 400},
    };
    const Char separator = FormatSettings().ThousandSeparator;
    for (TChartAxis* axis : {Panel->GetBottomAxis(), Panel->GetLeftAxis()})
        for (const Case& c : cases)
            for (const Integer size : {60, 100, 200, 400, 800}) {
                const bool horizontal = axis == Panel->GetBottomAxis();
                const String format = axis->GetAxisValuesFormat();
                if (*c.Format)
                    axis->SetAxisValuesFormat(c.Format);
                const auto labels = Draw(axis, c.Logarithmic, size, c.Range);
                axis->SetAxisValuesFormat(format);
                if (size == 400)
                    LastPicture->SaveToFile(EngineCaptureName(
                        ("labels-" + String(horizontal ? "bottom-" : "left-") +
                         IntToStr(static_cast<Integer>(&c - cases)) + ".bmp")
                            .c_str()));
                SCOPED_TRACE(String(horizontal ? "bottom" : "left") +
                             (c.Logarithmic ? " logarithmic " : " linear ") + IntToStr(size) +
                             " px, " + FloatToStr(c.Range.Min) + " .. " + FloatToStr(c.Range.Max) +
                             Describe(labels));
                if (c.Logarithmic || size >= 200) {
                    EXPECT_FALSE(labels.empty());
                }
                if (size >= c.TwoFrom) {
                    EXPECT_GE(labels.size(), 2u);
                }
                const double slack = (c.Range.Max - c.Range.Min) * 1e-6;
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const TRect& r = labels[i].Rect;
                    String plain;
                    for (const Char ch : labels[i].Text)
                        if (ch != separator)
                            plain += ch;
                    double value = 0;
                    EXPECT_TRUE(TryStrToFloat(plain, value)) << Describe(labels[i]);
                    EXPECT_TRUE(value >= c.Range.Min - slack && value <= c.Range.Max + slack)
                        << Describe(labels[i]);
                    EXPECT_EQ(labels[i].Text.find("9999"), String::npos) << Describe(labels[i]);
                    // Below 200 pixels "1,000,000,000,000,050" is wider than the chart.
                    if (horizontal) {
                        EXPECT_TRUE(r.Top >= 0 && r.Bottom <= size) << Describe(labels[i]);
                    } else if (size >= 200) {
                        EXPECT_TRUE(r.Left >= 0 && r.Right <= size) << Describe(labels[i]);
                    }
                    for (std::size_t j = i + 1; j < labels.size(); ++j) {
                        EXPECT_NE(labels[i].Text, labels[j].Text);
                        EXPECT_FALSE(Overlap(r, labels[j].Rect))
                            << Describe(labels[i]) << " over " << Describe(labels[j]);
                    }
                }
            }
}
