#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "tests/platform/rtl/FifoReleaser.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

String ReadRestOfStream(TStream& stream)
{
    String result(static_cast<std::size_t>(stream.GetSize() - stream.GetPosition()), '\0');
    stream.ReadBuffer(result.data(), static_cast<Integer>(result.size()));
    return result;
}

String MemoryStreamText(const TCustomMemoryStream& stream, Int64 size)
{
    return String(static_cast<const char*>(stream.GetMemory()), static_cast<std::size_t>(size));
}

// A memory stream growing by its own step, as a subclass may ask through Realloc.
class TStepMemoryStream : public TMemoryStream {
public:
    Int64 Step = 0x10000;
    Int64 Limit = 0; // refuse capacities above this, when set
    int Calls = 0;

protected:
    Pointer Realloc(Int64& NewCapacity) override
    {
        ++Calls;
        if (Limit > 0 && NewCapacity > Limit)
            throw EStreamError("Out of memory while expanding memory stream");
        if (NewCapacity > 0 && NewCapacity != GetSize())
            NewCapacity = (NewCapacity + Step - 1) / Step * Step;
        return TMemoryStream::Realloc(NewCapacity);
    }
};

} // namespace

class StreamFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/streams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }
    String PathOf(const char* name) const { return (FFolder / name).string(); }

    std::filesystem::path FFolder;
};

// ---- Memory streams ---------------------------------------------------------

TEST(TMemoryStreamTest, CapacityGrowsInStepsOf8KiB)
{
    TMemoryStream stream;
    const String byte = "x";
    stream.Write(byte.data(), 1);
    EXPECT_EQ(stream.GetCapacity(), 0x2000);
    const String block(0x2000, 'y');
    stream.Write(block.data(), static_cast<Integer>(block.size())); // 8193 bytes in all
    EXPECT_EQ(stream.GetSize(), 0x2001);
    EXPECT_EQ(stream.GetCapacity(), 0x4000);

    stream.SetSize(stream.GetSize()); // the exact size trims the block
    EXPECT_EQ(stream.GetCapacity(), 0x2001);
    stream.SetSize(10);
    EXPECT_EQ(stream.GetCapacity(), 0x2000);
    EXPECT_EQ(stream.GetPosition(), 10); // pulled back to the new end
    EXPECT_EQ(MemoryStreamText(stream, 10), "xyyyyyyyyy");

    stream.Clear();
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetMemory(), nullptr);
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(TMemoryStreamTest, ReadWriteSeek)
{
    TMemoryStream stream;
    stream.WriteBuffer("hello world", 11);
    EXPECT_EQ(stream.Seek(-5, soEnd), 6);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    stream.SetPosition(0);
    stream.WriteBuffer("J", 1);
    stream.Seek(20, soBeginning); // past the end: reads nothing
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    stream.Seek(-30, soCurrent); // before the start: neither reads nor writes
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(MemoryStreamText(stream, stream.GetSize()), "Jello world");
}

TEST(TMemoryStreamTest, WritePastTheEndFillsTheGapWithZeros)
{
    TMemoryStream stream;
    stream.WriteBuffer("ab", 2);
    stream.SetPosition(6);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(MemoryStreamText(stream, 7), String("ab\0\0\0\0z", 7));
    stream.SetSize(10);
    EXPECT_EQ(MemoryStreamText(stream, 10), String("ab\0\0\0\0z\0\0\0", 10));
}

TEST(TMemoryStreamTest, SubclassChoosesTheGrowthStepThroughRealloc)
{
    TStepMemoryStream stream;
    stream.WriteBuffer("x", 1);
    EXPECT_EQ(stream.GetCapacity(), 0x10000);
    const String block(0x10000, 'y');
    stream.WriteBuffer(block.data(), static_cast<Integer>(block.size()));
    EXPECT_EQ(stream.GetCapacity(), 0x20000);
    EXPECT_EQ(stream.Calls, 2);
    stream.Clear();
    EXPECT_EQ(stream.GetMemory(), nullptr);
}

TEST(TMemoryStreamTest, FailedGrowthLeavesTheStreamAsItWas)
{
    TStepMemoryStream stream;
    stream.Limit = 0x10000;
    stream.WriteBuffer("abc", 3);
    const String block(0x10000, 'y');
    EXPECT_THROW(stream.WriteBuffer(block.data(), static_cast<Integer>(block.size())),
                 EStreamError);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
    EXPECT_EQ(stream.GetCapacity(), 0x10000);
    EXPECT_EQ(MemoryStreamText(stream, 3), "abc");

    TMemoryStream plain;
    try {
        plain.SetSize(-1);
        FAIL() << "no exception";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.GetMessage(), "Out of memory while expanding memory stream");
    }
    EXPECT_EQ(plain.GetSize(), 0);
}

TEST(TStreamTest, CopyFromTakesCountOrTheWholeSource)
{
    TStringStream source("0123456789");
    source.SetPosition(7);
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(&source, 0), 10); // 0: all of it, from the start
    source.SetPosition(2);
    EXPECT_EQ(target.CopyFrom(&source, 3), 3);
    EXPECT_EQ(MemoryStreamText(target, target.GetSize()), "0123456789234");
    EXPECT_THROW(target.CopyFrom(&source, 100), EReadError);

    // Larger than one buffer of the copy.
    String big(100000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    TStringStream bigSource(big);
    TStringStream bigTarget;
    bigTarget.CopyFrom(&bigSource, 0);
    EXPECT_EQ(bigTarget.GetDataString(), big);
}

// ---- String streams ---------------------------------------------------------

TEST(TStringStreamTest, WritesOverwriteInPlaceAndPositionStaysInside)
{
    TStringStream stream("abcdef");
    stream.SetPosition(2);
    stream.WriteString("XY");
    EXPECT_EQ(stream.GetDataString(), "abXYef"); // the tail survives
    EXPECT_EQ(stream.ReadString(10), "ef");
    stream.WriteString("gh");
    EXPECT_EQ(stream.GetDataString(), "abXYefgh");
    EXPECT_EQ(stream.Seek(100, soBeginning), 8);
    EXPECT_EQ(stream.Seek(-100, soCurrent), 0);
    EXPECT_EQ(stream.ReadString(3), "abX");
    stream.SetSize(2);
    EXPECT_EQ(stream.GetDataString(), "ab");
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(stream.ReadString(-1), "");
}

// ---- File streams -----------------------------------------------------------

TEST_F(StreamFileTest, WriteThenReadBack)
{
    const String path = PathOf("data.bin");
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("measurement", 11);
        EXPECT_EQ(out.GetSize(), 11);
        EXPECT_EQ(out.GetFileName(), path);
    }
    {
        TFileStream in(path, fmOpenReadWrite | fmShareExclusive);
        in.Seek(-7, soEnd);
        EXPECT_EQ(ReadRestOfStream(in), "urement");
        in.SetSize(7);
    }
    TFileStream in(path, fmOpenRead | fmShareDenyNone);
    TFileStream again(path, fmOpenRead | fmShareExclusive); // sharing is not enforced
    EXPECT_EQ(ReadRestOfStream(in), "measure");
    char c;
    try {
        in.ReadBuffer(&c, 1);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.GetMessage(), "Stream read error");
    }
    try {
        in.WriteBuffer("x", 1); // opened for reading only
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.GetMessage(), "Stream write error");
    }
}

TEST_F(StreamFileTest, OpenAndCreateFailuresNameTheFile)
{
    const String missing = PathOf("missing.bin");
    const String inMissingFolder = PathOf("nowhere/new.bin");
    const String folder = FFolder.string();
    const String fifo = PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const TFifoReleaser releaser(fifo); // an open that waits there fails the test
    struct Case {
        String path;
        Word mode;
        String message;
    } const cases[] = {
        {missing, fmOpenRead, "Cannot open file " + missing},
        {missing, fmOpenReadWrite, "Cannot open file " + missing},
        {folder, fmOpenRead, "Cannot open file " + folder},
        {fifo, fmOpenRead, "Cannot open file " + fifo + ": not a regular file (a FIFO)"},
        {inMissingFolder, fmCreate, "Cannot create file " + inMissingFolder},
        {folder, fmCreate, "Cannot create file " + folder},
        {fifo, fmCreate, "Cannot create file " + fifo + ": not a regular file (a FIFO)"},
    };
    for (const Case& c : cases) {
        try {
            TFileStream stream(c.path, c.mode);
            ADD_FAILURE() << c.message << ": no exception";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(c.mode, fmCreate);
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_NE(c.mode, fmCreate);
        }
    }
    EXPECT_FALSE(releaser.Released()) << "the open waited on the FIFO";
}

TEST_F(StreamFileTest, MemoryStreamFileRoundTrip)
{
    const String path = PathOf("memory.bin");
    TMemoryStream out;
    out.WriteBuffer("\x00\x01\x02zz", 5);
    out.SaveToFile(path);
    TMemoryStream in;
    in.WriteBuffer("old contents", 12);
    in.LoadFromFile(path);
    EXPECT_EQ(MemoryStreamText(in, in.GetSize()), String("\x00\x01\x02zz", 5));
    EXPECT_THROW(in.LoadFromFile(PathOf("missing.bin")), EFOpenError);
}

// Saved past a size limit, the block's first bytes took the old file's
// place, and "Stream write error" named no file.
TEST(TMemoryStreamTest, SaveToFileReplacesTheFileAsEveryWriterDoes)
{
    TMemoryStream block;
    const String bytes(0x3000, 'b');
    block.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    ExpectCarefulReplacement("a memory stream",
                             [&](const String& Path) { block.SaveToFile(Path); });
    ExpectTheOneFileRule("a memory stream", [&](const String& Path) { block.SaveToFile(Path); });
}

// ---- Resources --------------------------------------------------------------

TEST(TResourceStreamTest, ReadsAFileCompiledIntoTheProgram)
{
    // StreamsTestForm.dfm, compiled in by the test's CMakeLists as TSAMPLEFORM.
    const String expected = "object SampleForm: TSampleForm\r\n  Caption = 'Sample'\r\nend\r\n";

    TResourceStream stream("TSampleForm", RT_RCDATA); // any case
    EXPECT_EQ(ReadRestOfStream(stream), expected);
    EXPECT_THROW(stream.Write("x", 1), EStreamError);
    const std::vector<String> names = ResourceNames("rcdata");
    EXPECT_NE(std::find(names.begin(), names.end(), "TSAMPLEFORM"), names.end());
}

TEST(TResourceStreamTest, MissingResourceRaisesResNotFound)
{
    struct Case {
        const char* name;
        const char* type;
    } const cases[] = {{"NoSuchForm", RT_RCDATA}, {"TSampleForm", RT_BITMAP}};
    for (const Case& c : cases) {
        try {
            TResourceStream stream(c.name, c.type);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.GetMessage(), String("Resource ") + c.name + " not found");
        }
    }
}

TEST(TResourceStreamTest, LaterRegistrationHidesAnEarlierOne)
{
    static const Byte first[] = {1, 2};
    static const Byte second[] = {3};
    static const TResourceEntry table[] = {
        {"CHECKMARK", "BITMAP", first, sizeof first},
        {"CHECKMARK", "BITMAP", second, sizeof second},
    };
    RegisterResources(table, 2);
    TResourceStream stream("checkmark", "bitmap");
    EXPECT_EQ(stream.GetSize(), 1);
    EXPECT_EQ(static_cast<const Byte*>(stream.GetMemory())[0], 3);
}

// ---- TAtomicFileStream --------------------------------------------------------------------

namespace {

class AtomicFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = std::filesystem::temp_directory_path() /
                 ("atomic-stream-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Target = (Folder / "out.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    void WriteOld()
    {
        TFileStream old(Target, fmCreate);
        old.WriteBuffer("old", 3);
    }
    String Contents()
    {
        TFileStream in(Target, fmOpenRead);
        return ReadRestOfStream(in);
    }
    std::size_t FilesInFolder()
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder),
                                                      std::filesystem::directory_iterator()));
    }
    std::filesystem::path Folder;
    String Target;
};

TEST_F(AtomicFileStreamTest, CommitPutsTheNewFileOverTheOld)
{
    WriteOld();
    {
        TAtomicFileStream out(Target);
        const String big(0x30000, 'x'); // bigger than the buffer
        out.WriteBuffer("new ", 4);
        out.WriteBuffer(big.data(), static_cast<Integer>(big.size()));
        EXPECT_EQ(Contents(), "old");
        EXPECT_EQ(out.GetPosition(), 4 + 0x30000);
        out.Commit();
    }
    EXPECT_EQ(Contents(), "new " + String(0x30000, 'x'));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileStreamTest, FreedWithoutCommitLeavesTheOldFileAndNoTemporary)
{
    WriteOld();
    {
        TAtomicFileStream out(Target);
        out.WriteBuffer("half", 4);
    }
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileStreamTest, FreedWithoutCommitCreatesNothing)
{
    {
        TAtomicFileStream out(Target);
        out.WriteBuffer("half", 4);
    }
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(AtomicFileStreamTest, MissingFolderRaisesBeforeAnythingIsWritten)
{
    EXPECT_THROW(TAtomicFileStream((Folder / "no" / "out.txt").string()), EFCreateError);
}

// A file-size limit refuses writes past it, as a full disk does.
TEST_F(AtomicFileStreamTest, RefusedWriteMakesCommitRaiseAndKeepsTheOldFile)
{
    WriteOld();
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 0x20000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    {
        TAtomicFileStream out(Target);
        const String big(0x40000, 'x');
        out.Write(big.data(), static_cast<Integer>(big.size()));
        EXPECT_THROW(out.Commit(), EWriteError);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A new file for the target had mode 0644 whatever the old one's, a file
// marked read-only was replaced, names of about 240 bytes could not be
// written (the temporary name beside them passed 255) and a refusing folder
// gave no reason.
TEST_F(AtomicFileStreamTest, KeepsTheModeTheEarlierFileAndSaysWhy)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "files without a name" : "named files");
        const bool before = SetUnnamedNewFiles(unnamed);
        ExpectCarefulReplacement("the stream", [](const String& Path) {
            SaveStreamToFile(Path, [](TStream& out) {
                const String big(0x30000, 'x');
                out.WriteBuffer(big.data(), static_cast<Integer>(big.size()));
            });
        });
        SetUnnamedNewFiles(before);
    }
}

// A child that has written part of a new file for Target and waits.
pid_t WriterWaitingToBeKilled(const String& Target)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        TAtomicFileStream out(Target);
        const String part(0x30000, 'n');
        out.WriteBuffer(part.data(), static_cast<Integer>(part.size()));
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    return child;
}

// A writer killed while writing left its temporary file beside the target
// for good. Now nothing is left where the file system makes files without
// a name, and where it cannot, the next write of the name removes it.
TEST_F(AtomicFileStreamTest, AKilledWriterLeavesNothingOnceTheNameIsWrittenAgain)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "files without a name" : "named files");
        const bool before = SetUnnamedNewFiles(unnamed);
        WriteOld();
        const pid_t child = WriterWaitingToBeKilled(Target);
        ASSERT_GT(child, 0);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(Contents(), "old");
        if (unnamed) {
            EXPECT_EQ(FilesInFolder(), 1u) << "something beside the target";
        }
        {
            TAtomicFileStream out(Target);
            out.WriteBuffer("new", 3);
            EXPECT_LE(FilesInFolder(), 2u) << "the killed writer's file is still there";
            out.Commit();
        }
        EXPECT_EQ(Contents(), "new");
        EXPECT_EQ(FilesInFolder(), 1u);
        SetUnnamedNewFiles(before);
    }
}

// Before a write every writer removed whatever hidden file of the name's
// pattern no one held locked: a user's own ".out.txt.2024.12.tmp", another
// user's leftover in a shared folder. Only what this library made and left
// goes: its mark, the writer's own, a regular file of one link. It is found
// by its name alone: every save read the whole folder's names to find it.
TEST_F(AtomicFileStreamTest, ClearsOnlyTheLeftoversItMadeItself)
{
    const bool root = ::geteuid() == 0;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "files without a name" : "named files");
        const bool before = SetUnnamedNewFiles(unnamed);
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        const String other = (Folder / "elsewhere").string();
        std::ofstream(other) << "the user's";
        struct TCase {
            const char* Name;
            bool Removed;
        };
        const TCase cases[] = {
            {".out.txt.2024.12.tmp", false}, // the user's own names
            {".out.txt.1.1.tmp", false},       {".out.txt.20241216.0930.tmp", false},
            {".out.txt.1.station-new", true},  // a writer's, killed
            {".out.txt.2.station-new", false}, // a hard link to the user's file
            {".out.txt.3.station-new", !root}, // another user's (when we are root)
            {".out.txt.4.station-new", true},  // a writer's, killed
        };
        for (const TCase& c : cases)
            std::ofstream(Folder / c.Name) << "the user's";
        std::filesystem::remove(Folder / cases[4].Name);
        std::filesystem::create_hard_link(other, Folder / cases[4].Name);
        if (root) {
            ASSERT_EQ(::chown((Folder / cases[5].Name).c_str(), 65534, 65534), 0);
        }
        TFolderWatch watch(Folder.string());
        SaveStreamToFile(Target, [](TStream& out) { out.WriteBuffer("new", 3); });
        EXPECT_EQ(watch.Take().Listings, 0) << "the save read the folder's names";
        EXPECT_EQ(Contents(), "new");
        for (const TCase& c : cases)
            EXPECT_EQ(std::filesystem::exists(Folder / c.Name), !c.Removed) << c.Name;
        SetUnnamedNewFiles(before);
    }
}

// A full path the system takes (up to 4,095 bytes) was refused "File name
// too long" once the hidden name beside the file, up to 18 bytes longer
// than its name, took it past that; a library handed the new file's name
// could not open it either. Names of 255 bytes too, at both lengths.
TEST_F(AtomicFileStreamTest, EveryFullPathTheSystemTakesIsWritten)
{
    const auto read = [](const String& path) {
        std::ifstream in(path, std::ios::binary);
        return String{std::istreambuf_iterator<char>(in), {}};
    };
    for (const bool unnamed : {true, false}) {
        const bool before = SetUnnamedNewFiles(unnamed);
        for (const String& name : {String("out.txt"), String(255, 'n')}) {
            for (const std::size_t length : {4090u, 4095u}) {
                SCOPED_TRACE(String(unnamed ? "files without a name" : "named files") + ", " +
                             std::to_string(length) + " bytes, a name of " +
                             std::to_string(name.size()));
                std::filesystem::remove_all(Folder);
                std::filesystem::create_directories(Folder);
                const String path = DeepPath(Folder.string(), name, length);
                ASSERT_EQ(path.size(), length);
                EXPECT_NO_THROW(
                    SaveStreamToFile(path, [](TStream& out) { out.WriteBuffer("first", 5); }));
                EXPECT_EQ(read(path), "first");

                // A library that writes the new file by its name.
                TFileReplacement file;
                String reason;
                ASSERT_TRUE(file.Open(path, reason)) << reason;
                std::FILE* out = std::fopen(file.GetPathToWrite().c_str(), "wb");
                ASSERT_NE(out, nullptr) << std::strerror(errno);
                std::fputs("second", out);
                std::fclose(out);
                EXPECT_TRUE(file.Commit(reason)) << reason;
                EXPECT_EQ(read(path), "second");
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ExtractFilePath(path)),
                                        std::filesystem::directory_iterator()),
                          1)
                    << "something beside the file";
            }
        }
        SetUnnamedNewFiles(before);
    }
}

// In a shared folder (sticky, as /tmp is) another user may take every
// hidden name a save of a known file can use: the save was refused with a
// bare "File exists". It says why now, keeps the file and the other user's
// entries, and goes through again once one name is free.
TEST_F(AtomicFileStreamTest, EveryHiddenNameTakenRefusesTheSaveSayingSo)
{
    constexpr int slots = 9999;
    ASSERT_EQ(::chmod(Folder.c_str(), 01777), 0);
    WriteOld();
    // Another user's files where this is root; else hard links of one file,
    // which are no leftover either.
    const bool root = ::geteuid() == 0;
    const std::filesystem::path linked = Folder / "linked";
    std::ofstream(linked) << "theirs";
    const auto slotName = [&](int slot) {
        return Folder / (".out.txt." + std::to_string(slot) + ".station-new");
    };
    for (int slot = 1; slot <= slots; ++slot) {
        if (!root) {
            std::filesystem::create_hard_link(linked, slotName(slot));
            continue;
        }
        std::ofstream(slotName(slot)) << "theirs";
        ASSERT_EQ(::chown(slotName(slot).c_str(), 65534, 65534), 0);
    }
    const auto save = [&] {
        try {
            SaveStreamToFile(Target, [](TStream& out) { out.WriteBuffer("new", 3); });
        } catch (const Exception& e) {
            return e.GetMessage();
        }
        return String();
    };
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "files without a name" : "named files");
        const bool before = SetUnnamedNewFiles(unnamed);
        EXPECT_EQ(save(), "Cannot create file " + Target +
                              ": the hidden names beside it are all taken (.out.txt.1.station-new "
                              "to .out.txt.9999.station-new)");
        EXPECT_EQ(Contents(), "old");
        EXPECT_EQ(FilesInFolder(), slots + 2u);
        SetUnnamedNewFiles(before);
    }
    std::filesystem::remove(slotName(5000));
    EXPECT_EQ(save(), "");
    EXPECT_EQ(Contents(), "new");
    EXPECT_EQ(FilesInFolder(), slots + 1u);
    EXPECT_TRUE(std::filesystem::exists(slotName(4999)));
    EXPECT_TRUE(std::filesystem::exists(slotName(5001)));
}

// The one loop that writes every byte: on through writes a signal cuts
// short (a pipe drained slowly, a timer firing all the while), to the first
// refusal with its error and the count that went (a size limit).
TEST(WriteAllBytesTest, WritesEverythingThroughSignalsAndStopsAtARefusal)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    struct sigaction tick {};
    tick.sa_handler = [](int) {};
    struct sigaction saved {};
    ::sigaction(SIGALRM, &tick, &saved); // no SA_RESTART: writes come back short
    const itimerval often{{0, 200}, {0, 200}};
    ::setitimer(ITIMER_REAL, &often, nullptr);
    String sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 + i / 251);
    String received;
    std::thread reader([&] {
        char buffer[1000];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
    });
    std::size_t written = 0;
    const int error = WriteAllBytes(pipeFds[1], sent.data(), sent.size(), &written);
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &saved, nullptr);
    ::close(pipeFds[1]);
    reader.join();
    ::close(pipeFds[0]);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(written, sent.size());
    EXPECT_TRUE(received == sent) << received.size() << " bytes came";

    const String path = (std::filesystem::temp_directory_path() /
                         ("write-all-" + std::to_string(::getpid()))).string();
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    small.rlim_cur = 5000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int refused = WriteAllBytes(file, sent.data(), 20000, &written);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedSignal);
    ::close(file);
    ::unlink(path.c_str());
    EXPECT_EQ(refused, EFBIG);
    EXPECT_EQ(written, 5000u);
}

// Run as an ordinary user (the tests run as root, who may write anything):
// the user's own read-only file is refused, and so is a folder the user may
// not write, each with the system's reason after the name.
TEST_F(AtomicFileStreamTest, AnOrdinaryUsersRefusalsSayWhy)
{
    const uid_t nobody = 65534;
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    const String own = (Folder / "own").string();
    std::filesystem::create_directories(own);
    ASSERT_EQ(::chown(own.c_str(), nobody, nobody), 0);
    const String readOnly = own + "/read-only.txt";
    const String notMine = Target; // in the root's folder
    std::ofstream(readOnly) << "old";
    ASSERT_EQ(::chown(readOnly.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ::chmod(Folder.c_str(), 0755); // the user may look in, not write
    int answers[2];
    ASSERT_EQ(::pipe(answers), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        String said;
        if (::setgid(nobody) == 0 && ::setuid(nobody) == 0)
            for (const String& name : {readOnly, notMine}) {
                try {
                    TAtomicFileStream out(name);
                    out.WriteBuffer("new", 3);
                    out.Commit();
                    said += "written\n";
                } catch (const Exception& e) {
                    said += e.GetMessage() + "\n";
                }
            }
        (void)!::write(answers[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answers[1]);
    String said;
    char buffer[512];
    for (ssize_t n; (n = ::read(answers[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(answers[0]);
    ::waitpid(child, nullptr, 0);
    const String denied = std::strerror(EACCES);
    EXPECT_EQ(said, "Cannot create file " + readOnly + ": " + denied + "\nCannot create file " +
                        notMine + ": " + denied + "\n");
    std::ifstream in(readOnly);
    const String kept{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(kept, "old");
}

} // namespace
