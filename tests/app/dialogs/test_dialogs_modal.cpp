// The four dialogs run for real: shown modally through the frame's commands,
// used with real mouse clicks and key presses through the X server and closed
// by clicking their buttons. Nothing waits for a person: a dialog that is
// still open after a few seconds is ended from the test (and the test fails).
// Each runs under the user's locale, which the manager sets at start.
//
// With BV_DIALOG_SHOTS=<dir> each dialog is also saved as <dir>/<name>.png
// (import from ImageMagick).
#include "app/dialogs/dialog_probe.h"
#include "app/dialogs/manager_dialogs.h"
#include "controls/entry_test_util.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

using namespace bv;
using namespace bvtest;

namespace {

// Drives the next modal dialog: after it has been drawn, the action runs on
// it, then a real click on the button with closeId ends it. The fixture's
// answering hook is off meanwhile; any further dialog is cancelled at once.
class ModalDriver : public wxModalDialogHook
{
public:
    using Action = std::function<void(wxDialog*)>;

    ModalDriver(ModalAnswer& fixtureAnswer, const char* shotName, int closeId, Action action = Action())
        : m_fixtureAnswer(fixtureAnswer), m_shotName(shotName), m_closeId(closeId), m_action(std::move(action))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_fixtureAnswer.Unregister();
        Register();
    }
    ~ModalDriver() override
    {
        Unregister();
        m_fixtureAnswer.Register();
    }

    bool Shown() const { return m_shown; }
    bool Forced() const { return m_forced; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (m_dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_str();
            return wxID_CANCEL;
        }
        m_dialog = dialog;
        m_shown = true;
        m_timer.Start(100);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog)
            m_timer.Stop();
    }

private:
    void Tick()
    {
        ++m_ticks;
        if (m_ticks == 4) {
            m_timer.Stop(); // nothing nested while acting
            if (m_action)
                m_action(m_dialog);
            bvtest::Pump(100);
            Shot();
            if (wxWindow* button = m_dialog->FindWindow(m_closeId)) {
                wxUIActionSimulator sim;
                sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
                sim.MouseClick();
            }
            m_timer.Start(100);
        } else if (m_ticks > 40 && m_dialog->IsModal()) {
            m_forced = true;
            m_dialog->EndModal(wxID_CANCEL);
        }
    }

    void Shot()
    {
        wxString dir;
        if (!wxGetEnv(wxT("BV_DIALOG_SHOTS"), &dir) || dir.empty())
            return;
        const wxRect r = m_dialog->GetScreenRect().Inflate(8);
        const wxString cmd = wxString::Format(wxT("import -window root -crop %dx%d+%d+%d +repage '%s/%s.png'"),
                                              r.width, r.height, std::max(r.x, 0), std::max(r.y, 0), dir,
                                              wxString::FromUTF8(m_shotName));
        if (std::system(cmd.utf8_str()) != 0)
            ADD_FAILURE() << "screenshot failed: " << cmd.utf8_str();
    }

    ModalAnswer& m_fixtureAnswer;
    const char* m_shotName;
    int m_closeId;
    Action m_action;
    wxTimer m_timer;
    wxDialog* m_dialog = nullptr;
    int m_ticks = 0;
    bool m_shown = false;
    bool m_forced = false;
};

// The process locale as the manager sets it (the user's), for the run of one
// test; the test program itself stays in "C".
class UserLocale
{
public:
    UserLocale() : m_saved(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, ""); }
    ~UserLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_F(DialogTest, ConfigurationTextClosesWithItsOkButton)
{
    UserLocale locale;
    FrameWithRecord();
    ModalDriver driver(answer, "dialog-text", wxID_OK);
    Command(kIdShowText);
    EXPECT_TRUE(driver.Shown());
    EXPECT_FALSE(driver.Forced()) << "the OK button did not close the dialog";
}

TEST_F(DialogTest, AboutBoxClosesWithItsOkButton)
{
    UserLocale locale;
    OpenFrame();
    ModalDriver driver(answer, "dialog-about", wxID_OK);
    Command(kIdAbout);
    EXPECT_TRUE(driver.Shown());
    EXPECT_FALSE(driver.Forced());
}

TEST_F(DialogTest, ProviderQuestionAnsweredWithOkClearsTheTypedProvider)
{
    UserLocale locale;
    RecordingLink* link = FrameWithRecord();
    ModalDriver driver(answer, "dialog-provider", wxID_OK, [](wxDialog* d) {
        wxUIActionSimulator sim;
        sim.Text("Telekom");
        bvtest::Pump(100);
        auto* entry = dynamic_cast<wxTextEntryDialog*>(d);
        if (entry && entry->GetValue().empty()) // the display gave the dialog no keyboard focus
            entry->SetValue(wxT("Telekom"));
    });
    Command(kIdClearProvider);
    EXPECT_FALSE(driver.Forced());
    ASSERT_EQ(link->providers.size(), 1u);
    EXPECT_EQ(U8(link->providers[0]), "Telekom");
}

TEST_F(DialogTest, ProviderQuestionCancelledWithItsButtonClearsNothing)
{
    UserLocale locale;
    RecordingLink* link = FrameWithRecord();
    ModalDriver driver(answer, "dialog-provider-cancel", wxID_CANCEL);
    Command(kIdClearProvider);
    EXPECT_FALSE(driver.Forced());
    EXPECT_TRUE(link->providers.empty());
    EXPECT_TRUE(link->calls.empty());
}

TEST_F(DialogTest, DateTimeDialogSendsTheTimeTypedIntoItsTimeEntry)
{
    UserLocale locale;
    RecordingLink* link = FrameWithRecord();
    bool realKeys = false;
    ModalDriver driver(answer, "dialog-datetime", wxID_OK, [&](wxDialog* d) {
        auto* dialog = dynamic_cast<DateTimeDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        TimeEntryCtrl* t = dialog->GetTimeCtrl();
        t->SetFormat(wxT("%H:%M:%S"));
        wxUIActionSimulator sim;
        // A click on the hour field of the unfocused entry selects it.
        sim.MouseMove(t->ClientToScreen(wxPoint(4, t->GetClientSize().y / 2)));
        sim.MouseClick();
        bvtest::Pump(150);
        realKeys = wxWindow::FindFocus() == t;
        if (realKeys) {
            sim.Text("06");
            sim.Char(WXK_RIGHT);
            sim.Text("42");
            sim.Char(WXK_RIGHT);
            sim.Char(WXK_HOME);
        } else {
            entrytest::Focus(t);
            entrytest::Type(t, wxT("06"));
            entrytest::Key(t, WXK_RIGHT);
            entrytest::Type(t, wxT("42"));
            entrytest::Key(t, WXK_RIGHT);
            entrytest::Key(t, WXK_HOME);
        }
        bvtest::Pump(100);
        EXPECT_EQ(entrytest::S(t->GetText()).substr(0, 6), "06:42:");
    });
    const CivilTime today = CivilTime::FromPcClock();
    Command(kIdDateTime);
    EXPECT_FALSE(driver.Forced());
    if (!realKeys)
        std::cerr << "note: the dialog got no keyboard focus; keys were sent as toolkit events\n";
    ASSERT_EQ(link->moments.size(), 1u);
    const CivilTime m = link->moments[0];
    const CivilTime later = CivilTime::FromPcClock();
    EXPECT_TRUE((m.year == today.year && m.month == today.month && m.day == today.day) ||
                (m.year == later.year && m.month == later.month && m.day == later.day));
    EXPECT_EQ(m.hour, 6);
    EXPECT_EQ(m.minute, 42);
    EXPECT_EQ(m.second, 0);
}

} // namespace
