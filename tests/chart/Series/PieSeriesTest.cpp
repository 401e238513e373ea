/*
 * Checks how a pie series lays out, draws, sorts and stores its slices, working on a real series
 * placed on a test chart panel. A typical case adds points, sets options, calls Panel->Picture()
 * and then reads back angles, labels, marks or pixel counts; the drawing comes first because it
 * works out the layout that the getters report. Other cases write the form as text and read it
 * into a second form to see what survives. Cases that loop over a table share one panel, so most
 * free their pie at the end of each pass: a pie left on the chart would take a share of the room
 * and hold the chart's 3D view.
 */
#include "SeriesTestSupport.h"

#include "chart/Chart/Legend.h"
#include "chart/Chart/Registry.h"
#include "chart/TeEngine/Marks.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <sstream>

namespace {

constexpr double Pi = std::numbers::pi;

class PieSeriesTest : public TSeriesFixture {
protected:
    // Marks are off unless asked for, because shown marks can narrow the circle and would disturb
    // tests that measure radii or pixels.
    TPieSeries* AddPie(const std::vector<double>& Values, bool Marks = false)
    {
        auto* pie = AddSeries<TPieSeries>(Values);
        pie->GetMarks()->SetVisible(Marks);
        return pie;
    }
    // The pixel at Radius times the slice's radius along its middle.
    static TPoint AlongMiddle(TPieSeries* Pie, Integer Index, double Radius)
    {
        TPoint p;
        // AngleToPos writes its result into p. The angles and radii it is given are those of the
        // last drawing, so callers draw first; Index must name a slice that exists, as operator[]
        // does not check it.
        Pie->AngleToPos(Pie->GetSliceAngles()[static_cast<std::size_t>(Index)].MidAngle,
                        Pie->GetXRadius() * Radius, Pie->GetYRadius() * Radius, p.X, p.Y);
        return p;
    }
};

TEST_F(PieSeriesTest, NewPieSeries)
{
    auto* pie = AddPie({});
    EXPECT_EQ(pie->GetAngleSize(), 360);
    EXPECT_TRUE(pie->GetColorEachPoint());
    EXPECT_EQ(pie->GetYValues()->GetName(), "Pie");
    EXPECT_EQ(pie->GetXValues()->GetName(), "");
    EXPECT_FALSE(pie->GetStoreXValues());
    EXPECT_FALSE(pie->GetVisibleByAxis());
    EXPECT_EQ(pie->GetMarks()->GetCallout()->GetLength(), 8);
    EXPECT_EQ(pie->GetShadow()->GetColor(), TColor(0xA0A0A0));
    EXPECT_EQ(pie->GetShadow()->GetSize(), 3);
    EXPECT_EQ(pie->GetGradient()->GetDirection(), gdRadial);
    EXPECT_EQ(pie->GetGradient()->GetStartColor(), clWhite);
    EXPECT_EQ(pie->GetOtherSlice()->GetText(), "Other");
    EXPECT_FALSE(pie->UseAxis());
    EXPECT_EQ(pie->NumSampleValues(), 8);
    EXPECT_EQ(GetClass("TPieSeries"), TPieSeries::StaticClass());
    // Built with an owner but no chart, to show that the legend of the other slice works without a
    // parent and takes the panel as soon as the series joins it.
    auto* loose = new TPieSeries(Form);
    EXPECT_FALSE(loose->GetOtherSlice()->GetLegend()->GetVisible());
    EXPECT_EQ(loose->GetOtherSlice()->GetLegend()->GetSeries(), loose);
    loose->SetParentChart(Panel);
    EXPECT_EQ(loose->GetOtherSlice()->GetLegend()->GetParent(), Panel);
    delete loose;
}

// 50, 30, 15, 5 with everything below 10 % gathered: the 5 becomes the
// "Other" slice, percents stay on the whole 100, the stored data keeps the
// four points of its own.
TEST_F(PieSeriesTest, OtherSliceGathersTheSmallValues)
{
    // The form reader creates components from the class names in the text, so the panel's test
    // class has to be registered before the text is read back.
    RegisterClass<TSeriesTestPanel>();
    static_cast<TComponent*>(Form)->SetName("PieForm");
    static_cast<TComponent*>(Panel)->SetName("Chart1");
    auto* pie = AddPie({50, 30, 15, 5});
    pie->SetName("Series1");
    pie->SetPointsFromCode(true);
    pie->GetOtherSlice()->SetStyle(poBelowPercent);
    pie->GetOtherSlice()->SetValue(10);
    // Drawing is what adds the gathered slice: four points go in and five are counted afterwards.
    // The checks below that use index 4 depend on this call.
    Panel->Picture();
    ASSERT_EQ(pie->Count(), 5);
    EXPECT_TRUE(pie->BelongsToOtherSlice(3));
    EXPECT_EQ(pie->OtherSliceIndex(), 4);
    // Only the 5 lies under 10 % of 100, so the gathered slice holds 5. The 15 stays a slice of
    // its own.
    EXPECT_EQ(pie->GetYValues()->GetValue(4), 5);
    EXPECT_EQ(pie->GetXLabel(4), "Other");
    EXPECT_EQ(pie->MarkPercent(0, false), "50 %");
    EXPECT_EQ(pie->MarkPercent(4, false), "5 %");
    // Five values give four legend rows, as the gathered point has none. Row 3 therefore stands
    // for value index 4, and a row number can't be used as a value index directly.
    EXPECT_EQ(pie->CountLegendItems(), 4);
    EXPECT_EQ(pie->LegendToValueIndex(3), 4);
    // The whole circle: 50 + 30 + 15 + the other 5.
    EXPECT_DOUBLE_EQ(pie->GetSliceAngles()[4].EndAngle, 2 * Pi);
    // The gathered point keeps its index but sweeps no angle. If it kept its 5 % as well, that
    // share would be drawn twice and the circle would pass 360 degrees.
    EXPECT_DOUBLE_EQ(pie->GetSliceAngles()[3].EndAngle, pie->GetSliceAngles()[3].StartAngle);

    const String text = ComponentToText(Form);
    auto other = std::make_unique<TForm>(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, other.get());
    // The live pie is back to four points with no new drawing: writing the text takes the extra
    // slice out of the series itself, so code holding index 4 across a save would point past the
    // end.
    EXPECT_EQ(pie->Count(), 4) << "written without the other slice";
    auto* copy = dynamic_cast<TPieSeries*>(other->FindComponent(pie->GetName()));
    ASSERT_NE(copy, nullptr) << text;
    EXPECT_EQ(copy->Count(), 4) << text;
    EXPECT_EQ(copy->GetOtherSlice()->GetStyle(), poBelowPercent);
    EXPECT_EQ(copy->GetOtherSlice()->GetValue(), 10);
    // Neither the extra point's label nor the default text of the other slice may appear. A stored
    // label would come back as a fifth, ordinary point.
    EXPECT_EQ(text.find("'Other'"), String::npos) << text;
}

// d 100, c 60, b 1, a 2 with the slices below 5 % gathered: through every
// sort the gathered slice stays one slice of 3, last, and the shares stay
// those of the data (d 100 of 163), before the next drawing and after it.
TEST_F(PieSeriesTest, SortsKeepTheOtherSlice)
{
    using TSort = std::function<void(TPieSeries*)>;
    // Builds a one-time sort: the order is in force just for the Sort call and is then cleared, so
    // the later drawing has no value order to apply and must leave the result as it is.
    const auto byValues = [](TChartListOrder Order) {
        return TSort([Order](TPieSeries* Pie) {
            Pie->GetYValues()->SetOrder(Order);
            Pie->GetYValues()->Sort();
            Pie->GetYValues()->SetOrder(loNone);
        });
    };
    struct Case {
        const char* Name;
        TSort Sort;
        std::vector<String> Labels;
    };
    // Other stays last in each row even where its value would place it elsewhere: ascending by
    // value, its 3 would fall between a with 2 and c with 60.
    const Case cases[] = {
        {"labels ascending", [](TPieSeries* Pie) { Pie->SortByLabels(loAscending); },
         {"a", "b", "c", "d", "Other"}},
        {"labels descending", [](TPieSeries* Pie) { Pie->SortByLabels(loDescending); },
         {"d", "c", "b", "a", "Other"}},
        {"values ascending", byValues(loAscending), {"b", "a", "c", "d", "Other"}},
        {"values descending", byValues(loDescending), {"d", "c", "a", "b", "Other"}},
        {"kept in order",
         [this](TPieSeries* Pie) {
             // Unlike byValues, this leaves the order set, so the drawing here and the one in the
             // loop below both run with it in force.
             Pie->GetYValues()->SetOrder(loAscending);
             Panel->Picture();
         },
         {"b", "a", "c", "d", "Other"}},
    };
    for (const Case& c : cases) {
        auto* pie = AddPie({});
        // The total is 163, so b has 0.61 % and a has 1.23 %, both under the limit of 5 %, while c
        // has 36.81 % and is kept.
        for (const auto& [value, label] :
             {std::pair{100.0, "d"}, {60.0, "c"}, {1.0, "b"}, {2.0, "a"}})
            pie->Add(value, label);
        pie->GetOtherSlice()->SetStyle(poBelowPercent);
        pie->GetOtherSlice()->SetValue(5);
        // The gathered slice must exist before the sort runs, otherwise the sort would see four
        // plain points and the case would prove nothing about it.
        Panel->Picture();
        c.Sort(pie);
        // The same checks run twice, first on what the sort itself left behind and then after a
        // drawing, so a drawing cannot hide a list that the sort left wrong.
        for (const char* when : {"sorted", "drawn"}) {
            if (String(when) == "drawn")
                Panel->Picture();
            std::vector<String> labels;
            for (Integer i = 0; i < pie->Count(); ++i)
                labels.push_back(pie->GetXLabel(i));
            EXPECT_EQ(labels, c.Labels) << c.Name << ", " << when;
            EXPECT_EQ(pie->OtherSliceIndex(), 4) << c.Name << ", " << when;
            // An EXPECT does not stop the test, so a wrong count skips the checks that read index
            // 4 and goes on to the next pass.
            if (pie->Count() != 5)
                continue;
            EXPECT_EQ(pie->GetYValues()->GetValue(4), 3) << c.Name << ", " << when;
            // The sort moves d, so its index is looked up by label. 100 of 163 is 61.35 % and 3 of
            // 163 is 1.84 %; counting a and b again beside the gathered slice would make the total
            // 166 and give 60.24 %.
            const auto d = std::find(labels.begin(), labels.end(), "d") - labels.begin();
            EXPECT_EQ(pie->MarkPercent(Integer(d), false), "61.35 %") << c.Name << ", " << when;
            EXPECT_EQ(pie->MarkPercent(4, false), "1.84 %") << c.Name << ", " << when;
            // Membership has to travel with the point and not stay at the old index. After the
            // ascending sort by label, a and b sit at 0 and 1; after the descending one they sit
            // at 2 and 3.
            for (Integer i = 0; i < 4; ++i)
                EXPECT_EQ(pie->BelongsToOtherSlice(i), labels[i] == "a" || labels[i] == "b")
                    << c.Name << ", " << when << " " << i;
        }
        delete pie;
    }
}

// 50, 40, 40, 20 and 40, 40, 40, 40 kept in order of size: equal slices
// stay in their order at every drawing.
TEST_F(PieSeriesTest, EqualSlicesKeepTheirOrderWhenKeptSorted)
{
    // The first set has one tie in the middle, the second is nothing but ties. Both are already in
    // descending order, so a correct sort has nothing to move.
    for (const std::vector<double>& values :
         {std::vector<double>{50, 40, 40, 20}, std::vector<double>{40, 40, 40, 40}}) {
        auto* pie = AddPie({});
        for (std::size_t i = 0; i < values.size(); ++i)
            pie->Add(values[i], "p" + std::to_string(i));
        pie->GetYValues()->SetOrder(loDescending);
        // The labels are compared after each drawing and not just at the end, because a sort that
        // swaps equal values could put them back on the next pass and look right after an even
        // number of drawings.
        for (Integer drawing = 1; drawing <= 4; ++drawing) {
            Panel->Picture();
            std::vector<String> labels;
            for (Integer i = 0; i < pie->Count(); ++i)
                labels.push_back(pie->GetXLabel(i));
            EXPECT_EQ(labels, (std::vector<String>{"p0", "p1", "p2", "p3"}))
                << values[3] << ", drawing " << drawing;
        }
        delete pie;
    }
}

// The other slice's members draw no mark, yet their marks were measured:
// a long one narrowed the pie as if it were shown. Their texts now change
// nothing in the picture.
TEST_F(PieSeriesTest, OtherSliceMembersTakeNoRoomForMarks)
{
    auto* pie = AddPie({50, 30, 15, 3, 2}, true);
    // The mark text includes the label, so a longer label would mean a wider mark.
    pie->GetMarks()->SetStyle(smsLabelPercent);
    pie->GetOtherSlice()->SetStyle(poBelowPercent);
    pie->GetOtherSlice()->SetValue(10);
    for (Integer i = 0; i < 5; ++i)
        pie->SetXLabel(i, String(1, char('A' + i)));
    const auto expected = Panel->Picture();
    const Integer width = pie->GetCircleWidth();
    // Index 3 holds the 3, which is under 10 % and so belongs to the other slice together with the
    // 2. Its own label should not be seen anywhere.
    pie->SetXLabel(3, "A member whose label is wider than the pie itself");
    const auto drawn = Panel->Picture();
    EXPECT_EQ(pie->GetCircleWidth(), width);
    // Rows are compared as raw bytes, three to a pixel, which leaves out any padding at the end of
    // a row. Counting the rows that differ gives one number to report instead of a failure for
    // each row.
    Integer differentRows = 0;
    for (Integer y = 0; y < expected->GetHeight(); ++y)
        differentRows += std::memcmp(expected->GetScanLine(y), drawn->GetScanLine(y),
                                     static_cast<std::size_t>(expected->GetWidth()) * 3) != 0;
    EXPECT_EQ(differentRows, 0);
}

// Kinds that show their marks from the start wrote nothing for hidden
// marks, which came back shown from the form text.
TEST_F(PieSeriesTest, HiddenMarksStayHiddenAfterFormText)
{
    RegisterClass<TSeriesTestPanel>();
    static_cast<TComponent*>(Form)->SetName("MarksForm");
    static_cast<TComponent*>(Panel)->SetName("Chart1");
    auto* bar = AddSeries<TBarSeries>({1});
    bar->SetName("Bar1");
    auto* pie = AddSeries<TPieSeries>({1});
    pie->SetName("Pie1");
    struct Case {
        const char* Name;
        bool Visible;
    };
    // The shown case guards the other direction: writing hidden for both would pass the first case
    // and fail this one.
    for (const Case& c : {Case{"hidden", false}, Case{"shown", true}}) {
        bar->GetMarks()->SetVisible(c.Visible);
        pie->GetMarks()->SetVisible(c.Visible);
        const String text = ComponentToText(Form);
        // A fresh form for each pass keeps the names Bar1 and Pie1 free and makes sure that the
        // state read comes from this text.
        auto other = std::make_unique<TForm>(nullptr);
        TStringStream stream(text);
        ReadComponentFromStream(&stream, other.get());
        for (const char* name : {"Bar1", "Pie1"}) {
            auto* copy = dynamic_cast<TChartSeries*>(other->FindComponent(name));
            ASSERT_NE(copy, nullptr) << text;
            EXPECT_EQ(copy->GetMarks()->GetVisible(), c.Visible) << c.Name << " " << name;
        }
    }
}

// A slice gets its absolute value over the sum of absolute values, times the angle size, and
// starts where the one before it ended. For 1, 1, 2 over 180 degrees that is 45, 45 and 90.
TEST_F(PieSeriesTest, SlicesShareTheAngleSize)
{
    struct Case {
        const char* Name;
        std::vector<double> Values;
        Integer AngleSize;
        std::vector<std::pair<double, double>> Angles; // start, end in degrees
    };
    // Two rows have no plain share to work out. With a total of zero each slice spans the whole
    // angle size instead of dividing by zero, and a value that is not a number counts as zero: it
    // gets the empty span 90 to 90 and leaves the total at 4.
    const Case cases[] = {
        {"whole circle", {1, 1, 2}, 360, {{0, 90}, {90, 180}, {180, 360}}},
        {"half circle", {1, 1, 2}, 180, {{0, 45}, {45, 90}, {90, 180}}},
        {"negative values count by size", {-1, 3}, 360, {{0, 90}, {90, 360}}},
        {"all zero", {0, 0, 0}, 180, {{0, 180}, {0, 180}, {0, 180}}},
        {"no number left out", {1, std::nan(""), 3}, 360, {{0, 90}, {90, 90}, {90, 360}}},
    };
    for (const Case& c : cases) {
        auto* pie = AddPie(c.Values);
        pie->SetAngleSize(c.AngleSize);
        Panel->Picture();
        ASSERT_EQ(pie->GetSliceAngles().size(), c.Angles.size()) << c.Name;
        for (std::size_t i = 0; i < c.Angles.size(); ++i) {
            const TPieAngle& a = pie->GetSliceAngles()[i];
            // The angles are held in radians; dividing by TeePiStep turns them into the degrees of
            // the table.
            EXPECT_NEAR(a.StartAngle / TeePiStep, c.Angles[i].first, 1e-9) << c.Name << i;
            EXPECT_NEAR(a.EndAngle / TeePiStep, c.Angles[i].second, 1e-9) << c.Name << i;
            EXPECT_NEAR(a.MidAngle, (a.StartAngle + a.EndAngle) / 2, 1e-12) << c.Name << i;
        }
        delete pie;
    }
}

TEST_F(PieSeriesTest, HalfPieSortsSlicesFromTheFarQuarter)
{
    auto* pie = AddPie({1, 1, 1, 1});
    pie->SetAngleSize(180);
    Panel->Picture();
    // Middles at 22.5, 67.5, 112.5 and 157.5 degrees, measured from 45.
    EXPECT_EQ(pie->CompareSlice(0, 1), 0);
    // The distances from 45 degrees are 22.5, 22.5, 67.5 and 112.5. The first two tie, which is
    // the zero above, and a smaller distance sorts earlier, which is the negative result here.
    EXPECT_LT(pie->CompareSlice(1, 2), 0);
    EXPECT_LT(pie->CompareSlice(2, 3), 0);
}

TEST_F(PieSeriesTest, CircleUnderFivePixelsDrawsNothing)
{
    struct Case {
        const char* Name;
        Integer Radius;
        bool Drawn;
    };
    // A radius of 2 makes a circle 4 pixels across, under the limit of five, while 10 makes one of
    // 20. The single value fills the whole circle, so any drawing at all leaves red pixels.
    for (const Case& c : {Case{"two pixels", 2, false}, Case{"ten pixels", 10, true}}) {
        auto* pie = AddPie({1});
        pie->SetValueColor(0, clRed);
        pie->SetCustomXRadius(c.Radius);
        pie->SetCustomYRadius(c.Radius);
        auto picture = Panel->Picture();
        EXPECT_EQ(CountColor(picture.get(), TRect{0, 0, 400, 300}, clRed) > 0, c.Drawn) << c.Name;
        delete pie;
    }
}

// A circle passing 10,000 pixels paints, with its smooth shadow: a custom
// radius of 10,000 and a 3D pie zoomed to 8000 % raised "Out of system
// resources" on every paint (the shadow's work image was the circle's size).
TEST_F(PieSeriesTest, ACircleFarLargerThanTheChartPaints)
{
    struct Case {
        const char* Name;
        Integer Radius; // 0: from the chart
        double Zoom;
        bool View3D;
    };
    for (const Case& c : {Case{"radius 10,000", 10'000, 100, false},
                          Case{"3D at 8000 %", 0, 8'000, true}}) {
        // All slices are red because just a part of so large a circle falls inside the picture,
        // and which slices that part shows should not matter.
        auto* pie = AddPie({1, 2, 3});
        pie->SetValueColor(0, clRed);
        pie->SetValueColor(1, clRed);
        pie->SetValueColor(2, clRed);
        // Without a visible shadow the case would pass without exercising the shadow's work image,
        // so this stops the test at once.
        ASSERT_TRUE(pie->GetShadow()->GetVisible());
        Panel->SetView3D(c.View3D);
        Panel->GetView3DOptions()->SetZoom(c.Zoom);
        pie->SetCustomXRadius(c.Radius);
        pie->SetCustomYRadius(c.Radius);
        std::unique_ptr<TBitmap> picture;
        // The assignment sits inside the check, so after an exception picture is still null. The
        // test below it keeps the pixel count from reading a null bitmap.
        EXPECT_NO_THROW(picture = Panel->Picture()) << c.Name;
        if (picture) {
            EXPECT_GT(CountColor(picture.get(), TRect{0, 0, 400, 300}, clRed), 10'000) << c.Name;
        }
        delete pie;
        // The zoom belongs to the panel and outlives the pie, so it is put back for the next pass.
        Panel->GetView3DOptions()->SetZoom(100);
    }
}

// Several pies share the chart rectangle: round(sqrt(n)) columns and
// round(sqrt(n) + 0.5) rows, halves to even, filled row by row.
TEST_F(PieSeriesTest, SeveralPiesShareAGrid)
{
    struct Case {
        const char* Name;
        Integer Pies;
        Integer Columns;
        Integer Rows;
    };
    // Four pies give round(2) = 2 columns and round(2.5) = 2 rows. Five give round(2.24) = 2 and
    // round(2.74) = 3. Nine give round(3) = 3 and round(3.5) = 4, which leaves the last row empty.
    // Rounding halves up would give four pies a third row.
    for (const Case& c : {Case{"four", 4, 2, 2}, Case{"five", 5, 2, 3}, Case{"nine", 9, 3, 4}}) {
        std::vector<TPieSeries*> pies;
        for (Integer i = 0; i < c.Pies; ++i)
            pies.push_back(AddPie({1, 2}));
        Panel->Picture();
        const TRect r = Panel->GetChartRect();
        const Integer w = (r.Right - r.Left) / c.Columns;
        const Integer h = (r.Bottom - r.Top) / c.Rows;
        for (Integer k = 0; k < c.Pies; ++k) {
            TPieSeries* pie = pies[static_cast<std::size_t>(k)];
            // Dividing the centre's offset by the cell size gives the cell it lies in. With five
            // pies, k = 4 must land in column 0 of row 2.
            EXPECT_EQ((pie->GetCircleXCenter() - r.Left) / w, k % c.Columns) << c.Name << k;
            EXPECT_EQ((pie->GetCircleYCenter() - r.Top) / h, k / c.Columns) << c.Name << k;
            EXPECT_LE(2 * pie->GetXRadius(), w) << c.Name << k;
            EXPECT_LE(2 * pie->GetYRadius(), h) << c.Name << k;
        }
        for (TPieSeries* pie : pies)
            delete pie;
    }
}

TEST_F(PieSeriesTest, ClickOnAnExplodedSliceAnswersItsIndex)
{
    struct Case {
        const char* Name;
        Integer Explode;
        Integer Expected;
    };
    // An explode value of 40 moves the slice out by 40 % of the radius, so along its middle it
    // covers 0.4 to 1.4 radii. The point at 1.2 is inside it then, but outside a slice that stays
    // in place, where the answer is -1.
    for (const Case& c : {Case{"exploded", 40, 2}, Case{"in place", 0, -1}}) {
        auto* pie = AddPie({1, 1, 1, 1});
        pie->GetExplodedSlice().Put(2, c.Explode);
        Panel->Picture();
        // Beyond the rim of the pie in place, inside the exploded slice.
        const TPoint p = AlongMiddle(pie, 2, 1.2);
        EXPECT_EQ(pie->Clicked(p.X, p.Y), c.Expected) << c.Name;
        // Half a radius out from the slice's own tip: 0.9 radii when exploded, 0.5 when in place.
        // Both must hit slice 2.
        const TPoint inner = AlongMiddle(pie, 2, c.Explode / 100.0 + 0.5);
        EXPECT_EQ(pie->Clicked(inner.X, inner.Y), 2) << c.Name;
        delete pie;
    }
}

// A pie shows the chart in its own 3D view and gives the chart's back
// exactly when it leaves the chart, is switched off or is freed.
TEST_F(PieSeriesTest, ChartViewComesBack)
{
    // Each value set here differs from the one the pie brings, so a property that is not given
    // back shows up as the pie's value.
    TView3DOptions* view = Panel->GetView3DOptions();
    view->SetOrthogonal(true);
    view->SetRotationInteger(340);
    view->SetElevationInteger(350);
    view->SetPerspective(15);
    view->SetTilt(3);
    view->SetOrthoAngle(60);
    struct Case {
        const char* Name;
        void (*Leave)(TPieSeries*);
    };
    const Case cases[] = {
        {"leaves the chart", [](TPieSeries* Pie) { Pie->SetParentChart(nullptr); }},
        {"switched off", [](TPieSeries* Pie) { Pie->SetActive(false); }},
        {"freed", [](TPieSeries* Pie) { delete Pie; }},
    };
    // The pie that is switched off is not deleted and stays on the chart while the freed case
    // runs. The view must come back then too, so an inactive pie may not count as one still
    // showing.
    for (const Case& c : cases) {
        auto* pie = AddPie({1, 2});
        // The view has changed although this test has not drawn anything: the pie takes it over on
        // joining the chart, not at the first paint.
        EXPECT_FALSE(view->GetOrthogonal()) << c.Name;
        EXPECT_EQ(view->GetRotation(), 360) << c.Name;
        EXPECT_EQ(view->GetElevation(), 315) << c.Name;
        EXPECT_EQ(view->GetPerspective(), 0) << c.Name;
        EXPECT_EQ(view->GetTilt(), 0) << c.Name;
        c.Leave(pie);
        EXPECT_TRUE(view->GetOrthogonal()) << c.Name;
        EXPECT_EQ(view->GetRotation(), 340) << c.Name;
        EXPECT_EQ(view->GetElevation(), 350) << c.Name;
        EXPECT_EQ(view->GetPerspective(), 15) << c.Name;
        EXPECT_EQ(view->GetTilt(), 3) << c.Name;
        EXPECT_EQ(view->GetOrthoAngle(), 60) << c.Name;
    }
}

// Two pies on one chart: the chart gets its own view back when the last
// one goes, whichever goes first.
TEST_F(PieSeriesTest, TwoPiesGiveTheChartViewBackOnce)
{
    TView3DOptions* view = Panel->GetView3DOptions();
    view->SetOrthogonal(true);
    view->SetRotationInteger(340);
    for (const bool firstGoesFirst : {true, false}) {
        auto* first = AddPie({1, 2});
        // This pie joins while the view is already a pie's. If that view were saved as the chart's
        // own, the last pie to go would give back a rotation of 360 instead of 340.
        auto* second = AddPie({3, 4});
        delete (firstGoesFirst ? first : second);
        EXPECT_FALSE(view->GetOrthogonal()) << firstGoesFirst << ": a pie is still shown";
        EXPECT_EQ(view->GetRotation(), 360) << firstGoesFirst;
        delete (firstGoesFirst ? second : first);
        EXPECT_TRUE(view->GetOrthogonal()) << firstGoesFirst;
        EXPECT_EQ(view->GetRotation(), 340) << firstGoesFirst;
    }
}

// While a pie shows, the chart's view is the pie's; the form text held that
// one, so a chart read back kept the pie's view once the pie went.
TEST_F(PieSeriesTest, ChartViewComesBackThroughFormText)
{
    RegisterClass<TSeriesTestPanel>();
    static_cast<TComponent*>(Form)->SetName("ViewForm");
    static_cast<TComponent*>(Panel)->SetName("Chart1");
    TView3DOptions* view = Panel->GetView3DOptions();
    view->SetOrthogonal(true);
    view->SetRotationInteger(340);
    view->SetElevationInteger(350);
    // Keeps just the lines about the 3D view, since the two texts differ anyway in the lines that
    // describe the pie.
    const auto viewLines = [](const String& Text) {
        String lines;
        std::istringstream in(Text);
        for (String line; std::getline(in, line);)
            if (line.find("View3DOptions.") != String::npos)
                lines += line + "\n";
        return lines;
    };
    // Taken before the pie joins, so it holds the chart's own view and serves as the expected
    // text.
    const String alone = ComponentToText(Form);
    AddPie({1, 2})->SetName("Pie1");
    const String text = ComponentToText(Form);
    EXPECT_EQ(viewLines(text), viewLines(alone)) << text;
    auto other = std::make_unique<TForm>(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, other.get());
    auto* chart = dynamic_cast<TSeriesTestPanel*>(other->FindComponent("Chart1"));
    auto* pie = dynamic_cast<TPieSeries*>(other->FindComponent("Pie1"));
    ASSERT_TRUE(chart && pie) << text;
    TView3DOptions* copy = chart->GetView3DOptions();
    // The text held the chart's view, yet the chart read back shows the pie's: the pie takes the
    // view over again after loading and keeps the loaded values to give back.
    EXPECT_FALSE(copy->GetOrthogonal()) << "the pie's view while it shows";
    EXPECT_EQ(copy->GetRotation(), 360);
    EXPECT_EQ(copy->GetElevation(), 315);
    // This form was built from the text alone, so the 340 and 350 below can have come from nowhere
    // else.
    delete pie;
    EXPECT_TRUE(copy->GetOrthogonal());
    EXPECT_EQ(copy->GetRotation(), 340);
    EXPECT_EQ(copy->GetElevation(), 350);
}

TEST_F(PieSeriesTest, SliceValueListReadsZeroBeyondItsEnd)
{
    auto* pie = AddPie({1, 2, 3});
    TSliceValueList& list = pie->GetExplodedSlice();
    // Reading past the end answers 0 and does not lengthen the list: the count after the next Put
    // is 4, not 6.
    EXPECT_EQ(list.Get(5), 0);
    // Writing at 3 stretches the list to four entries, and the ones that were not set read as 0.
    // The index may lie beyond the pie's three points.
    list.Put(3, 20);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Get(0), 0);
    EXPECT_EQ(list.Get(3), 20);
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Put(-1, 5), EListError);
    // Removing point 1 moves later entries down by one, so the 20 goes from index 3 to 2.
    // Otherwise the explode values would end up on the wrong slices.
    pie->Delete(1);
    EXPECT_EQ(list.Get(2), 20) << "a deleted point takes its entry along";
}

TEST_F(PieSeriesTest, ScreenRatioKeepsTheCircleRound)
{
    struct Case {
        const char* Name;
        double Ratio;
        TRect Expected;
    };
    // The rectangle shrinks about its centre along one side and does not grow. At ratio 2 the
    // height becomes 200 / 2 = 100, from 50 to 150; at 0.5 the width becomes 200 * 0.5 = 100.
    const Case cases[] = {
        {"square pixels", 1, TRect{0, 0, 200, 200}},
        {"wide pixels", 2, TRect{0, 50, 200, 150}},
        {"narrow pixels", 0.5, TRect{50, 0, 150, 200}},
    };
    auto* pie = AddPie({1});
    for (const Case& c : cases) {
        // One pie serves all the cases, so the rectangle is set afresh each time:
        // AdjustScreenRatio changes it, and the next case would otherwise start from the shrunken
        // one.
        pie->SetCircleRect(TRect{0, 0, 200, 200});
        pie->CalcRadius();
        pie->AdjustScreenRatio(c.Ratio);
        const TRect r = pie->GetCircleRect();
        EXPECT_EQ((std::array{r.Left, r.Top, r.Right, r.Bottom}),
                  (std::array{c.Expected.Left, c.Expected.Top, c.Expected.Right, c.Expected.Bottom}))
            << c.Name;
    }
}

// Marks sit outside the rim; a leg bends the line level before the mark,
// and a leg longer than the room moves the mark out instead.
TEST_F(PieSeriesTest, MarkLegsBendTheLine)
{
    struct Case {
        const char* Name;
        Integer Leg;
        bool MovedOut;
    };
    for (const Case& c : {Case{"short leg", 4, false}, Case{"long leg", 60, true}}) {
        auto* pie = AddPie({1, 1, 1}, true);
        pie->SetAutoMarkPosition(false);
        Panel->Picture();
        // Slice 0's middle lies at 60 degrees: up and to the right.
        const TSeriesMarkPosition plain = *pie->GetMarks()->GetPositions().Get(0);
        EXPECT_FALSE(plain.HasArrowMid) << c.Name;
        EXPECT_GT(plain.ArrowEnd.X, plain.ArrowStart.X) << c.Name;
        EXPECT_LT(plain.ArrowEnd.Y, plain.ArrowStart.Y) << c.Name;
        // The earlier position was copied by value, so it still describes the straight line after
        // the drawing below works the positions out again.
        pie->GetPieMarks()->SetLegSize(c.Leg);
        Panel->Picture();
        const TSeriesMarkPosition* p = pie->GetMarks()->GetPositions().Get(0);
        ASSERT_TRUE(p->HasArrowMid) << c.Name;
        EXPECT_EQ(p->ArrowStart.X, plain.ArrowStart.X) << c.Name;
        EXPECT_EQ(p->ArrowMid.Y, plain.ArrowEnd.Y) << c.Name;
        EXPECT_EQ(p->ArrowEnd.Y, plain.ArrowEnd.Y) << c.Name;
        // A leg of 4 fits between the start and end of the line: the end stays and the bend lies 4
        // pixels before it. A leg of 60 does not fit, so the bend sits straight above the start
        // and the end moves out by 60, taking the mark with it.
        if (c.MovedOut) {
            EXPECT_EQ(p->ArrowMid.X, plain.ArrowStart.X) << c.Name;
            EXPECT_EQ(p->ArrowEnd.X, plain.ArrowEnd.X + c.Leg) << c.Name;
        } else {
            EXPECT_EQ(p->ArrowMid.X, plain.ArrowEnd.X - c.Leg) << c.Name;
            EXPECT_EQ(p->ArrowEnd.X, plain.ArrowEnd.X) << c.Name;
        }
        // The box touches the end of the line with its lower left corner, so a mark that is moved
        // out has to carry its box along.
        EXPECT_EQ(p->TopLeft.X, p->ArrowEnd.X) << c.Name << ": the box right of the end";
        EXPECT_EQ(p->TopLeft.Y + p->Height, p->ArrowEnd.Y) << c.Name << ": and above it";
        delete pie;
    }
}

// Nothing in the program calls it; built and tested, then taken back.
TEST_F(PieSeriesTest, StandardSeriesJoinTheGallery)
{
    ASSERT_NE(TeeSeriesTypes, nullptr);
    // The type list is global and may already hold entries, so the checks compare with the count
    // found here instead of a fixed number.
    const Integer before = TeeSeriesTypes->GetCount();
    RegisterTeeStandardSeries();
    EXPECT_EQ(TeeSeriesTypes->GetCount(), before + 9);
    struct Case {
        TClass Class;
        const char* Name;
        Integer Count;
    };
    // The count is how many series the gallery shows for the type. A null name means that the
    // description is not checked for that class.
    const Case cases[] = {{TPieSeries::StaticClass(), "Pie", 1},
                          {THorizLineSeries::StaticClass(), nullptr, 1},
                          {TLineSeries::StaticClass(), "Line", 2},
                          {TFastLineSeries::StaticClass(), "Fast Line", 2}};
    for (const Case& c : cases) {
        const TTeeSeriesType* type = TeeSeriesTypes->Find(c.Class);
        ASSERT_NE(type, nullptr) << c.Class->ClassName();
        EXPECT_EQ(*type->GalleryPageRef, "Standard") << c.Class->ClassName();
        EXPECT_EQ(type->GallerySeriesCount, c.Count) << c.Class->ClassName();
        if (c.Name) {
            EXPECT_EQ(*type->DescriptionRef, c.Name);
        }
    }
    EXPECT_EQ(GetGallerySeriesName(AddPie({})), "Pie");
    // Takes out the same nine classes that the registration added, so tests that run later find
    // the global list as it was.
    UnRegisterTeeSeries({TLineSeries::StaticClass(), TBarSeries::StaticClass(),
                         THorizBarSeries::StaticClass(), TAreaSeries::StaticClass(),
                         TPointSeries::StaticClass(), TPieSeries::StaticClass(),
                         TFastLineSeries::StaticClass(), THorizLineSeries::StaticClass(),
                         THorizAreaSeries::StaticClass()});
    EXPECT_EQ(TeeSeriesTypes->GetCount(), before);
}

} // namespace
