#pragma once
// "Anbieter-Einstellungen": one row per call-by-call provider with the tariff
// the router may use for it. A committed "Tarif" cell is written into
// providerTariff at once.
#include <vector>
#include <wx/grid.h>

#include "pages/base/config_page.h"

namespace bv {

// The provider grid: whole-row selection, the cursor always in the "Tarif"
// column, Enter or Space opening and committing the choice editor, the spare
// width shared by the two columns.
class ProviderGrid : public wxGrid
{
public:
    enum { kId = 1100 };

    explicit ProviderGrid(wxWindow* parent);

    // Adds a row: provider text (read-only) and the current choice, edited
    // with a choice editor over the given texts.
    void AddProviderRow(const wxString& provider, const wxString& current, const wxArrayString& choices);

private:
    void OnSize(wxSizeEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnLeftClick(wxGridEvent& event);
    void OnDoubleClick(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A web link: blue text in the default GUI font, a hand cursor, and a left
// click opening the address with the desktop's default handler.
class LinkLabel : public wxWindow
{
public:
    LinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxString& address);

    const wxString& GetAddress() const { return address; }

protected:
    // Opens the address; failures stay silent (no browser registered).
    virtual void Open();

private:
    wxSize DoGetBestSize() const override;
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxString text;
    wxString address;

    wxDECLARE_EVENT_TABLE();
};

class ProviderPage : public ConfigPage
{
public:
    enum { kIdLink = 1101 };

    // The address of the maker's current provider list, as configured at
    // build time (BV_PROVIDER_LIST_URL); empty when none is configured.
    static wxString DefaultListAddress();

    // The link is shown only when listAddress is not empty.
    ProviderPage(wxWindow* parent, DeviceConfig* config, const wxString& listAddress = DefaultListAddress());
    ~ProviderPage() override;

    bool TransferDataFromWindow() override;

    ProviderGrid* GetGrid() const { return grid; }
    // The provider number of each grid row.
    const std::vector<unsigned>& GetRowProviders() const { return rowProvider; }

private:
    void BuildRows();
    void OnCellChanged(wxGridEvent& event);

    std::vector<unsigned> rowProvider;
    ProviderGrid* grid = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
