#include "pages/pin_prompt.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "config/bvtext.h"
#include "config/cp1252.h"

namespace bv {

namespace {

bool Ask(wxWindow* parent, const wxString& prompt, const wxString& initial, wxString* out)
{
    wxTextEntryDialog dialog(parent, prompt, BV_CAPTION, initial, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *out = dialog.GetValue();
    return true;
}

void Refuse(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, BV_CAPTION, wxOK | wxICON_WARNING, parent);
}

} // namespace

bool AskNewPin(wxWindow* parent, const wxString& currentPin, std::string* pin)
{
    wxString first, second;
    if (!Ask(parent, BV_TR("Bitte geben Sie die neue PIN ein"), currentPin, &first))
        return false;
    // The device keeps exactly four characters; a shorter PIN cannot be stored.
    if (first.length() < 4) {
        Refuse(parent, BV_TR("Die PIN muss aus mindestens vier Zeichen bestehen. Änderung nicht durchgeführt."));
        return false;
    }
    if (!Ask(parent, BV_TR("Bitte wiederholen Sie die neue PIN"), wxString(), &second))
        return false;
    if (first != second) {
        Refuse(parent, BV_TR("Die PINs stimmen nicht überein. Änderung nicht durchgeführt."));
        return false;
    }
    *pin = ToCp1252(first.Left(4));
    return true;
}

} // namespace bv
