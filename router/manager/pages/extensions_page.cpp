/*
 * Edits the dial-plan store's extensions. A list of rows (number, kind, port) mirrors the store,
 * and the option check boxes, permission radios, diversion list, emergency number and outgoing MSN
 * show and write the settings of the selected rows. Every edit goes straight to the store through
 * Store(); a refused write reports the full store and redraws the affected controls from it, and
 * ShowFill then updates the fill text. The ready flag holds back the change handlers while the
 * page itself fills or reselects controls. Construction builds the controls, fills the list and
 * only then sets ready.
 */
#include "pages/extensions_page.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "pages/base/cell_editors.h"
#include "pages/base/grid_sizers.h"
#include "pages/new_extension_dialog.h"
#include "pages/pbx_page_util.h"
#include "pages/base/validators.h"

namespace bv {

namespace {

constexpr std::uint32_t Bit(int n) { return std::uint32_t(1) << n; }
constexpr std::uint32_t kDefaultBit = Bit(11);
// Bits 16 and 17 hold the permission level 0 to 3, one level per radio button.
constexpr std::uint32_t kPermissionBits = Bit(16) | Bit(17);
// Options an ISDN or data port does not have: analog caller display, fax
// service indicator, charge pulses.
constexpr std::uint32_t kAnalogOnlyBits = Bit(13) | Bit(14) | Bit(20);

// Ties a check box id to its bit in an extension's flag word and to its label.
struct FlagControl
{
    int id;
    int bit;
    const char* label;
};

// In the order of the groups on the page (reading order).
const FlagControl kFlagControls[] = {
    {1103, 27, BV_TRN("&Ruhe vor dem Telefon")},
    {1104, 22, BV_TRN("E&xterne Rufe signalisieren")},
    {1105, 21, BV_TRN("Anklo&pfen")},
    {1106, 6, BV_TRN("Rufnr gehend übertragen (&CLIP)")},
    {1108, 13, BV_TRN("Rufnr. an&zeigen (Analog-CLIP)")},
    {1107, 7, BV_TRN("Rufnr. ko&mmend übertragen (COLP)")},
    {1113, 15, BV_TRN("A&utomatische Amtsholung")},
    {1114, 14, BV_TRN("Dienstekennung FAX ver&w.")},
    {1115, 25, BV_TRN("Least-Cost-Router &verwenden")},
    {1116, 20, BV_TRN("Ge&bührenpuls erzeugen")},
    {1117, 26, BV_TRN("&Sperrnummernliste gilt")},
    {1118, 24, BV_TRN("&Übernahme des Gesprächs erl.")},
    {1119, 11, BV_TRN("St&andard-Teiln. für Anschluss")},
};

// Indexed by permission level, which is also the radio button's offset from kIdPermNone.
const char* const kPermissionLabels[4] = {BV_TRN("&Keine"), BV_TRN("Nur &Ort"), BV_TRN("Nat&ional"),
                                          BV_TRN("In&ternational")};
// Indexed by diversion type 0 to 2, which is also the row in the diversions list.
const char* const kDiversionNames[3] = {BV_TRN("Immer"), BV_TRN("Bei Besetzt"), BV_TRN("Keine Antwort")};

// Shown for a diversion without a target, and read back as empty text.
wxString NoTarget() { return BV_TR("KEINE"); }
// Shown where the selected extensions disagree, and as the first outgoing MSN entry, which means
// none.
wxString Differing() { return wxT("---"); }

// Check boxes carry their own padding; their cells add none above and below.
const int kCell = wxLEFT | wxRIGHT;

} // namespace

wxBEGIN_EVENT_TABLE(ExtensionsPage, ConfigPage)
    EVT_LIST_ITEM_SELECTED(ExtensionsPage::kIdList, ExtensionsPage::OnListSelection)
    EVT_LIST_ITEM_DESELECTED(ExtensionsPage::kIdList, ExtensionsPage::OnListSelection)
    EVT_LIST_ITEM_ACTIVATED(ExtensionsPage::kIdList, ExtensionsPage::OnListActivated)
    EVT_LIST_END_LABEL_EDIT(ExtensionsPage::kIdList, ExtensionsPage::OnListEndEdit)
    EVT_LIST_ITEM_ACTIVATED(ExtensionsPage::kIdDiversions, ExtensionsPage::OnDiversionActivated)
    EVT_LIST_END_LABEL_EDIT(ExtensionsPage::kIdDiversions, ExtensionsPage::OnDiversionEndEdit)
    EVT_BUTTON(ExtensionsPage::kIdNew, ExtensionsPage::OnNew)
    EVT_BUTTON(ExtensionsPage::kIdDelete, ExtensionsPage::OnDelete)
    EVT_CHECKBOX(ExtensionsPage::kIdDefault, ExtensionsPage::OnDefault)
    EVT_TEXT(ExtensionsPage::kIdEmergency, ExtensionsPage::OnEmergency)
    EVT_LISTBOX(ExtensionsPage::kIdOutgoingMsn, ExtensionsPage::OnOutgoingMsn)
wxEND_EVENT_TABLE()

ExtensionsPage::ExtensionsPage(wxWindow* parent, DeviceConfig* config)
    : ConfigPage(parent, config, wxTAB_TRAVERSAL)
{
    // Without an editable store the page holds only a notice: no controls are built and ready is
    // never set; ShowFill checks fill for this case.
    if (!HasEditableStore(config)) {
        BuildStoreNotice(this, config, BV_TR("Durchwahlen"));
        return;
    }
    // Port names in port order, so the name at index i belongs to port i + 1 (see ChangePort).
    for (int p = 1; p <= config->GetPortCount(); ++p)
        portNames.Add(config->GetPortName(p));
    BuildControls();
    FillList();
    // Set last, so that the handlers write nothing while the controls are being filled.
    ready = true;
}

ExtensionsPage::~ExtensionsPage() = default;

DialPlanStore& ExtensionsPage::Store() { return config->GetDialPlanStore(); }

// ---- Building -------------------------------------------------------------------

void ExtensionsPage::BuildControls()
{
    // flagBits and flagBoxes run parallel to kFlagControls; BuildOptionGroups fills the boxes in
    // table order, 3 + 3 + 1 + 6 = 13 entries.
    for (const FlagControl& f : kFlagControls) {
        flagBits.push_back(Bit(f.bit));
        flagBoxes.push_back(nullptr);
    }
    // Left the lists, the extension list taking the room; right one column
    // of option groups, each check box on a line of its own, so that the
    // page fits beside the navigation tree of the smallest window.
    wxBoxSizer* page = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(BuildExtensionGroup(), 1, wxEXPAND);
    left->Add(BuildListGroups(), 0, wxEXPAND);
    page->Add(left, 1, wxEXPAND | wxALL, 2);
    page->Add(BuildOptionGroups(), 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 2);
    SetSizer(page);
    Layout();
    // The default box is left to OnDefault in the event table; every other box, and the four
    // permission radios, write through OnFlag.
    for (const FlagControl& f : kFlagControls)
        if (f.id != kIdDefault)
            Bind(wxEVT_CHECKBOX, &ExtensionsPage::OnFlag, this, f.id);
    Bind(wxEVT_RADIOBUTTON, &ExtensionsPage::OnFlag, this, kIdPermNone, kIdPermInternational);
}

wxSizer* ExtensionsPage::BuildExtensionGroup()
{
    wxStaticBoxSizer* group = MakeTitledGroup(this, BV_TR("&Durchwahlen"), wxVERTICAL);
    wxStaticBox* box = group->GetStaticBox();
    list = new wxListCtrl(box, kIdList, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER);
    // Number column: ten digits; port column: the widest port name or
    // "Fernändern", with room for two more letters.
    int portWidth = TextWidth(this, GetEntryKindName(4) + wxT("XX"));
    for (const wxString& name : portNames)
        portWidth = std::max(portWidth, TextWidth(this, name + wxT("XX")));
    const int numberWidth = TextWidth(this, wxT("0000000000"));
    list->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, numberWidth);
    list->InsertColumn(1, wxEmptyString, wxLIST_FORMAT_LEFT, portWidth);
    // Minimum width is both columns plus twice the scroll bar width; the minimum height is 60
    // pixels.
    list->SetMinSize(wxSize(numberWidth + portWidth + 2 * wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list), 60));
    group->Add(list, 1, wxEXPAND | wxALL, 3);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(box, kIdNew, BV_TR("&Neu")), 1, wxALL, 3);
    buttons->Add(new wxButton(box, kIdDelete, BV_TR("&Löschen")), 1, wxALL, 3);
    group->Add(buttons, 0, wxEXPAND);
    // How full the dial-plan store is: every extension takes room in it.
    fill = new wxStaticText(box, wxID_ANY, StoreFillText(config));
    fill->SetName(wxT("storeFill"));
    group->Add(fill, 0, wxLEFT | wxRIGHT | wxBOTTOM, 3);
    return group;
}

wxSizer* ExtensionsPage::BuildOptionGroups()
{
    AlignedGroupSizer* grid = new AlignedGroupSizer(1, 0, 0);
    grid->AddGrowableCol(0);
    std::size_t next = 0;  // next entry of kFlagControls
    // Each call takes the next count entries of kFlagControls, so the groups below must consume
    // them in table order.
    auto boxes = [&](wxStaticBoxSizer* group, int count) {
        for (int i = 0; i < count; ++i, ++next) {
            const FlagControl& f = kFlagControls[next];
            wxCheckBox* check = new wxCheckBox(group->GetStaticBox(), f.id, BV_TR(f.label));
            flagBoxes[next] = check;
            group->Add(check, 0, wxALIGN_CENTER_VERTICAL | kCell, 2);
        }
    };
    auto newGroup = [&](const char* title) {
        wxStaticBoxSizer* group = MakeTitledGroup(this, BV_TR(title), wxHORIZONTAL);
        grid->Add(group, 0, wxEXPAND | wxBOTTOM, 2);
        return group;
    };

    boxes(newGroup(BV_TRN("Signalisierung")), 3);
    boxes(newGroup(BV_TRN("Rufnummernanzeige")), 3);

    wxStaticBoxSizer* permissions = newGroup(BV_TRN("Amtsberechtigung"));
    // The four levels in two rows of two, in reading order.
    wxFlexGridSizer* radios = new wxFlexGridSizer(2, 0, 6);
    for (int i = 0; i < 4; ++i) {
        // Only the first radio starts the group, so the four levels exclude each other; their ids
        // run upward from kIdPermNone.
        permission[i] = new wxRadioButton(permissions->GetStaticBox(), kIdPermNone + i, BV_TR(kPermissionLabels[i]),
                                          wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radios->Add(permission[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    permissions->Add(radios, 0, kCell, 2);
    // The permission group also holds the automatic line access box, the seventh table entry.
    boxes(permissions, 1);

    wxStaticBoxSizer* misc = newGroup(BV_TRN("Diverse Einstellungen"));
    boxes(misc, 6);
    wxBoxSizer* emergencyRow = new wxBoxSizer(wxHORIZONTAL);
    emergencyRow->Add(new wxStaticText(misc->GetStaticBox(), wxID_ANY, BV_TR("Aktivierte Notru&fnummer")), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The emergency number takes digits only, up to the store's number length.
    emergency = new wxTextCtrl(misc->GetStaticBox(), kIdEmergency, wxEmptyString, wxDefaultPosition,
                               wxSize(TextWidth(this, wxT("0000000000")), -1), 0,
                               DigitsValidator(DialPlanStore::kMaxNumberLength));
    emergencyRow->Add(emergency, 1, wxALIGN_CENTER_VERTICAL);
    misc->Add(emergencyRow, 0, wxEXPAND | kCell, 2);
    return grid;
}

wxSizer* ExtensionsPage::BuildListGroups()
{
    // Below the extension list: the diversions, then the outgoing MSN.
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* divGroup = MakeTitledGroup(this, BV_TR("Uml&eitungen"), wxVERTICAL);
    diversions = new wxListCtrl(divGroup->GetStaticBox(), kIdDiversions, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    int typeWidth = 0;
    for (const char* name : kDiversionNames)
        typeWidth = std::max(typeWidth, TextWidth(this, BV_TR(name) + wxT("XX")));
    const int targetWidth = TextWidth(this, wxT("000000000000"));
    diversions->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, typeWidth + 4);
    diversions->InsertColumn(1, wxEmptyString, wxLIST_FORMAT_LEFT, targetWidth);
    const int textHeight = GetCharHeight();
    // Leaves room for three rows of text; FillList raises this once the real row height is known.
    diversions->SetMinSize(wxSize(typeWidth + 4 + targetWidth + 4, 3 * textHeight + 20));
    divGroup->Add(diversions, 1, wxEXPAND | wxALL, 2);
    column->Add(divGroup, 0, wxEXPAND);

    wxStaticBoxSizer* msnGroup = MakeTitledGroup(this, BV_TR("Ge&hende MSN"), wxVERTICAL);
    // As wide as an MSN of eleven digits.
    outgoingMsn = new wxListBox(msnGroup->GetStaticBox(), kIdOutgoingMsn, wxDefaultPosition,
                                wxSize(TextWidth(this, wxT("00000000000")) + 8, 3 * textHeight + 20));
    msnGroup->Add(outgoingMsn, 1, wxEXPAND | wxALL, 2);
    column->Add(msnGroup, 0, wxEXPAND);
    return column;
}

void ExtensionsPage::InsertRow(long index, const Row& row)
{
    wxString number = StoreText(row.number);
    // Operator entries carry a trailing " *" after the number.
    if (row.kind == DialPlanStore::kOperator)
        number += wxT(" *");
    // A remote-change row shows the same entry-kind name that sized the port column, instead of a
    // port name.
    const wxString port = row.kind == DialPlanStore::kRemoteConfig ? GetEntryKindName(4) : config->GetPortName(row.port);
    list->InsertItem(index, number);
    list->SetItem(index, 1, port);
    // rows is kept in step with the list: list item i is rows[i].
    rows.insert(rows.begin() + index, row);
}

void ExtensionsPage::FillList()
{
    DialPlanStore& store = Store();
    std::vector<std::string> numbers;
    store.ListInternalNumbers(numbers);
    const int ports = config->GetPortCount();
    for (const std::string& number : numbers) {
        // A remote-change number gets one row on port 0 and no port rows. Any other number gets
        // one row per port that holds it, the extension entry taking precedence over an operator
        // entry on the same port.
        if (store.HasEntry(number, DialPlanStore::kRemoteConfig, 0)) {
            InsertRow(long(rows.size()), Row{number, DialPlanStore::kRemoteConfig, 0});
            continue;
        }
        for (int p = 1; p <= ports; ++p) {
            if (store.HasEntry(number, DialPlanStore::kExtension, p))
                InsertRow(long(rows.size()), Row{number, DialPlanStore::kExtension, p});
            else if (store.HasEntry(number, DialPlanStore::kOperator, p))
                InsertRow(long(rows.size()), Row{number, DialPlanStore::kOperator, p});
        }
    }
    // The three diversion types are fixed rows; ShowSelection fills their targets.
    for (int t = 0; t < 3; ++t) {
        diversions->InsertItem(t, BV_TR(kDiversionNames[t]));
        diversions->SetItem(t, 1, wxEmptyString);
    }
    diversions->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // All three rows in view: the list's rows are taller than the text.
    wxRect last;
    if (diversions->GetItemRect(2, last)) {
        const int border = diversions->GetSize().y - diversions->GetClientSize().y;
        wxSize min = diversions->GetMinSize();
        // Example: a third row whose bottom is y=50, with a 2-pixel border, gives at least 50 + 1
        // + 4 = 55 pixels, since the border counts as at least 4.
        min.y = std::max(min.y, last.GetBottom() + 1 + std::max(border, 4));
        diversions->SetMinSize(min);
        diversions->InvalidateBestSize();
    }
    // The first extension starts selected. ready is still unset, so the selection events write
    // nothing, and ShowSelection below draws it.
    if (!rows.empty())
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ShowSelection();
}

std::vector<long> ExtensionsPage::Selected() const
{
    std::vector<long> out;
    // Skips any selected list item without a matching row.
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (i < long(rows.size()))
            out.push_back(i);
    return out;
}

// ---- Showing the selection ---------------------------------------------------

void ExtensionsPage::ShowSelection()
{
    DialPlanStore& store = Store();
    const std::vector<long> selected = Selected();
    // flags is the first selected row's flag word, differ holds the bits on which the selection
    // disagrees, and disabled holds the bits whose controls are greyed.
    std::uint32_t flags = 0, differ = 0, disabled = 0;
    bool diversionsEnabled = true;
    std::string targets[3];
    if (!selected.empty()) {
        const Row& first = rows[selected[0]];
        flags = store.GetExtensionFlags(first.number);
        for (int t = 0; t < 3; ++t)
            targets[t] = store.GetDiversion(first.number, t);
        // A remote-change row has no options: every bit counts as differing, so every box shows
        // unchecked.
        if (first.kind == DialPlanStore::kRemoteConfig)
            differ = ~0u;
        for (std::size_t i = 1; i < selected.size(); ++i) {
            const Row& r = rows[selected[i]];
            if (r.kind == DialPlanStore::kRemoteConfig) {
                differ = ~0u;
                continue;
            }
            // Example: flags 0x0840 against 0x0040 gives differ 0x0800, so only the default box
            // shows unchecked.
            differ |= flags ^ store.GetExtensionFlags(r.number);
            for (int t = 0; t < 3; ++t) {
                if (store.GetDiversion(r.number, t) != targets[t]) {
                    targets[t] = StoreBytes(Differing());
                    break;
                }
            }
        }
        for (long i : selected) {
            const PortKind kind = config->GetPortKind(rows[i].port);
            // A row on a port of kind None greys every option and the diversions.
            if (kind == PortKind::None) {
                disabled = ~0u;
                diversionsEnabled = false;
            } else if (kind == PortKind::Isdn || kind == PortKind::Data) {
                disabled |= kAnalogOnlyBits;
            }
        }
        // Only one extension per port can be the default, so the box is greyed when several rows
        // are selected.
        if (selected.size() > 1)
            disabled |= kDefaultBit;
    }

    for (std::size_t i = 0; i < flagBoxes.size(); ++i) {
        flagBoxes[i]->Enable(!(disabled & flagBits[i]));
        // A box is ticked only where the first row has the bit and no other selected row differs.
        flagBoxes[i]->SetValue((flags & flagBits[i]) && !(differ & flagBits[i]));
    }
    const bool permissionOff = (disabled & kPermissionBits) != 0;
    for (wxRadioButton* radio : permission)
        radio->Enable(!permissionOff);
    // Bits 16 and 17 choose the radio: level 2 ticks permission[2], "National".
    if (!permissionOff)
        permission[(flags >> 16) & 3]->SetValue(true);

    diversions->Enable(diversionsEnabled);
    if (!selected.empty())
        for (int t = 0; t < 3; ++t)
            diversions->SetItem(t, 1, targets[t].empty() ? NoTarget() : StoreText(targets[t]));

    const bool one = selected.size() == 1;
    // The emergency number and outgoing MSN are edited for exactly one extension; with none or
    // several selected they are cleared and greyed.
    ShowEmergency(one ? rows[selected[0]].number : std::string(), one);
    // The MSN list is also greyed while bit 0 of the store's PBX flags is set.
    ShowOutgoingMsns(one ? rows[selected[0]].number : std::string(),
                     one && !(store.GetPbxFlags() & 1));
}

void ExtensionsPage::ShowEmergency(const std::string& number, bool enabled)
{
    const bool wasReady = ready;
    // Holds back OnEmergency while the field is refilled, then restores the previous state, so a
    // call during construction leaves ready unset.
    ready = false;
    emergency->Enable(enabled);
    emergency->ChangeValue(enabled ? StoreText(Store().GetTextAttribute(number, DialPlanStore::kAttrEmergency))
                                   : wxString());
    ready = wasReady;
}

void ExtensionsPage::ShowOutgoingMsns(const std::string& number, bool enabled)
{
    outgoingMsn->Clear();
    outgoingMsn->Enable(enabled);
    if (!enabled)
        return;
    DialPlanStore& store = Store();
    // The first entry stands for no outgoing MSN; only MSNs assigned to this extension follow it.
    outgoingMsn->Append(Differing());
    std::vector<std::string> msns, assigned;
    store.ListMsns(msns);
    for (const std::string& msn : msns) {
        store.ListAssigned(msn, assigned);
        if (std::find(assigned.begin(), assigned.end(), number) != assigned.end())
            outgoingMsn->Append(StoreText(msn));
    }
    const std::string current = store.GetTextAttribute(number, DialPlanStore::kAttrOutgoingMsn);
    // An empty stored value selects the first entry.
    outgoingMsn->SetStringSelection(current.empty() ? Differing() : StoreText(current));
}

// ---- Options -------------------------------------------------------------------

std::uint32_t ExtensionsPage::ComposeFlags() const
{
    std::uint32_t word = 0;
    // Builds the word from the controls alone, so any bit that no control shows comes out clear.
    for (std::size_t i = 0; i < flagBoxes.size(); ++i)
        if (flagBoxes[i]->GetValue())
            word |= flagBits[i];
    // Example: the "National" radio (level 2) adds 2 << 16 = 0x20000.
    for (std::uint32_t level = 0; level < 4; ++level)
        if (permission[level]->GetValue())
            word |= level << 16;
    return word;
}

void ExtensionsPage::WriteFlags()
{
    const std::uint32_t word = ComposeFlags();
    bool refused = false;
    // Writes the same word to every selected extension; each write may be refused on its own.
    for (long i : Selected())
        refused |= !Store().SetExtensionFlags(rows[i].number, word);
    if (refused) {
        // Redraws the controls from the store, which shows only what the store took.
        ShowSelection();
        ReportStoreFull(this, config);
    }
    ShowFill();
}

bool ExtensionsPage::TransferDataToWindow()
{
    ShowFill();
    return ConfigPage::TransferDataToWindow();
}

void ExtensionsPage::ShowFill()
{
    if (fill)
        fill->SetLabel(StoreFillText(config));
}

void ExtensionsPage::OnFlag(wxCommandEvent&)
{
    if (ready)
        WriteFlags();
}

void ExtensionsPage::OnDefault(wxCommandEvent& event)
{
    if (!ready)
        return;
    if (event.IsChecked()) {
        // One default extension per port: take the bit from every other
        // extension on the port of the focused row.
        long focused = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        // Falls back to the first selected row when the focus is not on a valid row.
        if (focused < 0 || focused >= long(rows.size())) {
            const std::vector<long> selected = Selected();
            focused = selected.empty() ? -1 : selected[0];
        }
        if (focused >= 0) {
            // Clears the bit on every row of that port, the selected ones included; WriteFlags
            // then sets it again on the selection.
            const int port = rows[focused].port;
            DialPlanStore& store = Store();
            for (const Row& r : rows)
                if (r.port == port)
                    store.SetExtensionFlags(r.number, store.GetExtensionFlags(r.number) & ~kDefaultBit);
        }
    }
    WriteFlags();
}

void ExtensionsPage::OnEmergency(wxCommandEvent& event)
{
    if (!ready)
        return;
    const std::string text = StoreBytes(event.GetString());
    const std::vector<long> selected = Selected();
    bool refused = false;
    // The text goes to every selected extension, though the field is enabled only when one is
    // selected.
    for (long i : selected)
        refused |= !Store().SetTextAttribute(rows[i].number, DialPlanStore::kAttrEmergency, text);
    if (refused && selected.size() == 1)
        ShowEmergency(rows[selected[0]].number, true);
    // The message is shown once the current text event has been handled.
    if (refused)
        CallAfter([this] { ReportStoreFull(this, config); });
    ShowFill();
}

void ExtensionsPage::OnOutgoingMsn(wxCommandEvent& event)
{
    if (!ready)
        return;
    wxString text = event.GetString();
    // The first entry maps to an empty value, which clears the outgoing MSN.
    if (text == Differing())
        text.clear();
    bool refused = false;
    for (long i : Selected())
        refused |= !Store().SetTextAttribute(rows[i].number, DialPlanStore::kAttrOutgoingMsn, StoreBytes(text));
    if (refused) {
        ShowSelection();
        ReportStoreFull(this, config);
    }
    ShowFill();
}

// ---- List events -----------------------------------------------------------------

void ExtensionsPage::OnListSelection(wxListEvent&)
{
    if (ready)
        ShowSelection();
}

void ExtensionsPage::OnListActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || row >= long(rows.size()))
        return;
    // Only a cell that holds a port name gets a choice editor; a remote-change row's cell does
    // not.
    if (portNames.Index(list->GetItemText(row, 1)) != wxNOT_FOUND)
        new CellChoiceEditor(list, int(row), 1, portNames);
}

void ExtensionsPage::OnListEndEdit(wxListEvent& event)
{
    if (event.GetColumn() == 1)
        ChangePort(event.GetIndex(), event.GetText());
}

void ExtensionsPage::ChangePort(long index, const wxString& portName)
{
    // The editor offers portNames, so the index plus one is the port number.
    const int chosen = portNames.Index(portName);
    if (index < 0 || index >= long(rows.size()) || chosen == wxNOT_FOUND)
        return;
    Row& row = rows[index];
    const int port = chosen + 1;
    DialPlanStore& store = Store();
    // Nothing is written when the port is unchanged or the number already has this kind on the
    // chosen port.
    if (port != row.port && !store.HasEntry(row.number, row.kind, port)) {
        // Add before removing, so that a full store leaves the old entry; only
        // when there is no room at all, free the old entry's node first.
        bool moved = store.AddEntry(row.number, row.kind, port);
        if (moved) {
            store.RemoveEntry(row.number, row.kind, row.port);
        } else if (store.RemoveEntry(row.number, row.kind, row.port)) {
            moved = store.AddEntry(row.number, row.kind, port);
            if (!moved)
                store.AddEntry(row.number, row.kind, row.port);
        }
        // A failed move is reported after the current edit event.
        if (moved)
            row.port = port;
        else
            CallAfter([this] { ReportStoreFull(this, config); });
    }
    // The cell shows the port the store holds (a refused change keeps it).
    list->SetItem(index, 1, config->GetPortName(row.port));
    ShowSelection();
    ShowFill();
}

void ExtensionsPage::OnDiversionActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // Only the three diversion rows are edited.
    if (row < 0 || row > 2)
        return;
    wxString text = diversions->GetItemText(row, 1);
    if (text == NoTarget())
        text.clear();
    new CellTextEditor(diversions, int(row), 1, text, true, DialPlanStore::kMaxNumberLength);
}

void ExtensionsPage::OnDiversionEndEdit(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row >= 0 && row <= 2)
        SetDiversion(int(row), event.GetText());
}

// Returns the first other number of kind line access, or an empty string when there is none.
std::string ExtensionsPage::LineAccessPrefix()
{
    DialPlanStore& store = Store();
    std::vector<std::string> others;
    store.ListOtherNumbers(others);
    for (const std::string& number : others) {
        int kind = 0, port = 0;
        if (store.FindOtherNumber(number, &kind, &port) && kind == DialPlanStore::kLineAccess)
            return number;
    }
    return std::string();
}

void ExtensionsPage::SetDiversion(int type, const wxString& newText)
{
    wxString shown = diversions->GetItemText(type, 1);
    if (shown == NoTarget())
        shown.clear();
    // An unchanged text writes nothing, e.g. emptying a target that shows no target.
    if (newText == shown)
        return;
    const std::string text = StoreBytes(newText);
    // The editor takes digits only, no more than the store's numbers; pasted
    // text can still hold others. The cell keeps what is stored.
    if (!CheckStoreNumber(this, text))
        return;
    const std::string prefix = LineAccessPrefix();
    // A target starting with the line access prefix is external and is not checked; without a
    // prefix, no target is checked.
    if (!text.empty() && !prefix.empty() && !BeginsWith(text, prefix)) {
        // An internal target must be one of the listed extensions.
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.number == text; });
        if (!known) {
            wxMessageBox(BV_TR("Diese interne Durchwahl existiert nicht. Umleitung wird nicht eingerichtet."),
                         BV_TR("Warnung"), wxOK | wxICON_WARNING, this);
            return;
        }
    }
    // The cell shows the new target before the writes; after a refusal ShowSelection redraws it
    // from the store.
    diversions->SetItem(type, 1, text.empty() ? NoTarget() : newText);
    bool refused = false;
    for (long i : Selected())
        if (rows[i].number != text)  // never divert an extension to itself
            refused |= !Store().SetDiversion(rows[i].number, text, type);
    if (refused) {
        ShowSelection();
        ReportStoreFull(this, config);
    }
    ShowFill();
}

// ---- New and delete -------------------------------------------------------------

void ExtensionsPage::OnNew(wxCommandEvent&)
{
    NewExtension();
}

void ExtensionsPage::NewExtension()
{
    // The dialog stays open until its input is taken: the check refuses a
    // conflicting number or one the full store cannot take with a message,
    // and stores an accepted one.
    std::string number;
    int kind = 0, port = 0;
    bool added = false;
    // The dialog calls check with the text, port p and kind k. A false result keeps the dialog
    // open; a true result means the entry is already stored.
    auto check = [&](wxWindow* dialog, const wxString& text, int p, int k) {
        const std::string n = StoreBytes(text);
        if (n.empty() || !CheckStoreNumber(dialog, n))
            return false;
        // Kinds below kExtension are refused, and so is a port below 1 for anything but a
        // remote-change entry.
        if (k < DialPlanStore::kExtension || (k != DialPlanStore::kRemoteConfig && p < 1))
            return false;
        if (!CheckNewExtension(dialog, n, k, p))
            return false;
        // A remote-change entry is always stored on port 0, where FillList looks for it.
        if (k == DialPlanStore::kRemoteConfig)
            p = 0;
        if (!Store().AddEntry(n, k, p)) {
            ReportStoreFull(dialog, config);
            return false;
        }
        number = n;
        kind = k;
        port = p;
        added = true;
        return true;
    };
    {
        // The scope destroys the dialog before the list is changed.
        NewExtensionDialog dialog(this, portNames, (Store().GetPbxFlags() & 1) != 0, DialPlanStore::kMaxNumberLength,
                                  check);
        dialog.ShowModal();
    }
    if (!added)
        return;

    // Inserts before the first row whose number compares greater as a string. Among 11 and 13, a
    // new 12 goes to index 1, but 100 sorts before 11.
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.number > number; });
    const long index = long(at - rows.begin());
    InsertRow(index, Row{number, kind, port});
    // With ready cleared, the selection changes below do not each redraw the controls; one
    // ShowSelection follows.
    ready = false;
    for (long i : Selected())
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ready = true;
    list->EnsureVisible(index);
    list->SetFocus();
    ShowSelection();
    ShowFill();
}

bool ExtensionsPage::CheckNewExtension(wxWindow* parent, const std::string& number, int kind, int port)
{
    DialPlanStore& store = Store();
    auto refuse = [parent](const char* text) {
        wxMessageBox(BV_TR(text), BV_CAPTION, wxOK | wxICON_WARNING, parent);
        return false;
    };
    std::vector<std::string> numbers;
    store.ListOtherNumbers(numbers);
    // A number that begins with any line access number is refused.
    for (const std::string& external : numbers) {
        int k = 0, p = 0;
        if (store.FindOtherNumber(external, &k, &p) && k == DialPlanStore::kLineAccess && BeginsWith(number, external))
            return refuse(BV_TRN("Eine externe Rufnummer kann keine Durchwahl sein."));
    }
    store.ListInternalNumbers(numbers);
    for (const std::string& internal : numbers) {
        // Example: 12 and 123 overlap either way round, since one is a prefix of the other.
        const bool overlap = BeginsWith(internal, number) || BeginsWith(number, internal);
        // A remote-change number may neither equal nor overlap any internal number.
        if (kind == DialPlanStore::kRemoteConfig) {
            if (overlap)
                return refuse(BV_TRN("Diese Durchwahl ist bereits belegt."));
        } else if (internal == number) {
            // The same number may ring on several ports, but not twice on one,
            // and never as the remote-change number as well.
            if (store.HasEntry(number, 2, port) || store.HasEntry(number, 3, port) || store.HasEntry(number, 4, 0))
                return refuse(BV_TRN("Diese Durchwahl ist bereits belegt."));
        } else if (overlap) {
            return refuse(BV_TRN("Diese Durchwahl ist bereits belegt."));
        }
    }
    return true;
}

void ExtensionsPage::OnDelete(wxCommandEvent&)
{
    DeleteSelected();
}

void ExtensionsPage::DeleteSelected()
{
    const std::vector<long> selected = Selected();
    if (selected.empty())
        return;
    const wxString question = selected.size() == 1
        ? BV_TR("Wirklich den markierten Eintrag löschen?")
        : wxString::Format(BV_TR("Wirklich die %d markierten Einträge löschen?"), int(selected.size()));
    if (wxMessageBox(question, BV_CAPTION, wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    ready = false;
    // Deletes from the highest index down, so the lower indices stay valid for both the list and
    // rows.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const Row row = rows[*it];
        list->DeleteItem(*it);
        Store().RemoveEntry(row.number, row.kind, row.port);
        rows.erase(rows.begin() + *it);
    }
    ready = true;
    ShowSelection();
    ShowFill();
}

} // namespace bv
