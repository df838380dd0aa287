// "CAPI-Einstellungen" and "ISDN-Einstellungen": the fields show the
// connection's values; OK takes the edited values into the connection and
// the settings store, Cancel changes nothing. With BV_SHOT_DIR set each
// dialog is also photographed (capi_settings.png, isdn_settings.png).
#include "core/settings.h"
#include "com/connection/bvcom.h"
#include "com/transport/capi_library.h"
#include "com/ui/capi_settings_dialogs.h"
#include "com/ui/gui_command_ui.h"
#include "com/ui/serial_settings_dialog.h"
#include "config/bvtext.h"
#include "support/gui_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

using namespace bv;

// Calls fill when a dialog opens and answers it with answer.
class DialogAnswer : public wxModalDialogHook
{
public:
    // Runs on the opened dialog before it is answered; a test uses it to read the shown fields and
    // edit them.
    std::function<void(wxDialog*)> fill;
    int answer = wxID_OK;
    wxString title;

protected:
    // The dialog is never shown; it ends at once with the given answer, after its title is
    // recorded.
    int Enter(wxDialog* dialog) override
    {
        title = dialog->GetTitle();
        if (fill)
            fill(dialog);
        // What OK does before the dialog ends: the validators take the values.
        if (answer == wxID_OK && !dialog->Validate()) {
            ADD_FAILURE() << "the dialog's values do not validate";
            return wxID_CANCEL;
        }
        // Moves the edited field values into the validators' targets, as OK would before the
        // dialog ends.
        if (answer == wxID_OK)
            dialog->TransferDataFromWindow();
        return answer;
    }
    void Exit(wxDialog*) override {}
};

// Does nothing unless BV_SHOT_DIR is set; otherwise it shows the dialog, pumps events so that it
// is drawn, captures the whole screen synchronously with ImageMagick's import into the named file
// and hides the dialog again.
void Shoot(wxDialog* dialog, const char* name)
{
    const char* dir = std::getenv("BV_SHOT_DIR");
    if (!dir)
        return;
    dialog->Show();
    bvtest::Pump(300);
    const wxString file = wxString::FromUTF8(dir) + wxT("/") + wxString::FromUTF8(name);
    wxExecute(wxT("import -window root ") + file, wxEXEC_SYNC);
    dialog->Hide();
}

class CapiDialogs : public ::testing::Test
{
protected:
    // Points the CAPI library variable at a path that does not exist and sets up a fresh
    // configuration directory, as the other fixtures do.
    void SetUp() override
    {
        ::setenv(kCapiLibraryEnv, "/nonexistent/libcapi20.so.3", 1);
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString base = home + wxT("/capi-dialogs");
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        wxSetEnv(BV_U8(settings::kGlobalFileVariable), base + wxT("/global.conf"));
        previous = settings::InstallSettingsStore();
        InstallGuiCommandUi();
        // The answering hook is active for every test; a test that drives a dialog itself
        // unregisters it and registers it again at its end.
        hook.Register();
    }
    void TearDown() override
    {
        hook.Unregister();
        settings::RestoreSettingsStore(previous);
        ::unsetenv(kCapiLibraryEnv);
    }

    DialogAnswer hook;
    wxConfigBase* previous = nullptr;
};

TEST_F(CapiDialogs, CapiDialogStoresControllerAndIntervalOnOkOnly)
{
    settings::Write(settings::Controller, 2);
    settings::Write(settings::AutoRead, 5);
    CBVComDirect link;
    // The controller is taken from the settings when the link is constructed.
    ASSERT_EQ(link.GetController(), 2u);

    wxString shownController, shownInterval;
    hook.fill = [&](wxDialog* dialog) {
        auto* d = dynamic_cast<CapiSettingsDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        shownController = d->GetControllerText()->GetValue();
        shownInterval = d->GetIntervalText()->GetValue();
        d->GetControllerText()->SetValue(wxT("3"));
        d->GetIntervalText()->SetValue(wxT("12"));
        if (hook.answer == wxID_CANCEL)
            Shoot(d, "capi_settings.png"); // (once; the shown dialog keeps its own return code)
    };
    // Cancel pass: the fields are edited, but neither the link nor the store may change.
    hook.answer = wxID_CANCEL;
    link.Configure();
    EXPECT_EQ(hook.title, BV_U8("CAPI-Einstellungen"));
    EXPECT_EQ(shownController, wxT("2"));
    EXPECT_EQ(shownInterval, wxT("5"));
    EXPECT_EQ(link.GetController(), 2u);
    EXPECT_EQ(settings::Read(settings::Controller), 2);
    EXPECT_EQ(settings::Read(settings::AutoRead), 5);

    // OK pass with the same fill: 3 and 12 must reach both the link and the store.
    hook.answer = wxID_OK;
    link.Configure();
    EXPECT_EQ(link.GetController(), 3u);
    EXPECT_EQ(link.GetAutoReadMinutes(), 12);
    EXPECT_EQ(settings::Read(settings::Controller), 3);
    EXPECT_EQ(settings::Read(settings::AutoRead), 12);

    // Empty texts are 0.
    hook.fill = [](wxDialog* dialog) {
        auto* d = dynamic_cast<CapiSettingsDialog*>(dialog);
        d->GetControllerText()->SetValue(wxString());
        d->GetIntervalText()->SetValue(wxString());
    };
    // The hook still answers OK, so the empty fields are validated and stored.
    link.Configure();
    EXPECT_EQ(settings::Read(settings::AutoRead), 0);
    EXPECT_EQ(settings::Read(settings::Controller), 0);
}

TEST_F(CapiDialogs, IsdnDialogStoresAllItsFieldsOnOkOnly)
{
    settings::Write(settings::Amtprefix, wxT("0"));
    settings::Write(settings::Absendnummer, wxT("4711"));
    settings::Write(settings::AutoRead, 7);
    CBVComIsdn link;
    // Remote change is not set yet, so the ISDN link's commands are enabled.
    EXPECT_TRUE(link.CommandsEnabled());

    struct Shown
    {
        wxString prefix, controller, own, interval;
        bool remote = true;
    } shown;
    hook.fill = [&](wxDialog* dialog) {
        auto* d = dynamic_cast<IsdnSettingsDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        shown = {d->GetPrefixText()->GetValue(), d->GetControllerText()->GetValue(),
                 d->GetOwnNumberText()->GetValue(), d->GetIntervalText()->GetValue(), d->GetRemoteCheck()->GetValue()};
        EXPECT_EQ(d->GetRemoteCheck()->GetLabel(), BV_TR("A&ktivieren"));
        d->GetPrefixText()->SetValue(wxString());
        d->GetControllerText()->SetValue(wxT("2"));
        d->GetOwnNumberText()->SetValue(wxString());
        d->GetRemoteCheck()->SetValue(true);
        d->GetIntervalText()->SetValue(wxString());
        if (hook.answer == wxID_CANCEL)
            Shoot(d, "isdn_settings.png");
    };
    hook.answer = wxID_CANCEL;
    link.Configure();
    EXPECT_EQ(hook.title, BV_U8("ISDN-Einstellungen"));
    EXPECT_EQ(shown.prefix, wxT("0"));
    // No controller was written, and the dialog shows 1 for it.
    EXPECT_EQ(shown.controller, wxT("1"));
    EXPECT_EQ(shown.own, wxT("4711"));
    EXPECT_EQ(shown.interval, wxT("7"));
    // Fernaendern was never written, so the remote-change box starts unchecked.
    EXPECT_FALSE(shown.remote);
    EXPECT_EQ(link.GetTrunkPrefix(), wxT("0"));
    EXPECT_FALSE(link.GetRemoteChange());
    EXPECT_EQ(settings::Read(settings::Amtprefix), wxT("0"));
    EXPECT_FALSE(settings::Read(settings::Fernaendern));

    hook.answer = wxID_OK;
    link.Configure();
    // OK stores the empty prefix and own number as empty texts rather than keeping the old values.
    EXPECT_EQ(link.GetTrunkPrefix(), wxString());
    EXPECT_EQ(link.GetOwnNumber(), wxString());
    EXPECT_TRUE(link.GetRemoteChange());
    EXPECT_EQ(link.GetController(), 2u);
    EXPECT_EQ(link.GetAutoReadMinutes(), 0); // an empty text is 0
    EXPECT_EQ(settings::Read(settings::Amtprefix), wxString());
    EXPECT_EQ(settings::Read(settings::Absendnummer), wxString());
    EXPECT_TRUE(settings::Read(settings::Fernaendern));
    EXPECT_EQ(settings::Read(settings::Controller), 2);
    EXPECT_EQ(settings::Read(settings::AutoRead), 0);
    EXPECT_FALSE(link.CommandsEnabled()); // remote change: no simple commands
}

// Answers message boxes with OK and records them; other dialogs are run
// (wxID_NONE) after act has had them.
class MessageRecorder : public wxModalDialogHook
{
public:
    struct Box
    {
        wxString message;
        wxString caption;
        long style = 0;
    };
    std::vector<Box> boxes;
    std::function<void(wxDialog*)> act;

    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }

protected:
    // Message boxes are recorded and answered OK without being shown; any other dialog is first
    // passed to act, and returning wxID_NONE lets it run its real modal loop.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            boxes.push_back({box->GetMessage(), box->GetTitle(), box->GetMessageDialogStyle()});
            return wxID_OK;
        }
        if (act)
            act(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Both the accepted range and the error text for any refused interval, compared after translation.
const char* const kIntervalMessage =
    "Das Zeitintervall für das automatische Lesen muss 0 (nie) oder eine Zahl von 1 bis 1440 Minuten sein.";

TEST_F(CapiDialogs, EveryIntervalFieldTakesNeverOrOneMinuteToOneDayOnly)
{
    CBVComDirect direct;
    CBVComIsdn isdn;
    CBVComSerial serial;
    struct Maker
    {
        const char* name;
        std::function<wxDialog*()> make;
        std::function<wxTextCtrl*(wxDialog*)> interval;
    };
    const std::vector<Maker> makers = {
        {"CAPI", [&] { return new CapiSettingsDialog(nullptr, direct); },
         [](wxDialog* d) { return static_cast<CapiSettingsDialog*>(d)->GetIntervalText(); }},
        {"ISDN", [&] { return new IsdnSettingsDialog(nullptr, isdn); },
         [](wxDialog* d) { return static_cast<IsdnSettingsDialog*>(d)->GetIntervalText(); }},
        {"RS232", [&] { return new SerialSettingsDialog(nullptr, serial); },
         [](wxDialog* d) { return static_cast<SerialSettingsDialog*>(d)->GetIntervalText(); }},
    };
    MessageRecorder recorder;
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        // The dialogs are top-level windows, so they are ended with Destroy rather than delete.
        std::unique_ptr<wxDialog, void (*)(wxDialog*)> dialog(m.make(), [](wxDialog* d) { d->Destroy(); });
        wxTextCtrl* interval = m.interval(dialog.get());
        // Refused texts: negative, above 1440, letters, trailing letters, an inner space, a
        // leading plus and a number too long for any integer; each must give exactly one error box
        // with the application's caption.
        for (const char* text : {"-1", "1441", "99999", "35792", "abc", "12a", "1 5", "+5", "99999999999999999999"}) {
            SCOPED_TRACE(text);
            recorder.boxes.clear();
            // ChangeValue sets the text without sending a change event, so only Validate reacts to
            // it.
            interval->ChangeValue(wxString::FromUTF8(text));
            EXPECT_FALSE(dialog->Validate());
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(recorder.boxes[0].message, BV_TR(kIntervalMessage));
            EXPECT_EQ(recorder.boxes[0].caption, BV_CAPTION);
            EXPECT_TRUE(recorder.boxes[0].style & wxICON_ERROR);
        }
        // Accepted texts: empty, the bounds 0, 1 and 1440, surrounding spaces and leading zeros,
        // each without any box.
        for (const char* text : {"", "0", "1", "1440", " 15 ", "0060"}) {
            SCOPED_TRACE(text);
            recorder.boxes.clear();
            interval->ChangeValue(wxString::FromUTF8(text));
            EXPECT_TRUE(dialog->Validate());
            EXPECT_TRUE(recorder.boxes.empty());
        }
    }
}

TEST_F(CapiDialogs, ARefusedIntervalKeepsTheDialogOpenUntilAValidOne)
{
    hook.Unregister(); // this test drives the dialog itself
    settings::Write(settings::AutoRead, 5);
    CBVComDirect link;
    MessageRecorder recorder;
    bool openAfterRefusal = false;
    recorder.act = [&](wxDialog* dialog) {
        auto* d = dynamic_cast<CapiSettingsDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        // CallAfter defers the steps until the dialog's modal loop runs, so the OK presses go
        // through the dialog's real handler.
        d->CallAfter([&, d] {
            auto pressOk = [d] {
                wxWindow* ok = d->FindWindow(wxID_OK);
                wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
                event.SetEventObject(ok);
                // Processing the event directly acts like a click on OK at once.
                ok->GetEventHandler()->ProcessEvent(event);
            };
            d->GetIntervalText()->ChangeValue(wxT("1441"));
            pressOk();
            // The refused press must leave the dialog modal and open.
            openAfterRefusal = d->IsModal();
            d->GetIntervalText()->ChangeValue(wxT("1440"));
            pressOk();
            if (d->IsModal()) // never hang the run
                d->EndModal(wxID_CANCEL);
        });
    };
    link.Configure();
    hook.Register();
    EXPECT_TRUE(openAfterRefusal);
    // Only the refused 1441 gave a box; the accepted 1440 ends the dialog and reaches the link and
    // the store.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].message, BV_TR(kIntervalMessage));
    EXPECT_EQ(link.GetAutoReadMinutes(), 1440);
    EXPECT_EQ(settings::Read(settings::AutoRead), 1440);
}

TEST_F(CapiDialogs, AStoredIntervalOutOfRangeIsShownAsNever)
{
    // Above the accepted range, so the dialog shows 0 (never) instead of the stored value.
    settings::Write(settings::AutoRead, 35792);
    CBVComDirect link;
    CapiSettingsDialog dialog(nullptr, link);
    EXPECT_EQ(dialog.GetIntervalText()->GetValue(), wxT("0"));
}

} // namespace
