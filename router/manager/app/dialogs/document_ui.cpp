#include "app/dialogs/document_ui.h"

#include "config/bvtext.h"

#include <wx/filedlg.h>
#include <wx/print.h>

namespace bv {

namespace {
DocumentUi g_realUi;
DocumentUi* g_ui = nullptr;
} // namespace

wxString ConfigFileWildcard()
{
    // The closing "||" of the text would give the toolkit's selector a third,
    // empty filter: it is cut off.
    wxString wildcard = BV_TR("Konfigurationsdateien (*.cnf)|*.cnf|Alle Dateien (*.*)|*.*||");
    while (wildcard.EndsWith(wxT("|")))
        wildcard.RemoveLast();
    return wildcard;
}

wxString DocumentUi::ChooseFileToOpen()
{
    return wxFileSelector(BV_TR("Öffnen"), wxEmptyString, wxEmptyString, wxT("cnf"), ConfigFileWildcard(),
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, nullptr);
}

wxString DocumentUi::ChooseFileToCompare()
{
    return wxFileSelector(BV_TR("Vergleichen"), wxEmptyString, wxEmptyString, wxT("cnf"), ConfigFileWildcard(),
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST, nullptr);
}

wxString DocumentUi::ChooseFileToSave()
{
    return wxFileSelector(BV_TR("Speichern unter"), wxEmptyString, BV_TR("Unbenannt.cnf"), wxT("cnf"),
                          ConfigFileWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, nullptr);
}

bool DocumentUi::Print(wxWindow* parent, wxPrintout& printout)
{
    wxPrinter printer; // default print data: nothing is kept between prints
    return printer.Print(parent, &printout, true);
}

DocumentUi& GetDocumentUi()
{
    return g_ui ? *g_ui : g_realUi;
}

void SetDocumentUi(DocumentUi* ui)
{
    g_ui = ui;
}

} // namespace bv
