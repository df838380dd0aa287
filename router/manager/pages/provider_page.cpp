/*
 * Shows one grid row per provider number, labelled with the number's dial prefix and provider
 * names, and writes the tariff chosen in the row's second column into the device configuration as
 * soon as the cell changes. BuildRows reads the provider records once and fills rowProvider, which
 * maps each grid row to its provider number for OnCellChanged. ProviderGrid keeps the cursor on
 * the tariff column and opens the choice editor only by Enter, Space or double click. LinkLabel
 * opens the given address in the browser. TransferDataFromWindow closes an open editor first so
 * that its pending choice is stored.
 */
#include "pages/provider_page.h"

#include <algorithm>
#include <map>
#include <string>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/vocabulary.h"
#include "pages/base/page_util.h"

#ifndef BV_PROVIDER_LIST_URL
#define BV_PROVIDER_LIST_URL ""
#endif

namespace bv {

namespace {

// providerTariff keeps one byte per provider: the largest code it can hold.
constexpr unsigned kMaxTariffCode = 0xFF;

// A read-only choice editor that only Enter, Space or a double click open:
// typed characters do not start it.
class TariffEditor : public wxGridCellChoiceEditor
{
public:
    // Passing false makes the choice list closed: only the listed tariff texts can be picked,
    // nothing typed.
    explicit TariffEditor(const wxArrayString& choices) : wxGridCellChoiceEditor(choices, false) {}
    // Refusing every key keeps typing from opening the editor; Enter and Space are handled in
    // ProviderGrid::OnKeyDown instead.
    bool IsAcceptedKey(wxKeyEvent&) override { return false; }
    // The copy gets the same choice texts, so a cloned editor offers the row's own tariffs.
    wxGridCellEditor* Clone() const override { return new TariffEditor(m_choices); }
};

// The prefix of a provider record as raw bytes (a counted string).
std::string PrefixBytes(const DeviceConfig::ProviderRecord& record)
{
    // The first byte of the slot is the count; clamping it to the bytes after it keeps a damaged
    // count from reading past the prefix slot.
    const std::size_t length = std::min<std::size_t>(record[prov::prefix], prov::prefixSlot - 1);
    return std::string(reinterpret_cast<const char*>(record.data()) + prov::prefix + 1, length);
}

} // namespace

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ProviderGrid, wxGrid)
    EVT_SIZE(ProviderGrid::OnSize)
    EVT_GRID_SELECT_CELL(ProviderGrid::OnSelectCell)
    EVT_GRID_CELL_LEFT_CLICK(ProviderGrid::OnLeftClick)
    EVT_GRID_CELL_LEFT_DCLICK(ProviderGrid::OnDoubleClick)
    EVT_KEY_DOWN(ProviderGrid::OnKeyDown)
wxEND_EVENT_TABLE()

ProviderGrid::ProviderGrid(wxWindow* parent)
    : wxGrid(parent, kId, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxWANTS_CHARS | wxVSCROLL)
{
    // Two columns and no rows yet; rows are appended by AddProviderRow, and a selection always
    // covers whole rows.
    CreateGrid(0, 2, wxGridSelectRows);
    ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_ALWAYS);
    SetRowLabelSize(0);
    SetLabelFont(parent->GetFont());
    SetColLabelValue(0, BV_TR("Anbieter"));
    SetColLabelValue(1, BV_TR("Tarif"));
    const int h = GetTextExtent(wxT("Ag")).y;
    int labelHeight = h;
    {
        // Row and label heights are measured with the label font, then padded by 8 pixels.
        wxClientDC dc(this);
        dc.SetFont(GetLabelFont());
        labelHeight = dc.GetTextExtent(wxT("Ag")).y;
    }
    SetDefaultRowSize(labelHeight + 8, true);
    SetColLabelSize(labelHeight + 8);
}

void ProviderGrid::AddProviderRow(const wxString& provider, const wxString& current, const wxArrayString& choices)
{
    const int row = GetNumberRows();
    AppendRows(1);
    SetCellValue(row, 0, provider);
    SetReadOnly(row, 0);
    SetCellValue(row, 1, current);
    SetCellEditor(row, 1, new TariffEditor(choices));
}

void ProviderGrid::OnSize(wxSizeEvent& event)
{
    // Width left over after both columns and a 15 pixel margin is shared out: with a 400 wide
    // client and columns of 150 each, spare is 85, so the columns become 192 and 193; a negative
    // spare shrinks them, never below the minimal width.
    const int spare = GetClientSize().x - (GetColSize(0) + GetColSize(1)) - 15;
    if (spare != 0) {
        const int minimum = GetColMinimalAcceptableWidth();
        SetColSize(0, std::max(minimum, GetColSize(0) + spare / 2));
        SetColSize(1, std::max(minimum, GetColSize(1) + spare - spare / 2));
    }
    event.Skip();
}

void ProviderGrid::OnSelectCell(wxGridEvent& event)
{
    const int row = event.GetRow();
    // A cell in column 0 is never selected: the move is vetoed and the cursor goes to the row's
    // tariff cell, which fires this handler again for column 1.
    if (event.GetCol() == 0) {
        // Keep the cursor on the "Tarif" cell of the row.
        event.Veto();
        SetGridCursor(row, 1);
        return;
    }
    SelectRow(row);
    event.Skip();
}

void ProviderGrid::OnLeftClick(wxGridEvent& event)
{
    // The event is not skipped, so wxGrid's own click handling does not run; an open editor is
    // closed, which stores its value, and a click never opens one.
    GetGridWindow()->SetFocus();
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    SetGridCursor(event.GetRow(), 1);
}

void ProviderGrid::OnDoubleClick(wxGridEvent& event)
{
    // A double click on the provider name is redirected by OnSelectCell to column 1, so the tariff
    // editor opens there.
    SetGridCursor(event.GetRow(), event.GetCol());
    if (CanEnableCellControl())
        EnableCellEditControl();
}

void ProviderGrid::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter and Space toggle the editor; returning without Skip stops the grid from also moving
    // the cursor on Enter.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE) {
        if (IsCellEditControlShown())
            DisableCellEditControl();
        else if (CanEnableCellControl())
            EnableCellEditControl();
        return;
    }
    // The keyboard only moves the cursor; it never extends the selection.
    event.SetShiftDown(false);
    event.Skip();
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(LinkLabel, wxWindow)
    EVT_PAINT(LinkLabel::OnPaint)
    EVT_MOTION(LinkLabel::OnMotion)
    EVT_LEFT_DOWN(LinkLabel::OnLeftDown)
wxEND_EVENT_TABLE()

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxString& address)
    : wxWindow(parent, id), text(text), address(address)
{
    // The text is drawn over the background the toolkit paints for the
    // parent's theme, so the label looks transparent.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetInitialSize(DoGetBestSize());
}

wxSize LinkLabel::DoGetBestSize() const
{
    return GetTextExtent(text);
}

void LinkLabel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    // Transparent mode draws only the glyphs, leaving the themed background visible.
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLUE);
    dc.DrawText(text, 0, 0);
}

void LinkLabel::OnMotion(wxMouseEvent& event)
{
    SetCursor(wxCursor(wxCURSOR_HAND));
    event.Skip();
}

void LinkLabel::OnLeftDown(wxMouseEvent&)
{
    Open();
}

void LinkLabel::Open()
{
    // wxLogNull silences wx error logging while it is in scope.
    wxLogNull quiet;  // no browser registered: nothing visible happens
    wxLaunchDefaultBrowser(address);
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ProviderPage, ConfigPage)
    EVT_GRID_CELL_CHANGED(ProviderPage::OnCellChanged)
wxEND_EVENT_TABLE()

wxString ProviderPage::DefaultListAddress()
{
    return wxString::FromUTF8(BV_PROVIDER_LIST_URL);
}

ProviderPage::ProviderPage(wxWindow* parent, DeviceConfig* config, const wxString& listAddress)
    : ConfigPage(parent, config)
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, this, BV_TR("Anbieter-Einstellungen"));
    page->Add(group, 1, wxEXPAND | wxALL, 2);

    grid = new ProviderGrid(group->GetStaticBox());
    group->Add(grid, 1, wxEXPAND | wxALL, 3);
    // With an empty address no link is added.
    if (!listAddress.empty())
        group->Add(new LinkLabel(group->GetStaticBox(), kIdLink, BV_TR("Aktuelle Anbieterliste im Internet öffnen"),
                                 listAddress),
                   0, wxALL, 5);

    BuildRows();
    SetSizer(page);
    Layout();
}

ProviderPage::~ProviderPage() = default;

void ProviderPage::BuildRows()
{
    const int count = config->GetProviderCount();
    unsigned last = 0;
    std::map<unsigned, std::string> prefix;  // of the last record with each number
    for (int i = 0; i < count; ++i) {
        const unsigned n = config->GetProviderNumber(i);
        last = std::max(last, n);
        // Later records overwrite earlier ones, so each number keeps the prefix of its last
        // record.
        prefix[n] = PrefixBytes(*config->GetProviderRecord(i));
    }

    // Numbers without a record sort first with an empty prefix and give no
    // row; so do numbers the tariff table (200 entries) has no slot for.
    std::vector<unsigned> order;
    for (const auto& entry : prefix)
        if (entry.first >= 1 && entry.first < static_cast<unsigned>(kProviderTariffCount))
            order.push_back(entry.first);
    // The map yields numbers in ascending order, so the stable sort orders rows by prefix and
    // equal prefixes stay in number order.
    std::stable_sort(order.begin(), order.end(),
                     [&](unsigned a, unsigned b) { return prefix[a] < prefix[b]; });

    for (unsigned n : order) {
        wxArrayString choices;
        // The two fixed choices come first, so for codes 0 and 1 the choice index equals the code.
        choices.Add(GetTariffChoiceText(0, wxString()));
        choices.Add(GetTariffChoiceText(1, wxString()));
        const unsigned chosen = config->GetProviderTariff(static_cast<int>(n));
        // A stored code of 2 or more leaves the text empty until a record with that code is found
        // below.
        wxString current = chosen <= 1 ? choices[chosen] : wxString();

        wxString names;
        bool offered = false;
        for (int i = 0; i < count; ++i) {
            if (config->GetProviderNumber(i) != n)
                continue;
            // The low 15 bits of the flags carry the record's tariff code.
            const unsigned tariff = config->GetProviderFlags(i) & 0x7FFF;
            // The choice is stored in one byte: a record whose code does not
            // fit could never be chosen, so it is not offered at all.
            if (tariff == 0 || tariff > kMaxTariffCode)
                continue;
            offered = true;
            const wxString name = config->GetProviderName(i);
            if (!names.Contains(name))
                names += (names.empty() ? wxString() : wxString(wxT(", "))) + name;
            // Code 1 records only mark the number as offered and add their name; each code of 2 or
            // more adds its own choice text.
            if (tariff >= 2) {
                const wxString text = GetTariffChoiceText(tariff, name);
                choices.Add(text);
                if (tariff == chosen)
                    current = text;
            }
        }
        // Without a usable record the number gets no row and no entry in rowProvider.
        if (!offered)
            continue;
        // For prefix "010" and names "A, B" the row reads "010 (A, B)".
        grid->AddProviderRow(FromCp1252(prefix[n]) + wxT(" (") + names + wxT(")"), current, choices);
        // Rows are appended in this same order, so the index in rowProvider equals the grid row.
        rowProvider.push_back(n);
    }
}

bool ProviderPage::TransferDataFromWindow()
{
    // Closing the editor commits its value and fires OnCellChanged before the base transfer runs.
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
    return ConfigPage::TransferDataFromWindow();
}

void ProviderPage::OnCellChanged(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (event.GetCol() == 1 && row >= 0 && row < static_cast<int>(rowProvider.size())) {
        // The code is read back as the leading number of the chosen text; a value above one byte
        // is not stored.
        const unsigned long code = LeadingNumber(grid->GetCellValue(row, 1));
        if (code <= kMaxTariffCode)
            config->SetProviderTariff(static_cast<int>(rowProvider[row]), static_cast<unsigned>(code));
    }
    event.Skip();
}

} // namespace bv
