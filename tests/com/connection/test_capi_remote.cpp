// The CAPI connections through the system's real libcapi20 and its remote
// module, against a remote-CAPI server on loopback that plays the device
// (RemoteCapiController): the direct controller and the ISDN data call,
// the manager's classes and bvtool. The library reads $HOME/.capi20rc; the
// test's HOME is its own, so a ~/.capi20rc of the machine never counts.
//
// The library keeps its application table in /dev/shm
// (CAPI20_shared_memory.v01000010 and sem.CAPI20_shared_sem.v01000010),
// shared by all processes and left behind: nothing here assumes an empty
// table or particular application ids.
#include "com/connection/capi_test_util.h"

#include "com/connection/bvcom.h"
#include "com/link/link_session.h"
#include "com/link/protocol_messages.h"
#include "config/dialplan_store.h"
#include "support/devsim/remote_capi_controller.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

// One server for the whole test program: the library reads its
// configuration once, when it is first used.
bvsim::RemoteCapiController& Controller()
{
    static bvsim::RemoteCapiController* controller = [] {
        auto* c = new bvsim::RemoteCapiController;
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        if (c->Ok())
            c->WriteCapiRc(std::string(home.utf8_str()));
        return c;
    }();
    return *controller;
}

class RemoteCapi : public bvtest::CapiStoreFixture
{
protected:
    void SetUp() override
    {
        ::unsetenv(bv::kCapiLibraryEnv); // the real library
        ASSERT_TRUE(Controller().Ok()) << Controller().Error();
        CapiStoreFixture::SetUp();
        auto lock = Controller().Lock();
        Controller().SetSilent(false);
        Controller().SetCallClearing(0);
        Controller().Direct().LoadSample(1025);
        Controller().Direct().Options().endWithMessage = true; // 0x2D after the last data message
        Controller().Isdn().App().LoadSample(1025);
    }

    template <typename Link>
    std::unique_ptr<Link> Make()
    {
        auto link = std::make_unique<Link>();
        link->SetCommandUi(&ui);
        return link;
    }

    static bool SameImage(const bv::DeviceConfig& a, const bv::DeviceConfig& b)
    {
        return a.GetDeviceType() == b.GetDeviceType() &&
               std::equal(a.GetHeaderBlock(), a.GetHeaderBlock() + bv::kHeaderSize, b.GetHeaderBlock()) &&
               std::equal(a.GetMainBlock(), a.GetMainBlock() + bv::kMainSize, b.GetMainBlock());
    }

    // A configuration the devices do not have yet.
    static void Change(const bv::DeviceConfig& image, bv::DeviceConfig& config)
    {
        std::vector<std::uint8_t> header(image.GetHeaderBlock(), image.GetHeaderBlock() + bv::kHeaderSize);
        header[40] ^= 0x55;
        config.WriteHeaderBytes(0, header.data(), header.size());
        config.WriteMainBytes(0, image.GetMainBlock(), bv::kMainSize);
    }
};

TEST_F(RemoteCapi, DirectReadWriteAndCommandAreByteExact)
{
    auto link = Make<CBVComDirect>();
    const auto before = Controller().GetCounts();
    bvtest::LogLines log;
    bv::DeviceConfig config;
    ASSERT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << ui.error << "\n" << log.Text();
    {
        auto lock = Controller().Lock();
        EXPECT_TRUE(SameImage(config, Controller().Direct().Image()));
        // Every indication was answered, every acknowledgement arrived.
        const auto counts = Controller().GetCounts();
        EXPECT_EQ(counts.registrations, before.registrations + 1);
        EXPECT_GT(counts.manufacturerResponses, before.manufacturerResponses + 1);
    }
    EXPECT_GT(StoredCalls(), 0);

    bv::DeviceConfig changed;
    Change(config, changed);
    ASSERT_EQ(link->WriteConfig(&changed), bv::kCommandSuccess) << ui.error;
    {
        auto lock = Controller().Lock();
        EXPECT_TRUE(std::equal(changed.GetHeaderBlock(), changed.GetHeaderBlock() + bv::kHeaderSize,
                               Controller().Direct().WrittenHeader().begin()));
        EXPECT_EQ(Controller().Direct().WrittenMain().size(), bv::kMainSize);
    }

    ASSERT_EQ(link->RunClearAll(&config), bv::kCommandSuccess) << ui.error;
    auto lock = Controller().Lock();
    ASSERT_FALSE(Controller().Direct().Commands().empty());
    EXPECT_EQ(Controller().Direct().Commands().back(), bv::cmd::ClearAll());
}

// The remote module's get blocks while nothing is queued: a silent device
// must still end the read by the 2-second supervision.
TEST_F(RemoteCapi, ASilentDirectDeviceEndsTheReadAfterTwoSeconds)
{
    auto link = Make<CBVComDirect>();
    Controller().SetSilent(true);
    bv::DeviceConfig config;
    const auto t0 = Clock::now();
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
    const auto took = Clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(CBVComDirect::kSupervisionMs - 100));
    EXPECT_LT(took, std::chrono::milliseconds(CBVComDirect::kSupervisionMs + 700));
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::NoAnswer);
    EXPECT_EQ(StoredCalls(), 0);
}

TEST_F(RemoteCapi, IsdnReadWriteAndDialledCommandAreByteExact)
{
    auto link = Make<CBVComIsdn>();
    const auto before = Controller().GetCounts();
    bvtest::LogLines log;
    bv::DeviceConfig config;
    ASSERT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << ui.error << "\n" << log.Text();
    {
        auto lock = Controller().Lock();
        EXPECT_TRUE(SameImage(config, Controller().Isdn().App().Image()));
        const auto counts = Controller().GetCounts();
        EXPECT_EQ(counts.calls, before.calls + 1);
        EXPECT_EQ(counts.clearedCalls, before.clearedCalls + 1);
        EXPECT_GT(counts.dataB3Responses, before.dataB3Responses);
    }
    EXPECT_GT(StoredCalls(), 0);
    EXPECT_EQ(link->OutstandingSendBuffers(), 0);

    bv::DeviceConfig changed;
    Change(config, changed);
    ASSERT_EQ(link->WriteConfig(&changed), bv::kCommandSuccess) << ui.error << "\n" << log.Text();
    {
        auto lock = Controller().Lock();
        EXPECT_TRUE(std::equal(changed.GetHeaderBlock(), changed.GetHeaderBlock() + bv::kHeaderSize,
                               Controller().Isdn().App().WrittenHeader().begin()));
        EXPECT_EQ(Controller().Isdn().App().WrittenMain().size(), bv::kMainSize);
    }

    ASSERT_EQ(link->RunClearAll(&config), bv::kCommandSuccess) << ui.error;
    const std::string pin = config.GetDialPlanStore().GetPin();
    ASSERT_FALSE(Controller().Dialled().empty());
    EXPECT_EQ(Controller().Dialled().back(), "*87*" + pin + "##30*");
}

TEST_F(RemoteCapi, ASilentIsdnDeviceEndsWithinTheSupervisionTime)
{
    auto link = Make<CBVComIsdn>();
    Controller().SetSilent(true);
    bv::DeviceConfig config;
    const auto t0 = Clock::now();
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(bv::LinkSession::kInactivityMs + 1500));
    EXPECT_EQ(ui.error.BeforeFirst(wxT('\n')), BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::NoAnswer);
    EXPECT_EQ(StoredCalls(), 0);
}

// A device that works 30 seconds before it sends the configuration: the
// link polls it over the B channel meanwhile, the device answers, and the
// read succeeds (the user sees "Gerät arbeitet ...").
TEST_F(RemoteCapi, AnIsdnReadWhoseDeviceWorksThirtySecondsSucceeds)
{
    auto link = Make<CBVComIsdn>();
    {
        auto lock = Controller().Lock();
        Controller().Isdn().App().Options().replyDelayMs = 30000;
    }
    bvtest::LogLines log;
    bv::DeviceConfig config;
    const auto t0 = Clock::now();
    const int result = link->ReadConfig(&config);
    const auto took = Clock::now() - t0;
    {
        auto lock = Controller().Lock();
        Controller().Isdn().App().Options().replyDelayMs = 0;
    }
    ASSERT_EQ(result, bv::kCommandSuccess) << ui.error << "\n" << log.Text();
    EXPECT_GE(took, std::chrono::milliseconds(29500));
    EXPECT_LT(took, std::chrono::seconds(40));
    EXPECT_TRUE(ui.Saw("status " + std::string(BV_TR("Gerät arbeitet ...").utf8_str())));
    EXPECT_GE(link->Session().Link().KeepAlivePolls(), 25u);
    auto lock = Controller().Lock();
    EXPECT_TRUE(SameImage(config, Controller().Isdn().App().Image()));
}

// A call the network does not put through names the network's reason:
// not answered, busy, rejected; reads and dialled commands alike.
TEST_F(RemoteCapi, AnIsdnCallThatIsNotPutThroughNamesTheNetworksReason)
{
    struct Case
    {
        std::uint16_t reason;
        bv::FailureCause cause;
        const char* says;
    };
    const Case cases[] = {
        {0x3493, bv::FailureCause::IsdnNotAnswered, "Teilnehmer nimmt nicht ab, 0x3493"},
        {0x3491, bv::FailureCause::IsdnBusy, "Teilnehmer besetzt, 0x3491"},
        {0x3495, bv::FailureCause::IsdnRejected, "Anruf abgewiesen, 0x3495"},
    };
    auto link = Make<CBVComIsdn>();
    bv::DeviceConfig config;
    config.ApplyDefaults(1025);
    for (const Case& c : cases) {
        Controller().SetCallClearing(c.reason);
        const auto t0 = Clock::now();
        EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
        EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
        EXPECT_EQ(link->GetFailure().cause, c.cause) << std::hex << c.reason;
        EXPECT_EQ(std::string(link->GetFailure().detail.utf8_str()), c.says);
        EXPECT_EQ(ui.error, bv::FailureText(BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"),
                                            link->GetFailure()));
        EXPECT_NE(ui.error.find(wxString::FromUTF8(c.says)), wxString::npos) << ui.error;

        EXPECT_EQ(link->RunUpdate(&config), bv::kCommandFailure);
        EXPECT_EQ(link->GetFailure().cause, c.cause);
        EXPECT_TRUE(ui.error.StartsWith(BV_TR("Beim Senden des Befehls ist ein Fehler aufgetreten!") + wxT("\n")))
            << ui.error;
    }
    Controller().SetCallClearing(0);
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << ui.error;
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::None);
}

// A device that does not pick up: once the set-up time is over the call is
// cleared (DISCONNECT_REQ, the network's DISCONNECT_IND) before the
// application goes, for a read and for a dialled command alike.
TEST_F(RemoteCapi, AnUnansweredIsdnCallIsClearedAfterTheSetUpTime)
{
    constexpr unsigned kSetupMs = 500;
    auto link = Make<CBVComIsdn>();
    link->SetCallSetupMs(kSetupMs);
    bv::DeviceConfig image;
    {
        auto lock = Controller().Lock();
        image.WriteHeaderBytes(0, Controller().Isdn().App().Image().GetHeaderBlock(), bv::kHeaderSize);
        image.WriteMainBytes(0, Controller().Isdn().App().Image().GetMainBlock(), bv::kMainSize);
    }
    Controller().SetUnanswered(true);
    struct Restore
    {
        ~Restore() { Controller().SetUnanswered(false); }
    } restore;
    for (const bool dial : {false, true}) {
        SCOPED_TRACE(dial ? "dialled command" : "read");
        const auto before = Controller().GetCounts();
        bv::DeviceConfig config;
        const auto t0 = Clock::now();
        EXPECT_EQ(dial ? link->RunClearAll(&image) : link->ReadConfig(&config), bv::kCommandFailure);
        const auto took = Clock::now() - t0;
        EXPECT_GE(took, std::chrono::milliseconds(kSetupMs - 50));
        EXPECT_LT(took, std::chrono::milliseconds(kSetupMs + CBVComIsdn::kReleaseMs));
        EXPECT_FALSE(ui.error.empty());
        const auto after = Controller().GetCounts();
        EXPECT_EQ(after.calls, before.calls + 1);
        EXPECT_EQ(after.clearingRequests, before.clearingRequests + 1);
        EXPECT_EQ(after.clearedCalls, before.clearedCalls + 1);
    }
    EXPECT_EQ(StoredCalls(), 0);
}

// bvtool on the CAPI links, as a script runs it: its HOME is this test's,
// so it finds the same .capi20rc.
class RemoteCapiTool : public RemoteCapi
{
protected:
    void SetUp() override
    {
        RemoteCapi::SetUp();
        wxString bin, home;
        ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
        wxGetEnv(wxT("HOME"), &home);
        tool = std::string(bin.utf8_str()) + "/bvtool";
        dir = std::string(home.utf8_str()) + "/capi-tests";
    }
    int Run(const std::string& args)
    {
        // English texts whatever the test's locale.
        const std::string cmd = "LC_ALL=en_US.UTF-8 LANGUAGE=en XDG_CONFIG_HOME='" + dir + "' '" + tool + "' " + args + " --calllog '" +
                                std::string(store.Path().utf8_str()) + "' > '" + dir + "/out.txt' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const
    {
        std::ifstream in(dir + "/out.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool SameAsFile(const std::string& file, const bv::DeviceConfig& image) const
    {
        bv::DeviceConfig config;
        return config.Load(wxString::FromUTF8(dir + "/" + file)) && SameImage(config, image);
    }
    std::string tool, dir;
};

TEST_F(RemoteCapiTool, ReadsOverBothLinksAndFailsFastOnASilentDevice)
{
    ASSERT_EQ(Run("read capi '" + dir + "/direct.cnf'"), 0) << Output();
    ASSERT_EQ(Run("read --controller 1 isdn:0471358620 '" + dir + "/isdn.cnf'"), 0) << Output();
    {
        auto lock = Controller().Lock();
        EXPECT_TRUE(SameAsFile("direct.cnf", Controller().Direct().Image()));
        EXPECT_TRUE(SameAsFile("isdn.cnf", Controller().Isdn().App().Image()));
    }
    EXPECT_GT(StoredCalls(), 0);
    EXPECT_EQ(Run("command capi clearall"), 0) << Output();
    // A dialled command needs the device's configuration (type, PIN).
    EXPECT_EQ(Run("command isdn clearlast"), 2);
    const std::size_t dialled = Controller().Dialled().size();
    EXPECT_EQ(Run("command --config '" + dir + "/isdn.cnf' isdn clearlast"), 0) << Output();
    ASSERT_EQ(Controller().Dialled().size(), dialled + 1);
    EXPECT_EQ(Controller().Dialled().back().substr(0, 4), "*87*");
    // Commands are dialled codes: they cannot reach a device by its number.
    EXPECT_EQ(Run("command isdn:0471358620 clearall"), 2);

    Controller().SetSilent(true);
    const auto t0 = Clock::now();
    EXPECT_EQ(Run("read capi '" + dir + "/silent.cnf'"), 1);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3));
    // The error line in the user's language (English here), with its cause.
    EXPECT_NE(Output().find("An error occurred while reading the data!\nThe device does not answer.\n"),
              std::string::npos)
        << Output();
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir + "/silent.cnf")));
}

} // namespace
