// "CAPI-Einstellungen" and "ISDN-Einstellungen": the fields show the
// connection's values; OK takes the edited values into the connection and
// the settings store, Cancel changes nothing. With BV_SHOT_DIR set each
// dialog is also photographed (capi_settings.png, isdn_settings.png).
#include "app/settings.h"
#include "com/bvcom.h"
#include "com/capi_library.h"
#include "com/capi_settings_dialogs.h"
#include "com/gui_command_ui.h"
#include "config/bvtext.h"
#include "support/gui_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

using namespace bv;

// Calls fill when a dialog opens and answers it with answer.
class DialogAnswer : public wxModalDialogHook
{
public:
    // Runs on the dialog before it would be shown; it may read the fields and type new values into
    // them.
    std::function<void(wxDialog*)> fill;
    int answer = wxID_OK;
    wxString title;

protected:
    // Returning anything but wxID_NONE from Enter makes wxWidgets skip showing the dialog and
    // return that code from ShowModal, so each dialog ends without a window or a user.
    int Enter(wxDialog* dialog) override
    {
        title = dialog->GetTitle();
        if (fill)
            fill(dialog);
        // What OK does before the dialog ends: the validators take the values.
        if (answer == wxID_OK && !dialog->Validate()) {
            ADD_FAILURE() << "the dialog's values do not validate";
            // Answered as Cancel, so a failing validator leaves the connection and the store
            // untouched.
            return wxID_CANCEL;
        }
        if (answer == wxID_OK)
            dialog->TransferDataFromWindow();
        return answer;
    }
    void Exit(wxDialog*) override {}
};

// Does nothing unless BV_SHOT_DIR is set. Otherwise it shows the dialog and pumps events so it is
// painted. It then grabs the whole screen with the import command into name under that directory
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
    // Configuration lives in a fresh directory under HOME, and the CAPI library variable points at
    // a file that does not exist. The GUI command UI is installed and the hook registered, so
    // every modal dialog the connections open is answered by hook.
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
        hook.Register();
    }
    void TearDown() override
    {
        // Undone in reverse order; the library variable is unset last.
        hook.Unregister();
        settings::RestoreSettingsStore(previous);
        ::unsetenv(kCapiLibraryEnv);
    }

    DialogAnswer hook;
    wxConfigBase* previous = nullptr;
};

TEST_F(CapiDialogs, CapiDialogStoresControllerAndIntervalOnOkOnly)
{
    // Written before the connection is built; the assert below shows the connection takes its
    // controller from the store when constructed.
    settings::Write(settings::Controller, 2);
    settings::Write(settings::AutoRead, 5);
    CBVComDirect link;
    ASSERT_EQ(link.GetController(), 2u);

    wxString shownController, shownInterval;
    // Records what the fields show, then types 3 and 12; whether those edits survive depends only
    // on hook.answer.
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
    // Cancel first: the edited fields must be thrown away, so connection and store keep 2 and 5.
    hook.answer = wxID_CANCEL;
    link.Configure();
    EXPECT_EQ(hook.title, BV_U8("CAPI-Einstellungen"));
    EXPECT_EQ(shownController, wxT("2"));
    EXPECT_EQ(shownInterval, wxT("5"));
    EXPECT_EQ(link.GetController(), 2u);
    EXPECT_EQ(settings::Read(settings::Controller), 2);
    EXPECT_EQ(settings::Read(settings::AutoRead), 5);

    // The same edits with OK: 3 and 12 reach both the connection and the store.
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
    link.Configure();
    EXPECT_EQ(settings::Read(settings::AutoRead), 0);
    EXPECT_EQ(settings::Read(settings::Controller), 0);
}

TEST_F(CapiDialogs, IsdnDialogStoresAllItsFieldsOnOkOnly)
{
    // No controller is written, so the dialog shows 1 for it, and remote change starts off.
    settings::Write(settings::Amtprefix, wxT("0"));
    settings::Write(settings::Absendnummer, wxT("4711"));
    settings::Write(settings::AutoRead, 7);
    CBVComIsdn link;
    EXPECT_TRUE(link.CommandsEnabled());

    struct Shown
    {
        wxString prefix, controller, own, interval;
        bool remote = true;
    } shown;
    // Clears prefix, own number and interval, sets controller 2 and ticks remote change, so every
    // field differs from what was shown.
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
    // Cancel keeps the stored prefix and leaves remote change off.
    hook.answer = wxID_CANCEL;
    link.Configure();
    EXPECT_EQ(hook.title, BV_U8("ISDN-Einstellungen"));
    EXPECT_EQ(shown.prefix, wxT("0"));
    EXPECT_EQ(shown.controller, wxT("1"));
    EXPECT_EQ(shown.own, wxT("4711"));
    EXPECT_EQ(shown.interval, wxT("7"));
    EXPECT_FALSE(shown.remote);
    EXPECT_EQ(link.GetTrunkPrefix(), wxT("0"));
    EXPECT_FALSE(link.GetRemoteChange());
    EXPECT_EQ(settings::Read(settings::Amtprefix), wxT("0"));
    EXPECT_FALSE(settings::Read(settings::Fernaendern));

    // With OK each edit lands in the connection and in the store; the cleared prefix and own
    // number are stored as empty strings, not kept from before.
    hook.answer = wxID_OK;
    link.Configure();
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

} // namespace
