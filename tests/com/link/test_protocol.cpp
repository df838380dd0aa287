// The device protocol end to end: the manager's session against the device
// simulator over the framed link, read and write of a type-1 and a type-1025
// configuration, simple commands, call records into the store.
#include <gtest/gtest.h>

#include <cstring>

#include "protocol_harness.h"

using namespace prottest;
using Block = bvsim::DeviceSimulator::Block;

namespace {

// Trace text that the type-1 and type-1025 samples both yield; reads compare it with the UTF-8 of
// GetTraceText, so every space and newline counts.
const char* const kSampleTrace =
    "09.12.03 12:30:05 <TE 02 FF 03\n"
    "09.12.03 12:31:05 Neustart\n"
    "09.12.03 12:32:05 >NT\n";

// Rows the store should hold after a sample read, in stored order; only the serial column differs
// between the type-1 sample (BV-100234) and the type-1025 sample (BV-T-7781). There are three rows
// although the type-1 read parses four call records, so one parsed record produces no row.
std::vector<std::string> SampleRows(const std::string& serial)
{
    return {
        "1|1|0|2|120|30|1070900000|125|" + serial + "|0301234567|12345|01001",
        "3|0|0|1|0|0|1070910000|60|" + serial + "|089987654|22|",
        "4|7|0|3|2500|410|1070920000|3600|" + serial + "|0049'301234|31|01'9",
    };
}

// Checks a read configuration against the simulator's image one part at a time, so a failure names
// the part: header bytes, word table, then each provider record. ASSERT on the provider count
// stops the loop from indexing past the shorter list. The main block is compared only when
// withMain is set, because a type-1 read brings none and leaves it zeroed.
void ExpectSameConfig(const bv::DeviceConfig& got, const bv::DeviceConfig& want, bool withMain)
{
    EXPECT_EQ(0, std::memcmp(got.GetHeaderBlock(), want.GetHeaderBlock(), bv::kHeaderSize)) << "header block";
    EXPECT_EQ(got.GetWordTableBytes(), want.GetWordTableBytes()) << "word table";
    ASSERT_EQ(got.GetProviderCount(), want.GetProviderCount());
    for (int i = 0; i < got.GetProviderCount(); ++i)
        EXPECT_EQ(*got.GetProviderRecord(i), *want.GetProviderRecord(i)) << "provider " << i;
    if (withMain) {
        EXPECT_EQ(0, std::memcmp(got.GetMainBlock(), want.GetMainBlock(), bv::kMainSize)) << "main block";
    }
}

// True when all n bytes are zero, and also true for n == 0.
bool AllZero(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

class ProtocolTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary directory, and the row checks read
    // StoredRows(store.Path()), so rows from one test cannot show up in another.
    bvtest::TempStoreDir store;
};

} // namespace

TEST_F(ProtocolTest, ReadsATypeOneRouter)
{
    Bench b;
    b.device.App().LoadSample(1);
    b.device.App().Options().maxItemData = 40;  // call records split 40 + 24 across items
    bv::DeviceConfig cfg;
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    EXPECT_FALSE(b.session.Running());
    ExpectSameConfig(cfg, b.device.App().Image(), false);
    // A type-1 device sends no main block, so the configuration's main block stays all zero after
    // the read.
    EXPECT_TRUE(AllZero(cfg.GetMainBlock(), bv::kMainSize));
    EXPECT_EQ(cfg.GetTraceText().utf8_string(), kSampleTrace);
    EXPECT_EQ(b.session.Protocol().CallRecords().size(), 4u);
    // Four parsed call records but three stored rows; see SampleRows.
    EXPECT_EQ(StoredRows(store.Path()), SampleRows("BV-100234"));
    // One 0x1B per data message except the last, which ended the read.
    EXPECT_EQ(b.device.App().ReadRequests(), 1);
    EXPECT_GE(b.device.App().AcksReceived(), 3);
    // Progress reached the announced total.
    ASSERT_FALSE(b.progress.steps.empty());
    // The last progress report has position equal to range, so the bar ends full.
    EXPECT_EQ(b.progress.steps.back().first, b.progress.steps.back().second);
    EXPECT_EQ(b.clock.Now(), 0u) << "no retransmission on a clean line";
    EXPECT_EQ(b.device.LinkDowns(), 1) << "the link was taken down with DISC";
}

TEST_F(ProtocolTest, ReadsATelephoneSystemWithItsMainBlock)
{
    Bench b;
    b.device.App().LoadSample(1025);
    bv::DeviceConfig cfg;
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    EXPECT_EQ(cfg.GetDeviceType(), 1025u);
    ExpectSameConfig(cfg, b.device.App().Image(), true);
    // The main block did arrive: ExpectSameConfig compared it with withMain set, and the sample's
    // main block is not all zero.
    EXPECT_FALSE(AllZero(cfg.GetMainBlock(), bv::kMainSize));
    EXPECT_EQ(StoredRows(store.Path()), SampleRows("BV-T-7781"));
}

TEST_F(ProtocolTest, ATelephoneSystemReadWithoutMainBlockFails)
{
    Bench b;
    b.device.App().LoadSample(1025);
    // The simulator leaves the main block out of its reply; for a type-1025 device the session
    // must report failure (2) and log one line mentioning the main block.
    b.device.App().Options().sendMainBlock = false;
    bv::DeviceConfig cfg;
    bvtest::LogCapture log;
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 2);
    EXPECT_EQ(log.Count(wxT("main block")), 1);
}

TEST_F(ProtocolTest, DataMessagesLongerThan255BytesAreReadWhole)
{
    // The device's length byte holds only the low eight bits of such a
    // message; the frame length is what counts.
    Bench b;
    b.device.App().LoadSample(1025);
    // With up to 700 data bytes per message, messages pass 255 bytes and their length byte wraps;
    // items stay at 255 because an item's length is a single byte.
    b.device.App().Options().maxMessageData = 700;
    b.device.App().Options().maxItemData = 255;
    bv::DeviceConfig cfg;
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    ExpectSameConfig(cfg, b.device.App().Image(), true);
    EXPECT_EQ(cfg.GetTraceText().utf8_string(), kSampleTrace);
}

TEST_F(ProtocolTest, ReadEndedByEndMessage)
{
    Bench b;
    b.device.App().LoadSample(1);
    // The simulator closes the read with an end message; the result and the configuration must
    // match the ordinary ending.
    b.device.App().Options().endWithMessage = true;
    bv::DeviceConfig cfg;
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    ExpectSameConfig(cfg, b.device.App().Image(), false);
}

TEST_F(ProtocolTest, ReadOverALossyLineIsStillExact)
{
    // Three fixed seeds keep the lossy runs repeatable; the reverse direction's seed is offset by
    // 100 so the two directions fail at different points.
    for (std::uint32_t seed : {11u, 12u, 13u}) {
        Bench b;
        b.toDevice.SetRandomFaults(seed, 0.0005, 0.0005);
        b.toManager.SetRandomFaults(seed + 100, 0.0003, 0.0003);
        b.device.App().LoadSample(1025);
        bv::DeviceConfig cfg;
        b.session.BeginRead(cfg);
        b.Run();
        EXPECT_EQ(b.session.Result(), 1) << "seed " << seed;
        ExpectSameConfig(cfg, b.device.App().Image(), true);
        EXPECT_EQ(cfg.GetTraceText().utf8_string(), kSampleTrace);
        // Makes sure faults really happened, so a pass does not come from a clean line.
        EXPECT_GT(b.toDevice.Faults() + b.toManager.Faults(), 0u);
        // Every call record once, although frames were repeated.
        EXPECT_EQ(StoredRows(store.Path()), SampleRows("BV-T-7781")) << "seed " << seed;
        // The store directory belongs to the fixture and outlives each Bench, so its database is
        // removed before the next seed; otherwise the row check would also see the earlier seed's
        // rows.
        wxRemoveFile(store.Path() + wxT("/protocol.db"));
    }
}

TEST_F(ProtocolTest, WritesATypeOneRouterInHeaderBlocks)
{
    Bench b;
    b.device.App().LoadSample(1);
    bvsim::DeviceSimulator source;
    source.LoadSample(1);
    // A changed contract number makes the written header differ from the device's own, so the
    // header comparison shows the bytes came from source.
    source.Image().SetContractNumber(wxT("0711 999"));
    b.session.BeginWrite(source.Image());
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    // An empty 0x0A opens the write, the header follows in 144-byte pieces (144 + 144 + 144 + 20 =
    // 452, the header size), and an empty 0x0C closes it; the progress total of 452 counts header
    // bytes only.
    const std::vector<Block> want = {{0x0A, 0}, {0x0A, 144}, {0x0B, 144}, {0x0B, 144}, {0x0B, 20}, {0x0C, 0}};
    EXPECT_EQ(b.device.App().Blocks(), want);
    const Bytes& h = b.device.App().WrittenHeader();
    ASSERT_EQ(h.size(), bv::kHeaderSize);
    EXPECT_EQ(0, std::memcmp(h.data(), source.Image().GetHeaderBlock(), bv::kHeaderSize));
    EXPECT_TRUE(b.device.App().WrittenMain().empty());
    EXPECT_EQ(b.session.Protocol().ProgressPosition(), 452u);
    EXPECT_EQ(b.session.Protocol().ProgressRange(), 452u);
}

TEST_F(ProtocolTest, WritesATelephoneSystemWithItsMainBlock)
{
    Bench b;
    b.device.App().LoadSample(1025);
    bvsim::DeviceSimulator source;
    source.LoadSample(1025);
    b.session.BeginWrite(source.Image());
    b.Run();
    EXPECT_EQ(b.session.Result(), 1);
    // After the header sequence the main block goes as 0x07 plus 43 further 0x0B blocks of 144 and
    // a last one of 98: 44 * 144 + 98 = 6434 bytes, closed by 0x0C. Progress 6886 is 452 header
    // bytes plus 6434 main bytes.
    std::vector<Block> want = {{0x0A, 0}, {0x0A, 144}, {0x0B, 144}, {0x0B, 144}, {0x0B, 20}, {0x0C, 0}, {0x07, 144}};
    for (int i = 0; i < 43; ++i)
        want.push_back({0x0B, 144});
    want.push_back({0x0B, 98});
    want.push_back({0x0C, 0});
    EXPECT_EQ(b.device.App().Blocks(), want);
    const Bytes& m = b.device.App().WrittenMain();
    ASSERT_EQ(m.size(), bv::kMainSize);
    EXPECT_EQ(0, std::memcmp(m.data(), source.Image().GetMainBlock(), bv::kMainSize));
    EXPECT_EQ(b.session.Protocol().ProgressPosition(), 6886u);
    EXPECT_EQ(b.session.Protocol().ProgressRange(), 6886u);
}

TEST_F(ProtocolTest, SimpleCommandsSendTheirBytesAndStoreCalls)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<std::uint8_t> dt;
    // DateTime returns whether it could encode the time, and the ASSERT keeps a failed encoding
    // out of the cases.
    ASSERT_TRUE(bv::cmd::DateTime(bv::CivilTime{2003, 12, 9, 12, 30, 5}, &dt));
    const std::vector<Case> cases = {
        {"AutoConf", bv::cmd::AutoConf()},
        {"ClearLast", bv::cmd::ClearLast()},
        {"ClearProvider empty", bv::cmd::ClearProvider(wxString())},
        {"ClearProvider text", bv::cmd::ClearProvider(wxString::FromUTF8("010ä"))},
        {"ClearAll", bv::cmd::ClearAll()},
        {"TraceOn", bv::cmd::TraceOn()},
        {"TraceOff", bv::cmd::TraceOff()},
        {"Defaults", bv::cmd::Defaults()},
        {"DateTime", dt},
        {"Update", bv::cmd::Update()},
    };
    // Expected bytes in case order; the first byte is the command code 0x00 to 0x07. ClearProvider
    // with empty text sends length 1 and '*'; with text it sends the length, then one byte per
    // character, 'ä' as the Latin-1 byte 0xE4. TraceOn and TraceOff share code 0x04 with 1 or 0.
    const std::vector<Bytes> want = {{0x00}, {0x01}, {0x02, 0x01, '*'}, {0x02, 0x04, '0', '1', '0', 0xE4},
                                     {0x03}, {0x04, 0x01}, {0x04, 0x00}, {0x05},
                                     {0x06, 0x4D, 0xC0, 0xD5, 0x3F}, {0x07}};
    // Each case uses a fresh Bench and device but the same store directory, which the row check
    // after the loop relies on.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].bytes, want[i]) << cases[i].name;
        Bench b;
        b.device.App().LoadSample(1);
        bvsim::DeviceSimulator current;
        current.LoadSample(1);
        b.session.BeginCommand(&current.Image(), cases[i].bytes);
        b.Run();
        EXPECT_EQ(b.session.Result(), 1) << cases[i].name;
        // Exactly one command reached the device, carrying the bytes the builder made.
        ASSERT_EQ(b.device.App().Commands().size(), 1u);
        EXPECT_EQ(b.device.App().Commands()[0], want[i]) << cases[i].name;
        // The command does not change the configuration it was given.
        EXPECT_EQ(current.Image().GetProviderCount(), 11) << cases[i].name;
    }
    // The calls the device sent with the commands are stored once.
    EXPECT_EQ(StoredRows(store.Path()), SampleRows("BV-100234"));
}

TEST_F(ProtocolTest, SilentDeviceFailsAfterFourSetUpAttempts)
{
    Bench b;
    b.device.App().LoadSample(1);
    bv::DeviceConfig cfg;
    b.toDevice.SetRandomFaults(1, 1.0, 0.0);  // nothing reaches the device
    b.session.BeginRead(cfg);
    b.Run();
    EXPECT_EQ(b.session.Result(), 2);
    EXPECT_FALSE(b.session.Running());
    // The four set-up attempts leave the simulated clock at 4000 ticks before the session gives
    // up.
    EXPECT_EQ(b.clock.Now(), 4000u);
    // A read that never got going stores no call rows.
    EXPECT_TRUE(StoredRows(store.Path()).empty());
}

TEST_F(ProtocolTest, IsdnReadAndWriteCarryItemsAndBlocksWithoutMessages)
{
    {
        Bench b(bv::LinkVariant::Isdn);
        b.device.App().LoadSample(1025);
        b.device.SetIsdnRead(true);
        bv::DeviceConfig cfg;
        b.session.BeginRead(cfg);
        b.Run();
        EXPECT_EQ(b.session.Result(), 1);
        ExpectSameConfig(cfg, b.device.App().Image(), true);
        EXPECT_EQ(b.device.App().AcksReceived(), 0) << "no application acknowledgement on ISDN";
        EXPECT_EQ(StoredRows(store.Path()), SampleRows("BV-T-7781"));
    }
    {
        Bench b(bv::LinkVariant::Isdn);
        b.device.App().LoadSample(1);
        bvsim::DeviceSimulator source;
        source.LoadSample(1);
        b.session.BeginWrite(source.Image());
        b.Run();
        EXPECT_EQ(b.session.Result(), 1);
        // On ISDN the write has no empty opening block and uses codes 0, 1 and 2; the header still
        // goes as 144 + 144 + 144 + 20 = 452 bytes.
        const std::vector<Block> want = {{0, 144}, {1, 144}, {1, 144}, {1, 20}, {2, 0}};
        EXPECT_EQ(b.device.App().Blocks(), want);
        EXPECT_EQ(0, std::memcmp(b.device.App().WrittenHeader().data(), source.Image().GetHeaderBlock(), 452));
    }
}
