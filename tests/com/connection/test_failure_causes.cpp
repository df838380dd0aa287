// Every failure of a command names its cause and what to do: the texts of
// the causes (distinct, in German and English), and the serial connection
// against a port that does not exist, may not be opened, is held by another
// program, a device that never answers, hangs up, stops in the middle, or
// refuses the link. (The CAPI causes are in test_capi_direct, test_isdn_connection
// and test_capi_remote.)
#include "com/connection/serial_e2e_fixture.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "com/connection/command_failure.h"
#include "com/link/frame_codec.h"
#include "com/link/link_control.h"
#include "com/transport/serial_port.h"
#include "core/catalogs.h"

using namespace bvtest;
using bv::FailureCause;

namespace {

// The causes the text tests iterate; a cause left out of this array gets no check that its text
// has two lines, is distinct, and is translated.
const FailureCause kAllCauses[] = {
    FailureCause::PortMissing,   FailureCause::PortPermission, FailureCause::PortBusy,
    FailureCause::PortUnusable,  FailureCause::NoAnswer,       FailureCause::HungUp,
    FailureCause::Stalled,       FailureCause::DeviceRefused,  FailureCause::Incomplete,
    FailureCause::CapiLibrary,   FailureCause::CapiController, FailureCause::IsdnNotAnswered,
    FailureCause::IsdnBusy,      FailureCause::IsdnRejected,
};

// Builds a failure with the same placeholder detail and extra for every cause, so any difference
// between two descriptions has to come from the cause's own wording.
bv::CommandFailure Failure(FailureCause cause)
{
    bv::CommandFailure f;
    f.cause = cause;
    f.detail = wxT("DETAIL");
    f.extra = wxT("EXTRA");
    return f;
}

// Puts the German keys back when a test switched the language.
struct Catalogs
{
    // With no translations installed the keys come back unchanged, and the keys are the German
    // texts, so later tests see German again.
    ~Catalogs() { wxTranslations::Set(nullptr); }
    void Use(const char* language)
    {
        wxString dir;
        wxGetEnv(wxT("BV_BIN_DIR"), &dir);
        // The catalogs are looked up under BV_BIN_DIR; if that variable is unset, the directory
        // passed is just "/".
        bv::InstallCatalogs(dir + wxT("/"), wxString::FromUTF8(language));
    }
};

TEST(FailureTexts, EveryCauseSaysWhatHappenedAndWhatToDoInItsOwnWords)
{
    for (const char* language : {"de", "en"}) {
        // Declared inside the loop so that each language's catalogs are removed before the next
        // language is installed.
        Catalogs catalogs;
        catalogs.Use(language);
        std::set<std::string> seen;
        for (FailureCause cause : kAllCauses) {
            const wxString text = bv::DescribeFailure(Failure(cause));
            const std::string name = bv::FailureCauseName(cause);
            // What happened, then what to do: two lines at least.
            EXPECT_NE(text.find(wxT('\n')), wxString::npos) << language << ": " << name;
            EXPECT_TRUE(seen.insert(std::string(text.utf8_str())).second) << language << ": " << name;
        }
        // A default CommandFailure describes as an empty string, which lets FailureText leave the
        // command's own line alone.
        EXPECT_EQ(bv::DescribeFailure(bv::CommandFailure()), wxString());
    }
    // The English catalog translates every text of a cause.
    std::set<std::string> german;
    // This runs after the loop's Catalogs is gone, so these are the German texts; each English
    // text must then differ from all of them.
    for (FailureCause cause : kAllCauses)
        german.insert(std::string(bv::DescribeFailure(Failure(cause)).utf8_str()));
    Catalogs catalogs;
    catalogs.Use("en");
    for (FailureCause cause : kAllCauses) {
        const std::string text(bv::DescribeFailure(Failure(cause)).utf8_str());
        EXPECT_EQ(german.count(text), 0u) << "untranslated: " << text;
        // A text the English catalog missed, or only partly translated, would still carry one of
        // these German words.
        for (const char* word : {"Schnittstelle", "Gerät", "Bitte", "Anruf"})
            EXPECT_EQ(text.find(word), std::string::npos) << text;
    }
}

// FailureText returns the command's line unchanged when there is no cause; otherwise it appends a
// newline and the cause's description.
TEST(FailureTexts, TheCauseGoesBelowTheCommandsOwnText)
{
    const wxString first = wxT("Beim Lesen der Daten ist ein Fehler aufgetreten!");
    EXPECT_EQ(bv::FailureText(first, bv::CommandFailure()), first);
    const bv::CommandFailure busy = Failure(FailureCause::PortBusy);
    EXPECT_EQ(bv::FailureText(first, busy), first + wxT("\n") + bv::DescribeFailure(busy));
    // The port and the group that owns it are named; so is how to join it.
    bv::CommandFailure denied = Failure(FailureCause::PortPermission);
    denied.detail = wxT("/dev/ttyUSB0");
    denied.extra = wxT("dialout");
    const std::string text(bv::DescribeFailure(denied).utf8_str());
    EXPECT_NE(text.find("/dev/ttyUSB0"), std::string::npos) << text;
    // No catalog is installed here, so the German wording with „…“ quotes around the group name is
    // expected.
    EXPECT_NE(text.find("„dialout“"), std::string::npos) << text;
    EXPECT_NE(text.find("usermod -aG dialout "), std::string::npos) << text;
    // The CAPI causes name the package and the link-type menu.
    for (FailureCause cause : {FailureCause::CapiLibrary, FailureCause::CapiController}) {
        const std::string capi(bv::DescribeFailure(Failure(cause)).utf8_str());
        EXPECT_NE(capi.find("libcapi20-3"), std::string::npos) << capi;
        EXPECT_NE(capi.find("„Anschlussart“"), std::string::npos) << capi;
    }
}

// IsdnClearingFailure sorts a 16-bit clearing reason into busy, not answered or rejected; the
// detail names the reason and its hex code, except for 0, which has no code. Per the data, 0x34FF
// reads as cause 127, so the low byte's top bit does not count.
TEST(FailureTexts, TheNetworksReasonTellsBusyFromUnansweredFromRejected)
{
    struct Case
    {
        std::uint16_t reason;
        FailureCause cause;
        const char* says;
    };
    const Case cases[] = {
        {0x3491, FailureCause::IsdnBusy, "Teilnehmer besetzt, 0x3491"},
        {0x34A2, FailureCause::IsdnBusy, "keine Leitung frei, 0x34A2"},
        {0x3492, FailureCause::IsdnNotAnswered, "keine Antwort vom Endgerät, 0x3492"},
        {0x3493, FailureCause::IsdnNotAnswered, "Teilnehmer nimmt nicht ab, 0x3493"},
        {0x0000, FailureCause::IsdnNotAnswered, "ohne Angabe eines Grundes"},
        {0x3495, FailureCause::IsdnRejected, "Anruf abgewiesen, 0x3495"},
        {0x3481, FailureCause::IsdnRejected, "Rufnummer nicht vergeben, 0x3481"},
        {0x34FF, FailureCause::IsdnRejected, "ISDN-Ursache 127, 0x34FF"},
        {0x3301, FailureCause::IsdnRejected, "Störung der ISDN-Leitung, 0x3301"},
        {0x2003, FailureCause::IsdnRejected, "vom ISDN-Adapter abgelehnt, 0x2003"},
    };
    for (const Case& c : cases) {
        const bv::CommandFailure f = bv::IsdnClearingFailure(c.reason);
        EXPECT_EQ(f.cause, c.cause) << std::hex << c.reason;
        EXPECT_EQ(std::string(f.detail.utf8_str()), c.says);
        // The description has to contain the detail, so the user sees the network's reason.
        EXPECT_NE(bv::DescribeFailure(f).find(f.detail), wxString::npos);
    }
}

// A device that answers everything with DISC: it refuses the link.
class RefusingDevice
{
public:
    // If openpty fails, no thread is started and Path() stays empty, which the test asserts before
    // using the device.
    RefusingDevice()
    {
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        // Raw mode so the link's frames pass through the pseudo-terminal byte for byte, with no
        // line editing or translation.
        termios t{};
        ::tcgetattr(m_slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
        m_path = name;
        // The thread starts only after the descriptors and path are set, because Run reads
        // m_master.
        m_thread = std::thread([this] { Run(); });
    }
    // The thread is joined before the descriptors are closed, so it never polls a closed or reused
    // descriptor; the 50 ms poll bounds the wait for the join.
    ~RefusingDevice()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    const std::string& Path() const { return m_path; }

private:
    void Run()
    {
        // Whatever arrives, the same single encoded DISC frame is sent back; the incoming bytes
        // are never parsed.
        const std::uint8_t disc[2] = {bv::link::kAddrManagerResponse, bv::link::kDISC}; // a command of the device
        const std::vector<std::uint8_t> frame = bv::FrameCodec::Encode({bv::BytePiece{disc, 2}});
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            // The poll timeout lets the loop notice m_stop within about 50 ms even when nothing is
            // written.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            std::uint8_t buffer[256];
            if (::read(m_master, buffer, sizeof buffer) > 0)
                (void)!::write(m_master, frame.data(), frame.size());
        }
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Replaces the port's open call for root, which could otherwise open a mode-0 device; it fails the
// way a denied open does.
int FailOpenWithPermissionDenied(const char*, int)
{
    errno = EACCES;
    return -1;
}

// How each parameterised case breaks the serial read: at open time (Missing, Permission, Busy) or
// while talking to the device.
enum class Setup { Missing, Permission, Busy, Silent, HangUp, Stall, Refused };

struct SerialCause
{
    const char* name;
    Setup setup;
    FailureCause cause;
    // Upper limit for the failing read; open failures must end within 0.5 s, and the cases waiting
    // on a timeout get up to 7 s.
    double bound; // seconds
};

const SerialCause kSerialCauses[] = {
    {"PortMissing", Setup::Missing, FailureCause::PortMissing, 0.5},
    {"PermissionDenied", Setup::Permission, FailureCause::PortPermission, 0.5},
    {"PortHeldByAnotherProgram", Setup::Busy, FailureCause::PortBusy, 0.5},
    {"SilentDevice", Setup::Silent, FailureCause::NoAnswer, 7.0},
    {"LineHangsUp", Setup::HangUp, FailureCause::HungUp, 1.5},
    {"DeviceStopsInTheMiddle", Setup::Stall, FailureCause::Stalled, 7.0},
    {"DeviceRefusesTheLink", Setup::Refused, FailureCause::DeviceRefused, 1.5},
};

class SerialFailure : public SerialE2E, public ::testing::WithParamInterface<SerialCause>
{
protected:
    // Restores the real open function and releases the held port before the base tear-down, so one
    // case's setup cannot leak into the next.
    void TearDown() override
    {
        bv::SerialPort::SetOpenFunction(nullptr);
        if (m_holder >= 0)
            ::close(m_holder);
        SerialE2E::TearDown();
    }
    // Points the link at a different device path than the simulated host's.
    void Use(const std::string& path)
    {
        bv::SerialSelection sel;
        sel.device = wxString::FromUTF8(path);
        link->SetSelection(sel);
    }
    int m_holder = -1;
};

TEST_P(SerialFailure, TheReadNamesItsCause)
{
    const SerialCause& c = GetParam();
    {
        auto lock = host.Lock();
        host.App().LoadSample(1025);
    }
    // By default the link talks to the simulated host's pseudo-terminal; only the Missing and
    // Refused cases switch to another path.
    std::string path = host.SlavePath();
    std::unique_ptr<RefusingDevice> refusing;
    switch (c.setup) {
    case Setup::Missing:
        path = "/dev/bv-no-such-port";
        Use(path);
        break;
    case Setup::Permission:
        // Root opens a device whatever its mode: the open's error is faked then.
        if (::geteuid() == 0)
            bv::SerialPort::SetOpenFunction(FailOpenWithPermissionDenied);
        else
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        break;
    case Setup::Busy:
        // Holds the port with an exclusive non-blocking flock, so the link's open finds it taken
        // and must report PortBusy.
        m_holder = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_holder, 0);
        ASSERT_EQ(::flock(m_holder, LOCK_EX | LOCK_NB), 0);
        break;
    case Setup::Silent:
        host.SetSilent(true);
        break;
    case Setup::HangUp:
        // HangUp and Stall both stop after two messages and differ only in SetStall's second
        // argument; the expected causes are HungUp and Stalled.
        host.SetStall(2, true);
        break;
    case Setup::Stall: {
        // The whole device falls silent after two messages: a device whose
        // link still answered the polls would be working, not stalled.
        host.SetStall(2, false);
        auto lock = host.Lock();
        bvsim::SimOptions& options = host.App().Options();
        // Chains the previously set handler, copied into the lambda, and then silences the whole
        // host, so link-level polls go unanswered too.
        options.onStall = [this, said = options.onStall] {
            said();
            host.SetSilent(true);
        };
        break;
    }
    case Setup::Refused:
        refusing = std::make_unique<RefusingDevice>();
        ASSERT_FALSE(refusing->Path().empty());
        path = refusing->Path();
        Use(path);
        break;
    }
    bv::DeviceConfig record;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link->ReadConfig(&record), bv::kCommandFailure);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, c.bound);

    const bv::CommandFailure failure = link->GetFailure();
    EXPECT_EQ(failure.cause, c.cause) << bv::FailureCauseName(failure.cause);
    // The command's own text first, the cause and what to do below it.
    const wxString first = BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!");
    EXPECT_EQ(ui.error, bv::FailureText(first, failure));
    EXPECT_TRUE(ui.error.StartsWith(first + wxT("\n"))) << ui.error;
    // For failures at open time the detail must be exactly the path tried, e.g.
    // "/dev/bv-no-such-port".
    if (c.setup == Setup::Missing || c.setup == Setup::Permission || c.setup == Setup::Busy) {
        EXPECT_EQ(std::string(failure.detail.utf8_str()), path);
    }
    if (c.setup == Setup::Permission) {
        // The group of the device file (a pseudo-terminal's is "tty").
        const wxString group = bv::SerialPort::OwnerGroup(wxString::FromUTF8(path));
        EXPECT_FALSE(group.empty());
        EXPECT_EQ(failure.extra, group);
        EXPECT_NE(ui.error.find(wxT("usermod -aG ") + group), wxString::npos) << ui.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, SerialFailure, ::testing::ValuesIn(kSerialCauses),
                         [](const ::testing::TestParamInfo<SerialCause>& info) { return std::string(info.param.name); });

// The working selection is saved before the bad one replaces it, so the second command can reach
// the host again.
TEST_F(SerialE2E, ASuccessAfterAFailureCarriesNoCause)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
    }
    bv::SerialSelection sel;
    sel.device = wxT("/dev/bv-no-such-port");
    const bv::SerialSelection good = link->GetSelection();
    link->SetSelection(sel);
    bv::DeviceConfig record;
    ASSERT_EQ(link->RunClearAll(&record), bv::kCommandFailure);
    EXPECT_EQ(link->GetFailure().cause, FailureCause::PortMissing);
    link->SetSelection(good);
    ASSERT_EQ(link->RunClearAll(&record), bv::kCommandSuccess) << ui.error;
    // A successful command has to reset the cause left by the earlier failure to None.
    EXPECT_EQ(link->GetFailure().cause, FailureCause::None);
}

} // namespace
