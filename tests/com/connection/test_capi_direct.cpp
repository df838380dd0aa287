// The direct CAPI connection against the fake CAPI library playing a device
// that is its own CAPI controller: manufacturer messages carry the device
// messages of the simulator (DeviceSimulator, direct variant).
#include "com/connection/capi_test_util.h"

#include "com/connection/bvcom.h"
#include "com/link/protocol_messages.h"
#include "support/devsim/device_simulator.h"

#include <chrono>

namespace {

using bvtest::Bytes;
using bvtest::U16;
using bvtest::U32;

constexpr unsigned kReq = 0x80FF, kConf = 0x81FF, kInd = 0x82FF, kResp = 0x83FF;
constexpr unsigned kManufacturer = 'Q' | ('R' << 8) | ('V' << 16);

// Plays the device behind the fake library: opens on the opening request,
// hands every data request's device message to the simulator and sends the
// simulator's messages back as manufacturer indications.
struct DirectDevice
{
    bvsim::DeviceSimulator sim{bv::LinkVariant::Direct};
    bvtest::FakeCapi* fake = nullptr;
    bool silent = false;
    bool foreignClassFirst = false; // an indication of class 22 before anything else
    unsigned number = 100;
    int openings = 0;
    int dataMessagesSent = 0;
    std::vector<Bytes> deviceMessages; // what the simulator received

    void Indicate(unsigned cls, const Bytes& message)
    {
        Bytes p;
        bvtest::PutLe(p, 1, 4);
        bvtest::PutLe(p, kManufacturer, 4);
        bvtest::PutLe(p, cls, 2);
        p.push_back(static_cast<unsigned char>(message.size()));
        p.insert(p.end(), message.begin(), message.end());
        fake->Queue(bvtest::CapiMessage(kInd, number++, p));
    }

    void OnPut(const Bytes& m)
    {
        if (bvtest::CommandWord(m) != kReq)
            return;
        fake->Queue(bvtest::CapiMessage(kConf, U16(m, 6), {1, 0, 0, 0, 0, 0}));
        if (m.size() == 24 && m[18] == 5) {
            ++openings;
            if (foreignClassFirst)
                Indicate(22, {0x07, 0x88, 0x2D, 0, 0, 0, 0});
            return;
        }
        const std::size_t n = m[23];
        Bytes message(m.begin() + 24, m.begin() + 24 + std::min<std::size_t>(n, m.size() - 24));
        deviceMessages.push_back(message);
        if (!silent)
            sim.OnMessage(message.data(), message.size());
    }

    void Attach(bvtest::FakeCapi& f)
    {
        fake = &f;
        sim.Options().maxMessageData = 200;
        sim.SetEmit([this](const Bytes& message) {
            if (message.size() > 2 && message[2] == bv::msg::kData)
                ++dataMessagesSent;
            Indicate(21, message);
        });
        f.set_responder(
            [](const unsigned char* msg, unsigned length, void* ctx) {
                static_cast<DirectDevice*>(ctx)->OnPut(Bytes(msg, msg + length));
            },
            this);
    }
};

class DirectCapi : public bvtest::CapiFixture
{
protected:
    void SetUp() override
    {
        CapiFixture::SetUp();
        device.Attach(fake);
        link = std::make_unique<CBVComDirect>();
        link->SetCommandUi(&ui);
    }
    void TearDown() override
    {
        link.reset();
        CapiFixture::TearDown();
    }

    // Device messages the manager sent, by code.
    int SentWithCode(std::uint8_t code) const
    {
        int count = 0;
        for (const Bytes& m : device.deviceMessages)
            count += m.size() > 2 && m[2] == code;
        return count;
    }

    DirectDevice device;
    std::unique_ptr<CBVComDirect> link;
};

TEST_F(DirectCapi, ReadsTheConfigurationWithOneAcknowledgementPerDataMessage)
{
    for (unsigned type : {1u, 1025u}) {
        SCOPED_TRACE(type);
        fake.reset(); // also drops the responder
        fake.set_register(0, 1);
        device.Attach(fake);
        device.deviceMessages.clear();
        device.dataMessagesSent = 0;
        device.number = 100;
        const int acksBefore = device.sim.AcksReceived();
        device.sim.LoadSample(type);
        device.sim.Options().endWithMessage = true; // 0x2D after the last data message
        bvtest::LogLines log;
        bv::DeviceConfig config;
        ASSERT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << ui.error << "\n" << log.Text();

        EXPECT_EQ(config.GetDeviceType(), type);
        EXPECT_TRUE(std::equal(config.GetHeaderBlock(), config.GetHeaderBlock() + bv::kHeaderSize,
                               device.sim.Image().GetHeaderBlock()));
        if (type == 1025) {
            EXPECT_TRUE(std::equal(config.GetMainBlock(), config.GetMainBlock() + bv::kMainSize,
                                   device.sim.Image().GetMainBlock()));
        }
        // The opening request first, then the read request in a data request.
        const std::vector<Bytes> puts = Puts();
        ASSERT_GE(puts.size(), 2u);
        const Bytes& opening = puts[0];
        EXPECT_EQ(opening.size(), 24u);
        EXPECT_EQ(bvtest::CommandWord(opening), kReq);
        EXPECT_EQ(U32(opening, 8), 1u);
        EXPECT_EQ(U32(opening, 12), kManufacturer);
        EXPECT_EQ(Bytes(opening.begin() + 16, opening.end()), (Bytes{21, 0, 5, 1, 0, 1, 0, 0}));
        const Bytes readRequest(puts[1].begin() + 18, puts[1].end());
        EXPECT_EQ(readRequest, (Bytes{12, 2, 0, 0, 0, 7, 0x07, 0x88, 0x1A, 0, 0, 0, 0}));
        // One acknowledgement per data message, each the fixed structure.
        EXPECT_GT(device.dataMessagesSent, 1);
        EXPECT_EQ(SentWithCode(bv::msg::kAck), device.dataMessagesSent);
        EXPECT_EQ(device.sim.AcksReceived() - acksBefore, device.dataMessagesSent);
        for (const Bytes& m : PutsOf(kReq)) {
            if (m.size() > 26 && m[26] == 0x1B) {
                EXPECT_EQ(Bytes(m.begin() + 18, m.end()),
                          (Bytes{0x0C, 0x02, 0, 0, 0, 0x07, 0x07, 0x88, 0x1B, 0, 0, 0, 0}));
            }
        }
        // Every indication answered with its own number; the application released.
        const std::vector<Bytes> responses = PutsOf(kResp);
        // (the 0x2D ends the exchange and releases the application first)
        ASSERT_EQ(static_cast<int>(responses.size()), device.dataMessagesSent);
        for (std::size_t i = 0; i < responses.size(); ++i) {
            EXPECT_EQ(U16(responses[i], 6), 100 + i);
            EXPECT_EQ(Bytes(responses[i].begin() + 16, responses[i].end()), (Bytes{21, 0, 0}));
        }
        EXPECT_EQ(fake.registered(), 0u);
        EXPECT_TRUE(log.Has("CBVComDirect::StateMachine(0,14)"));
        EXPECT_TRUE(log.Has("CBVComDirect::StateMachine(3,17)"));
    }
}

TEST_F(DirectCapi, WritesTheConfigurationBlockByBlock)
{
    bv::DeviceConfig config;
    device.sim.LoadSample(1025);
    const bv::DeviceConfig& image = device.sim.Image();
    std::vector<std::uint8_t> header(image.GetHeaderBlock(), image.GetHeaderBlock() + bv::kHeaderSize);
    header[40] ^= 0x55; // something the device does not have yet
    config.WriteHeaderBytes(0, header.data(), header.size());
    config.WriteMainBytes(0, image.GetMainBlock(), bv::kMainSize);
    ASSERT_EQ(link->WriteConfig(&config), bv::kCommandSuccess) << ui.error;
    EXPECT_EQ(device.sim.WrittenHeader(), header);
    EXPECT_TRUE(std::equal(device.sim.WrittenMain().begin(), device.sim.WrittenMain().end(), config.GetMainBlock()));
    EXPECT_EQ(device.sim.WrittenMain().size(), bv::kMainSize);
    // The first block goes out at once after the opening request, with code 0x0A.
    ASSERT_FALSE(device.deviceMessages.empty());
    EXPECT_EQ(device.deviceMessages[0][2], 0x0A);
    EXPECT_EQ(SentWithCode(bv::msg::kRead), 0);
    EXPECT_EQ(fake.registered(), 0u);
}

TEST_F(DirectCapi, ACommandSucceedsOnTheDevicesFirstMessage)
{
    device.sim.LoadSample(1);
    device.sim.Options().callsWithCommand = true; // the first answer is a data message, not 0x2D
    bv::DeviceConfig config;
    ASSERT_EQ(link->RunClearAll(&config), bv::kCommandSuccess) << ui.error;
    ASSERT_EQ(device.sim.Commands().size(), 1u);
    EXPECT_EQ(device.sim.Commands()[0], bv::cmd::ClearAll());
    EXPECT_EQ(fake.registered(), 0u);
    EXPECT_EQ(PutsOf(kResp).size(), 0u); // the first indication ended the exchange
}

TEST_F(DirectCapi, AProviderTextLongerThan30CharactersIsCut)
{
    device.sim.LoadSample(1);
    bv::DeviceConfig config;
    const wxString name = wxT("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    ASSERT_EQ(link->RunClearProvider(&config, name), bv::kCommandSuccess) << ui.error;
    ASSERT_EQ(device.sim.Commands().size(), 1u);
    const Bytes expected = bv::cmd::ClearProvider(name.Left(30));
    EXPECT_EQ(device.sim.Commands()[0], expected);
    EXPECT_EQ(expected.size(), 32u);
}

TEST_F(DirectCapi, ASilentDeviceEndsTheReadAfterTwoSeconds)
{
    device.silent = true;
    device.foreignClassFirst = true; // answered, but no device message
    bvtest::LogLines log;
    bv::DeviceConfig config;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 3500);
    EXPECT_EQ(ui.error, bv::FailureText(BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"),
                                        link->GetFailure()));
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::NoAnswer);
    EXPECT_EQ(PutsOf(kResp).size(), 1u); // the class-22 indication
    EXPECT_TRUE(log.Has("CBVComDirect::StateMachine(3,16)"));
    EXPECT_FALSE(log.Has("CBVComDirect::StateMachine(3,17)"));
    EXPECT_EQ(link->GetState(), CBVComDirect::kIdle);
    EXPECT_EQ(fake.registered(), 0u);
    EXPECT_EQ(StoredCalls(), 0);
}

// The user's cancel ends a wait for a silent device at once (result 3, no
// error text), without waiting for the 2-second supervision.
TEST_F(DirectCapi, CancelEndsTheWaitAtOnce)
{
    device.silent = true;
    struct CancellingUi : bvtest::RecordingUi
    {
        int pumps = 0;
        void Pump() override { ++pumps; }
        bool CancelRequested() override { return pumps >= 3; }
    } cancelling;
    link->SetCommandUi(&cancelling);
    bv::DeviceConfig config;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_TRUE(cancelling.error.empty());
    EXPECT_EQ(link->GetState(), CBVComDirect::kIdle);
    EXPECT_EQ(fake.registered(), 0u);
}

// Over direct CAPI the first block goes out with the opening request: a
// write that the device never answers is a partial write from the start,
// whether it fails after the supervision time or the user cancels it. The
// user is told (OfferResend) instead of an error text.
TEST_F(DirectCapi, AWriteEndedAfterItsFirstBlockIsPartial)
{
    device.silent = true;
    struct ResendUi : bvtest::RecordingUi
    {
        bool cancel = false;
        int offers = 0;
        wxString told;
        bool CancelRequested() override { return cancel && pumps >= 3; }
        bool OfferResend(const wxString& text) override
        {
            ++offers;
            told = text;
            return false;
        }
    } resend;
    link->SetCommandUi(&resend);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        resend.cancel = cancel;
        resend.pumps = resend.offers = 0;
        bvtest::LogLines log;
        bv::DeviceConfig config;
        config.ApplyDefaults(1025);
        EXPECT_EQ(link->WriteConfig(&config), bv::kCommandPartialWrite);
        EXPECT_EQ(link->PartialWriteCancelled(), cancel);
        const bv::WrittenBlocks written = link->GetWrittenBlocks();
        EXPECT_EQ(written.blocks, 1u);
        EXPECT_EQ(written.headerBytes, bv::DeviceProtocol::kBlockSize);
        EXPECT_FALSE(written.headerEnded);
        EXPECT_TRUE(resend.error.empty());
        EXPECT_EQ(resend.offers, 1);
        EXPECT_TRUE(resend.told.Contains(BV_TR("Das Gerät kann jetzt einen Teil der neuen und einen Teil der "
                                               "bisherigen Konfiguration enthalten.")));
        EXPECT_TRUE(log.Has(std::string("PutConfig ") + (cancel ? "cancelled" : "failed") +
                            " after part of the configuration went to the device (1 block: header block 144 of 452 "
                            "bytes without its end mark; main block not begun)"));
        EXPECT_EQ(fake.registered(), 0u);
    }
}

TEST_F(DirectCapi, WithoutAControllerTheCommandFailsAtOnceAndSendsNothing)
{
    fake.set_installed(0x1009);
    bv::DeviceConfig config;
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
    EXPECT_EQ(link->RunUpdate(&config), bv::kCommandFailure);
    EXPECT_EQ(fake.put_count(), 0u);
    // The cause below the command's text: no controller, with the package and the menu to turn to.
    EXPECT_EQ(link->GetFailure().cause, bv::FailureCause::CapiController);
    EXPECT_EQ(link->GetFailure().detail, wxT("CAPI 0x1009"));
    EXPECT_EQ(ui.error, bv::FailureText(BV_TR("Beim Senden des Befehls ist ein Fehler aufgetreten!"), link->GetFailure()));
    EXPECT_NE(ui.error.find(wxT("libcapi20-3")), wxString::npos) << ui.error;
}

TEST(DirectCapiWithoutLibrary, CommandsFailAtOnceWithTheirErrorText)
{
    ::setenv(bv::kCapiLibraryEnv, "/nonexistent/libcapi20.so.3", 1);
    bvtest::RecordingUi ui;
    CBVComDirect link;
    link.SetCommandUi(&ui);
    bv::DeviceConfig config;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(link.ReadConfig(&config), bv::kCommandFailure);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_EQ(link.GetFailure().cause, bv::FailureCause::CapiLibrary);
    EXPECT_NE(link.GetFailure().detail.find(wxT("/nonexistent/libcapi20.so.3")), wxString::npos);
    EXPECT_EQ(ui.error, bv::FailureText(BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"), link.GetFailure()));
    EXPECT_NE(ui.error.find(wxT("libcapi20-3")), wxString::npos) << ui.error;
    EXPECT_EQ(ui.events, (std::vector<std::string>{"begin " + std::string(BV_TR("Daten auslesen...").utf8_str()), "end"}));
    ::unsetenv(bv::kCapiLibraryEnv);
}

} // namespace
