/*
 * Runs the manager's LinkSession against a SimulatedDevice in one process, joined by two
 * FaultyLines, toDevice and toManager. Both sides' timers come from one VirtualClock, and session
 * progress reports are stored in ProgressLog. Run pumps both lines and advances virtual time only
 * when neither moved any bytes. StoredRows then reads the PROTOCOL table from protocol.db as text
 * rows.
 */
#pragma once
// The manager's framed-link session against the device simulator, in-process
// over two faulty lines, with both links' T1 on one virtual clock.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "calllog/store/calllog_test_util.h"
#include "com/link/link_session.h"
#include "support/devsim/device_simulator.h"
#include "support/devsim/sim_line.h"

namespace prottest {

using bvsim::Bytes;

struct ProgressLog : bv::TransferObserver
{
    void OnProgress(unsigned position, unsigned range) override { steps.emplace_back(position, range); }
    std::vector<std::pair<unsigned, unsigned>> steps;
};

class Bench
{
public:
    explicit Bench(bv::LinkVariant variant = bv::LinkVariant::Serial)
        : mgrTimer(clock.CreateTimer()), devTimer(clock.CreateTimer()), session(variant, &mgrTimer),
          device(&devTimer, variant)
    {
        // Callbacks are set here because the timers are created before session and device, which
        // receive their addresses.
        mgrTimer.SetCallback([this] { session.Link().OnTimer(); });
        devTimer.SetCallback([this] { device.Link().OnTimer(); });
        session.SetWriter([this](const std::uint8_t* b, std::size_t n) { toDevice.Push(b, n); });
        device.SetOutput([this](const std::uint8_t* b, std::size_t n) { toManager.Push(b, n); });
        session.SetObserver(&progress);
    }

    // Runs until the manager's session ends (or nothing more can happen).
    void Run(int budget = 200000)
    {
        while (budget-- > 0) {
            std::size_t moved = toDevice.Pump([&](const std::uint8_t* b, std::size_t n) { device.Feed(b, n); });
            moved += toManager.Pump([&](const std::uint8_t* b, std::size_t n) { session.OnReceived(b, n); });
            // Stops when no bytes moved and either the session has ended or no timer is armed; the
            // budget also caps the number of rounds.
            if (moved == 0 && (!session.Running() || !clock.FireNext()))
                break;
        }
        // Let the last frames (the device's UA) arrive.
        for (int i = 0; i < 10; ++i) {
            toDevice.Pump([&](const std::uint8_t* b, std::size_t n) { device.Feed(b, n); });
            toManager.Pump([&](const std::uint8_t* b, std::size_t n) { session.OnReceived(b, n); });
        }
    }

    bvsim::VirtualClock clock;
    bvsim::VirtualClock::Timer& mgrTimer;
    bvsim::VirtualClock::Timer& devTimer;
    bv::LinkSession session;
    bvsim::SimulatedDevice device;
    bvsim::FaultyLine toDevice;
    bvsim::FaultyLine toManager;
    ProgressLog progress;
};

// Rows of PROTOCOL as text, ordered by SEQUENCE.
inline std::vector<std::string> StoredRows(const wxString& dir)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    const std::string path = (dir + wxT("/protocol.db")).utf8_string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so it is closed here; a missing
        // database yields an empty vector.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    // If preparing fails, st stays null, the loop is skipped and an empty vector is returned.
    sqlite3_prepare_v2(db,
                       "SELECT SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, EXTNUM, "
                       "INTNUM, PROVIDER FROM PROTOCOL ORDER BY SEQUENCE",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string r;
        for (int i = 0; i < 12; ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // Columns are joined with '|', and an SQL NULL is written as the text NULL.
            r += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        rows.push_back(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace prottest
