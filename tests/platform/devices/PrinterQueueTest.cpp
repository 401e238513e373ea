// Printing to a print queue, on a print server of the test's own: what
// reaches the queue, and what the job does to the shared temporary folder.

#include "platform/devices/Printers.h"

#include "platform/graphics/Canvas.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/devices/PdfTestSupport.h"
#include "tests/platform/devices/PrintServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One page with Text on it, printed on the queue; "" or the error's message.
String PrintOnQueue(const String& Queue, const String& Text)
{
    try {
        TPrinter printer;
        printer.SetPrinter(Queue, "", "", nullptr);
        printer.SetTitle(Text);
        printer.BeginDoc();
        printer.GetCanvas()->GetFont()->SetName("DejaVu Sans");
        printer.GetCanvas()->GetFont()->SetSize(20);
        printer.GetCanvas()->TextOut(400, 500, Text);
        printer.EndDoc();
        return String();
    } catch (const Exception& e) {
        return e.GetMessage();
    }
}

std::vector<String> SharedFolderNames(const String& Folder)
{
    std::vector<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The text of a job's document, blanks trimmed.
String QueuedText(const String& Document)
{
    String text = CommandOutput("pdftotext -q '" + Document + "' - 2>/dev/null");
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\f' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    return text;
}

class PrinterQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTools("pdftotext"))
            GTEST_SKIP() << "needs pdftotext (poppler-utils) to read the jobs back";
        String reason;
        if (!FServer.Start(reason))
            GTEST_SKIP() << reason;
        // The temporary folder the program's spool goes to: the test's own,
        // so that what a print leaves there, or meets there, is seen.
        const char* tmp = std::getenv("TMPDIR");
        FSavedTmp = tmp ? tmp : "";
        FHadTmp = tmp != nullptr;
        ::setenv("TMPDIR", FShared.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (FHadTmp)
            ::setenv("TMPDIR", FSavedTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        FServer.Stop();
    }
    std::vector<String> QueuedTexts() const
    {
        std::vector<String> texts;
        for (const String& document : FServer.Documents())
            texts.push_back(QueuedText(document));
        return texts;
    }

    TPrivatePrintServer FServer;
    TTempDir FShared; // stands for /tmp: anyone may put anything there
    TTempDir FHome;   // the user's own files
    String FSavedTmp;
    bool FHadTmp = false;
};

// A print to a queue went through one fixed name in the shared temporary
// folder, written by the rule of files named by the user: a link planted
// there was followed and the file it named (the user's notes) replaced by
// the document, then removed; another user's file, or a folder, at that
// name made every print fail. Each job now spools through a file of its
// own that has no name, and the folder's contents stay as they are.
TEST_F(PrinterQueueTest, WhatOthersPutInTheSharedFolderIsNeitherFollowedNorRemoved)
{
    const String notes = FHome.File("notes.txt");
    WriteTestFile(notes, "my notes");
    const String planted = FShared.File("station-print.pdf");
    struct TCase {
        const char* Name;
        std::function<void()> Plant;
    };
    const TCase cases[] = {
        {"a link to the user's notes",
         [&] { ASSERT_EQ(::symlink(notes.c_str(), planted.c_str()), 0); }},
        {"a link to a file not there yet",
         [&] { ASSERT_EQ(::symlink(FHome.File("later.txt").c_str(), planted.c_str()), 0); }},
        {"someone else's read-only file",
         [&] {
             WriteTestFile(planted, "theirs");
             ::chmod(planted.c_str(), 0444);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
             }
         }},
        {"a folder", [&] { ASSERT_EQ(::mkdir(planted.c_str(), 0755), 0); }},
    };
    std::vector<String> printed;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(planted);
        c.Plant();
        struct stat before {};
        ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
        const String text = "Planted " + std::to_string(printed.size() + 1);
        EXPECT_EQ(PrintOnQueue(TPrivatePrintServer::Queue, text), "");
        printed.push_back(text);
        EXPECT_EQ(TPrivatePrintServer::ReadFile(notes), "my notes");
        EXPECT_FALSE(std::filesystem::exists(FHome.File("later.txt")));
        struct stat after {};
        ASSERT_EQ(::lstat(planted.c_str(), &after), 0) << "the planted name was removed";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(SharedFolderNames(FShared.Path()), std::vector<String>{"station-print.pdf"});
    }
    EXPECT_EQ(QueuedTexts(), printed);
}

// Two prints at once by one user: one failed ("No such file or directory")
// or, worse, reported success while its job held the other's page. Pairs
// of printing processes started together, each with a text of its own.
TEST_F(PrinterQueueTest, PrintsAtOnceEachReachTheQueueWithTheirOwnPage)
{
    constexpr int Pairs = 6;
    std::vector<String> expected;
    std::vector<String> failures;
    for (int pair = 0; pair < Pairs; ++pair) {
        std::vector<std::pair<pid_t, int>> children;
        for (int k = 0; k < 2; ++k) {
            const String text = "Pair " + std::to_string(pair) + " print " + std::to_string(k);
            expected.push_back(text);
            int said[2];
            ASSERT_EQ(::pipe(said), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(said[0]);
                const String message = PrintOnQueue(TPrivatePrintServer::Queue, text);
                (void)!::write(said[1], message.data(), message.size());
                ::_exit(0);
            }
            ::close(said[1]);
            children.emplace_back(child, said[0]);
        }
        for (const auto& [child, said] : children) {
            String message;
            char buffer[512];
            for (ssize_t n; (n = ::read(said, buffer, sizeof buffer)) > 0;)
                message.append(buffer, std::size_t(n));
            ::close(said);
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!message.empty() || !WIFEXITED(status))
                failures.push_back(message.empty() ? "a printing process died" : message);
        }
    }
    EXPECT_EQ(failures, std::vector<String>{});
    std::vector<String> queued = QueuedTexts();
    std::sort(queued.begin(), queued.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(queued, expected) << "a job holds another print's page, or a print is missing";
    EXPECT_EQ(SharedFolderNames(FShared.Path()), std::vector<String>{});
}

} // namespace
