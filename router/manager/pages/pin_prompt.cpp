#include "pages/pin_prompt.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "config/bvtext.h"
#include "config/cp1252.h"
#include "pages/base/validators.h"

namespace bv {

namespace {

// The device keeps exactly four characters, and a PIN is dialled on a
// telephone: digits, star and hash.
constexpr unsigned kPinLength = 4;
const wxString& KeypadExtras()
{
    static const wxString extras = wxT("*#");
    return extras;
}

bool IsKeypadText(const wxString& text)
{
    for (wxUniChar ch : text)
        if (!((ch >= '0' && ch <= '9') || KeypadExtras().Find(ch) != wxNOT_FOUND))
            return false;
    return true;
}

bool Ask(wxWindow* parent, const wxString& prompt, const wxString& initial, wxString* out)
{
    wxTextEntryDialog dialog(parent, prompt, BV_CAPTION, initial, wxOK | wxCANCEL | wxCENTRE);
    // Typing stops at four characters, so nothing typed is cut off later,
    // and takes only what a keypad dials; a refused key says what the field
    // takes.
    dialog.SetMaxLength(kPinLength);
    for (wxWindow* child : dialog.GetChildren())
        if (wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(child))
            field->SetValidator(DigitsValidator(kPinLength, KeypadExtras()));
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
    // A shorter PIN cannot be stored; nor can one that a telephone cannot
    // dial (pasted text gets past the keyboard filter).
    if (first.length() < kPinLength) {
        Refuse(parent, BV_TR("Die PIN muss aus mindestens vier Zeichen bestehen. Änderung nicht durchgeführt."));
        return false;
    }
    const wxString kept = first.Left(kPinLength);
    if (!IsKeypadText(kept)) {
        Refuse(parent, BV_TR("Eine PIN besteht aus Zeichen, die ein Telefon wählen kann: Ziffern 0 bis 9, * und #. "
                             "Änderung nicht durchgeführt."));
        return false;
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
