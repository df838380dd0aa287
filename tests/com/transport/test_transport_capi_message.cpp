// Building CAPI messages from format strings and reading received ones.
#include "com/transport/capi_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds into a buffer of kCapiMessageMax bytes with application id 0x1234, then trims it to the
// returned size. A size of 0 leaves an empty vector, which the tests treat as failure.
Bytes Build(std::uint16_t cmd, std::uint16_t number, const char* format, std::initializer_list<bv::CapiArg> args,
            wxString* error = nullptr)
{
    Bytes out(bv::kCapiMessageMax);
    std::size_t n = bv::BuildCapiMessage(out.data(), 0x1234, cmd, number, format, args, error);
    out.resize(n);
    return out;
}

// The parameters are everything after the 8-byte header. A shorter result gives none.
Bytes Params(const Bytes& msg) { return msg.size() >= 8 ? Bytes(msg.begin() + 8, msg.end()) : Bytes(); }

TEST(CapiMessage, HeaderAndTheOpeningRequestOfSixteenParameterBytes)
{
    // "ddwbwwb": controller, manufacturer id "QRV\0", class 21, 5, 1, 1, 0.
    Bytes msg = Build(0x80FF, 0x0102, "ddwbwwb", {1, 0x00565251u, 21, 5, 1, 1, 0});
    // 24 bytes in total. Bytes 0x34, 0x12 are the application id Build passes in, and 0x02, 0x01
    // are number 0x0102 stored low byte first.
    const Bytes expected = {24, 0,    0x34, 0x12, 0xFF, 0x80, 0x02, 0x01, // header
                            1,  0,    0,    0,    'Q',  'R',  'V',  0,    // dd
                            21, 0,    5,    1,    0,    1,    0,    0};   // wbwwb
    EXPECT_EQ(msg, expected);
}

TEST(CapiMessage, EachDirectiveWritesItsBytes)
{
    // The first byte, 3, is the structure's own length, so "s" copies 4 bytes and the trailing
    // 0xEE is left out.
    const std::uint8_t counted[] = {3, 0xA1, 0xA2, 0xA3, 0xEE};
    const std::uint8_t raw[] = {9, 8, 7};
    // "s" copies a length-prefixed block, and a null pointer or integer 0 writes a single 0. "S"
    // writes a length byte, then the text. "m" takes a count and a pointer and writes only the
    // bytes. Other format characters are skipped, so "d-(b) w" gives 4+1+2 bytes.
    struct Case
    {
        const char* name;
        const char* format;
        std::initializer_list<bv::CapiArg> args;
        Bytes params;
    } cases[] = {
        {"byte keeps the low byte", "b", {0x1FF}, {0xFF}},
        {"word little-endian", "w", {0xBEEF}, {0xEF, 0xBE}},
        {"dword little-endian", "d", {0x89ABCDEFu}, {0xEF, 0xCD, 0xAB, 0x89}},
        {"counted structure", "s", {counted}, {3, 0xA1, 0xA2, 0xA3}},
        {"empty structure", "s", {nullptr}, {0}},
        {"integer 0 as empty structure", "s", {0}, {0}},
        {"text", "S", {"0815"}, {4, '0', '8', '1', '5'}},
        {"empty text pointer", "S", {nullptr}, {0}},
        {"empty text", "S", {""}, {0}},
        {"raw bytes", "m", {3, raw}, {9, 8, 7}},
        {"no raw bytes", "m", {0, nullptr}, {}},
        {"other characters skipped", "d-(b) w", {1, 2, 3}, {1, 0, 0, 0, 2, 3, 0}},
        {"connect request", "dwss", {1, 2, counted, nullptr}, {1, 0, 0, 0, 2, 0, 3, 0xA1, 0xA2, 0xA3, 0}},
    };
    for (const Case& c : cases) {
        wxString error;
        Bytes msg = Build(0x8002, 0, c.format, c.args, &error);
        ASSERT_FALSE(msg.empty()) << c.name << ": " << error;
        // The length field must equal the whole message size, header included.
        EXPECT_EQ(msg[0] | (msg[1] << 8), static_cast<int>(msg.size())) << c.name;
        EXPECT_EQ(Params(msg), c.params) << c.name;
    }
}

TEST(CapiMessage, ParametersFillAtMost504Bytes)
{
    std::vector<std::uint8_t> block(504, 0x5A);
    // 504 parameter bytes plus the 8-byte header make a 512-byte message, the largest allowed.
    Bytes msg = Build(0x8086, 0, "m", {504, block.data()});
    ASSERT_EQ(msg.size(), 512u);
    EXPECT_EQ(msg[0] | (msg[1] << 8), 512);

    std::vector<std::uint8_t> counted(256, 0x11);
    // With length byte 255 the structure takes 256 bytes, so two of them plus a byte come to 513,
    // over 504. Likewise, 502 + 4 = 506 for the dword case.
    counted[0] = 255; // 256 bytes with the length byte
    struct Case
    {
        const char* name;
        const char* format;
        std::initializer_list<bv::CapiArg> args;
    } over[] = {
        {"raw block", "m", {505, block.data()}},
        {"dword after a full block", "md", {502, block.data(), 1}},
        {"two counted structures", "sbs", {counted.data(), 0, counted.data()}},
    };
    for (const Case& c : over) {
        wxString error;
        EXPECT_TRUE(Build(0x8086, 0, c.format, c.args, &error).empty()) << c.name;
        // Every over-long build fails and leaves an error that names the 504 limit.
        EXPECT_NE(error.Find(wxT("504")), wxNOT_FOUND) << c.name << ": " << error;
    }
}

TEST(CapiMessage, MalformedCallsBuildNothing)
{
    const std::string longText(256, '7');
    const std::string maxText(255, '7');
    // 255 characters fit: a length byte plus 255 gives 256 parameter bytes. 256 characters cannot
    // be counted in one byte and are refused below.
    EXPECT_EQ(Build(0x8002, 0, "S", {maxText.c_str()}).size(), 8u + 256u);

    // Each case must build nothing. The error names the reason and the command word 0x8002. "m"
    // consumes two arguments, a count and then a pointer.
    struct Case
    {
        const char* name;
        const char* format;
        std::initializer_list<bv::CapiArg> args;
        const wxChar* reason;
    } cases[] = {
        {"too few", "ddw", {1, 2}, wxT("too few")},
        {"too many", "d", {1, 2}, wxT("more arguments")},
        {"pointer for a dword", "d", {"x"}, wxT("integer")},
        {"integer for a structure", "s", {5}, wxT("pointer")},
        {"m without its pointer", "m", {3}, wxT("too few")},
        {"m with a null pointer", "m", {3, nullptr}, wxT("pointer")},
        {"text of 256 characters", "S", {longText.c_str()}, wxT("256 characters")},
    };
    for (const Case& c : cases) {
        wxString error;
        EXPECT_TRUE(Build(0x8002, 0, c.format, c.args, &error).empty()) << c.name;
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << c.name << ": " << error;
        EXPECT_NE(error.Find(wxT("0x8002")), wxNOT_FOUND) << c.name << ": " << error;
    }
}

TEST(CapiMessage, ViewNeverReadsPastTheMessage)
{
    // CONNECT_CONF: PLCI at 8, Info at 12.
    const std::uint8_t conf[] = {14, 0, 1, 0, 0x02, 0x81, 7, 0, 0x01, 0x01, 0, 0, 0x01, 0x20};
    bv::CapiMessageView v(conf);
    EXPECT_TRUE(v.IsValid());
    EXPECT_EQ(v.CommandWord(), 0x8102);
    EXPECT_EQ(v.Number(), 7);
    EXPECT_EQ(v.U32(8), 0x0101u);
    // 0x2001 comes from bytes 0x01, 0x20 at offsets 12 and 13, the last two bytes of the message.
    EXPECT_EQ(v.U16(12), 0x2001);
    EXPECT_EQ(v.U16(13), 0);     // would cross the end
    EXPECT_EQ(v.U32(100), 0u);
    // This is not a data indication, so there is no payload.
    EXPECT_EQ(v.DataB3Payload(), nullptr);

    const std::uint8_t shortMsg[] = {4, 0, 1, 0};
    // A length below the header makes the view invalid, and its field reads return 0. A null
    // pointer behaves the same way.
    EXPECT_FALSE(bv::CapiMessageView(shortMsg).IsValid());
    EXPECT_EQ(bv::CapiMessageView(shortMsg).Number(), 0);
    EXPECT_FALSE(bv::CapiMessageView(nullptr).IsValid());
    EXPECT_EQ(bv::CapiMessageView(nullptr).U8(0), 0);
}

TEST(CapiMessage, DataB3IndicationPayloadFromData64OrBehindTheMessage)
{
    // DATA_B3_IND of 30 bytes (with Data64), the data behind it.
    std::vector<std::uint8_t> ind(30 + 3, 0);
    // Bytes 0x86, 0x82 form command 0x8286. Offsets 22 to 29 hold the 64-bit data address, which
    // is zero here, so the payload is the bytes directly behind the 30-byte message.
    ind[0] = 30;
    ind[4] = 0x86;
    ind[5] = 0x82;
    ind[16] = 3;  // data length
    ind[18] = 5;  // data handle
    ind[30] = 0xAA;
    ind[31] = 0xBB;
    ind[32] = 0xCC;
    bv::CapiMessageView behind(ind.data());
    EXPECT_EQ(behind.DataB3Payload(), ind.data() + 30);
    EXPECT_EQ(behind.DataB3Length(), 3);
    EXPECT_EQ(behind.DataB3Handle(), 5);

    const std::uint8_t elsewhere[] = {1, 2, 3};
    auto address = reinterpret_cast<std::uintptr_t>(elsewhere);
    // Stores the address of elsewhere little-endian at 22 to 29. A non-zero address there is used
    // instead of the bytes behind the message.
    for (int i = 0; i < 8; ++i)
        ind[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(address) >> (8 * i));
    EXPECT_EQ(bv::CapiMessageView(ind.data()).DataB3Payload(), elsewhere);
}

} // namespace
