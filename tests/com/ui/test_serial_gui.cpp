// The manager's windows over the serial connection: a read from the
// simulated device through the menu ("Konfiguration auslesen", 1012) shows
// the transfer dialog with its animation and then the configuration's pages
// in the tree; the RS232 settings dialog stores the port and the interval.
//
// With BV_TRANSFER_SHOT=<file.png> the read also takes a screenshot of the
// screen while the transfer dialog is up.
#include "app/frame_fixture.h"
#include "calllog/store/calllog_test_util.h"
#include "com/ui/gui_command_ui.h"
#include "com/ui/serial_settings_dialog.h"
#include "com/ui/transfer_animation.h"
#include "com/ui/transfer_dialog.h"
#include "config/dialplan_store.h"
#include "tools/devsim/sim_host.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>

using namespace bv;
using namespace bvtest;

namespace {

struct DialogSeen
{
    wxString title;
    wxString text;
    std::size_t frames = 0;
    bool playing = false;
    bool okEnabled = true;
    int gaugeRange = 0;
} g_seen;

void RecordDialog(TransferDialog* dialog)
{
    g_seen.title = dialog->GetTitle();
    g_seen.text = dialog->GetStatusText();
    g_seen.frames = dialog->GetAnimation()->FrameCount();
    g_seen.playing = dialog->GetAnimation()->IsPlaying();
    g_seen.okEnabled = dialog->GetOkButton()->IsEnabled();
    g_seen.gaugeRange = dialog->GetGauge()->GetRange();
}

// Topics of the pages in the tree.
std::vector<std::string> TreeTopics(wxTreeCtrl* tree)
{
    std::vector<std::string> topics;
    wxTreeItemIdValue cookie;
    std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId parent) {
        for (wxTreeItemId it = tree->GetFirstChild(parent, cookie); it.IsOk(); it = tree->GetNextChild(parent, cookie)) {
            if (auto* d = dynamic_cast<PageDescriptor*>(tree->GetItemData(it)))
                topics.push_back(std::string(d->GetHelpTopic().utf8_str()));
        }
    };
    walk(tree->GetRootItem());
    return topics;
}

bool Has(const std::vector<std::string>& v, const char* s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

class SerialFrameTest : public FrameTest
{
protected:
    void UseSimulator(unsigned type, std::size_t calls)
    {
        ASSERT_TRUE(host.Ok());
        host.App().LoadSample(type);
        if (calls)
            host.App().CallRecords() = bvsim::MakeCallRecords(calls);
        host.Start();
        settings::Write(settings::ComType, settings::kComTypeSerial);
        settings::Write(settings::ComDevice, wxString::FromUTF8(host.SlavePath()));
    }

    TempStoreDir store;
    bvsim::PtySimHost host;
};

class SerialFrameRead : public SerialFrameTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(SerialFrameRead, ReadThroughTheMenuShowsTheDialogAndThenThePages)
{
    const unsigned type = GetParam();
    UseSimulator(type, 400);
    OpenFrame();
    ASSERT_NE(dynamic_cast<CBVComSerial*>(frame->GetLink()), nullptr);

    g_seen = DialogSeen();
    GuiCommandUi::SetDialogShownHook(&RecordDialog);
    std::thread shot;
    wxString shotFile;
    if (wxGetEnv(wxT("BV_TRANSFER_SHOT"), &shotFile) && type == 1025) {
        const std::string cmd = "sleep 0.5; import -window root '" + std::string(shotFile.utf8_str()) + "'";
        shot = std::thread([cmd] { (void)!std::system(cmd.c_str()); });
    }
    Command(kIdRead);
    GuiCommandUi::SetDialogShownHook(nullptr);
    if (shot.joinable())
        shot.join();
    Pump(50);

    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    EXPECT_EQ(g_seen.title, BV_U8("Daten auslesen..."));
    EXPECT_EQ(g_seen.text, BV_U8("Verbindung wird aufgebaut..."));
    EXPECT_EQ(g_seen.frames, 16u);
    EXPECT_TRUE(g_seen.playing);
    EXPECT_FALSE(g_seen.okEnabled);
    EXPECT_EQ(g_seen.gaugeRange, 10);
    // The dialog is gone, the windows take input again.
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<TransferDialog*>(w), nullptr);
    EXPECT_TRUE(frame->IsEnabled());

    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), type);
    const std::vector<std::string> topics = TreeTopics(frame->GetTree());
    EXPECT_TRUE(Has(topics, "lcrinfo.htm"));
    EXPECT_TRUE(Has(topics, "protocol.htm"));
    // A telephone system has its extension pages, a router its status page.
    EXPECT_EQ(Has(topics, "user.htm"), type == 1025);
    EXPECT_EQ(Has(topics, "lcrstatus.htm"), type == 1);
    EXPECT_FALSE(SelectedLabel().empty());
}

INSTANTIATE_TEST_SUITE_P(RouterAndTelephoneSystem, SerialFrameRead, ::testing::Values(1u, 1025u));

TEST_F(SerialFrameTest, AFailedReadShowsItsTextInTheDialogUntilOk)
{
    UseSimulator(1, 0);
    host.SetSilent(true);
    OpenFrame();
    Command(kIdRead);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Dialogs()[0].caption, BV_U8("Daten auslesen..."));
    // The command's text, then the cause and what to do (wrapped by the dialog).
    wxString shown = BV_U8(answer.Message(0));
    shown.Replace(wxT("\n"), wxT(" "));
    EXPECT_EQ(shown, BV_U8("Beim Lesen der Daten ist ein Fehler aufgetreten! Das Gerät antwortet nicht. Bitte prüfen "
                           "Sie das Kabel, die gewählte Schnittstelle und ob das Gerät eingeschaltet ist."));
    EXPECT_EQ(frame->GetConfig(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
}

// A simple command tells its failure in a message box: the port another
// program holds is named, and what to do about it.
TEST_F(SerialFrameTest, AFailedCommandNamesItsCauseInTheMessageBox)
{
    UseSimulator(1, 0);
    const int holder = ::open(host.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    OpenFrame();
    ReadType(1); // a record for the command (through a fake link) ...
    frame->ReplaceLink(new CBVComSerial); // ... then the serial link of the settings again
    answer.Clear();
    Command(kIdClearAll);
    ::close(holder);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Dialogs()[0].caption, BV_U8("Brindeval Manager"));
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
    EXPECT_EQ(answer.Message(0), "Beim Senden des Befehls ist ein Fehler aufgetreten!\nDie Schnittstelle " +
                                     host.SlavePath() +
                                     " wird gerade von einem anderen Programm benutzt.\nBeenden Sie das andere "
                                     "Programm (etwa ein Terminalprogramm, einen Modem-Dienst oder einen zweiten "
                                     "Brindeval Manager) und versuchen Sie es erneut.");
}

TEST_F(SerialFrameTest, TheAutomaticReadRepeatsOverTheSerialLink)
{
    UseSimulator(1, 0);
    settings::Write(settings::AutoRead, 1);
    OpenFrame();
    Command(kIdRead);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_EQ(frame->GetReadTimer().GetInterval(), 60 * 1000);
    DeviceConfig* first = frame->GetConfig();
    frame->GetReadTimer().Notify(); // the minute is over
    Pump(30);
    EXPECT_EQ(host.App().ReadRequests(), 2);
    EXPECT_NE(frame->GetConfig(), first); // a fresh record from the device
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_TRUE(answer.Dialogs().empty());
}

// Acts while a blocking command runs: a timer fires in the command's event
// passes and calls the step until it returns true.
class DuringCommand : public wxTimer
{
public:
    explicit DuringCommand(std::function<bool()> step) : m_step(std::move(step)) { Start(20); }
    void Notify() override
    {
        if (m_step())
            Stop();
    }

private:
    std::function<bool()> m_step;
};

TransferDialog* OpenTransferDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<TransferDialog*>(w))
            return d;
    return nullptr;
}

double SecondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// "Abbrechen" pressed with the mouse during a read of 10 000 call records:
// the read ends within a second without an error box, the document read
// before stays as it was, the store is sound and holds a prefix of the calls.
TEST_F(SerialFrameTest, CancelButtonEndsALongReadWithinASecond)
{
    UseSimulator(1, 0);
    {
        auto lock = host.Lock();
        host.App().CallRecords().clear();
    }
    OpenFrame();
    Command(kIdRead); // a first, short read without calls: the document
    DeviceConfig* before = frame->GetConfig();
    ASSERT_NE(before, nullptr);
    const std::string header(reinterpret_cast<const char*>(before->GetHeaderBlock()), kHeaderSize);
    {
        auto lock = host.Lock();
        host.App().CallRecords() = bvsim::MakeCallRecords(10000);
    }
    host.SetLineSpeed(1000000); // about 7 s for the whole read

    std::chrono::steady_clock::time_point clicked{};
    wxUIActionSimulator sim;
    DuringCommand press([&] {
        TransferDialog* dialog = OpenTransferDialog();
        if (!dialog || dialog->GetGauge()->GetValue() < dialog->GetGauge()->GetRange() / 10)
            return false;
        wxButton* cancel = dialog->GetCancelButton();
        EXPECT_TRUE(cancel->IsEnabled());
        sim.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        sim.MouseClick();
        clicked = std::chrono::steady_clock::now();
        return true;
    });
    Command(kIdRead);
    const double took = SecondsSince(clicked);
    Pump(30);

    ASSERT_NE(clicked, std::chrono::steady_clock::time_point{}) << "the read ended before the click";
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0); // no error box
    EXPECT_EQ(OpenTransferDialog(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(frame->GetConfig(), before); // nothing of the partial read adopted
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(before->GetHeaderBlock()), kHeaderSize), header);
    // The device's records 1..stored, each once.
    const int stored = ExpectSoundStoreWithPrefixOfCalls();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 10000);
}

// Escape ends a simple command (only the busy cursor is shown) whose device
// has fallen silent, without an error box.
TEST_F(SerialFrameTest, EscapeCancelsASimpleCommand)
{
    UseSimulator(1, 0);
    OpenFrame();
    Command(kIdRead);
    ASSERT_NE(frame->GetConfig(), nullptr);
    host.SetStall(0, false); // the command is acknowledged and never answered

    // A short press, as a hand gives it (about 120 ms).
    std::chrono::steady_clock::time_point pressed{};
    wxUIActionSimulator sim;
    int ticks = 0;
    bool down = false;
    DuringCommand press([&] {
        if (++ticks == 10) {
            pressed = std::chrono::steady_clock::now();
            sim.KeyDown(WXK_ESCAPE);
            down = true;
        } else if (ticks == 16) {
            sim.KeyUp(WXK_ESCAPE);
            down = false;
            return true;
        }
        return false;
    });
    Command(kIdClearAll);
    const double took = SecondsSince(pressed);
    if (down)
        sim.KeyUp(WXK_ESCAPE); // never leave the key held for the tests that follow
    Pump(30);
    ASSERT_NE(pressed, std::chrono::steady_clock::time_point{});
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    EXPECT_EQ(frame->GetLink()->GetResult(), bv::kCommandCancelled);
    EXPECT_TRUE(frame->IsEnabled());
}

// Fills the RS232 dialog when it opens and answers it.
class Rs232Answer : public wxModalDialogHook
{
public:
    int answer = wxID_OK;
    wxString port;
    wxString interval;
    std::vector<wxString> entries;
    wxString title;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* d = dynamic_cast<SerialSettingsDialog*>(dialog);
        if (!d)
            return wxID_CANCEL;
        title = d->GetTitle();
        entries.clear();
        for (unsigned i = 0; i < d->GetPortList()->GetCount(); ++i)
            entries.push_back(d->GetPortList()->GetString(i));
        if (!port.empty())
            d->GetPortList()->SetValue(port);
        d->GetIntervalText()->SetValue(interval);
        return answer;
    }
    void Exit(wxDialog*) override {}
};

TEST_F(SerialFrameTest, Rs232DialogStoresPortAndIntervalOnOkOnly)
{
    settings::Write(settings::ComType, settings::kComTypeSerial);
    settings::Write(settings::AutoRead, 5);
    OpenFrame();
    answer.Unregister();
    Rs232Answer rs;
    rs.Register();

    // Cancel: nothing changes, although fields were edited.
    rs.answer = wxID_CANCEL;
    rs.port = wxT("COM3");
    rs.interval = wxT("9");
    Command(kIdLinkSettings);
    EXPECT_EQ(rs.title, BV_U8("RS232-Einstellungen"));
    ASSERT_GE(rs.entries.size(), 8u);
    EXPECT_EQ(rs.entries[0], wxT("COM1"));
    EXPECT_EQ(rs.entries[7], wxT("COM8"));
    EXPECT_EQ(settings::Read(settings::ComPort), 0);
    EXPECT_EQ(settings::Read(settings::AutoRead), 5);

    // OK with "COM3": index 2, no device path; the interval is taken too.
    rs.answer = wxID_OK;
    Command(kIdLinkSettings);
    EXPECT_EQ(settings::Read(settings::ComPort), 2);
    EXPECT_EQ(settings::Read(settings::ComDevice), wxString());
    EXPECT_EQ(settings::Read(settings::AutoRead), 9);
    auto* serial = dynamic_cast<CBVComSerial*>(frame->GetLink());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->GetPortPath(), wxT("/dev/ttyS2"));
    EXPECT_EQ(serial->GetAutoReadMinutes(), 9);

    // An empty interval is 0: no more automatic reads.
    rs.port.clear();
    rs.interval.clear();
    Command(kIdLinkSettings);
    EXPECT_EQ(settings::Read(settings::AutoRead), 0);
    EXPECT_EQ(settings::Read(settings::ComPort), 2);
    EXPECT_FALSE(frame->GetReadTimer().IsRunning());
    rs.Unregister();
    answer.Register();
}

// A send of a telephone system's configuration cancelled once the device has
// taken the new header block but before the dial plan (main block) is
// through: by the "Abbrechen" button, by Escape and by the close box. Each
// time the manager says that the device may now hold part of the new
// configuration and offers to send again (here declined); the document stays
// modified; the device holds the new header with the old dial plan. Asked
// again and answered Yes, the whole configuration goes out.
TEST_F(SerialFrameTest, ASendCancelledAfterItsFirstBlocksIsReportedAsPartialAndCanBeSentAgain)
{
    UseSimulator(1025, 0);
    OpenFrame();

    auto deviceBlocks = [&](std::string* header, std::string* main) {
        auto lock = host.Lock();
        const DeviceConfig& image = host.App().Image();
        *header = std::string(reinterpret_cast<const char*>(image.GetHeaderBlock()), kHeaderSize);
        *main = std::string(reinterpret_cast<const char*>(image.GetMainBlock()), kMainSize);
    };
    // Reads the device's configuration into the frame and changes a header
    // field and the dial plan.
    auto readAndChange = [&]() -> DeviceConfig* {
        {
            auto lock = host.Lock();
            host.App().LoadSample(1025);
        }
        if (frame->GetConfig())
            frame->GetConfig()->SetModified(false);
        host.SetLineSpeed(0);
        Command(kIdRead);
        host.SetLineSpeed(4800); // about 3 s for the whole write that follows
        DeviceConfig* config = frame->GetConfig();
        if (!config)
            return nullptr;
        config->SetAreaCode(wxT("0421"));
        config->GetDialPlanStore().SetPin(config->GetDialPlanStore().GetPin() == "4711" ? "0815" : "4711");
        return config;
    };
    // Cancels the running send once the device has taken the header block:
    // the dialog is raised (which gives it the keyboard), then, on the next
    // tick, cancelled.
    auto cancelAfterHeader = [&](const std::string& how, std::chrono::steady_clock::time_point* when) {
        const int taken = host.WritesTaken();
        auto raised = std::make_shared<bool>(false);
        return std::make_unique<DuringCommand>([&, how, taken, when, raised] {
            TransferDialog* dialog = InstallGuiCommandUi().GetTransferDialog();
            if (!dialog || host.WritesTaken() == taken)
                return false;
            wxButton* cancel = dialog->GetCancelButton();
            if (!*raised) {
                dialog->Raise();
                wxUIActionSimulator().MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                *raised = true;
                return false;
            }
            *when = std::chrono::steady_clock::now();
            wxUIActionSimulator sim;
            if (how == "button")
                sim.MouseClick();
            else if (how == "escape")
                sim.Char(WXK_ESCAPE);
            else
                dialog->Close(); // what the close box does
            return true;
        });
    };

    for (const std::string how : {"button", "escape", "close"}) {
        SCOPED_TRACE(how);
        DeviceConfig* config = readAndChange();
        ASSERT_NE(config, nullptr);
        std::string oldHeader, oldMain;
        deviceBlocks(&oldHeader, &oldMain);
        answer.Clear();
        answer.SetAnswer(wxID_NO);
        std::chrono::steady_clock::time_point cancelled{};
        auto cancel = cancelAfterHeader(how, &cancelled);
        Command(kIdSend);
        const double took = SecondsSince(cancelled);
        cancel.reset();
        Pump(30);

        ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{}) << "the send ended before the cancel";
        EXPECT_LT(took, 1.5);
        EXPECT_EQ(frame->GetLink()->GetResult(), kCommandPartialWrite);
        ASSERT_EQ(answer.Dialogs().size(), 1u);
        const std::string text = answer.Message(0);
        EXPECT_NE(text.find("Das Senden wurde abgebrochen, nachdem schon ein Teil der Konfiguration an das Gerät "
                            "gegangen war."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Das Gerät kann jetzt einen Teil der neuen und einen Teil der bisherigen Konfiguration "
                            "enthalten."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Die Konfiguration jetzt erneut vollständig senden?"), std::string::npos) << text;
        EXPECT_TRUE(answer.Dialogs()[0].style & wxYES_NO);
        EXPECT_EQ(OpenTransferDialog(), nullptr);
        EXPECT_TRUE(frame->IsEnabled());
        // The document is unchanged and still counts as changed.
        EXPECT_EQ(frame->GetConfig(), config);
        EXPECT_TRUE(config->IsModified());
        // The device: the new header, the old dial plan.
        std::string header, main;
        deviceBlocks(&header, &main);
        EXPECT_TRUE(header == std::string(reinterpret_cast<const char*>(config->GetHeaderBlock()), kHeaderSize));
        EXPECT_NE(header, oldHeader);
        EXPECT_TRUE(main == oldMain);
    }

    // Yes sends the whole configuration again (this time to its end).
    DeviceConfig* config = readAndChange();
    ASSERT_NE(config, nullptr);
    answer.Clear();
    answer.SetAnswer(wxID_YES);
    std::chrono::steady_clock::time_point cancelled{};
    auto cancel = cancelAfterHeader("button", &cancelled);
    Command(kIdSend);
    cancel.reset();
    Pump(30);
    ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{});
    EXPECT_EQ(answer.Dialogs().size(), 1u) << answer.Message(1);
    EXPECT_EQ(frame->GetLink()->GetResult(), kCommandSuccess);
    std::string header, main;
    deviceBlocks(&header, &main);
    EXPECT_TRUE(header == std::string(reinterpret_cast<const char*>(config->GetHeaderBlock()), kHeaderSize));
    EXPECT_TRUE(main == std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
}

// A line that breaks in the middle of a send (the device hangs up after its
// header block was taken) is a partial write as well: the error says so.
// Cancelled before the first block went (a device that never answers), a
// send stays a plain cancel without a message.
TEST_F(SerialFrameTest, ASendThatFailsAfterItsFirstBlocksIsReportedAsPartial)
{
    UseSimulator(1025, 0);
    OpenFrame();
    Command(kIdRead);
    DeviceConfig* config = frame->GetConfig();
    ASSERT_NE(config, nullptr);
    config->SetAreaCode(wxT("0421"));

    // Silent: the link never comes up, nothing is sent; Escape cancels.
    host.SetSilent(true);
    answer.Clear();
    {
        DuringCommand press([&] {
            TransferDialog* dialog = InstallGuiCommandUi().GetTransferDialog();
            if (!dialog)
                return false;
            wxUIActionSimulator sim;
            sim.MouseMove(dialog->GetCancelButton()->GetScreenRect().GetPosition() +
                          dialog->GetCancelButton()->GetSize() / 2);
            sim.MouseClick();
            return true;
        });
        Command(kIdSend);
    }
    Pump(30);
    EXPECT_EQ(frame->GetLink()->GetResult(), kCommandCancelled);
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    host.SetSilent(false);

    // The device hangs up after ten messages of the write: the header block
    // and its end mark have gone, the main block has begun.
    host.SetStall(10, true);
    answer.SetAnswer(wxID_NO);
    Command(kIdSend);
    Pump(30);
    EXPECT_EQ(frame->GetLink()->GetResult(), kCommandPartialWrite);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    const std::string text = answer.Message(0);
    EXPECT_NE(text.find("Beim Schreiben der Daten ist ein Fehler aufgetreten, nachdem schon ein Teil der "
                        "Konfiguration an das Gerät gegangen war."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("einen Teil der neuen"), std::string::npos) << text;
    EXPECT_TRUE(config->IsModified());
}

} // namespace
