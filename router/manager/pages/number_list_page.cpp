/*
 * Edits fixed-length number lists of the dial-plan store in a two-column grid of number and name,
 * with row i standing for slot i. The speed-dial page has 100 rows and the blocked-number page 20.
 * Each number edit goes to the store at once through the subclass's GetSlot and SetSlot. Names
 * live in the application settings under group/number, so rows with equal numbers share one name.
 * A refused edit puts back the stored value and reports why after the edit ends. The Delete key
 * clears or removes the selected cells, then rewrites every slot so the rows below move up.
 */
#include "pages/number_list_page.h"

#include <set>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/valtext.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "pages/base/validators.h"
#include "pages/pbx_page_util.h"

namespace bv {

// ---- DigitCellEditor -------------------------------------------------------------

void DigitCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    // The base creates the text control first, so Text() exists here.
    wxGridCellTextEditor::Create(parent, id, evtHandler);
    // Digits only, no more than the store's numbers take; a refused key
    // shows what the cell takes. (The toolkit's own length limit would cut
    // a longer stored number when the editor opens.)
    Text()->SetValidator(DigitsValidator(DialPlanStore::kMaxNumberLength));
}

bool DigitCellEditor::IsAcceptedKey(wxKeyEvent& event)
{
    // Only keys the base editor accepts can start an edit by typing, and of those only the digits
    // of the main keys or the keypad.
    if (!wxGridCellTextEditor::IsAcceptedKey(event))
        return false;
    const int key = event.GetKeyCode();
    return (key >= '0' && key <= '9') || (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9);
}

// ---- NumberListGrid -------------------------------------------------------------

wxBEGIN_EVENT_TABLE(NumberListGrid, wxGrid)
    EVT_SIZE(NumberListGrid::OnSize)
wxEND_EVENT_TABLE()

NumberListGrid::NumberListGrid(wxWindow* parent, int rows)
    : wxGrid(parent, kId, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxWANTS_CHARS)
{
    // Cell selection lets a selection cover a single column of a row, which DeleteSelection tells
    // apart.
    CreateGrid(rows, 2, wxGridSelectCells);
    SetColLabelValue(0, BV_TR("Rufnummer"));
    SetColLabelValue(1, BV_TR("Bezeichnung"));
    SetLabelFont(parent->GetFont());
    SetLabelTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    wxCoord w = 0, h = 0;
    // The height of "Ag" covers ascenders and descenders. Rows and column labels get that height
    // plus 8 pixels, and the row labels get twice its width for the two-digit labels.
    dc.GetTextExtent(wxT("Ag"), &w, &h);
    SetDefaultRowSize(h + 8, true);
    SetColLabelSize(h + 8);
    SetRowLabelSize(2 * w);
    for (int r = 0; r < rows; ++r)
        PrepareRow(r);
}

void NumberListGrid::PrepareRow(int row)
{
    // Labels show the slot index from 00, zero-padded to two digits.
    SetRowLabelValue(row, wxString::Format(wxT("%02d"), row));
    SetCellEditor(row, 0, new DigitCellEditor);
    // A name needs a number: the name cell stays read-only while the number cell is empty.
    SetReadOnly(row, 1, GetCellValue(row, 0).empty());
}

void NumberListGrid::OnSize(wxSizeEvent& event)
{
    // Splits the width right of the row labels evenly, e.g. client 500 and labels 40 give 229
    // each. A non-positive width, as before the first layout, is skipped.
    const int width = (GetClientSize().x - GetRowLabelSize()) / 2 - 1;
    if (width > 0) {
        SetColSize(0, width);
        SetColSize(1, width);
    }
    event.Skip();
}

// ---- NumberListPage ---------------------------------------------------------------

NumberListPage::NumberListPage(wxWindow* parent, DeviceConfig* config, const wxString& title, const wxString& group,
                               int rows)
    : ConfigPage(parent, config), group(group), rowCount(rows)
{
    // Without an editable store only the notice is built; grid and fill stay null, which Fill and
    // ShowFill test.
    if (!HasEditableStore(config)) {
        BuildStoreNotice(this, config, title);
        return;
    }
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* box = MakeTitledGroup(this, title, wxVERTICAL);
    grid = new NumberListGrid(box->GetStaticBox(), rows);
    box->Add(grid, 1, wxEXPAND | wxALL, 2);
    // How full the dial-plan store is: every number here takes room in it.
    fill = new wxStaticText(box->GetStaticBox(), wxID_ANY, StoreFillText(config));
    fill->SetName(wxT("storeFill"));
    box->Add(fill, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    page->Add(box, 1, wxEXPAND | wxALL, 2);
    SetSizer(page);
    Layout();
    // The grid offers every key to its parent before it handles it itself.
    box->GetStaticBox()->Bind(wxEVT_KEY_DOWN, &NumberListPage::OnGridKey, this);
    // Cell-change events travel up from the grid to the page.
    Bind(wxEVT_GRID_CELL_CHANGED, &NumberListPage::OnCellChanged, this);
}

bool NumberListPage::TransferDataToWindow()
{
    // The other telephone-system pages use the same store.
    ShowFill();
    return ConfigPage::TransferDataToWindow();
}

void NumberListPage::ShowFill()
{
    if (fill)
        fill->SetLabel(StoreFillText(config));
}

void NumberListPage::Fill()
{
    if (!grid)
        return;
    for (int r = 0; r < rowCount; ++r) {
        const wxString number = StoreText(GetSlot(r));
        grid->SetCellValue(r, 0, number);
        if (!number.empty())
            grid->SetCellValue(r, 1, ReadName(number));
        grid->SetReadOnly(r, 1, number.empty());
    }
}

wxString NumberListPage::NameKey(const wxString& number) const
{
    return group + wxT("/") + number;
}

wxString NumberListPage::ReadName(const wxString& number) const
{
    wxConfigBase* settings = wxConfigBase::Get();
    // With no settings object, every name reads as empty.
    return settings ? settings->Read(NameKey(number), wxString()) : wxString();
}

void NumberListPage::WriteName(const wxString& number, const wxString& name)
{
    if (wxConfigBase* settings = wxConfigBase::Get()) {
        settings->Write(NameKey(number), name);
        // Flushing keeps a name even if the program ends before the settings are saved otherwise.
        settings->Flush();
    }
}

void NumberListPage::OnCellChanged(wxGridEvent& event)
{
    const int row = event.GetRow();
    if (row < 0 || row >= rowCount)
        return;
    if (event.GetCol() == 0)
        NumberChanged(row);
    else if (event.GetCol() == 1)
        NameChanged(row);
}

void NumberListPage::NumberChanged(int row)
{
    const wxString number = grid->GetCellValue(row, 0);
    // Read before the name is replaced, so a refused edit of an empty slot can restore it.
    const wxString oldName = grid->GetCellValue(row, 1);
    const std::string bytes = StoreBytes(number);
    if (!number.empty())
        grid->SetCellValue(row, 1, ReadName(number));  // a known number brings its name
    grid->SetReadOnly(row, 1, number.empty());
    // A pasted text can hold what the keyboard filter keeps out.
    const bool typedOk = bytes == GetSlot(row) ||
                         (IsDigits(bytes) && bytes.size() <= std::size_t(DialPlanStore::kMaxNumberLength));
    // An unchanged value counts as accepted even if it is not all digits. E.g. "12a4" pasted into
    // a row fails IsDigits, so SetSlot is never called.
    const bool stored = typedOk && SetSlot(row, bytes);
    if (!stored) {
        // Refused: the row shows what the slot holds, and the message says
        // why once the grid has finished the edit.
        const wxString kept = StoreText(GetSlot(row));
        grid->SetCellValue(row, 0, kept);
        grid->SetCellValue(row, 1, kept.empty() ? oldName : ReadName(kept));
        grid->SetReadOnly(row, 1, kept.empty());
        // Deferred so the message appears after the grid has closed its editor. The bytes are
        // captured by value.
        CallAfter([this, typedOk, bytes] {
            // An unacceptable input is explained by CheckStoreNumber; otherwise the store refused
            // it and is reported as full.
            if (!typedOk)
                CheckStoreNumber(this, bytes);
            else
                ReportStoreFull(this, config);
        });
    }
    ShowFill();
}

void NumberListPage::NameChanged(int row)
{
    const wxString number = grid->GetCellValue(row, 0);
    if (number.empty())
        return;
    const wxString name = grid->GetCellValue(row, 1);
    WriteName(number, name);
    // Other rows with the same number show the new name too, since names are keyed by number.
    for (int r = 0; r < rowCount; ++r)
        if (r != row && grid->GetCellValue(r, 0) == number)
            grid->SetCellValue(r, 1, name);
}

void NumberListPage::OnGridKey(wxKeyEvent& event)
{
    // After a deletion the key must not reach the grid as well: it would open
    // the editor of the current name cell with its text removed, and leaving
    // that editor would erase the name of whatever number moved into the row.
    if (event.GetKeyCode() == WXK_DELETE && DeleteSelection())
        return;
    // Other keys, and Delete with no selected cell, reach the grid as usual.
    event.Skip();
}

bool NumberListPage::DeleteSelection()
{
    std::set<int> whole, numberOnly, nameOnly;
    for (int r = 0; r < rowCount; ++r) {
        const bool number = grid->IsInSelection(r, 0), name = grid->IsInSelection(r, 1);
        if (number && name)
            whole.insert(r);
        else if (number)
            numberOnly.insert(r);
        else if (name)
            nameOnly.insert(r);
    }
    if (whole.empty() && numberOnly.empty() && nameOnly.empty())
        return false;

    // Repainting waits until EndBatch, so the intermediate row moves are not drawn.
    grid->BeginBatch();
    // A cleared number takes its name off the row, but the name stays in the settings.
    for (int r : numberOnly) {
        grid->SetCellValue(r, 0, wxString());
        grid->SetCellValue(r, 1, wxString());
    }
    // Erases the stored name, which affects every row with that number; ReloadNames shows this.
    for (int r : nameOnly) {
        const wxString number = grid->GetCellValue(r, 0);
        if (!number.empty())
            WriteName(number, wxString());
        grid->SetCellValue(r, 1, wxString());
    }
    // Deletes from the bottom so each deletion leaves the indices of the rows still to delete
    // unchanged, e.g. row 5 before row 2.
    for (auto it = whole.rbegin(); it != whole.rend(); ++it)
        grid->DeleteRows(*it, 1);
    // Empty rows are appended to keep rowCount rows, so the rows below the deleted ones move up.
    if (grid->GetNumberRows() < rowCount)
        grid->AppendRows(rowCount - grid->GetNumberRows());
    grid->ClearSelection();

    // Row i stands for slot i again: labels by position, slots as shown.
    for (int r = 0; r < rowCount; ++r) {
        const std::string number = StoreBytes(grid->GetCellValue(r, 0));
        // E.g. slots "1", "2", "3" with row 0 deleted: the rows now read "2", "3", "" and each is
        // written to its slot. A refused write makes the row show the slot's content.
        if (number != GetSlot(r) && !SetSlot(r, number))
            grid->SetCellValue(r, 0, StoreText(GetSlot(r)));
        // The labels moved with the rows and the appended rows lack the digit editor, so each row
        // is prepared again.
        grid->PrepareRow(r);
    }
    // Names are read again because rows moved and name-only deletions changed the settings.
    ReloadNames();
    grid->EndBatch();
    ShowFill();
    return true;
}

void NumberListPage::ReloadNames()
{
    for (int r = 0; r < rowCount; ++r) {
        const wxString number = grid->GetCellValue(r, 0);
        grid->SetCellValue(r, 1, number.empty() ? wxString() : ReadName(number));
    }
}

// ---- The two pages ------------------------------------------------------------------

SpeedDialPage::SpeedDialPage(wxWindow* parent, DeviceConfig* config)
    : NumberListPage(parent, config, BV_TR("Kurzwahlen"), wxT("/Kurzwahlen"), 100)
{
    // Fill is called from this page's constructor, so slots are read through this page's GetSlot.
    Fill();
}

// Row index and speed-dial index are the same.
std::string SpeedDialPage::GetSlot(int index) const { return config->GetDialPlanStore().GetSpeedDial(index); }
bool SpeedDialPage::SetSlot(int index, const std::string& number)
{
    return config->GetDialPlanStore().SetSpeedDial(index, number);
}

BlockedNumbersPage::BlockedNumbersPage(wxWindow* parent, DeviceConfig* config)
    : NumberListPage(parent, config, BV_TR("Sperrnummern"), wxT("/Sperrnummern"), 20)
{
    Fill();
}

std::string BlockedNumbersPage::GetSlot(int index) const { return config->GetDialPlanStore().GetBlockedNumber(index); }
bool BlockedNumbersPage::SetSlot(int index, const std::string& number)
{
    return config->GetDialPlanStore().SetBlockedNumber(index, number);
}

} // namespace bv
