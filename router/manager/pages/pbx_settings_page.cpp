/*
 * Implements the PBX settings page. Its first part is the external line: either a multi-device
 * line with MSN list, assigned extensions and busy flag, or a point-to-point line with main number
 * and operator extensions. Below it are the basic switches, kept as bits of the store's PBX flag
 * word and as two router flags, then the announcement language and the PIN. If the record has no
 * editable dial-plan store, the constructor builds only a notice. Otherwise each user action
 * writes straight into the DialPlanStore; when the store refuses, the control is reset from the
 * store and a message appears. ApplyEnabling and ShowMsn keep enabling in step with the stored
 * line type and the MSN selection.
 */
#include "pages/pbx_settings_page.h"

#include <algorithm>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "pages/base/cell_editors.h"
#include "pages/base/grid_sizers.h"
#include "pages/pbx_page_util.h"
#include "pages/pin_prompt.h"

namespace bv {

namespace {

// Bits of the store's PBX flag word read and written by Fill and the handlers; kNoMusicOnHoldBit
// is inverted, so a set bit leaves the music checkbox unchecked.
constexpr std::uint32_t kPointToPointBit = 1u << 0;
constexpr std::uint32_t kNoRingDistinctionBit = 1u << 1;
constexpr std::uint32_t kNoMusicOnHoldBit = 1u << 2;
constexpr std::uint32_t kHoldInExchangeBit = 1u << 17;
constexpr std::uint32_t kClipByDtmfBit = 1u << 21;


// Warning box with the text translated at run time; callers pass literals wrapped in BV_TRN.
void Info(wxWindow* parent, const char* text)
{
    wxMessageBox(BV_TR(text), BV_CAPTION, wxOK | wxICON_WARNING, parent);
}

// Sets or clears one bit and keeps the rest: word 0b101, bit 0b100, on false gives 0b001.
std::uint32_t WithBit(std::uint32_t word, std::uint32_t bit, bool on)
{
    return on ? (word | bit) : (word & ~bit);
}

} // namespace

// ---- Validators -------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(MainNumberValidator, DigitsValidator)
    EVT_KILL_FOCUS(MainNumberValidator::OnKillFocus)
wxEND_EVENT_TABLE()

MainNumberValidator::MainNumberValidator(DeviceConfig* config)
    : DigitsValidator(DialPlanStore::kMaxNumberLength), config(config)
{
}

// A copy keeps the same config pointer, so every copy of the validator writes to the same store.
MainNumberValidator::MainNumberValidator(const MainNumberValidator& other)
    : DigitsValidator(other), config(other.config)
{
}

// Loads the field from the store's main number, converted from cp1252; a window that is not a text
// control is left alone and the transfer still succeeds.
bool MainNumberValidator::TransferToWindow()
{
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow()))
        text->ChangeValue(StoreText(config->GetDialPlanStore().GetMainNumber()));
    return true;
}

// Always reports success, so a refused number never stops the transfer; Commit resets the field to
// the stored number and shows the message at once instead.
bool MainNumberValidator::TransferFromWindow()
{
    Commit(false);
    return true;
}

void MainNumberValidator::Commit(bool deferNotice)
{
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!text)
        return;
    const std::string number = StoreBytes(text->GetValue());
    DialPlanStore& store = config->GetDialPlanStore();
    // An unchanged number writes nothing, so repeated focus changes and transfers do not touch the
    // store.
    if (number == store.GetMainNumber())
        return;
    // A number the store cannot take (pasted other characters, too long, or
    // the store is full) is not kept in the field: it shows what the store
    // holds, and a message says why (after the focus has moved, when the
    // field is being left).
    const bool typedOk = IsDigits(number) && number.size() <= std::size_t(DialPlanStore::kMaxNumberLength);
    // SetMainNumber is tried only for well-formed input, so a false result here is reported as a
    // full store.
    if (typedOk && store.SetMainNumber(number))
        return;
    text->ChangeValue(StoreText(store.GetMainNumber()));
    wxWindow* parent = text->GetParent();
    // The lambda gets copies of the parent, record, check result and number, since with CallAfter
    // it runs after Commit has returned.
    DeviceConfig* record = config;
    auto tell = [parent, record, typedOk, number] {
        if (!typedOk)
            CheckStoreNumber(parent, number);
        else
            ReportStoreFull(parent, record);
    };
    // While the focus is moving, CallAfter shows the message box only after the kill-focus event
    // has been handled.
    if (deferNotice)
        CallAfter(tell);
    else
        tell();
}

void MainNumberValidator::OnKillFocus(wxFocusEvent& event)
{
    // Skip lets the default focus handling run after the commit.
    Commit(true);
    event.Skip();
}

std::uint32_t PulsePriceValidator::getValue()
{
    return config->GetDialPlanStore().GetChargeUnit();
}

void PulsePriceValidator::setValue(std::uint32_t value)
{
    config->GetDialPlanStore().SetChargeUnit(value);
}

// ---- Page ------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(PbxSettingsPage, ConfigPage)
    EVT_RADIOBUTTON(PbxSettingsPage::kIdMultiDevice, PbxSettingsPage::OnLineType)
    EVT_RADIOBUTTON(PbxSettingsPage::kIdPointToPoint, PbxSettingsPage::OnLineType)
    EVT_LIST_ITEM_SELECTED(PbxSettingsPage::kIdMsnList, PbxSettingsPage::OnMsnSelection)
    EVT_LIST_ITEM_DESELECTED(PbxSettingsPage::kIdMsnList, PbxSettingsPage::OnMsnSelection)
    EVT_LIST_ITEM_ACTIVATED(PbxSettingsPage::kIdMsnList, PbxSettingsPage::OnMsnActivated)
    EVT_LIST_END_LABEL_EDIT(PbxSettingsPage::kIdMsnList, PbxSettingsPage::OnMsnEndEdit)
    EVT_LIST_DELETE_ITEM(PbxSettingsPage::kIdMsnList, PbxSettingsPage::OnMsnDeleted)
    EVT_BUTTON(PbxSettingsPage::kIdNewMsn, PbxSettingsPage::OnNewMsn)
    EVT_BUTTON(PbxSettingsPage::kIdDeleteMsn, PbxSettingsPage::OnDeleteMsn)
    EVT_LISTBOX(PbxSettingsPage::kIdAssigned, PbxSettingsPage::OnAssign)
    EVT_LISTBOX_DCLICK(PbxSettingsPage::kIdAssigned, PbxSettingsPage::OnAssignedDoubleClick)
    EVT_CHECKBOX(PbxSettingsPage::kIdBusy, PbxSettingsPage::OnBusy)
    EVT_CHECKBOX(PbxSettingsPage::kIdNoRingDistinction, PbxSettingsPage::OnSetting)
    EVT_CHECKBOX(PbxSettingsPage::kIdHoldInExchange, PbxSettingsPage::OnSetting)
    EVT_CHECKBOX(PbxSettingsPage::kIdMusicOnHold, PbxSettingsPage::OnSetting)
    EVT_CHECKBOX(PbxSettingsPage::kIdClipByDtmf, PbxSettingsPage::OnSetting)
    EVT_CHECKBOX(PbxSettingsPage::kIdIgnoreIsdnTime, PbxSettingsPage::OnSetting)
    EVT_CHECKBOX(PbxSettingsPage::kIdDeactivateBus, PbxSettingsPage::OnSetting)
    EVT_BUTTON(PbxSettingsPage::kIdPin, PbxSettingsPage::OnPin)
    EVT_LISTBOX(PbxSettingsPage::kIdLanguage, PbxSettingsPage::OnLanguage)
wxEND_EVENT_TABLE()

PbxSettingsPage::PbxSettingsPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    // Only the notice is built and the control members stay null; TransferDataToWindow checks
    // IsEditable before touching them.
    if (!HasEditableStore(config)) {
        BuildStoreNotice(this, config, BV_TR("Anlagenkonfiguration"));
        return;
    }
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    // The line group gets the spare height (proportion 1); the basic group keeps its natural
    // height.
    page->Add(BuildLineGroup(), 1, wxEXPAND | wxALL, 2);
    page->Add(BuildBasicGroup(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
    SetSizer(page);
    Layout();
    // Fill runs before ready is set, so the MSN selection it makes does not reach OnMsnSelection,
    // and handlers that check ready cannot write back while loading.
    Fill();
    ready = true;
}

PbxSettingsPage::~PbxSettingsPage() = default;

DialPlanStore& PbxSettingsPage::Store() { return config->GetDialPlanStore(); }

wxSizer* PbxSettingsPage::BuildLineGroup()
{
    wxStaticBoxSizer* group = MakeTitledGroup(this, BV_TR("Externer Anschluss"), wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    multiDevice = new wxRadioButton(box, kIdMultiDevice, BV_TR("&Mehrgeräte-Anschluss"), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    left->Add(multiDevice, 0, wxALL, 3);
    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);

    wxBoxSizer* msnColumn = new wxBoxSizer(wxVERTICAL);
    msnColumn->Add(new wxStaticText(box, wxID_ANY, BV_TR("MSN (&ext. Rufnummern)")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    msnList = new wxListCtrl(box, kIdMsnList, wxDefaultPosition, wxDefaultSize,
                             wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    // The MSN column is as wide as eleven zeros in the page font; the minimum width adds a
    // vertical scrollbar and 4 pixels so the column still fits beside it.
    const int msnWidth = TextWidth(this, wxT("00000000000"));
    msnList->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, msnWidth);
    msnList->SetMinSize(wxSize(msnWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, msnList) + 4, 60));
    msnColumn->Add(msnList, 1, wxEXPAND | wxALL, 3);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    newMsn = new wxButton(box, kIdNewMsn, BV_TR("&Neu"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    deleteMsn = new wxButton(box, kIdDeleteMsn, BV_TR("&Löschen"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    buttons->Add(newMsn, 1, wxRIGHT, 3);
    buttons->Add(deleteMsn, 1);
    msnColumn->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    lists->Add(msnColumn, 1, wxEXPAND);

    wxBoxSizer* assignedColumn = new wxBoxSizer(wxVERTICAL);
    assignedColumn->Add(new wxStaticText(box, wxID_ANY, BV_TR("&Zugeordnete Teiln.")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    // Multiple selection: each selected row is an extension assigned to the selected MSN, and
    // OnAssign turns the selection into the assignment.
    assigned = new wxListBox(box, kIdAssigned, wxDefaultPosition, wxSize(TextWidth(this, wxT("000000000000")), 60),
                             0, nullptr, wxLB_MULTIPLE);
    assignedColumn->Add(assigned, 1, wxEXPAND | wxALL, 3);
    busy = new wxCheckBox(box, kIdBusy, BV_TR("Bese&tzt melden"));
    assignedColumn->Add(busy, 0, wxALL, 3);
    lists->Add(assignedColumn, 1, wxEXPAND);
    left->Add(lists, 1, wxEXPAND);
    group->Add(left, 1, wxEXPAND);

    group->Add(new wxStaticLine(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
               wxEXPAND | wxLEFT | wxRIGHT, 6);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    pointToPoint = new wxRadioButton(box, kIdPointToPoint, BV_TR("&Anlagenanschluss"));
    right->Add(pointToPoint, 0, wxALL, 3);
    right->Add(new wxStaticText(box, wxID_ANY, BV_TR("&Stamm-Nummer (ohne Durchwahl)")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    // The validator loads the main number and writes it back when the field loses focus or on
    // TransferFromWindow.
    mainNumber = new wxTextCtrl(box, kIdMainNumber, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                MainNumberValidator(config));
    right->Add(mainNumber, 0, wxEXPAND | wxALL, 3);
    right->Add(new wxStaticText(box, wxID_ANY, BV_TR("Standard-&Durchwahl (Zentrale)")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    operators = new wxListBox(box, kIdOperators, wxDefaultPosition, wxSize(-1, 40));
    right->Add(operators, 1, wxEXPAND | wxALL, 3);
    right->Add(new wxStaticText(box, wxID_ANY,
                                BV_TR("Hinweis:\nDiese Nummern können Sie auf der\nSeite \"Durchwahlen\" bearbeiten\n"
                                      "oder anlegen.")),
               0, wxALL, 3);
    // The lists take the room; this side is as wide as its texts.
    group->Add(right, 0, wxEXPAND);
    return group;
}

wxSizer* PbxSettingsPage::BuildBasicGroup()
{
    wxStaticBoxSizer* group = MakeTitledGroup(this, BV_TR("Grundeinstellungen"), wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();
    // Three columns. The rows are: ring distinction across all three; hold, music and the PIN
    // button; CLIP across three; the pulse label over two cells with its field; ISDN time; bus
    // deactivation.
    SpanGridSizer* grid = new SpanGridSizer(3, 0, 4);
    const int cell = wxALIGN_CENTER_VERTICAL | wxALL;
    auto check = [&](int id, const char* label, int span) {
        wxCheckBox* c = new wxCheckBox(box, id, BV_TR(label));
        // Only spans above 1 get a GridSpan object; a span of 1 passes null.
        grid->Add(c, 0, cell, 2, span > 1 ? new GridSpan(span) : nullptr);
        return c;
    };
    noRingDistinction = check(kIdNoRingDistinction, BV_TRN("&Keine Unterscheidung zwischen int. und ext. Klingeln"), 3);
    holdInExchange = check(kIdHoldInExchange, BV_TRN("&Halten im Amt"), 1);
    musicOnHold = check(kIdMusicOnHold, BV_TRN("&Wartemusik"), 1);
    grid->Add(new wxButton(box, kIdPin, BV_TR("&PIN eingeben")), 0, cell, 2);
    clipByDtmf = check(kIdClipByDtmf, BV_TRN("&CLIP per MFV"), 3);
    grid->Add(new wxStaticText(box, wxID_ANY, BV_TR("Einheit &für einen Gebührenpuls (z.B. 0,06)")), 0, cell, 2,
              new GridSpan(2));
    pulsePrice = new wxTextCtrl(box, kIdPulsePrice, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                PulsePriceValidator(config));
    grid->Add(pulsePrice, 0, wxEXPAND | wxALL, 2);
    ignoreIsdnTime = check(kIdIgnoreIsdnTime, BV_TRN("&ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen"), 3);
    deactivateBus = check(kIdDeactivateBus, BV_TRN("Interne(n) ISDN-&Bus(se) wenn möglich deaktivieren"), 3);
    group->Add(grid, 1, wxEXPAND);

    wxBoxSizer* languageColumn = new wxBoxSizer(wxVERTICAL);
    languageColumn->Add(new wxStaticText(box, wxID_ANY, BV_TR("Ansa&gen-Sprache")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    wxArrayString names;
    // Language values are 1-based: list row i shows value i + 1.
    for (int value = 1; value <= kAnnouncementLanguageCount; ++value)
        names.Add(GetAnnouncementLanguageName(value));
    language = new wxListBox(box, kIdLanguage, wxDefaultPosition, wxDefaultSize, names, wxLB_SINGLE);
    languageColumn->Add(language, 1, wxEXPAND | wxALL, 3);
    group->Add(languageColumn, 0, wxEXPAND | wxLEFT, 8);
    return group;
}

void PbxSettingsPage::Fill()
{
    DialPlanStore& store = Store();
    const int lang = config->GetAnnouncementLanguage();
    // Only stored values 1 to 5 select a row; any other value leaves the list without a selection.
    if (lang >= 1 && lang <= 5)
        language->SetSelection(lang - 1);
    const std::uint32_t flags = store.GetPbxFlags();
    (flags & kPointToPointBit ? pointToPoint : multiDevice)->SetValue(true);
    noRingDistinction->SetValue(flags & kNoRingDistinctionBit);
    holdInExchange->SetValue(flags & kHoldInExchangeBit);
    musicOnHold->SetValue(!(flags & kNoMusicOnHoldBit));
    clipByDtmf->SetValue(flags & kClipByDtmfBit);
    ignoreIsdnTime->SetValue(config->GetRouterFlag(rflag::ignoreIsdnTime));
    deactivateBus->SetValue(config->GetRouterFlag(rflag::deactivateBus));

    // MSNs are loaded only for a multi-device line; on a point-to-point line the list stays empty.
    if (!(flags & kPointToPointBit)) {
        std::vector<std::string> msns;
        store.ListMsns(msns);
        for (const std::string& msn : msns)
            msnList->InsertItem(msnList->GetItemCount(), StoreText(msn));
        // The first MSN is selected while ready is still false, so its assignments are shown only
        // when TransferDataToWindow calls RefreshExtensionLists.
        if (!msns.empty())
            SelectMsnRow(0);
    }
    bool hasIsdnPort = false;
    // The bus switch is enabled only when at least one port from 1 to GetPortCount() is an ISDN
    // port.
    for (int p = 1; p <= config->GetPortCount(); ++p)
        hasIsdnPort |= config->GetPortKind(p) == PortKind::Isdn;
    deactivateBus->Enable(hasIsdnPort);
    ApplyEnabling();
}

void PbxSettingsPage::ApplyEnabling()
{
    // The line type comes from the stored flags, not from the radio buttons, so a declined change
    // in OnLineType leaves the enabling as stored.
    const bool ptp = (Store().GetPbxFlags() & kPointToPointBit) != 0;
    // Delete, assignment and busy need a selected MSN on a multi-device line; the main number and
    // the operator list are enabled only on a point-to-point line.
    const bool msnSelected = !ptp && SelectedMsnRow() >= 0;
    msnList->Enable(!ptp);
    newMsn->Enable(!ptp);
    deleteMsn->Enable(msnSelected);
    assigned->Enable(msnSelected);
    busy->Enable(msnSelected);
    mainNumber->Enable(ptp);
    operators->Enable(ptp);
}

bool PbxSettingsPage::TransferDataToWindow()
{
    // A notice-only page has no controls to refresh.
    if (!IsEditable())
        return true;
    // The extension lists are rebuilt on each transfer from the store's internal numbers, so
    // numbers added or removed elsewhere show up here.
    RefreshExtensionLists();
    return ConfigPage::TransferDataToWindow();
}

void PbxSettingsPage::RefreshExtensionLists()
{
    DialPlanStore& store = Store();
    std::vector<std::string> numbers;
    store.ListInternalNumbers(numbers);
    const bool ptp = (store.GetPbxFlags() & kPointToPointBit) != 0;
    // Point-to-point: only numbers of kind kOperator are listed. Otherwise every number whose port
    // is within the port count goes to the assigned list, and the selected MSN's assignments are
    // marked again.
    if (ptp) {
        operators->Clear();
        for (const std::string& n : numbers) {
            int kind = 0, port = 0;
            if (store.FindInternalNumber(n, &kind, &port) && kind == DialPlanStore::kOperator)
                operators->Append(StoreText(n));
        }
    } else {
        assigned->Clear();
        for (const std::string& n : numbers) {
            int kind = 0, port = 0;
            if (store.FindInternalNumber(n, &kind, &port) && port <= config->GetPortCount())
                assigned->Append(StoreText(n));
        }
        ShowMsn(SelectedMsnRow());
    }
}

// ---- MSNs ------------------------------------------------------------------------

long PbxSettingsPage::SelectedMsnRow() const
{
    // Returns -1 when nothing is selected; with single selection the first selected row is the
    // only one.
    return msnList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void PbxSettingsPage::SelectMsnRow(long row)
{
    // The row also gets the focused state, which moves the keyboard cursor onto it as well as
    // selecting it.
    msnList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    msnList->EnsureVisible(row);
}

void PbxSettingsPage::ShowMsn(long row)
{
    // The list's own selection is checked too, so a row index from a deselect event clears the
    // controls instead of showing that row.
    if (row < 0 || SelectedMsnRow() < 0) {
        deleteMsn->Enable(false);
        assigned->Enable(false);
        busy->Enable(false);
        return;
    }
    const std::string msn = StoreBytes(msnList->GetItemText(row));
    DialPlanStore& store = Store();
    // Bit 0 of the MSN's busy word is the busy flag; OnBusy changes only that bit.
    busy->SetValue(store.GetMsnBusy(msn) & 1);
    std::vector<std::string> numbers;
    store.ListAssigned(msn, numbers);
    int firstOn = -1;
    // Each row is compared by its cp1252 bytes with the MSN's assigned numbers, and its selection
    // is changed only where it differs, with no event raised.
    for (unsigned i = 0; i < assigned->GetCount(); ++i) {
        const bool on = std::find(numbers.begin(), numbers.end(), StoreBytes(assigned->GetString(i))) != numbers.end();
        if (on && firstOn < 0)
            firstOn = int(i);
        if (assigned->IsSelected(int(i)) != on) {
            if (on)
                assigned->SetSelection(int(i));
            else
                assigned->Deselect(int(i));
        }
    }
    // Scrolls the first assigned number to the top, or the first row when none is assigned.
    if (assigned->GetCount() > 0)
        assigned->SetFirstItem(firstOn < 0 ? 0 : firstOn);
    // The MSN controls are enabled only when the stored line type is not point-to-point.
    const bool enable = !(store.GetPbxFlags() & kPointToPointBit);
    deleteMsn->Enable(enable);
    assigned->Enable(enable);
    busy->Enable(enable);
}

void PbxSettingsPage::OnMsnSelection(wxListEvent& event)
{
    if (ready)
        ShowMsn(event.GetIndex());
}

void PbxSettingsPage::OnMsnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // Double-click or Enter opens a CellTextEditor on column 0 of the row, starting from its
    // current text and limited to the store's number length.
    if (row >= 0)
        new CellTextEditor(msnList, int(row), 0, msnList->GetItemText(row), true, DialPlanStore::kMaxNumberLength);
}

void PbxSettingsPage::OnNewMsn(wxCommandEvent&)
{
    // A new MSN starts as an empty, selected row; EditMsn treats the empty old text as an
    // addition.
    const long row = msnList->InsertItem(msnList->GetItemCount(), wxEmptyString);
    SelectMsnRow(row);
    new CellTextEditor(msnList, int(row), 0, wxEmptyString, false, DialPlanStore::kMaxNumberLength);
}

void PbxSettingsPage::OnMsnEndEdit(wxListEvent& event)
{
    const long row = event.GetIndex();
    // End-of-edit events for rows no longer in the list are ignored.
    if (row < 0 || row >= msnList->GetItemCount())
        return;
    // The old MSN is the text the row still shows; the new one is the edited text.
    EditMsn(row, StoreBytes(msnList->GetItemText(row)), StoreBytes(event.GetText()));
}

void PbxSettingsPage::EditMsn(long row, const std::string& oldMsn, const std::string& newMsn)
{
    // Unchanged non-empty text needs nothing; a new row left empty falls through to removal.
    if (newMsn == oldMsn && !newMsn.empty())
        return;
    DialPlanStore& store = Store();
    // An empty result removes the row, and for a stored MSN also its assignments and its store
    // entry.
    if (newMsn.empty()) {
        RemoveMsnRow(row);
        return;
    }
    // Refused: a new row goes away, an existing one keeps its MSN; the
    // message names the rule.
    auto refuse = [&](const wxString& message) {
        if (oldMsn.empty())
            msnList->DeleteItem(row);
        ShowMsn(SelectedMsnRow());
        if (!message.empty())
            wxMessageBox(message, BV_CAPTION, wxOK | wxICON_WARNING, this);
    };
    // The editor takes digits only, no more than the store's numbers;
    // pasted text can still hold others.
    if (!IsDigits(newMsn) || newMsn.size() > std::size_t(DialPlanStore::kMaxNumberLength)) {
        // The row is handled first without a message; CheckStoreNumber then shows the rule that
        // was broken.
        refuse(wxString());
        CheckStoreNumber(this, newMsn);
        return;
    }
    std::vector<std::string> msns;
    store.ListMsns(msns);
    // Duplicates and prefixes are refused: with 12345 stored, both 1234 and 123456 fail. The MSN
    // being renamed is exempt from the prefix test, so 123 may become 1234.
    for (const std::string& m : msns) {
        if (m == newMsn) {
            refuse(BV_TR("Diese MSN gibt es bereits. Änderung nicht durchgeführt."));
            return;
        }
        if (m != oldMsn && (BeginsWith(m, newMsn) || BeginsWith(newMsn, m))) {
            // The exchange could not tell the two apart while digits arrive.
            refuse(wxString::Format(BV_TR("Die MSN %s überschneidet sich mit der MSN %s: Keine MSN darf mit "
                                          "einer anderen beginnen. Änderung nicht durchgeführt."),
                                    StoreText(newMsn), StoreText(m)));
            return;
        }
    }
    // A new row adds the MSN and an existing row renames it; either one failing is reported as a
    // full store.
    if (oldMsn.empty() ? !store.AddMsn(newMsn) : !RenameMsn(oldMsn, newMsn)) {
        refuse(StoreFullMessage(config));
        return;
    }
    // The row text changes only after the store has taken the MSN.
    msnList->SetItemText(row, StoreText(newMsn));
    SelectMsnRow(row);
    ShowMsn(row);
}

bool PbxSettingsPage::RenameMsn(const std::string& oldMsn, const std::string& newMsn)
{
    // Build the new MSN completely before the old one goes, so that a full
    // store leaves the old MSN and its assignments as they were.
    DialPlanStore& store = Store();
    std::vector<std::string> numbers;
    // With the assignments listed as C, B, A (newest first), the loop below assigns A, B, then C
    // to the new MSN.
    store.ListAssigned(oldMsn, numbers);
    bool ok = store.AddMsn(newMsn);
    // ListAssigned gives the newest first: assign from the oldest to keep the order.
    for (auto it = numbers.rbegin(); ok && it != numbers.rend(); ++it)
        ok = store.AssignToMsn(newMsn, *it);
    const std::uint32_t busyValue = store.GetMsnBusy(oldMsn);
    // The busy word is copied only when it is non-zero.
    if (ok && busyValue)
        ok = store.SetMsnBusy(newMsn, busyValue);
    if (!ok) {
        // Removing the new MSN undoes the partial build; the old MSN has not been touched yet.
        store.RemoveMsn(newMsn);
        return false;
    }
    // The old MSN is emptied before it is removed: assignments first, then its busy word, then the
    // MSN itself.
    for (const std::string& n : numbers)
        store.UnassignFromMsn(oldMsn, n);
    store.SetMsnBusy(oldMsn, 0);
    store.RemoveMsn(oldMsn);
    return true;
}

void PbxSettingsPage::RemoveMsnRow(long row)
{
    // A row with empty text was never stored, so only the list row goes.
    const std::string msn = StoreBytes(msnList->GetItemText(row));
    if (!msn.empty()) {
        DialPlanStore& store = Store();
        std::vector<std::string> numbers;
        store.ListAssigned(msn, numbers);
        for (const std::string& n : numbers)
            store.UnassignFromMsn(msn, n);
        store.RemoveMsn(msn);
    }
    msnList->DeleteItem(row);
    ShowMsn(SelectedMsnRow());
}

void PbxSettingsPage::OnMsnDeleted(wxListEvent& event)
{
    // Runs for every row deleted, including deletions by EditMsn and RemoveMsnRow; Skip passes the
    // event on.
    deleteMsn->Enable(SelectedMsnRow() >= 0 && !(Store().GetPbxFlags() & kPointToPointBit));
    event.Skip();
}

void PbxSettingsPage::OnDeleteMsn(wxCommandEvent&)
{
    const long row = SelectedMsnRow();
    if (row >= 0)
        RemoveMsnRow(row);
}

void PbxSettingsPage::OnAssign(wxCommandEvent&)
{
    const long row = SelectedMsnRow();
    if (!ready || row < 0)
        return;
    const std::string msn = StoreBytes(msnList->GetItemText(row));
    DialPlanStore& store = Store();
    std::vector<std::string> before, wanted;
    store.ListAssigned(msn, before);
    for (unsigned i = 0; i < assigned->GetCount(); ++i)
        if (assigned->IsSelected(int(i)))
            wanted.push_back(StoreBytes(assigned->GetString(i)));
    // The assignment becomes the selection: every number not selected goes,
    // also one the list no longer shows (an extension deleted meanwhile).
    // Unassigning first frees room for what is added.
    bool ok = true;
    // With before {10, 11} and wanted {11, 12}, 10 is unassigned, then 12 is assigned, and 11 is
    // left as it is.
    for (const std::string& n : before)
        if (std::find(wanted.begin(), wanted.end(), n) == wanted.end())
            ok &= store.UnassignFromMsn(msn, n);
    for (const std::string& n : wanted)
        if (std::find(before.begin(), before.end(), n) == before.end())
            ok &= store.AssignToMsn(msn, n);
    // If any step fails, the list is shown again from the store and a full store is reported; the
    // steps that succeeded stay in place.
    if (!ok) {
        ShowMsn(row);
        ReportStoreFull(this, config);
    }
}

void PbxSettingsPage::OnAssignedDoubleClick(wxCommandEvent&)
{
    Info(this, BV_TRN("Die Einstellungen für Durchwahlen können Sie auf der Seite 'Durchwahlen' verändern."));
}

void PbxSettingsPage::OnBusy(wxCommandEvent& event)
{
    const long row = SelectedMsnRow();
    if (!ready || row < 0)
        return;
    const std::string msn = StoreBytes(msnList->GetItemText(row));
    DialPlanStore& store = Store();
    // Only bit 0 of the busy word is changed; if the store refuses, the checkbox shows the stored
    // bit again.
    if (!store.SetMsnBusy(msn, WithBit(store.GetMsnBusy(msn), 1, event.IsChecked()))) {
        busy->SetValue(store.GetMsnBusy(msn) & 1);
        ReportStoreFull(this, config);
    }
}

// ---- Line type and settings ------------------------------------------------------

void PbxSettingsPage::OnLineType(wxCommandEvent&)
{
    if (!ready)
        return;
    DialPlanStore& store = Store();
    const std::uint32_t stored = store.GetPbxFlags();
    // Only the point-to-point bit is compared with the radio state, so clicking the type already
    // selected asks nothing.
    const std::uint32_t flags = WithBit(stored, kPointToPointBit, pointToPoint->GetValue());
    if (flags != stored) {
        const int answer = wxMessageBox(
            BV_TR("Sind Sie sicher, dass Sie die Anschlussart umstellen wollen?\nDas kann zur Folge haben, dass Sie "
                  "überhaupt nicht mehr erreichbar sind, wenn die Einstellung falsch ist!"),
            BV_CAPTION, wxYES_NO | wxICON_QUESTION, this);
        if (answer != wxYES) {
            (stored & kPointToPointBit ? pointToPoint : multiDevice)->SetValue(true);
            return;
        }
        store.SetPbxFlags(flags);
    }
    // Runs even when nothing changed, updating enabling and the extension lists for the stored
    // line type.
    ApplyEnabling();
    RefreshExtensionLists();
}

void PbxSettingsPage::OnSetting(wxCommandEvent&)
{
    if (!ready)
        return;
    DialPlanStore& store = Store();
    // Any switch change rewrites all four flag bits and both router flags from their checkboxes;
    // the other bits of the flag word are kept.
    std::uint32_t flags = store.GetPbxFlags();
    flags = WithBit(flags, kNoRingDistinctionBit, noRingDistinction->GetValue());
    flags = WithBit(flags, kNoMusicOnHoldBit, !musicOnHold->GetValue());
    flags = WithBit(flags, kHoldInExchangeBit, holdInExchange->GetValue());
    flags = WithBit(flags, kClipByDtmfBit, clipByDtmf->GetValue());
    store.SetPbxFlags(flags);
    config->SetRouterFlag(ignoreIsdnTime->GetValue(), rflag::ignoreIsdnTime);
    config->SetRouterFlag(deactivateBus->GetValue(), rflag::deactivateBus);
}

void PbxSettingsPage::OnLanguage(wxCommandEvent& event)
{
    const int index = event.GetSelection();
    // List row i stands for language i + 1; choosing the stored language again shows no message
    // and writes nothing.
    if (!ready || index < 0 || index > 4 || config->GetAnnouncementLanguage() == index + 1)
        return;
    Info(this, BV_TRN("Die Änderung der Sprachansagen wird erst mit dem nächsten Fernupdate wirksam."));
    config->SetAnnouncementLanguage(index + 1);
}

void PbxSettingsPage::OnPin(wxCommandEvent&)
{
    AskPin();
}

void PbxSettingsPage::AskPin()
{
    std::string pin;
    // SetPin is tried only when AskNewPin returns true; if the store refuses, a message appears
    // and the old PIN stays.
    if (AskNewPin(this, StoreText(Store().GetPin()), &pin) && !Store().SetPin(pin))
        Info(this, BV_TRN("Die PIN konnte nicht gespeichert werden. Änderung nicht durchgeführt."));
}

} // namespace bv
