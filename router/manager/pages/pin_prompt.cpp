#include "pages/pin_prompt.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "config/bvtext.h"
#include "config/cp1252.h"

namespace bv {

namespace {

// The device keeps exactly four characters.
constexpr unsigned kPinLength = 4;

bool Ask(wxWindow* parent, const wxString& prompt, const wxString& initial, wxString* out)
{
    wxTextEntryDialog dialog(parent, prompt, BV_CAPTION, initial, wxOK | wxCANCEL | wxCENTRE);
    // Typing stops at four characters, so nothing typed is cut off later.
    dialog.SetMaxLength(kPinLength);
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
    // A shorter PIN cannot be stored; nor can a character the device's
    // character set lacks (it would arrive as '?').
    if (first.length() < kPinLength) {
        Refuse(parent, BV_TR("Die PIN muss aus mindestens vier Zeichen bestehen. Änderung nicht durchgeführt."));
        return false;
    }
    const wxString kept = first.Left(kPinLength);
    for (wxString::const_iterator it = kept.begin(); it != kept.end(); ++it) {
        if (UnicodeToCp1252(wchar_t((*it).GetValue())) < 0) {
            Refuse(parent, BV_TR("Die PIN enthält ein Zeichen, das das Gerät nicht speichern kann. Änderung nicht "
                                 "durchgeführt."));
            return false;
        }
    }
    if (!Ask(parent, BV_TR("Bitte wiederholen Sie die neue PIN"), wxString(), &second))
        return false;
    if (first != second) {
        Refuse(parent, BV_TR("Die PINs stimmen nicht überein. Änderung nicht durchgeführt."));
        return false;
    }
    *pin = ToCp1252(kept);
    return true;
}

} // namespace bv
