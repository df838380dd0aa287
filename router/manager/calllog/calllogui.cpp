/*
 * Provides the real dialogs behind the call-log page and a switchable pointer that can redirect
 * them to another CallLogUi.
 */
#include "calllog/calllogui.h"

#include "config/bvtext.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

namespace bv {
namespace {
CallLogUi g_realUi;
CallLogUi* g_ui = nullptr;
} // namespace

wxString ExportFileWildcard()
{
    wxString wildcard = BV_TR("Manager-Exportdateien (*.csv)|*.csv||");
    // Every trailing '|' of the translated filter is cut, however many there are.
    while (wildcard.EndsWith(wxT("|")))
        wildcard.RemoveLast();
    return wildcard;
}

int CallLogUi::Ask(wxWindow* parent, const wxString& question, long buttons)
{
    return wxMessageBox(question, BV_CAPTION, buttons | wxICON_QUESTION, parent);
}

wxString CallLogUi::ChooseExportFile(wxWindow* parent)
{
    return wxFileSelector(BV_TR("Exportieren"), wxEmptyString, wxT("export.csv"), wxT("csv"), ExportFileWildcard(),
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, parent);
}

bool CallLogUi::Print(wxWindow* parent, wxPrintout& printout)
{
    wxPrinter printer;
    // true shows the print dialog before printing.
    return printer.Print(parent, &printout, true);
}

CallLogUi& GetCallLogUi()
{
    // With nothing installed, the static real implementation answers.
    return g_ui ? *g_ui : g_realUi;
}

void SetCallLogUi(CallLogUi* ui)
{
    g_ui = ui;
}

} // namespace bv
