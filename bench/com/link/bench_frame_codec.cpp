// Frame encode + decode throughput of the device link codec, against two
// baselines measured in the same run: a plain byte copy of the same payloads
// (the floor any codec pays) and a naive reference codec (bit-by-bit CRC,
// byte-by-byte vector growth), the textbook way to write it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "com/link/frame_codec.h"

namespace {

using Clock = std::chrono::steady_clock;

// Computes the CRC bit by bit from 0xFFFF, shifting right and folding in the reflected polynomial
// 0x8408 on each set low bit; the reference codec uses it both to append and to check.
std::uint16_t NaiveCrc(const std::uint8_t* d, std::size_t n)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// The bytes that cannot appear raw inside a frame: 2 opens a frame, 3 closes it, 0x10 escapes, and
// 0 and 0xFF are escaped as well.
bool Special(std::uint8_t b) { return b == 0 || b == 2 || b == 3 || b == 0x10 || b == 0xFF; }

std::vector<std::uint8_t> NaiveEncode(const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> all = body;
    // The complemented CRC goes after the body, low byte first, and is escaped like the body.
    const std::uint16_t c = static_cast<std::uint16_t>(~NaiveCrc(body.data(), body.size()));
    all.push_back(static_cast<std::uint8_t>(c));
    all.push_back(static_cast<std::uint8_t>(c >> 8));
    std::vector<std::uint8_t> out;
    out.push_back(2);
    for (std::uint8_t b : all) {
        if (Special(b)) {
            out.push_back(0x10);
            // An escaped byte is 0x10 followed by the byte XOR 0x20, so 0x03 becomes 0x10 0x23 and
            // no raw 3 stays inside the frame.
            out.push_back(b ^ 0x20);
        } else {
            out.push_back(b);
        }
    }
    out.push_back(3);
    return out;
}

std::size_t NaiveDecode(const std::vector<std::uint8_t>& line)
{
    std::vector<std::uint8_t> body;
    bool esc = false;
    std::size_t good = 0;
    for (std::uint8_t b : line) {
        if (b == 0x10) {
            esc = true;
            continue;
        }
        // Only an unescaped 2 or 3 delimits a frame; an escaped one is data.
        const bool raw = !esc;
        if (esc) {
            b ^= 0x20;
            esc = false;
        }
        if (raw && b == 2) {
            body.clear();
        } else if (raw && b == 3) {
            // Running the CRC over the body together with its two CRC bytes yields one fixed
            // constant when the frame is intact, so no separate compare is needed; more than two
            // bytes ensures there is a body besides the CRC.
            if (body.size() > 2 && NaiveCrc(body.data(), body.size()) == 0xF0B8)
                good += body.size() - 2;
        } else {
            body.push_back(b);
        }
    }
    return good;
}

template <typename F>
double Seconds(F f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main()
{
    // A message of 262 information bytes (the largest application message)
    // behind the 2-byte link header, with every byte value present.
    std::vector<std::uint8_t> body(264);
    body[0] = 0x80;
    body[1] = 0x00;
    // Since 7 is odd, i * 7 modulo 256 takes every byte value once over any 256 consecutive i, and
    // i from 2 to 263 covers all of them, special bytes included.
    for (std::size_t i = 2; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 7);
    const int rounds = 40000;
    const double mb = static_cast<double>(body.size()) * rounds / 1e6;

    // Writing the results into a volatile keeps each loop's work from being dropped by the
    // optimizer.
    volatile std::size_t sink = 0;
    std::vector<std::uint8_t> copy(body.size());
    const double tCopy = Seconds([&] {
        for (int r = 0; r < rounds; ++r) {
            // Changing one byte per round makes each round's frame differ.
            body[2] = static_cast<std::uint8_t>(r);
            std::memcpy(copy.data(), body.data(), body.size());
            sink = sink + copy[r % copy.size()];
        }
    });

    const double tNaive = Seconds([&] {
        for (int r = 0; r < rounds; ++r) {
            body[2] = static_cast<std::uint8_t>(r);
            sink = sink + NaiveDecode(NaiveEncode(body));
        }
    });

    std::vector<std::uint8_t> line;
    std::size_t decoded = 0;
    bv::FrameDecoder decoder([&](const std::uint8_t*, std::size_t n) { decoded += n; });
    const double tCodec = Seconds([&] {
        for (int r = 0; r < rounds; ++r) {
            body[2] = static_cast<std::uint8_t>(r);
            bv::FrameCodec::Encode({bv::BytePiece{body.data(), body.size()}}, line);
            decoder.Feed(line.data(), line.size());
        }
    });
    // Each decoded frame adds its body length, so with nothing lost the total is 264 * 40000 = 10
    // 560 000 bytes.
    if (decoded != body.size() * rounds) {
        std::fprintf(stderr, "decoder lost frames: %zu of %zu bytes\n", decoded, body.size() * rounds);
        return 1;
    }

    std::printf("frame codec, %d frames of %zu body bytes (%.1f MB)\n", rounds, body.size(), mb);
    std::printf("  byte copy (baseline)       %8.1f MB/s\n", mb / tCopy);
    std::printf("  naive reference codec      %8.1f MB/s\n", mb / tNaive);
    std::printf("  FrameCodec encode+decode   %8.1f MB/s\n", mb / tCodec);
    // Above 1 means FrameCodec takes less time than the naive codec for the same frames.
    std::printf("  ratio codec / naive        %8.2f (higher is better)\n", tNaive / tCodec);
    std::printf("  ratio codec / byte copy    %8.2f (time per byte, codec over copy)\n", tCodec / tCopy);
    // At 115200 bit/s the line carries 11.5 kB/s: the codec is never the limit.
    std::printf("  line rate 115200 bit/s     %8.3f MB/s\n", 115200.0 / 10 / 1e6);
    return 0;
}
