// What a replacement asks of the disk: the new file's data synced before
// its rename, the folder after it. The program's calls to fdatasync and
// fsync come here first (this program's own definitions take them before
// the C library's), are noted, and go on to the library's, or fail when a
// test says so, as a failing disk would.

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TSyncCall {
    ino_t Inode;
    bool Folder;
};

struct TSyncWatch {
    std::mutex Lock;
    std::vector<TSyncCall> Calls;
    int Refuse = 0; // the error a data sync answers; 0: the library's answer
};

TSyncWatch& SyncWatch()
{
    static TSyncWatch watch;
    return watch;
}

int NotedSync(int Handle, const char* Name)
{
    struct stat info {};
    if (::fstat(Handle, &info) == 0) {
        const std::lock_guard<std::mutex> guard(SyncWatch().Lock);
        SyncWatch().Calls.push_back({info.st_ino, S_ISDIR(info.st_mode)});
        if (SyncWatch().Refuse != 0 && S_ISREG(info.st_mode)) {
            errno = SyncWatch().Refuse;
            return -1;
        }
    }
    using TSync = int (*)(int);
    static const auto dataSync = reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, "fdatasync"));
    static const auto fullSync = reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, "fsync"));
    const TSync sync = std::strcmp(Name, "fdatasync") == 0 ? dataSync : fullSync;
    return sync ? sync(Handle) : 0;
}

} // namespace

extern "C" int fdatasync(int Handle)
{
    return NotedSync(Handle, "fdatasync");
}

extern "C" int fsync(int Handle)
{
    return NotedSync(Handle, "fsync");
}

namespace {

class FileSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/file-sync-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FTarget = FFolder + "/records.csv";
        std::ofstream(FTarget) << "old";
        Calls().clear();
    }
    void TearDown() override
    {
        SyncWatch().Refuse = 0;
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    static std::vector<TSyncCall>& Calls() { return SyncWatch().Calls; }
    static ino_t InodeOf(const String& Path)
    {
        struct stat info {};
        return ::stat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    String Contents() const
    {
        std::ifstream in(FTarget, std::ios::binary);
        return String{std::istreambuf_iterator<char>(in), {}};
    }

    String FFolder;
    String FTarget;
};

// An export was renamed into place unsynced (O_TMPFILE, linkat, rename, no
// fsync or fdatasync): after a power cut the name could show the new file
// with its data missing.
TEST_F(FileSyncTest, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "files without a name" : "named files");
        const bool before = SetUnnamedNewFiles(unnamed);
        Calls().clear();
        const ino_t old = InodeOf(FTarget);
        SaveStreamToFile(FTarget, [](TStream& out) { out.WriteBuffer("new", 3); });
        SetUnnamedNewFiles(before);
        EXPECT_EQ(Contents(), "new");
        const ino_t made = InodeOf(FTarget);
        ASSERT_NE(made, old);
        std::vector<String> seen;
        for (const TSyncCall& call : Calls())
            seen.push_back(call.Folder
                               ? (call.Inode == InodeOf(FFolder) ? "the folder" : "a folder")
                               : (call.Inode == made ? "the new file" : "another file"));
        EXPECT_EQ(seen, (std::vector<String>{"the new file", "the folder"}));
    }
}

// A disk that cannot sync the new file refuses the save with its reason;
// the earlier file stays and nothing is left beside it.
TEST_F(FileSyncTest, ARefusedSyncKeepsTheEarlierFile)
{
    SyncWatch().Refuse = EIO;
    try {
        SaveStreamToFile(FTarget, [](TStream& out) { out.WriteBuffer("new", 3); });
        ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.GetMessage(), "Cannot write file " + FTarget + ": " + std::strerror(EIO));
    }
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
