// The serial connection end to end over a pseudo-terminal against the
// simulated device: reads of a router and a telephone system byte for byte
// with their call records and trace lines, a write, every simple command's
// bytes, a device that never answers, a lossy line, a port in use.
#include "com/connection/serial_e2e_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <sstream>
#include <sqlite3.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include "com/link/protocol_messages.h"
#include "com/transport/serial_port.h"
#include "com/link/trace_format.h"
#include "config/device_time.h"

using namespace bvtest;

namespace {

// A copy of a record through its file form.
void CopyRecord(const bv::DeviceConfig& from, bv::DeviceConfig& to)
{
    std::stringstream file;
    ASSERT_TRUE(from.SaveTo(file));
    ASSERT_TRUE(to.LoadFrom(file));
}

std::vector<std::uint8_t> Bytes(const std::uint8_t* p, std::size_t n)
{
    return std::vector<std::uint8_t>(p, p + n);
}

// The record read equals the device's image in every block the device sends.
void ExpectSameRecord(const bv::DeviceConfig& read, const bv::DeviceConfig& served)
{
    EXPECT_EQ(Bytes(read.GetHeaderBlock(), bv::kHeaderSize), Bytes(served.GetHeaderBlock(), bv::kHeaderSize));
    if (served.IsPbx()) {
        EXPECT_EQ(Bytes(read.GetMainBlock(), bv::kMainSize), Bytes(served.GetMainBlock(), bv::kMainSize));
    }
    EXPECT_EQ(read.GetWordTableBytes(), served.GetWordTableBytes());
    ASSERT_EQ(read.GetProviderCount(), served.GetProviderCount());
    for (int i = 0; i < served.GetProviderCount(); ++i)
        EXPECT_EQ(*read.GetProviderRecord(i), *served.GetProviderRecord(i)) << "provider " << i;
}

class SerialRead : public SerialE2E, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(SerialRead, RecordCallsAndTraceArriveAsServed)
{
    const unsigned type = GetParam();
    bv::DeviceConfig served;
    {
        auto lock = host.Lock();
        host.App().LoadSample(type);
        CopyRecord(host.App().Image(), served);
    }
    // The port's own settings before the command.
    const int fd = OpenPortAt9600();
    ASSERT_GE(fd, 0);

    bv::DeviceConfig record;
    ASSERT_EQ(link->ReadConfig(&record), bv::kCommandSuccess) << ui.error;
    EXPECT_EQ(ui.result, bv::kCommandSuccess);
    EXPECT_EQ(record.GetDeviceType(), type);
    ExpectSameRecord(record, served);

    // One trace line per trace record the device sent.
    const std::string trace = record.GetTraceBytes();
    std::size_t lines = 0;
    for (const auto& t : host.App().TraceRecords()) {
        std::string line = bv::FormatTraceLine(t.data(), t.size());
        line = line.substr(0, line.find_last_not_of(" \r\n") + 1);
        EXPECT_NE(trace.find(line), std::string::npos) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(trace.begin(), trace.end(), '\n')), lines);

    // Three of the four call records are real calls: they are in the store.
    EXPECT_EQ(StoredCalls(), 3);

    // The dialog saw the transfer: progress up to the whole, then the end.
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.back().first, ui.progress.back().second);
    EXPECT_EQ(ui.events.front(), "begin Daten auslesen...");
    EXPECT_TRUE(ui.Saw("status Verbindung wird abgebaut..."));
    EXPECT_GT(ui.pumps, 0);

    // The port has its own settings back.
    EXPECT_EQ(PortSpeed(fd), static_cast<speed_t>(B9600));
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(RouterAndTelephoneSystem, SerialRead, ::testing::Values(1u, 1025u));

TEST_F(SerialE2E, WriteSendsHeaderAndMainBlockAndTheNextReadReturnsThem)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1025);
    }
    bv::DeviceConfig record;
    ASSERT_EQ(link->ReadConfig(&record), bv::kCommandSuccess);
    // A change in both blocks.
    const std::uint8_t mark[3] = {0x5A, 0x02, 0x10};
    record.WriteHeaderBytes(bv::kHeaderSize - 3, mark, 3);
    record.WriteMainBytes(bv::kMainSize - 3, mark, 3);

    ui = RecordingUi();
    ASSERT_EQ(link->WriteConfig(&record), bv::kCommandSuccess) << ui.error;
    EXPECT_EQ(ui.events.front(), "begin Daten schreiben...");
    {
        auto lock = host.Lock();
        EXPECT_EQ(host.App().WrittenHeader(), Bytes(record.GetHeaderBlock(), bv::kHeaderSize));
        EXPECT_EQ(host.App().WrittenMain(), Bytes(record.GetMainBlock(), bv::kMainSize));
    }
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.back().first, bv::kHeaderSize + bv::kMainSize);

    bv::DeviceConfig again;
    ASSERT_EQ(link->ReadConfig(&again), bv::kCommandSuccess);
    ExpectSameRecord(again, record);
}

TEST_F(SerialE2E, EverySimpleCommandSendsItsBytes)
{
    bv::DeviceConfig record;
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
        CopyRecord(host.App().Image(), record);
        host.App().Options().callsWithCommand = false;
    }
    const bv::CivilTime when{2026, 12, 24, 18, 30, 5};
    std::vector<std::uint8_t> dateBytes;
    ASSERT_TRUE(bv::cmd::DateTime(when, &dateBytes));
    std::uint32_t seconds = 0;
    ASSERT_TRUE(when.ToDeviceSeconds(&seconds));
    ASSERT_EQ(dateBytes.size(), 5u);
    EXPECT_EQ(dateBytes[0], 0x06);
    EXPECT_EQ(dateBytes[1] | dateBytes[2] << 8 | dateBytes[3] << 16 | std::uint32_t(dateBytes[4]) << 24, seconds);

    struct Case
    {
        const char* name;
        std::function<int()> run;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"ClearLast", [&] { return link->RunClearLast(&record); }, bv::cmd::ClearLast()},
        {"ClearAll", [&] { return link->RunClearAll(&record); }, bv::cmd::ClearAll()},
        {"Update", [&] { return link->RunUpdate(&record); }, bv::cmd::Update()},
        {"Defaults", [&] { return link->RunDefaults(&record); }, bv::cmd::Defaults()},
        {"AutoConf", [&] { return link->RunAutoConf(&record); }, bv::cmd::AutoConf()},
        {"TraceOn", [&] { return link->RunTraceOn(&record); }, bv::cmd::TraceOn()},
        {"TraceOff", [&] { return link->RunTraceOff(&record); }, bv::cmd::TraceOff()},
        {"ClearProvider all", [&] { return link->RunClearProvider(&record, wxString()); },
         std::vector<std::uint8_t>{0x02, 0x01, '*'}},
        {"ClearProvider 010", [&] { return link->RunClearProvider(&record, wxT("010")); },
         std::vector<std::uint8_t>{0x02, 0x03, '0', '1', '0'}},
        {"DateTime", [&] { return link->RunDateTime(&record, when); }, dateBytes},
    };
    for (const Case& c : cases) {
        ui = RecordingUi();
        EXPECT_EQ(c.run(), bv::kCommandSuccess) << c.name;
        EXPECT_EQ(ui.events.front(), "begin ") << c.name; // no transfer dialog
        auto lock = host.Lock();
        ASSERT_FALSE(host.App().Commands().empty()) << c.name;
        EXPECT_EQ(host.App().Commands().back(), c.bytes) << c.name;
    }
    auto lock = host.Lock();
    EXPECT_EQ(host.App().Commands().size(), cases.size());
}

TEST_F(SerialE2E, ACommandStoresTheCallRecordsTheDeviceSendsFirst)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
    }
    bv::DeviceConfig record;
    {
        auto lock = host.Lock();
        CopyRecord(host.App().Image(), record);
    }
    ASSERT_EQ(link->RunClearLast(&record), bv::kCommandSuccess);
    EXPECT_EQ(StoredCalls(), 3);
}

TEST_F(SerialE2E, ASilentDeviceFailsTheReadAfterFourLinkSetUps)
{
    host.SetSilent(true);
    bv::DeviceConfig record;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(link->ReadConfig(&record), bv::kCommandFailure);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), BV_U8("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::NoAnswer);
    EXPECT_EQ(host.FramesIn(), 4u); // SABM and three repetitions
    EXPECT_GT(seconds, 3.5);
    EXPECT_LT(seconds, 6.0);
    EXPECT_EQ(record.GetDeviceType(), bv::DeviceConfig().GetDeviceType());
}

TEST_F(SerialE2E, ATelephoneSystemWithoutItsMainBlockIsAFailedRead)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1025);
        host.App().Options().sendMainBlock = false;
    }
    bv::DeviceConfig record;
    EXPECT_EQ(link->ReadConfig(&record), bv::kCommandFailure);
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), BV_U8("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::Incomplete);
    // The link ended properly (no four-second give-up): the device got its end.
    EXPECT_TRUE(ui.Saw("status Verbindung wird abgebaut..."));
}

TEST_F(SerialE2E, ALossyLineStillCarriesReadAndWrite)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
        host.App().CallRecords() = bvsim::MakeCallRecords(40);
    }
    bvsim::FaultOptions faults;
    faults.dropRate = 0.05;
    faults.corruptRate = 0.02;
    faults.seed = 20261212;
    host.SetFaults(faults);

    bv::DeviceConfig served;
    {
        auto lock = host.Lock();
        CopyRecord(host.App().Image(), served);
    }
    bv::DeviceConfig record;
    ASSERT_EQ(link->ReadConfig(&record), bv::kCommandSuccess) << ui.error;
    ExpectSameRecord(record, served);
    EXPECT_EQ(StoredCalls(), 40);

    ASSERT_EQ(link->WriteConfig(&record), bv::kCommandSuccess) << ui.error;
    {
        auto lock = host.Lock();
        EXPECT_EQ(host.App().WrittenHeader(), Bytes(record.GetHeaderBlock(), bv::kHeaderSize));
    }
    EXPECT_GT(host.Dropped() + host.Corrupted(), 0u) << "the line should have lost frames";
}

// Another program holds the call-log store (a write transaction) when the
// link goes down: after the device's answer to the disconnect, and on the
// timer thread after the device stopped answering it. The command's thread
// keeps the display alive all the while (no gap between its pumps near the
// store's wait), and the calls go in as soon as the store is free.
TEST_F(SerialE2E, ALockedStoreDoesNotStopTheCommandsThreadWhenTheLinkGoesDown)
{
    // Measures the longest pause between two pumps; makes the device deaf
    // once its last data have arrived, when asked to.
    struct TimedUi : RecordingUi
    {
        using Clock = std::chrono::steady_clock;
        bvsim::PtySimHost* host = nullptr;
        CBVComSerial* serial = nullptr;
        bool deafAtEnd = false;
        bool sawData = false;
        std::atomic<bool> down{false}; // the command's thread has seen the link down
        Clock::time_point downAt{};
        Clock::time_point last{};
        double longest = 0;
        void Pump() override
        {
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{})
                longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
            if (sawData && !down && !serial->Session().Running()) {
                downAt = now;
                down = true;
            }
        }
        void ShowProgress(unsigned position, unsigned range) override
        {
            sawData = true;
            if (deafAtEnd && range > 0 && position >= range)
                host->SetSilent(true); // the disconnect that follows goes unanswered
        }
    };
    constexpr double kHeldAfterDown = 1.5;
    for (bool deaf : {false, true}) {
        SCOPED_TRACE(deaf ? "disconnect unanswered" : "disconnect answered");
        {
            auto lock = host.Lock();
            host.App().LoadSample(1);
            host.App().CallRecords() = bvsim::MakeCallRecords(40, deaf ? 11 : 7);
        }
        host.SetSilent(false);
        TimedUi timed;
        timed.host = &host;
        timed.serial = link.get();
        timed.deafAtEnd = deaf;
        link->SetCommandUi(&timed);
        bv::CallLogDatabase::Open(); // the table is there before the other writer comes
        const int before = StoredCalls();

        // The other writer: holds the store until kHeldAfterDown after the link went down.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(store.File(wxT("protocol.db")).utf8_string().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread holder([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!timed.down && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::this_thread::sleep_for(std::chrono::duration<double>(kHeldAfterDown));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        bv::DeviceConfig record;
        const int result = link->ReadConfig(&record);
        const auto ended = std::chrono::steady_clock::now();
        holder.join();
        sqlite3_close(other);
        link->SetCommandUi(&ui);

        EXPECT_EQ(result, bv::kCommandSuccess) << timed.error;
        // The command waited for the store (its calls are in) ...
        ASSERT_TRUE(timed.down) << "the command's thread went on only after the store was free";
        EXPECT_GE(std::chrono::duration<double>(ended - timed.downAt).count(), kHeldAfterDown - 0.1);
        EXPECT_EQ(StoredCalls(), before + 40);
        EXPECT_FALSE(wxFileName::FileExists(store.File(wxT("protocol.spool"))));
        // ... and went on pumping meanwhile.
        EXPECT_LT(timed.longest, 0.5);
    }
}

TEST_F(SerialE2E, APortInUseFailsAtOnce)
{
    bv::SerialPort other;
    ASSERT_TRUE(other.Open(wxString::FromUTF8(host.SlavePath()))) << other.LastError();
    bv::DeviceConfig record;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(link->RunClearAll(&record), bv::kCommandFailure);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.5);
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), BV_U8("Beim Senden des Befehls ist ein Fehler aufgetreten!"));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::PortBusy);
    EXPECT_EQ(host.FramesIn(), 0u);
}

} // namespace

namespace {

class ExposedSerial : public CBVComSerial
{
public:
    using CBVCom::DeliverProgress;
};

TEST(ConnectionProgress, ProgressFromAnotherThreadWaitsForTheCommandsThread)
{
    RecordingUi ui;
    ExposedSerial link;
    link.SetCommandUi(&ui);
    link.OnProgress(1, 10); // the command's own thread: at once
    ASSERT_EQ(ui.progress.size(), 1u);
    std::thread timer([&] {
        link.OnProgress(2, 10);
        link.OnProgress(3, 10);
    });
    timer.join();
    EXPECT_EQ(ui.progress.size(), 1u); // nothing reached the display from there
    link.DeliverProgress();
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(ui.progress.back(), (std::pair<unsigned, unsigned>(3, 10))); // the latest
    EXPECT_EQ(ui.pumps, 1);
    link.DeliverProgress();
    EXPECT_EQ(ui.progress.size(), 2u);
}

} // namespace
