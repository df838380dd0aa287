#pragma once
// A remote-CAPI server on 127.0.0.1 playing a CAPI controller that is the
// device, for tests that run the system's real libcapi20 with its remote
// module ("REMOTE rcapi 127.0.0.1 PORT" in $HOME/.capi20rc).
//
// Wire format (as the remote module speaks it): every message is a 2-byte
// big-endian length counting itself, then a CAPI message. Registration is
// the special message 0xF2/0xFF (length field 0, parameters: dword 0,
// message buffer size, logical connections, B3 blocks, B3 block size, CAPI
// version) and is answered by 0xF3/0xFF with a zero info word. A release
// just closes the connection, and the library opens and closes a
// connection without data to find out whether CAPI is installed. Data of
// DATA_B3_REQ and DATA_B3_IND follows the CAPI message (the module turns
// the 22-byte indication into its 30-byte form with a Data64 pointer).
//
// The controller plays
//   - the direct connection's device: MANUFACTURER_REQ with class 21 carry
//     device messages to a DeviceSimulator (direct variant), whose answers
//     go back as MANUFACTURER_IND;
//   - the ISDN remote connection's network and device: LISTEN, CONNECT and
//     B3 set-up, DATA_B3 in both directions (bit-reversed) carrying the
//     framed link of a SimulatedDevice (ISDN variant), and the clearing. A
//     call with the subaddress "KZTNQ" reads, "KZTNR" writes; a call without
//     subaddress is a dialled command, answered and recorded. Like a real
//     controller it keeps no more DATA_B3_IND unanswered than the
//     application registered B3 blocks.
// Both devices hold the sample image of a type-1025 telephone system.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/devsim/device_simulator.h"

namespace bvsim {

class RemoteCapiController
{
public:
    RemoteCapiController();
    ~RemoteCapiController();
    RemoteCapiController(const RemoteCapiController&) = delete;
    RemoteCapiController& operator=(const RemoteCapiController&) = delete;

    bool Ok() const { return m_listen >= 0; }
    const std::string& Error() const { return m_error; }
    unsigned Port() const { return m_port; }
    // Writes home/.capi20rc pointing the library at this server.
    bool WriteCapiRc(const std::string& home) const;

    // The devices; hold Lock() to change or inspect them while commands run.
    DeviceSimulator& Direct() { return m_direct; }
    SimulatedDevice& Isdn() { return m_isdn; }
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(m_isdn.Link().Mutex()); }
    // A silent device: the controller confirms every request, but no device
    // message (direct) and no frame on the B channel (ISDN) comes back.
    void SetSilent(bool silent) { m_silent = silent; }
    // A network that does not put calls through: every call is confirmed and
    // then cleared with this DISCONNECT_IND reason (0x3491 busy, 0x3493 no
    // answer, 0x3495 rejected, ...); 0 puts them through again.
    void SetCallClearing(std::uint16_t reason) { m_callClearing = reason; }
    // A device that does not pick up: a call is confirmed (CONNECT_CONF) but
    // never connected; it ends when the caller clears it.
    void SetUnanswered(bool unanswered) { m_notAnswering = unanswered; }

    // What happened, under Lock().
    struct Counts
    {
        int registrations = 0;
        int manufacturerResponses = 0; // MANUFACTURER_RESP received
        int dataB3Responses = 0;       // DATA_B3_RESP received
        int calls = 0;                 // CONNECT_REQ received
        int clearedCalls = 0;          // DISCONNECT_IND sent
        int clearingRequests = 0;      // DISCONNECT_REQ received
    };
    Counts GetCounts() { auto lock = Lock(); return m_counts; }
    // The called numbers of the dialled commands, in order.
    std::vector<std::string> Dialled() { auto lock = Lock(); return m_dialled; }

private:
    using Bytes = bvsim::Bytes;
    void Run();
    void OnMessage(int fd, const Bytes& message);
    void OnManufacturer(const Bytes& m);
    void OnIsdn(const Bytes& m, const Bytes& data);
    void Send(std::uint16_t commandWord, std::uint16_t number, const Bytes& params, const Bytes& data = {});
    void Indicate(std::uint16_t commandWord, const Bytes& params, const Bytes& data = {});
    void FromDevice(const std::uint8_t* bytes, std::size_t size);
    void SendQueuedData();

    int m_listen = -1;
    unsigned m_port = 0;
    int m_wake[2] = {-1, -1};
    std::string m_error;
    std::thread m_thread;
    std::atomic<bool> m_silent{false};
    std::atomic<std::uint16_t> m_callClearing{0};
    std::atomic<bool> m_notAnswering{false};

    DeviceSimulator m_direct{bv::LinkVariant::Direct};
    SimulatedDevice m_isdn{nullptr, bv::LinkVariant::Isdn};
    // Under the ISDN device's link lock:
    int m_client = -1;  // the connection of the application that spoke last
    std::uint16_t m_appl = 0;
    std::uint16_t m_indNumber = 0;
    std::uint16_t m_dataHandle = 0;
    std::uint32_t m_plci = 0;
    std::uint32_t m_ncci = 0;
    bool m_b3Up = false;
    unsigned m_b3Blocks = 2;  // B3 blocks of the registration
    unsigned m_unanswered = 0; // DATA_B3_IND without DATA_B3_RESP
    std::deque<std::pair<Bytes, Bytes>> m_queuedData; // DATA_B3_IND waiting for room
    Counts m_counts;
    std::vector<std::string> m_dialled;
};

} // namespace bvsim
