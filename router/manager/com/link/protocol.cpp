/*
 * DeviceProtocol runs one command's exchange with the device over a ProtocolHost. PrepareTransfer
 * resets all per-transfer state, a Start call sends the opening message, and each received payload
 * goes through OnPayload into ProcessItems and ProcessItem, which feed the configuration, trace
 * reassembly, call-record reassembly and progress. A write is a state machine in m_writeState that
 * SendNextBlock advances one block per call. Every ending, whether by the device's end, an end
 * item or a finished write, goes through FinishOnce, so host Finish is called at most once per
 * transfer.
 */
#include "com/link/protocol.h"

#include <algorithm>
#include <cstring>

#include <wx/log.h>

#include "com/link/trace_format.h"
#include "config/dialplan_store.h"

namespace bv {

namespace {

// Both tables are indexed by write state: 0 is the first header block, 1 a later header block, 2
// the header's end mark, 3 the first main block, 4 a later main block and 5 the main end mark;
// kWriteDone is one past the last index.
constexpr std::uint8_t kSerialCodes[6] = {msg::kWriteHeader, msg::kNextBlock, msg::kEndBlock,
                                          msg::kWriteMain,   msg::kNextBlock, msg::kEndBlock};
constexpr std::uint8_t kIsdnCodes[6] = {0, 1, 2, 3, 1, 2};
constexpr int kWriteDone = 6;

} // namespace

DeviceProtocol::DeviceProtocol(ProtocolHost& host, LinkVariant variant) : m_host(host), m_variant(variant) {}

void DeviceProtocol::PrepareTransfer(DeviceConfig* config, Mode mode)
{
    m_config = config;
    m_mode = mode;
    m_calls.clear();
    m_callFill = 0;
    m_trace.clear();
    m_traceHead = true;
    m_traceMissing = 0;
    m_headerOffset = m_mainOffset = m_wordOffset = m_writeOffset = 0;
    m_main.assign(kMainSize, 0);
    m_position = 0;
    m_result = kResultFailure;
    m_finished = false;
    m_stored = false;
    // Only a write starts at state 0; kNoWrite makes SendNextBlock and SendBlock return at once
    // for reads and commands.
    m_writeState = mode == Mode::Write ? 0 : kNoWrite;
    m_written = WrittenBlocks();
    m_written.withMain = mode == Mode::Write && config && config->IsPbx();
    // A write knows its total in advance; a read starts at 0 and takes its range from the device's
    // total item.
    if (mode == Mode::Write && config)
        m_range = static_cast<unsigned>(config->IsPbx() ? kHeaderSize + kMainSize : kHeaderSize);
    else
        m_range = 0;
}

void DeviceProtocol::SendMessage(std::uint8_t code, const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> m = BuildMessage(code, data, size);
    m_host.SendPayload(m.data(), m.size());
}

void DeviceProtocol::StartRead()
{
    if (m_variant != LinkVariant::Isdn)
        SendMessage(msg::kRead);
}

void DeviceProtocol::StartWrite()
{
    // The serial write request carries no data, and the first header block goes only on the
    // device's next request; the ISDN variant sends nothing here.
    if (m_variant == LinkVariant::Serial)
        SendMessage(msg::kWriteHeader);
    else if (m_variant == LinkVariant::Direct)
        SendNextBlock();
}

void DeviceProtocol::StartCommand(const std::vector<std::uint8_t>& commandBytes)
{
    if (m_variant != LinkVariant::Isdn)
        SendMessage(msg::kCommand, commandBytes.data(), commandBytes.size());
}

void DeviceProtocol::OnPayload(const std::uint8_t* bytes, std::size_t size)
{
    if (m_variant == LinkVariant::Isdn) {
        ProcessItems(bytes, size);
        return;
    }
    switch (MessageCode(bytes, size)) {
    case msg::kData: {
        // The min keeps size - skip from wrapping for a message shorter than its header; a 4-byte
        // message then holds no items.
        const std::size_t skip = std::min(size, msg::kHeaderSize);
        ProcessItems(bytes + skip, size - skip);
        // After the end item the link is already going down: nothing more
        // is sent (the acknowledgement could not go out anyway).
        if (!m_finished)
            SendMessage(msg::kAck);
        break;
    }
    // Outside a write this does nothing, because SendNextBlock returns while the state is
    // kNoWrite.
    case msg::kNextRequest:
        SendNextBlock();
        break;
    case msg::kEnd:
        EndOfTransaction();
        break;
    default:
        break;
    }
}

// Each item is a type byte, a length byte m and m bytes. An end item only sets a flag, so items
// after it in the same payload are still processed before EndOfTransaction. A truncated item drops
// the rest: with size 5 and an item of length 4 at position 0, 2 + 4 > 5, so it is logged and
// skipped.
void DeviceProtocol::ProcessItems(const std::uint8_t* data, std::size_t size)
{
    bool end = false;
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::uint8_t type = data[pos];
        const std::size_t m = data[pos + 1];
        if (pos + 2 + m > size) {
            wxLogMessage(wxT("Data item of type %u cut short (%u of %u bytes); dropped"), unsigned(type),
                         unsigned(size - pos - 2), unsigned(m));
            pos = size;
            break;
        }
        if (type == item::kEnd)
            end = true;
        else
            ProcessItem(type, data + pos + 2, m);
        pos += 2 + m;
    }
    // The loop stops with pos at size or size - 1, and after a truncated item pos is size, so this
    // logs only a single leftover byte.
    if (pos < size)
        wxLogMessage(wxT("%u stray bytes after the data items; dropped"), unsigned(size - pos));
    if (end)
        EndOfTransaction();
}

// Every filling item also advances progress by its length, whether or not it was stored; the total
// item and unknown types do not.
void DeviceProtocol::ProcessItem(std::uint8_t type, const std::uint8_t* data, std::size_t m)
{
    // Only a read fills the configuration's blocks; a simple command or a
    // write keeps the configuration as it is (its call records and trace
    // lines are still taken).
    const bool fill = m_mode == Mode::Read && m_config;
    switch (type) {
    case item::kHeader:
        if (fill)
            m_config->WriteHeaderBytes(m_headerOffset, data, m);
        m_headerOffset += m;
        Advance(m);
        break;
    case item::kTrace:
        TraceBytes(data, m);
        Advance(m);
        break;
    case item::kProvider:
        if (fill) {
            // Only whole records are added, and a partial trailing record is dropped rather than
            // carried into the next item.
            for (std::size_t off = 0; off + kProviderRecordSize <= m; off += kProviderRecordSize)
                m_config->AddProviders(data + off, 1);
            if (m % kProviderRecordSize)
                wxLogMessage(wxT("Provider item of %u bytes is not a whole number of records"), unsigned(m));
        }
        Advance(m);
        break;
    case item::kCallRecords:
        CallBytes(data, m);
        Advance(m);
        break;
    case item::kWordTable:
        if (fill)
            m_config->WriteWordTableBytes(m_wordOffset, data, m);
        m_wordOffset += m;
        Advance(m);
        break;
    case item::kTotal:
        // Little-endian u32: 10 02 00 00 gives 0x210 = 528. The cast of the top byte keeps a value
        // of 0x80 or more from overflowing int when shifted by 24. An item shorter than 4 bytes is
        // ignored.
        if (m >= 4) {
            m_range = static_cast<unsigned>(data[0] | data[1] << 8 | data[2] << 16 |
                                            static_cast<std::uint32_t>(data[3]) << 24);
            m_position = 0;
            Progress();
        }
        break;
    case item::kMainBlock:
        // Main bytes are gathered in m_main and reach the configuration only in EndOfTransaction
        // after its completeness check; bytes beyond kMainSize are dropped but still count toward
        // progress.
        if (fill && m_mainOffset < kMainSize) {
            const std::size_t n = std::min(m, kMainSize - m_mainOffset);
            std::memcpy(m_main.data() + m_mainOffset, data, n);
            m_mainOffset += n;
        }
        Advance(m);
        break;
    default:
        break;
    }
}

// A trace line is a head of kHeadSize bytes whose byte 5 gives how many data bytes follow, and it
// may span several items. If byte 5 is 3 and later items carry 2 and then 1 byte, the line is
// emitted after the second of them. A head whose byte 5 is 0 completes at once.
void DeviceProtocol::TraceBytes(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        std::size_t take;
        if (m_traceHead) {
            take = std::min(size, trace::kHeadSize - m_trace.size());
            m_trace.insert(m_trace.end(), data, data + take);
            if (m_trace.size() == trace::kHeadSize) {
                m_traceMissing = m_trace[5];
                m_traceHead = m_traceMissing == 0;
            }
        } else {
            take = std::min(size, m_traceMissing);
            m_trace.insert(m_trace.end(), data, data + take);
            m_traceMissing -= take;
        }
        data += take;
        size -= take;
        if (m_trace.size() >= trace::kHeadSize && m_traceMissing == 0) {
            if (m_config)
                m_config->AppendTraceLine(FormatTraceLine(m_trace.data(), m_trace.size()));
            m_trace.clear();
            m_traceHead = true;
        }
    }
}

// Records have a fixed size and may span items; a partial record waits in m_callBuffer for the
// next call-records item.
void DeviceProtocol::CallBytes(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t take = std::min(size, kCallRecordSize - m_callFill);
        std::memcpy(m_callBuffer + m_callFill, data, take);
        m_callFill += take;
        data += take;
        size -= take;
        if (m_callFill == kCallRecordSize) {
            m_calls.push_back(ParseCallRecord(m_callBuffer));
            m_callFill = 0;
        }
    }
}

// This is reached from the end message or from an end item, and the m_finished guard makes a
// second end a no-op. On the failure path m_result stays at the failure value that PrepareTransfer
// set. For a type without dial-plan geometry, the bytes that never arrived are written as the
// zeros from PrepareTransfer's fill.
void DeviceProtocol::EndOfTransaction()
{
    if (m_finished)
        return;
    if (m_mode == Mode::Read && m_config && m_config->IsPbx()) {
        if (m_mainOffset < kMainSize && DialPlanStore::GeometryFor(m_config->GetDeviceType())) {
            // The dial plan of 1025/1026 lives in the main block: without
            // all of it the configuration is unusable. (1027 keeps no store
            // there; its main block is taken as far as it came.)
            wxLogMessage(wxT("GetConfig: main block of device type %u incomplete (%u of %u bytes); read failed"),
                         m_config->GetDeviceType(), unsigned(m_mainOffset), unsigned(kMainSize));
            FinishOnce();
            return;
        }
        m_config->WriteMainBytes(0, m_main.data(), kMainSize);
    }
    m_result = kResultSuccess;
    FinishOnce();
}

// m_finished is set before Finish, so a call back into the protocol from Finish returns at the
// guard.
void DeviceProtocol::FinishOnce()
{
    if (m_finished)
        return;
    m_finished = true;
    m_host.Finish();
}

void DeviceProtocol::Advance(std::size_t bytes)
{
    m_position += static_cast<unsigned>(bytes);
    Progress();
}

void DeviceProtocol::Progress()
{
    if (m_observer)
        m_observer->OnProgress(m_position, m_range);
}

// The serial and direct variants wrap the block in a message whose code comes from the state; the
// ISDN variant sends code, length and bytes. Both cut at 255 bytes because each has a one-byte
// length.
void DeviceProtocol::SendBlock(const std::uint8_t* bytes, std::size_t size)
{
    if (m_writeState < 0 || m_writeState >= kWriteDone)
        return;
    if (m_variant == LinkVariant::Isdn) {
        size = std::min<std::size_t>(size, 255);
        std::vector<std::uint8_t> block(2 + size);
        block[0] = kIsdnCodes[m_writeState];
        block[1] = static_cast<std::uint8_t>(size);
        if (size)
            std::memcpy(block.data() + 2, bytes, size);
        m_host.SendPayload(block.data(), block.size());
    } else {
        SendMessage(kSerialCodes[m_writeState], bytes, size);
    }
}

// Each call sends one block and moves the state forward. A 452-byte header goes as blocks of 144,
// 144, 144 and 20, with state 0 and then 1, followed by the end mark in state 2, then the main
// block in states 3 to 5 for a telephone system. The call after the last end mark finds
// kWriteDone, sets success, finishes and moves to 7, where later calls fall to the default case.
void DeviceProtocol::SendNextBlock()
{
    if (m_writeState < 0 || m_finished || !m_config)
        return;
    switch (m_writeState) {
    case 0:
    case 1: {
        const std::size_t n = std::min(kBlockSize, kHeaderSize - m_writeOffset);
        SendBlock(m_config->GetHeaderBlock() + m_writeOffset, n);
        // The byte count is updated before BlockWritten, so the observer already sees this block.
        m_written.headerBytes += n;
        BlockWritten();
        m_writeOffset += n;
        Advance(n);
        if (m_writeOffset >= kHeaderSize) {
            m_writeState = 2;
            m_writeOffset = 0;
        } else {
            m_writeState = 1;
        }
        break;
    }
    case 2:
        SendBlock(nullptr, 0);
        m_written.headerEnded = true;
        BlockWritten();
        // A configuration that is not a telephone system has no main block to write.
        m_writeState = m_config->IsPbx() ? 3 : kWriteDone;
        break;
    case 3:
    case 4: {
        const std::size_t n = std::min(kBlockSize, kMainSize - m_writeOffset);
        SendBlock(m_config->GetMainBlock() + m_writeOffset, n);
        m_written.mainBytes += n;
        BlockWritten();
        m_writeOffset += n;
        Advance(n);
        m_writeState = m_writeOffset >= kMainSize ? 5 : 4;
        break;
    }
    case 5:
        SendBlock(nullptr, 0);
        m_written.mainEnded = true;
        BlockWritten();
        m_writeState = kWriteDone;
        break;
    case kWriteDone:
        m_writeState = kWriteDone + 1;
        m_result = kResultSuccess;
        FinishOnce();
        break;
    default:
        break;
    }
}

void DeviceProtocol::BlockWritten()
{
    ++m_written.blocks;
    if (m_observer)
        m_observer->OnBlockWritten(m_written);
}

// For example, "1 block: header block 144 of 452 bytes without its end mark". Main details appear
// only when the write carries a main block, and "not begun" marks the case with no bytes and no
// end mark.
std::string DescribeWrittenBlocks(const WrittenBlocks& w)
{
    if (!w.Any())
        return "no block";
    std::string text = std::to_string(w.blocks) + (w.blocks == 1 ? " block: " : " blocks: ");
    text += "header block " + std::to_string(w.headerBytes) + " of " + std::to_string(kHeaderSize) + " bytes";
    text += w.headerEnded ? " with its end mark" : " without its end mark";
    if (w.withMain) {
        if (w.mainBytes == 0 && !w.mainEnded)
            text += "; main block not begun";
        else
            text += "; main block " + std::to_string(w.mainBytes) + " of " + std::to_string(kMainSize) + " bytes" +
                    (w.mainEnded ? " with its end mark" : " without its end mark");
    }
    return text;
}

// The flag is set before the rows are built, so an empty result also uses up the single store for
// this transfer; PrepareTransfer clears it.
int DeviceProtocol::StoreCallRecords(const std::function<void()>& wait)
{
    if (m_stored)
        return 0;
    m_stored = true;
    const std::vector<CallRecordRow> rows = MakeCallRows(m_calls, m_config);
    if (rows.empty())
        return 0;
    return CallLogDatabase::InsertCallRecords(rows, wait).inserted;
}

} // namespace bv
