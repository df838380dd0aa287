// The manager password on the real main frame: the prompt at start-up and
// the change dialog, driven inside its own modal loop.
#include "app/frame_fixture.h"
#include "core/password.h"
#include "app/password_dialog.h"
#include "app/test_document_support.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <deque>
#include <functional>

using namespace bv;
using namespace bvtest;

namespace {

// Stores the password as the change command does: hashed.
void SetPassword(const char* text)
{
    wxString error;
    ASSERT_TRUE(StorePassword(BV_U8(text), &error)) << error;
}

class PasswordTest : public FrameTest
{
protected:
    // Answers the start-up prompt with entry (OK) or cancels it (null).
    // afterCheck runs right after the check, while a refused frame still
    // exists (its destruction is deferred to the next idle time).
    bool RunStartupCheck(const char* entry, const std::function<void()>& afterCheck = {})
    {
        DialogHook hook([&](wxDialog* dialog) {
            auto* prompt = dynamic_cast<wxTextEntryDialog*>(dialog);
            if (!prompt)
                return int(wxID_NONE);
            wxString message;
            promptIsPassword = false;
            for (wxWindow* child : prompt->GetChildren()) {
                if (auto* text = dynamic_cast<wxStaticText*>(child))
                    message += text->GetLabel();
                if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                    promptIsPassword = field->HasFlag(wxTE_PASSWORD);
            }
            prompts.push_back(message);
            promptCaption = prompt->GetTitle();
            if (!entry)
                return int(wxID_CANCEL);
            prompt->SetValue(BV_U8(entry));
            return int(wxID_OK);
        });
        wxWeakRef<MainFrame> alive(frame);
        const bool result = frame->StartupCheck();
        if (afterCheck)
            afterCheck();
        Pump(50);
        if (!alive)
            frame = nullptr; // closed by the refused check
        return result;
    }

    std::vector<wxString> prompts;
    wxString promptCaption;
    bool promptIsPassword = false;
};

// What one appearance of the change dialog does, inside its modal loop.
struct Visit
{
    const char* first;
    const char* second;
    int button; // wxID_OK or wxID_CANCEL
};

// Drives the change dialog. Each time the command shows it, the next visit
// shows the real dialog (its controls filled from the dialog's variables),
// types into the fields and presses a button; the dialog's own OK handling
// runs the validators and the transfer. A dialog still open after OK (a
// validator refused) is cancelled. The result goes back to the command as the
// result of ShowModal.
class ChangeDialogDriver
{
public:
    explicit ChangeDialogDriver(std::deque<Visit> visits)
        : m_visits(std::move(visits))
        , m_hook([this](wxDialog* dialog) {
            if (!dynamic_cast<PasswordChangeDialog*>(dialog))
                return int(wxID_NONE);
            return Act(dialog);
        })
    {
    }

    std::vector<std::pair<std::string, std::string>> arrivals;
    wxString title;
    wxString name;

private:
    static wxTextCtrl* Field(wxDialog* dialog, const wxChar* name)
    {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(name, dialog));
    }

    int Act(wxDialog* dialog)
    {
        title = dialog->GetTitle();
        name = dialog->GetName();
        dialog->Show();
        dialog->InitDialog();
        Pump(30);
        wxTextCtrl* first = Field(dialog, wxT("newPassword"));
        wxTextCtrl* second = Field(dialog, wxT("repeat"));
        if (!first || !second || m_visits.empty()) {
            dialog->Hide();
            return wxID_CANCEL;
        }
        arrivals.emplace_back(std::string(first->GetValue().utf8_str()), std::string(second->GetValue().utf8_str()));
        const Visit visit = m_visits.front();
        m_visits.pop_front();
        first->ChangeValue(BV_U8(visit.first));
        second->ChangeValue(BV_U8(visit.second));

        wxString png;
        if (wxGetEnv(wxT("BV_PASSWORD_PNG"), &png)) {
            Pump(300);
            wxExecute(wxT("import -window root ") + png, wxEXEC_SYNC);
        }
        Press(dialog, visit.button);
        if (visit.button == wxID_OK && !dialog->IsShown())
            return wxID_OK;
        if (dialog->IsShown())
            Press(dialog, wxID_CANCEL);
        dialog->Hide();
        return wxID_CANCEL;
    }

    static void Press(wxDialog* dialog, int id)
    {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(ev);
        Pump(20);
    }

    std::deque<Visit> m_visits;
    DialogHook m_hook;
};

TEST_F(PasswordTest, WithoutPasswordTheProgramStartsWithoutQuestion)
{
    OpenFrame();
    EXPECT_TRUE(RunStartupCheck("irrelevant"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_NE(frame, nullptr);
}

TEST_F(PasswordTest, TheStartupPromptAcceptsOnlyTheRightPassword)
{
    struct Case
    {
        const char* entry; // null = Cancel
        bool starts;
    } cases[] = {{"Geheim7", true}, {"Geheim8", false}, {"geheim7", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "(Cancel)");
        SetPassword("Geheim7");
        OpenFrame();
        prompts.clear();
        EXPECT_EQ(RunStartupCheck(c.entry), c.starts);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0], wxT("Bitte geben Sie das Kennwort ein"));
        EXPECT_EQ(promptCaption, wxT("Brindeval Manager"));
        EXPECT_TRUE(promptIsPassword);
        // A refused entry closes the frame: the program ends.
        EXPECT_EQ(frame != nullptr, c.starts);
        EXPECT_TRUE(answer.Dialogs().empty()) << "no message after a wrong password";
    }
}

TEST_F(PasswordTest, AfterTheRightPasswordTheReadAfterStartBegins)
{
    SetPassword("Ab12");
    settings::Write(settings::DirectDownload, true);
    OpenFrame();
    FakeLink* link = UseFakeLink();
    link->readType = 257;
    EXPECT_TRUE(RunStartupCheck("Ab12"));
    ASSERT_EQ(link->calls.size(), 1u);
    EXPECT_EQ(link->calls[0], "GetConfig");
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 257u);

    // A wrong password ends the program before any read.
    OpenFrame();
    link = UseFakeLink();
    bool readStarted = true;
    EXPECT_FALSE(RunStartupCheck("Ab13", [&] { readStarted = !link->calls.empty(); }));
    EXPECT_FALSE(readStarted);
    EXPECT_EQ(frame, nullptr);
}

TEST_F(PasswordTest, ChangingStoresAHashAndTheNextStartAsksForIt)
{
    OpenFrame();
    ChangeDialogDriver driver({{"Ab12", "Ab12", wxID_OK}});
    Command(kIdPassword);
    Pump(50);
    EXPECT_EQ(driver.title, wxT("Kennwort eingeben"));
    EXPECT_EQ(driver.name, wxT("dialog"));
    const wxString stored = settings::Read(settings::Password);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_EQ(stored.Find(wxT("Ab12")), wxNOT_FOUND) << stored;
    EXPECT_NE(stored, ScramblePassword(wxT("Ab12")));
    EXPECT_TRUE(answer.Dialogs().empty());

    // The next start asks, and only the same entry is accepted.
    OpenFrame();
    EXPECT_TRUE(RunStartupCheck("Ab12"));
    EXPECT_EQ(prompts.size(), 1u);
    OpenFrame();
    EXPECT_FALSE(RunStartupCheck("Ab13"));
}

// A password stored by an earlier version in the reversible form: the right
// entry still opens the program once and puts a hash in its place; a wrong
// one ends the program and leaves the value alone.
TEST_F(PasswordTest, AnOldScrambledPasswordIsReplacedByAHashAtTheRightEntry)
{
    const wxString old = BV_U8("jrRrPpß"); // "Geheim1"
    settings::Write(settings::Password, old);
    OpenFrame();
    EXPECT_FALSE(RunStartupCheck("Geheim2"));
    EXPECT_EQ(settings::Read(settings::Password), old);

    OpenFrame();
    prompts.clear();
    EXPECT_TRUE(RunStartupCheck("Geheim1"));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], wxT("Bitte geben Sie das Kennwort ein"));
    EXPECT_TRUE(answer.Dialogs().empty()) << "the replacement is silent";
    const wxString stored = settings::Read(settings::Password);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_EQ(stored.Find(wxT("Geheim1")), wxNOT_FOUND);

    // From now on the hash is what is checked.
    OpenFrame();
    EXPECT_TRUE(RunStartupCheck("Geheim1"));
    OpenFrame();
    EXPECT_FALSE(RunStartupCheck("jrRrPpß"));
    EXPECT_EQ(settings::Read(settings::Password), stored);
}

TEST_F(PasswordTest, DifferentEntriesAreRefusedAndTheDialogComesBackFilled)
{
    SetPassword("alt");
    const wxString before = settings::Read(settings::Password);
    OpenFrame();
    ChangeDialogDriver driver({{"abcd", "abcD", wxID_OK}, {"abcd", "abcD", wxID_CANCEL}});
    Command(kIdPassword);
    Pump(50);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Kennwort und Wiederholung stimmen nicht überein.");
    EXPECT_EQ(answer.Dialogs()[0].caption, wxT("Brindeval Manager"));
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
    ASSERT_EQ(driver.arrivals.size(), 2u);
    EXPECT_EQ(driver.arrivals[0], std::make_pair(std::string(), std::string()));
    EXPECT_EQ(driver.arrivals[1], std::make_pair(std::string("abcd"), std::string("abcD")));
    // Cancelled in the end: the old password stays.
    EXPECT_EQ(settings::Read(settings::Password), before);
}

TEST_F(PasswordTest, TwoEmptyFieldsRemoveThePasswordAndOtherSignsAreRefused)
{
    SetPassword("alt");
    const wxString before = settings::Read(settings::Password);
    OpenFrame();
    {
        // A sign the letters-and-digits filter does not allow: OK is refused.
        ChangeDialogDriver driver({{"ab-c", "ab-c", wxID_OK}});
        Command(kIdPassword);
        Pump(50);
        EXPECT_EQ(settings::Read(settings::Password), before);
        EXPECT_EQ(answer.Dialogs().size(), 1u); // the validator's own message
    }
    {
        ChangeDialogDriver driver({{"", "", wxID_OK}});
        Command(kIdPassword);
        Pump(50);
    }
    EXPECT_TRUE(settings::Read(settings::Password).empty());
    OpenFrame();
    EXPECT_TRUE(RunStartupCheck("egal"));
    EXPECT_TRUE(prompts.empty());
}

} // namespace
