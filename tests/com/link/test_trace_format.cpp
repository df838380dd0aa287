// Trace records as text lines.
#include <gtest/gtest.h>

#include "com/link/trace_format.h"
#include "config/device_config.h"
#include "config/device_time.h"
#include "support/devsim/device_simulator.h"

using bvsim::Bytes;

namespace {
// Converts a calendar time to the device's seconds and fails the test if the conversion is
// refused, in which case v stays 0.
std::uint32_t At(int y, int mo, int d, int h, int mi, int s)
{
    std::uint32_t v = 0;
    EXPECT_TRUE(bv::DeviceTimeToSeconds(bv::DeviceTime{y, mo, d, h, mi, s}, &v));
    return v;
}
// Builds a raw trace record with the simulator's helper and formats it as the application does, so
// each case goes through the same byte layout the device sends.
std::string Line(std::uint32_t t, std::uint8_t flags, const Bytes& data)
{
    const Bytes r = bvsim::MakeTraceRecordBytes(t, flags, data);
    return bv::FormatTraceLine(r.data(), r.size());
}
} // namespace

TEST(TraceFormat, Lines)
{
    const std::uint32_t t = At(2003, 12, 9, 12, 30, 5);
    struct Case
    {
        std::uint8_t flags;
        Bytes data;
        const char* line;
    };
    const Case cases[] = {
        {0x03, {0x02, 0xFF, 0x03}, "09.12.03 12:30:05 <TE 02 FF 03 "},
        {0x00, {0x0A}, "09.12.03 12:30:05 >NT 0A "},
        {0x01, {}, "09.12.03 12:30:05 >TE "},
        {0x02, {0xab}, "09.12.03 12:30:05 <NT AB "},
        {0x00, {}, "09.12.03 12:30:05 >NT "},
        {0x04, {'W', 'o', 'r', 't', 0, 'x'}, "09.12.03 12:30:05 Wort"},
        {0x07, {'O', 'K'}, "09.12.03 12:30:05 OK"},
        {0xF8, {0x10}, "09.12.03 12:30:05 >NT 10 "},
    };
    // Every case shares one timestamp, so only the flags byte and the data vary; the flags value
    // is printed when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(Line(t, c.flags, c.data), c.line) << int(c.flags);
}

TEST(TraceFormat, TimesAndBounds)
{
    EXPECT_EQ(Line(0, 0, {}), "01.01.70 12:00:00 >NT ") << "a 1970 morning shows noon";
    // The year prints with two digits, so 2099 shows as 99.
    EXPECT_EQ(Line(At(2099, 12, 31, 23, 59, 59), 0x04, {'x'}), "31.12.99 23:59:59 x");
    // A head that claims more data than the record holds reads only what is there.
    Bytes r = bvsim::MakeTraceRecordBytes(0, 0, {0x01, 0x02});
    r[5] = 200;
    EXPECT_EQ(bv::FormatTraceLine(r.data(), r.size()), "01.01.70 12:00:00 >NT 01 02 ");
    // Cut to five bytes, the record is shorter than its head and formats as an empty string.
    EXPECT_EQ(bv::FormatTraceLine(r.data(), 5), "");
    // Into the trace text the trailing blank is trimmed.
    bv::DeviceConfig cfg;
    // AppendTraceLine drops the blank that FormatTraceLine leaves after the last byte and ends the
    // line with a newline.
    cfg.AppendTraceLine(Line(At(2003, 12, 9, 12, 30, 5), 0x03, {0x02, 0xFF, 0x03}));
    EXPECT_EQ(cfg.GetTraceText(), wxT("09.12.03 12:30:05 <TE 02 FF 03\n"));
}
