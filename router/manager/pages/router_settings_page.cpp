/*
 * Builds the router settings page as four titled boxes in a three-column aligned grid, fills every
 * control from the DeviceConfig record, and writes each later change straight back through three
 * shared handlers that switch on the control id. The ready flag keeps those handlers silent until
 * Fill has run, so the constructor's order matters: build, set enabling, fill, then set ready.
 * Which controls are enabled depends only on the device type. A changed line type starts a
 * one-shot timer whose event shows a modal notice.
 */
#include "pages/router_settings_page.h"

#include <wx/msgdlg.h>
#include <wx/statbox.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "pages/base/grid_sizers.h"
#include "pages/base/page_util.h"
#include "pages/base/validators.h"

namespace bv {

namespace {

// The telephone systems whose line type lives in the dial-plan store.
bool IsPbxCode(unsigned type) { return type == 0x401 || type == 0x402 || type == 0x403; }

// Collects the names for indices 0, 1 and 2 in order, so a name's position in the combo equals the
// index the handlers store, and Fill can select by the name of a stored index.
wxArrayString Texts(wxString (*text)(int))
{
    wxArrayString texts;
    for (int i = 0; i < 3; ++i)
        texts.Add(text(i));
    return texts;
}

// Read-only drop-down: the user can only pick a listed name, so GetSelection in OnCombo gives a
// list position or -1.
wxComboBox* MakeCombo(wxWindow* parent, int id, const wxArrayString& choices)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices,
                          wxCB_READONLY | wxCB_DROPDOWN);
}

// The validator gets the maximum length: 3 for the attempts, 5 for the command prefix, 1 for the
// trunk prefix.
wxTextCtrl* MakeDigits(wxWindow* parent, int id, int maxLength)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                          DigitsValidator(maxLength));
}

// Labels and check boxes keep no border on their right (the next control's
// own border separates them). The widest label beside the widest check box
// would not fit the page area of the smallest frame: a check box therefore
// follows its own label in a row across the grid (see CheckRow), and the
// label column is as wide as the labels of the entry fields.
const int kLabelSides = wxLEFT | wxTOP | wxBOTTOM;
// Check boxes use the label flags too, so they sit vertically centred without a right border;
// fields expand and keep a border on every side.
const int kLabelFlags = wxALIGN_CENTER_VERTICAL | kLabelSides;
const int kFieldFlags = wxEXPAND | wxALL;



} // namespace

// Each check box, combo and text field reaches the record only through an entry here plus a
// matching case in its handler's switch; the timer entry delivers the deferred line type notice.
wxBEGIN_EVENT_TABLE(RouterSettingsPage, ConfigPage)
    EVT_CHECKBOX(RouterSettingsPage::kIdLcrActive, RouterSettingsPage::OnCheck)
    EVT_CHECKBOX(RouterSettingsPage::kIdAnnounce, RouterSettingsPage::OnCheck)
    EVT_CHECKBOX(RouterSettingsPage::kIdIgnoreIsdnTime, RouterSettingsPage::OnCheck)
    EVT_CHECKBOX(RouterSettingsPage::kIdNoDefaultPrefix, RouterSettingsPage::OnCheck)
    EVT_CHECKBOX(RouterSettingsPage::kIdDeactivateBus, RouterSettingsPage::OnCheck)
    EVT_COMBOBOX(RouterSettingsPage::kIdProfile, RouterSettingsPage::OnCombo)
    EVT_COMBOBOX(RouterSettingsPage::kIdDisplay, RouterSettingsPage::OnCombo)
    EVT_COMBOBOX(RouterSettingsPage::kIdLineType, RouterSettingsPage::OnCombo)
    EVT_TEXT(RouterSettingsPage::kIdAttempts, RouterSettingsPage::OnText)
    EVT_TEXT(RouterSettingsPage::kIdCommandPrefix, RouterSettingsPage::OnText)
    EVT_TEXT(RouterSettingsPage::kIdTrunkPrefix, RouterSettingsPage::OnText)
    EVT_TIMER(RouterSettingsPage::kIdNoticeTimer, RouterSettingsPage::OnNoticeTimer)
wxEND_EVENT_TABLE()

RouterSettingsPage::RouterSettingsPage(wxWindow* parent, DeviceConfig* config)
    : ConfigPage(parent, config), noticeTimer(this, kIdNoticeTimer)
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    // Of the three columns only the third grows, so it takes the spare width.
    AlignedGroupSizer* grid = new AlignedGroupSizer(3, 0, 0);
    grid->AddGrowableCol(2);
    page->Add(grid, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);

    grid->Add(BuildRoutingGroup(), 0, wxEXPAND | wxBOTTOM, 2);
    grid->Add(BuildInfoGroup(), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    grid->Add(BuildClockGroup(), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    grid->Add(BuildMiscGroup(), 0, wxEXPAND | wxTOP, 2);

    SetSizer(page);
    Layout();

    // Enabling is settled before the values are filled, and ready is set last so nothing Fill does
    // to the controls is written back.
    ApplyEnabling();
    clock->SetBackgroundColour(ReadOnlyBackground());
    Fill();
    ready = true;
}

RouterSettingsPage::~RouterSettingsPage()
{
    // Stops a pending notice so OnNoticeTimer cannot run for a page that is being destroyed.
    noticeTimer.Stop();
}

wxStaticBoxSizer* RouterSettingsPage::BuildRoutingGroup()
{
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxHORIZONTAL, this, BV_TR("Routing-Einstellungen"));
    wxStaticBox* box = group->GetStaticBox();
    Label(group, box, BV_TR("Aktiviert, Benutzer-Profil"));
    lcrActive = new wxCheckBox(box, kIdLcrActive, BV_TR("&Least-Cost-Router aktiv"));
    group->Add(lcrActive, 0, kLabelFlags, 3);
    profile = MakeCombo(box, kIdProfile, Texts(&GetRoutingProfileName));
    group->Add(profile, 0, kFieldFlags, 3);

    Label(group, box, BV_TR("&Wiederholungen pro Anbieter"));
    attempts = MakeDigits(box, kIdAttempts, 3);
    group->Add(attempts, 0, kFieldFlags, 3);
    return group;
}

wxStaticBoxSizer* RouterSettingsPage::BuildInfoGroup()
{
    wxStaticBoxSizer* group =
        new wxStaticBoxSizer(wxHORIZONTAL, this, BV_TR("Zusätzliche Informationsfunktionen"));
    wxStaticBox* box = group->GetStaticBox();
    Label(group, box, BV_TR("Anzeige&funktion (Anbieter etc.)"));
    display = MakeCombo(box, kIdDisplay, Texts(&GetDisplayModeName));
    // GridSpan(2), passed as the sizer item's user data, lets the combo cover both columns after
    // its label.
    group->Add(display, 0, kFieldFlags, 3, new GridSpan(2));

    announce = CheckRow(group, box, BV_TR("Ansagefunktion"), kIdAnnounce, BV_TR("A&nbieter bei Anwahl ansagen"));
    return group;
}

wxStaticBoxSizer* RouterSettingsPage::BuildClockGroup()
{
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxHORIZONTAL, this, BV_TR("Uhrzeit"));
    wxStaticBox* box = group->GetStaticBox();
    Label(group, box, BV_TR("Datum/&Uhrzeit bei Übertr."));
    // Display-only: Fill writes the device clock here and no handler reads it back.
    clock = new wxTextCtrl(box, kIdClock, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    group->Add(clock, 0, kFieldFlags, 3, new GridSpan(2));

    ignoreIsdnTime = CheckRow(group, box, BV_TR("ISDN-Uhrzeit"), kIdIgnoreIsdnTime,
                              BV_TR("&ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen"));
    return group;
}

wxStaticBoxSizer* RouterSettingsPage::BuildMiscGroup()
{
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxHORIZONTAL, this, BV_TR("Diverse Einstellungen"));
    wxStaticBox* box = group->GetStaticBox();
    Label(group, box, BV_TR("&Kommando-Einleitung (999)"));
    commandPrefix = MakeDigits(box, kIdCommandPrefix, 5);
    group->Add(commandPrefix, 0, kFieldFlags, 3);
    // An empty text fills the last column, so the next label starts a new row.
    group->Add(new wxStaticText(box, wxID_ANY, wxEmptyString), 0, kLabelFlags, 3);

    Label(group, box, BV_TR("Amt-Präfi&x (leer = direktes Amt)"));
    trunkPrefix = MakeDigits(box, kIdTrunkPrefix, 1);
    // A one-digit field is fixed at 50 pixels and only centred, not expanded.
    trunkPrefix->SetInitialSize(wxSize(50, -1));
    group->Add(trunkPrefix, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    group->Add(new wxStaticText(box, wxID_ANY, wxEmptyString), 0, kLabelFlags, 3);
    // The warning is wider than the field columns: a row of its own.
    group->Add(new wxStaticText(box, wxID_ANY, BV_TR("ACHTUNG: Anleitung beachten. Standard ist leer.")), 0,
               kLabelFlags, 3, new GridSpan(3));

    Label(group, box, BV_TR("Ans&chlusstyp"));
    lineType = MakeCombo(box, kIdLineType, Texts(&GetLineTypeName));
    group->Add(lineType, 0, kFieldFlags, 3, new GridSpan(2));

    noDefaultPrefix = CheckRow(group, box, BV_TR("Standard-Anbieter"), kIdNoDefaultPrefix,
                               BV_TR("Präfix des &Standardanbieters nicht vorwählen (Std: Aus)"));
    deactivateBus = CheckRow(group, box, BV_TR("Deaktivierung S0-Bus"), kIdDeactivateBus,
                             BV_TR("ISDN-Bus wenn möglich d&eaktivieren (Standard: Aus)."));
    return group;
}

int RouterSettingsPage::ShownLineType() const
{
    // For 0x401 and 0x402 the shown value comes from bit 0 of the store's PBX flags: flags 0x05
    // give point-to-point, 0x04 multi-device. Every other type shows the record's own line type.
    const unsigned type = config->GetDeviceType();
    // 1025 and 1026 keep their line type in the dial-plan store; 1027 has no
    // store, so its (disabled) control shows the router flags like any router.
    if (type == 0x401 || type == 0x402)
        return (config->GetDialPlanStore().GetPbxFlags() & 1) ? kLinePointToPoint : kLineMultiDevice;
    return config->GetLineType();
}

void RouterSettingsPage::ApplyEnabling()
{
    const unsigned type = config->GetDeviceType();
    // Bits 8 to 11 of the type: 0x105 gives family 1, 0x401 gives 4. The line type is editable
    // only outside family 1 and for non-PBX codes; the bus and command prefix controls only for
    // non-PBX codes.
    const unsigned family = (type >> 8) & 0x0F;
    lineType->Enable(family != 1 && !IsPbxCode(type));
    deactivateBus->Enable(!IsPbxCode(type));
    commandPrefix->Enable(!IsPbxCode(type));
}

void RouterSettingsPage::Fill()
{
    lcrActive->SetValue(config->IsLcrActive());
    profile->SetStringSelection(GetRoutingProfileName(config->GetRoutingProfileIndex()));
    // ChangeValue emits no text event; with ready still false, any event that does arrive is
    // ignored anyway.
    attempts->ChangeValue(wxString::Format(wxT("%u"), config->GetMaxAttempts()));
    display->SetStringSelection(GetDisplayModeName(config->GetDisplayMode()));
    announce->SetValue(config->GetRouterFlag(rflag::announceProvider));
    clock->ChangeValue(config->GetDeviceClock().Format(wxT("%c")));
    ignoreIsdnTime->SetValue(config->GetRouterFlag(rflag::ignoreIsdnTime));
    commandPrefix->ChangeValue(config->GetCommandPrefix());
    trunkPrefix->ChangeValue(config->GetTrunkPrefix());
    // Selects by name, so the shown line type must map through GetLineTypeName to one of the
    // combo's three entries.
    lineType->SetStringSelection(GetLineTypeName(ShownLineType()));
    noDefaultPrefix->SetValue(config->GetRouterFlag(rflag::noDefaultPrefix));
    deactivateBus->SetValue(config->GetRouterFlag(rflag::deactivateBus));
}

void RouterSettingsPage::Label(wxSizer* group, wxWindow* box, const wxString& text)
{
    AddLabel(group, box, text, nullptr, kLabelSides);
}

wxCheckBox* RouterSettingsPage::CheckRow(wxSizer* group, wxWindow* box, const wxString& label, int id,
                                         const wxString& text)
{
    // Label and check box side by side across all columns of the grid.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(row, box, label, nullptr, kLabelSides);
    wxCheckBox* check = new wxCheckBox(box, id, text);
    row->Add(check, 0, kLabelFlags, 3);
    // The row spans all three grid columns, so a long check box text can use the whole width.
    group->Add(row, 0, wxEXPAND, 0, new GridSpan(3));
    return check;
}

void RouterSettingsPage::OnCheck(wxCommandEvent& event)
{
    if (!ready)
        return;
    const bool on = event.IsChecked();
    switch (event.GetId()) {
    case kIdLcrActive:
        config->SetLcrActive(on);
        break;
    case kIdAnnounce:
        config->SetRouterFlag(on, rflag::announceProvider);
        break;
    case kIdIgnoreIsdnTime:
        config->SetRouterFlag(on, rflag::ignoreIsdnTime);
        break;
    case kIdNoDefaultPrefix:
        config->SetRouterFlag(on, rflag::noDefaultPrefix);
        break;
    case kIdDeactivateBus:
        config->SetRouterFlag(on, rflag::deactivateBus);
        break;
    }
}

void RouterSettingsPage::OnCombo(wxCommandEvent& event)
{
    if (!ready)
        return;
    // GetSelection is -1 when nothing is selected; the display and line type branches skip that
    // case.
    const int index = event.GetSelection();
    switch (event.GetId()) {
    case kIdProfile:
        config->SetRoutingProfileIndex(index);
        break;
    case kIdDisplay:
        if (index >= 0)
            config->SetDisplayMode(index);
        break;
    case kIdLineType:
        if (index < 0)
            break;
        // The comparison must come before SetLineType, since it checks the old stored value:
        // changing 0 to 1 schedules the notice, picking 0 again does not. The notice then appears
        // from a one-shot 100 ms timer, after this handler returns.
        if (index != config->GetLineType())
            noticeTimer.StartOnce(100);
        config->SetLineType(index);
        break;
    }
}

void RouterSettingsPage::OnText(wxCommandEvent& event)
{
    if (!ready)
        return;
    const wxString text = event.GetString();
    switch (event.GetId()) {
    case kIdAttempts:
        // Keeps the low 16 bits of the number LeadingNumber reads from the text: 70000 would be
        // stored as 4464.
        config->SetMaxAttempts(static_cast<unsigned>(LeadingNumber(text) & 0xFFFF));
        break;
    case kIdCommandPrefix:
        // Prefixes are stored as the raw text, so an empty field stores an empty prefix.
        config->SetCommandPrefix(text);
        break;
    case kIdTrunkPrefix:
        config->SetTrunkPrefix(text);
        break;
    }
}

void RouterSettingsPage::OnNoticeTimer(wxTimerEvent&)
{
    // Runs once per scheduled change; the virtual ShowLineTypeNotice lets a subclass replace the
    // modal box.
    ShowLineTypeNotice();
}

void RouterSettingsPage::ShowLineTypeNotice()
{
    wxMessageBox(BV_TR("Eine Änderung dieser Einstellung wird erst wirksam, wenn Sie das Gerät einmal vom Strom trennen!"),
                 BV_TR("Achtung"), wxOK | wxICON_INFORMATION, this);
}

} // namespace bv
