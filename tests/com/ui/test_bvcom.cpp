// The connection classes' own behaviour and the command entry points: every
// command of the base class logs its "Unhandled" text and fails; failures
// reach the user as one error message; the ISDN link disables the device
// commands in remote-change mode.
#include "app/modal_answer.h"
#include "core/settings.h"
#include "com/connection/commands.h"
#include "com/ui/gui_command_ui.h"
#include "config/bvtext.h"
#include "config/device_config.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the log messages of one test.
class LogCollector : public wxLog
{
public:
    // Installs itself as the active log target and keeps the target it displaced, so a collector
    // catches only what is logged while it lives; the destructor puts the displaced target back,
    // so nested collectors must end in reverse order of creation, which scope nesting gives.
    LogCollector() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCollector() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::pair<wxLogLevel, std::string>> lines;

protected:
    // Every record is stored with its level and UTF-8 text whatever its level, and nothing is
    // passed on to the displaced target, so collected messages stay out of the normal log.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.emplace_back(level, std::string(msg.utf8_str()));
    }

private:
    wxLog* m_previous;
};

class BvComTest : public ::testing::Test
{
protected:
    // Each test starts from an empty configuration directory under HOME: removing it first keeps
    // settings of an earlier test or run from leaking in, and both environment variables point
    // there before the store is installed; the store it replaces is kept for TearDown.
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        wxFileName::Rmdir(home + wxT("/bvcom-test"), wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), home + wxT("/bvcom-test"));
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), home + wxT("/bvcom-test/global.conf"));
        previous = bv::settings::InstallSettingsStore();
        // The manager's windows show what the commands report; the serial
        // connection finds no device (a port that does not exist fails at once).
        bv::InstallGuiCommandUi();
        bv::settings::Write(bv::settings::ComDevice, wxT("/dev/bv-test-no-such-port"));
    }
    void TearDown() override { bv::settings::RestoreSettingsStore(previous); }

    wxConfigBase* previous = nullptr;
};

TEST_F(BvComTest, EveryBaseCommandLogsItsUnhandledTextAndFails)
{
    CBVCom com;
    bv::DeviceConfig config;
    // Each case pairs the exact log text with the call that must produce it; Configure returns
    // nothing, so its lambda returns the failure code itself and only its log line is really
    // tested.
    struct Case { const char* log; std::function<int()> run; };
    const std::vector<Case> cases = {
        {"Unhandled GetConfig command", [&] { return com.GetConfig(&config); }},
        {"Unhandled PutConfig command", [&] { return com.PutConfig(&config); }},
        {"Unhandled ClearLast command", [&] { return com.ClearLast(); }},
        {"Unhandled ClearAll command", [&] { return com.ClearAll(); }},
        {"Unhandled ClearProvider command", [&] { return com.ClearProvider(wxT("*")); }},
        {"Unhandled Update command", [&] { return com.Update(); }},
        {"Unhandled Defaults command", [&] { return com.Defaults(); }},
        {"Unhandled AutoConf command", [&] { return com.AutoConf(); }},
        {"Unhandled TraceOn command", [&] { return com.TraceOn(); }},
        {"Unhandled TraceOff command", [&] { return com.TraceOff(); }},
        {"Unhandled DateTime command", [&] { return com.DateTime(bv::CivilTime::FromPcClock()); }},
        {"Unhandled Configure command", [&] { com.Configure(); return int(bv::kCommandFailure); }},
    };
    // A fresh collector per case means the single expected line must come from that one call, at
    // wxLOG_Message level and with the text unchanged.
    for (const Case& c : cases) {
        LogCollector log;
        EXPECT_EQ(c.run(), bv::kCommandFailure) << c.log;
        ASSERT_EQ(log.lines.size(), 1u) << c.log;
        EXPECT_EQ(log.lines[0].first, wxLOG_Message);
        EXPECT_EQ(log.lines[0].second, c.log);
    }
    // After all twelve failing calls the base connection still reports its commands as enabled.
    EXPECT_TRUE(com.CommandsEnabled());
}

TEST_F(BvComTest, ConnectionKindFollowsTheStoredType)
{
    // The stored type maps 0 to the ISDN link, 1 to the direct link and 2 to the serial link; the
    // ISDN and direct links must both also be CAPI connections.
    std::unique_ptr<CBVCom> isdn(bv::CreateConnection(0));
    std::unique_ptr<CBVCom> direct(bv::CreateConnection(1));
    std::unique_ptr<CBVCom> serial(bv::CreateConnection(2));
    EXPECT_NE(dynamic_cast<CBVComIsdn*>(isdn.get()), nullptr);
    EXPECT_NE(dynamic_cast<CBVComCapi*>(isdn.get()), nullptr);
    EXPECT_NE(dynamic_cast<CBVComDirect*>(direct.get()), nullptr);
    EXPECT_NE(dynamic_cast<CBVComCapi*>(direct.get()), nullptr);
    EXPECT_NE(dynamic_cast<CBVComSerial*>(serial.get()), nullptr);
    // Each tested value outside 0..2, negative or too large, yields a null pointer rather than
    // some default connection.
    for (long other : {-1L, 3L, 7L})
        EXPECT_EQ(bv::CreateConnection(other), nullptr) << other;
}

TEST_F(BvComTest, OnlyTheIsdnLinkDisablesCommandsInRemoteChangeMode)
{
    // The remote-change setting is written before the links are built; of the three links only the
    // ISDN one must react to it.
    bv::settings::Write(bv::settings::Fernaendern, true);
    CBVComIsdn isdn;
    CBVComDirect direct;
    CBVComSerial serial;
    EXPECT_FALSE(isdn.CommandsEnabled());
    EXPECT_TRUE(direct.CommandsEnabled());
    EXPECT_TRUE(serial.CommandsEnabled());
    // The ISDN link is not rebuilt here, so the test expects CommandsEnabled to follow the stored
    // setting at the time of the call.
    bv::settings::Write(bv::settings::Fernaendern, false);
    EXPECT_TRUE(isdn.CommandsEnabled());
}

TEST_F(BvComTest, AutomaticReadIntervalIsReadWhenTheConnectionIsMade)
{
    // The interval is stored before the serial link exists, and the link must report that value
    // once constructed.
    bv::settings::Write(bv::settings::AutoRead, 12);
    CBVComSerial serial;
    EXPECT_EQ(serial.GetAutoReadMinutes(), 12);
}

TEST_F(BvComTest, FailedEntryPointsShowTheirErrorTextOnce)
{
    // ModalAnswer takes the place of the user for every dialog; Clear at the start of each case
    // makes the dialog count per call.
    bvtest::ModalAnswer answer;
    LogCollector log;
    CBVComSerial com;
    bv::DeviceConfig config;
    // Reads and writes show the text in their transfer dialog, the simple
    // commands in a message box.
    struct Case { const char* text; const char* caption; std::function<int()> run; };
    // All simple commands share this text and the application's caption, so one pointer of each
    // serves all their cases.
    const char* const command = "Beim Senden des Befehls ist ein Fehler aufgetreten!";
    const char* const box = "Brindeval Manager";
    const std::vector<Case> cases = {
        {"Beim Lesen der Daten ist ein Fehler aufgetreten!", "Daten auslesen...", [&] { return com.ReadConfig(&config); }},
        {"Beim Schreiben der Daten ist ein Fehler aufgetreten!", "Daten schreiben...",
         [&] { return com.WriteConfig(&config); }},
        {command, box, [&] { return com.RunClearLast(&config); }},
        {command, box, [&] { return com.RunClearAll(&config); }},
        {command, box, [&] { return com.RunUpdate(&config); }},
        {command, box, [&] { return com.RunDefaults(&config); }},
        {command, box, [&] { return com.RunAutoConf(&config); }},
        {command, box, [&] { return com.RunTraceOn(&config); }},
        {command, box, [&] { return com.RunTraceOff(&config); }},
        {command, box, [&] { return com.RunClearProvider(&config, wxEmptyString); }},
        {command, box, [&] { return com.RunDateTime(&config, bv::CivilTime::FromPcClock()); }},
    };
    for (const Case& c : cases) {
        answer.Clear();
        EXPECT_EQ(c.run(), bv::kCommandFailure);
        // A failure must reach the user through exactly one dialog, whatever the entry point.
        ASSERT_EQ(answer.Dialogs().size(), 1u) << c.text;
        // The command's text, and below it the cause and what to do (the
        // transfer dialog wraps its lines).
        EXPECT_EQ(com.GetFailure().cause, bv::FailureCause::PortMissing);
        wxString expected = bv::FailureText(BV_U8(c.text), com.GetFailure());
        wxString shown = BV_U8(answer.Message(0));
        // Newlines are turned into spaces on both sides, so the comparison checks the words and
        // not where the lines break.
        expected.Replace(wxT("\n"), wxT(" "));
        shown.Replace(wxT("\n"), wxT(" "));
        EXPECT_EQ(shown, expected);
        // The shown text must open with the command's text, followed directly by the cause
        // sentence about the port.
        EXPECT_TRUE(shown.StartsWith(BV_U8(c.text) + wxT(" Die Schnittstelle "))) << shown;
        EXPECT_EQ(answer.Dialogs()[0].caption, BV_U8(c.caption));
        // This compares pointers, not text: it holds only for the cases built with the shared box
        // pointer, which are the message-box cases.
        if (c.caption == box) {
            EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
        }
        // After a failed call the connection still holds the configuration it was given and the
        // failure result, and the busy cursor is off again.
        EXPECT_EQ(com.GetCommandConfig(), &config);
        EXPECT_EQ(com.GetResult(), bv::kCommandFailure);
        EXPECT_FALSE(wxIsBusy());
    }
}

// Records the arguments the entry points pass on.
class RecordingLink : public CBVComSerial
{
public:
    // Returned by both overrides; a test can set it to check how the entry points pass on other
    // results.
    int result = bv::kCommandSuccess;
    wxString provider;
    bv::CivilTime moment;
    bool busyDuringCommand = false;
    int ClearProvider(const wxString& text) override
    {
        provider = text;
        // Records whether the busy cursor was on while the command ran, which shows the entry
        // point turns it on around the command.
        busyDuringCommand = wxIsBusy();
        return result;
    }
    int DateTime(const bv::CivilTime& when) override
    {
        moment = when;
        return result;
    }
};

// A command that tries to start another one while it runs.
class NestingLink : public CBVComSerial
{
public:
    int nestedResult = 0;
    int clearAllCalls = 0;
    // Runs inside RunClearLast and starts RunClearAll on the same configuration; the
    // running-command guard must refuse that nested call without ever reaching ClearAll.
    int ClearLast() override
    {
        nestedResult = RunClearAll(GetCommandConfig());
        return bv::kCommandSuccess;
    }
    int ClearAll() override
    {
        ++clearAllCalls;
        return bv::kCommandSuccess;
    }
};

TEST_F(BvComTest, ASecondCommandIsRefusedWhileOneRuns)
{
    bvtest::ModalAnswer answer;
    LogCollector log;
    NestingLink com;
    bv::DeviceConfig config;
    EXPECT_FALSE(com.IsCommandRunning());
    EXPECT_EQ(com.RunClearLast(&config), bv::kCommandSuccess);
    EXPECT_EQ(com.nestedResult, bv::kCommandFailure);
    EXPECT_EQ(com.clearAllCalls, 0);
    EXPECT_FALSE(com.IsCommandRunning());
    // The refusal shows no dialog; its only trace is one log line.
    EXPECT_TRUE(answer.Dialogs().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, "Command refused: another command is running");
    // Afterwards commands run again.
    EXPECT_EQ(com.RunClearAll(&config), bv::kCommandSuccess);
    EXPECT_EQ(com.clearAllCalls, 1);
}

TEST_F(BvComTest, ProviderClearingSendsAStarForAllProvidersAndSuccessIsSilent)
{
    bvtest::ModalAnswer answer;
    RecordingLink com;
    bv::DeviceConfig config;
    // An empty provider text is sent to the device as "*", which stands for all providers.
    EXPECT_EQ(com.RunClearProvider(&config, wxEmptyString), bv::kCommandSuccess);
    EXPECT_EQ(com.provider, wxT("*"));
    EXPECT_TRUE(com.busyDuringCommand);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(com.RunClearProvider(&config, wxT("10")), bv::kCommandSuccess);
    EXPECT_EQ(com.provider, wxT("10"));
    // A fixed moment is passed on field for field, unchanged.
    const bv::CivilTime when{2026, 12, 24, 18, 30, 5};
    EXPECT_EQ(com.RunDateTime(&config, when), bv::kCommandSuccess);
    EXPECT_EQ(com.moment, when);
    EXPECT_TRUE(answer.Dialogs().empty());

    // A cancelled result is returned as it is and, unlike a failure, opens no dialog.
    com.result = bv::kCommandCancelled;
    EXPECT_EQ(com.RunClearProvider(&config, wxT("1")), bv::kCommandCancelled);
    EXPECT_TRUE(answer.Dialogs().empty()); // a cancel is no failure
}

// A write whose attempts end as scripted: the blocks that went, then the
// outcome (a cancel as the user's, a failure, or success).
class ScriptedWriteLink : public CBVComSerial
{
public:
    enum Outcome { kDone, kFails, kCancelled };
    // One entry per PutConfig call, consumed in order; at() throws if the write calls PutConfig
    // more often than scripted.
    std::vector<std::pair<unsigned, Outcome>> attempts;
    std::size_t next = 0;
    int PutConfig(bv::DeviceConfig*) override
    {
        const auto [blocks, outcome] = attempts.at(next++);
        bv::WrittenBlocks written;
        // Each simulated block adds 144 header bytes and reports progress through OnBlockWritten,
        // which is how the connection learns that part of the configuration has gone.
        for (unsigned i = 0; i < blocks; ++i) {
            written.headerBytes += 144;
            ++written.blocks;
            OnBlockWritten(written);
        }
        // The cancel is requested after the blocks and the call still returns the failure code, so
        // it is up to the connection to tell the cancel from a failure.
        if (outcome == kCancelled)
            RequestCancel();
        return outcome == kDone ? bv::kCommandSuccess : bv::kCommandFailure;
    }
};

// Answers the partial-write question with the given answers in turn (No
// once they are used up) and records what the user saw.
class ResendAnswers : public wxModalDialogHook
{
public:
    explicit ResendAnswers(std::vector<int> answers) : m_answers(std::move(answers)) { Register(); }
    ~ResendAnswers() override { Unregister(); }
    std::vector<std::string> boxes;  // message boxes
    std::vector<std::string> errors; // final words of the transfer dialog

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            boxes.push_back(std::string(box->GetMessage().utf8_str()));
            // The n-th message box gets the n-th answer and any later box gets No; with answers
            // {Yes}, the first box is answered Yes and a second one No.
            return boxes.size() <= m_answers.size() ? m_answers[boxes.size() - 1] : int(wxID_NO);
        }
        // Any other dialog, such as the transfer dialog, is not shown; the text of its static-text
        // child with id 1001 is recorded as its final words and the dialog is answered OK.
        if (auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(1001)))
            errors.push_back(std::string(text->GetLabel().utf8_str()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> m_answers;
};

// Once a block has gone, a write that ends early is a partial write: the
// user is asked once per attempt whether to send again, with no error text
// besides; a write that ends before its first block stays a failure (with
// its error text) or a silent cancel. A repeated send that ends early, even
// before its own first block, still leaves the device half written.
TEST_F(BvComTest, AWriteEndedAfterItsFirstBlockIsAPartialWriteThatCanBeRepeated)
{
    using Link = ScriptedWriteLink;
    const std::string cancelled = "Das Senden wurde abgebrochen, nachdem schon ein Teil der Konfiguration an das "
                                  "Gerät gegangen war.";
    const std::string failed = "Beim Schreiben der Daten ist ein Fehler aufgetreten, nachdem schon ein Teil der "
                               "Konfiguration an das Gerät gegangen war.";
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned, Link::Outcome>> attempts;
        std::vector<int> answers;
        int result;
        std::vector<std::string> boxesStartWith;
        // How many final texts of the transfer dialog, that is error texts, the case expects.
        std::size_t errors;
    };
    // Tracing the last case: two blocks go and the write fails, Yes sends again, the repeat fails
    // before any block, and No ends it; the result stays a partial write because the device was
    // already half written, and one error text is shown.
    const std::vector<Case> cases = {
        {"failure before the first block", {{0, Link::kFails}}, {}, bv::kCommandFailure, {}, 1},
        {"cancel before the first block", {{0, Link::kCancelled}}, {}, bv::kCommandCancelled, {}, 0},
        {"failure after a block", {{1, Link::kFails}}, {wxID_NO}, bv::kCommandPartialWrite, {failed}, 0},
        {"cancel after blocks, sent again", {{3, Link::kCancelled}, {5, Link::kDone}}, {wxID_YES}, bv::kCommandSuccess,
         {cancelled}, 0},
        {"sent again, cancelled before its first block",
         {{3, Link::kCancelled}, {0, Link::kCancelled}},
         {wxID_YES, wxID_NO},
         bv::kCommandPartialWrite,
         {cancelled, cancelled},
         0},
        {"sent again, failing before its first block",
         {{2, Link::kFails}, {0, Link::kFails}},
         {wxID_YES, wxID_NO},
         bv::kCommandPartialWrite,
         {failed, failed},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResendAnswers answers(c.answers);
        LogCollector log;
        Link com;
        com.attempts = c.attempts;
        bv::DeviceConfig config;
        EXPECT_EQ(com.WriteConfig(&config), c.result);
        EXPECT_EQ(com.GetResult(), c.result);
        // Every scripted attempt was used, so the write asked again exactly as often as the
        // answers allowed.
        EXPECT_EQ(com.next, c.attempts.size());
        ASSERT_EQ(answers.boxes.size(), c.boxesStartWith.size());
        for (std::size_t i = 0; i < answers.boxes.size(); ++i) {
            // rfind with position 0 tests whether the box text starts with the expected sentence.
            EXPECT_EQ(answers.boxes[i].rfind(c.boxesStartWith[i], 0), 0u) << answers.boxes[i];
            EXPECT_NE(answers.boxes[i].find("Die Konfiguration jetzt erneut vollständig senden?"), std::string::npos);
        }
        EXPECT_EQ(answers.errors.size(), c.errors);
        // A log line starting with "PutConfig " is expected exactly when the write ended partial
        // or was sent more than once.
        bool logged = false;
        for (const auto& line : log.lines)
            logged = logged || line.second.rfind("PutConfig ", 0) == 0;
        EXPECT_EQ(logged, c.result == bv::kCommandPartialWrite || c.attempts.size() > 1);
        EXPECT_FALSE(wxIsBusy());
    }
}

} // namespace
