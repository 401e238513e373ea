// `station --simulate`: the devsim command of the build as a child, its link
// first among the ports, the files a first run needs, and a box when devsim
// cannot start.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "app/Simulate.h"
#include "platform/rtl/Files.h"

#include <csignal>
#include <filesystem>

namespace {

// Checks the command line switch, the child process and the prepared files of a simulated run. The
// switch is tested by parsing alone, the files also by a direct call that starts no child. The
// other tests pass options to StartSimulation with a TStationSimulation whose lifetime bounds the
// child, its link and its folder. Both of those need the devsim link placed first wherever a start
// should get as far as running it.
class SimulateTest : public MainWindowTest {
protected:
    // Throws if the link already exists, so a test that calls this in a loop has to delete the
    // link between rounds.
    void DevsimBeside() { std::filesystem::create_symlink(STATION_DEVSIM, File("devsim")); }
    std::vector<String> BoxTexts() const
    {
        std::vector<String> texts;
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            texts.push_back(box.Text);
        return texts;
    }
};

TEST_F(SimulateTest, TheFlagAndItsOptions)
{
    struct TCase {
        std::vector<const char*> Arguments;
        bool Requested;
        std::vector<String> Options;
    };
    // The switch counts only as the first argument, and what follows it is handed on unchanged: in
    // the last case "--probes 60" comes first, so nothing is requested and the options stay empty.
    const TCase cases[] = {
        {{"station"}, false, {}},
        {{"station", "--simulate"}, true, {}},
        {{"station", "--simulate", "--probes", "60", "--wave", "1:constant"},
         true,
         {"--probes", "60", "--wave", "1:constant"}},
        {{"station", "--probes", "60", "--simulate"}, false, {}},
    };
    for (const TCase& c : cases) {
        SetCommandLine(static_cast<int>(c.Arguments.size()), c.Arguments.data());
        std::vector<String> options;
        EXPECT_EQ(SimulateRequested(options), c.Requested) << c.Arguments.size();
        EXPECT_EQ(options, c.Options);
    }
    // Puts back a command line without the switch, so the last case does not outlive this test.
    const char* const none[] = {"test"};
    SetCommandLine(1, none);
}

TEST_F(SimulateTest, DevsimRunsBesideTheStationUntilTheStationEnds)
{
    DevsimBeside();
    // Declared outside the block because they are checked after the simulation's destructor has
    // run.
    Integer pid = 0;
    String folder;
    {
        TStationSimulation simulation;
        StartSimulation(simulation, {"--probes", "3"});
        // The streamed text is evaluated only when the check fails, so at(0) is not reached on an
        // empty list.
        EXPECT_TRUE(Harness.GetMessageBoxes().empty()) << BoxTexts().at(0);
        ASSERT_TRUE(simulation.Running());
        const String link = simulation.GetLinkPath();
        folder = ExtractFilePath(link);
        EXPECT_TRUE(FileExists(link));
        EXPECT_EQ(GetEnvironmentVariable("STATION_SERIAL_PORTS"), link);

        // A first run's files: an empty record table and ranges of +-1.5 mm.
        EXPECT_FALSE(FileExists(File("set.txt")));
        EXPECT_EQ(MainReadWhole(File("xs.txt")), SimulatedDisplayFile);
        ASSERT_EQ(Make(), "");
        EXPECT_EQ(Form->ADOTable1->GetRecordCount(), 0);
        // Ranges are held in units of 0.0001 mm, so -1.5 mm reads as -15000.
        EXPECT_EQ(Chart1Min, -15000);
        EXPECT_EQ(Chart1Max, 15000);
        EXPECT_EQ(TableTo, 8);
        pid = simulation.GetProcessId();
        // A pid of 0 would make the later kill probe the test's own process group, not devsim.
        EXPECT_GT(pid, 0);
    }
    // Ended and waited for: no such process any more, and no folder.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_FALSE(DirectoryExists(folder));
}

TEST_F(SimulateTest, WhenDevsimCannotStartABoxSaysWhyAndTheStationStartsWithoutIt)
{
    struct TCase {
        bool Beside;
        std::vector<String> Options;
        const char* Reason;
    };
    const TCase cases[] = {
        {false, {}, "there is no devsim at "},
        {true, {"--probes", "99"}, "--probes 99: expected a number from 0 to 63"},
        {true, {"--link"}, "--link needs a value"},
    };
    for (const TCase& c : cases) {
        if (c.Beside)
            DevsimBeside();
        // Drops the previous round's box, so the count of one below belongs to this case alone.
        Harness.ClearMessageBoxes();
        TStationSimulation simulation;
        StartSimulation(simulation, c.Options);
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_NE(BoxTexts()[0].find(c.Reason), String::npos) << BoxTexts()[0];
        EXPECT_NE(BoxTexts()[0].find("The station starts without it."), String::npos);
        EXPECT_FALSE(simulation.Running());
        EXPECT_EQ(GetEnvironmentVariable("STATION_SERIAL_PORTS"), "");
        EXPECT_TRUE(FileExists(File("Db.mdb")));
        EXPECT_TRUE(FileExists(File("xs.txt")));
        // Frees the name for the next round's link.
        DeleteFile(File("devsim"));
    }
}

TEST_F(SimulateTest, FilesThatExistAreKept)
{
    MakeDatabase();
    WriteDisplayFile({"-3", "3", "-1", "1", "1", "2", "4"});
    const std::string display = MainReadWhole(File("xs.txt"));
    const std::string database = MainReadWhole(File("Db.mdb"));
    PrepareSimulatedFiles();
    EXPECT_EQ(MainReadWhole(File("xs.txt")), display);
    EXPECT_EQ(MainReadWhole(File("Db.mdb")), database);
    EXPECT_FALSE(FileExists(File("set.txt")));
}

} // namespace
