// The path decoder: the encoding examples, the end of a string, and paths
// that must be refused rather than shortened.
#include "decode_path.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Decodes s (which may hold zero bytes: the decoder must stop at the first).
bool Decode(const std::string& s, std::string& out)
{
    char buf[CLEANUP_PATH_BUFFER];
    std::fill(std::begin(buf), std::end(buf), '#');
    if (!DecodePath(s.c_str(), buf, buf + sizeof buf))
        return false;
    out = buf;
    return true;
}

struct Case {
    std::string encoded;
    std::string decoded; // empty: refused
};

TEST(DecodePath, Table)
{
    const Case cases[] = {
        {"C:%z", std::string("C:") + char(186)},
        {"50%%", "50%"},
        {"&d", std::string(1, char(228))},
        {"a&&b", "a&b"},
        {"/tmp/plain name", "/tmp/plain name"},
        {"%!", std::string(1, char(0x61))},        // 0x21 + 64
        {"%\xff", std::string(1, char(0x3f))},     // wraps modulo 256
        {"&\xff", std::string(1, char(0x7f))},
        {"x%", "x"},                                // a lone marker ends the path
        {"x&", "x"},
        {"x%%%", "x%"},
        {"", ""},
        {"%", ""},
        {"%\xc0" "b", ""},                          // decodes to a zero character
        {"a&\x80", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = Decode(c.encoded, out);
        EXPECT_EQ(ok, !c.decoded.empty()) << "encoded: " << c.encoded;
        if (ok) {
            EXPECT_EQ(out, c.decoded) << "encoded: " << c.encoded;
        }
    }
}

TEST(DecodePath, LoneMarkerDoesNotReadIntoTheNextString)
{
    // Two environment strings one after the other in memory.
    const char block[] = "x%\0y\0";
    char buf[CLEANUP_PATH_BUFFER];
    ASSERT_TRUE(DecodePath(block, buf, buf + sizeof buf));
    EXPECT_STREQ(buf, "x");
    const char block2[] = "x&\0y\0";
    ASSERT_TRUE(DecodePath(block2, buf, buf + sizeof buf));
    EXPECT_STREQ(buf, "x");
}

TEST(DecodePath, LengthLimit)
{
    std::string out;
    const std::string max(258, 'a');
    ASSERT_TRUE(Decode(max, out));
    EXPECT_EQ(out, max);
    EXPECT_FALSE(Decode(max + "b", out)) << "a longer path must be refused, not shortened";
    // The limit counts decoded characters, not encoded ones.
    std::string enc;
    for (int i = 0; i < 258; ++i)
        enc += "%%";
    ASSERT_TRUE(Decode(enc, out));
    EXPECT_EQ(out, std::string(258, '%'));
    EXPECT_FALSE(Decode(enc + "&&", out));
    // A buffer too small for anything.
    char tiny[1];
    EXPECT_EQ(DecodePath("a", tiny, tiny + 1), 0);
}

} // namespace
