#include "pages/base/page_util.h"

#include <algorithm>
#include <wx/settings.h>

namespace bv {

void ShowReadOnlyValue(wxTextCtrl* text, const wxString& value)
{
    text->ChangeValue(value);
    text->SetBackgroundColour(ReadOnlyBackground());
    // The theme may draw read-only text views in a pale colour that is hard
    // to read on the grey.
    text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

unsigned long LeadingNumber(const wxString& text)
{
    unsigned long value = 0;
    for (wxUniChar ch : text) {
        if (ch < '0' || ch > '9')
            break;
        value = value * 10 + (ch.GetValue() - '0');
        if (value > 0xFFFFFFFFul)
            value = 0xFFFFFFFFul;
    }
    return value;
}

bool ParseAutoReadMinutes(const wxString& text, long* minutes)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    long value = 0;
    if (!trimmed.empty()) {
        // Digits only: no sign, no blanks inside; stops before it can overflow.
        for (wxUniChar ch : trimmed) {
            if (ch < '0' || ch > '9')
                return false;
            value = value * 10 + static_cast<long>(ch.GetValue() - '0');
            if (!IsValidAutoReadMinutes(value))
                return false;
        }
    }
    if (minutes)
        *minutes = value;
    return true;
}

wxStaticText* AddLabel(wxSizer* sizer, wxWindow* parent, const wxString& text, wxObject* userData, int sides)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | sides, 3, userData);
    return label;
}

} // namespace bv
