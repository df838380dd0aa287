/*
 * Simulates the device side of the protocol for tests. LoadSample fills a configuration image,
 * trace records and call records, and OnMessage turns each manager message into replies that leave
 * through the callback given to SetEmit. A serial read builds its whole reply up front in
 * BuildReadMessages and queues it in m_outbox, from which one message leaves per acknowledgement.
 * Every outgoing message passes Send, which applies the stallAfter limit counted from the last
 * BeginTransaction. Replies the device works on pass through Reply, which may hold one back until
 * Tick finds it due. SimulatedDevice puts the simulator behind a device-role link.
 */
#include "support/devsim/device_simulator.h"

#include <algorithm>
#include <cstring>

namespace bvsim {

namespace {

// Stores v little-endian from off, so 0x12345678 becomes 78 56 34 12; b must already hold off + 4
// bytes.
void PutU32(Bytes& b, std::size_t off, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One length byte, then the characters with no terminator, so b needs off + 1 + s.size() bytes.
void PutPstring(Bytes& b, std::size_t off, const std::string& s)
{
    b[off] = static_cast<std::uint8_t>(s.size());
    std::memcpy(b.data() + off + 1, s.data(), s.size());
}

// Header fields get the same byte order as records because both are encoded by PutU32.
void HeaderU32(bv::DeviceConfig& c, std::size_t off, std::uint32_t v)
{
    Bytes b(4);
    PutU32(b, 0, v);
    c.WriteHeaderBytes(off, b.data(), 4);
}

void HeaderPstring(bv::DeviceConfig& c, std::size_t off, const std::string& s)
{
    Bytes b(1 + s.size());
    PutPstring(b, 0, s);
    c.WriteHeaderBytes(off, b.data(), b.size());
}

} // namespace

// Sequence, start, duration, cost and savings are little-endian words at 0 to 19, provider is at
// 20 with its low byte first, tariff is at 22 and kind is at 23.
Bytes MakeCallRecordBytes(std::int32_t sequence, std::uint32_t start, std::uint32_t duration, std::uint32_t cost,
                          std::uint32_t savings, std::uint16_t provider, std::uint8_t tariff, std::uint8_t kind,
                          const std::string& local, const std::string& remote)
{
    Bytes r(bv::kCallRecordSize, 0xEE);  // unused slot bytes are whatever the device left
    PutU32(r, 0, static_cast<std::uint32_t>(sequence));
    PutU32(r, 4, start);
    PutU32(r, 8, duration);
    PutU32(r, 12, cost);
    PutU32(r, 16, savings);
    r[20] = static_cast<std::uint8_t>(provider);
    r[21] = static_cast<std::uint8_t>(provider >> 8);
    r[22] = tariff;
    r[23] = kind;
    // Cutting local to 9 characters keeps its 10 bytes within 24 to 33, ahead of the remote
    // number's usual place at 34.
    PutPstring(r, 24, local.substr(0, 9));
    // A kind with the top bit set moves the remote number from 34 to 40, as in the sample's fourth
    // record.
    const std::size_t at = (kind & 0x80) ? 40 : 34;
    // The limit leaves room for the length byte, so the remote text ends at or before the record's
    // end.
    PutPstring(r, at, remote.substr(0, bv::kCallRecordSize - at - 1));
    return r;
}

// A six-byte head (time, flags, data length) followed by the data; the length is a single byte.
Bytes MakeTraceRecordBytes(std::uint32_t time, std::uint8_t flags, const Bytes& data)
{
    Bytes r(6);
    PutU32(r, 0, time);
    r[4] = flags;
    r[5] = static_cast<std::uint8_t>(data.size());
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

DeviceSimulator::DeviceSimulator(bv::LinkVariant variant) : m_variant(variant) {}

// Reset first, so a repeated call starts from an empty image before the defaults and sample fields
// are written.
void DeviceSimulator::LoadSample(unsigned deviceType)
{
    m_image.Reset();
    m_image.ApplyDefaults(deviceType);
    HeaderPstring(m_image, bv::hdr::serialNumber, deviceType == 1 ? "BV-100234" : "BV-T-7781");
    HeaderPstring(m_image, bv::hdr::contractNumber, "030 1234567");
    HeaderU32(m_image, bv::hdr::deviceClock, 1070973005u);  // 09.12.03 12:30:05
    HeaderU32(m_image, bv::hdr::totalDuration, 98765);
    HeaderU32(m_image, bv::hdr::totalCharges, 43210);
    HeaderU32(m_image, bv::hdr::totalSavings, 1234);
    const std::uint8_t tail[4] = {0x02, 0x03, 0x10, 0xFF};  // bytes that need escaping on the line
    m_image.WriteHeaderBytes(bv::hdr::tail184, tail, 4);
    // Each word below the OS-version slot gets a distinct value, for example word 2 becomes
    // 0x1006.
    for (std::size_t i = 0; i < bv::kOsVersionWord; ++i)
        m_image.SetWord(i, static_cast<std::uint16_t>(0x1000 + i * 3));
    m_image.SetWord(bv::kOsVersionWord, 4711);
    // The provider's prefix and name contain a quote, and its number 42 matches the provider of
    // the fourth call record.
    Bytes quoted(bv::kProviderRecordSize, 0);
    PutPstring(quoted, bv::prov::prefix, "01'9");
    PutPstring(quoted, bv::prov::name, "O'Tel");
    quoted[bv::prov::number] = 42;
    quoted[bv::prov::flags] = 2;
    m_image.AddProviders(quoted.data(), 1);
    // Cleared last, so the sample counts as unmodified even though every field above was written
    // through the image.
    m_image.SetModified(false);

    m_traces = {
        MakeTraceRecordBytes(1070973005u, 0x03, {0x02, 0xFF, 0x03}),
        MakeTraceRecordBytes(1070973065u, 0x04, {'N', 'e', 'u', 's', 't', 'a', 'r', 't', 0, 'x', 'y'}),
        MakeTraceRecordBytes(1070973125u, 0x00, {}),
    };
    m_calls = {
        MakeCallRecordBytes(1, 1070900000u, 125, 120, 30, 1, 2, 0x09, "12345", "0301234567"),
        MakeCallRecordBytes(-1, 0, 0, 0, 0, 0, 0, 0, "", ""),
        MakeCallRecordBytes(3, 1070910000u, 60, 0, 0, 77, 1, 13, "22", "089987654"),
        MakeCallRecordBytes(4, 1070920000u, 3600, 2500, 410, 42, 3, 0x80 | 2, "31", "0049'301234"),
    };
}

// Joins the data of every item of that type from the last read, so chunked items come back as one
// stream; it is empty before any read.
Bytes DeviceSimulator::StreamOfType(std::uint8_t type) const
{
    Bytes out;
    for (const auto& it : m_lastItems)
        if (it.first == type)
            out.insert(out.end(), it.second.begin(), it.second.end());
    return out;
}

std::vector<Bytes> DeviceSimulator::BuildReadMessages(bool withBlocks) const
{
    std::vector<std::pair<std::uint8_t, Bytes>> items;
    // An item's length is one byte, so chunks are maxItemData clamped to 1..255; with 100, a
    // 250-byte block becomes items of 100, 100 and 50.
    const std::size_t chunk = std::max<std::size_t>(1, std::min<std::size_t>(m_options.maxItemData, 255));
    auto add = [&](std::uint8_t type, const std::uint8_t* data, std::size_t size) {
        for (std::size_t off = 0; off < size; off += chunk)
            items.emplace_back(type, Bytes(data + off, data + std::min(size, off + chunk)));
    };
    if (withBlocks) {
        add(bv::item::kHeader, m_image.GetHeaderBlock(), bv::kHeaderSize);
        if (m_image.IsPbx() && m_options.sendMainBlock)
            add(bv::item::kMainBlock, m_image.GetMainBlock(), bv::kMainSize);
        // Provider records are not chunked: each goes out whole as one item.
        for (int i = 0; i < m_image.GetProviderCount(); ++i) {
            const auto* rec = m_image.GetProviderRecord(i);
            items.emplace_back(bv::item::kProvider, Bytes(rec->begin(), rec->end()));
        }
        const auto words = m_image.GetWordTableBytes();
        add(bv::item::kWordTable, words.data(), words.size());
        Bytes traces;
        for (const Bytes& t : m_traces)
            traces.insert(traces.end(), t.begin(), t.end());
        add(bv::item::kTrace, traces.data(), traces.size());
    }
    Bytes calls;
    for (const Bytes& c : m_calls)
        calls.insert(calls.end(), c.begin(), c.end());
    add(bv::item::kCallRecords, calls.data(), calls.size());
    // Sums only the item data, not the two-byte item heads, and excludes the total and end items.
    std::uint32_t total = 0;
    for (const auto& it : items)
        total += static_cast<std::uint32_t>(it.second.size());
    if (withBlocks) {
        Bytes t(4);
        PutU32(t, 0, total);
        items.insert(items.begin(), {bv::item::kTotal, t});
        // With endWithMessage the end item is left out, and SendNextQueued sends an end message
        // once the outbox is empty.
        if (!m_options.endWithMessage)
            items.emplace_back(bv::item::kEnd, Bytes());
    }
    // Recorded so that StreamOfType can report what this read sent.
    const_cast<DeviceSimulator*>(this)->m_lastItems = items;

    const bool isdn = m_variant == bv::LinkVariant::Isdn;
    // ISDN messages carry bare item data up to 255 bytes, while serial ones take maxMessageData.
    const std::size_t limit = isdn ? 255 : m_options.maxMessageData;
    std::vector<Bytes> messages;
    Bytes data;
    auto flush = [&] {
        if (data.empty())
            return;
        if (isdn) {
            messages.push_back(data);
        } else {
            // The seven-byte head holds only the low eight bits of the data size.
            Bytes m = {bv::msg::kHeaderLength, bv::msg::kMarker, bv::msg::kData, 0, 0, 0,
                       static_cast<std::uint8_t>(data.size() & 0xFF)};
            m.insert(m.end(), data.begin(), data.end());
            messages.push_back(m);
        }
        data.clear();
    };
    for (const auto& it : items) {
        // An item needs 2 + its size bytes. With limit 255 and 100-byte items, two fit (204 bytes)
        // and a third would make 306, so a new message starts. An item larger than the limit still
        // goes alone, because data is empty at that point.
        if (!data.empty() && data.size() + 2 + it.second.size() > limit)
            flush();
        data.push_back(it.first);
        data.push_back(static_cast<std::uint8_t>(it.second.size()));
        data.insert(data.end(), it.second.begin(), it.second.end());
    }
    flush();
    return messages;
}

void DeviceSimulator::Send(const Bytes& message)
{
    // After stallAfter messages in a transaction, every further message is dropped, and onStall
    // runs only for the first dropped one; with 2, the third and later messages are dropped.
    if (m_options.stallAfter >= 0 && m_sentInTransaction >= m_options.stallAfter) {
        if (!m_stalled) {
            m_stalled = true;
            if (m_options.onStall)
                m_options.onStall();
        }
        return;
    }
    ++m_sentInTransaction;
    if (m_emit)
        m_emit(message);
}

// Sends one queued message per call. After the queue empties, one end message follows if
// m_endAfterOutbox is set, and clearing the flag keeps later acknowledgements from sending
// another.
void DeviceSimulator::SendNextQueued()
{
    if (!m_outbox.empty()) {
        Bytes m = std::move(m_outbox.front());
        m_outbox.pop_front();
        Send(m);
    } else if (m_endAfterOutbox) {
        m_endAfterOutbox = false;
        Send(bv::BuildMessage(bv::msg::kEnd));
    }
}

void DeviceSimulator::BeginTransaction()
{
    m_sentInTransaction = 0;
    m_stalled = false;
    m_delayed = nullptr; // a new transaction drops a reply still held back
}

// Only one reply can be held, so a second Reply before the first is due replaces it.
void DeviceSimulator::Reply(std::function<void()> reply)
{
    if (m_options.replyDelayMs == 0) {
        reply();
        return;
    }
    m_delayed = std::move(reply);
    m_delayedDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.replyDelayMs);
}

void DeviceSimulator::Tick()
{
    if (m_delayed && std::chrono::steady_clock::now() >= m_delayedDue) {
        // The held reply is moved out before it runs, so a reply that calls Reply again keeps the
        // new reply it stores.
        std::function<void()> reply;
        reply.swap(m_delayed);
        reply();
    }
}

void DeviceSimulator::StartIsdnRead()
{
    ++m_reads;
    BeginTransaction();
    // Unlike a serial read, every message goes out at once, without waiting for acknowledgements.
    Reply([this] {
        for (const Bytes& m : BuildReadMessages(true))
            Send(m);
    });
}

void DeviceSimulator::OnWriteBlock(std::uint8_t code, const std::uint8_t* data, std::size_t size)
{
    // Every block is logged, including the empty write request. A header or main block restarts
    // its buffer, next blocks append to it, and any other code stops the appending.
    m_blocks.push_back({code, size});
    const bool isdn = m_variant == bv::LinkVariant::Isdn;
    // On the serial line, a write-header message with no data is the write request, so it falls
    // through to the last branch.
    const bool firstHeader = isdn ? code == 0 : (code == bv::msg::kWriteHeader && size > 0);
    const bool firstMain = isdn ? code == 3 : code == bv::msg::kWriteMain;
    const bool next = isdn ? code == 1 : code == bv::msg::kNextBlock;
    const bool end = isdn ? code == 2 : code == bv::msg::kEndBlock;
    if (firstHeader) {
        m_writtenHeader.clear();
        m_writeTarget = &m_writtenHeader;
    } else if (firstMain) {
        m_writtenMain.clear();
        m_writeTarget = &m_writtenMain;
    } else if (end) {
        m_writeTarget = nullptr;
    } else if (!next) {
        m_writeTarget = nullptr;  // the empty write request
    }
    if (m_writeTarget && size)
        m_writeTarget->insert(m_writeTarget->end(), data, data + size);
}

void DeviceSimulator::OnMessage(const std::uint8_t* bytes, std::size_t size)
{
    if (m_options.silent)
        return;
    if (m_variant == bv::LinkVariant::Isdn) {
        // A block is a code byte, a length byte and the data; the length is clamped to what
        // arrived, and anything under two bytes is ignored.
        if (size >= 2)
            OnWriteBlock(bytes[0], bytes + 2, std::min<std::size_t>(bytes[1], size - 2));
        return;
    }
    const int code = bv::MessageCode(bytes, size);
    // For a message no longer than the head, data points at its end and n is 0.
    const std::uint8_t* data = bytes + std::min(size, bv::msg::kHeaderSize);
    const std::size_t n = size > bv::msg::kHeaderSize ? size - bv::msg::kHeaderSize : 0;
    switch (code) {
    case bv::msg::kRead:
        ++m_reads;
        BeginTransaction();
        {
            const std::vector<Bytes> msgs = BuildReadMessages(true);
            m_outbox.assign(msgs.begin(), msgs.end());
        }
        m_endAfterOutbox = m_options.endWithMessage;
        // Only the first queued message goes out with the reply; each later one waits for an
        // acknowledgement.
        Reply([this] { SendNextQueued(); });
        break;
    case bv::msg::kAck:
        ++m_acks;
        SendNextQueued();
        break;
    case bv::msg::kWriteHeader:
    case bv::msg::kNextBlock:
    case bv::msg::kWriteMain:
    case bv::msg::kEndBlock:
        if (code == bv::msg::kWriteHeader && n == 0)
            BeginTransaction(); // the write request
        OnWriteBlock(static_cast<std::uint8_t>(code), data, n);
        // Only the write request and the end of a block go through replyDelayMs; other blocks are
        // answered at once.
        if ((code == bv::msg::kWriteHeader && n == 0) || code == bv::msg::kEndBlock)
            Reply([this] { Send(bv::BuildMessage(bv::msg::kNextRequest)); });
        else
            Send(bv::BuildMessage(bv::msg::kNextRequest));
        break;
    case bv::msg::kCommand:
        BeginTransaction();
        m_commands.emplace_back(data, data + n);
        // Anything still queued from an earlier read is dropped, and the end message follows
        // whether or not call records were queued.
        m_outbox.clear();
        if (m_options.callsWithCommand && !m_calls.empty()) {
            const std::vector<Bytes> msgs = BuildReadMessages(false);
            m_outbox.assign(msgs.begin(), msgs.end());
        }
        m_endAfterOutbox = true;
        Reply([this] { SendNextQueued(); });
        break;
    default:
        break;
    }
}

SimulatedDevice::SimulatedDevice(bv::TimeoutTimer* timer, bv::LinkVariant variant)
    : m_app(variant), m_link(*this, bv::LinkControl::Role::Device)
{
    if (!timer) {
        // With no timer given, the device owns one whose expiry drives the link's OnTimer.
        m_ownTimer = std::make_unique<bv::RetransmitTimer>([this] { m_link.OnTimer(); });
        timer = m_ownTimer.get();
    }
    m_link.SetTimer(timer);
    m_app.SetEmit([this](const Bytes& m) { m_link.Send(m.data(), m.size()); });
}

SimulatedDevice::~SimulatedDevice()
{
    // The owned timer goes before the other members because its callback calls m_link.
    m_ownTimer.reset();
}

void SimulatedDevice::Write(const std::uint8_t* bytes, std::size_t size)
{
    if (m_output)
        m_output(bytes, size);
}

void SimulatedDevice::OnLinkUp()
{
    ++m_ups;
    // On ISDN, a call that selected a read starts sending as soon as the link is up.
    if (m_isdnRead)
        m_app.StartIsdnRead();
}

} // namespace bvsim
