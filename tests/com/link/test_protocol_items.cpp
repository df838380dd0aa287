// The protocol's handling of single messages: items, reassembly across item
// boundaries, bounds, progress, write blocks per variant.
#include <gtest/gtest.h>

#include <cstring>

#include "calllog/store/calllog_test_util.h"
#include "com/link/protocol.h"
#include "support/devsim/device_simulator.h"

using bvsim::Bytes;

namespace {

// Records each payload the protocol sends and counts Finish calls; the tests read acknowledgements
// and write blocks from sent.
struct Host : bv::ProtocolHost
{
    void SendPayload(const std::uint8_t* b, std::size_t n) override { sent.emplace_back(b, b + n); }
    void Finish() override { ++finishes; }
    std::vector<Bytes> sent;
    int finishes = 0;
};

// Encodes an item as type byte, one length byte, then data; the length is cast to a byte, so the
// tests keep item data at 255 bytes or less.
Bytes Item(std::uint8_t type, const Bytes& data)
{
    Bytes b = {type, static_cast<std::uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Builds a data message: a seven-byte head whose third byte 0x2A marks data, then the items back
// to back. Byte 6 gets the items' total length cast to one byte, so a longer message keeps only
// the low eight bits there. Example: one item with four data bytes gives m[6] = 6.
Bytes DataMessage(std::initializer_list<Bytes> items)
{
    Bytes m = {0x07, 0x88, 0x2A, 0x00, 0x00, 0x00, 0x00};
    for (const Bytes& i : items)
        m.insert(m.end(), i.begin(), i.end());
    m[6] = static_cast<std::uint8_t>(m.size() - 7);
    return m;
}

// Copies the half-open range [from, to) of b.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

struct Fixture : ::testing::Test
{
    Host host;
    bv::DeviceProtocol p{host};
    bv::DeviceConfig cfg;
    // Hands one whole message to the protocol as a single payload.
    void Feed(const Bytes& m) { p.OnPayload(m.data(), m.size()); }
};

} // namespace

TEST_F(Fixture, CallRecordsAndTraceRecordsRunAcrossItems)
{
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    // The slices split the 64-byte call record 40 + 24 and the 8-byte trace record 3 + 4 + 1, so
    // both records must be reassembled across messages.
    const Bytes call = bvsim::MakeCallRecordBytes(9, 100, 20, 30, 4, 1, 2, 13, "55", "0123");
    const Bytes trace = bvsim::MakeTraceRecordBytes(0, 0x01, {0xAB, 0xCD});
    Feed(DataMessage({Item(4, Slice(call, 0, 40)), Item(2, Slice(trace, 0, 3))}));
    // 40 of 64 call bytes and 3 of 8 trace bytes have arrived, so neither record is complete yet.
    EXPECT_TRUE(p.CallRecords().empty());
    EXPECT_TRUE(cfg.GetTraceText().empty());
    Feed(DataMessage({Item(4, Slice(call, 40, 64)), Item(2, Slice(trace, 3, 7))}));
    ASSERT_EQ(p.CallRecords().size(), 1u);
    EXPECT_TRUE(cfg.GetTraceText().empty()) << "one data byte still missing";
    Feed(DataMessage({Item(2, Slice(trace, 7, 8))}));
    // The last byte completes the trace record, which turns into one text line.
    EXPECT_EQ(cfg.GetTraceText(), wxT("01.01.70 12:00:00 >TE AB CD\n"));
    const bv::DeviceCallRecord& c = p.CallRecords()[0];
    EXPECT_EQ(c.sequence, 9);
    EXPECT_EQ(c.localNumber, "55");
    EXPECT_EQ(c.remoteNumber, "0123");
    // Kind 13 maps to call type 0, matching want[13] in the kind table below.
    EXPECT_EQ(bv::CallTypeOfKind(c.kind), 0);
    // Every data message is acknowledged.
    EXPECT_EQ(host.sent.size(), 3u);
    // The acknowledgement copies the message head with code 0x1B and zeroed bytes 3 to 6.
    EXPECT_EQ(host.sent[0], (Bytes{0x07, 0x88, 0x1B, 0, 0, 0, 0}));
}

TEST(CallRecords, KindTableAndRows)
{
    // Expected call type for each value of the low four bits of kind.
    const int want[16] = {7, 5, 7, 5, 6, 4, 6, 4, 3, 1, 3, 1, 2, 0, 2, 0};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(bv::CallTypeOfKind(k), want[k]) << k;
        EXPECT_EQ(bv::CallTypeOfKind(k | 0x80), want[k]) << "bit 7 is not part of the kind";
    }
    bv::DeviceConfig cfg;
    cfg.ApplyDefaults(1);
    // Sequence -1 makes the empty record that is dropped. The sixth argument 3 gives provider
    // "01003" from the type-1 defaults, while 999 finds no provider and gives an empty string;
    // kind 13 gives type 0 and kind 0x80 | 8 gives type 3, as in the table.
    std::vector<bv::DeviceCallRecord> recs = {
        bv::ParseCallRecord(bvsim::MakeCallRecordBytes(-1, 1, 2, 3, 4, 1, 1, 0, "1", "2").data()),
        bv::ParseCallRecord(bvsim::MakeCallRecordBytes(5, 1, 2, 3, 4, 3, 1, 13, "1", "2").data()),
        bv::ParseCallRecord(bvsim::MakeCallRecordBytes(6, 1, 2, 3, 4, 999, 1, 0x80 | 8, "1", "2").data()),
    };
    const auto rows = bv::MakeCallRows(recs, &cfg);
    ASSERT_EQ(rows.size(), 2u) << "the empty record is left out";
    EXPECT_EQ(rows[0].type, 0);
    EXPECT_EQ(rows[0].provider, wxT("01003"));
    EXPECT_EQ(rows[1].type, 3);
    EXPECT_EQ(rows[1].provider, wxString());
    // extNum carries the remote number "2" given to the record.
    EXPECT_EQ(rows[1].extNum, wxT("2"));
}

TEST(CallRecords, CountedStringsStayInsideTheirSlots)
{
    Bytes r = bvsim::MakeCallRecordBytes(1, 0, 0, 0, 0, 0, 0, 0x80, "", "");
    r[24] = 200;  // local number claims 200 characters
    r[40] = 255;  // so does the moved remote number
    // ParseCallRecord caps each count at its slot's size, 9 characters for the local number and 23
    // for the remote one.
    const bv::DeviceCallRecord c = bv::ParseCallRecord(r.data());
    EXPECT_EQ(c.localNumber.size(), 9u);
    EXPECT_EQ(c.remoteNumber.size(), 23u);
}

TEST_F(Fixture, ItemsAreBoundedByTheirMessageAndBlock)
{
    bvtest::LogCapture log;
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    // A header item of 255 bytes twice: only 452 bytes fit; a total item
    // of two bytes is no total; an item that claims more than the message
    // holds is dropped and nothing is read beyond the message.
    Bytes h(255, 0x11);
    // Two 255-byte header items: the first fills bytes 0 to 254, the second only up to 452, and
    // the rest is dropped. Item 6 with two bytes sets no progress total, so ProgressRange stays 0.
    Feed(DataMessage({Item(1, h), Item(1, h), Item(6, {1, 2})}));
    Bytes cut = DataMessage({Item(5, {1, 2, 3, 4})});
    cut.push_back(5);
    cut.push_back(200);  // claims 200 bytes, has 3
    cut.insert(cut.end(), {9, 9, 9});
    // Item 5's four bytes fill words 0 and 1, low byte first; the next item claims 200 bytes with
    // only 3 left, so it is dropped whole and word 2 keeps its reset value 0xFFFF.
    Feed(cut);
    EXPECT_EQ(cfg.GetHeaderBlock()[451], 0x11);
    EXPECT_EQ(cfg.GetWord(0), 0x0201);
    EXPECT_EQ(cfg.GetWord(1), 0x0403);
    EXPECT_EQ(cfg.GetWord(2), 0xFFFF) << "bytes of the cut item were used";
    EXPECT_EQ(p.ProgressRange(), 0u);
    EXPECT_EQ(log.Count(wxT("cut short")), 1);
    // The cut item marks the transfer failed, but it does not call Finish.
    EXPECT_EQ(p.Result(), 2);
    EXPECT_EQ(host.finishes, 0);
}

TEST_F(Fixture, MainBlockOnlyForTelephoneSystems)
{
    for (unsigned type : {1u, 1025u}) {
        bv::DeviceConfig c;
        // PrepareTransfer resets the same protocol for each type.
        p.PrepareTransfer(&c, bv::DeviceProtocol::Mode::Read);
        Bytes hdr(bv::kHeaderSize, 0);
        // The device type sits in two header bytes, low byte first.
        hdr[bv::hdr::deviceType] = static_cast<std::uint8_t>(type);
        hdr[bv::hdr::deviceType + 1] = static_cast<std::uint8_t>(type >> 8);
        Feed(DataMessage({Item(1, Slice(hdr, 0, 200))}));
        Feed(DataMessage({Item(1, Slice(hdr, 200, 400))}));
        Feed(DataMessage({Item(1, Slice(hdr, 400, 452))}));
        Bytes mainPart(200, 0x5A);
        // Main block in 200-byte items: 32 of 200 and a last one of 34 make 6434.
        for (std::size_t off = 0; off < bv::kMainSize; off += 200)
            Feed(DataMessage({Item(7, Slice(mainPart, 0, std::min<std::size_t>(200, bv::kMainSize - off)))}));
        Feed(DataMessage({Item(7, Bytes(50, 0x77)), Item(0, {})}));  // beyond 6434: dropped
        EXPECT_EQ(p.Result(), 1);
        // Type 1 ignores the main items and keeps its main block zero; type 1025 takes them.
        EXPECT_EQ(c.GetMainBlock()[0], type == 1 ? 0 : 0x5A) << type;
        EXPECT_EQ(c.GetMainBlock()[bv::kMainSize - 1], type == 1 ? 0 : 0x5A) << type;
    }
}

// Only the dial-plan store of 1025/1026 needs the whole main block: their
// read fails when it is short. 1027 keeps no store there; its read succeeds
// with the main block as far as it came.
TEST_F(Fixture, ShortMainBlockFailsOnlyTheStoreTypes)
{
    struct Case
    {
        unsigned type;
        std::size_t mainBytes;
        int result;
    };
    // Type, main bytes sent, expected result: 1025 and 1026 fail unless the whole main block came;
    // 1027 and type 1 succeed at any length.
    const Case cases[] = {
        {1025, 0, 2},   {1025, 400, 2},   {1025, bv::kMainSize, 1}, {1026, 400, 2}, {1026, bv::kMainSize, 1},
        {1027, 0, 1},   {1027, 400, 1},   {1027, bv::kMainSize, 1}, {1, 400, 1},
    };
    for (const Case& cs : cases) {
        // A fresh host and protocol per case keep finish counts and results apart.
        Host h;
        bv::DeviceProtocol q{h};
        bv::DeviceConfig c;
        bvtest::LogCapture log;
        q.PrepareTransfer(&c, bv::DeviceProtocol::Mode::Read);
        auto feed = [&q](const Bytes& m) { q.OnPayload(m.data(), m.size()); };
        Bytes hdr(bv::kHeaderSize, 0);
        hdr[bv::hdr::deviceType] = static_cast<std::uint8_t>(cs.type);
        hdr[bv::hdr::deviceType + 1] = static_cast<std::uint8_t>(cs.type >> 8);
        for (std::size_t off = 0; off < bv::kHeaderSize; off += 200)
            feed(DataMessage({Item(1, Slice(hdr, off, std::min(off + 200, bv::kHeaderSize)))}));
        for (std::size_t off = 0; off < cs.mainBytes; off += 200)
            feed(DataMessage({Item(7, Bytes(std::min<std::size_t>(200, cs.mainBytes - off), 0x5A))}));
        // An end item closes the read in every case.
        feed(DataMessage({Item(0, {})}));
        const std::string what = std::to_string(cs.type) + " with " + std::to_string(cs.mainBytes) + " bytes";
        EXPECT_EQ(q.Result(), cs.result) << what;
        // Finish is called exactly once, whether the read succeeds or fails.
        EXPECT_EQ(h.finishes, 1) << what;
        // A short main block is logged as incomplete only when it fails the read.
        EXPECT_EQ(log.Count(wxT("incomplete")), cs.result == 2 ? 1 : 0) << what;
        // Type 1 has no main block to check, and failed reads are not inspected further.
        if (cs.result != 1 || cs.type == 1)
            continue;
        const std::uint8_t* m = c.GetMainBlock();
        EXPECT_EQ(m[0], cs.mainBytes > 0 ? 0x5A : 0) << what;
        // Checks the last byte that arrived; with no main bytes it checks that byte 0 stayed 0.
        EXPECT_EQ(m[cs.mainBytes > 0 ? cs.mainBytes - 1 : 0], cs.mainBytes > 0 ? 0x5A : 0) << what;
        if (cs.mainBytes < bv::kMainSize) {
            EXPECT_EQ(m[cs.mainBytes], 0) << what << ": the rest stays as reset";
        }
    }
}

TEST_F(Fixture, ProgressFollowsTheTotalAndTheItems)
{
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    struct Log : bv::TransferObserver
    {
        void OnProgress(unsigned pos, unsigned range) override { steps.emplace_back(pos, range); }
        std::vector<std::pair<unsigned, unsigned>> steps;
    } log;
    p.SetObserver(&log);
    // Item 6 carries the total 0x0110 = 272, low byte first, and reports {0, 272}; the 100 header
    // bytes move it to 100; item 9 is not counted; item 5's two bytes make 102.
    Feed(DataMessage({Item(6, {0x10, 0x01, 0, 0}), Item(1, Bytes(100, 1)), Item(9, Bytes(5, 0)), Item(5, {1, 2})}));
    const std::vector<std::pair<unsigned, unsigned>> want = {{0, 272}, {100, 272}, {102, 272}};
    EXPECT_EQ(log.steps, want);
}

TEST_F(Fixture, EndMessageAndEndItemFinishOnce)
{
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    // Of the two end items only the first finishes; the end message 0x2D after it changes nothing,
    // so Finish runs once.
    Feed(DataMessage({Item(0, {}), Item(0, {})}));
    Feed({0x07, 0x88, 0x2D, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(host.finishes, 1);
    EXPECT_EQ(p.Result(), 1);
    EXPECT_TRUE(host.sent.empty()) << "no acknowledgement after the end item";
    // Unknown codes and foreign bytes are ignored.
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    // Code 0x2C is unknown, a first byte of 0x08 is foreign, and a single byte is too short; none
    // of them finishes the read.
    Feed({0x07, 0x88, 0x2C, 0x00});
    Feed({0x08, 0x88, 0x2D, 0x00});
    Feed({0x07});
    EXPECT_EQ(host.finishes, 1);
}

TEST_F(Fixture, WriteBlocksPerVariant)
{
    // Type-1 defaults: a write of the 452 header bytes only.
    cfg.ApplyDefaults(1);
    struct Case
    {
        bv::LinkVariant variant;
        std::vector<std::pair<int, std::size_t>> blocks;  // first byte (code), payload size
    };
    // Serial: an empty 0x0A of 7 bytes (the message head alone), then 7 + 144 = 151 per piece, 7 +
    // 20 = 27, and an empty 0x0C. Direct drops the empty opening block. ISDN blocks carry two
    // bytes ahead of the data instead: 2 + 144 = 146, 2 + 20 = 22, and 2 for the end.
    const std::vector<Case> cases = {
        {bv::LinkVariant::Serial, {{0x0A, 7}, {0x0A, 151}, {0x0B, 151}, {0x0B, 151}, {0x0B, 27}, {0x0C, 7}}},
        {bv::LinkVariant::Direct, {{0x0A, 151}, {0x0B, 151}, {0x0B, 151}, {0x0B, 27}, {0x0C, 7}}},
        {bv::LinkVariant::Isdn, {{0, 146}, {1, 146}, {1, 146}, {1, 22}, {2, 2}}},
    };
    for (const Case& c : cases) {
        Host h;
        bv::DeviceProtocol w(h, c.variant);
        w.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Write);
        w.StartWrite();
        // Ten calls are more than any variant needs; the bound stops a write that never finishes
        // from looping forever.
        for (int i = 0; i < 10 && h.finishes == 0; ++i)
            w.SendNextBlock();
        ASSERT_EQ(h.sent.size(), c.blocks.size());
        for (std::size_t i = 0; i < h.sent.size(); ++i) {
            const Bytes& s = h.sent[i];
            // ISDN blocks start with the code; framed blocks carry it at byte 2 of the message
            // head.
            const int code = c.variant == bv::LinkVariant::Isdn ? s[0] : s[2];
            EXPECT_EQ(code, c.blocks[i].first) << i;
            EXPECT_EQ(s.size(), c.blocks[i].second) << i;
        }
        EXPECT_EQ(h.finishes, 1);
        EXPECT_EQ(w.Result(), 1);
        // Calls after completion must send nothing more.
        w.SendNextBlock();
        w.SendBlock(nullptr, 0);
        EXPECT_EQ(h.sent.size(), c.blocks.size()) << "nothing after the write completed";
    }
}

TEST_F(Fixture, CallRecordsAreStoredOncePerTransfer)
{
    bvtest::TempStoreDir store;
    cfg.ApplyDefaults(1);
    // Command mode collects call records too.
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Command);
    // One real record and one with sequence -1, 128 bytes in all, fed as 100 + 28 across two
    // messages.
    Bytes calls = bvsim::MakeCallRecordBytes(1, 10, 20, 30, 40, 1, 1, 0, "1", "2");
    const Bytes second = bvsim::MakeCallRecordBytes(-1, 0, 0, 0, 0, 0, 0, 0, "", "");
    calls.insert(calls.end(), second.begin(), second.end());
    Feed(DataMessage({Item(4, Slice(calls, 0, 100))}));
    Feed(DataMessage({Item(4, Slice(calls, 100, 128))}));
    EXPECT_EQ(p.CallRecords().size(), 2u);
    // Storing again in the same transfer returns 0, so the records reach the store once.
    EXPECT_EQ(p.StoreCallRecords(), 1);
    EXPECT_EQ(p.StoreCallRecords(), 0);
}

namespace {

// The direct CAPI connection's use of the protocol, without CAPI: messages go
// straight to the simulator; every device message goes to OnPayload while
// reading and triggers SendNextBlock while writing.
struct DirectExchange : bv::ProtocolHost
{
    // Device output is queued in fromDevice instead of going over a link.
    explicit DirectExchange(bvsim::DeviceSimulator& device) : sim(device)
    {
        sim.SetEmit([this](const Bytes& m) { fromDevice.push_back(m); });
    }
    void SendPayload(const std::uint8_t* b, std::size_t n) override { toDevice.emplace_back(b, b + n); }
    void Finish() override { ended = true; }
    // Messages queued for the device go first, then one device message is handled; the loop stops
    // when Finish was called, when both queues are empty, or after 1000 steps.
    void Run(bool writing)
    {
        for (int guard = 0; guard < 1000 && !ended; ++guard) {
            if (!toDevice.empty()) {
                Bytes m = toDevice.front();
                toDevice.erase(toDevice.begin());
                sim.OnMessage(m.data(), m.size());
            } else if (!fromDevice.empty()) {
                Bytes m = fromDevice.front();
                fromDevice.erase(fromDevice.begin());
                // While writing, the content of the device's reply is not read; each reply only
                // releases the next block.
                if (writing)
                    protocol->SendNextBlock();
                else
                    protocol->OnPayload(m.data(), m.size());
            } else {
                break;
            }
        }
    }
    bvsim::DeviceSimulator& sim;
    // Set after construction, because the protocol needs this host before it exists; Run
    // dereferences it.
    bv::DeviceProtocol* protocol = nullptr;
    std::vector<Bytes> toDevice, fromDevice;
    bool ended = false;
};

} // namespace

TEST(DirectVariant, ReadAndWriteWithoutTheLink)
{
    bvtest::TempStoreDir store;
    {
        bvsim::DeviceSimulator sim(bv::LinkVariant::Direct);
        sim.LoadSample(1);
        DirectExchange x(sim);
        bv::DeviceProtocol p(x, bv::LinkVariant::Direct);
        x.protocol = &p;
        bv::DeviceConfig cfg;
        p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
        // StartRead begins the exchange; Run then passes the device's replies to OnPayload.
        p.StartRead();
        x.Run(false);
        EXPECT_TRUE(x.ended);
        EXPECT_EQ(p.Result(), 1);
        EXPECT_EQ(0, std::memcmp(cfg.GetHeaderBlock(), sim.Image().GetHeaderBlock(), bv::kHeaderSize));
        EXPECT_EQ(p.CallRecords().size(), 4u);
        // Acknowledgements still reach the device on the direct variant.
        EXPECT_GE(sim.AcksReceived(), 1);
    }
    {
        bvsim::DeviceSimulator sim(bv::LinkVariant::Direct);
        sim.LoadSample(1);
        DirectExchange x(sim);
        bv::DeviceProtocol p(x, bv::LinkVariant::Direct);
        x.protocol = &p;
        bvsim::DeviceSimulator source;
        source.LoadSample(1);
        p.PrepareTransfer(&source.Image(), bv::DeviceProtocol::Mode::Write);
        p.StartWrite();
        x.Run(true);
        EXPECT_EQ(p.Result(), 1);
        using Block = bvsim::DeviceSimulator::Block;
        // The sequence lacks the empty 0x0A that the serial variant sends first.
        const std::vector<Block> want = {{0x0A, 144}, {0x0B, 144}, {0x0B, 144}, {0x0B, 20}, {0x0C, 0}};
        EXPECT_EQ(sim.Blocks(), want) << "a direct write starts with the first block";
        EXPECT_EQ(0, std::memcmp(sim.WrittenHeader().data(), source.Image().GetHeaderBlock(), bv::kHeaderSize));
    }
}

TEST(Commands, ClearProviderTextIsBounded)
{
    const wxString longText(wxT('1'), 400);
    // 400 characters are cut so the whole command is 255 bytes.
    EXPECT_EQ(bv::cmd::ClearProvider(longText).size(), 255u) << "one message at most";
    // With a limit of 30 the text keeps 30 characters: code and length byte plus 30 give 32, and
    // the length byte reads 30.
    const auto direct = bv::cmd::ClearProvider(longText, 30);
    EXPECT_EQ(direct.size(), 32u);
    EXPECT_EQ(direct[1], 30);
    std::vector<std::uint8_t> bytes;
    // A time before 1970 cannot be encoded: DateTime returns false and leaves bytes empty.
    EXPECT_FALSE(bv::cmd::DateTime(bv::CivilTime{1969, 12, 31, 23, 0, 0}, &bytes));
    EXPECT_TRUE(bytes.empty());
}
