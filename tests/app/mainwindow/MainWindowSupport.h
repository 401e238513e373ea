#pragma once
// The main window's tests: a program folder with Db.mdb, set.txt and xs.txt
// as a test wants them, and the window made as start-up makes it.

#include "app/MainApp.h"

#include "platform/db/SqliteCreate.h"
#include "tests/app/windows/StationTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete Form;
        FormMain = nullptr;
    }

    String File(const char* name) const { return Scope.ProgramDir() + name; }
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

    TTestHarness Harness;
    TStationScope Scope;
    TFormMain* Form = nullptr;
};
