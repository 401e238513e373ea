// The station's curve chart as its form makes it (980 x 800, 2D, no title or
// legend, left axis fixed, three fast lines whose points carry their sample
// number as label): the bottom labels of a growing curve stay apart.

#include "ChartTestSupport.h"

#include "chart/Series.h"

#include <algorithm>

namespace {

class CurveChart : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        Chart->SetBounds(0, 0, 980, 800);
        Chart->GetLegend()->SetVisible(false);
        Chart->GetTitle()->SetVisible(false);
        Chart->SetView3D(false);
        Chart->GetLeftAxis()->SetMinMax(-15000, 15000);
        Chart->GetLeftAxis()->GetTitle()->SetCaption("0.1um");
        Chart->GetBottomAxis()->GetGrid()->SetVisible(false);
        for (TColor colour : {clWhite, clRed, clRed}) {
            auto* line = new TFastLineSeries(Form);
            line->SetParentChart(Chart);
            line->SetSeriesColor(colour);
            Lines.push_back(line);
        }
    }
    // Samples up to Count points: a saw tooth and the two limits.
    void GrowTo(Integer Count)
    {
        while (Lines[0]->Count() < Count) {
            const Integer n = Lines[0]->Count();
            const String label = IntToStr(n);
            Lines[0]->AddY(1000.0 * (n % 7), label, clLime);
            Lines[1]->AddY(12000, label, clLime);
            Lines[2]->AddY(-12000, label, clLime);
        }
    }
    // Pixels between the drawn bottom labels, in drawing order.
    std::vector<Integer> LabelGaps()
    {
        TChartAxis* bottom = Chart->GetBottomAxis();
        LayOut(Chart->GetChartRect());
        Chart->GetCanvas3D()->AssignFont(bottom->GetLabelsFont());
        std::vector<Integer> gaps;
        Integer lastRight = 0;
        for (Integer i = 0; i < bottom->GetItems().Count(); ++i) {
            TAxisItem* item = bottom->GetItems().Get(i);
            const Integer width = Chart->GetCanvas3D()->TextWidth(item->GetText());
            const Integer left = bottom->CalcPosValue(item->GetValue()) - width / 2;
            if (i > 0)
                gaps.push_back(left - lastRight);
            lastRight = left + width;
        }
        return gaps;
    }
    std::vector<TFastLineSeries*> Lines;
};

TEST_F(CurveChart, BottomLabelsOfAGrowingCurveStayApart)
{
    for (Integer count : {2, 9, 40, 100, 120, 130, 400}) {
        GrowTo(count);
        auto picture = Picture();
        const std::vector<Integer> gaps = LabelGaps();
        ASSERT_FALSE(gaps.empty()) << count;
        EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 1) << count << " points";
        Integer white = 0;
        const TRect plot = Chart->GetChartRect();
        for (Integer x = plot.Left; x < plot.Right; ++x)
            for (Integer y = plot.Bottom + 2; y < Chart->GetHeight(); ++y)
                white += Pixel(picture.get(), x, y) == clWhite;
        EXPECT_EQ(white, 0) << count << " points: no label boxes";
        if (count == 40 || count == 120)
            picture->SaveToFile(
                ChartCaptureName(("curve-chart-" + IntToStr(count) + ".png").c_str()));
    }
}

} // namespace
