#pragma once
// The speed dials ("Kurzwahlen", 00 to 99) and blocked numbers
// ("Sperrnummern", 00 to 19) of a telephone system: one grid each, a number
// column and a name column. The numbers live in the dial-plan store; the
// names only on this PC, in the settings store under the page's group keyed
// by the number ("/Kurzwahlen/<number>", "/Sperrnummern/<number>"), so a name
// follows its number into any configuration.
//
// Every edit goes to the store at once. A number the store refuses (full) is
// not kept: the row shows the stored number again and a message says how much
// room is left. Below the grid a line shows how full the store is. Numbers
// take digits only, at most DialPlanStore::kMaxNumberLength of them.
#include <string>
#include <wx/grid.h>
#include <wx/stattext.h>

#include "pages/base/config_page.h"

namespace bv {

// A grid cell editor that takes digits only; of the keys typed on a selected
// cell only digits open it.
class DigitCellEditor : public wxGridCellTextEditor
{
public:
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    bool IsAcceptedKey(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override { return new DigitCellEditor; }
};

// The grid of both pages: N rows "00".."N-1", columns "Rufnummer" and
// "Bezeichnung" sharing the width.
class NumberListGrid : public wxGrid
{
public:
    enum { kId = 1100 };
    NumberListGrid(wxWindow* parent, int rows);

    // Gives row r its label, its digit editor and a name cell that is
    // read-only while the number is empty.
    void PrepareRow(int row);

private:
    void OnSize(wxSizeEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class NumberListPage : public ConfigPage
{
public:
    bool IsEditable() const { return grid != nullptr; }
    NumberListGrid* GetGrid() const { return grid; }
    int GetRowCount() const { return rowCount; }

    // Also shows how full the store is (the other pages change it too).
    bool TransferDataToWindow() override;

protected:
    // title: tree label and group title; group: the settings group of the
    // names ("/Kurzwahlen").
    NumberListPage(wxWindow* parent, DeviceConfig* config, const wxString& title, const wxString& group, int rows);

    virtual std::string GetSlot(int index) const = 0;
    virtual bool SetSlot(int index, const std::string& number) = 0;
    // Call from the subclass constructor (the slot operations are virtual).
    void Fill();

private:
    wxString NameKey(const wxString& number) const;
    wxString ReadName(const wxString& number) const;
    void WriteName(const wxString& number, const wxString& name);
    void ShowStoredRow(int row);
    void ShowFill();
    void NumberChanged(int row);
    void NameChanged(int row);
    bool DeleteSelection();
    void ReloadNames();
    void OnCellChanged(wxGridEvent& event);
    void OnGridKey(wxKeyEvent& event);

    wxString group;
    int rowCount;
    NumberListGrid* grid = nullptr;
    wxStaticText* fill = nullptr;
};

class SpeedDialPage : public NumberListPage
{
public:
    SpeedDialPage(wxWindow* parent, DeviceConfig* config);

protected:
    std::string GetSlot(int index) const override;
    bool SetSlot(int index, const std::string& number) override;
};

class BlockedNumbersPage : public NumberListPage
{
public:
    BlockedNumbersPage(wxWindow* parent, DeviceConfig* config);

protected:
    std::string GetSlot(int index) const override;
    bool SetSlot(int index, const std::string& number) override;
};

} // namespace bv
