// The display tick: registers decoded into the value boxes and the bars
// with their limit colours, the probe count and the status caption.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include <functional>

namespace {

class LiveDisplayTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }
    void Tick() { Form->ShowTimerTimer(Form->ShowTimer); }
};

TEST_F(LiveDisplayTest, ReadingsScaledByTypePresetAndSendMode)
{
    struct TCase {
        Word R0, R1;
        Integer Type, SendMode;
        Single Preset;
        const char* Text;
        double Bar;
    };
    const TCase cases[] = {
        {0x0000, 0x04D2, 0, 1, 0.0f, "1.234", 12340},
        {0x0000, 0x04D2, 1, 1, 0.0f, "0.1234", 1234},
        {0x0000, 0x04D2, -1, 1, 0.0f, "0.1234", 1234}, // no type selected counts as 1
        {0x0000, 0x04D2, 0, 0, 0.5f, "1.734", 17340},
        {0x0000, 0x04D2, 0, -1, 0.5f, "1.734", 17340},
        {0x0100, 0x0032, 0, 1, 0.0f, "-0.050", -500},
        {0x0012, 0xD687, 0, 1, 0.0f, "1,234.567", 12345670},
        {0x0012, 0xD687, 1, 1, 0.0f, "123.4567", 1234567},
    };
    for (const TCase& c : cases) {
        ProbeCount = 1;
        HoldingRegs[0] = c.R0;
        HoldingRegs[1] = c.R1;
        ProbeType[0] = c.Type;
        SendMode = c.SendMode;
        PresetValue[0] = c.Preset;
        Tick();
        EXPECT_EQ(Form->Edit[1]->GetText(), c.Text) << c.Text;
        ASSERT_EQ(Form->GetLastBars().size(), 1u);
        EXPECT_DOUBLE_EQ(Form->GetLastBars()[0].Value, c.Bar) << c.Text;
        EXPECT_EQ(Form->GetLastBars()[0].Label, String(c.Text) + "mm");
    }
}

TEST_F(LiveDisplayTest, BarColourIsTheOneLimitTest)
{
    struct TCase {
        Single Lower, Upper;
        TColor Color;
    };
    // 1234 counts at type 0 is 1.234 mm; the 32-bit 1.234 lies just below it.
    const TCase cases[] = {
        {1.0f, 1.25f, clLime}, {1.0f, 1.234f, clRed}, {1.234f, 1.25f, clLime},
        {1.24f, 2.0f, clRed},  {0.0f, 0.0f, clRed},   {1.25f, 1.0f, clRed},
    };
    ProbeCount = 1;
    HoldingRegs[0] = 0;
    HoldingRegs[1] = 1234;
    SendMode = 1;
    for (const TCase& c : cases) {
        LowerLimit[0] = c.Lower;
        UpperLimit[0] = c.Upper;
        Tick();
        EXPECT_EQ(Form->GetLastBars().at(0).Color, c.Color) << c.Lower << " .. " << c.Upper;
    }
    EXPECT_TRUE(WithinLimits(0.0, -0.0f, 0.0f));
    EXPECT_FALSE(WithinLimits(std::nan(""), -1.0f, 1.0f));
}

TEST_F(LiveDisplayTest, BarsFollowTheProbeCountAndTheValuePage)
{
    for (Word r = 0; r < HoldingRegCount; r += 2)
        HoldingRegs[r + 1] = static_cast<Word>(r / 2 + 1); // probe i reads i + 1 counts
    SendMode = 1;

    // Before any reply: four bars of 0, red unless the limits include 0.
    HoldingRegs.fill(0);
    ProbeCount = 4;
    Tick();
    EXPECT_EQ(Form->GetLastBars().size(), 4u);
    EXPECT_EQ(Form->GetLastBars()[3].Color, clLime); // the limits are 0 .. 0
    LowerLimit[3] = 1.0f;
    UpperLimit[3] = 2.0f;
    Tick();
    EXPECT_EQ(Form->GetLastBars()[3].Color, clRed);
    EXPECT_EQ(Form->TTLabel->GetCaption(), "4");

    for (Word r = 0; r < HoldingRegCount; r += 2)
        HoldingRegs[r + 1] = static_cast<Word>(r / 2 + 1);
    ProbeCount = 40;
    Tick();
    EXPECT_EQ(Form->GetLastBars().size(), 32u);
    EXPECT_EQ(Form->Edit[40]->GetText(), "0.040");
    Form->PageControl2->SetActivePage(Form->TabSheet4);
    Tick();
    ASSERT_EQ(Form->GetLastBars().size(), 8u); // channels 33 .. 40 at x = 0 .. 7
    EXPECT_EQ(Form->GetLastBars().front().Channel, 33);
    EXPECT_EQ(Form->GetLastBars().back().Channel, 40);

    // 63 probes: the second page's bars reach channel 63.
    ProbeCount = 63;
    Tick();
    EXPECT_EQ(Form->GetLastBars().size(), 31u);
    EXPECT_EQ(Form->GetLastBars().back().Label, "0.063mm");

    // No probe: no bar, and every box keeps its last value.
    ProbeCount = 0;
    HoldingRegs.fill(0);
    Tick();
    EXPECT_TRUE(Form->GetLastBars().empty());
    EXPECT_EQ(Form->Edit[40]->GetText(), "0.040");
    EXPECT_EQ(Form->TTLabel->GetCaption(), "0");
}

// A tick whose bars are those the chart already shows leaves the chart
// without a repaint; any change of value, label or colour, or a series
// changed elsewhere, puts the bars back.
TEST_F(LiveDisplayTest, SteadyReadingsLeaveTheChartUnpainted)
{
    Form->Show();
    HWND chart = Form->Chart1->GetHandle();
    TChartSeries* series = Form->Chart1->GetSeries(0);
    ProbeCount = 4;
    SendMode = 1;
    HoldingRegs.fill(0);
    HoldingRegs[3] = 250; // probe 2 reads 0.250 mm
    const auto tickNeedsPaint = [&] {
        UpdateWindow(chart);
        Tick();
        return GetUpdateRect(chart, nullptr, FALSE) != FALSE;
    };
    EXPECT_TRUE(tickNeedsPaint());
    struct TCase {
        const char* Change;
        std::function<void()> Make;
        bool Paints;
    };
    const TCase cases[] = {
        {"nothing", [] {}, false},
        {"a reading", [] { HoldingRegs[3] = 251; }, true},
        {"nothing again", [] {}, false},
        {"a limit, so a colour", [] { UpperLimit[1] = 1.0f; }, true},
        {"the series, elsewhere", [&] { series->Clear(); }, true},
        {"the probe count", [] { ProbeCount = 3; }, true},
    };
    for (const TCase& c : cases) {
        c.Make();
        EXPECT_EQ(tickNeedsPaint(), c.Paints) << c.Change;
        ASSERT_EQ(series->Count(), ProbeCount) << c.Change;
        EXPECT_DOUBLE_EQ(series->GetYValues()->GetValue(1), Form->GetLastBars()[1].Value) << c.Change;
        EXPECT_EQ(series->GetValueColor(1), Form->GetLastBars()[1].Color) << c.Change;
    }
    EXPECT_EQ(series->GetXLabel(1), "0.251mm");
    EXPECT_EQ(series->GetValueColor(1), clLime);
}

TEST_F(LiveDisplayTest, StatusCaptionInBothLanguages)
{
    ProbeCount = 4;
    Tick();
    EXPECT_EQ(Form->GetCaption(),
              "VeltranoV1.0.12" + String(18, ' ') + "传感器数量:4  当前系统时间:2024-1-1 00:00:00");
    LanguageFlag = 1;
    Harness.Advance(1500);
    Tick();
    EXPECT_EQ(Form->GetCaption(),
              "Veltrano V1.0.12" + String(18, ' ') + "NUM:4  Time:2024-1-1 00:00:01");
}

} // namespace
