/*
 * Tests DeviceConfig's typed accessors over its raw header, main and word-table bytes. Helpers
 * write little-endian values straight into the header and build 44-byte provider records, so each
 * test can set stored bytes and check what the getters and setters make of them. The tests cover
 * layout constants, reset and defaults, device identity and ports, and router settings. They also
 * cover length-prefixed cp1252 strings, announcement language, provider lookup, call statistics,
 * the sorted trace, the modified flag and bounded raw writes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "config/device_config.h"
#include "config/dialplan_store.h"

using bv::DeviceConfig;

namespace {

// Reads a little-endian 16-bit value from the header at off.
std::uint16_t HeaderU16(const DeviceConfig& c, std::size_t off)
{
    const std::uint8_t* h = c.GetHeaderBlock();
    return std::uint16_t(h[off] | (h[off + 1] << 8));
}

void PutU16(DeviceConfig& c, std::size_t off, std::uint16_t v)
{
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    // Low byte first, matching HeaderU16.
    c.WriteHeaderBytes(off, b, 2);
}

void PutU32(DeviceConfig& c, std::size_t off, std::uint32_t v)
{
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    c.WriteHeaderBytes(off, b, 4);
}

// Builds a provider record: prefix length at byte 0 with its text from byte 1, name length at 8
// with its text from 9, the number at 0x28 and the flags at 0x2A, both little-endian.
DeviceConfig::ProviderRecord MakeProvider(const char* prefix, const char* name, std::uint16_t number,
                                          std::uint16_t flags)
{
    // Value-initialized so unused bytes are zero.
    DeviceConfig::ProviderRecord r{};
    r[0] = std::uint8_t(std::strlen(prefix));
    std::memcpy(&r[1], prefix, std::strlen(prefix));
    r[8] = std::uint8_t(std::strlen(name));
    std::memcpy(&r[9], name, std::strlen(name));
    r[0x28] = std::uint8_t(number);
    r[0x29] = std::uint8_t(number >> 8);
    r[0x2A] = std::uint8_t(flags);
    r[0x2B] = std::uint8_t(flags >> 8);
    return r;
}

} // namespace

TEST(DeviceConfigLayout, OffsetsAndSizes)
{
    // Pins the offsets the other tests rely on: the header ends 80 bytes after areaCode, the
    // tariff table spans 200 bytes, and the flags are a record's last two bytes.
    EXPECT_EQ(bv::hdr::areaCode + 16 + 64, bv::kHeaderSize);
    EXPECT_EQ(bv::hdr::tail184, 0x184u);
    EXPECT_EQ(bv::hdr::providerTariff + 200, bv::hdr::updateServiceNumber);
    EXPECT_EQ(bv::prov::flags + 2, bv::kProviderRecordSize);
}

TEST(DeviceConfigReset, LeavesZeroBlocksAndFullWords)
{
    DeviceConfig c;
    c.ApplyDefaults(257);
    c.AppendTraceLine(std::string("01 x"));
    // Reset after defaults and a trace line must clear everything those added.
    c.Reset();
    EXPECT_EQ(c.GetProviderCount(), 0);
    for (std::size_t i = 0; i < bv::kHeaderSize; ++i)
        ASSERT_EQ(c.GetHeaderBlock()[i], 0) << i;
    for (std::size_t i = 0; i < bv::kMainSize; ++i)
        ASSERT_EQ(c.GetMainBlock()[i], 0) << i;
    for (std::size_t i = 0; i < bv::kWordCount; ++i)
        ASSERT_EQ(c.GetWord(i), 0xFFFF);
    // The OS version is the last word, so it reads 65535 after reset.
    EXPECT_EQ(c.GetOsVersion(), 65535u);
    EXPECT_TRUE(c.GetTraceText().empty());
    EXPECT_FALSE(c.IsModified());
}

TEST(DeviceConfigDefaults, BlankRouterConfiguration)
{
    DeviceConfig c;
    c.ApplyDefaults(257);
    const std::uint8_t* h = c.GetHeaderBlock();
    EXPECT_EQ(c.GetDeviceType(), 257u);
    EXPECT_EQ(h[bv::hdr::announcementLanguage], 0);
    EXPECT_EQ(HeaderU16(c, bv::hdr::word00), 5);
    EXPECT_TRUE(c.IsLcrActive());
    EXPECT_EQ(c.GetDisplayMode(), 2);
    EXPECT_EQ(HeaderU16(c, bv::hdr::routingProfile), 3);
    EXPECT_EQ(HeaderU16(c, bv::hdr::word08), 1);
    EXPECT_EQ(c.GetMaxAttempts(), 3u);
    EXPECT_EQ(h[bv::hdr::featureFlags], 0x04);
    EXPECT_EQ(h[bv::hdr::byte11], 0x70);
    EXPECT_EQ(c.GetRouterFlags(), 0x0062u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(c.GetProviderTariff(i), 1u);
    EXPECT_EQ(c.GetCommandPrefix(), wxString(wxT("999")));
    EXPECT_EQ(h[bv::hdr::updateServiceNumber], 13);
    EXPECT_EQ(h[bv::hdr::infoServiceNumber], 12);
    ASSERT_EQ(c.GetProviderCount(), 10);
    EXPECT_EQ(c.GetProviderPrefix(0), wxString(wxT("01001")));
    EXPECT_EQ(c.GetProviderPrefix(9), wxString(wxT("01010")));
    EXPECT_EQ(c.GetProviderName(9), wxString(wxT("Provider 10")));
    EXPECT_EQ(c.GetProviderNumber(4), 5u);
    EXPECT_EQ(c.GetProviderFlags(4), 1u);
    // Defaults touch only the header and the provider list; the main block stays zero.
    for (std::size_t i = 0; i < bv::kMainSize; ++i)
        ASSERT_EQ(c.GetMainBlock()[i], 0) << i;
    EXPECT_EQ(c.GetOsVersion(), 65535u);
    EXPECT_FALSE(c.IsModified());
}

TEST(DeviceConfigIdentity, PbxTypesAndPorts)
{
    struct Case { unsigned type; bool pbx; int ports; };
    // 1025 has six ports, 1026 and 1027 five, and other types none.
    const Case cases[] = {{1025, true, 6}, {1026, true, 5}, {1027, true, 5}, {1, false, 0}, {1028, false, 0}};
    for (const Case& k : cases) {
        DeviceConfig c;
        PutU16(c, bv::hdr::deviceType, std::uint16_t(k.type));
        EXPECT_EQ(c.IsPbx(), k.pbx) << k.type;
        EXPECT_EQ(c.GetPortCount(), k.ports) << k.type;
    }
    DeviceConfig c;
    PutU16(c, bv::hdr::deviceType, 1025);
    // For 1025, port 4 is analog, 5 ISDN and 6 data, while 0 and 7 have no kind.
    EXPECT_EQ(c.GetPortKind(0), bv::PortKind::None);
    EXPECT_EQ(c.GetPortKind(4), bv::PortKind::Analog);
    EXPECT_EQ(c.GetPortKind(5), bv::PortKind::Isdn);
    EXPECT_EQ(c.GetPortKind(6), bv::PortKind::Data);
    EXPECT_EQ(c.GetPortKind(7), bv::PortKind::None);
    EXPECT_EQ(c.GetPortName(3), wxString(wxT("Analog 3")));
    EXPECT_EQ(c.GetPortName(5), wxString(wxT("ISDN")));
    EXPECT_EQ(c.GetPortName(6), wxString(wxT("Data")));
    EXPECT_TRUE(c.GetPortName(0).empty());
    PutU16(c, bv::hdr::deviceType, 1026);
    // 1026 has no port 6, matching its five ports.
    EXPECT_EQ(c.GetPortKind(6), bv::PortKind::None);
    PutU16(c, bv::hdr::deviceType, 1027);
    // 1027 reports no kind for port 1, unlike 1025.
    EXPECT_EQ(c.GetPortKind(1), bv::PortKind::None);
}

TEST(DeviceConfigRouter, RoutingProfileAndLineType)
{
    DeviceConfig c;
    // Stored 1 maps to index 0, 2 and 3 to 1, and 1000 to 2; any other value, such as 0, reads as
    // 1.
    const std::pair<std::uint16_t, int> stored[] = {{1, 0}, {2, 1}, {3, 1}, {1000, 2}, {0, 1}};
    for (auto s : stored) {
        PutU16(c, bv::hdr::routingProfile, s.first);
        EXPECT_EQ(c.GetRoutingProfileIndex(), s.second) << s.first;
    }
    // Writing goes the other way: index 0 stores 1, 1 stores 3, 2 stores 1000, and anything out of
    // range stores 3, as index 1 does.
    const std::pair<int, std::uint16_t> set[] = {{0, 1}, {1, 3}, {2, 1000}, {7, 3}, {-1, 3}};
    for (auto s : set) {
        c.SetRoutingProfileIndex(s.first);
        EXPECT_EQ(HeaderU16(c, bv::hdr::routingProfile), s.second) << s.first;
    }

    PutU16(c, bv::hdr::routerFlags, 0xFF43);
    // Line type 2 sets bit 2 (0x43 becomes 0x47); type 1 sets bit 3 and clears bit 2 (0x4B); other
    // values clear both. Bits outside 0x0C are left alone.
    c.SetLineType(2);
    EXPECT_EQ(c.GetRouterFlags(), 0xFF47u);
    EXPECT_EQ(c.GetLineType(), 2);
    c.SetLineType(1);
    EXPECT_EQ(c.GetRouterFlags(), 0xFF4Bu);
    EXPECT_EQ(c.GetLineType(), 1);
    c.SetLineType(9);
    EXPECT_EQ(c.GetRouterFlags(), 0xFF43u);
    EXPECT_EQ(c.GetLineType(), 0);
    PutU16(c, bv::hdr::routerFlags, 0x000C);
    EXPECT_EQ(c.GetLineType(), 1);  // bit 3 wins
    c.SetRouterFlag(true, bv::rflag::ignoreIsdnTime);
    EXPECT_TRUE(c.GetRouterFlag(0x80));
    // Clearing with a mask removes every bit in it, here both line-type bits, leaving only 0x80.
    c.SetRouterFlag(false, 0x0C);
    EXPECT_EQ(c.GetRouterFlags(), 0x80u);
}

TEST(DeviceConfigRouter, TrunkPrefixAndPstrings)
{
    DeviceConfig c;
    // The trunk prefix is one character stored as its 16-bit code, '0' being 0x30; an empty prefix
    // stores 0.
    c.SetTrunkPrefix(wxT("0"));
    EXPECT_EQ(HeaderU16(c, bv::hdr::trunkPrefixChar), 0x30);
    EXPECT_EQ(c.GetTrunkPrefix(), wxString(wxT("0")));
    c.SetTrunkPrefix(wxString());
    EXPECT_EQ(HeaderU16(c, bv::hdr::trunkPrefixChar), 0);
    EXPECT_TRUE(c.GetTrunkPrefix().empty());

    // Fifteen characters are cut to the slot's 14, and the length byte says 14.
    c.SetContractNumber(wxT("012345678901234"));
    EXPECT_EQ(c.GetContractNumber(), wxString(wxT("01234567890123")));
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::contractNumber], 14);

    // Bytes after a shorter text stay as they were.
    c.SetAreaCode(wxT("0301234567"));
    c.SetAreaCode(wxT("089"));
    EXPECT_EQ(c.GetAreaCode(), wxString(wxT("089")));
    // The length byte sits at areaCode and the text starts one byte later, so offset +4 still
    // holds the fourth character of the longer number.
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::areaCode + 4], '1');

    // cp1252 at the boundary.
    c.SetCommandPrefix(wxString(L"\u00C4\u20AC"));
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::commandPrefix + 1], 0xC4);
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::commandPrefix + 2], 0x80);
    EXPECT_EQ(c.GetCommandPrefix(), wxString(L"\u00C4\u20AC"));

    // A damaged length byte never reads beyond the slot.
    std::uint8_t bad = 200;
    // A length of 200 is clamped to the 15 characters the serial-number slot holds.
    c.WriteHeaderBytes(bv::hdr::serialNumber, &bad, 1);
    EXPECT_EQ(c.GetSerialNumber().length(), 15u);

    const char msn[] = "\x06" "99123456";
    c.WriteHeaderBytes(bv::hdr::programmingMsn, reinterpret_cast<const std::uint8_t*>(msn), 9);
    // The six stored characters 991234 come back as 1234, while a stored 7 comes back unchanged.
    EXPECT_EQ(c.GetProgrammingMsn(), wxString(wxT("1234")));
    const char shortMsn[] = "\x01" "7";
    c.WriteHeaderBytes(bv::hdr::programmingMsn, reinterpret_cast<const std::uint8_t*>(shortMsn), 2);
    EXPECT_EQ(c.GetProgrammingMsn(), wxString(wxT("7")));
}

TEST(DeviceConfigRouter, AnnouncementLanguageNibbles)
{
    DeviceConfig c;
    struct Case { std::uint8_t stored; int value; };
    // The low nibble is an old code (0 and 3 read as 1, 1 as 5, 2 as 3) that applies while the
    // high nibble is 0; a non-zero high nibble is the value itself, e.g. 0x21 reads 2.
    const Case reads[] = {{0, 1}, {1, 5}, {2, 3}, {3, 1}, {0x21, 2}, {0x52, 5}};
    for (const Case& k : reads) {
        c.WriteHeaderBytes(bv::hdr::announcementLanguage, &k.stored, 1);
        EXPECT_EQ(c.GetAnnouncementLanguage(), k.value) << int(k.stored);
    }
    std::uint8_t b = 0x41;  // old code 1 (=5), new value 4
    c.WriteHeaderBytes(bv::hdr::announcementLanguage, &b, 1);
    // Setting 5 when the old code already means 5 clears the high nibble, giving 0x01; setting 2
    // writes it into the high nibble and keeps the low code, giving 0x21.
    c.SetAnnouncementLanguage(5);
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::announcementLanguage], 0x01);
    EXPECT_EQ(c.GetAnnouncementLanguage(), 5);
    c.SetAnnouncementLanguage(2);
    EXPECT_EQ(c.GetHeaderBlock()[bv::hdr::announcementLanguage], 0x21);
    EXPECT_EQ(c.GetAnnouncementLanguage(), 2);
}

TEST(DeviceConfigProviders, FindSkipsHiddenRecords)
{
    DeviceConfig c;
    // Alpha carries bit 0x8000 in its flags, and both Beta copies share number 13 with it.
    auto a = MakeProvider("01013", "Alpha", 13, 0x8002);
    auto b = MakeProvider("01014", "Beta", 13, 0x0003);
    c.AddProviders(a.data(), 1);
    // A count of 2 appends two copies of the same record.
    c.AddProviders(b.data(), 2);
    EXPECT_EQ(c.GetProviderCount(), 3);
    // Alpha at index 0 is passed over, so the first Beta copy at index 1 is found.
    EXPECT_EQ(c.FindProvider(13), 1);
    EXPECT_EQ(c.FindProvider(14), -1);
    // Index -1, which FindProvider returns on a miss, reads as zero or empty.
    EXPECT_EQ(c.GetProviderNumber(-1), 0u);
    EXPECT_EQ(c.GetProviderFlags(-1), 0u);
    EXPECT_TRUE(c.GetProviderPrefix(-1).empty());
    EXPECT_TRUE(c.GetProviderName(-1).empty());
    EXPECT_EQ(c.GetProviderName(2), wxString(wxT("Beta")));
    EXPECT_EQ(c.GetProviderFlags(0), 0x8002u);
}

TEST(DeviceConfigStatistics, FieldsAsStored)
{
    DeviceConfig c;
    // Values are written raw and must come back unscaled, including a full 0xFFFFFFFF total.
    PutU16(c, bv::hdr::lastCallProvider, 7);
    PutU32(c, bv::hdr::lastCallDuration, 61);
    PutU32(c, bv::hdr::lastCallCharges, 120);
    PutU32(c, bv::hdr::lastCallSavings, 30);
    PutU32(c, bv::hdr::totalDuration, 90061);
    PutU32(c, bv::hdr::totalCharges, 0xFFFFFFFF);
    PutU32(c, bv::hdr::totalSavings, 5);
    PutU16(c, bv::hdr::lastAttemptProvider, 9);
    bv::CallStatistics last = c.GetLastCall();
    EXPECT_EQ(last.provider, 7u);
    EXPECT_EQ(last.duration, 61u);
    EXPECT_EQ(last.charges, 120u);
    EXPECT_EQ(last.savings, 30u);
    bv::CallStatistics all = c.GetTotals();
    EXPECT_EQ(all.duration, 90061u);
    EXPECT_EQ(all.charges, 0xFFFFFFFFu);
    EXPECT_EQ(all.savings, 5u);
    EXPECT_EQ(c.GetLastAttemptProvider(), 9u);
}

TEST(DeviceConfigTrace, CircularTraceComesOutInKeyOrder)
{
    DeviceConfig c;
    // Lines are kept sorted by the text before the first blank.
    for (const char* l : {"05 e", "06 f", "01 a", "02 b"})
        c.AppendTraceLine(std::string(l));
    EXPECT_EQ(c.GetTraceText(), wxString(wxT("01 a\n02 b\n05 e\n06 f\n")));
    // The first part ends up with the two lowest-keyed lines, which were the last appended.
    EXPECT_EQ(c.GetTraceFirst(), "01 a\n02 b\n");

    DeviceConfig d;
    // A blank-only line is dropped and does not set the modified flag.
    d.AppendTraceLine(wxString(wxT("  \t ")));
    EXPECT_TRUE(d.GetTraceText().empty());
    EXPECT_FALSE(d.IsModified());
    // Surrounding blanks, tabs and the line break are trimmed before storing.
    d.AppendTraceLine(wxString(wxT("  10 x  \r\n")));
    d.AppendTraceLine(wxString(wxT("10 y")));  // equal key stays behind
    d.AppendTraceLine(wxString(wxT("11 z")));
    EXPECT_EQ(d.GetTraceText(), wxString(wxT("10 x\n10 y\n11 z\n")));
    // A line without a blank is its own key.
    DeviceConfig f;
    for (const char* l : {"05", "05", "04"})
        f.AppendTraceLine(std::string(l));
    EXPECT_EQ(f.GetTraceText(), wxString(wxT("04\n05\n05\n")));
    // Keys compare as unsigned bytes.
    DeviceConfig e;
    // Compared as an unsigned byte, the non-ASCII character sorts after 'z' even though it was
    // added first.
    e.AppendTraceLine(wxString(L"\u00E4 late"));
    e.AppendTraceLine(wxString(wxT("z early")));
    EXPECT_EQ(e.GetTraceText(), wxString(L"z early\n\u00E4 late\n"));
}

TEST(DeviceConfigModified, SettersMarkOnlyRealChanges)
{
    DeviceConfig c;
    c.ApplyDefaults(257);
    EXPECT_FALSE(c.IsModified());
    // Each of these writes a value already stored, so the flag stays clear.
    c.SetLcrActive(true);  // already 1
    c.SetDisplayMode(2);
    c.SetCommandPrefix(wxT("999"));
    c.SetRouterFlag(true, 0x02);
    EXPECT_FALSE(c.IsModified());
    c.SetMaxAttempts(4);
    EXPECT_TRUE(c.IsModified());
    c.SetModified(false);
    // Tariff 5 changes from its default of 1 to 0.
    c.SetProviderTariff(5, 0);
    EXPECT_TRUE(c.IsModified());
    c.SetModified(false);
    c.SetAnnouncementLanguage(1);  // old code 0 already means 1
    EXPECT_FALSE(c.IsModified());
    c.SetTrunkPrefix(wxT("0"));
    EXPECT_TRUE(c.IsModified());
    // Reset clears the flag as well as the data.
    c.Reset();
    EXPECT_FALSE(c.IsModified());
}

TEST(DeviceConfigRaw, BoundedWritesDropExcess)
{
    DeviceConfig c;
    std::uint8_t buf[300];
    for (int i = 0; i < 300; ++i)
        buf[i] = std::uint8_t(i);
    // Writes are cut at the block end and return the count written: 452 - 300 = 152, ending with
    // buf[151] at offset 451.
    EXPECT_EQ(c.WriteHeaderBytes(300, buf, 300), 152u);
    EXPECT_EQ(c.GetHeaderBlock()[451], 151);
    EXPECT_EQ(c.WriteHeaderBytes(452, buf, 10), 0u);
    // The main block ends at 6434, so 34 bytes fit; the word table ends at 242, so 2 fit.
    EXPECT_EQ(c.WriteMainBytes(6400, buf, 100), 34u);
    EXPECT_EQ(c.WriteWordTableBytes(240, buf, 10), 2u);
    // Bytes 240 and 241 are the last word, the OS version; buf[0] = 0 and buf[1] = 1 read
    // little-endian as 0x0100.
    EXPECT_EQ(c.GetOsVersion(), 0x0100u);
    EXPECT_EQ(c.GetWordTableBytes()[240], 0);
    // Index 121 is past the 121-word table and reads 0xFFFF.
    EXPECT_EQ(c.GetWord(121), 0xFFFF);
}
