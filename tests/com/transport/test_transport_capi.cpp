// The CAPI binding against the fake CAPI library (selected through
// BV_CAPI_LIBRARY like any other), and without any library.
#include "com/transport/capi_application.h"
#include "com/transport/fake_capi/fake_capi_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock since t0, rounded down. The "at once" checks
// compare this against 50 ms, and the wait tests use it to time each slice.
long MsSince(Clock::time_point t0)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// Reads a little-endian 16-bit field at off. For example, bytes 0xFF, 0x80 at offset 4 give
// 0x80FF. There is no bounds check, so off + 1 must lie inside m.
unsigned U16(const Bytes& m, std::size_t off) { return m[off] | (m[off + 1] << 8); }

// A message as a device would send it: header plus parameters.
Bytes Message(std::uint16_t cmd, std::uint16_t number, const Bytes& params, std::uint16_t appl = 1)
{
    // Total size is the 8-byte header plus the parameters, and the length field written below
    // holds this full size.
    Bytes m(8 + params.size());
    // Header fields in wire order: total length, application id, command word, message number.
    // Each one is then split into a low byte followed by a high byte.
    const unsigned header[] = {unsigned(m.size()), appl, cmd, number};
    for (int i = 0; i < 4; ++i) {
        // For example, cmd 0x82FF is stored as 0xFF at offset 4 and 0x82 at offset 5, which is
        // what U16 reads back.
        m[2 * i] = static_cast<unsigned char>(header[i]);
        m[2 * i + 1] = static_cast<unsigned char>(header[i] >> 8);
    }
    std::copy(params.begin(), params.end(), m.begin() + 8);
    return m;
}

// SetUp points the binding's library variable at the fake before any test constructs a
// CapiApplication. The member fake opens the same library file, so settings made through it are
// the ones the binding sees.
class CapiBinding : public ::testing::Test
{
protected:
    // The third argument 1 overwrites any value already set in the environment, so the fake is
    // loaded whatever the machine is configured with.
    void SetUp() override { ::setenv(bv::kCapiLibraryEnv, BV_FAKE_CAPI_PATH, 1); }
    // Unsetting the variable means later tests, including the ones without a library, start with
    // no value set.
    void TearDown() override { ::unsetenv(bv::kCapiLibraryEnv); }

    // Built with the fixture, before SetUp runs. Its constructor calls reset, so every test starts
    // from the fake's default state.
    bvtest::FakeCapi fake{BV_FAKE_CAPI_PATH};
};

TEST_F(CapiBinding, RegistersOneApplicationWithTheFixedParameters)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.IsLoaded()) << capi.Library().Error();
    EXPECT_EQ(capi.Library().Path(), wxString::FromUTF8(BV_FAKE_CAPI_PATH));
    // The fake is told to answer registration with info 0 and application id 42, and ApplId is
    // then expected to return 42.
    fake.set_register(0, 42);
    ASSERT_TRUE(capi.RegisterApplication()) << capi.LastError();
    EXPECT_EQ(capi.ApplId(), 42u);
    // last_register fills the three values passed to the most recent register call. The test
    // expects 1, 2 and 1024.
    unsigned params[3];
    fake.last_register(params);
    EXPECT_EQ(params[0], 1u);
    EXPECT_EQ(params[1], 2u);
    EXPECT_EQ(params[2], 1024u);

    // A second registration releases the first: one application at a time.
    ASSERT_TRUE(capi.RegisterApplication());
    // Only one registration may remain in the fake after registering again, which shows the first
    // one was released.
    EXPECT_EQ(fake.registered(), 1u);
    capi.ReleaseApplication();
    EXPECT_EQ(capi.ApplId(), 0u);
    EXPECT_EQ(fake.registered(), 0u);
    // No application is registered at this point. The release count stays at 2: one from
    // re-registering and one from the explicit release above.
    capi.ReleaseApplication(); // no second release call
    EXPECT_EQ(fake.calls("release"), 2u);
}

TEST_F(CapiBinding, FailedRegistrationsFailAtOnceAndSendNothing)
{
    // Each case sets what isinstalled and register report, then the info and the number of
    // register calls it expects. An installed result of 0x1009 must stop the binding before
    // register is called at all.
    struct Case
    {
        const char* name;
        unsigned installed, registerInfo, applId, expectedInfo, registerCalls;
    } cases[] = {
        {"no controller", 0x1009, 0, 1, 0x1009, 0},
        {"registration refused", 0, 0x1108, 1, 0x1108, 1},
        {"application id 0", 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The fixture's fake lives across loop iterations, so its state and counters are reset for
        // each case.
        fake.reset();
        fake.set_installed(c.installed);
        fake.set_register(c.registerInfo, c.applId);
        bv::CapiApplication capi;
        auto t0 = Clock::now();
        EXPECT_FALSE(capi.RegisterApplication()) << c.name;
        // A failing registration must return without waiting or retrying, which the 50 ms bound
        // checks.
        EXPECT_LT(MsSince(t0), 50) << c.name;
        EXPECT_EQ(capi.ApplId(), 0u) << c.name;
        EXPECT_EQ(capi.LastInfo(), c.expectedInfo) << c.name;
        EXPECT_FALSE(capi.LastError().empty()) << c.name;
        EXPECT_EQ(fake.calls("register"), c.registerCalls) << c.name;
        // After a failed registration, nothing may reach the fake: send and receive both fail and
        // put_count stays 0.
        EXPECT_FALSE(capi.SendMessage(0, 0x80FF, "d", 1)) << c.name;
        EXPECT_EQ(capi.GetMessage(), nullptr) << c.name;
        EXPECT_EQ(fake.put_count(), 0u) << c.name;
    }
}

// There is no fixture here. Each case sets the library variable only around construction, so the
// expected results depend on the path being read in the constructor.
TEST(CapiWithoutLibrary, EveryOperationFailsAtOnce)
{
    struct Case
    {
        const char* name;
        std::string library;
        // The substring expected in the load error: the system message for a missing file, or the
        // name of the missing symbol.
        const wxChar* reason;
    } cases[] = {
        {"missing library", "/nonexistent/libcapi20.so.3", wxT("No such file")},
        {"library without wait-for-message", BV_FAKE_CAPI_PARTIAL_PATH, wxT("capi20_waitformessage")},
    };
    for (const Case& c : cases) {
        ::setenv(bv::kCapiLibraryEnv, c.library.c_str(), 1);
        // The variable is removed right after this line, so every check below depends on what the
        // constructor loaded.
        bv::CapiApplication capi;
        ::unsetenv(bv::kCapiLibraryEnv);
        EXPECT_FALSE(capi.IsLoaded()) << c.name;
        EXPECT_NE(capi.Library().Error().Find(c.reason), wxNOT_FOUND) << c.name << ": " << capi.Library().Error();
        auto t0 = Clock::now();
        EXPECT_FALSE(capi.RegisterApplication()) << c.name;
        // Without a library, registration reports kCapiNotInstalled, and the error text names the
        // missing library.
        EXPECT_EQ(capi.LastInfo(), bv::kCapiNotInstalled) << c.name;
        EXPECT_NE(capi.LastError().Find(wxT("No CAPI library")), wxNOT_FOUND) << c.name;
        EXPECT_FALSE(capi.SendMessage(0, 0x80FF, "d", 1)) << c.name;
        EXPECT_EQ(capi.GetMessage(), nullptr) << c.name;
        EXPECT_LT(MsSince(t0), 50) << c.name;
    }
    // The partial library was never called.
    bvtest::FakeCapi partial(BV_FAKE_CAPI_PARTIAL_PATH);
    // Here the path is passed to the constructor directly instead of through the environment
    // variable.
    bv::CapiApplication capi(wxString::FromUTF8(BV_FAKE_CAPI_PARTIAL_PATH));
    EXPECT_FALSE(capi.RegisterApplication());
    // The control object above opened the same partial library and shares its counters. Zero calls
    // shows the binding refused the library before calling into it.
    EXPECT_EQ(partial.calls("isinstalled") + partial.calls("register"), 0u);
}

TEST_F(CapiBinding, RequestsAreNumberedAndResponsesAnswerTheirIndication)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    // Format letters take the arguments in order. As the first request, this message gets number
    // 0, and the next one gets 1.
    ASSERT_TRUE(capi.SendMessage(0, 0x80FF, "ddwbwwb", 1, 0x00565251u, 21, 5, 1, 1, 0));
    ASSERT_TRUE(capi.SendMessage(0, 0x8002, "dw", 1, 2));
    // A response to a received indication takes the indication's number ...
    const Bytes ind = Message(0x82FF, 0x1234, {1, 0, 0, 0});
    ASSERT_TRUE(capi.SendMessage(ind.data(), 0x83FF, "ddwb", 1, 0x00565251u, 21, 0));
    // ... or a plain number as it is.
    ASSERT_TRUE(capi.SendMessage(0x4321, 0x8303, "d", 0x101));
    // An empty format with no arguments still sends a message. As the third request it takes
    // number 2.
    ASSERT_TRUE(capi.SendMessage(0, 0x80FF, "", {}));

    ASSERT_EQ(fake.put_count(), 5u);
    const Bytes first = fake.Put(0);
    // 24 bytes is 8 of header plus 16 of parameters from "ddwbwwb" (4+4+2+1+2+2+1).
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(U16(first, 0), 24u);
    EXPECT_EQ(U16(first, 2), 1u);
    EXPECT_EQ(U16(first, 4), 0x80FFu);
    // Requests are numbered 0, 1 and 2 in the order sent. The two responses carry 0x1234 and
    // 0x4321 instead.
    const unsigned expectedNumbers[] = {0, 1, 0x1234, 0x4321, 2};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(U16(fake.Put(i), 6), expectedNumbers[i]) << "message " << i;

    // Registering again starts the numbering afresh.
    ASSERT_TRUE(capi.RegisterApplication());
    // MessageNumber reports the number the next request will take.
    EXPECT_EQ(capi.MessageNumber(), 0);
}

// 0x8001 requests are sent: numbers run from 0 to 0x7FFF, and the request at index 0x8000 gets 0
// again.
TEST_F(CapiBinding, RequestNumbersWrapAfter0x7FFF)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    for (unsigned i = 0; i < 0x8001; ++i)
        ASSERT_TRUE(capi.SendMessage(0, 0x80FF, "b", 0));
    ASSERT_EQ(fake.put_count(), 0x8001u);
    EXPECT_EQ(U16(fake.Put(0x7FFE), 6), 0x7FFEu);
    EXPECT_EQ(U16(fake.Put(0x7FFF), 6), 0x7FFFu);
    EXPECT_EQ(U16(fake.Put(0x8000), 6), 0u);
}

TEST_F(CapiBinding, AMessageThatCannotBeBuiltIsNotSentAndKeepsTheNumber)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    std::vector<std::uint8_t> block(600, 0);
    // 600 raw bytes exceed the 504-byte parameter limit, so the message cannot be built and the
    // error names that limit.
    EXPECT_FALSE(capi.SendMessage(0, 0x80FF, "m", 600, block.data()));
    EXPECT_NE(capi.LastError().Find(wxT("504")), wxNOT_FOUND) << capi.LastError();
    EXPECT_EQ(fake.put_count(), 0u);
    // The failed build does not use up a number, so the next request still gets 0.
    EXPECT_EQ(capi.MessageNumber(), 0);
    ASSERT_TRUE(capi.SendMessage(0, 0x80FF, "b", 0));
    EXPECT_EQ(U16(fake.Put(0), 6), 0u);
}

TEST_F(CapiBinding, ReceivesScriptedMessagesInOrder)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    // Nothing is queued yet, so GetMessage returns null instead of blocking.
    EXPECT_EQ(capi.GetMessage(), nullptr);

    // A responder playing the other side: every request is confirmed with its number.
    fake.set_responder(
        [](const unsigned char* msg, unsigned, void* ctx) {
            auto* f = static_cast<bvtest::FakeCapi*>(ctx);
            // The fake calls the responder on each put, with ctx pointing at the fixture's fake.
            // Offset 5 is the command's high byte, and 0x80 marks a request.
            if (msg[5] == 0x80) {
                // Bytes 2 to 7 of the request are copied (application id, command low byte,
                // number) and the high byte is set to 0x81. The parameter bytes 1, 1, 0, 0 read
                // back as U32(8) = 0x101.
                unsigned char conf[14] = {14, 0, msg[2], msg[3], msg[4], 0x81, msg[6], msg[7], 1, 1, 0, 0, 0, 0};
                f->queue_raw(conf, sizeof conf);
            }
        },
        &fake);
    ASSERT_TRUE(capi.SendMessage(0, 0x8002, "d", 1));
    fake.Queue(Message(0x8203, 9, {1, 1, 0, 0}));
    // A length of 4 is below the 8-byte header.
    fake.Queue({4, 0, 1, 0}); // damaged: shorter than a header

    const std::uint8_t* m = capi.GetMessage();
    ASSERT_NE(m, nullptr);
    bv::CapiMessageView conf(m);
    EXPECT_EQ(conf.CommandWord(), 0x8102);
    EXPECT_EQ(conf.Number(), 0);
    EXPECT_EQ(conf.U32(8), 0x101u);
    m = capi.GetMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(bv::CapiMessageView(m).CommandWord(), 0x8203);
    // The damaged message is dropped without being returned, and the queue is then empty.
    EXPECT_EQ(capi.GetMessage(), nullptr); // the damaged one is dropped
    EXPECT_EQ(capi.GetMessage(), nullptr);
}

TEST_F(CapiBinding, WaitComesBackEverySliceThroughTheYieldHook)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    std::vector<long> hookTimes;
    auto t0 = Clock::now();
    // The hook records a timestamp on each call. The test expects successive calls no more than 80
    // ms apart while waiting.
    capi.SetYieldHook([&] { hookTimes.push_back(MsSince(t0)); });

    // The device thread queues an indication after 200 ms, and the loop must receive it between
    // 190 and 400 ms.
    std::thread device([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fake.Queue(Message(0x82FF, 3, {}));
    });
    const std::uint8_t* msg = nullptr;
    // Bounded at 2 s so that a wait which never returns cannot hang the test.
    while (!(msg = capi.GetMessage()) && MsSince(t0) < 2000)
        capi.WaitForSignal();
    long took = MsSince(t0);
    device.join();

    ASSERT_NE(msg, nullptr);
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 400);
    // At least 4 hook calls within about 200 ms shows the wait returns in slices instead of
    // blocking until the message arrives.
    ASSERT_GE(hookTimes.size(), 4u);
    for (std::size_t i = 1; i < hookTimes.size(); ++i)
        EXPECT_LE(hookTimes[i] - hookTimes[i - 1], 80) << "slice " << i;

    // Without a registered application the wait sleeps its slice instead of spinning.
    capi.ReleaseApplication();
    hookTimes.clear();
    t0 = Clock::now();
    // With no application, WaitForSignal(30) returns false only after roughly its 30 ms slice,
    // calling the hook exactly once.
    EXPECT_FALSE(capi.WaitForSignal(30));
    EXPECT_GE(MsSince(t0), 25);
    EXPECT_EQ(hookTimes.size(), 1u);
}

TEST_F(CapiBinding, ReleaseFromAnotherThreadEndsTheWait)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    std::atomic<bool> running{true};
    // The finisher clears running before releasing, so the loop stops at its next check once the
    // wait returns.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        running = false;
        capi.ReleaseApplication();
    });
    auto t0 = Clock::now();
    while (running && MsSince(t0) < 2000)
        if (!capi.GetMessage())
            capi.WaitForSignal();
    finisher.join();
    // Release must end the wait within 150 ms after the 100 ms delay.
    EXPECT_LT(MsSince(t0), 250);
    EXPECT_EQ(fake.registered(), 0u);
}

TEST_F(CapiBinding, DataB3GoesThroughData64BothWays)
{
    bv::CapiApplication capi;
    ASSERT_TRUE(capi.RegisterApplication());
    const std::uint8_t frame[] = {0x40, 0xC0, 0x7E, 0x01};
    ASSERT_TRUE(capi.SendDataB3Request(0x10101, frame, sizeof frame, 7));
    const Bytes put = fake.Put(0);
    // The length field says 30 (header plus parameters), and the 4 frame bytes follow it in the
    // same put record, making 34 bytes.
    ASSERT_EQ(put.size(), 30u + sizeof frame);
    EXPECT_EQ(U16(put, 0), 30u);
    EXPECT_EQ(U16(put, 4), 0x8086u);
    // The first argument appears as three little-endian bytes at offset 8, the frame length at 16
    // and the handle 7 at 18.
    EXPECT_EQ(put[8] | (put[9] << 8) | (put[10] << 16), 0x10101);
    EXPECT_EQ(U16(put, 16), sizeof frame);
    EXPECT_EQ(U16(put, 18), 7u);
    EXPECT_EQ(U16(put, 20), 0u);
    EXPECT_EQ(Bytes(put.begin() + 30, put.end()), Bytes(frame, frame + sizeof frame));

    // 22 parameter bytes make a 30-byte indication, with the data length 3 at offset 16 and the
    // handle 2 at 18. The 64-bit field at 22 to 29 stays zero, so the payload is the three bytes
    // appended behind the message.
    Bytes ind = Message(0x8286, 5, Bytes(22, 0));
    ind[16] = 3;
    ind[18] = 2;
    ind.insert(ind.end(), {0xAA, 0x55, 0x0F});
    fake.Queue(ind);
    const std::uint8_t* m = capi.GetMessage();
    ASSERT_NE(m, nullptr);
    bv::CapiMessageView view(m);
    ASSERT_NE(view.DataB3Payload(), nullptr);
    EXPECT_EQ(Bytes(view.DataB3Payload(), view.DataB3Payload() + view.DataB3Length()), Bytes({0xAA, 0x55, 0x0F}));
    EXPECT_EQ(view.DataB3Handle(), 2);
}

TEST_F(CapiBinding, DestructionReleasesAStillRegisteredApplication)
{
    {
        bv::CapiApplication capi;
        ASSERT_TRUE(capi.RegisterApplication());
        // Registered in the fake while capi is in scope.
        EXPECT_EQ(fake.registered(), 1u);
    }
    // Leaving the scope ran the destructor, which released the application.
    EXPECT_EQ(fake.registered(), 0u);
}

// The system's library on a machine without ISDN controller: registration
// fails at once with "not installed". Skipped where the library is missing
// (or a controller is present).
TEST(CapiSystemLibrary, WithoutControllerRegistrationFailsAtOnce)
{
    // The default library path is passed directly, bypassing the environment variable.
    bv::CapiApplication capi(wxString::FromUTF8(bv::kCapiDefaultLibrary));
    if (!capi.IsLoaded())
        GTEST_SKIP() << "no system CAPI library: " << capi.Library().Error();
    auto t0 = Clock::now();
    bool registered = capi.RegisterApplication();
    if (registered)
        GTEST_SKIP() << "a CAPI controller is installed here";
    // Missing hardware must be reported within 500 ms, with info kCapiNotInstalled.
    EXPECT_LT(MsSince(t0), 500);
    EXPECT_EQ(capi.LastInfo(), bv::kCapiNotInstalled) << capi.LastError();
}

} // namespace
