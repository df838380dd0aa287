#pragma once
// A Brindeval device for tests: the application side of the protocol
// (DeviceSimulator: messages in, messages out) and the same behind a device-
// role link (SimulatedDevice: bytes in, bytes out). It holds a configuration
// image of a type-1 router or a type-1025 telephone system, trace records
// and call records, answers reads with data messages, takes writes block by
// block and records every message and command it receives.
//
// In-process: feed the manager's bytes to SimulatedDevice::Feed and hand its
// output to the manager's link. Over a pty: see PtyDevice (pty_device.h).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "com/link/call_record.h"
#include "com/link/link_control.h"
#include "com/link/protocol.h"
#include "config/device_config.h"

namespace bvsim {

using Bytes = std::vector<std::uint8_t>;

struct SimOptions
{
    std::size_t maxItemData = 100;      // bytes in one item (1..255)
    std::size_t maxMessageData = 255;   // data bytes of one data message (may exceed 255)
    bool endWithMessage = false;        // end a read with 0x2D instead of item 0
    bool sendMainBlock = true;          // telephone-system types: send the main block
    bool callsWithCommand = true;       // a simple command sends the call records first
    bool silent = false;                // answer nothing at the application level
    // After this many messages of its own in one transaction (a read, a
    // write or a command) the device sends nothing more at the application
    // level; its link still acknowledges. -1: never.
    int stallAfter = -1;
    // Called (under the device's link lock) when the device falls silent so.
    std::function<void()> onStall;
    // A device that works before it answers: its reply to a read request, to
    // a command, to a write request and to the end of each written block
    // (when a device commits what it took) goes out only this many
    // milliseconds later; its link answers at once all the same (frames,
    // polls). On the ISDN line, where the link's acknowledgement answers the
    // write blocks, the read's data waits. The host calls Tick() to send
    // what is due. 0: at once.
    unsigned replyDelayMs = 0;
};

// One 64-byte call record as the device stores it.
Bytes MakeCallRecordBytes(std::int32_t sequence, std::uint32_t start, std::uint32_t duration, std::uint32_t cost,
                          std::uint32_t savings, std::uint16_t provider, std::uint8_t tariff, std::uint8_t kind,
                          const std::string& local, const std::string& remote);
// One trace record: head and data.
Bytes MakeTraceRecordBytes(std::uint32_t time, std::uint8_t flags, const Bytes& data);

class DeviceSimulator
{
public:
    using Emit = std::function<void(const Bytes&)>;

    explicit DeviceSimulator(bv::LinkVariant variant = bv::LinkVariant::Serial);

    // A complete sample image of the given type (1 or 1025): defaults,
    // identity, statistics, word table, two trace records and four call
    // records (one empty, one of kind 13, one with a moved remote number and
    // a quote).
    void LoadSample(unsigned deviceType);
    bv::DeviceConfig& Image() { return m_image; }
    std::vector<Bytes>& TraceRecords() { return m_traces; }
    std::vector<Bytes>& CallRecords() { return m_calls; }
    SimOptions& Options() { return m_options; }

    void SetEmit(Emit emit) { m_emit = std::move(emit); }
    // One message of the manager (serial, direct) or write block (ISDN).
    void OnMessage(const std::uint8_t* bytes, std::size_t size);
    // ISDN: the call selected a read; the items go out without a request.
    void StartIsdnRead();
    // Sends a reply held back by replyDelayMs once it is due (call it
    // regularly, under the same lock as OnMessage).
    void Tick();
    bool ReplyPending() const { return static_cast<bool>(m_delayed); }

    // What arrived.
    struct Block
    {
        std::uint8_t code;
        std::size_t size;
        bool operator==(const Block& o) const { return code == o.code && size == o.size; }
    };
    const std::vector<Block>& Blocks() const { return m_blocks; }  // write blocks and requests, in order
    const std::vector<Bytes>& Commands() const { return m_commands; }
    const Bytes& WrittenHeader() const { return m_writtenHeader; }
    const Bytes& WrittenMain() const { return m_writtenMain; }
    int AcksReceived() const { return m_acks; }
    int ReadRequests() const { return m_reads; }
    // The data bytes of every item type sent in the last read, in order.
    Bytes StreamOfType(std::uint8_t type) const;

private:
    std::vector<Bytes> BuildReadMessages(bool withBlocks) const;
    void Send(const Bytes& message);
    // A read, write or command starts: the stall count begins again.
    void BeginTransaction();
    void SendNextQueued();
    void OnWriteBlock(std::uint8_t code, const std::uint8_t* data, std::size_t size);
    // Runs reply now, or after replyDelayMs.
    void Reply(std::function<void()> reply);

    bv::LinkVariant m_variant;
    bv::DeviceConfig m_image;
    std::vector<Bytes> m_traces;
    std::vector<Bytes> m_calls;
    SimOptions m_options;
    Emit m_emit;
    std::deque<Bytes> m_outbox;     // data messages waiting for the manager's 0x1B
    bool m_endAfterOutbox = false;
    std::vector<Block> m_blocks;
    std::vector<Bytes> m_commands;
    Bytes m_writtenHeader;
    Bytes m_writtenMain;
    Bytes* m_writeTarget = nullptr;
    int m_isdnBlock = 0;
    int m_acks = 0;
    int m_reads = 0;
    int m_sentInTransaction = 0;
    bool m_stalled = false;
    std::vector<std::pair<std::uint8_t, Bytes>> m_lastItems;
    std::function<void()> m_delayed;
    std::chrono::steady_clock::time_point m_delayedDue{};
};

// The simulator behind a device-role link.
class SimulatedDevice : public bv::LinkOwner
{
public:
    using Output = std::function<void(const std::uint8_t*, std::size_t)>;

    // timer: T1 of the device's link; null = a real RetransmitTimer.
    explicit SimulatedDevice(bv::TimeoutTimer* timer = nullptr, bv::LinkVariant variant = bv::LinkVariant::Serial);
    ~SimulatedDevice() override;

    DeviceSimulator& App() { return m_app; }
    bv::LinkControl& Link() { return m_link; }
    void SetOutput(Output output) { m_output = std::move(output); }
    // Bytes from the manager.
    void Feed(const std::uint8_t* bytes, std::size_t size) { m_link.OnReceived(bytes, size); }
    // ISDN: whether the call asked for a read (items go out on link up).
    void SetIsdnRead(bool read) { m_isdnRead = read; }
    int LinkUps() const { return m_ups; }
    int LinkDowns() const { return m_downs; }

    void Write(const std::uint8_t* bytes, std::size_t size) override;
    void OnLinkUp() override;
    void OnLinkDown() override { ++m_downs; }
    void OnPayload(const std::uint8_t* bytes, std::size_t size) override { m_app.OnMessage(bytes, size); }

private:
    DeviceSimulator m_app;
    bv::LinkControl m_link;
    std::unique_ptr<bv::RetransmitTimer> m_ownTimer;
    Output m_output;
    bool m_isdnRead = false;
    int m_ups = 0;
    int m_downs = 0;
};

} // namespace bvsim
