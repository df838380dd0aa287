#pragma once
// The simulated device at the far end of a pseudo-terminal: the program under
// test opens SlavePath() as its serial port; a thread of this object reads
// the master side and feeds the simulator, whose output goes back to the
// master. The device's link runs its own real retransmission timer.
#include <atomic>
#include <string>
#include <thread>

#include "support/devsim/device_simulator.h"

namespace bvsim {

class PtyDevice
{
public:
    explicit PtyDevice(bv::LinkVariant variant = bv::LinkVariant::Serial);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // False when no pty could be made (the reason is in Error()).
    bool Ok() const { return m_master >= 0; }
    const std::string& Error() const { return m_error; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Configure the device before Start (or between commands: the simulator
    // is only touched by the reader thread under the link lock).
    SimulatedDevice& Device() { return m_device; }
    void Start();
    void Stop();

private:
    void Run();

    SimulatedDevice m_device;
    int m_master = -1;
    int m_slave = -1;  // kept open so the master never sees a hang-up
    std::string m_slavePath;
    std::string m_error;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace bvsim
