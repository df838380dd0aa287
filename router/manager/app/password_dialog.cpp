// The manager password: the prompt at start-up and the change command (1005).
#include "app/password_dialog.h"

#include "app/main_frame.h"
#include "core/catalogs.h"
#include "core/password.h"
#include "core/settings.h"
#include "config/bvtext.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

using namespace bv;

namespace bv {

// On OK, the validators copy each field's text into m_newPassword and m_repeat. The alphanumeric
// filter refuses any other character as it is typed.
PasswordChangeDialog::PasswordChangeDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, BV_TR("Kennwort eingeben"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* hint = new wxStaticBoxSizer(wxVERTICAL, this, BV_TR("Hinweis"));
    hint->Add(new wxStaticText(hint->GetStaticBox(), wxID_ANY,
                               BV_TR("Bitte geben Sie das gewünschte Kennwort zwei Mal ein.\nWenn Sie die Felder "
                                     "leer lassen, ist ein Zugang ohne\nKennwort möglich.")),
              0, wxALL, 5);
    top->Add(hint, 0, wxEXPAND | wxALL, 3);

    // Two columns, labels and fields. Only the field column grows when the dialog is widened.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    auto addField = [this, grid](const wxString& label, wxString* value, const wxString& name) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        auto* field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD,
                                     wxTextValidator(wxFILTER_ALPHANUMERIC, value), name);
        grid->Add(field, 0, wxEXPAND | wxALL, 3); // expanding also centres it in its row
    };
    addField(BV_TR("&Neues Kennwort"), &m_newPassword, wxT("newPassword"));
    addField(BV_TR("&Wiederholung"), &m_repeat, wxT("repeat"));
    top->Add(grid, 0, wxEXPAND | wxALL, 3);

    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);
    // The dialog is sized to its contents and then centred on the screen, not on the frame.
    SetSizerAndFit(top);
    CentreOnScreen();
}

} // namespace bv

// If no password is stored, there is no prompt and start-up goes on. Cancel, or a wrong entry,
// returns false.
bool MainFrame::CheckStartupPassword()
{
    const wxString stored = settings::Read(settings::Password);
    if (stored.empty())
        return true;
    wxPasswordEntryDialog dialog(this, BV_TR("Bitte geben Sie das Kennwort ein"), BV_CAPTION, wxEmptyString,
                                 wxOK | wxCANCEL | wxCENTRE);
    // A right entry against a value in the old reversible form also puts the
    // hash in its place.
    return dialog.ShowModal() == wxID_OK && CheckStoredPassword(dialog.GetValue());
}

void MainFrame::ChangePassword()
{
    // The current password is not asked for. Two empty fields remove it.
    PasswordChangeDialog dialog(this);
    // A mismatch shows an error and opens the dialog again. Only Cancel, or a matching pair, ends
    // the loop.
    while (dialog.ShowModal() == wxID_OK) {
        if (dialog.GetNewPassword() == dialog.GetRepeat()) {
            wxString error;
            // An empty pair is stored like any other pair, and it removes the password.
            if (!StorePassword(dialog.GetNewPassword(), &error))
                wxMessageBox(FillIn(BV_TR("Das Kennwort konnte nicht gespeichert werden (%s). Das bisherige "
                                          "Kennwort gilt weiter."),
                                    error),
                             BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
            // The dialog ends after a matching pair whether or not storing worked. If it failed,
            // the earlier password stays in force, as the message says.
            return;
        }
        wxMessageBox(BV_TR("Kennwort und Wiederholung stimmen nicht überein."), BV_CAPTION,
                     wxOK | wxICON_ERROR | wxCENTRE, this);
    }
}
