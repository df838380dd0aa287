/*
 * Shared helpers for the telephone-system pages. A page first asks HasEditableStore; if it gets
 * false, it builds only the notice from BuildStoreNotice and no controls. Pages that edit the
 * store check typed numbers with CheckStoreNumber. When the store refuses a write, they show
 * StoreFullMessage, which turns the store's Room into a free-space report, and under their lists
 * they show StoreFillText. Texts go between controls and store as cp1252 bytes.
 */
#include "pages/pbx_page_util.h"

#include <algorithm>
#include <wx/msgdlg.h>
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
    // Asks for the title's extent plus 20 pixels across and 10 down; a title 80 by 14 pixels gives
    // 100 by 24, whatever the children need.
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
    // A null config, or a device type without store geometry, is not editable; the store is
    // fetched only after both checks pass.
    if (!config || !DialPlanStore::GeometryFor(config->GetDeviceType()))
        return false;
    const DialPlanStore& store = config->GetDialPlanStore();
    return store.HasBlock() && store.IsUsable();
}

void BuildStoreNotice(wxWindow* page, const DeviceConfig* config, const wxString& title)
{
    // With a geometry the store exists but failed HasEditableStore's block or usability check, so
    // the notice says it is damaged; without one, the device type has no store.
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
    // Its two sentences are longer than the page area of the smallest frame.
    notice->Wrap(page->FromDIP(420));
    group->Add(notice, 0, wxALL, 8);
    sizer->Add(group, 0, wxEXPAND | wxALL, 2);
    page->SetSizer(sizer);
    page->Layout();
}

wxString StoreFullMessage(const DeviceConfig* config)
{
    // A null config gives a default-constructed Room.
    const DialPlanStore::Room room = config ? config->GetDialPlanStore().GetRoom() : DialPlanStore::Room();
    // The length offered is capped at kMaxNumberLength even when the store could take a longer
    // string; a result of 0 picks the "no room" sentence.
    const unsigned longest = std::min<unsigned>(room.LongestNewString(), DialPlanStore::kMaxNumberLength);
    // The free share is 100 minus PercentUsed: with 37 % used the message shows 63 % free.
    const wxString left = longest == 0
        ? BV_TR("Es ist kein Platz mehr frei.")
        : wxString::Format(BV_TR("Noch frei: %u %% des Speichers; eine neue Rufnummer darf höchstens %u Ziffern "
                                 "haben, und es passen noch höchstens %u Einträge hinein."),
                           100 - room.PercentUsed(), longest, room.nodesFree);
    return BV_TR("Der Wählplan-Speicher der Telefonanlage ist voll: Die Eingabe wurde nicht übernommen.") +
           wxT("\n") + left + wxT("\n") +
           BV_TR("Löschen Sie nicht mehr benötigte Kurzwahlen, Sperrnummern, MSNs oder Durchwahlen, um Platz zu "
                 "schaffen.");
}

void ReportStoreFull(wxWindow* parent, const DeviceConfig* config)
{
    wxMessageBox(StoreFullMessage(config), BV_CAPTION, wxOK | wxICON_WARNING, parent);
}

wxString StoreFillText(const DeviceConfig* config)
{
    const DialPlanStore::Room room = config ? config->GetDialPlanStore().GetRoom() : DialPlanStore::Room();
    // The fill line says "voll" as soon as no new string fits, even when PercentUsed is below 100.
    if (room.LongestNewString() == 0)
        return BV_TR("Wählplan-Speicher: voll");
    return wxString::Format(BV_TR("Wählplan-Speicher: %u %% belegt"), room.PercentUsed());
}

bool CheckStoreNumber(wxWindow* parent, const std::string& number)
{
    wxString problem;
    // Digits are tested before length, so a text that is too long and also holds a letter gets
    // only the digits message.
    if (!IsDigits(number))
        problem = BV_TR("Eine Rufnummer darf nur aus Ziffern bestehen. Änderung nicht durchgeführt.");
    else if (number.size() > std::size_t(DialPlanStore::kMaxNumberLength))
        problem = wxString::Format(BV_TR("Eine Rufnummer darf höchstens %d Ziffern haben. Änderung nicht "
                                         "durchgeführt."),
                                   DialPlanStore::kMaxNumberLength);
    if (problem.empty())
        return true;
    wxMessageBox(problem, BV_CAPTION, wxOK | wxICON_WARNING, parent);
    return false;
}

std::string StoreBytes(const wxString& text) { return ToCp1252(text); }

bool IsDigits(const std::string& text)
{
    // Every byte outside '0'..'9' fails, including bytes above 127 whether char is signed or not;
    // an empty text passes.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int TextWidth(wxWindow* window, const wxString& text)
{
    return window->GetTextExtent(text).x;
}

} // namespace bv
