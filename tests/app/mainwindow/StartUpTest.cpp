// Start-up: the record table's connection, set.txt and xs.txt into the
// shared state, the range boxes, and the stored language selected.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "platform/controls/Application.h"
#include "tests/platform/rtl/FifoReleaser.h"

#include <filesystem>
#include <fstream>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A database file as another program leaves it: rollback journal, `sql` run.
void MakeForeignDatabase(const String& path, const String& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Overwrites page `page` (from 1) of a database of 4096-byte pages.
void DamagePage(const String& path, Integer page)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(std::streamoff(page - 1) * 4096);
    const std::string garbage(4096, '\xA5');
    file.write(garbage.data(), std::streamsize(garbage.size()));
}

class StartUpTest : public MainWindowTest {};

TEST_F(StartUpTest, WithoutDisplayFile)
{
    MakeDatabase();
    ReadInterval = 0;
    ASSERT_EQ(Make(), "");
    for (TEdit* box : {Form->Edit61, Form->Edit62, Form->Edit67, Form->Edit68})
        EXPECT_EQ(box->GetText(), "0.0000");
    EXPECT_EQ(LanguageFlag, 0);
    EXPECT_TRUE(Form->RadioButton2->GetChecked());
    EXPECT_FALSE(Form->RadioButton1->GetChecked());
    EXPECT_EQ(Form->GetCaption(), "VeltranoV1.0.12");
    EXPECT_EQ(Form->Button4->GetCaption(), "设置"); // the handler ran
    EXPECT_EQ(TableFrom, 0);
    EXPECT_EQ(TableTo, 0);
    EXPECT_TRUE(TableChannels(TableFrom, TableTo).empty()); // SN and Time only
    EXPECT_EQ(Form->Edit70->GetText(), "1");
    EXPECT_EQ(Form->Edit71->GetText(), "8");
    EXPECT_EQ(ReadInterval, 100.0f);
    EXPECT_FALSE(FileExists(File("xs.txt")));
    EXPECT_FALSE(FileExists(File("set.txt")));
    EXPECT_TRUE(Form->ADOTable1->GetActive());
    EXPECT_FALSE(Form->ShowTimer->GetEnabled());
    EXPECT_FALSE(Form->SetBut->GetEnabled());
}

TEST_F(StartUpTest, DisplayFileIsReadAndRewrittenByTheLanguageHandler)
{
    MakeDatabase();
    WriteDisplayFile({"-1.5", "1.5", "-0.8", "0.8", "1", "1", "8"});
    ASSERT_EQ(Make(), "");
    EXPECT_EQ(Chart1Min, -15000);
    EXPECT_EQ(Chart1Max, 15000);
    EXPECT_EQ(Chart2Min, -8000);
    EXPECT_EQ(Chart2Max, 8000);
    EXPECT_EQ(TableFrom, 1);
    EXPECT_EQ(TableTo, 8);
    EXPECT_EQ(TableChannels(TableFrom, TableTo).size(), 8u);
    EXPECT_EQ(Form->Edit61->GetText(), "-1.5000");
    EXPECT_EQ(Form->GetCaption(), "Veltrano V1.0.12");
    EXPECT_TRUE(Form->RadioButton1->GetChecked());
    EXPECT_EQ(Form->Button4->GetCaption(), "Set");
    EXPECT_EQ(MainReadWhole(File("xs.txt")),
              MainLines({"-1.5000", "1.5000", "-0.8000", "0.8000", "1", "1", "8"}));
}

TEST_F(StartUpTest, StoredValuesAndTheirLimits)
{
    struct TCase {
        std::initializer_list<const char*> Lines;
        Integer Chart1Min, Chart1Max;
        Byte Language;
        Integer From, To;
        const char* MinimumBox;
        const char* MaximumBox;
    };
    const TCase cases[] = {
        // Below the axis' design minimum: the range still stands.
        {{"-20", "-16", "-1", "1", "0", "1", "8"},
         -200000,
         -160000,
         0,
         1,
         8,
         "-20.0000",
         "-16.0000"},
        // 1,000 mm and more: fixed format, so the next start-up reads it.
        {{"1000", "2000", "-1", "1", "0", "1", "8"},
         10000000,
         20000000,
         0,
         1,
         8,
         "1000.0000",
         "2000.0000"},
        {{"1.23456", "2", "-1", "1", "0", "0", "70"}, 12345, 20000, 0, 0, 70, "1.2345", "2.0000"},
        // The boxes' own four decimals read back as they were written.
        {{"0.0031", "12.3456", "-1", "1", "0", "0", "70"}, 31, 123456, 0, 0, 70, "0.0031",
         "12.3456"},
        // Limited to the 32-bit range; the language keeps its low 8 bits.
        {{"-1e9", "1e9", "0", "1", "257", "-1e12", "1e12"},
         INT32_MIN,
         INT32_MAX,
         1,
         INT32_MIN,
         INT32_MAX,
         "-214748.3648",
         "214748.3647"},
    };
    for (const TCase& c : cases) {
        MakeDatabase();
        WriteDisplayFile(c.Lines);
        ASSERT_EQ(Make(), "");
        EXPECT_EQ(Chart1Min, c.Chart1Min) << *c.Lines.begin();
        EXPECT_EQ(Chart1Max, c.Chart1Max);
        EXPECT_EQ(LanguageFlag, c.Language);
        EXPECT_EQ(TableFrom, c.From);
        EXPECT_EQ(TableTo, c.To);
        EXPECT_EQ(Form->Edit61->GetText(), c.MinimumBox);
        EXPECT_EQ(Form->Edit62->GetText(), c.MaximumBox);
        EXPECT_TRUE(Harness.GetMessageBoxes().empty());

        // The rewritten file reads the same at the next start-up.
        delete Form;
        Form = nullptr;
        SharedState = TSharedState{};
        ASSERT_EQ(Make(), "");
        EXPECT_EQ(Chart1Min, c.Chart1Min);
        EXPECT_EQ(Form->Edit62->GetText(), c.MaximumBox);
        delete Form;
        Form = nullptr;
        SharedState = TSharedState{};
        DeleteFile(File("Db.mdb"));
    }
}

TEST_F(StartUpTest, TableRangeBeyondTheGridAsksForNoColumnThatIsNotThere)
{
    const std::vector<Integer> all = TableChannels(0, 70);
    ASSERT_EQ(all.size(), 60u);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 60);
    EXPECT_EQ(TableChannels(3, 5), (std::vector<Integer>{3, 4, 5}));
    EXPECT_TRUE(TableChannels(9, 4).empty());
    EXPECT_TRUE(TableChannels(61, 70).empty());
}

TEST_F(StartUpTest, LanguageLineOtherThanZeroOrOneSelectsNothing)
{
    MakeDatabase();
    WriteDisplayFile({"-1.5", "1.5", "-0.8", "0.8", "2", "1", "8"});
    const std::string before = MainReadWhole(File("xs.txt"));
    ASSERT_EQ(Make(), "");
    EXPECT_EQ(LanguageFlag, 2);
    EXPECT_FALSE(Form->RadioButton1->GetChecked());
    EXPECT_FALSE(Form->RadioButton2->GetChecked());
    EXPECT_EQ(Form->GetCaption(), "VeltranoV1.0.12");
    EXPECT_EQ(Form->Button4->GetCaption(), "设 置"); // the design caption
    EXPECT_EQ(MainReadWhole(File("xs.txt")), before);
}

TEST_F(StartUpTest, SettingsFileAndTheReadIntervalFallback)
{
    struct TCase {
        const char* Interval;
        Single ReadInterval;
    };
    const TCase cases[] = {{"0", 100.0f}, {"-5", 100.0f}, {"250", 250.0f}, {"0.5", 0.5f}};
    for (const TCase& c : cases) {
        MakeDatabase();
        WriteSettings(242, "1.25", "-0.5", "0.125", "1.9", "1", c.Interval);
        ASSERT_EQ(Make(), "");
        EXPECT_EQ(ReadInterval, c.ReadInterval) << c.Interval;
        EXPECT_EQ(UpperLimit[59], 1.25f);
        EXPECT_EQ(LowerLimit[0], -0.5f);
        EXPECT_EQ(PresetValue[30], 0.125f);
        EXPECT_EQ(ProbeType[0], 1);
        EXPECT_EQ(SendMode, 1);
        EXPECT_EQ(UpperLimit[60], 0.0f); // slots 60 to 63 stay
        delete Form;
        Form = nullptr;
        SharedState = TSharedState{};
        DeleteFile(File("Db.mdb"));
    }
}

// Start-up stops with a message that names the file and the line or the
// reason, and changes no file.
TEST_F(StartUpTest, FailuresEndStartUpWithTheirMessage)
{
    struct TCase {
        const char* What;
        bool Database;
        Integer SettingsLines;
        std::initializer_list<const char*> Display;
        const char* Folder; // a folder in place of this file
        String Message;
    };
    const String settings = File("set.txt"), display = File("xs.txt");
    const TCase cases[] = {
        {"set.txt of 241 lines", true, 241, {}, nullptr, settings + " line 242: missing"},
        {"set.txt of 100 lines", true, 100, {}, nullptr, settings + " line 101: missing"},
        {"xs.txt of 6 lines",
         true,
         0,
         {"0", "1", "0", "1", "0", "1"},
         nullptr,
         display + " line 7: missing"},
        {"a word in xs.txt",
         true,
         0,
         {"0", "abc", "0", "1", "0", "1", "8"},
         nullptr,
         display + " line 2: 'abc' is not a valid floating point value"},
        {"a folder for set.txt", true, 0, {}, "set.txt",
         "Cannot open file " + settings + ": Is a directory"},
        {"a folder for xs.txt", true, 0, {}, "xs.txt",
         "Cannot open file " + display + ": Is a directory"},
        {"no Db.mdb", false, 0, {}, nullptr, "Db.mdb"},
    };
    for (const TCase& c : cases) {
        if (c.Database)
            MakeDatabase();
        if (c.SettingsLines)
            WriteSettings(c.SettingsLines, "1", "0", "0", "0", "0", "100");
        if (c.Display.size())
            WriteDisplayFile(c.Display);
        if (c.Folder)
            std::filesystem::create_directory(File(c.Folder));
        const std::string settingsText = MainReadWhole(settings);
        const std::string displayText = MainReadWhole(display);
        const String message = Make();
        EXPECT_NE(message.find(c.Message), String::npos) << c.What << ": " << message;
        EXPECT_EQ(Form, nullptr);
        EXPECT_EQ(MainReadWhole(settings), settingsText) << c.What;
        EXPECT_EQ(MainReadWhole(display), displayText) << c.What;
        for (const char* name : {"set.txt", "xs.txt", "Db.mdb"})
            std::filesystem::remove_all(File(name));
        SharedState = TSharedState{};
    }
}

// A FIFO in place of a file held start-up in an open for reading, before
// any window and without a word. Now it is refused at once, by name.
TEST_F(StartUpTest, FifoInPlaceOfAFileIsRefusedByName)
{
    struct TCase {
        const char* Name;
        const char* Message; // after the path
    } const cases[] = {
        {"Db.mdb", "Cannot open database '%s': not a regular file (a FIFO)"},
        {"set.txt", "Cannot open file %s: not a regular file (a FIFO)"},
        {"xs.txt", "Cannot open file %s: not a regular file (a FIFO)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (String(c.Name) != "Db.mdb")
            MakeDatabase();
        ASSERT_EQ(::mkfifo(File(c.Name).c_str(), 0600), 0);
        String message;
        bool released = false;
        {
            TFifoReleaser releaser(File(c.Name));
            message = Make();
            released = releaser.Released();
        }
        EXPECT_FALSE(released) << "start-up waited on the FIFO";
        EXPECT_EQ(message, Format(c.Message, {File(c.Name)}));
        EXPECT_EQ(Form, nullptr);
        for (const char* name : {"set.txt", "xs.txt", "Db.mdb"})
            std::filesystem::remove_all(File(name));
        SharedState = TSharedState{};
    }
}

// A number line that is no number names its line: a lower limit in set.txt,
// and, for a user who may not read it, an unreadable xs.txt its reason.
TEST_F(StartUpTest, DamagedLineOrUnreadableFileIsNamed)
{
    MakeDatabase();
    WriteSettings(242, "1", "0", "0", "0", "0", "100");
    std::string text = MainReadWhole(File("set.txt"));
    text.replace(100 * 3, 1, "0,5"); // line 101 (every line "d\r\n"): channel 41's lower limit
    MainWriteWhole(File("set.txt"), text);
    EXPECT_EQ(Make(), File("set.txt") + " line 101: '0,5' is not a valid floating point value");
    DeleteFile(File("set.txt"));

    if (::geteuid() == 0)
        return; // root reads a file whatever its permissions say
    WriteDisplayFile({"0", "1", "0", "1", "0", "1", "8"});
    std::filesystem::permissions(File("xs.txt"), std::filesystem::perms::none);
    EXPECT_EQ(Make(), "Cannot open file " + File("xs.txt") + ": Permission denied");
}

// A megabyte line was quoted whole: the box took most of a minute to lay
// out before the station showed anything. It quotes the value's start.
TEST_F(StartUpTest, LongBadLineIsQuotedByItsStart)
{
    MakeDatabase();
    const std::string start = "1.5 x" + std::string(35, 'y');  // 40 characters
    const std::string chinese = "数值" + std::string(38, '9'); // 40 characters, 44 bytes
    const struct {
        const char* File;
        std::string Line;
        std::string Quoted;
    } cases[] = {
        {"set.txt", start + std::string(1 << 20, 'z'), start + "…"},
        {"xs.txt", chinese + "十" + std::string(1 << 20, '0'), chinese + "…"},
        {"xs.txt", start, start}, // 40 characters are quoted whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        if (String(c.File) == "set.txt")
            WriteSettings(242, "1", "0", "0", "0", "0", "100");
        else
            WriteDisplayFile({"0", "1", "0", "1", "0", "1", "8"});
        std::string text = MainReadWhole(File(c.File));
        text.replace(0, 1, c.Line); // line 1
        MainWriteWhole(File(c.File), text);
        EXPECT_EQ(Make(), File(c.File) + " line 1: '" + c.Quoted +
                              "' is not a valid floating point value");
        DeleteFile(File(c.File));
    }
}

// A database start-up refuses is read, never written: the file keeps every
// byte (no switch of its journal mode) and nothing is left beside it.
TEST_F(StartUpTest, RefusedDatabaseIsLeftAsItWas)
{
    String rows = "BEGIN;";
    for (Integer r = 1; r <= 400; ++r)
        rows += "INSERT INTO DataTab (SN, Time, C1) VALUES (" + IntToStr(r) +
                ", '2026-1-1 00:00:00', '0.001');";
    rows += "COMMIT;";
    const struct {
        const char* What;
        String Sql;
        bool Damaged; // DataTab's root page overwritten
        const char* Reason;
    } cases[] = {
        {"no DataTab", "CREATE TABLE Other (N INTEGER)", false, "no such table: DataTab"},
        {"other columns", "CREATE TABLE DataTab (SN INTEGER, Stamp TEXT)", false, "Time"},
        {"a damaged page", RecordTableSql() + ";" + rows, true, "malformed"},
    };
    const String path = File("Db.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeForeignDatabase(path, "PRAGMA page_size=4096;" + c.Sql);
        if (c.Damaged)
            DamagePage(path, 3);
        const std::string before = MainReadWhole(path);
        const String message = Make();
        EXPECT_EQ(Form, nullptr);
        EXPECT_NE(message.find(path), String::npos) << message;
        EXPECT_NE(message.find(c.Reason), String::npos) << message;
        EXPECT_TRUE(MainReadWhole(path) == before) << "the file was written";
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
        std::filesystem::remove(path);
        SharedState = TSharedState{};
    }
}

} // namespace
