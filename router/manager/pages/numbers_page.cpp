/*
 * Builds the "Rufnummern" page: three digit-only fields for the area code, the contract number and
 * the programming MSN, laid out in a two-column grid inside a titled box, with a warning text
 * below. Typing in the first two fields writes the text straight into the DeviceConfig through the
 * event table. The programming MSN field is disabled and only shows its stored value. The ready
 * flag is set last in the constructor, so the handler does not write back while the fields are
 * being filled.
 */
#include "pages/numbers_page.h"

#include <wx/statbox.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "pages/base/page_util.h"
#include "pages/base/validators.h"

namespace bv {

namespace {

// The record keeps 14 characters of each number: the fields take no more, so
// what they show is what is stored, saved and sent.
constexpr int kMaxDigits = int(kPstringMaxChars);

} // namespace

wxBEGIN_EVENT_TABLE(NumbersPage, ConfigPage)
    EVT_TEXT(NumbersPage::kIdAreaCode, NumbersPage::OnText)
    EVT_TEXT(NumbersPage::kIdContractNumber, NumbersPage::OnText)
wxEND_EVENT_TABLE()

NumbersPage::NumbersPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, this, BV_TR("Rufnummern"));
    wxStaticBox* box = group->GetStaticBox();
    page->Add(group, 0, wxEXPAND | wxALL, 2);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    group->Add(grid, 0, wxEXPAND);
    // Two empty spacers form the grid's first row and give the label column 5 and the growable
    // field column 200 pixels of minimum width.
    grid->Add(5, 0);
    grid->Add(200, 0);

    struct Row
    {
        wxString label;
        int id;
        wxString value;
    };
    const Row rows[] = {
        {BV_TR("&Eingestellte Vorwahl"), kIdAreaCode, config->GetAreaCode()},
        {BV_TR("&Vertrags-Rufnummer"), kIdContractNumber, config->GetContractNumber()},
        {BV_TR("Programmier-MSN"), kIdProgrammingMsn, config->GetProgrammingMsn()},
    };
    for (const Row& row : rows) {
        AddLabel(grid, box, row.label);
        wxTextCtrl* text =
            new wxTextCtrl(box, row.id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, DigitsValidator(kMaxDigits));
        // ChangeValue sets the text without sending a text event, so the initial values never
        // reach OnText.
        text->ChangeValue(row.value);
        grid->Add(text, 0, wxEXPAND | wxALL, 3);
    }

    group->Add(new wxStaticText(box, wxID_ANY,
                                BV_TR("ACHTUNG:\nBitte geben Sie bei der Vertragsrufnummer\nUNBEDINGT Ihre Ortsvorwahl mit ein!")),
               0, wxALL, 8);

    SetSizer(page);
    Layout();
    FindWindow(kIdProgrammingMsn)->Disable();
    ready = true;
}

NumbersPage::~NumbersPage() = default;

void NumbersPage::OnText(wxCommandEvent& event)
{
    if (!ready)
        return;
    // Any other id is taken as the contract number; the programming MSN has no entry in the event
    // table and is disabled.
    if (event.GetId() == kIdAreaCode)
        config->SetAreaCode(event.GetString());
    else
        config->SetContractNumber(event.GetString());
}

} // namespace bv
