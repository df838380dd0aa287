// A device that is alive but works before it answers (a tariff update, the
// memory commit at the end of a written block) keeps the command going as
// long as it answers the link's polls: over the serial line a 30-second
// update succeeds and the user sees "Gerät arbeitet ..." meanwhile; a
// write whose device commits each block for several seconds succeeds; and
// the user's cancel ends a command at once also while the device works.
// (The ISDN remote line has its 30-second case in test_capi_remote.) These
// cases take long and run in their own test program, beside the others.
#include "com/connection/serial_e2e_fixture.h"

#include <chrono>
#include <cstring>

#include "com/link/link_session.h"
#include "com/link/protocol_messages.h"
#include "com/link/work_bounds.h"

using namespace bvtest;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kWorking = "status " + std::string(BV_TR("Gerät arbeitet ...").utf8_str());

TEST_F(SerialE2E, AnUpdateThatTakesThirtySecondsSucceeds)
{
    host.SetReplyDelay(30000);
    bv::DeviceConfig config;
    config.ApplyDefaults(1);
    const auto start = Clock::now();
    EXPECT_EQ(link->RunUpdate(&config), bv::kCommandSuccess) << std::string(ui.error.utf8_str());
    const double took = SecondsSince(start);
    EXPECT_GE(took, 29.5);
    EXPECT_LT(took, 40.0);
    EXPECT_TRUE(ui.Saw(kWorking));
    // The link polled the device all the while, and every poll was answered.
    const bv::LinkControl& l = link->Session().Link();
    EXPECT_GE(l.KeepAlivePolls(), 25u);
    EXPECT_GE(l.KeepAliveAnswers() + 1, l.KeepAlivePolls());
    auto lock = host.Lock();
    ASSERT_FALSE(host.App().Commands().empty());
    EXPECT_EQ(host.App().Commands().back(), bv::cmd::Update());
}

// The device takes 6 seconds for the write request and for each end of a
// block (more than the link's silence limit, far below the write's bound).
TEST_F(SerialE2E, AWriteWhoseDeviceCommitsSlowlySucceeds)
{
    host.SetReplyDelay(6000);
    bv::DeviceConfig config;
    config.ApplyDefaults(1);
    const auto start = Clock::now();
    EXPECT_EQ(link->WriteConfig(&config), bv::kCommandSuccess) << std::string(ui.error.utf8_str());
    EXPECT_GE(SecondsSince(start), 11.5); // the request and the end of the header block
    EXPECT_EQ(host.WritesTaken(), 1);
    EXPECT_TRUE(ui.Saw(kWorking));
}

// Cancel while the device works: the command ends within a second with
// result 3 and no error text.
TEST_F(SerialE2E, CancelWhileTheDeviceWorksEndsWithinASecond)
{
    struct CancellingUi : RecordingUi
    {
        Clock::time_point at{};
        void SetStatus(const wxString& text, bool final) override
        {
            RecordingUi::SetStatus(text, final);
            if (text == BV_TR("Gerät arbeitet ...") && at == Clock::time_point{})
                at = Clock::now();
        }
        bool CancelRequested() override { return at != Clock::time_point{}; }
    } cancelling;
    link->SetCommandUi(&cancelling);
    host.SetReplyDelay(60000);
    bv::DeviceConfig config;
    config.ApplyDefaults(1);
    const auto start = Clock::now();
    EXPECT_EQ(link->RunAutoConf(&config), bv::kCommandCancelled);
    ASSERT_NE(cancelling.at, Clock::time_point{});
    EXPECT_LT(SecondsSince(cancelling.at), 1.0);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_TRUE(cancelling.error.empty());
}

// The bounds of the one table: the long device operations get ten minutes,
// every other step two.
TEST(WorkBounds, LongOperationsGetTenMinutesEveryOtherStepTwo)
{
    EXPECT_EQ(bv::WorkBoundMs(bv::WorkOfCommand(bv::cmd::Update())), 600000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::WorkOfCommand(bv::cmd::AutoConf())), 600000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::WorkOfCommand(bv::cmd::Defaults())), 600000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::WorkOfCommand(bv::cmd::ClearAll())), 120000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::WorkOfCommand(bv::cmd::TraceOn())), 120000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::DeviceWork::Read), 120000u);
    EXPECT_EQ(bv::WorkBoundMs(bv::DeviceWork::Write), 120000u);
}

} // namespace
