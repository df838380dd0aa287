// Two links, manager and device role, over faulty lines in-process.
#include <gtest/gtest.h>

#include "link_harness.h"

using namespace linktest;

namespace {

// One side: a link whose written bytes go into its outgoing line.
struct Side : bv::LinkOwner
{
    Side(bvsim::VirtualClock& clock, bv::LinkControl::Role role)
        : timer(clock.CreateTimer([this] { link.OnTimer(); })), link(*this, role)
    {
        link.SetTimer(&timer);
    }
    void Write(const std::uint8_t* b, std::size_t n) override { out.Push(b, n); }
    void OnLinkUp() override
    {
        ++ups;
        if (onUp)
            onUp();
    }
    void OnLinkDown() override { ++downs; }
    void OnPayload(const std::uint8_t* b, std::size_t n) override { received.emplace_back(b, b + n); }

    bvsim::VirtualClock::Timer& timer;
    bv::LinkControl link;
    bvsim::FaultyLine out;
    std::vector<Bytes> received;
    std::function<void()> onUp;
    int ups = 0, downs = 0;
};

struct Pair
{
    bvsim::VirtualClock clock;
    Side mgr{clock, bv::LinkControl::Role::Manager};
    Side dev{clock, bv::LinkControl::Role::Device};

    // Moves bytes until both lines are quiet, then lets the earliest timer
    // fire; stops when nothing is armed or after the step budget.
    void Run(int budget = 100000, bool byteByByte = false)
    {
        while (budget-- > 0) {
            std::size_t moved = mgr.out.Pump([&](const std::uint8_t* b, std::size_t n) { dev.link.OnReceived(b, n); }, byteByByte);
            moved += dev.out.Pump([&](const std::uint8_t* b, std::size_t n) { mgr.link.OnReceived(b, n); }, byteByByte);
            if (moved == 0 && !clock.FireNext())
                return;
        }
    }
};

std::vector<Bytes> MakePayloads(int n, int tag)
{
    std::vector<Bytes> out;
    for (int i = 0; i < n; ++i) {
        Bytes p(5 + (i * 37) % 200);
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] = static_cast<std::uint8_t>(tag + i * 7 + k * 13);  // includes bytes that need escaping
        p[0] = static_cast<std::uint8_t>(i);
        out.push_back(p);
    }
    return out;
}

// Compact comparison: count and the first differing index.
::testing::AssertionResult SamePayloads(const std::vector<Bytes>& got, const std::vector<Bytes>& want)
{
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure() << "payload " << i << " differs";
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " payloads instead of " << want.size();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(LinkPair, CleanLineDeliversBothWaysAndDisconnects)
{
    Pair p;
    const auto toDev = MakePayloads(12, 1);
    const auto toMgr = MakePayloads(9, 100);
    p.dev.onUp = [&] { for (const Bytes& b : toMgr) p.dev.link.Send(b); };
    p.mgr.link.Open();
    for (const Bytes& b : toDev)
        p.mgr.link.Send(b);
    p.Run();
    EXPECT_TRUE(SamePayloads(p.dev.received, toDev));
    EXPECT_TRUE(SamePayloads(p.mgr.received, toMgr));
    EXPECT_EQ(p.clock.Now(), 0u) << "a clean line needs no retransmission";
    p.mgr.link.Close();
    p.Run();
    EXPECT_EQ(p.mgr.downs, 1);
    EXPECT_EQ(p.dev.downs, 1);
    EXPECT_EQ(p.mgr.link.State(), bv::kLinkDisconnected);
}

TEST(LinkPair, LossyLineStillDeliversEveryPayloadInOrderExactlyOnce)
{
    std::size_t totalFaults = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Pair p;
        p.mgr.out.SetRandomFaults(seed, 0.0005, 0.0005);
        p.dev.out.SetRandomFaults(seed + 1000, 0.0005, 0.0005);
        const auto toDev = MakePayloads(40, 3);
        const auto toMgr = MakePayloads(40, 50);
        p.dev.onUp = [&] {
            if (p.dev.ups == 1)
                for (const Bytes& b : toMgr)
                    p.dev.link.Send(b);
        };
        p.mgr.link.Open();
        for (const Bytes& b : toDev)
            p.mgr.link.Send(b);
        p.Run(100000, seed % 2 == 0);
        EXPECT_EQ(p.mgr.downs, 0) << "seed " << seed;
        EXPECT_TRUE(SamePayloads(p.dev.received, toDev)) << "seed " << seed;
        EXPECT_TRUE(SamePayloads(p.mgr.received, toMgr)) << "seed " << seed;
        EXPECT_GT(p.mgr.out.Faults() + p.dev.out.Faults(), 0u) << "seed " << seed << ": the line was not faulty";
        totalFaults += p.mgr.out.Faults() + p.dev.out.Faults();
    }
    EXPECT_GT(totalFaults, 60u);
}

TEST(LinkPair, ChosenFaultsAreRecovered)
{
    // Drop the UA, then corrupt the first I frame's check: the manager repeats
    // SABM, the device acknowledges it again, and the payload follows.
    Pair p;
    p.mgr.link.Open();
    p.mgr.link.Send(Bytes{0x07, 0x88, 0x1A, 0x00, 0x00, 0x00, 0x00});
    p.dev.out.DropAt(2);   // inside the UA
    p.mgr.out.FlipAt(14, 0x04);  // inside the first I frame (after the 6-byte SABM and 6-byte SABM repeat)
    p.Run();
    ASSERT_EQ(p.dev.received.size(), 1u);
    EXPECT_EQ(p.mgr.downs, 0);
    EXPECT_GT(p.clock.Now(), 0u);
}
