// The serial connection never hangs: a device that answers the link and the
// request and then hangs up or falls silent ends every kind of command within
// its bound with the command's error text; a read over a bad line always ends
// and, when it succeeds, is byte for byte what the device holds; a cancelled
// command ends within a second, keeps the calls already received and reports
// result 3 without an error text.
#include "com/connection/serial_e2e_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "com/link/link_session.h"

using namespace bvtest;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class Kind { Read, Write, Command };

enum class Stop
{
    HangUp,   // the line hangs up
    Silent,   // the whole device falls silent: nothing answers the link's polls
    Working,  // the device stops sending but its link answers the polls
};

// The work bound the Working cases run with (instead of minutes).
constexpr unsigned kShortWorkBoundMs = 2500;

struct StallCase
{
    const char* name;
    Kind kind;
    int afterMessages; // the device's own messages before it stops
    Stop stop;
    double atLeast;    // seconds
    double bound;      // seconds
    // A write whose first block went (the device answered its request) ends
    // as a partial write, told without the error text.
    int result = bv::kCommandFailure;
};

const StallCase kStallCases[] = {
    // A hang-up ends the command at once.
    {"ReadHangsUp", Kind::Read, 1, Stop::HangUp, 0.0, 1.0},
    {"WriteHangsUpBeforeItsFirstBlock", Kind::Write, 0, Stop::HangUp, 0.0, 1.0},
    {"WriteHangsUpAfterItsFirstBlock", Kind::Write, 1, Stop::HangUp, 0.0, 1.0, bv::kCommandPartialWrite},
    {"CommandHangsUp", Kind::Command, 0, Stop::HangUp, 0.0, 1.0},
    // A device that is gone leaves the link's polls unanswered: N2 of them
    // end the command, about four seconds after its last frame.
    {"ReadFallsSilent", Kind::Read, 1, Stop::Silent, 3.5, 6.0},
    {"WriteFallsSilent", Kind::Write, 1, Stop::Silent, 3.5, 6.0, bv::kCommandPartialWrite},
    {"CommandFallsSilent", Kind::Command, 0, Stop::Silent, 3.5, 6.0},
    // A device that answers the polls is working: the command waits for it,
    // up to its work bound.
    {"ReadWorksPastItsBound", Kind::Read, 1, Stop::Working, kShortWorkBoundMs / 1000.0 - 0.2,
     kShortWorkBoundMs / 1000.0 + 1.5},
    {"WriteWorksPastItsBound", Kind::Write, 1, Stop::Working, kShortWorkBoundMs / 1000.0 - 0.2,
     kShortWorkBoundMs / 1000.0 + 1.5, bv::kCommandPartialWrite},
    {"CommandWorksPastItsBound", Kind::Command, 0, Stop::Working, kShortWorkBoundMs / 1000.0 - 0.2,
     kShortWorkBoundMs / 1000.0 + 1.5},
};

class Stall : public SerialE2E, public ::testing::WithParamInterface<StallCase>
{
};

TEST_P(Stall, EndsWithinItsBoundWithTheErrorText)
{
    const StallCase& c = GetParam();
    {
        auto lock = host.Lock();
        host.App().LoadSample(1025);
    }
    host.SetStall(c.afterMessages, c.stop == Stop::HangUp);
    if (c.stop == Stop::Silent) {
        auto lock = host.Lock();
        bvsim::SimOptions& options = host.App().Options();
        options.onStall = [this, said = options.onStall] {
            said();
            host.SetSilent(true);
        };
    }
    if (c.stop == Stop::Working)
        link->Session().SetWorkBoundMs(kShortWorkBoundMs);
    bv::DeviceConfig record;
    bv::DeviceConfig toWrite;
    toWrite.ApplyDefaults(1025);
    const auto start = Clock::now();
    int result = 0;
    wxString text;
    switch (c.kind) {
    case Kind::Read:
        result = link->ReadConfig(&record);
        text = BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!");
        break;
    case Kind::Write:
        result = link->WriteConfig(&toWrite);
        text = BV_TR("Beim Schreiben der Daten ist ein Fehler aufgetreten!");
        break;
    case Kind::Command:
        result = link->RunClearAll(&toWrite);
        text = BV_TR("Beim Senden des Befehls ist ein Fehler aufgetreten!");
        break;
    }
    const double took = SecondsSince(start);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ui.result, c.result);
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), c.result == bv::kCommandFailure ? text : wxString());
    // Below the text its cause: the line hung up, or the device fell silent.
    EXPECT_EQ(link->GetFailure().cause, c.stop == Stop::HangUp ? bv::FailureCause::HungUp : bv::FailureCause::Stalled)
        << c.name;
    EXPECT_LT(took, c.bound) << c.name;
    EXPECT_GE(took, c.atLeast) << c.name;
    EXPECT_EQ(host.HungUp(), c.stop == Stop::HangUp);
}

INSTANTIATE_TEST_SUITE_P(DeviceStops, Stall, ::testing::ValuesIn(kStallCases),
                         [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// A read over a line that loses, damages or ignores frames: each seed runs on
// its own simulated device and connection, all at once.
struct LineCase
{
    const char* name;
    bvsim::FaultOptions faults;
};

class BadLine : public ::testing::TestWithParam<LineCase>
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString base = home + wxT("/supervision");
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        previous = bv::settings::InstallSettingsStore();
    }
    void TearDown() override { bv::settings::RestoreSettingsStore(previous); }

    TempStoreDir store;
    wxConfigBase* previous = nullptr;
};

TEST_P(BadLine, EveryReadEndsAndASuccessIsExact)
{
    constexpr int kSeeds = 10;
    struct Run
    {
        bvsim::PtySimHost host;
        RecordingUi ui;
        std::unique_ptr<CBVComSerial> link;
        bv::DeviceConfig record;
        int result = 0;
        double seconds = 0;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto run = std::make_unique<Run>();
        ASSERT_TRUE(run->host.Ok());
        run->host.App().LoadSample(seed % 2 ? 1 : 1025);
        bvsim::FaultOptions faults = GetParam().faults;
        faults.seed = static_cast<std::uint32_t>(seed);
        run->host.SetFaults(faults);
        run->host.Start();
        run->link = std::make_unique<CBVComSerial>(); // reads the settings: on this thread
        bv::SerialSelection sel;
        sel.device = wxString::FromUTF8(run->host.SlavePath());
        run->link->SetSelection(sel);
        run->link->SetCommandUi(&run->ui);
        runs.push_back(std::move(run));
    }
    std::vector<std::future<void>> done;
    for (auto& r : runs) {
        Run* run = r.get();
        done.push_back(std::async(std::launch::async, [run] {
            const auto start = Clock::now();
            run->result = run->link->GetConfig(&run->record);
            run->seconds = SecondsSince(start);
        }));
    }
    // Bounded: every retry round of the link takes at most (N2 + 1) x T1,
    // and every round either makes progress or ends the link.
    for (auto& d : done)
        ASSERT_EQ(d.wait_for(std::chrono::seconds(200)), std::future_status::ready) << "a read never ended";
    int successes = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run& run = *runs[i];
        run.host.Stop();
        SCOPED_TRACE("seed " + std::to_string(i + 1));
        ASSERT_TRUE(run.result == bv::kCommandSuccess || run.result == bv::kCommandFailure);
        if (run.result != bv::kCommandSuccess)
            continue;
        ++successes;
        const bv::DeviceConfig& served = run.host.App().Image();
        EXPECT_EQ(0, std::memcmp(run.record.GetHeaderBlock(), served.GetHeaderBlock(), bv::kHeaderSize));
        if (served.IsPbx()) {
            EXPECT_EQ(0, std::memcmp(run.record.GetMainBlock(), served.GetMainBlock(), bv::kMainSize));
        }
        EXPECT_EQ(run.record.GetWordTableBytes(), served.GetWordTableBytes());
        ASSERT_EQ(run.record.GetProviderCount(), served.GetProviderCount());
        for (int p = 0; p < served.GetProviderCount(); ++p)
            EXPECT_EQ(*run.record.GetProviderRecord(p), *served.GetProviderRecord(p));
    }
    std::printf("%s: %d of %d reads succeeded\n", GetParam().name, successes, kSeeds);
    EXPECT_EQ(StoreValue("PRAGMA integrity_check"), "ok");
}

bvsim::FaultOptions Faults(double drop, double corrupt, double ignore)
{
    bvsim::FaultOptions f;
    f.dropRate = drop;
    f.corruptRate = corrupt;
    f.ignoreRate = ignore;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Faults, BadLine,
                         ::testing::Values(LineCase{"Dropped30", Faults(0.3, 0, 0)},
                                           LineCase{"Corrupted10", Faults(0, 0.1, 0)},
                                           LineCase{"Ignored20", Faults(0, 0, 0.2)}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A command UI whose latest progress position another thread may read.
class WatchedUi : public RecordingUi
{
public:
    std::atomic<unsigned> position{0};
    void ShowProgress(unsigned p, unsigned range) override
    {
        RecordingUi::ShowProgress(p, range);
        position = p;
    }
};

// Cancel from another thread during a read of 10 000 call records: the read
// ends within a second with result 3 and no error text, the port is closed
// (a new command can open it), and the store holds a prefix of the calls.
TEST_F(SerialE2E, CancelDuringALongReadKeepsThePrefixOfTheCalls)
{
    constexpr std::size_t kCalls = 10000;
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
        host.App().CallRecords() = bvsim::MakeCallRecords(kCalls);
    }
    // The port's own settings, which the cancelled command must give back.
    const int fd = OpenPortAt9600();
    ASSERT_GE(fd, 0);

    WatchedUi watched;
    link->SetCommandUi(&watched);
    // Cancel once a good part of the calls has arrived.
    std::atomic<bool> stop{false};
    Clock::time_point cancelledAt{};
    std::thread canceller([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (watched.position > 64 * kCalls / 4) {
                cancelledAt = Clock::now();
                link->RequestCancel();
                return;
            }
        }
    });
    bv::DeviceConfig record;
    const int result = link->ReadConfig(&record);
    const auto endedAt = Clock::now();
    stop = true;
    canceller.join();
    ASSERT_EQ(result, bv::kCommandCancelled);
    EXPECT_EQ(watched.result, bv::kCommandCancelled);
    EXPECT_TRUE(watched.error.empty());
    EXPECT_LT(std::chrono::duration<double>(endedAt - cancelledAt).count(), 1.0);
    EXPECT_EQ(PortSpeed(fd), static_cast<speed_t>(B9600));
    ::close(fd);

    // A prefix: the device's records 1..stored, each once.
    const int stored = ExpectSoundStoreWithPrefixOfCalls();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, static_cast<int>(kCalls));

    // The port was given back: the next command works.
    {
        auto lock = host.Lock();
        host.App().CallRecords().clear();
    }
    bv::DeviceConfig again;
    EXPECT_EQ(link->ReadConfig(&again), bv::kCommandSuccess);
}

} // namespace
