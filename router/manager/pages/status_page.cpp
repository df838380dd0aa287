/*
 * Builds a read-only status page: three boxed groups in a four-column aligned grid for the last
 * call, the totals and the last attempt, and a tracer box below that takes the remaining height.
 * Fill copies every value once from DeviceConfig and finds each field by its id, so the ids must
 * stay consecutive and in the order of Fill's text array. Fill runs before the sizer is set, so
 * the minimum widths it sets apply to the first layout.
 */
#include "pages/status_page.h"

#include <algorithm>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/report.h"
#include "pages/base/grid_sizers.h"
#include "pages/base/money_text.h"
#include "pages/base/page_util.h"

namespace bv {

// The page handles no events of its own.
wxBEGIN_EVENT_TABLE(StatusPage, ConfigPage)
wxEND_EVENT_TABLE()

namespace {

wxTextCtrl* MakeValue(wxWindow* parent, int id, long style = 0)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | style);
}

wxStaticBoxSizer* MakeGroup(wxWindow* parent, const wxString& title, int orient = wxHORIZONTAL)
{
    return new wxStaticBoxSizer(orient, parent, title);
}

} // namespace

StatusPage::StatusPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    AlignedGroupSizer* figures = new AlignedGroupSizer(4, 0, 0);
    // Columns 1 to 3 share the spare width; column 0 keeps its natural width.
    figures->AddGrowableCol(1);
    figures->AddGrowableCol(2);
    figures->AddGrowableCol(3);
    page->Add(figures, 0, wxEXPAND | wxALL, 2);

    wxStaticBoxSizer* last = MakeGroup(this, BV_TR("Letzter Anruf"));
    AddLabel(last, last->GetStaticBox(), BV_TR("Anbieter"));
    AddProviderRow(last, last->GetStaticBox(), kIdLastPrefix, kIdLastName);
    AddLabel(last, last->GetStaticBox(), BV_TR("Dauer, Gebühren, Ersparnis"));
    AddFigureRow(last, last->GetStaticBox(), kIdLastDuration);
    figures->Add(last, 0, wxEXPAND | wxBOTTOM, 2);

    wxStaticBoxSizer* totals = MakeGroup(this, BV_TR("Alle Anrufe"));
    AddLabel(totals, totals->GetStaticBox(), BV_TR("Dauer, Gebühren, Ersparnis"));
    AddFigureRow(totals, totals->GetStaticBox(), kIdTotalDuration);
    figures->Add(totals, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);

    wxStaticBoxSizer* attempt = MakeGroup(this, BV_TR("Letzter Anrufversuch"));
    AddLabel(attempt, attempt->GetStaticBox(), BV_TR("Anbieter"));
    AddProviderRow(attempt, attempt->GetStaticBox(), kIdAttemptPrefix, kIdAttemptName);
    figures->Add(attempt, 0, wxEXPAND | wxTOP, 2);

    wxStaticBoxSizer* tracer = MakeGroup(this, BV_TR("Tracer"), wxVERTICAL);
    tracer->Add(MakeValue(tracer->GetStaticBox(), kIdTrace, wxTE_MULTILINE | wxTE_RICH2), 1, wxEXPAND | wxALL, 3);
    page->Add(tracer, 1, wxEXPAND | wxALL, 2);

    Fill();
    SetSizer(page);
    Layout();
}

StatusPage::~StatusPage() = default;

void StatusPage::AddProviderRow(wxSizer* group, wxWindow* box, int prefixId, int nameId)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // At least 50 pixels, and room for a prefix of seven digits in the
    // theme's entry padding.
    wxTextCtrl* prefix = MakeValue(box, prefixId);
    // GetSizeFromTextSize adds the entry's padding to the text width: if seven digits measure 49
    // pixels and the padding adds 12, the field is 61 wide; a smaller result is raised to 50.
    const int width = std::max(50, prefix->GetSizeFromTextSize(prefix->GetTextExtent(wxT("0000000")).x).x);
    prefix->SetInitialSize(wxSize(width, -1));
    row->Add(prefix, 0, wxEXPAND | wxALL, 3);
    row->Add(MakeValue(box, nameId), 1, wxEXPAND | wxALL, 3);
    group->Add(row, 0, wxEXPAND, 0, new GridSpan(3));
}

void StatusPage::AddFigureRow(wxSizer* group, wxWindow* box, int firstId)
{
    // Three consecutive ids from firstId for duration, charges and savings, e.g. 1102, 1103 and
    // 1104 for the last call.
    for (int i = 0; i < 3; ++i)
        group->Add(MakeValue(box, firstId + i), 0, wxEXPAND | wxALL, 3);
}

void StatusPage::Fill()
{
    const MoneyConventions money = PageMoneyConventions();
    const CallStatistics lastCall = config->GetLastCall();
    const CallStatistics all = config->GetTotals();
    const int lastIndex = config->FindProvider(lastCall.provider);
    const int attemptIndex = config->FindProvider(config->GetLastAttemptProvider());

    const wxString texts[] = {
        config->GetProviderPrefix(lastIndex),
        config->GetProviderName(lastIndex),
        FormatDuration(lastCall.duration),
        FormatMoney(lastCall.charges, money),
        FormatMoney(lastCall.savings, money),
        FormatDuration(all.duration),
        FormatMoney(all.charges, money),
        FormatMoney(all.savings, money),
        config->GetProviderPrefix(attemptIndex),
        config->GetProviderName(attemptIndex),
        config->GetTraceText(),
    };
    // kIdTrace - kIdLastPrefix is 10, so the loop covers the eleven texts, id 1100 + i getting
    // texts[i].
    for (int i = 0; i <= kIdTrace - kIdLastPrefix; ++i)
        ShowReadOnlyValue(static_cast<wxTextCtrl*>(FindWindow(kIdLastPrefix + i)), texts[i]);

    // The figures are short texts in narrow columns: each column is at least
    // as wide as its figures need, so a duration is never cut off.
    for (int id = kIdLastDuration; id <= kIdTotalSavings; ++id) {
        wxTextCtrl* field = static_cast<wxTextCtrl*>(FindWindow(id));
        // Measured on the filled value; the minimum is raised only when the text needs more than
        // the best width, never lowered.
        const int needed = field->GetSizeFromTextSize(field->GetTextExtent(field->GetValue()).x).x;
        if (needed > field->GetBestSize().x)
            field->SetMinSize(wxSize(needed, -1));
    }
}

} // namespace bv
