// The simulator over a real pseudo-terminal, with the test in the station's
// place: it opens the port, applies a line setting and sends frames.

#include "tools/devsim/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int SafetyNetMs = 2000; // the bytes come at once; this only ends a broken run

const TSimBytes ParameterQuery = {0xFF, 0x03, 0x02, 0x00, 0x00, 0x04, 0x50, 0x6F};

TSimBytes WithCrc(TSimBytes body)
{
    SimAppendCrc(body);
    return body;
}

// The parameter reply of the fixture's device: address 7, 19200 baud, 8,E,1, 8 probes.
const TSimBytes ParameterReply = WithCrc({0xFF, 0x03, 0x08, 0, 7, 0, 1, 0, 2, 0, 8});

} // namespace

// The station's end of the line, on plain POSIX calls.
class TStationEnd {
public:
    explicit TStationEnd(const std::string& path)
    {
        FFd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios tio{};
        if (FFd >= 0 && tcgetattr(FFd, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(FFd, TCSANOW, &tio);
        }
    }
    ~TStationEnd()
    {
        if (FFd >= 0)
            close(FFd);
    }
    bool IsOpen() const { return FFd >= 0; }

    void SetLine(speed_t speed, int stopBits, char parity)
    {
        termios tio{};
        ASSERT_EQ(tcgetattr(FFd, &tio), 0);
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        tio.c_cflag &= ~(CSTOPB | PARENB | PARODD);
        if (stopBits == 2)
            tio.c_cflag |= CSTOPB;
        ASSERT_EQ(tcsetattr(FFd, TCSANOW, &tio), 0) << strerror(errno);
        // A pseudo-terminal drops the parity bits, and the C library then
        // reports the setting as refused: asked for all the same, as a station does.
        if (parity != 'N') {
            tio.c_cflag |= PARENB | (parity == 'O' ? PARODD : 0);
            tcsetattr(FFd, TCSANOW, &tio);
        }
    }

    void Send(const TSimBytes& frame)
    {
        ASSERT_EQ(write(FFd, frame.data(), frame.size()), ssize_t(frame.size()));
    }

    // Whatever arrives within `waitMs` once bytes start coming, up to `count`.
    TSimBytes Receive(std::size_t count, int waitMs = 200)
    {
        TSimBytes bytes;
        pollfd pfd{FFd, POLLIN, 0};
        while (bytes.size() < count && poll(&pfd, 1, waitMs) > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = read(FFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    // One read: what has arrived when the first bytes are there.
    TSimBytes ReceiveOnce(int waitMs)
    {
        pollfd pfd{FFd, POLLIN, 0};
        if (poll(&pfd, 1, waitMs) <= 0)
            return {};
        std::uint8_t buffer[256];
        const ssize_t n = read(FFd, buffer, sizeof buffer);
        return n > 0 ? TSimBytes(buffer, buffer + n) : TSimBytes{};
    }

private:
    int FFd = -1;
};

class DeviceSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    void Start(std::vector<TSimFault> faults, std::uint32_t splitGapMs = 20)
    {
        TSimulatorConfig config;
        config.SplitGapMs = splitGapMs;
        config.Device.Address = 7;
        config.Device.BaudIndex = 1;    // 19200
        config.Device.FramingIndex = 2; // 8,E,1
        config.Faults = std::move(faults);
        try {
            FSim = std::make_unique<TDeviceSimulator>(config);
        } catch (const std::system_error& e) {
            GTEST_SKIP() << "no pseudo-terminal: " << e.what();
        }
        FStation = std::make_unique<TStationEnd>(FSim->GetPortPath());
        ASSERT_TRUE(FStation->IsOpen());
        FStation->SetLine(B19200, 1, 'E');
    }

    // Sends a frame and lets the device handle it at time `now`.
    void Request(const TSimBytes& frame, std::uint64_t now = 0)
    {
        FStation->Send(frame);
        int handled = 0;
        for (int waited = 0; handled == 0 && waited < SafetyNetMs; waited += 10)
            handled = FSim->Step(now, 10);
        ASSERT_EQ(handled, 1);
    }

    bool DeviceSentSomething() const { return !FSim->SentFrames().empty(); }

    std::unique_ptr<TDeviceSimulator> FSim;
    std::unique_ptr<TStationEnd> FStation;
};

TEST_F(DeviceSimulatorTest, AnswersOnlyAtItsBaudRateAndStopBits)
{
    struct TCase {
        const char* Name;
        speed_t Speed;
        int StopBits;
        char Parity;
        bool Answered;
    };
    // A pseudo-terminal carries no parity: the neighbouring framings answer too.
    const TCase cases[] = {
        {"19200 E 1 (its own)", B19200, 1, 'E', true},
        {"19200 N 1", B19200, 1, 'N', true},
        {"19200 O 1", B19200, 1, 'O', true},
        {"19200 E 2", B19200, 2, 'E', false},
        {"9600 E 1", B9600, 1, 'E', false},
        {"115200 N 1", B115200, 1, 'N', false},
    };
    for (const TCase& c : cases) {
        FSim->ClearLog();
        FStation->SetLine(c.Speed, c.StopBits, c.Parity);
        Request(ParameterQuery);
        EXPECT_EQ(DeviceSentSomething(), c.Answered) << c.Name;
        if (c.Answered) {
            EXPECT_EQ(FStation->Receive(ParameterReply.size()), ParameterReply) << c.Name;
        }
    }
}

TEST_F(DeviceSimulatorTest, LogHoldsEveryFrameBothWays)
{
    std::ostringstream text;
    FSim->SetLogStream(&text);
    Request(ParameterQuery, 1234);
    ASSERT_EQ(FSim->ReceivedFrames(), std::vector<TSimBytes>{ParameterQuery});
    ASSERT_EQ(FSim->SentFrames(), std::vector<TSimBytes>{ParameterReply});
    EXPECT_EQ(FSim->GetLog()[0].Tick, 1234u);
    EXPECT_NE(text.str().find("<- FF 03 02 00 00 04 50 6F"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("-> FF 03 08 00 07"), std::string::npos) << text.str();
}

TEST_F(DeviceSimulatorTest, NewBaudIndexAppliesAfterItsReply)
{
    const TSimBytes write115200 = WithCrc({7, 0x06, 0x02, 0x01, 0x00, 0x04});
    Request(write115200);
    EXPECT_EQ(FStation->Receive(8), write115200);

    FSim->ClearLog();
    Request(ParameterQuery);
    EXPECT_FALSE(DeviceSentSomething());
    FStation->SetLine(B115200, 1, 'E');
    Request(ParameterQuery);
    EXPECT_TRUE(DeviceSentSomething());
}

TEST_F(DeviceSimulatorTest, UnfinishedRequestIsDroppedAndTheNextOneAnswered)
{
    FStation->Send({0x07, 0x03, 0x00});
    FSim->Step(0, 50);
    FSim->Step(99);
    EXPECT_TRUE(FSim->GetLog().empty());
    FSim->Step(100);
    ASSERT_EQ(FSim->GetLog().size(), 1u);
    EXPECT_EQ(FSim->GetLog()[0].Note, "unfinished request dropped");
    Request(ParameterQuery, 200);
    EXPECT_EQ(FStation->Receive(ParameterReply.size()), ParameterReply);
}

TEST_F(DeviceSimulatorTest, RequestWithBadCrcIsIgnored)
{
    TSimBytes broken = ParameterQuery;
    broken[7] ^= 0x01;
    Request(broken);
    EXPECT_FALSE(DeviceSentSomething());
}

TEST_F(DeviceSimulatorTest, FaultsStrikeTheirReplies)
{
    TSimBytes badCrc = ParameterReply;
    badCrc.back() ^= 0xFF;
    const TSimBytes exception = WithCrc({0xFF, 0x83, 0x04});
    TSimBytes foreign(ParameterReply.begin(), ParameterReply.end() - 2);
    foreign[0] = 9;
    SimAppendCrc(foreign);
    TSimBytes garbage = ParameterReply;
    for (std::uint8_t& b : garbage)
        b ^= 0xA5;
    TSimBytes overcount(ParameterReply.begin(), ParameterReply.end() - 2);
    overcount[2] = 250;
    SimAppendCrc(overcount);
    TSimBytes twoReplies = ParameterReply;
    twoReplies.insert(twoReplies.end(), ParameterReply.begin(), ParameterReply.end());

    struct TCase {
        const char* Fault;
        TSimBytes First;  // received after the first query
        TSimBytes Second; // after the second
    };
    const TCase cases[] = {
        {"silence", {}, {}},
        {"crc:2", ParameterReply, badCrc},
        {"exception", exception, exception},
        {"foreign", foreign, foreign},
        {"glued", {}, twoReplies},
        {"garbage", garbage, garbage},
        {"overcount", overcount, overcount},
    };
    for (const TCase& c : cases) {
        TSimFault fault;
        std::string error;
        ASSERT_TRUE(SimParseFault(c.Fault, fault, error)) << error;
        FSim->SetFaults({fault});
        Request(ParameterQuery);
        EXPECT_EQ(FStation->Receive(c.First.size(), c.First.empty() ? 20 : 200), c.First)
            << c.Fault;
        Request(ParameterQuery);
        EXPECT_EQ(FStation->Receive(c.Second.size(), c.Second.empty() ? 20 : 200), c.Second)
            << c.Fault;
    }
}

TEST_F(DeviceSimulatorTest, SplitReplyComesInTwoPartsAGapApart)
{
    FSim->SetFaults({{sfSplit, 1}});
    Request(ParameterQuery, 1000);
    const std::size_t half = ParameterReply.size() / 2;
    EXPECT_EQ(FStation->Receive(half),
              TSimBytes(ParameterReply.begin(), ParameterReply.begin() + half));
    ASSERT_TRUE(FSim->HasPendingOutput());
    FSim->Step(1019);
    EXPECT_TRUE(FSim->HasPendingOutput());
    FSim->Step(1020);
    EXPECT_FALSE(FSim->HasPendingOutput());
    EXPECT_EQ(FStation->Receive(ParameterReply.size() - half),
              TSimBytes(ParameterReply.begin() + half, ParameterReply.end()));
}

// A trickled reply comes a byte a gap: whole only after as many gaps as it
// has bytes, logged once as the whole reply.
TEST_F(DeviceSimulatorTest, TrickledReplyComesAByteAGap)
{
    Start({{sfTrickle, 1}}, 30);
    Request(ParameterQuery, 1000);
    std::size_t received = 0;
    for (std::uint64_t now = 1000; now < 1000 + 30 * ParameterReply.size(); now += 15) {
        FSim->Step(now);
        received += FStation->Receive(ParameterReply.size() - received, 5).size();
        EXPECT_EQ(received, std::min<std::size_t>((now - 1000) / 30 + 1, ParameterReply.size()))
            << now;
    }
    EXPECT_FALSE(FSim->HasPendingOutput());
    EXPECT_EQ(FSim->SentFrames(), std::vector<TSimBytes>{ParameterReply});
}

// At the line's pace a reply starts once the request has passed and never
// arrives faster than its bits: 11 a byte at 19200 E,8,1 (0.573 ms), so a
// poll (8 bytes) answered with 8 probes (37 bytes) is whole 26.5 ms after
// the request began, logged once as the whole reply.
TEST_F(DeviceSimulatorTest, PacedReplyArrivesAtTheLinesPace)
{
    FSim.reset();
    FStation.reset();
    TSimulatorConfig config;
    config.Device.Address = 7;
    config.PaceLine = true;
    try {
        FSim = std::make_unique<TDeviceSimulator>(config);
    } catch (const std::system_error& e) {
        GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    FStation = std::make_unique<TStationEnd>(FSim->GetPortPath());
    FStation->SetLine(B19200, 1, 'E');
    const double byteMs = 11 * 1000.0 / 19200;
    Request(WithCrc({7, 0x03, 0x00, 0x00, 0xFF, 0xFF}), 1000);
    std::size_t received = 0;
    for (std::uint64_t now = 1000; now <= 1030; ++now) {
        FSim->Step(now);
        if (FSim->HasPendingOutput() || received < 37)
            received += FStation->Receive(37 - received, 5).size();
        const double lineBytes = (double(now) - 1000) / byteMs - 8; // after the request
        EXPECT_LE(double(received), std::max(0.0, lineBytes)) << now;
    }
    EXPECT_EQ(received, 37u);
    const std::vector<TSimBytes> sent = FSim->SentFrames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 37u);
    EXPECT_EQ(FSim->GetBytesSent(), 37u);
}

TEST(DeviceSimulatorLinkTest, LinkPointsAtThePortAndGoesWithIt)
{
    const std::filesystem::path link =
        std::filesystem::temp_directory_path() / ("devsim-link-" + std::to_string(getpid()));
    TSimulatorConfig config;
    config.LinkPath = link.string();
    std::unique_ptr<TDeviceSimulator> sim;
    try {
        sim = std::make_unique<TDeviceSimulator>(config);
    } catch (const std::system_error& e) {
        GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    EXPECT_EQ(sim->GetPortPath(), link.string());
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim->GetSlavePath());
    sim->Close();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_EQ(sim->Step(0), 0); // a closed device does nothing, and does not fail
}

TEST(DeviceSimulatorLinkTest, ExistingFileIsNotReplacedByTheLink)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("devsim-file-" + std::to_string(getpid()));
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    TSimulatorConfig config;
    config.LinkPath = file.string();
    EXPECT_THROW(TDeviceSimulator{config}, std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    std::filesystem::remove(file);
}

// The command's loop on the real clock: the clock is read after the wait, so
// a split reply's pieces are the gap apart and the log holds the moment each
// request came. (Read before the wait, the rest fell due up to 100 ms early:
// whole replies, pauses of 0 to 59 ms, log times off by as much.) Lower
// bounds from the moment a request was sent: a loaded machine can only make
// things later.
TEST_F(DeviceSimulatorTest, ServedOnTheRealClockSplitPiecesComeTheGapApart)
{
    using namespace std::chrono;
    constexpr std::uint32_t GapMs = 150;
    Start({{sfSplit, 1}}, GapMs);
    if (IsSkipped())
        return;

    const auto start = steady_clock::now();
    const auto clockMs = [start] {
        return std::uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count());
    };
    std::atomic<bool> stop{false};
    std::thread device([&] { SimServe(*FSim, clockMs, [&] { return stop.load(); }); });

    struct TPiece {
        std::uint64_t At;
        TSimBytes Bytes;
    };
    std::vector<std::uint64_t> sentAt;
    std::vector<std::vector<TPiece>> replies;
    for (int request = 0; request < 4; ++request) {
        // Between the loop's 100 ms waits, at a different moment each time.
        std::this_thread::sleep_for(milliseconds(37 * request));
        sentAt.push_back(clockMs());
        FStation->Send(ParameterQuery);
        std::vector<TPiece> pieces;
        std::size_t got = 0;
        while (got < ParameterReply.size()) {
            TSimBytes bytes = FStation->ReceiveOnce(SafetyNetMs);
            if (bytes.empty())
                break;
            got += bytes.size();
            pieces.push_back({clockMs(), std::move(bytes)});
        }
        replies.push_back(std::move(pieces));
    }
    stop = true;
    device.join();

    for (std::size_t i = 0; i < replies.size(); ++i) {
        ASSERT_EQ(replies[i].size(), 2u) << "reply " << i << " came whole";
        EXPECT_EQ(replies[i][0].Bytes.size(), ParameterReply.size() / 2) << i;
        // The second piece leaves the gap after the first, which leaves no
        // earlier than the request came; the first may be read late, so the
        // gap between the two reads can be shorter.
        EXPECT_GE(replies[i][1].At, sentAt[i] + GapMs - 1) << i;
        EXPECT_LT(replies[i][1].At - replies[i][0].At, GapMs + 500) << i;
    }
    const std::vector<TSimLogEntry>& log = FSim->GetLog();
    std::vector<std::uint64_t> loggedAt;
    for (const TSimLogEntry& entry : log)
        if (!entry.Sent)
            loggedAt.push_back(entry.Tick);
    ASSERT_EQ(loggedAt.size(), sentAt.size());
    for (std::size_t i = 0; i < sentAt.size(); ++i) {
        EXPECT_GE(loggedAt[i], sentAt[i]) << "the log is stamped before the request came";
        EXPECT_LT(loggedAt[i], sentAt[i] + 500) << i;
    }
}
