// The chart unit's palettes, registries and series routines.

#include "ChartTestSupport.h"

#include "chart/Series.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/Teeconst.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

class RegistryTest : public ChartFixture {};

TEST_F(RegistryTest, ApplyPaletteSetsColoursAndIndex)
{
    // The colours are written as BBGGRR: 0xA1A55D has blue A1, green A5 and red 5D.
    const std::vector<TColor> victorian{TColor(0xA1A55D), TColor(0x3153C4), TColor(0x0996E7),
                                        TColor(0x4AE8F6), TColor(0xA7A2B1), TColor(0x84A7C9),
                                        TColor(0x51798C), TColor(0xB7CDD8), TColor(0x536508),
                                        TColor(0x7BD8F7), TColor(0x846401)};
    struct Case {
        Integer Index;
        std::vector<TColor> Palette;
    };
    // Each case starts from palette 2, so for 0 and 99 the custom palette has something to lose.
    // An index outside the list empties the palette but is still stored as given: the chart
    // reports 99.
    for (const Case& c : {Case{2, victorian}, Case{0, {}}, Case{99, {}}}) {
        TColorPalettes::ApplyPalette(Chart, 2);
        TColorPalettes::ApplyPalette(Chart, c.Index);
        EXPECT_EQ(Chart->GetCustomPalette(), c.Palette) << c.Index;
        EXPECT_EQ(Chart->GetColorPaletteIndex(), c.Index);
    }
    // The last case left index 99 with an empty custom palette, so the chart must fall back to the
    // global colours.
    EXPECT_EQ(Chart->GetDefaultColor(0), ColorPalette[0]) << "the default palette again";
}

// The index set on the chart, as a form description sets it, applies the
// palette and recolours the series that take theirs from it.
TEST_F(RegistryTest, PaletteIndexAppliesThePalette)
{
    auto* series = AddSeries<TBarSeries>({1, 2});
    // clDefault takes away any colour of the series' own, so it follows the chart's palette; the
    // first series gets the palette's first colour.
    series->SetSeriesColor(clDefault);
    Chart->SetColorPaletteIndex(4);
    EXPECT_EQ(Chart->GetColorPaletteIndex(), 4);
    ASSERT_EQ(Chart->GetCustomPalette().size(), 8u);
    EXPECT_EQ(Chart->GetCustomPalette()[0], TColor(0xFF0000)) << "BBGGRR: pure blue";
    EXPECT_EQ(series->GetSeriesColor(), TColor(0xFF0000));
}

TEST_F(RegistryTest, PaletteNamesWithTheirIndexes)
{
    TStringList items;
    ColorPalettes->AddTo(&items, true);
    // Sixteen palettes follow the extra "Default" entry, so a palette stands one row below its own
    // index.
    ASSERT_EQ(items.GetCount(), 17);
    EXPECT_EQ(items.Get(0), "Default");
    EXPECT_EQ(items.GetObject(0), nullptr);
    EXPECT_EQ(items.Get(1), "Standard");
    // The object slot carries the palette index cast to a pointer. "Standard" has index 0, which
    // is also a null pointer, so the slot alone does not tell it from "Default"; the row does.
    // "Cool" in row 16 carries 15.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(items.GetObject(1)), 0);
    EXPECT_EQ(items.Get(16), "Cool");
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(items.GetObject(16)), 15);
}

TEST_F(RegistryTest, SeriesRegistryKeepsOneRecordPerKindUnlessSubStyled)
{
    ASSERT_NE(TeeSeriesTypes, nullptr) << "made at the unit's start-up";
    // The registry is global and may already hold other kinds, so the counts are compared with
    // this starting value.
    const Integer before = TeeSeriesTypes->GetCount();
    String description = "Horizontal";
    RegisterTeeSeries(THorizBarSeries::StaticClass(), &description);
    RegisterTeeSeries(THorizBarSeries::StaticClass(), &description);
    EXPECT_EQ(TeeSeriesTypes->GetCount(), before + 1);
    RegisterTeeSeriesFunction(THorizBarSeries::StaticClass(), nullptr, &description,
                              &TeeMsg_GalleryStandard, 2, 1);
    RegisterTeeSeriesFunction(THorizBarSeries::StaticClass(), nullptr, &description,
                              &TeeMsg_GalleryStandard, 2, 1);
    // The plain registration counts once however often it is repeated, while the two calls with a
    // sub-style each add a record: 1 + 2 = 3.
    EXPECT_EQ(TeeSeriesTypes->GetCount(), before + 3);
    auto* horiz = AddSeries<THorizBarSeries>({});
    EXPECT_EQ(GetGallerySeriesName(horiz), "Horizontal");
    // One call removes all three records of the class and leaves the global registry as the test
    // found it.
    UnRegisterTeeSeries({THorizBarSeries::StaticClass()});
    EXPECT_EQ(TeeSeriesTypes->GetCount(), before);
    EXPECT_EQ(GetGallerySeriesName(AddSeries<TBarSeries>({})), "TBarSeries");
}

TEST_F(RegistryTest, NewSeriesBelongsToTheFormThatOwnsTheCharts)
{
    AddSeries<TBarSeries>({})->SetName("Series1");
    AddSeries<TBarSeries>({})->SetName("Series2");
    // Series1 and Series2 are taken, so the new name gets the next number. The null first argument
    // names no owner; the owner is worked out from the chart, here the form.
    TChartSeries* series = CreateNewSeries(nullptr, Chart, TBarSeries::StaticClass());
    EXPECT_EQ(series->GetOwner(), Form);
    EXPECT_EQ(series->GetName(), "Series3");
    EXPECT_EQ(series->GetParentChart(), Chart);
    // A chart owning one of its series keeps owning the new ones.
    auto* owned = new TBarSeries(Chart);
    owned->SetParentChart(Chart);
    EXPECT_EQ(CreateNewSeries(nullptr, Chart, TLineSeries::StaticClass())->GetOwner(), Chart);
}

TEST_F(RegistryTest, ChangedSeriesTypeTakesThePlaceNamePointsAndEvents)
{
    for (const char* name : {"Series1", "Series2", "Series3"})
        AddSeries<TBarSeries>({1, 2, 3})->SetName(name);
    TChartSeries* second = Chart->GetSeries(1);
    second->SetTitle("middle");
    Integer clicks = 0;
    second->OnClick = [&](TChartSeries*, Integer, TMouseButton, TShiftState, Integer, Integer) {
        ++clicks;
    };
    // Told when the old series goes: it is freed, not left behind.
    class TWatch : public TComponent {
    public:
        using TComponent::TComponent;
        bool Freed = false;

    protected:
        // The name is compared while the old series is being removed, so it must still carry it
        // then. The flag is or-ed in, so later notices about other components cannot clear it.
        void Notification(TComponent* AComponent, TOperation Operation) override
        {
            Freed |= Operation == opRemove && AComponent->GetName() == "Series2";
            TComponent::Notification(AComponent, Operation);
        }
    } watch(nullptr);
    // The watch neither owns the series nor shares an owner with it, so it has to ask to be told
    // of its end.
    second->FreeNotification(&watch);
    TChartSeries* changed = second;
    // The pointer is passed by reference and comes back aimed at the replacement. The old series
    // is freed here, so second must not be used from this line on.
    ChangeSeriesType(changed, TLineSeries::StaticClass());
    EXPECT_TRUE(watch.Freed);
    ASSERT_NE(dynamic_cast<TLineSeries*>(changed), nullptr);
    EXPECT_EQ(Chart->GetSeries(1), changed);
    EXPECT_EQ(Chart->SeriesCount(), 3);
    EXPECT_EQ(changed->GetName(), "Series2");
    EXPECT_EQ(changed->GetTitle(), "middle");
    EXPECT_EQ(changed->Count(), 3);
    EXPECT_EQ(changed->GetYValues()->GetValue(2), 3);
    // Calls the handler directly: the count rises only if the closure set on the old series was
    // carried over.
    changed->OnClick(changed, 0, mbLeft, TShiftState(), 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Form->FindComponent("Series2"), changed);
}

// A series that feeds another passes the link on to its replacement.
TEST_F(RegistryTest, ChangedSeriesKeepsFeedingItsLinkedSeries)
{
    auto* source = AddSeries<TBarSeries>({4, 5});
    source->SetName("Source");
    auto* copy = AddSeries<TBarSeries>({});
    copy->SetDataSource(source);
    ASSERT_EQ(copy->Count(), 2);
    TChartSeries* changed = source;
    ChangeSeriesType(changed, TLineSeries::StaticClass());
    EXPECT_EQ(copy->GetDataSource(), changed);
    EXPECT_EQ(changed->GetLinkedSeries().IndexOf(copy), 0);
    changed->Add(6);
    // Adding to the source is followed by an explicit refresh, after which the linked series holds
    // 4, 5 and 6.
    changed->RefreshSeries();
    EXPECT_EQ(copy->Count(), 3);
}

TEST_F(RegistryTest, LegendSymbolOfASeriesWithoutChart)
{
    auto series = std::make_unique<TBarSeries>(nullptr);
    series->SetSeriesColor(clRed);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(40, 20);
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    // The background is painted white so that the two probes tell the symbol from its
    // surroundings: (20, 10) is the middle of the rectangle and (2, 2) lies outside it.
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 40, 20});
    PaintSeriesLegend(series.get(), bitmap.GetCanvas(), TRect{5, 5, 35, 15});
    EXPECT_EQ(series->GetParentChart(), nullptr);
    EXPECT_EQ(Pixel(&bitmap, 20, 10), clRed);
    EXPECT_EQ(Pixel(&bitmap, 2, 2), clWhite);
    // Through a chart the series is on: its canvas comes back.
    auto* onChart = AddSeries<TBarSeries>({1});
    onChart->SetSeriesColor(clBlue);
    // The chart's canvas is borrowed to draw on the bitmap, so the one it had before is noted and
    // compared afterwards.
    TCanvas* own = Chart->GetCanvas3D()->GetCanvas();
    PaintSeriesLegend(onChart, bitmap.GetCanvas(), TRect{5, 5, 35, 15});
    EXPECT_EQ(Pixel(&bitmap, 20, 10), clBlue);
    EXPECT_EQ(Chart->GetCanvas3D()->GetCanvas(), own);
}

TEST_F(RegistryTest, ThemeHandsEveryAxisToItsHook)
{
    class TCountingTheme : public TChartTheme {
    public:
        using TChartTheme::TChartTheme;
        // Counts without calling the inherited hook, so the axes are not changed by this step.
        void ChangeAxis(TChartAxis*) override { ++Axes; }
        Integer Axes = 0;
    } theme(Chart);
    theme.Apply();
    EXPECT_EQ(theme.Axes, Chart->GetAxes()->Count());
    EXPECT_EQ(theme.Description(), "Default");
}

} // namespace

namespace {

// The shadow and outline passes change the series' colour, pen and axes
// for a moment inside the paint: a shown chart paints once, not again.
TEST_F(RegistryTest, LinePassesQueueNoSecondPaint)
{
    TTestHarness harness;
    auto* line = AddSeries<TLineSeries>({3, 7, 2, 9});
    line->GetOutLine()->SetVisible(true);
    line->GetShadow()->SetVisible(true);
    line->GetShadow()->SetSize(3);
    Form->Show();
    harness.ProcessMessages();
    Integer paints = 0;
    // Set only after the first showing, so the paint made by Show is not counted.
    Chart->OnAfterDraw = [&](TObject*) { ++paints; };
    Chart->Invalidate();
    harness.ProcessMessages();
    // A paint queued during the first round would run here and raise the count to 2.
    harness.ProcessMessages();
    EXPECT_EQ(paints, 1);
}

} // namespace
