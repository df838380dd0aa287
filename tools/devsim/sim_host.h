#pragma once
// The simulated device on a pseudo-terminal, as a program (devsim) and the
// end-to-end tests use it: the manager opens SlavePath() (or the symlink
// asked for) as its serial port. Unlike the plain test plumbing it
//   - drops or corrupts whole frames in both directions, at given rates with
//     a fixed seed (each direction has its own random sequence);
//   - can stay silent (answers nothing, not even the link set-up), or fall
//     silent or hang up the line in the middle of a transaction;
//   - takes a completed write into its image, so the next read returns what
//     was sent;
//   - counts frames and reports what arrived through a log callback.
// A reader thread feeds the device; the device's link runs its own real
// retransmission timer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/devsim/device_simulator.h"

namespace bvsim {

struct FaultOptions
{
    double dropRate = 0.0;     // share of frames lost, each direction
    double corruptRate = 0.0;  // share of frames with one bit flipped
    double ignoreRate = 0.0;   // share of the manager's frames the device takes in but ignores
    std::uint32_t seed = 1;
};

// n call records of plausible calls (sequence numbers 1..n, a day apart
// every 100, numbers and costs varying), for reads of a busy device.
std::vector<Bytes> MakeCallRecords(std::size_t n, std::uint32_t seed = 7);

class PtySimHost
{
public:
    using Log = std::function<void(const std::string&)>;

    PtySimHost();
    ~PtySimHost();
    PtySimHost(const PtySimHost&) = delete;
    PtySimHost& operator=(const PtySimHost&) = delete;

    bool Ok() const { return m_master >= 0; }
    const std::string& Error() const { return m_error; }
    const std::string& SlavePath() const { return m_slavePath; }
    // A symlink to the slave (replacing an old link there); false on failure.
    bool LinkTo(const std::string& path);

    // Configure before Start, or between commands while holding Lock().
    SimulatedDevice& Device() { return m_device; }
    DeviceSimulator& App() { return m_device.App(); }
    void SetFaults(const FaultOptions& faults);
    void SetSilent(bool silent) { m_silent = silent; }
    // After afterMessages messages of its own in a transaction the device
    // sends nothing more at the application level (its link still
    // acknowledges), or, with hangUp, closes its end of the terminal (the
    // manager's port sees a hang-up). -1 turns it off.
    void SetStall(int afterMessages, bool hangUp);
    bool HungUp() const { return m_hungUp; }
    // Paces what the device sends as a line of this speed would (10 bits a
    // byte); 0 = as fast as the terminal takes it.
    void SetLineSpeed(unsigned bitsPerSecond) { m_lineSpeed = bitsPerSecond; }
    // The device works this long before it replies to a read request, a
    // command, a write request or the end of a written block; its link
    // answers frames and polls at once (SimOptions::replyDelayMs).
    void SetReplyDelay(unsigned ms)
    {
        auto lock = Lock();
        App().Options().replyDelayMs = ms;
    }
    void SetLog(Log log) { m_log = std::move(log); }
    // The device's link lock: hold it to look at the simulator from another
    // thread.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(m_device.Link().Mutex()); }

    void Start();
    void Stop();

    // Keeps a copy of every byte sent to the manager (benchmarks compare a
    // command with the raw transfer of the same bytes).
    void SetCapture(bool capture);
    Bytes TakeCapture();
    // The master side of the terminal (for raw transfers while stopped).
    int MasterFd() const { return m_master; }

    // Counters (frames seen on the line, faults applied).
    std::size_t FramesIn() const { return m_framesIn; }
    std::size_t FramesOut() const { return m_framesOut; }
    std::size_t Dropped() const { return m_dropped; }
    std::size_t Corrupted() const { return m_corrupted; }
    std::size_t Ignored() const { return m_ignored; }
    int WritesTaken() const { return m_writesTaken; }

private:
    struct Direction
    {
        std::mt19937 rng;
        // false: drop the frame; may flip a bit in it.
        bool Apply(Bytes& frame, const FaultOptions& o, std::atomic<std::size_t>& dropped,
                   std::atomic<std::size_t>& corrupted);
    };

    void Run();
    void FromManager(const std::uint8_t* bytes, std::size_t size);
    void ToManager(const std::uint8_t* bytes, std::size_t size);
    void WriteMaster(const std::uint8_t* bytes, std::size_t size);
    void AfterInput();
    void Say(const std::string& text);

    SimulatedDevice m_device;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_linkPath;
    std::string m_error;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_hangUp{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<unsigned> m_lineSpeed{0};
    std::thread m_thread;
    std::mutex m_faultMutex;
    FaultOptions m_faults;
    Direction m_in, m_out;
    Bytes m_inFrame;
    bool m_inFrameOpen = false;
    std::atomic<std::size_t> m_framesIn{0}, m_framesOut{0}, m_dropped{0}, m_corrupted{0}, m_ignored{0};
    std::size_t m_blocksSeen = 0;
    std::size_t m_commandsSeen = 0;
    int m_endsInWrite = 0;
    int m_readsSeen = 0;
    std::atomic<int> m_writesTaken{0};
    Log m_log;
    std::mutex m_captureMutex;
    bool m_capture = false;
    Bytes m_captured;
};

} // namespace bvsim
