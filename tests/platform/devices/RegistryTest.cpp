// The registry on its ini-format file, in a temporary configuration folder.

#include "platform/devices/Registry.h"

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
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Copies the list into a vector so that one EXPECT_EQ checks count, content and order together and
// prints both sides when they differ.
std::vector<String> Items(const TStrings& strings)
{
    std::vector<String> items;
    for (Integer i = 0; i < strings.GetCount(); ++i)
        items.push_back(strings.Get(i));
    return items;
}

// Reads the bytes on disk without going through TRegistry, so a test can tell what was really
// stored from what the registry reports. A file that cannot be opened gives an empty string.
String FileText(const String& name)
{
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Points the registry at a fresh folder for each test. TearDown takes the path back before FDir is
// destroyed, so the setting does not outlive the folder it names.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetStationConfigDir(FDir.Path()); }
    void TearDown() override { SetStationConfigDir(""); }

    TTempDir FDir;
};

TEST_F(RegistryTest, KeysAndValuesAreWrittenToTheFileAndReadBack)
{
    {
        // The inner scope ends this object before the second TRegistry below reads the same
        // values.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Station\\Link", true));
        EXPECT_EQ(reg.GetCurrentPath(), "Software\\Station\\Link");
        reg.WriteString("Port", "/dev/ttyUSB0");
        reg.WriteInteger("Interval", 100);
        reg.WriteBool("Linked", true);
        // The zero byte and the line feed (0x0A) would cut the data short if it were handled as C
        // text or as a plain line of the file.
        const Byte blob[] = {0x00, 0xFF, 0x0A};
        reg.WriteBinaryData("Blob", blob, 3);
    }
    EXPECT_EQ(RegistryFileName(), FDir.File("registry.ini"));
    // The section header carries the root key's name in front of the path, although OpenKey was
    // given only the path.
    EXPECT_NE(FileText(RegistryFileName()).find("[HKEY_CURRENT_USER\\Software\\Station\\Link]"),
              String::npos);

    TRegistry reg;
    // Without the create flag a missing key is reported by false and is not made.
    EXPECT_FALSE(reg.OpenKey("Software\\Station\\Missing", false));
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\STATION\\link")); // names ignore case
    EXPECT_EQ(reg.ReadString("PORT"), "/dev/ttyUSB0");
    EXPECT_EQ(reg.ReadInteger("Interval"), 100);
    EXPECT_TRUE(reg.ReadBool("Linked"));
    Byte blob[4] = {};
    // The buffer has room for 4 bytes, but the result is the 3 bytes that were stored.
    EXPECT_EQ(reg.ReadBinaryData("Blob", blob, 4), 3);
    EXPECT_EQ(blob[1], 0xFF);
    EXPECT_EQ(reg.GetDataType("Interval"), rdInteger);
    // "/dev/ttyUSB0" has 12 characters; the size also counts a terminating null, hence 13. A
    // missing value gives -1, so it cannot be confused with an empty one.
    EXPECT_EQ(reg.GetDataSize("Port"), 13);
    EXPECT_EQ(reg.GetDataSize("Nothing"), -1);
    TStringList names;
    reg.GetValueNames(&names);
    // Names come back in the order they were first written, not sorted.
    EXPECT_EQ(Items(names), (std::vector<String>{"Port", "Interval", "Linked", "Blob"}));
}

TEST_F(RegistryTest, ReadsOfMissingOrMistypedValuesFailWithTheirTexts)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Station", true));
    // The text looks like a number on purpose: TRegistry goes by the stored type and does not
    // convert, so ReadInteger on it has to fail below.
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 12);
    // A missing string reads as empty, while a missing integer raises, as the first case below
    // shows.
    EXPECT_EQ(reg.ReadString("Missing"), "");

    struct TCase {
        std::function<void()> Read;
        const char* Message;
    };
    const TCase cases[] = {
        {[&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
        {[&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {[&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
        {[&] { reg.ReadBool("Text"); }, "Invalid data type for 'Text'"},
    };
    for (const TCase& c : cases) {
        try {
            c.Read();
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "no exception for: " << c.Message;
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.GetMessage(), c.Message);
        }
    }
    // The leading backslash is needed because a key is already open; without it the path would be
    // taken relative to Software\Station.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Station"));
    try {
        reg.WriteString("Text", "13");
        ADD_FAILURE() << "a read-only key took a value";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.GetMessage(), "Failed to set data for 'Text'");
    }
    // On a read-only key a deletion answers false, where a write raises.
    EXPECT_FALSE(reg.DeleteValue("Text"));
}

TEST_F(RegistryTest, RelativeAndAbsolutePathsAndDeletion)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Station", true));
    ASSERT_TRUE(reg.OpenKey("Grid\\Columns", true)); // relative to the open key
    EXPECT_EQ(reg.GetCurrentPath(), "Software\\Station\\Grid\\Columns");
    reg.WriteString("", "default"); // the key's default value
    EXPECT_TRUE(reg.ValueExists(""));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Station", false)); // absolute
    // Chart is made after Grid, which fixes the order of the key names expected below.
    ASSERT_TRUE(reg.OpenKey("Chart", true));
    // Goes back to the parent, since GetKeyNames and the relative paths below work from the open
    // key.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Station", false));

    TStringList keys;
    reg.GetKeyNames(&keys);
    EXPECT_EQ(Items(keys), (std::vector<String>{"Grid", "Chart"}));
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.KeyExists("Grid\\Columns"));
    EXPECT_TRUE(reg.DeleteKey("Grid")); // with everything below it
    EXPECT_FALSE(reg.KeyExists("Grid\\Columns"));
    // The second deletion finds no key any more and says so by false, not by an exception.
    EXPECT_FALSE(reg.DeleteKey("Grid"));
    EXPECT_FALSE(reg.OpenKey("Bad\\\\Name", true)); // an empty key name
    // A line feed in a key name raises, whereas the empty name above only makes OpenKey return
    // false. A section header takes one line of the file, so such a name could not be stored as it
    // is.
    EXPECT_THROW(reg.CreateKey("Bad\nName"), ERegistryException);

    reg.CloseKey(); // with no key open the root key is used
    // The same path has no leading backslash here and is still found, because it now starts from
    // the root.
    EXPECT_TRUE(reg.KeyExists("Software\\Station\\Chart"));
}

TEST_F(RegistryTest, AwkwardNamesAndValuesSurviveTheFile)
{
    // Each value strains one part of the file's syntax: quoting and escapes, line breaks and tabs,
    // blanks at the ends, multi-byte text, control characters and the empty string. All of them
    // must come back byte for byte.
    const String values[] = {"quote \" backslash \\ equals = semicolon ;",
                             "line\nbreak\ttab",
                             "  blanks kept  ",
                             "中文 ü",
                             String("\x01\x7F", 2),
                             ""};
    {
        TRegistry reg;
        // The key name holds the characters that delimit a section header and an assignment, so
        // the parser may not stop at the first bracket or equals sign it meets.
        ASSERT_TRUE(reg.OpenKey("Software\\Odd [key] = name", true));
        // The value names contain quotes and end in an equals sign, for example name "0" =, so
        // escaping has to work on the name's side of the line too.
        for (std::size_t i = 0; i < std::size(values); ++i)
            reg.WriteString("name \"" + std::to_string(i) + "\" =", values[i]);
    }
    // Another program's edit (here: a comment added) makes the file be read again.
    {
        std::ofstream file(RegistryFileName(), std::ios::app);
        file << "; edited by hand\nnot a valid line\n";
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Odd [key] = name", false));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reg.ReadString("name \"" + std::to_string(i) + "\" ="), values[i]) << i;
}

TEST_F(RegistryTest, BrokenFileReadsAsFarAsItGoes)
{
    {
        std::ofstream file(RegistryFileName());
        // One fault to a line: an unclosed string, a number with a trailing letter, 4294967296 (2
        // to the 32nd, one too many for 32 bits), a digit that is not hexadecimal and an unknown
        // escape. Then come an unknown root key and a header without its closing bracket, each
        // followed by a value that must not land in Station.
        file << "[HKEY_CURRENT_USER\\Software\\Station]\n"
                "\"Good\"=sz:\"kept\"\n"
                "\"Unclosed\"=sz:\"no end\n"
                "\"Number\"=dword:12x\n"
                "\"Big\"=dword:4294967296\n"
                "\"Hex\"=hex:0g\n"
                "\"Escape\"=sz:\"\\q\"\n"
                "garbage\n"
                "\"Also\"=dword:-5\n"
                "[HKEY_NOWHERE\\x]\n"
                "\"Lost\"=sz:\"x\"\n"
                "[HKEY_CURRENT_USER\\Software\\Station\n"
                "\"Lost2\"=dword:1\n";
    }
    TRegistry reg;
    // Opened without the create flag, so the key can only come from the file's first header.
    ASSERT_TRUE(reg.OpenKey("Software\\Station", false));
    EXPECT_EQ(reg.ReadString("Good"), "kept");
    EXPECT_EQ(reg.ReadInteger("Also"), -5);
    TStringList names;
    reg.GetValueNames(&names);
    // Good and Also stand on either side of the bad lines: a bad line costs only itself, and
    // reading goes on after it. Neither Lost nor Lost2 is counted as a value of Station.
    EXPECT_EQ(Items(names), (std::vector<String>{"Good", "Also"}));

    // A write keeps every line it could not read, as it stands.
    reg.WriteString("New", "value");
    const String text = FileText(RegistryFileName());
    for (const char* line :
         {"\"Unclosed\"=sz:\"no end\n", "\"Number\"=dword:12x\n", "\"Big\"=dword:4294967296\n",
          "\"Hex\"=hex:0g\n", "\"Escape\"=sz:\"\\q\"\n", "garbage\n", "[HKEY_NOWHERE\\x]\n",
          "\"Lost\"=sz:\"x\"\n", "[HKEY_CURRENT_USER\\Software\\Station\n", "\"Lost2\"=dword:1\n"})
        EXPECT_NE(text.find(line), String::npos) << line << " is gone from\n" << text;
    // A new object checks that the file, after the write, still parses to the same values plus the
    // new one.
    TRegistry again;
    ASSERT_TRUE(again.OpenKey("Software\\Station", false));
    EXPECT_EQ(again.ReadString("New"), "value");
    // The list is used a second time without being cleared; GetValueNames replaces what it held.
    again.GetValueNames(&names);
    EXPECT_EQ(Items(names), (std::vector<String>{"Good", "Also", "New"}));
}

TEST_F(RegistryTest, FileThatCannotBeReadRaisesAndIsNeverWritten)
{
    // Opens a key and writes a value with a new TRegistry, and gives the text of the exception.
    // The test calls it here and again inside the child process below.
    const auto errorOf = []() -> String {
        try {
            TRegistry reg;
            reg.OpenKey("Software\\Station", true);
            reg.WriteString("New", "1");
        } catch (const ERegistryException& e) {
            return e.GetMessage();
        }
        return "no error";
    };
    // A directory in the file's place makes reading fail for every user, root included, so this
    // part needs no change of privileges.
    std::filesystem::create_directory(RegistryFileName());
    const String message = errorOf();
    EXPECT_EQ(message, "Cannot read the registry file " + RegistryFileName() + ": Is a directory");
    std::filesystem::remove(RegistryFileName());

    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Station", true));
        reg.WriteString("Kept", "yes");
    }
    const String before = FileText(RegistryFileName());
    // Root reads a file whatever its mode bits say, so under root the permission case means
    // something only after switching to another user.
    if (!CanDropPrivileges())
        GTEST_SKIP() << "running as root without a user to drop to";
    if (geteuid() == 0) {
        const passwd* user = UnprivilegedUser();
        // Folder and file both go to the user the child will run as. The missing read permission
        // is then the only thing that can stop it.
        ASSERT_EQ(chown(FDir.Path().c_str(), user->pw_uid, user->pw_gid), 0);
        ASSERT_EQ(chown(RegistryFileName().c_str(), user->pw_uid, user->pw_gid), 0);
    }
    // Write-only: the file could be overwritten but not read. A registry that took the failed read
    // for an empty file would wipe the stored values here.
    chmod(RegistryFileName().c_str(), 0200);
    // The statement runs in a child process, so dropping privileges there leaves this one as it
    // was. The child always exits with 0; the check lies in its stderr, which must match the
    // pattern.
    EXPECT_EXIT(
        {
            if (geteuid() == 0)
                DropPrivileges();
            std::fprintf(stderr, "%s\n", errorOf().c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "Cannot read the registry file .*: Permission denied");
    // The owner needs the read permission back before FileText can compare the content with the
    // earlier copy.
    chmod(RegistryFileName().c_str(), 0600);
    EXPECT_EQ(FileText(RegistryFileName()), before);
}

// Neither 0xFF nor 0xFE ever occurs in valid UTF-8. A conversion that puts the replacement
// character for each of them would make the names equal, and one value or key would overwrite the
// other.
TEST_F(RegistryTest, NamesThatAreNotUtf8KeepApart)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Station\\\xFF", true));
    reg.WriteString("\xFF", "first");
    reg.WriteString("\xFE", "second");
    // The other key gets a value with the same name as one in the first, so keys that had merged
    // would show "third" in place of "first".
    ASSERT_TRUE(reg.OpenKey("\\Software\\Station\\\xFE", true));
    reg.WriteString("\xFF", "third");

    TRegistry again;
    ASSERT_TRUE(again.OpenKey("Software\\Station\\\xFF", false));
    EXPECT_EQ(again.ReadString("\xFF"), "first");
    EXPECT_EQ(again.ReadString("\xFE"), "second");
    TStringList keys;
    ASSERT_TRUE(again.OpenKey("\\Software\\Station", false));
    again.GetKeyNames(&keys);
    EXPECT_EQ(Items(keys), (std::vector<String>{"\xFF", "\xFE"}));
}

TEST_F(RegistryTest, RegIniFileSectionsAreSubkeys)
{
    // The path given here is the base; each section named in the calls below is a subkey of it,
    // and the ident is a value in that subkey.
    TRegIniFile ini("Software\\Station\\Layout");
    ini.WriteString("TFormMain.RecordGrid", "TFormMain.RecordGrid.SN", "0,64,0,1,0,7,0");
    ini.WriteString("TFormMain.RecordGrid", "", "18,1"); // the key's default value
    ini.WriteInteger("Sizes", "Width", 120);
    ini.WriteBool("Sizes", "Visible", true);

    EXPECT_EQ(ini.ReadString("TFormMain.RecordGrid", "", "none"), "18,1");
    EXPECT_EQ(ini.ReadString("TFormMain.RecordGrid", "Missing", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("Sizes", "Width", 0), 120);
    EXPECT_TRUE(ini.ReadBool("Sizes", "Visible", false));
    // Text that does not parse gives the caller's default, unlike TRegistry's ReadInteger, which
    // raises on a string.
    EXPECT_EQ(ini.ReadInteger("TFormMain.RecordGrid", "", -1), -1); // "18,1" is no integer

    TStringList sections, values;
    ini.ReadSections(&sections);
    EXPECT_EQ(Items(sections), (std::vector<String>{"TFormMain.RecordGrid", "Sizes"}));
    ini.ReadSectionValues("Sizes", &values);
    // A section value is listed as name=value, with true stored as 1.
    EXPECT_EQ(Items(values), (std::vector<String>{"Width=120", "Visible=1"}));

    // Numbers written by TRegistry read back through the ini interface too.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Station\\Layout\\Sizes", false));
    // The ini interface stores numbers as text, which is why Width has the string type although
    // WriteInteger wrote it.
    EXPECT_EQ(reg.GetDataType("Width"), rdString);
    reg.WriteInteger("Height", 40);
    // Height has the integer type in the registry, so the ini side has to accept both forms.
    EXPECT_EQ(ini.ReadInteger("Sizes", "Height", 0), 40);

    // In this class DeleteKey removes one value of a section; EraseSection below removes the whole
    // subkey.
    ini.DeleteKey("Sizes", "Width");
    EXPECT_FALSE(ini.ValueExists("Sizes", "Width"));
    ini.EraseSection("TFormMain.RecordGrid");
    EXPECT_FALSE(ini.KeyExists("TFormMain.RecordGrid"));
    EXPECT_EQ(ini.ReadString("TFormMain.RecordGrid", "", "gone"), "gone");
    ini.ReadSections(&sections);
    EXPECT_EQ(Items(sections), (std::vector<String>{"Sizes"}));
}

TEST_F(RegistryTest, UnwritableFileRaisesAndKeepsTheOldState)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Station", true));
    reg.WriteString("Kept", "yes");
    // A configuration folder below a plain file cannot be made: writes fail.
    {
        std::ofstream(FDir.File("plain-file")) << "x";
    }
    SetStationConfigDir(FDir.File("plain-file") + "/station");
    // With the key closed, the write below goes to the root key, which needs no OpenKey against
    // the unusable folder.
    reg.CloseKey();
    EXPECT_THROW(reg.WriteString("Lost", "no"), ERegistryException);
    EXPECT_FALSE(reg.ValueExists("Lost")); // the change was dropped, not kept in memory
    // OpenKey reports the failed creation by false, while WriteString raises.
    EXPECT_FALSE(reg.OpenKey("Software\\Other", true));

    // The same object is used again with the old folder, so the registry has to follow the change
    // of folder and find the earlier value there.
    SetStationConfigDir(FDir.Path());
    ASSERT_TRUE(reg.OpenKey("Software\\Station", false));
    EXPECT_EQ(reg.ReadString("Kept"), "yes");
}

namespace {

// Makes a new TRegistry for each call, so nothing is carried over from an earlier one in the
// object. A missing key or value gives an empty string.
String ReadRoundValue(const String& Name)
{
    TRegistry reg;
    return reg.OpenKey("Software\\Rounds", false) ? reg.ReadString(Name) : String();
}

// Creates the key on first use. If it cannot be opened nothing is written, and the caller's next
// read shows it.
void WriteRoundValue(const String& Name, const String& Value)
{
    TRegistry reg;
    if (reg.OpenKey("Software\\Rounds", true))
        reg.WriteString(Name, Value);
}

// The registry file with one line changed, as another program writes it.
void ChangeRegistryLine(const String& Line, const String& Changed, bool Replace)
{
    String text = FileText(RegistryFileName());
    const std::size_t at = text.find(Line);
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(at, String::npos) << Line;
    text.replace(at, Line.size(), Changed);
    if (Replace) {
        ASSERT_TRUE(WriteFileAtomically(RegistryFileName(), text));
        return;
    }
    // Truncating keeps the same file with the same inode, unlike the replacement above. The
    // temporary stream is closed, and so flushed, at the end of the statement.
    std::ofstream(RegistryFileName(), std::ios::trunc) << text;
}

} // namespace

// Another program's change that kept the file's size and its time to the
// millisecond looked like no change: the registry file's stamp was those
// two. A read gave the value from before it, and the next change put that
// value back. Here the time is even set back to the nanosecond; the file
// replaced, or rewritten in place a tick of the file system's clock later.
TEST_F(RegistryTest, AChangeKeepingTheFilesSizeAndTimeIsReadAndKept)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "rewritten in place");
        // Also resets the value for the second round, which starts with the ttyS1 left by the
        // first.
        WriteRoundValue("Port", "ttyS0");
        // "09600" has as many characters as the "19200" written later, so that change keeps the
        // file's size as well.
        WriteRoundValue("Rate", "09600");
        EXPECT_EQ(ReadRoundValue("Port"), "ttyS0");
        struct stat was {};
        ASSERT_EQ(::stat(RegistryFileName().c_str(), &was), 0);
        // Rewritten in place, the file keeps its inode, size and restored modification time. What
        // still differs is the status change time, which utimensat cannot set; the pause lets it
        // move on to a later tick.
        if (!replaced)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ChangeRegistryLine("\"Port\"=sz:\"ttyS0\"", "\"Port\"=sz:\"ttyS1\"", replaced);
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, RegistryFileName().c_str(), times, 0), 0);
        EXPECT_EQ(ReadRoundValue("Port"), "ttyS1") << "a stale read";
        // Changes another value on purpose: writing Rate from an outdated copy of the file would
        // bring ttyS0 back, which the search for ttyS1 below would catch.
        WriteRoundValue("Rate", "19200");
        const String text = FileText(RegistryFileName());
        EXPECT_NE(text.find("\"Port\"=sz:\"ttyS1\""), String::npos) << "the other's write was lost";
        EXPECT_NE(text.find("\"Rate\"=sz:\"19200\""), String::npos);
    }
}

// A batch kept the file as it first read it, and its commit wrote that copy
// back whole: what another program wrote meanwhile was lost. The batch's own
// changes now go onto the file as it is at the commit.
TEST_F(RegistryTest, ABatchCommitKeepsWhatAnotherProgramWroteMeanwhile)
{
    WriteRoundValue("SN", "0,64");
    WriteRoundValue("Time", "1,80");
    WriteRoundValue("Gone", "x");
    {
        TRegistryBatch batch;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Rounds", false));
        // From here to the commit the batch holds three kinds of change: a replaced value, a
        // deleted value and a new key with a value.
        reg.WriteString("SN", "0,70");
        EXPECT_TRUE(reg.DeleteValue("Gone"));
        ASSERT_TRUE(reg.OpenKey("\\Software\\New", true));
        reg.WriteInteger("N", 1);
        // Comes after the batch's own changes and before its commit. It alters one line the batch
        // has not touched and adds a second one.
        ChangeRegistryLine("\"Time\"=sz:\"1,80\"", "\"Time\"=sz:\"1,90\"\n\"Late\"=dword:3", true);
        batch.Commit();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Rounds", false));
    TStringList names;
    reg.GetValueNames(&names);
    // Both sides show in the result: Gone is deleted by the batch, Late is added by the other
    // program, and SN and Time keep their places.
    EXPECT_EQ(Items(names), (std::vector<String>{"SN", "Time", "Late"}));
    EXPECT_EQ(reg.ReadString("SN"), "0,70");
    EXPECT_EQ(reg.ReadString("Time"), "1,90") << "the other's write was lost";
    EXPECT_EQ(reg.ReadInteger("Late"), 3);
    // The absolute path is needed because Software\Rounds is the open key.
    EXPECT_TRUE(reg.KeyExists("\\Software\\New"));
}

// Two programs over one registry file, writing a value of the same length
// round after round and reading the other's: a change could put back the
// value the other program had just replaced, and a read give the value from
// before the other's finished change. (Within one program the registry's
// lock already orders its users.)
TEST_F(RegistryTest, TwoProgramsLoseNoChangeAndReadNoStaleValue)
{
    constexpr int rounds = 100;
    // Both values exist before the fork, so neither program can meet a missing one in its first
    // round. Six digits keep the file's size the same throughout.
    WriteRoundValue(WriterValueName(0), "000000");
    WriteRoundValue(WriterValueName(1), "000000");
    // The tally must lie in shared memory: after a fork ordinary memory is copied on write, and
    // the child's counts would never reach the parent.
    void* shared = ::mmap(nullptr, sizeof(TTwoWritersTally), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* tally = new (shared) TTwoWritersTally;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return from the test body, or it would run the rest of the test program a
    // second time. _exit also skips the exit handlers and buffered output inherited from the
    // parent.
    if (child == 0) {
        try {
            PlayWriterRounds(*tally, 1, rounds, ReadRoundValue, WriteRoundValue);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    // The parent plays writer 0 while the child plays writer 1. It reads the tally only after
    // waitpid, when the child can no longer change it.
    PlayWriterRounds(*tally, 0, rounds, ReadRoundValue, WriteRoundValue);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, hence the WIFEXITED test first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program failed";
    EXPECT_EQ(tally->Lost[0] + tally->Lost[1], 0) << "changes lost";
    EXPECT_EQ(tally->Stale[0] + tally->Stale[1], 0) << "stale reads";
    // The last of the 100 rounds leaves 000100 in both values; a change put back at the very end
    // would show here.
    EXPECT_EQ(ReadRoundValue(WriterValueName(0)), "000100");
    EXPECT_EQ(ReadRoundValue(WriterValueName(1)), "000100");
    // The object was built by placement new, so its destructor is called by hand before the
    // mapping goes.
    tally->~TTwoWritersTally();
    ::munmap(shared, sizeof(TTwoWritersTally));
}
