/*
 * Checks path, file, folder, argument and environment helpers against the real file system and the
 * running process. The path tests compare plain text, while the tests on the fixture work in a
 * folder made before the test body and removed after it, reached by short names. Some tests change
 * what the whole process shares (the current folder, the program's file name, the arguments,
 * environment variables) and reset it before they end, since tests after them in the same process
 * would see what was left.
 */
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(FilesTest, FileNameParts)
{
    // The extension starts at the last dot after the last slash: "dir.d/file" has none, ".profile"
    // is all extension, and "file." gives a lone dot. The path keeps its closing slash and the
    // folder drops it, except for "/a", where both are "/" because the slash is the folder itself.
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    } const cases[] = {
        {"/opt/lib/a.txt", "/opt/lib/", "/opt/lib", "a.txt", ".txt"},
        {"a.txt", "", "", "a.txt", ".txt"},
        {"/a", "/", "/", "a", ""},
        {"dir.d/file", "dir.d/", "dir.d", "file", ""},
        {"x/archive.tar.gz", "x/", "x", "archive.tar.gz", ".gz"},
        {"/srv/.profile", "/srv/", "/srv", ".profile", ".profile"},
        {"dir/", "dir/", "dir", "", ""},
        {"file.", "", "", "file.", "."},
        {"", "", "", "", ""},
        {"数据/设置.txt", "数据/", "数据", "设置.txt", ".txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
}

TEST(FilesTest, ChangeFileExtAndDelimiters)
{
    // Only the last extension is replaced, so an empty one turns "a.tar.gz" into "a.tar". A name
    // without a dot gains the extension, and the dot in the folder "d.x" must not be taken for
    // one.
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    } const cases[] = {
        {"a.txt", ".xls", "a.xls"},
        {"a", ".xls", "a.xls"},
        {"d.x/a", ".xls", "d.x/a.xls"},
        {"a.tar.gz", "", "a.tar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.name, c.ext), c.expected) << c.name;

    EXPECT_EQ(IncludeTrailingPathDelimiter("/data"), "/data/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/data/"), "/data/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), ""); // not the root
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/data/"), "/data");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/data"), "/data");
    // Without its slash the root would become an empty path, which names no folder.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(FilesTest, ExpandFileNameNormalisesByText)
{
    const String current = GetCurrentDir();
    // "a" is cancelled by ".." and "." drops out, leaving "/b/c" after the current folder. The
    // test makes none of these folders, so the answer must not depend on them.
    EXPECT_EQ(ExpandFileName("a/../b/./c"), current + "/b/c");
    EXPECT_EQ(ExpandFileName("/x/y/../z"), "/x/z");
    EXPECT_EQ(ExpandFileName("/x/y/"), "/x/y/");
    EXPECT_EQ(ExpandFileName("."), current);
    // An empty name stays empty; it does not become the current folder as "." does.
    EXPECT_EQ(ExpandFileName(""), "");
}

// Each test works in a fresh folder of its own under the system's temporary folder.
class FilesFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs side by side apart, and the clock keeps the tests of one run
        // apart.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        FRoot = (fs::temp_directory_path() /
                 ("station-files-" + std::to_string(::getpid()) + "-" + std::to_string(stamp)))
                    .string();
        // create_directory answers false when the folder is already there, so a name met twice
        // stops the test before its body runs among old files.
        ASSERT_TRUE(fs::create_directory(FRoot));
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code error;
        fs::remove_all(FRoot, error);
    }

    String At(const String& name) const { return FRoot + "/" + name; }
    // Replaces earlier content, and the stream closes at the end of the statement, so the next
    // line of a test can read the file. Folders are not made: "sub/deep.txt" needs "sub" first.
    void Write(const String& name, const String& content) const
    {
        std::ofstream(At(name), std::ios::binary) << content;
    }
    // A missing file reads as "", the same as an empty one, so a test for absence has to ask
    // FileExists.
    String Read(const String& name) const
    {
        std::ifstream in(At(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    String FRoot;
};

TEST_F(FilesFolderTest, FileExistsIsFalseForFolders)
{
    Write("设置.txt", "1");
    EXPECT_TRUE(FileExists(At("设置.txt")));
    EXPECT_FALSE(FileExists(At("missing.txt")));
    EXPECT_FALSE(FileExists(FRoot));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(FRoot));
    EXPECT_FALSE(DirectoryExists(At("设置.txt")));
    EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(FilesFolderTest, CreateAndForceDirectories)
{
    EXPECT_TRUE(CreateDir(At("one")));
    EXPECT_FALSE(CreateDir(At("one")));       // exists already
    EXPECT_FALSE(CreateDir(At("two/three"))); // parent missing
    // Makes three levels in one call, and the closing slash does not count as a further, nameless
    // one.
    EXPECT_TRUE(ForceDirectories(At("two/three/four/")));
    EXPECT_TRUE(DirectoryExists(At("two/three/four")));
    EXPECT_TRUE(ForceDirectories(At("two/three"))); // already there
    EXPECT_FALSE(ForceDirectories(""));
    Write("file", "x");
    // A regular file stands where a parent folder is needed, so nothing can be made below it.
    EXPECT_FALSE(ForceDirectories(At("file/sub")));
    EXPECT_FALSE(RemoveDir(At("two"))); // not empty
    EXPECT_TRUE(RemoveDir(At("one")));
    EXPECT_FALSE(DirectoryExists(At("one")));
}

TEST_F(FilesFolderTest, DeleteFileLeavesFoldersAlone)
{
    Write("a.txt", "x");
    ASSERT_TRUE(CreateDir(At("sub")));
    EXPECT_TRUE(DeleteFile(At("a.txt")));
    EXPECT_FALSE(FileExists(At("a.txt")));
    EXPECT_FALSE(DeleteFile(At("a.txt")));
    EXPECT_FALSE(DeleteFile(At("sub")));
    EXPECT_TRUE(DirectoryExists(At("sub")));
}

TEST_F(FilesFolderTest, RenameFileNeverReplacesATarget)
{
    Write("old.txt", "old");
    Write("taken.txt", "taken");
    // The system's plain rename would replace the target silently, so both contents are read back
    // after the refusal.
    EXPECT_FALSE(RenameFile(At("old.txt"), At("taken.txt")));
    EXPECT_EQ(Read("old.txt"), "old");
    EXPECT_EQ(Read("taken.txt"), "taken");
    EXPECT_TRUE(RenameFile(At("old.txt"), At("new.txt")));
    EXPECT_FALSE(FileExists(At("old.txt")));
    EXPECT_EQ(Read("new.txt"), "old");
    EXPECT_FALSE(RenameFile(At("missing.txt"), At("other.txt")));
}

TEST_F(FilesFolderTest, CurrentDirFollowsSetCurrentDir)
{
    // The folder has to be restored before the teardown, or the process would be left standing in
    // a removed one.
    const String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(FRoot));
    // The temporary folder may be reached through a symbolic link, while the system reports the
    // resolved path.
    EXPECT_EQ(fs::path(GetCurrentDir()), fs::canonical(FRoot));
    Write("here.txt", "x");
    EXPECT_TRUE(FileExists("here.txt"));
    EXPECT_EQ(ExpandFileName("here.txt"), GetCurrentDir() + "/here.txt");
    EXPECT_FALSE(SetCurrentDir(At("missing")));
    ASSERT_TRUE(SetCurrentDir(saved));
}

TEST(FilesTest, ModuleFileNameIsTheRunningExecutable)
{
    const String exe = GetModuleFileName();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_TRUE(FileExists(exe));
    EXPECT_EQ(ParamStr(0), exe);
    // Beside-the-program files must not move with the current folder.
    const String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir("/"));
    EXPECT_EQ(GetModuleFileName(), exe);
    ASSERT_TRUE(SetCurrentDir(saved));

    // A test puts the program elsewhere; "" gives the kernel's answer back.
    SetModuleFileName("/srv/station/bin/station");
    // The name is taken as given; no such program has to exist.
    EXPECT_EQ(GetModuleFileName(), "/srv/station/bin/station");
    EXPECT_EQ(ParamStr(0), "/srv/station/bin/station");
    EXPECT_EQ(ExtractFilePath(ParamStr(0)), "/srv/station/bin/");
    SetModuleFileName("");
    EXPECT_EQ(GetModuleFileName(), exe);
    EXPECT_EQ(ParamStr(0), exe);
}

TEST(FilesTest, ParamStrReadsTheHandedInArguments)
{
    const char* argv[] = {"station", "-sim", "中文"};
    SetCommandLine(3, argv);
    // The program's own name is not counted: three arguments handed in give 2, and index 3 is
    // already past the end.
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), "-sim");
    EXPECT_EQ(ParamStr(2), "中文");
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(ParamStr(0), GetModuleFileName()); // the full path, not argv[0]
    SetCommandLine(0, nullptr);
    // With no arguments at all the count stays 0 rather than falling to -1.
    EXPECT_EQ(ParamCount(), 0);
}

TEST(FilesTest, GetEnvironmentVariable)
{
    ::setenv("STATION_FILES_TEST_VALUE", "a=b 中", 1);
    EXPECT_EQ(GetEnvironmentVariable("STATION_FILES_TEST_VALUE"), "a=b 中");
    ::unsetenv("STATION_FILES_TEST_VALUE");
    EXPECT_EQ(GetEnvironmentVariable("STATION_FILES_TEST_VALUE"), "");
    EXPECT_EQ(GetEnvironmentVariable(""), "");
}

TEST(FilesTest, SetEnvironmentVariableReachesTheProgramAndItsChildren)
{
    ASSERT_TRUE(SetEnvironmentVariable("STATION_FILES_TEST_SET", "x:y 中"));
    EXPECT_EQ(GetEnvironmentVariable("STATION_FILES_TEST_SET"), "x:y 中");
    ASSERT_TRUE(SetEnvironmentVariable("STATION_FILES_TEST_SET", ""));
    // Asked of the C library, because GetEnvironmentVariable answers "" both for an empty variable
    // and for one not set.
    EXPECT_NE(std::getenv("STATION_FILES_TEST_SET"), nullptr); // set, and empty
    EXPECT_EQ(GetEnvironmentVariable("STATION_FILES_TEST_SET"), "");
    ASSERT_TRUE(SetEnvironmentVariable("STATION_FILES_TEST_SET", "child"));
    // The shell started here inherits the environment, and its status is 0 when the values match.
    EXPECT_EQ(std::system("test \"$STATION_FILES_TEST_SET\" = child"), 0);
    ::unsetenv("STATION_FILES_TEST_SET");

    for (const char* bad : {"", "A=B", "="})
        EXPECT_FALSE(SetEnvironmentVariable(bad, "v")) << bad;
}

// The rule every writer by name follows: what it writes for each kind of
// thing at the name.
TEST_F(FilesFolderTest, FileToWriteFollowsLinksAndRefusesWhatIsNoRegularFile)
{
    Write("plain.txt", "1");
    fs::create_directory(At("sub"));
    Write("sub/deep.txt", "2");
    fs::create_symlink("plain.txt", At("relative"));
    fs::create_symlink(At("sub/deep.txt"), At("absolute"));
    // Leads through "relative" to plain.txt. A link's text counts from the folder the link is
    // named in, so the expected answer keeps "sub/.." as written.
    fs::create_symlink("sub/../relative", At("chain"));
    // The file does not exist yet, but "sub" does: a writer is to create the file there, not
    // replace the link.
    fs::create_symlink("sub/new.txt", At("dangling"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    fs::create_symlink(At("fifo"), At("to-fifo"));
    // A refusal has an empty Answer and a Reason; a name that may be written has the reverse.
    struct Case {
        String Name;
        String Answer;
        String Reason;
    };
    const Case cases[] = {
        {At("plain.txt"), At("plain.txt"), ""},
        {At("missing.txt"), At("missing.txt"), ""},
        {At("relative"), At("plain.txt"), ""},
        {At("absolute"), At("sub/deep.txt"), ""},
        {At("chain"), At("sub/../plain.txt"), ""},
        {At("dangling"), At("sub/new.txt"), ""},
        {At("loop-a"), "", "Too many levels of symbolic links"},
        {At("fifo"), "", "not a regular file (a FIFO)"},
        {At("to-fifo"), "", "not a regular file (a FIFO)"},
        {"/dev/null", "", "not a regular file (a device)"},
    };
    for (const Case& c : cases) {
        // Starts filled so that a success which failed to clear the reason would show.
        String reason = "stale";
        EXPECT_EQ(FileToWrite(c.Name, reason), c.Answer) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
    }
}
