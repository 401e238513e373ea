// Pictures of both windows in Chinese and English, saved beside the test
// program (comset-zh.png, formset-en.png ...) to be looked at: the device
// found over the simulator, channel 1 set, CJK text drawn in its font.

#include "app/ComSet.h"
#include "app/Set.h"

#include "tests/app/windows/StationTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Opens the device-link window and then the limit window once for each language flag, 0 and 1, and
// saves a PNG of each. The simulator is stepped by the harness's virtual clock, so the link window
// finds its device while the test advances time. The form pointers, shared state and read interval
// are put back after each pass, so the second language starts like the first. The pictures are not
// compared with anything; the one assertion is on the link's address.
TEST(StationPicturesTest, BothWindowsInBothLanguages)
{
    TTestHarness harness;
    TStationScope scope;
    std::unique_ptr<TDeviceSimulator> sim;
    try {
        sim = std::make_unique<TDeviceSimulator>(TSimulatorConfig{});
    } catch (const std::system_error&) {
        GTEST_SKIP() << "no pseudo-terminal";
    }
    TSimOnClock onClock(harness.GetClock(), *sim);
    SetStationPorts({sim->GetPortPath()});

    for (const Byte language : {0, 1}) {
        const String suffix = language == 0 ? "zh" : "en";
        LanguageFlag = language;
        auto* link = new TComSetForm(nullptr);
        ComSetForm = link;
        link->Show();
        // At most 60 steps of 100 virtual ms, 6 s in all; "****" still standing after that fails
        // the assertion below.
        for (int tick = 0; tick < 60 && link->EditAddr->GetText() == "****"; ++tick)
            harness.Advance(100);
        ASSERT_EQ(link->EditAddr->GetText(), "1");
        harness.SaveCapture(link, "comset-" + suffix + ".png");

        auto* limits = new TFormSet(nullptr);
        FormSet = limits;
        limits->Show();
        harness.ProcessMessages();
        limits->EditP[1]->SetText("0.00195");
        limits->Edit[1]->SetText("-2.34567");
        limits->EditL[1]->SetText("1.23456");
        limits->ComboBox[1]->SetItemIndex(1);
        limits->ComboBox61->SetItemIndex(1);
        limits->PageControl1->SetActivePageIndex(language);
        harness.ProcessMessages();
        harness.SaveCapture(limits, "formset-" + suffix + ".png");

        delete limits;
        FormSet = nullptr;
        delete link;
        ComSetForm = nullptr;
        SharedState = TSharedState{};
        ReadInterval = 100.0f;
    }
}

} // namespace
