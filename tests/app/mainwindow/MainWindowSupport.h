#pragma once
// The main window's tests: a program folder with Db.mdb, set.txt and xs.txt
// as a test wants them, and the window made as start-up makes it.

#include "app/ComSet.h"
#include "app/MainApp.h"
#include "app/Set.h"

#include "platform/controls/Screen.h"
#include "platform/db/SqliteCreate.h"
#include "tests/app/windows/StationTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

inline std::string MainReadWhole(const String& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void MainWriteWhole(const String& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Lines ended by CR LF.
inline std::string MainLines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// What a real-display test that looks at the record grid whole needs and
// the screen lacks ("" when it has it): the main window unscrolled, its
// designed 1298 x 835 with the frame inside the work area. On a smaller
// screen the window scrolls (ScreenFitRealDisplayTest) and shows part of
// the 1290-pixel grid.
inline String MainWindowRoomLacking()
{
    const TRect work = Screen->GetWorkAreaRect();
    if (work.Width() >= 1306 && work.Height() >= 858)
        return "";
    return "needs a work area of 1306 x 858 to show the main window unscrolled, the record grid "
           "whole; this screen's is " +
           IntToStr(work.Width()) + " x " + IntToStr(work.Height());
}

#define STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW()                                                     \
    do {                                                                                           \
        if (const String lacking = MainWindowRoomLacking(); !lacking.empty())                      \
            GTEST_SKIP() << lacking;                                                               \
    } while (false)

class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete Form;
        FormMain = nullptr;
    }

    String File(const char* name) const { return Scope.ProgramDir() + name; }
    // A control's middle, in its client coordinates: where a click aims.
    static TPoint Middle(TControl* Control)
    {
        return {Control->GetWidth() / 2, Control->GetHeight() / 2};
    }
    void MakeDatabase() { CreateDatabaseFile(File("Db.mdb"), RecordTableSql()); }
    void WriteDisplayFile(std::initializer_list<const char*> lines)
    {
        MainWriteWhole(File("xs.txt"), MainLines(lines));
    }
    // set.txt of `count` lines: limits, presets and types of every channel
    // alike, then send mode and read interval.
    void WriteSettings(Integer count, const char* upper, const char* lower, const char* preset,
                       const char* type, const char* sendMode, const char* interval)
    {
        std::string text;
        for (Integer i = 0; i < count; ++i) {
            const char* line = i < 60     ? upper
                               : i < 120  ? lower
                               : i < 180  ? preset
                               : i < 240  ? type
                               : i == 240 ? sendMode
                                          : interval;
            text += std::string(line) + "\r\n";
        }
        MainWriteWhole(File("set.txt"), text);
    }

    // Records SN 1 .. count with channel k holding "<row>.<k>".
    void AppendRecords(Integer count)
    {
        for (Integer r = 1; r <= count; ++r) {
            Form->ADOTable1->Append();
            Form->ADOTable1->FieldByName("SN")->SetAsInteger(r);
            Form->ADOTable1->FieldByName("Time")->SetAsString("t" + IntToStr(r));
            for (Integer k = 1; k <= 60; ++k)
                Form->ADOTable1->FieldByName("C" + IntToStr(k))
                    ->SetAsString(IntToStr(r) + "." + IntToStr(k));
            Form->ADOTable1->Post();
        }
    }

    // The window as start-up makes it; the exception out of its
    // constructor, if any, is the message.
    String Make()
    {
        try {
            Form = new TFormMain(nullptr);
            FormMain = Form;
            return {};
        } catch (const Exception& e) {
            return e.GetMessage();
        }
    }

    // Runs Action at the first turn of the event loop inside the next click
    // of "Clear all data" (Button8); RanDuringClear then says whether that
    // came before the click's handler returned (false: it ran after).
    void DuringClear(std::function<void()> Action)
    {
        FDuringClear = std::move(Action);
        FRanDuringClear = false;
        Form->Button8->OnClick = [this](TObject* Sender) {
            struct TReturned {
                bool* Flag;
                ~TReturned() { *Flag = true; }
            };
            auto returned = std::make_shared<bool>(false);
            if (FDuringClear)
                Harness.After(0, [this, returned, action = std::exchange(FDuringClear, {})] {
                    FRanDuringClear = !*returned;
                    action();
                });
            const TReturned guard{returned.get()};
            Form->Button8Click(Sender);
        };
    }
    bool RanDuringClear() const { return FRanDuringClear; }

    TTestHarness Harness;
    TStationScope Scope;
    TFormMain* Form = nullptr;

private:
    std::function<void()> FDuringClear;
    bool FRanDuringClear = false;
};

// The three windows (the globals FormMain, FormSet, ComSetForm) over the
// device simulator on the harness's clock.
class LinkedWindowsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        delete FormSet;
        FormSet = nullptr;
        delete ComSetForm;
        ComSetForm = nullptr;
        OnClock.reset();
        Sim.reset();
        MainWindowTest::TearDown();
    }

    // A simulator with `config` (in place of one before) on the only listed
    // port; false without a pty.
    bool StartSim(const TSimulatorConfig& config)
    {
        OnClock.reset();
        Sim.reset();
        try {
            Sim = std::make_unique<TDeviceSimulator>(config);
        } catch (const std::system_error&) {
            return false;
        }
        OnClock = std::make_unique<TSimOnClock>(Harness.GetClock(), *Sim);
        SetStationPorts({Sim->GetPortPath()});
        return true;
    }

    // The three windows as start-up makes them, with no simulator.
    void MakeWindows()
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
    }

    // The three windows as start-up makes them, over a simulator with `config`.
    bool StartWindows(const TSimulatorConfig& config)
    {
        if (!StartSim(config))
            return false;
        MakeDatabase();
        EXPECT_EQ(Make(), "");
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
        return true;
    }

    std::unique_ptr<TDeviceSimulator> Sim;
    std::unique_ptr<TSimOnClock> OnClock;
};
