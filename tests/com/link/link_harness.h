/*
 * Builds the bodies of frames each side sends, and a ScriptedLink that runs one LinkControl
 * against them with no real peer. Inject wraps a body in a full encoded frame and hands it to the
 * link's receive path. Bytes the link writes go to the Recorder, whose FrameDecoder turns them
 * back into bodies, so a test compares bodies, not line bytes. Take drains what was written since
 * the last call, and the link's timer runs on a VirtualClock, so a test advances time only by
 * firing it.
 */
#pragma once
// A link under test with a scripted peer: the test injects the peer's frames
// and reads back the frames the link wrote, decoded to their bodies. T1 runs
// on a virtual clock.
#include <functional>
#include <vector>

#include "com/link/link_control.h"
#include "support/devsim/sim_line.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

// Frames as the device sends them: commands carry 0xC0, responses 0x80.
inline Bytes DevI(int ns, int nr, Bytes info = {}, int p = 0)
{
    // N(S) sits from bit 4, poll at bit 3 and N(R) in the low bits, with no masking, so callers
    // keep ns and nr in 0..7 and p at 0 or 1; DevI(2, 1, {}, 1) gives 0x29.
    Bytes b = {0xC0, static_cast<std::uint8_t>(ns << 4 | p << 3 | nr)};
    b.insert(b.end(), info.begin(), info.end());
    return b;
}
// The final bit goes to bit 3 above 0x80, so DevRR(1, 1) gives 0x89.
inline Bytes DevRR(int nr, int f = 0) { return {0x80, static_cast<std::uint8_t>(0x80 | f << 3 | nr)}; }
inline Bytes DevRRPoll(int nr) { return {0xC0, static_cast<std::uint8_t>(0x88 | nr)}; }
inline Bytes DevRNR(int nr, int f = 0) { return {0x80, static_cast<std::uint8_t>(0xA0 | f << 3 | nr)}; }
inline Bytes DevREJ(int nr, int f = 0, bool command = false)
{
    return {static_cast<std::uint8_t>(command ? 0xC0 : 0x80), static_cast<std::uint8_t>(0x90 | f << 3 | nr)};
}
inline Bytes DevUA() { return {0x80, 0xCE}; }
inline Bytes DevDM() { return {0x80, 0xF8}; }
inline Bytes DevDISC() { return {0xC0, 0xCA}; }
inline Bytes DevSABM() { return {0xC0, 0xFC}; }

// Frames as the manager sends them.
inline Bytes MgrI(int ns, int nr, Bytes info)
{
    // Unlike DevI there is no poll argument, so bit 3 is always clear.
    Bytes b = {0x80, static_cast<std::uint8_t>(ns << 4 | nr)};
    b.insert(b.end(), info.begin(), info.end());
    return b;
}
inline Bytes MgrSABM() { return {0x80, 0xFC}; }
inline Bytes MgrDISC() { return {0x80, 0xCA}; }
inline Bytes MgrUA() { return {0xC0, 0xCE}; }
inline Bytes MgrDM() { return {0xC0, 0xF8}; }
inline Bytes MgrRR(int nr, int f = 0) { return {0xC0, static_cast<std::uint8_t>(0x80 | f << 3 | nr)}; }
inline Bytes MgrREJ(int nr, int f = 0) { return {0xC0, static_cast<std::uint8_t>(0x90 | f << 3 | nr)}; }
inline Bytes MgrRRPoll(int nr) { return {0x80, static_cast<std::uint8_t>(0x88 | nr)}; }

class Recorder : public bv::LinkOwner
{
public:
    // Each body the decoder completes is appended to written, so a frame split across several
    // Write calls shows up once, whole.
    Recorder() : m_decoder([this](const std::uint8_t* b, std::size_t n) { written.emplace_back(b, b + n); }) {}
    void Write(const std::uint8_t* bytes, std::size_t size) override { m_decoder.Feed(bytes, size); }
    void OnLinkUp() override { ++ups; }
    void OnLinkDown() override { ++downs; }
    void OnPayload(const std::uint8_t* b, std::size_t n) override
    {
        payloads.emplace_back(b, b + n);
        // Called after the payload is stored and while the link is still delivering, so a test can
        // call back into the link from here.
        if (onPayload)
            onPayload(payloads.back());
    }
    void OnAck(int nr) override { acks.push_back(nr); }

    std::vector<Bytes> written;
    std::vector<Bytes> payloads;
    std::vector<int> acks;
    int ups = 0, downs = 0;
    std::function<void(const Bytes&)> onPayload;

private:
    bv::FrameDecoder m_decoder;
};

class ScriptedLink
{
public:
    // Members are built in declaration order: clock, then t1, then owner, then link; the timer
    // lambda only touches link when it fires, by which point link exists.
    ScriptedLink() : t1(clock.CreateTimer([this] { link.OnTimer(); })), link(owner)
    {
        link.SetTimer(&t1);
    }

    void Inject(const Bytes& body)
    {
        Bytes line = bv::FrameCodec::Encode({bv::BytePiece{body.data(), body.size()}});
        link.OnReceived(line.data(), line.size());
    }
    std::vector<Bytes> Take()
    {
        std::vector<Bytes> out;
        // Swapping leaves written empty, so each Take returns only the frames since the previous
        // one.
        out.swap(owner.written);
        return out;
    }
    void Send(const Bytes& p) { link.Send(p.data(), p.size()); }
    // Open, answer the SABM with UA: state 2.
    void BringUp()
    {
        link.Open();
        // Drops the SABM so the test begins with nothing written.
        Take();
        Inject(DevUA());
    }

    bvsim::VirtualClock clock;
    bvsim::VirtualClock::Timer& t1;
    Recorder owner;
    bv::LinkControl link;
};

} // namespace linktest
