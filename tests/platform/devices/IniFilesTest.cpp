// Ini files: the same interface behaves alike over both classes; each class's
// own way with the file on top.

#include "platform/devices/IniFiles.h"

#include "platform/devices/ConfigDir.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/devices/TwoWritersSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::vector<String> Lines(const TStrings& strings)
{
    std::vector<String> items;
    for (Integer i = 0; i < strings.GetCount(); ++i)
        items.push_back(strings.Get(i));
    return items;
}

String ReadText(const String& name)
{
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const String& name, const String& text)
{
    std::ofstream(name) << text;
}

} // namespace

struct TIniKind {
    const char* Name;
    std::unique_ptr<TCustomIniFile> (*Open)(const String& file);
};

const TIniKind IniKinds[] = {
    {"TIniFile",
     [](const String& f) -> std::unique_ptr<TCustomIniFile> {
         return std::make_unique<TIniFile>(f);
     }},
    {"TMemIniFile",
     [](const String& f) -> std::unique_ptr<TCustomIniFile> {
         return std::make_unique<TMemIniFile>(f);
     }},
};

class IniFileTest : public ::testing::TestWithParam<TIniKind> {
protected:
    void SetUp() override
    {
        FFile = FDir.File("layout.ini");
        WriteText(FFile, "; saved by hand\n"
                         "[Grid]\n"
                         "SN = 0,64,0,1\n"
                         "Hex=0x1F\n"
                         "Bad=12a\n"
                         "\n"
                         "[Other]\n"
                         "Flag=1\n");
        FIni = GetParam().Open(FFile);
    }

    TTempDir FDir;
    String FFile;
    std::unique_ptr<TCustomIniFile> FIni;
};

TEST_P(IniFileTest, ReadsTheFileIgnoringCase)
{
    EXPECT_EQ(FIni->ReadString("grid", "sn", "none"), "0,64,0,1");
    EXPECT_EQ(FIni->ReadString("Grid", "Missing", "none"), "none");
    EXPECT_EQ(FIni->ReadInteger("Grid", "Hex", 0), 31);
    EXPECT_EQ(FIni->ReadInteger("Grid", "Bad", -1), -1);
    EXPECT_TRUE(FIni->ReadBool("Other", "Flag", false));
    EXPECT_TRUE(FIni->ValueExists("GRID", "Hex"));
    EXPECT_FALSE(FIni->ValueExists("Grid", "Flag"));
    EXPECT_TRUE(FIni->SectionExists("other"));

    TStringList list;
    FIni->ReadSections(&list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"Grid", "Other"}));
    FIni->ReadSection("Grid", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"SN", "Hex", "Bad"}));
    FIni->ReadSectionValues("Grid", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"SN=0,64,0,1", "Hex=0x1F", "Bad=12a"}));
}

TEST_P(IniFileTest, WritesEraseAndDeleteReachTheFile)
{
    FIni->WriteString("Grid", "SN", "1,70,0,1");
    FIni->WriteString("Grid", "(Default)", "18,1");
    FIni->WriteInteger("New", "Count", 3);
    FIni->WriteBool("New", "On", false);
    FIni->DeleteKey("Grid", "Bad");
    FIni->EraseSection("Other");
    FIni->UpdateFile();

    TMemIniFile reread(FFile);
    TStringList list;
    reread.ReadSections(&list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"Grid", "New"}));
    reread.ReadSectionValues("Grid", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"SN=1,70,0,1", "Hex=0x1F", "(Default)=18,1"}));
    EXPECT_EQ(reread.ReadString("New", "Count", ""), "3");
    EXPECT_EQ(reread.ReadString("New", "On", ""), "0");
    EXPECT_NE(ReadText(FFile).find("; saved by hand"), String::npos); // comments survive
}

TEST_P(IniFileTest, TextTheFileCannotHoldIsRefused)
{
    const String before = ReadText(FFile);
    struct TCase {
        const char* Section;
        const char* Ident;
        const char* Value;
    };
    const TCase cases[] = {
        {"Grid", "SN", "two\nlines"}, {"Grid", "a=b", "x"}, {"Grid", "[Fake]", "x"},
        {"Grid", ";note", "x"},       {"Grid", "  ", "x"},  {"Two\nLines", "SN", "x"},
    };
    for (const TCase& c : cases)
        EXPECT_THROW(FIni->WriteString(c.Section, c.Ident, c.Value), EIniFileException)
            << c.Ident << " / " << c.Value;
    FIni->UpdateFile();
    EXPECT_EQ(ReadText(FFile), before);
}

// A file that is there but cannot be read is not taken as empty: the next
// write would replace the operator's settings with one key.
TEST_P(IniFileTest, FileThatCannotBeReadRaisesAndIsNeverWritten)
{
    const auto readError = [](const String& file, const TIniKind& kind) -> String {
        try {
            auto ini = kind.Open(file);
            ini->ReadString("Grid", "SN", "");
            ini->WriteString("Grid", "New", "1");
            ini->UpdateFile();
        } catch (const EIniFileException& e) {
            return e.GetMessage();
        }
        return "no error";
    };
    const String folder = FDir.File("folder.ini");
    std::filesystem::create_directory(folder);
    const struct {
        String File;
        const char* Reason;
    } cases[] = {{folder, "Is a directory"}, {"/proc/self/mem", "Input/output error"}};
    for (const auto& c : cases) {
        const String message = readError(c.File, GetParam());
        EXPECT_EQ(message.find("Cannot read the ini file " + c.File + ": "), 0u) << message;
        EXPECT_NE(message.find(c.Reason), String::npos) << message;
    }

    // Write-only for its owner, who is not root.
    const String before = ReadText(FFile);
    if (!CanDropPrivileges())
        GTEST_SKIP() << "running as root without a user to drop to";
    if (geteuid() == 0) {
        const passwd* user = UnprivilegedUser();
        ASSERT_EQ(chown(FDir.Path().c_str(), user->pw_uid, user->pw_gid), 0);
        ASSERT_EQ(chown(FFile.c_str(), user->pw_uid, user->pw_gid), 0);
    }
    chmod(FFile.c_str(), 0200);
    EXPECT_EXIT(
        {
            if (geteuid() == 0)
                DropPrivileges();
            std::fprintf(stderr, "%s\n", readError(FFile, GetParam()).c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "Cannot read the ini file .*layout.ini: Permission denied");
    chmod(FFile.c_str(), 0600);
    EXPECT_EQ(ReadText(FFile), before);
}

// Names that are not UTF-8 compare by their bytes: two of them never meet.
TEST_P(IniFileTest, NamesThatAreNotUtf8KeepApart)
{
    FIni->WriteString("Grid", "\xFF", "first");
    FIni->WriteString("Grid", "\xFE", "second");
    FIni->WriteString("\xFF", "Key", "third");
    FIni->WriteString("\xFE", "Key", "fourth");
    FIni->WriteString("GR\xC3\x9CN", "Key", "fifth"); // UTF-8 still ignores case
    FIni->UpdateFile();
    TMemIniFile reread(FFile);
    EXPECT_EQ(reread.ReadString("Grid", "\xFF", ""), "first");
    EXPECT_EQ(reread.ReadString("Grid", "\xFE", ""), "second");
    EXPECT_EQ(reread.ReadString("\xFF", "Key", ""), "third");
    EXPECT_EQ(reread.ReadString("\xFE", "Key", ""), "fourth");
    EXPECT_EQ(reread.ReadString("gr\xC3\xBCn", "Key", ""), "fifth");
}

INSTANTIATE_TEST_SUITE_P(BothKinds, IniFileTest, ::testing::ValuesIn(IniKinds),
                         [](const auto& info) { return String(info.param.Name); });

TEST(IniFilesTest, IniFileWritesThroughAndMemIniFileOnUpdate)
{
    TTempDir dir;
    const String file = dir.File("settings.ini");
    TIniFile first(file), second(file);
    first.WriteString("Link", "Port", "/dev/ttyUSB0");
    EXPECT_EQ(second.ReadString("Link", "Port", ""), "/dev/ttyUSB0"); // at once, on disk

    TMemIniFile memory(file);
    memory.WriteString("Link", "Port", "/dev/ttyS0");
    EXPECT_EQ(second.ReadString("Link", "Port", ""), "/dev/ttyUSB0");
    memory.UpdateFile();
    EXPECT_EQ(second.ReadString("Link", "Port", ""), "/dev/ttyS0");
}

TEST(IniFilesTest, BareNameLivesInTheConfigurationFolder)
{
    TTempDir dir;
    SetStationConfigDir(dir.Path());
    {
        TIniFile ini("station.ini");
        EXPECT_EQ(ini.GetFileName(), dir.File("station.ini"));
        ini.WriteString("Main", "Language", "1");
    }
    SetStationConfigDir("");
    EXPECT_NE(ReadText(dir.File("station.ini")).find("Language=1"), String::npos);
}

TEST(IniFilesTest, MemIniFileCanBeCaseSensitiveAndHandsOutItsLines)
{
    TTempDir dir;
    TMemIniFile ini(dir.File("missing.ini")); // a missing file starts empty
    ini.WriteString("A", "Key", "1");
    ini.WriteString("A", "key", "2");
    EXPECT_EQ(ini.ReadString("A", "KEY", ""), "2");
    ini.SetCaseSensitive(true);
    ini.WriteString("A", "KEY", "3");
    EXPECT_EQ(ini.ReadString("A", "Key", ""), "2");
    EXPECT_EQ(ini.ReadString("A", "KEY", ""), "3");

    TStringList lines;
    ini.GetStrings(&lines);
    EXPECT_EQ(Lines(lines), (std::vector<String>{"[A]", "Key=2", "KEY=3"}));
    ini.Clear();
    ini.ReadSections(&lines);
    EXPECT_EQ(lines.GetCount(), 0);
}

// Another writer's change that kept the file's size and its time to the
// millisecond looked like no change: the file's stamp was those two. A read
// gave the value from before it, and the next write put that value back.
// Here the time is even set back to the nanosecond; the file replaced (as
// every writer of this library does) or rewritten in place (by another
// program, a tick of the file system's clock later, as by hand).
TEST(IniFilesTest, AChangeKeepingTheFilesSizeAndTimeIsReadAndKept)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced by another object" : "rewritten in place");
        TTempDir dir;
        const String file = dir.File("settings.ini");
        WriteText(file, "[Link]\nPort=ttyS0\nRate=09600\n");
        TIniFile first(file), second(file);
        EXPECT_EQ(first.ReadString("Link", "Port", ""), "ttyS0");
        struct stat was {};
        ASSERT_EQ(::stat(file.c_str(), &was), 0);
        if (replaced) {
            second.WriteString("Link", "Port", "ttyS1");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            WriteText(file, "[Link]\nPort=ttyS1\nRate=09600\n");
        }
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        EXPECT_EQ(first.ReadString("Link", "Port", ""), "ttyS1") << "a stale read";
        first.WriteString("Link", "Rate", "19200");
        TMemIniFile after(file);
        EXPECT_EQ(after.ReadString("Link", "Port", ""), "ttyS1") << "the other's write was lost";
        EXPECT_EQ(after.ReadString("Link", "Rate", ""), "19200");
    }
}

// Two objects over one file, each on a thread of its own, writing a value of
// the same length round after round and reading the other's: a write could
// put back the value the other object had just replaced, and a read give the
// value from before the other's finished write.
TEST(IniFilesTest, TwoObjectsOverOneFileLoseNoWriteAndReadNoStaleValue)
{
    constexpr int rounds = 100;
    TTempDir dir;
    const String file = dir.File("settings.ini");
    WriteText(file, "[Rounds]\nWriter0=000000\nWriter1=000000\n");
    TTwoWritersTally tally;
    const auto side = [&](int me) {
        TIniFile ini(file);
        PlayWriterRounds(
            tally, me, rounds,
            [&](const String& name) { return ini.ReadString("Rounds", name, ""); },
            [&](const String& name, const String& value) {
                ini.WriteString("Rounds", name, value);
            });
    };
    std::thread other(side, 1);
    side(0);
    other.join();
    EXPECT_EQ(tally.Lost[0] + tally.Lost[1], 0) << "writes lost";
    EXPECT_EQ(tally.Stale[0] + tally.Stale[1], 0) << "stale reads";
    TMemIniFile after(file);
    EXPECT_EQ(after.ReadString("Rounds", "Writer0", ""), "000100");
    EXPECT_EQ(after.ReadString("Rounds", "Writer1", ""), "000100");
}

// The first writes make the file and the folders on its way: two objects
// making them at once each keep their value (the lock is on the folder
// while there is no file, the same folder for both).
TEST(IniFilesTest, TwoObjectsMakingTheFileAndItsFoldersAtOnceKeepBothValues)
{
    int lost = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        TTempDir dir;
        const String file = dir.File("new/sub/settings.ini");
        TTwoWritersTally tally;
        const auto side = [&](int me) {
            TIniFile ini(file);
            ++tally.Ready;
            while (tally.Ready < 2)
                std::this_thread::yield();
            ini.WriteString("Link", WriterValueName(me), "1");
        };
        std::thread other(side, 1);
        side(0);
        other.join();
        TMemIniFile after(file);
        for (const int writer : {0, 1})
            lost += after.ReadString("Link", WriterValueName(writer), "") != "1";
    }
    EXPECT_EQ(lost, 0) << "values lost of 60";
}

// A batch kept the file as it first read it and its commit wrote that copy
// back whole: what another writer wrote meanwhile was lost. The batch's own
// changes (a write, a key deleted, a section erased) now go onto the file as
// it is at the commit.
TEST(IniFilesTest, ABatchCommitKeepsWhatAnotherWriterWroteMeanwhile)
{
    TTempDir dir;
    const String file = dir.File("layout.ini");
    WriteText(file, "[Grid]\nSN=0,64\nTime=1,80\nGone=x\n[Old]\nV=1\n");
    TIniFile mine(file), other(file);
    {
        TIniBatch batch(&mine);
        mine.WriteString("Grid", "SN", "0,70");
        mine.DeleteKey("Grid", "Gone");
        mine.EraseSection("Old");
        mine.WriteString("New", "N", "1");
        other.WriteString("Grid", "Time", "1,90");
        other.WriteString("Late", "L", "3");
        batch.Commit();
    }
    TMemIniFile after(file);
    TStringList list;
    after.ReadSectionValues("Grid", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"SN=0,70", "Time=1,90"}));
    after.ReadSections(&list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"Grid", "Late", "New"}));
    EXPECT_EQ(after.ReadString("Late", "L", ""), "3");
}
