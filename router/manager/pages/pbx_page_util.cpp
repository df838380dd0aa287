#include "pages/pbx_page_util.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"

namespace bv {

namespace {

class TitledBox : public wxStaticBox
{
public:
    TitledBox(wxWindow* parent, const wxString& title) : wxStaticBox(parent, wxID_ANY, title) {}

protected:
    wxSize DoGetBestSize() const override
    {
        const wxSize text = GetTextExtent(GetLabelText());
        return wxSize(text.x + 20, text.y + 10);
    }
};

} // namespace

wxStaticBoxSizer* MakeTitledGroup(wxWindow* parent, const wxString& title, int orient)
{
    return new wxStaticBoxSizer(new TitledBox(parent, title), orient);
}

bool HasEditableStore(const DeviceConfig* config)
{
    if (!config || !DialPlanStore::GeometryFor(config->GetDeviceType()))
        return false;
    const DialPlanStore& store = config->GetDialPlanStore();
    return store.HasBlock() && store.IsUsable();
}

void BuildStoreNotice(wxWindow* page, const DeviceConfig* config, const wxString& title)
{
    const bool hasGeometry = config && DialPlanStore::GeometryFor(config->GetDeviceType());
    const wxString text = hasGeometry
        ? BV_TR("Die Telefonanlagen-Daten dieser Konfiguration sind beschädigt.\n"
                "Die Einstellungen dieser Seite können deshalb nicht bearbeitet werden.")
        : BV_TR("Dieser Gerätetyp hat keine Telefonanlagen-Daten, die der Manager bearbeiten kann.\n"
                "Diese Seite zeigt deshalb keine Einstellungen; die Konfiguration bleibt unverändert.");
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = MakeTitledGroup(page, title, wxVERTICAL);
    wxStaticText* notice = new wxStaticText(group->GetStaticBox(), wxID_ANY, text);
    notice->SetName(wxT("storeNotice"));
    group->Add(notice, 0, wxALL, 8);
    sizer->Add(group, 0, wxEXPAND | wxALL, 2);
    page->SetSizer(sizer);
    page->Layout();
}

std::string StoreBytes(const wxString& text) { return ToCp1252(text); }

bool IsDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

namespace {

// The label with the blank nearest to its middle turned into a line break.
wxString Folded(const wxString& label)
{
    const std::size_t middle = label.length() / 2;
    std::size_t best = wxString::npos;
    for (std::size_t i = 0; i < label.length(); ++i)
        if (label[i] == ' ' && (best == wxString::npos || (i > middle ? i - middle : middle - i) <
                                                          (best > middle ? best - middle : middle - best)))
            best = i;
    if (best == wxString::npos)
        return label;
    wxString folded = label;
    folded[best] = '\n';
    return folded;
}

void SetLabelFollowingSize(wxControl* control, const wxString& label)
{
    control->SetLabel(label);
    control->SetMinSize(wxDefaultSize);
    control->InvalidateBestSize();
}

} // namespace

void ControlLabelWrapper::Add(wxControl* control)
{
    controls.emplace_back(control, control->GetLabel());
}

void ControlLabelWrapper::Fit(wxWindow* page)
{
    const int width = page->GetClientSize().x;
    if (width == fittedWidth || width <= 0 || !page->GetSizer())
        return;
    fittedWidth = width;
    for (auto& c : controls)
        if (c.first->GetLabel() != c.second)
            SetLabelFollowingSize(c.first, c.second);
    std::vector<bool> folded(controls.size(), false);
    while (page->GetSizer()->CalcMin().x > width) {
        std::size_t widest = controls.size();
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (!folded[i] && (widest == controls.size() ||
                               controls[i].first->GetBestSize().x > controls[widest].first->GetBestSize().x))
                widest = i;
        if (widest == controls.size())
            break;
        folded[widest] = true;
        SetLabelFollowingSize(controls[widest].first, Folded(controls[widest].second));
    }
    // Unfold again what the fit does not need (each fold costs a line),
    // the narrowest first.
    for (std::size_t n = controls.size(); n-- > 0;) {
        std::size_t narrowest = controls.size();
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (folded[i] && (narrowest == controls.size() ||
                              controls[i].first->GetBestSize().x < controls[narrowest].first->GetBestSize().x))
                narrowest = i;
        if (narrowest == controls.size())
            break;
        folded[narrowest] = false;
        SetLabelFollowingSize(controls[narrowest].first, controls[narrowest].second);
        if (page->GetSizer()->CalcMin().x > width)
            SetLabelFollowingSize(controls[narrowest].first, Folded(controls[narrowest].second));
    }
}

int TextWidth(wxWindow* window, const wxString& text)
{
    return window->GetTextExtent(text).x;
}

} // namespace bv
