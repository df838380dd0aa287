#pragma once
// The device protocol of one command: the request, the device's data items
// (header block, main block, providers, word table, trace and call records,
// progress total, end), the write of a configuration in blocks, and storing
// the received call records.
//
// The protocol talks to its connection through ProtocolHost (send one
// message or write block; end the transaction) and reports progress through
// TransferObserver, so the GUI transfer dialog and a command-line tool share
// it. Three link variants:
//   Serial - messages in I frames; a read is requested with 0x1A and every
//            data message acknowledged with 0x1B; a write starts with an
//            empty 0x0A and each block follows a 0x2B from the device.
//   Direct - the same messages in CAPI manufacturer messages; a write starts
//            at once with the first block (the connection calls
//            SendNextBlock on every device message while writing).
//   Isdn   - no message header: an I frame holds items directly and is not
//            acknowledged; a read needs no request; a write block is code,
//            length, bytes with the codes 0,1,2,3,1,2; the connection calls
//            SendNextBlock when the link comes up and on each acknowledgement.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "com/link/call_record.h"
#include "com/link/protocol_messages.h"
#include "config/device_config.h"

namespace bv {

enum class LinkVariant { Serial, Direct, Isdn };

class ProtocolHost
{
public:
    virtual ~ProtocolHost() = default;
    // One message (serial, direct) or write block (ISDN) for the device.
    virtual void SendPayload(const std::uint8_t* bytes, std::size_t size) = 0;
    // The transaction is over (device's end, or the write completed): take
    // the link down (serial, ISDN) or end the exchange (direct).
    virtual void Finish() = 0;
};

// What of a write has gone to the device so far: every block counts from
// the moment it is handed to the link, because from then on the device may
// have it (the empty write request of the serial link is no block).
struct WrittenBlocks
{
    unsigned blocks = 0;         // write blocks sent, data blocks and end marks
    std::size_t headerBytes = 0; // of kHeaderSize
    bool headerEnded = false;    // the end mark after the header block went
    bool withMain = false;       // the write carries the main block (telephone systems)
    std::size_t mainBytes = 0;   // of kMainSize
    bool mainEnded = false;

    bool Any() const { return blocks > 0; }
};

// For the log and the command-line tool, e.g. "4 blocks: header block 452 of
// 452 bytes with its end mark; main block not begun".
std::string DescribeWrittenBlocks(const WrittenBlocks& written);

class TransferObserver
{
public:
    virtual ~TransferObserver() = default;
    // A new progress position or range.
    virtual void OnProgress(unsigned position, unsigned range) = 0;
    // A write block went to the link; written is the whole write so far.
    // May come on the link's timer thread.
    virtual void OnBlockWritten(const WrittenBlocks& written) {}
};

// The protocol's result of a command: the values of the connections'
// command results (1 success, 2 failure).
enum ProtocolResult { kResultSuccess = 1, kResultFailure = 2 };

class DeviceProtocol
{
public:
    enum class Mode { Read, Write, Command };
    static constexpr int kNoWrite = -1;
    static constexpr std::size_t kBlockSize = 144;

    explicit DeviceProtocol(ProtocolHost& host, LinkVariant variant = LinkVariant::Serial);

    void SetVariant(LinkVariant variant) { m_variant = variant; }
    LinkVariant Variant() const { return m_variant; }
    void SetObserver(TransferObserver* observer) { m_observer = observer; }

    // Resets the transfer state for one command on the given configuration
    // (read into it, write it, or keep it for the call records and serial
    // number of a simple command; null is allowed for a command).
    void PrepareTransfer(DeviceConfig* config, Mode mode);

    // The first message of a command, by variant (see above).
    void StartRead();
    void StartWrite();
    void StartCommand(const std::vector<std::uint8_t>& commandBytes);

    // One received message (serial, direct) or item sequence (ISDN).
    void OnPayload(const std::uint8_t* bytes, std::size_t size);
    // Advances the write; after the last block the result becomes 1 and the
    // transaction finishes. Does nothing when not writing or already done.
    void SendNextBlock();
    // One write block with the code of the current write state.
    void SendBlock(const std::uint8_t* bytes, std::size_t size);

    // The completed call records into the call-log store, once per transfer.
    // Returns the number of rows inserted. With wait (the thread that waits
    // for the command), the rows are stored on a thread of their own while
    // wait is called (see CallLogDatabase::InsertCallRecords); call it
    // without the link lock then.
    int StoreCallRecords(const std::function<void()>& wait = {});

    int Result() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    bool Finished() const { return m_finished; }
    Mode GetMode() const { return m_mode; }
    bool IsWriting() const { return m_writeState != kNoWrite; }
    int WriteState() const { return m_writeState; }
    unsigned ProgressPosition() const { return m_position; }
    unsigned ProgressRange() const { return m_range; }
    DeviceConfig* Config() const { return m_config; }
    const std::vector<DeviceCallRecord>& CallRecords() const { return m_calls; }
    std::size_t MainBlockBytesReceived() const { return m_mainOffset; }
    // What of the current write has gone to the device.
    const WrittenBlocks& Written() const { return m_written; }

private:
    void SendMessage(std::uint8_t code, const std::uint8_t* data = nullptr, std::size_t size = 0);
    void ProcessItems(const std::uint8_t* data, std::size_t size);
    void ProcessItem(std::uint8_t type, const std::uint8_t* data, std::size_t size);
    void TraceBytes(const std::uint8_t* data, std::size_t size);
    void CallBytes(const std::uint8_t* data, std::size_t size);
    void EndOfTransaction();
    void Advance(std::size_t bytes);
    void Progress();
    void FinishOnce();
    // Counts the block just sent and tells the observer.
    void BlockWritten();

    ProtocolHost& m_host;
    LinkVariant m_variant;
    TransferObserver* m_observer = nullptr;
    DeviceConfig* m_config = nullptr;
    Mode m_mode = Mode::Command;
    int m_result = kResultFailure;
    bool m_finished = false;
    bool m_stored = false;
    int m_writeState = kNoWrite;
    std::size_t m_headerOffset = 0;
    std::size_t m_mainOffset = 0;
    std::size_t m_wordOffset = 0;
    std::size_t m_writeOffset = 0;
    WrittenBlocks m_written;
    unsigned m_range = 0;
    unsigned m_position = 0;
    std::vector<std::uint8_t> m_main;   // main block as received (kMainSize)
    // trace reassembly
    std::vector<std::uint8_t> m_trace;  // head, then data
    std::size_t m_traceMissing = 0;
    bool m_traceHead = true;
    // call-record reassembly
    std::uint8_t m_callBuffer[kCallRecordSize] = {};
    std::size_t m_callFill = 0;
    std::vector<DeviceCallRecord> m_calls;
};

} // namespace bv
