#include "pages/page_util.h"

namespace bv {

void ShowReadOnlyValue(wxTextCtrl* text, const wxString& value)
{
    text->ChangeValue(value);
    text->SetBackgroundColour(ReadOnlyBackground());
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

wxStaticText* AddLabel(wxSizer* sizer, wxWindow* parent, const wxString& text, wxObject* userData)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3, userData);
    return label;
}

} // namespace bv
