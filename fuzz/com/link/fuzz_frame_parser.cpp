// The receive side of the device link: arbitrary line bytes into the frame
// parser and a connected link. Accepted frames never exceed the receive
// buffer, and a frame encoded from the input decodes to itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "com/link/frame_codec.h"
#include "com/link/link_control.h"

namespace {

struct NullOwner : bv::LinkOwner
{
    void Write(const std::uint8_t*, std::size_t) override {}
    void OnPayload(const std::uint8_t*, std::size_t n) override
    {
        if (n > bv::frame::kReceiveBufferSize - 4)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t frames = 0;
    bv::FrameDecoder decoder([&](const std::uint8_t*, std::size_t n) {
        ++frames;
        if (n + 2 > bv::frame::kReceiveBufferSize)
            std::abort();
    });
    decoder.Feed(data, size);

    // The same bytes into a link that is up: every event path is reachable
    // from the line.
    NullOwner owner;
    bv::LinkControl link(owner);
    link.Open();
    const std::uint8_t ua[] = {0x80, 0xCE};
    link.OnFrame(ua, 2);
    const std::uint8_t payload[] = {0x07, 0x88, 0x1A, 0, 0, 0, 0};
    link.Send(payload, sizeof payload);
    link.Send(payload, sizeof payload);
    link.Send(payload, sizeof payload);
    for (std::size_t i = 0; i < size; i += 7)
        link.OnReceived(data + i, std::min<std::size_t>(7, size - i));
    link.OnTimer();
    if (link.State() < 0 || link.State() > 6 || link.UnackedCount() > 2)
        std::abort();

    // Round trip of the input as a frame body.
    if (size >= 2 && size + 2 <= bv::frame::kReceiveBufferSize) {
        std::vector<std::uint8_t> line = bv::FrameCodec::Encode({bv::BytePiece{data, size}});
        std::vector<std::uint8_t> got;
        bv::FrameDecoder d([&](const std::uint8_t* b, std::size_t n) { got.assign(b, b + n); });
        d.Feed(line.data(), line.size());
        if (got.size() != size || !std::equal(got.begin(), got.end(), data))
            std::abort();
    }
    return 0;
}
