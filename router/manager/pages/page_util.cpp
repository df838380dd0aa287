#include "pages/page_util.h"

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

void LabelWrapper::Add(wxStaticText* label)
{
    labels.emplace_back(label, label->GetLabel());
}

void LabelWrapper::Fit(wxWindow* page)
{
    const int width = page->GetClientSize().x;
    if (width == fittedWidth || !page->GetSizer() || width <= 0)
        return;
    fittedWidth = width;
    // A label's minimum size is fixed at its first text; let it follow the
    // (re-)wrapped text instead.
    auto follow = [](wxStaticText* label) {
        label->SetMinSize(wxDefaultSize);
        label->InvalidateBestSize();
    };
    if (wrapped) {
        for (auto& label : labels) {
            label.first->SetLabel(label.second);
            follow(label.first);
        }
        wrapped = false;
    }
    const int deficit = page->GetSizer()->CalcMin().x - width;
    if (deficit <= 0)
        return;
    int widest = 0;
    for (auto& label : labels)
        widest = std::max(widest, label.first->GetBestSize().x);
    const int target = std::max(widest - deficit, widest / 2);
    for (auto& label : labels) {
        if (label.first->GetBestSize().x > target) {
            label.first->Wrap(target);
            follow(label.first);
            wrapped = true;
        }
    }
}

} // namespace bv
