// Link control driven by a scripted peer: set-up and retries, window,
// acknowledgement, reject and go-back, invalid N(R), disconnect.
#include <gtest/gtest.h>

#include "com/link/link_tables.h"
#include "link_harness.h"

using namespace linktest;
using bv::LinkControl;

namespace {
const Bytes P1 = {0x07, 0x88, 0x1A, 0x00, 0x00, 0x00, 0x00};
const Bytes P2 = {0x07, 0x88, 0x1B, 0x00, 0x00, 0x00, 0x00};
const Bytes P3 = {0x07, 0x88, 0x0C, 0x00, 0x00, 0x00, 0x00};
} // namespace

TEST(LinkControl, SetUpIsTriedFourTimesThenTheLinkGoesDown)
{
    ScriptedLink s;
    s.link.Open();
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrSABM()});
    EXPECT_EQ(s.link.State(), bv::kLinkSetupSent);
    EXPECT_TRUE(s.t1.Armed());
    EXPECT_EQ(s.t1.LastTimeout(), 1000u);
    for (int repeat = 1; repeat <= 3; ++repeat) {
        ASSERT_TRUE(s.clock.FireNext());
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrSABM()}) << repeat;
        EXPECT_EQ(s.clock.Now(), 1000u * repeat);
    }
    EXPECT_EQ(s.owner.downs, 0);
    ASSERT_TRUE(s.clock.FireNext());
    EXPECT_TRUE(s.Take().empty());
    EXPECT_EQ(s.owner.downs, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
    EXPECT_FALSE(s.clock.FireNext()) << "T1 left armed after giving up";
}

TEST(LinkControl, QueuedMessageGoesOutWhenTheDeviceAnswersUA)
{
    ScriptedLink s;
    s.link.Open();
    s.Send(P1);
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrSABM()});
    s.Inject(DevUA());
    EXPECT_EQ(s.owner.ups, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(0, 0, P1)});
    EXPECT_TRUE(s.t1.Armed());
}

TEST(LinkControl, WindowOfTwoHoldsTheThirdPayloadUntilAcknowledged)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Send(P2);
    s.Send(P3);
    EXPECT_EQ(s.Take(), (std::vector<Bytes>{MgrI(0, 0, P1), MgrI(1, 0, P2)}));
    EXPECT_EQ(s.link.QueuedCount(), 1u);
    s.Inject(DevRR(1));
    EXPECT_EQ(s.owner.acks, std::vector<int>{1});
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(2, 0, P3)});
    // An I frame from the device acknowledges as well and is answered by RR.
    s.Inject(DevI(0, 3, {0x42}));
    EXPECT_EQ(s.owner.payloads, std::vector<Bytes>{{0x42}});
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrRR(1)});
    EXPECT_EQ(s.link.UnackedCount(), 0u);
    EXPECT_FALSE(s.t1.Armed());
}

TEST(LinkControl, RejectMakesTheLinkGoBack)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Send(P2);
    s.Take();
    s.Inject(DevREJ(0));
    EXPECT_EQ(s.Take(), (std::vector<Bytes>{MgrI(0, 0, P1), MgrI(1, 0, P2)}));
    s.Inject(DevREJ(1));  // first acknowledged, second again
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(1, 0, P2)});
    EXPECT_EQ(s.owner.acks, std::vector<int>{1});
    // REJ as a command with poll is answered with RR F before going back.
    s.Inject(DevREJ(1, 1, true));
    EXPECT_EQ(s.Take(), (std::vector<Bytes>{MgrRR(0, 1), MgrI(1, 0, P2)}));
}

TEST(LinkControl, FinalRRAcknowledgingNothingResendsAllOutstanding)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Send(P2);
    s.Take();
    // A plain RR acknowledging nothing changes nothing ...
    s.Inject(DevRR(0));
    EXPECT_TRUE(s.Take().empty());
    // ... with the final bit it resends both, in order, from N(R).
    s.Inject(DevRR(0, 1));
    EXPECT_EQ(s.Take(), (std::vector<Bytes>{MgrI(0, 0, P1), MgrI(1, 0, P2)}));
    // Some acknowledged with the final bit: the rest is resent.
    s.Inject(DevRR(1, 1));
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(1, 0, P2)});
}

TEST(LinkControl, InvalidNrEndsTheLink)
{
    struct Case
    {
        const char* name;
        Bytes frame;
        std::vector<Bytes> reply;
    };
    const std::vector<Case> cases = {
        {"RR", DevRR(5), {}},
        {"RR command with poll", DevRRPoll(5), {MgrRR(0, 1)}},
        {"RNR", DevRNR(4), {}},
        {"REJ", DevREJ(5), {}},
        {"REJ command with poll", DevREJ(6, 1, true), {MgrRR(0, 1)}},
        {"I in sequence (delivered first)", DevI(0, 5, {0x33}), {}},
    };
    for (const Case& c : cases) {
        ScriptedLink s;
        s.BringUp();
        s.Send(P1);
        s.Send(P2);
        s.Take();
        s.Inject(c.frame);
        EXPECT_EQ(s.link.State(), bv::kLinkDisconnected) << c.name;
        EXPECT_EQ(s.owner.downs, 1) << c.name;
        EXPECT_TRUE(s.owner.acks.empty()) << c.name << ": payloads freed by an invalid N(R)";
        EXPECT_FALSE(s.t1.Armed()) << c.name;
        std::vector<Bytes> w = s.Take();
        EXPECT_EQ(w, c.reply) << c.name;
    }
}

TEST(LinkControl, ReceivedIFramesInAndOutOfSequence)
{
    ScriptedLink s;
    s.BringUp();
    s.Inject(DevI(0, 0, {1}));
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrRR(1)});
    // N(S) 2 while 1 is expected: REJ, reject-sent state, nothing delivered.
    s.Inject(DevI(2, 0, {3}));
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrREJ(1)});
    EXPECT_EQ(s.link.State(), bv::kLinkRejectSent);
    s.Inject(DevI(3, 0, {4}));
    EXPECT_TRUE(s.Take().empty()) << "only one REJ per reject condition";
    s.Inject(DevI(1, 0, {2}, 1));  // the expected one, with poll
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrRR(2, 1)});
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
    EXPECT_EQ(s.owner.payloads, (std::vector<Bytes>{{1}, {2}}));
}

TEST(LinkControl, RemoteBusyAndClear)
{
    ScriptedLink s;
    s.BringUp();
    s.Inject(DevRNR(0));
    EXPECT_EQ(s.link.State(), bv::kLinkRemoteBusy);
    s.Send(P1);
    EXPECT_TRUE(s.Take().empty()) << "nothing is sent to a busy device";
    s.Inject(DevRR(0));
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(0, 0, P1)});
}

TEST(LinkControl, T1InConnectedStatePollsThenGivesUp)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Take();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.clock.FireNext());
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrRRPoll(0)});
    }
    // The device's answer acknowledging the payload resets the retries.
    s.Inject(DevRR(1, 1));
    EXPECT_EQ(s.link.Retries(), 0);
    EXPECT_FALSE(s.t1.Armed());
    s.Send(P2);
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrI(1, 0, P2)});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.clock.FireNext());
    EXPECT_EQ(s.owner.downs, 0);
    ASSERT_TRUE(s.clock.FireNext());
    EXPECT_EQ(s.owner.downs, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
}

TEST(LinkControl, DisconnectFromEitherSide)
{
    {
        ScriptedLink s;
        s.BringUp();
        s.Inject(DevDISC());
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrUA()});
        EXPECT_EQ(s.owner.downs, 1);
        EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
        s.Inject(DevDISC());  // in state 0: DM
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrDM()});
    }
    for (const Bytes& answer : {DevUA(), DevDM()}) {
        ScriptedLink s;
        s.BringUp();
        s.link.Close();
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrDISC()});
        EXPECT_EQ(s.link.State(), bv::kLinkDisconnectSent);
        s.Inject(answer);
        EXPECT_EQ(s.owner.downs, 1);
        EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
    }
    {
        // No answer to DISC: three repeats, then down.
        ScriptedLink s;
        s.BringUp();
        s.link.Close();
        s.Take();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(s.clock.FireNext());
            EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrDISC()});
        }
        ASSERT_TRUE(s.clock.FireNext());
        EXPECT_EQ(s.owner.downs, 1);
    }
}

TEST(LinkControl, CloseRaisedWhileDeliveringIsNotUndoneByTheTable)
{
    // The application closes the link from inside the delivery of the last
    // item (the end of a read). The table's "same" must not put the link back
    // into state 2, or the device's UA is ignored and the link only ends
    // after three T1 expiries.
    ScriptedLink s;
    s.owner.onPayload = [&](const Bytes&) { s.link.Close(); };
    s.BringUp();
    s.Inject(DevI(0, 0, {0x00, 0x00}));
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnectSent);
    EXPECT_EQ(s.Take(), (std::vector<Bytes>{MgrRR(1), MgrDISC()}));
    s.Inject(DevUA());
    EXPECT_EQ(s.owner.downs, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
    EXPECT_EQ(s.clock.Now(), 0u) << "no retry was needed";
}

TEST(LinkControl, SabmWhileConnectedResetsTheLink)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Take();
    s.Inject(DevSABM());
    EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrUA()});
    EXPECT_EQ(s.link.VS(), 0);
    EXPECT_EQ(s.link.UnackedCount(), 0u);
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
}

TEST(LinkControl, FramesWithWrongLengthOrUnknownControlAreDropped)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Take();
    s.Inject({0x80, 0x81, 0x00});  // RR with a 3-byte body
    s.Inject({0x80, 0xB1});        // unknown control
    s.Inject({0x80, 0xCE, 0x01});  // UA with information
    EXPECT_TRUE(s.owner.acks.empty());
    EXPECT_TRUE(s.Take().empty());
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
}

TEST(LinkControl, CheckNr)
{
    struct Case { int nr, va, vs, result; };
    const Case cases[] = {
        {0, 0, 0, 0}, {2, 0, 2, 0}, {1, 0, 2, 1}, {0, 0, 2, 2}, {3, 0, 2, 3}, {7, 0, 2, 3},
        {1, 7, 1, 0}, {0, 7, 1, 1}, {7, 7, 1, 2}, {6, 7, 1, 3}, {5, 5, 5, 0}, {6, 5, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkControl::CheckNr(c.nr, c.va, c.vs), c.result) << c.nr << " " << c.va << " " << c.vs;
}

// The I-frame table, written per state as the link's documentation lists it,
// against the transition rows.
TEST(LinkTables, InformationFrameRows)
{
    struct Cell { int action; int next; };  // next -1: same
    const int Z = bv::linktab::kNoAction;
    // selector → states 2, 3, 4, 5
    const Cell table[16][4] = {
        {{9, 4}, {9, 5}, {16, -1}, {16, -1}},
        {{6, 4}, {6, 5}, {5, -1}, {5, -1}},
        {{0, -1}, {0, -1}, {0, 2}, {0, 3}},
        {{1, -1}, {1, -1}, {1, 2}, {1, 3}},
        {{13, 4}, {13, 5}, {17, -1}, {17, -1}},
        {{8, 4}, {8, 5}, {7, -1}, {7, -1}},
        {{2, -1}, {2, -1}, {2, 2}, {2, 3}},
        {{3, -1}, {3, -1}, {3, 2}, {3, 3}},
        {{39, 4}, {39, 5}, {Z, -1}, {Z, -1}},
        {{36, 4}, {36, 5}, {38, -1}, {38, -1}},
        {{25, -1}, {25, -1}, {25, 2}, {25, 3}},
        {{26, -1}, {26, -1}, {26, 2}, {26, 3}},
        {{27, 0}, {27, 0}, {35, 0}, {35, 0}},
        {{30, 0}, {30, 0}, {15, 0}, {15, 0}},
        {{14, 0}, {14, 0}, {14, 0}, {14, 0}},
        {{4, 0}, {4, 0}, {4, 0}, {4, 0}},
    };
    for (int sel = 0; sel < 16; ++sel) {
        for (int st = 2; st <= 5; ++st) {
            const auto* row = bv::linktab::Find(bv::LinkEvent::Info, st, sel);
            ASSERT_NE(row, nullptr) << sel << "/" << st;
            const Cell& want = table[sel][st - 2];
            EXPECT_EQ(row->action, want.action) << "selector " << sel << " state " << st;
            EXPECT_EQ(bv::linktab::NextState(row->next, st), want.next < 0 ? st : want.next)
                << "selector " << sel << " state " << st;
        }
        EXPECT_EQ(bv::linktab::Find(bv::LinkEvent::Info, 0, sel), nullptr);
        EXPECT_EQ(bv::linktab::Find(bv::LinkEvent::Info, 1, sel), nullptr);
        EXPECT_EQ(bv::linktab::Find(bv::LinkEvent::Info, 6, sel), nullptr);
    }
}

// RR, RNR and REJ rows in states 2 to 5, as the documentation lists them.
TEST(LinkTables, SupervisoryFrameRows)
{
    const int Z = bv::linktab::kNoAction;
    struct Want { int low; int high; int next; };  // action in states 2/3 and 4/5; next: -2 clear, -3 busy
    auto clearOf = [](int st) { return st <= 3 ? 2 : 4; };
    auto busyOf = [](int st) { return st <= 3 ? 3 : 5; };
    auto check = [&](bv::LinkEvent ev, int sel, Want w) {
        for (int st = 2; st <= 5; ++st) {
            const auto* row = bv::linktab::Find(ev, st, sel);
            ASSERT_NE(row, nullptr) << int(ev) << "/" << sel << "/" << st;
            EXPECT_EQ(row->action, st <= 3 ? w.low : w.high) << int(ev) << " selector " << sel << " state " << st;
            const int next = w.next == -2 ? clearOf(st) : w.next == -3 ? busyOf(st) : w.next;
            EXPECT_EQ(bv::linktab::NextState(row->next, st), next) << int(ev) << " selector " << sel << " state " << st;
        }
    };
    for (bool rnr : {false, true}) {
        const bv::LinkEvent ev = rnr ? bv::LinkEvent::Rnr : bv::LinkEvent::Rr;
        const int keep = rnr ? -3 : -2;
        for (int sel : {0, 4, 8})
            check(ev, sel, {16, 16, keep});
        for (int sel : {1, 9})
            check(ev, sel, {17, 17, keep});
        check(ev, 5, rnr ? Want{17, 17, keep} : Want{18, 18, keep});
        for (int sel : {2, 10})
            check(ev, sel, {Z, Z, keep});
        check(ev, 6, rnr ? Want{Z, Z, keep} : Want{37, 37, keep});
        check(ev, 12, {5, 6, keep});
        check(ev, 13, {7, 8, keep});
        check(ev, 14, {38, 36, keep});
        for (int sel : {3, 7, 11})
            check(ev, sel, {35, 35, 0});
        check(ev, 15, {15, 15, 0});
    }
    for (int sel : {0, 1, 2})
        check(bv::LinkEvent::Rej, sel, {34, 34, -2});
    check(bv::LinkEvent::Rej, 3, {23, 24, -2});
    for (int sel : {4, 5, 6})
        check(bv::LinkEvent::Rej, sel, {35, 35, 0});
    check(bv::LinkEvent::Rej, 7, {15, 15, 0});
}


TEST(LinkControl, AbortDiscardsAndReportsDownOnce)
{
    ScriptedLink s;
    s.BringUp();
    s.Send(P1);
    s.Send(P2);
    s.Send(P3);
    s.Take();
    s.link.Abort();
    EXPECT_TRUE(s.Take().empty()) << "no frame on abort";
    EXPECT_EQ(s.owner.downs, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
    EXPECT_EQ(s.link.QueuedCount() + s.link.UnackedCount(), 0u);
    EXPECT_FALSE(s.t1.Armed());
    s.link.Abort();  // already down: nothing more
    EXPECT_EQ(s.owner.downs, 1);
}

// Keep-alive: with nothing outstanding the link polls every T1 (RR command
// with P); a peer that answers with the final bit keeps it up however long
// it sends nothing else, a peer that stops answering ends it after N2 polls,
// (N2 + 1) x T1 after its last answer. Without keep-alive T1 stays stopped.
TEST(LinkControl, KeepAlivePollsAnIdleLinkAndGivesUpAfterN2UnansweredPolls)
{
    using namespace linktest;
    ScriptedLink s;
    s.link.SetKeepAlive(true);
    s.BringUp();
    s.Send({0x07, 0x88, 0x0D, 0, 0, 0, 1, 0x07});
    ASSERT_EQ(s.Take().size(), 1u);  // the I frame
    s.Inject(DevRR(1));              // acknowledged: nothing outstanding
    s.Take();
    // A device that works for 10 minutes and answers every poll.
    for (int i = 1; i <= 600; ++i) {
        ASSERT_TRUE(s.clock.FireNext()) << "no poll armed after answer " << i - 1;
        const std::vector<Bytes> polls = s.Take();
        ASSERT_EQ(polls.size(), 1u);
        ASSERT_EQ(polls[0], MgrRRPoll(0));
        s.Inject(DevRR(1, 1));       // the final answer
        ASSERT_EQ(s.link.Retries(), 0);
    }
    EXPECT_EQ(s.owner.downs, 0);
    EXPECT_EQ(s.link.State(), bv::kLinkConnected);
    EXPECT_EQ(s.link.KeepAlivePolls(), 600u);
    EXPECT_EQ(s.link.KeepAliveAnswers(), 600u);
    // Its reply ends the work; the link keeps polling for the next one.
    s.Inject(DevI(0, 1, {0x07, 0x88, 0x2D, 0}));
    EXPECT_EQ(s.owner.payloads.size(), 1u);
    s.Take();
    // Then it goes: three unanswered polls, and the fourth expiry ends the link.
    const std::uint64_t last = s.clock.Now();
    for (int i = 1; i <= bv::link::kN2; ++i) {
        ASSERT_TRUE(s.clock.FireNext());
        EXPECT_EQ(s.Take(), std::vector<Bytes>{MgrRRPoll(1)});
    }
    ASSERT_TRUE(s.clock.FireNext());
    EXPECT_EQ(s.owner.downs, 1);
    EXPECT_EQ(s.link.State(), bv::kLinkDisconnected);
    EXPECT_EQ(s.clock.Now() - last, (bv::link::kN2 + 1) * bv::link::kT1Ms);
    EXPECT_FALSE(s.clock.FireNext()) << "T1 left armed after giving up";

    // Without keep-alive the link stops T1 once everything is acknowledged.
    ScriptedLink plain;
    plain.BringUp();
    plain.Send({1, 2, 3});
    plain.Inject(DevRR(1));
    EXPECT_FALSE(plain.clock.FireNext());
}
