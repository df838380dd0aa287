// The ISDN remote connection against the fake CAPI library playing the
// network and a device reachable by a data call (the simulator behind a
// device-role link of the ISDN variant, every byte bit-reversed on the line).
#include "com/connection/capi_test_util.h"

#include "com/connection/bvcom.h"
#include "com/link/link_session.h"
#include "config/dialplan_store.h"
#include "support/devsim/device_simulator.h"
#include "support/time_zone.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using bvtest::Bytes;
using bvtest::U16;
using bvtest::U32;

// Fixed call identifiers the fake network hands out for every call; the NCCI carries the PLCI
// 0x0101 in its low 16 bits, as CAPI builds an NCCI from its PLCI.
constexpr unsigned kPlci = 0x0101, kNcci = 0x010101;

// Mirrors the bit order: bit i of b becomes bit 7-i of the result. For example, 0x01 gives 0x80
// and 0x06 (bits 1 and 2) gives 0x60. Applying it twice returns the original byte, so the same
// function both encodes bytes for the line and decodes them.
unsigned char Reverse(unsigned char b)
{
    unsigned char r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= static_cast<unsigned char>(0x80 >> i);
    return r;
}

// Concatenates the fields in the order given. Each pair is a value and its byte width, appended by
// PutLe. For example, {{kPlci, 4}, {0, 2}} yields a six-byte parameter block.
Bytes Params(std::initializer_list<std::pair<unsigned, int>> fields)
{
    Bytes p;
    for (const auto& f : fields)
        bvtest::PutLe(p, f.first, f.second);
    return p;
}

// Reads the CAPI structure at off; off moves behind it.
Bytes Struct(const Bytes& m, std::size_t& off)
{
    // Past the end of the message the result is empty and off stays put.
    if (off >= m.size())
        return {};
    // The first byte is the structure's length, and the returned bytes include it. So {3, 'a',
    // 'b', 'c'} comes back whole and off advances by 4.
    const std::size_t n = m[off];
    // A structure whose declared length runs past the message end is clipped to what is there.
    Bytes s(m.begin() + off, m.begin() + std::min(m.size(), off + 1 + n));
    // After a clipped structure off lies beyond the message, so every later call returns empty.
    off += 1 + n;
    return s;
}

// The network and the device at the other end of the call.
struct IsdnNetwork
{
    // NoAnswer: the call is taken (CONNECT_CONF) but never answered;
    // NoConfirmation: not even the CONNECT_REQ is confirmed.
    enum class Answer { Connect, SetupAck, Refuse, LoseB3, NoAnswer, NoConfirmation };
    // Chooses how CONNECT_REQ and CONNECT_B3_REQ are answered. The tests change it per case, and
    // it keeps its value until changed.
    Answer answer = Answer::Connect;
    bool ignoreClearing = false; // DISCONNECT_REQ gets no confirmation and no DISCONNECT_IND
    // Set by Attach; Queue and OnPut dereference it, so Attach must run before any message is put.
    bvtest::FakeCapi* fake = nullptr;
    bvsim::SimulatedDevice device{nullptr, bv::LinkVariant::Isdn};
    // Message numbers for indications the network originates, starting at 200 and rising with each
    // Queue. Confirmations instead echo the number of the request they answer.
    unsigned number = 200;
    // Guards the numbers recorded from CONNECT_REQ and the line log, which OnPut writes and the
    // test reads afterwards.
    std::mutex lock;
    // Copied from the last CONNECT_REQ with their length bytes included. The tests compare them
    // byte for byte.
    Bytes calledNumber, callingNumber, callingSubaddress;
    std::vector<Bytes> lineOut; // DATA_B3_REQ data as it went on the line
    // Counts every DATA_B3_REQ, alongside the bytes kept in lineOut.
    int dataB3Requests = 0;

    // Builds a message under the network's own next number and appends data behind it, as a
    // DATA_B3_IND carries its payload. The message is handed to the fake for the link to fetch.
    void Queue(unsigned cmd, const Bytes& params, const Bytes& data = {})
    {
        Bytes m = bvtest::CapiMessage(cmd, number++, params);
        m.insert(m.end(), data.begin(), data.end());
        fake->Queue(m);
    }

    // Plays the network for each message the link puts. A request gets a confirmation under the
    // request's own number n, and where the call proceeds, an indication with a fresh number via
    // Queue.
    void OnPut(const Bytes& m)
    {
        const unsigned cmd = bvtest::CommandWord(m);
        // The message number sits at offset 6 of the CAPI header, after the total length,
        // application id and command words.
        const unsigned n = U16(m, 6);
        switch (cmd) {
        case 0x8005: // LISTEN_REQ
            // LISTEN_CONF: controller 1 and Info 0, so every listen succeeds.
            Queue(0x8105, Params({{1, 4}, {0, 2}}));
            break;
        case 0x8002: { // CONNECT_REQ
            // Parameters start at 14: the 8-byte header, the 4-byte controller and the 2-byte CIP
            // value. Then come called number, calling number, called subaddress (skipped below)
            // and calling subaddress.
            std::size_t off = 14;
            {
                std::lock_guard<std::mutex> g(lock);
                calledNumber = Struct(m, off);
                callingNumber = Struct(m, off);
                Struct(m, off);
                callingSubaddress = Struct(m, off);
            }
            // No confirmation means the link never learns a PLCI. The test expects no
            // DISCONNECT_REQ in this case.
            if (answer == Answer::NoConfirmation)
                break;
            const bool refuse = answer == Answer::Refuse;
            // CONNECT_CONF under the request's number; a nonzero Info marks the refusal.
            fake->Queue(bvtest::CapiMessage(0x8102, n, Params({{kPlci, 4}, {refuse ? 0x3301u : 0u, 2}})));
            // Refused or unanswered calls get no further indication. With NoAnswer the link holds
            // a PLCI it must clear itself once its set-up time runs out.
            if (refuse || answer == Answer::NoAnswer)
                break;
            // SetupAck answers with an INFO_IND instead of CONNECT_ACTIVE_IND, so the call is
            // never reported active. Dialled commands still succeed in that case.
            if (answer == Answer::SetupAck)
                Queue(0x8208, Params({{kPlci, 4}, {0x800D, 2}, {0, 1}}));
            else
                Queue(0x8203, Params({{kPlci, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
            break;
        }
        // B3 set-up happens only on calls that carry data, namely reads and writes; commands that
        // only dial never put this.
        case 0x8082: { // CONNECT_B3_REQ
            const bool lose = answer == Answer::LoseB3;
            // CONNECT_B3_CONF with the NCCI. Under LoseB3 its Info is nonzero and no active
            // indication follows, so the link must clear the call itself.
            fake->Queue(bvtest::CapiMessage(0x8182, n, Params({{kNcci, 4}, {lose ? 0x2001u : 0u, 2}})));
            if (!lose) {
                // The device mode comes from the calling subaddress. A seven-byte structure
                // (length 6, type 0x80, 'KZTN' and a letter) ending in 'Q' selects the read side.
                // Reads send 'Q' and writes 'R'.
                device.SetIsdnRead(callingSubaddress.size() == 7 && callingSubaddress[6] == 'Q');
                // CONNECT_B3_ACTIVE_IND: the B channel is up and data may flow.
                Queue(0x8283, Params({{kNcci, 4}, {0, 1}}));
            }
            break;
        }
        case 0x8086: { // DATA_B3_REQ: the data follows the 30-byte message in the record
            // The Data length word is at 16 and the handle at 18, after the 8-byte header, the
            // NCCI and the 4-byte Data pointer.
            const unsigned length = U16(m, 16), handle = U16(m, 18);
            // The payload begins where the message's own length word says the message ends,
            // clipped to the record.
            Bytes line(m.begin() + std::min<std::size_t>(m.size(), U16(m, 0)), m.end());
            // Only the declared Data length counts, even if the record holds more.
            line.resize(std::min<std::size_t>(line.size(), length));
            {
                std::lock_guard<std::mutex> g(lock);
                lineOut.push_back(line);
                ++dataB3Requests;
            }
            // DATA_B3_CONF echoes the handle. The read test expects no send buffers outstanding at
            // the end, which depends on each handle being confirmed.
            fake->Queue(bvtest::CapiMessage(0x8186, n, Params({{kNcci, 4}, {handle, 2}, {0, 2}})));
            // The device sees plain bytes, so the line's bit reversal is undone before feeding.
            Bytes plain(line);
            for (auto& b : plain)
                b = Reverse(b);
            device.Feed(plain.data(), plain.size());
            break;
        }
        case 0x8084: // DISCONNECT_B3_REQ: the B channel goes, and the device's link with it
            // The device's link ends before the confirmations are queued, so it sends nothing
            // further on this call.
            device.Link().Abort();
            fake->Queue(bvtest::CapiMessage(0x8184, n, Params({{kNcci, 4}, {0, 2}})));
            Queue(0x8284, Params({{kNcci, 4}, {0, 2}, {0, 1}}));
            break;
        case 0x8004: // DISCONNECT_REQ
            // With ignoreClearing set, the link gets neither DISCONNECT_CONF nor DISCONNECT_IND.
            // It must give up after its release time instead.
            if (ignoreClearing)
                break;
            fake->Queue(bvtest::CapiMessage(0x8104, n, Params({{kPlci, 4}, {0, 2}})));
            // DISCONNECT_IND follows the confirmation, carrying a nonzero reason.
            Queue(0x8204, Params({{kPlci, 4}, {0x3490, 2}}));
            break;
        // Any other command word gets no answer.
        default:
            break;
        }
    }

    // Binds the network to a fake. The tests call it again after each fake.reset() so the new fake
    // answers too.
    void Attach(bvtest::FakeCapi& f)
    {
        fake = &f;
        // Every chunk the device outputs becomes one DATA_B3_IND whose bytes are bit-reversed, as
        // they would travel on the line.
        device.SetOutput([this](const std::uint8_t* bytes, std::size_t size) {
            Bytes line(bytes, bytes + size);
            for (auto& b : line)
                b = Reverse(b);
            // DATA_B3_IND: NCCI, Data, length, handle, flags, Data64 (set by the fake).
            Queue(0x8286, Params({{kNcci, 4}, {0, 4}, {unsigned(size), 2}, {0, 2}, {0, 2}, {0, 4}, {0, 4}}), line);
        });
        // The context pointer carries this network into the stateless callback. Each put message
        // then reaches OnPut as a copy.
        f.set_responder(
            [](const unsigned char* msg, unsigned length, void* ctx) {
                static_cast<IsdnNetwork*>(ctx)->OnPut(Bytes(msg, msg + length));
            },
            this);
    }
};

// A command UI that answers the destination question.
struct AskingUi : bvtest::RecordingUi
{
    bool accept = false;
    wxString enter;
    // The numbers the link offered as defaults, one per question, in order.
    std::vector<wxString> defaults;
    // Only an accepted question overwrites the number; a refusal leaves it as offered and returns
    // false.
    bool AskDestination(wxString& number) override
    {
        defaults.push_back(number);
        if (accept)
            number = enter;
        return accept;
    }
};

// Each test gets a fresh network attached to the fixture's fake before any link exists.
class IsdnCapi : public bvtest::CapiFixture
{
protected:
    void SetUp() override
    {
        CapiFixture::SetUp();
        network.Attach(fake);
    }
    void TearDown() override
    {
        // The link goes first: it refers to the fake and to the fixture's UI, which base teardown
        // and member destruction remove.
        link.reset();
        CapiFixture::TearDown();
    }
    // Tests that write settings do so before calling this.
    void MakeLink()
    {
        link = std::make_unique<CBVComIsdn>();
        link->SetCommandUi(&asking);
    }
    // A configuration holding the simulator's image of the given type.
    void LoadImage(bv::DeviceConfig& config, unsigned type)
    {
        // The simulator holds the sample afterwards too, so the network's device answers with the
        // same image the configuration gets.
        network.device.App().LoadSample(type);
        const bv::DeviceConfig& image = network.device.App().Image();
        config.WriteHeaderBytes(0, image.GetHeaderBlock(), bv::kHeaderSize);
        config.WriteMainBytes(0, image.GetMainBlock(), bv::kMainSize);
    }
    // Returns the bytes from `from` on as text, or an empty string if `from` lies past the end.
    // With 2 it skips a number's length and type bytes.
    static std::string Text(const Bytes& s, std::size_t from)
    {
        return from <= s.size() ? std::string(s.begin() + from, s.end()) : std::string();
    }

    IsdnNetwork network;
    AskingUi asking;
    std::unique_ptr<CBVComIsdn> link;
};

TEST_F(IsdnCapi, ReadsTheConfigurationOverTheFramedLinkWithBitReversal)
{
    MakeLink();
    // BV_ISDN_TYPE, if set, limits the loop to the device type it names.
    const char* only = std::getenv("BV_ISDN_TYPE");
    for (unsigned type : {1u, 1025u}) {
        if (only && std::to_string(type) != only)
            continue;
        SCOPED_TRACE(type);
        network.device.App().LoadSample(type);
        bvtest::LogLines log;
        bv::DeviceConfig config;
        ASSERT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << asking.error << "\n" << log.Text();
        EXPECT_EQ(config.GetDeviceType(), type);
        EXPECT_TRUE(std::equal(config.GetHeaderBlock(), config.GetHeaderBlock() + bv::kHeaderSize,
                               network.device.App().Image().GetHeaderBlock()));
        // Called number: length 10, type byte 0x80, then the digits.
        EXPECT_EQ(network.calledNumber, (Bytes{10, 0x80, '4', '7', '1', '3', '5', '8', '6', '2', '0'}));
        // No own number is configured, so the calling number is an empty structure holding only
        // its zero length byte.
        EXPECT_EQ(network.callingNumber, (Bytes{0}));
        EXPECT_EQ(network.callingSubaddress, (Bytes{6, 0x80, 'K', 'Z', 'T', 'N', 'Q'}));
        // The call was cleared from the B3 level down, and the listener reset.
        const std::vector<Bytes> listens = PutsOf(0x8005);
        // The first LISTEN_REQ sets the mask at offset 12 and the second resets it to zero, which
        // withdraws the listener.
        ASSERT_EQ(listens.size(), 2u);
        EXPECT_EQ(U32(listens[0], 12), 0x1FFu);
        EXPECT_EQ(U32(listens[1], 12), 0u);
        EXPECT_EQ(PutsOf(0x8084).size(), 1u);
        EXPECT_EQ(PutsOf(0x8004).size(), 1u);
        EXPECT_EQ(fake.registered(), 0u);
        EXPECT_EQ(link->OutstandingSendBuffers(), 0);
        EXPECT_EQ(link->GetState(), CBVComIsdn::kIdle);
        // A fresh fake for the next type: put records start empty and the network has to be
        // attached again.
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
    }
    // The read also stored call records from the device.
    EXPECT_GT(StoredCalls(), 0);
}

TEST_F(IsdnCapi, WritesAConfigurationWithOwnNumberAndPrefix)
{
    // Prefix "0" and own number "123" show up as a leading '0' in the called number (length 11
    // instead of 10) and as the calling number's digits.
    bv::settings::Write(bv::settings::Amtprefix, wxT("0"));
    bv::settings::Write(bv::settings::Absendnummer, wxT("123"));
    MakeLink();
    bv::DeviceConfig config;
    LoadImage(config, 1025);
    Bytes header(config.GetHeaderBlock(), config.GetHeaderBlock() + bv::kHeaderSize);
    // One header byte changed, so the device must receive this edited header rather than its own
    // image.
    header[40] ^= 0x5A;
    config.WriteHeaderBytes(0, header.data(), header.size());
    bvtest::LogLines log;
    ASSERT_EQ(link->WriteConfig(&config), bv::kCommandSuccess) << asking.error << "\n" << log.Text();
    EXPECT_EQ(network.device.App().WrittenHeader(), header);
    EXPECT_EQ(network.device.App().WrittenMain().size(), bv::kMainSize);
    EXPECT_EQ(network.calledNumber, (Bytes{11, 0x80, '0', '4', '7', '1', '3', '5', '8', '6', '2', '1'}));
    EXPECT_EQ(network.callingNumber, (Bytes{5, 0x00, 0x80, '1', '2', '3'}));
    // A write call ends its subaddress in 'R', where reads use 'Q'.
    EXPECT_EQ(network.callingSubaddress, (Bytes{6, 0x80, 'K', 'Z', 'T', 'N', 'R'}));
    // Data handles run 0..7 and wrap.
    const std::vector<Bytes> data = PutsOf(0x8086);
    ASSERT_GT(data.size(), 8u);
    // With more than eight data requests, the ninth (i = 8) reuses handle 0.
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(U16(data[i], 18), i % 8);
    // On the line every byte is bit-reversed: the device takes the link up
    // only from the reversed bytes, and the line bytes differ from them.
    ASSERT_FALSE(network.lineOut.empty());
    Bytes plain(network.lineOut[0]);
    for (auto& b : plain)
        b = Reverse(b);
    // Reversal changes the first line chunk, so a link-up at the device proves the data went on
    // the line reversed.
    EXPECT_NE(plain, network.lineOut[0]);
    EXPECT_GE(network.device.LinkUps(), 1);
    EXPECT_EQ(fake.registered(), 0u);
}

TEST_F(IsdnCapi, ARefusedCallAndALostB3ConnectionFail)
{
    MakeLink();
    struct Case
    {
        IsdnNetwork::Answer answer;
        std::size_t b3Requests, disconnects;
        bv::FailureCause cause;
    } cases[] = {{IsdnNetwork::Answer::Refuse, 0, 0, bv::FailureCause::IsdnRejected},
                 {IsdnNetwork::Answer::LoseB3, 1, 1, bv::FailureCause::DeviceRefused}};
    for (const Case& c : cases) {
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
        network.answer = c.answer;
        network.device.App().LoadSample(1);
        bv::DeviceConfig config;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
        // Both failures are answered at once, so no timeout may be waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
        EXPECT_EQ(link->GetFailure().cause, c.cause) << bv::FailureCauseName(link->GetFailure().cause);
        EXPECT_EQ(asking.error, bv::FailureText(BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"),
                                                link->GetFailure()));
        EXPECT_EQ(PutsOf(0x8082).size(), c.b3Requests);
        EXPECT_EQ(PutsOf(0x8004).size(), c.disconnects);
        // Neither case may send data.
        EXPECT_EQ(PutsOf(0x8086).size(), 0u);
        EXPECT_EQ(fake.registered(), 0u);
    }
}

// A CONNECT_REQ the library refuses at put time fails at once; a call that
// connects but never carries data is cleared after the link's inactivity
// time (or earlier, when the link's own set-up gives up).
TEST_F(IsdnCapi, ARefusedRequestAndASilentCallEndInBoundedTime)
{
    MakeLink();
    {
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
        // The fake refuses this put with the given code, so ReadConfig must fail without waiting
        // for any answer.
        fake.refuse_put(0x8002, 0x1108); // CONNECT_REQ: "message queue full"
        bv::DeviceConfig config;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
        EXPECT_EQ(asking.error.BeforeFirst(wxT('\n')), BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
        EXPECT_EQ(fake.registered(), 0u);
    }
    {
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
        network.device.App().LoadSample(1);
        // The link comes up and answers the polls, but no data follows: the
        // device is alive and working, and the read ends by its work bound
        // (shortened here).
        network.device.App().Options().stallAfter = 0;
        constexpr unsigned kBoundMs = 3000;
        // The work bound drives this case's end. It is restored right after the read so that later
        // reads run unbounded.
        link->Session().SetWorkBoundMs(kBoundMs);
        bv::DeviceConfig config;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(link->ReadConfig(&config), bv::kCommandFailure);
        const auto took = std::chrono::steady_clock::now() - t0;
        link->Session().SetWorkBoundMs(0);
        // Allowed window: from 2800 ms up to 4500 ms.
        EXPECT_GE(took, std::chrono::milliseconds(kBoundMs - 200));
        EXPECT_LT(took, std::chrono::milliseconds(kBoundMs + 1500));
        EXPECT_EQ(PutsOf(0x8084).size(), 1u); // the B channel cleared
        EXPECT_EQ(PutsOf(0x8004).size(), 1u); // and the call
        EXPECT_EQ(fake.registered(), 0u);
    }
}

// Cancel while the device sends: the link is disconnected, the call cleared,
// the command ends within a second with result 3 and no error text.
TEST_F(IsdnCapi, CancelClearsTheCallWithinASecond)
{
    MakeLink();
    network.device.App().LoadSample(1025);
    // 2000 copies of one call record make the transfer long enough to cancel partway.
    network.device.App().CallRecords() = std::vector<Bytes>(2000, network.device.App().CallRecords().front());
    struct CancellingUi : AskingUi
    {
        unsigned threshold = 0;
        std::chrono::steady_clock::time_point at{};
        void ShowProgress(unsigned position, unsigned range) override
        {
            AskingUi::ShowProgress(position, range);
            // Only the first progress past the threshold sets the time, so later progress cannot
            // push it back.
            if (position > threshold && at == std::chrono::steady_clock::time_point{})
                at = std::chrono::steady_clock::now();
        }
        // Cancellation is requested from that moment on and stays requested.
        bool CancelRequested() override { return at != std::chrono::steady_clock::time_point{}; }
    } ui;
    ui.threshold = 2000;
    link->SetCommandUi(&ui);
    bv::DeviceConfig config;
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandCancelled);
    // Measured from the cancel request, not from the command's start.
    EXPECT_LT(std::chrono::steady_clock::now() - ui.at, std::chrono::seconds(1));
    // A cancelled command reports no error text.
    EXPECT_TRUE(ui.error.empty());
    EXPECT_EQ(PutsOf(0x8004).size(), 1u);
    EXPECT_EQ(fake.registered(), 0u);
}

// A call nobody answers ends after the set-up time: the call is cleared
// (DISCONNECT_REQ for its PLCI) and the application released only then, or
// after the clearing time when the network does not confirm the clearing. A
// call request without a PLCI has nothing to clear.
TEST_F(IsdnCapi, AnUnansweredCallIsClearedBeforeTheApplicationIsReleased)
{
    // A short set-up time keeps each case under the test's time limits.
    constexpr unsigned kSetupMs = 300;
    MakeLink();
    // Every case below must last at least this long.
    link->SetCallSetupMs(kSetupMs);
    bv::DeviceConfig router;
    LoadImage(router, 1);
    struct Case
    {
        const char* what;
        IsdnNetwork::Answer answer;
        bool ignoreClearing;
        bool dial;
        std::size_t disconnects;
        // Lower bound of each case's duration. The case where clearing goes unconfirmed adds the
        // link's release time.
        unsigned atLeastMs;
    } cases[] = {
        {"read, not answered", IsdnNetwork::Answer::NoAnswer, false, false, 1, kSetupMs},
        {"dialled command, not answered", IsdnNetwork::Answer::NoAnswer, false, true, 1, kSetupMs},
        {"clearing not confirmed", IsdnNetwork::Answer::NoAnswer, true, false, 1,
         kSetupMs + CBVComIsdn::kReleaseMs},
        {"call request not confirmed", IsdnNetwork::Answer::NoConfirmation, false, false, 0, kSetupMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
        network.answer = c.answer;
        network.ignoreClearing = c.ignoreClearing;
        bv::DeviceConfig config;
        const auto t0 = std::chrono::steady_clock::now();
        // The dialled case runs a command for the router configuration; the others read.
        EXPECT_EQ(c.dial ? link->RunClearAll(&router) : link->ReadConfig(&config), bv::kCommandFailure);
        const auto took = std::chrono::steady_clock::now() - t0;
        // 50 ms slack below the bound, 1500 ms above it.
        EXPECT_GE(took, std::chrono::milliseconds(c.atLeastMs - 50));
        EXPECT_LT(took, std::chrono::milliseconds(c.atLeastMs + 1500));
        EXPECT_FALSE(asking.error.empty());
        const std::vector<Bytes> clearing = PutsOf(0x8004);
        ASSERT_EQ(clearing.size(), c.disconnects);
        if (!clearing.empty()) {
            // The PLCI is the first parameter, at offset 8, and must be the one CONNECT_CONF gave.
            EXPECT_EQ(U32(clearing[0], 8), kPlci);
        }
        // The clearing went before the listener was withdrawn and the
        // application released.
        const std::vector<Bytes> puts = Puts();
        ASSERT_FALSE(puts.empty());
        // The last put is the LISTEN_REQ that withdraws the listener, so every clearing came
        // before it.
        EXPECT_EQ(bvtest::CommandWord(puts.back()), 0x8005u);
        EXPECT_EQ(fake.calls("release"), 1u);
        EXPECT_EQ(fake.registered(), 0u);
        // No call became active, so no B channel was requested.
        EXPECT_EQ(PutsOf(0x8082).size(), 0u);
    }
    network.ignoreClearing = false;
}

TEST_F(IsdnCapi, CommandsDialTheirCodeAndHangUp)
{
    bv::settings::Write(bv::settings::Amtprefix, wxT("0"));
    MakeLink();
    bv::DeviceConfig pbx, router;
    LoadImage(pbx, 1025);
    LoadImage(router, 1);
    // The telephone system's command digits embed this PIN; the router's use its command prefix.
    const std::string pin = pbx.GetDialPlanStore().GetPin();
    const std::string prefix(router.GetCommandPrefix().ToAscii());
    struct Case
    {
        bv::DeviceConfig* config;
        std::function<int(CBVComIsdn&, bv::DeviceConfig*)> run;
        std::string digits;
        IsdnNetwork::Answer answer;
    } cases[] = {
        {&pbx, [](CBVComIsdn& l, bv::DeviceConfig* c) { return l.RunClearLast(c); }, "0*87*" + pin + "##31*",
         IsdnNetwork::Answer::Connect},
        {&router, [](CBVComIsdn& l, bv::DeviceConfig* c) { return l.RunClearLast(c); }, "0" + prefix + "41*",
         IsdnNetwork::Answer::SetupAck},
        {&router, [](CBVComIsdn& l, bv::DeviceConfig* c) { return l.RunClearProvider(c, wxT("12")); },
         "0" + prefix + "4212*", IsdnNetwork::Answer::Connect},
        {&pbx, [](CBVComIsdn& l, bv::DeviceConfig* c) { return l.RunTraceOn(c); }, "0*87*" + pin + "##941*",
         IsdnNetwork::Answer::SetupAck},
        {&router,
         [](CBVComIsdn& l, bv::DeviceConfig* c) {
             // The date digits follow "52" as day, month, two-digit year, hour and minute. So 9
             // Dec 2003 12:30 gives "0912031230".
             return l.RunDateTime(c, bv::CivilTime{2003, 12, 9, 12, 30, 0});
         },
         "0" + prefix + "520912031230*", IsdnNetwork::Answer::Connect},
        // The fields as they stand, also inside a daylight-saving gap.
        {&router,
         [](CBVComIsdn& l, bv::DeviceConfig* c) {
             // The zone holds for the call. 02:30 on 31 March 2024 does not exist in Berlin, yet
             // the digits "3103240230" pass through unchanged.
             bvtest::ZoneAndLocale zone("Europe/Berlin");
             return l.RunDateTime(c, bv::CivilTime{2024, 3, 31, 2, 30, 0});
         },
         "0" + prefix + "523103240230*", IsdnNetwork::Answer::Connect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        fake.reset();
        fake.set_register(0, 1);
        network.Attach(fake);
        network.answer = c.answer;
        EXPECT_EQ(c.run(*link, c.config), bv::kCommandSuccess);
        // The digits follow the length and type bytes. So the structure is exactly two bytes
        // longer than the digits.
        EXPECT_EQ(Text(network.calledNumber, 2), c.digits);
        EXPECT_EQ(network.calledNumber.size(), c.digits.size() + 2);
        // Commands send an empty calling subaddress, unlike reads and writes.
        EXPECT_EQ(network.callingSubaddress, (Bytes{0}));
        EXPECT_EQ(PutsOf(0x8082).size(), 0u); // no B channel
        EXPECT_EQ(PutsOf(0x8004).size(), 1u); // cleared at once
        EXPECT_EQ(fake.registered(), 0u);
    }
    // A refused dial fails.
    fake.reset();
    fake.set_register(0, 1);
    network.Attach(fake);
    network.answer = IsdnNetwork::Answer::Refuse;
    // Refusal makes the command fail.
    EXPECT_EQ(link->RunUpdate(&router), bv::kCommandFailure);
}

TEST_F(IsdnCapi, RemoteChangeAsksForTheDestinationAndCancelReturns3)
{
    // Remote change makes each command ask for its destination, and CommandsEnabled reports false.
    bv::settings::Write(bv::settings::Fernaendern, true);
    MakeLink();
    EXPECT_FALSE(link->CommandsEnabled());
    network.device.App().LoadSample(1);
    bv::DeviceConfig config;
    asking.accept = false;
    // Declining ends the command as cancelled before any CAPI registration or put.
    EXPECT_EQ(link->ReadConfig(&config), bv::kCommandCancelled);
    EXPECT_EQ(fake.put_count(), 0u);
    EXPECT_EQ(fake.calls("register"), 0u);
    EXPECT_TRUE(asking.error.empty());

    asking.accept = true;
    asking.enter = wxT("0301234");
    ASSERT_EQ(link->ReadConfig(&config), bv::kCommandSuccess) << asking.error;
    EXPECT_EQ(Text(network.calledNumber, 2), "0301234");
    // The accepted number is kept as the last destination.
    EXPECT_EQ(link->GetLastDestination(), wxT("0301234"));
    asking.accept = false;
    EXPECT_EQ(link->WriteConfig(&config), bv::kCommandCancelled);
    // Three questions were asked: the declined read (offered empty), the accepted read, and the
    // write, which is offered the last number.
    ASSERT_EQ(asking.defaults.size(), 3u);
    EXPECT_EQ(asking.defaults[0], wxString());
    EXPECT_EQ(asking.defaults[2], wxT("0301234")); // the last number as default
}

} // namespace
