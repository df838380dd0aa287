#pragma once
// The places where the document commands hand over to the user or the
// printer system: the file selectors of open and save as, and printing with
// the print dialog. The real ones are used unless another implementation is
// installed (tests install one that answers without a window and renders
// pages without a printer).
#include <wx/string.h>

class wxPrintout;
class wxWindow;

namespace bv {

class DocumentUi
{
public:
    virtual ~DocumentUi() = default;
    // "Öffnen": an existing *.cnf file; empty when cancelled.
    virtual wxString ChooseFileToOpen();
    // "Vergleichen": an existing *.cnf file to compare with; empty when
    // cancelled.
    virtual wxString ChooseFileToCompare();
    // "Speichern unter", proposing "Unbenannt.cnf"; empty when cancelled.
    virtual wxString ChooseFileToSave();
    // Prints with the print dialog first and fresh print data; false when
    // cancelled or failed (the printer system has told the user).
    virtual bool Print(wxWindow* parent, wxPrintout& printout);
};

// The implementation in use.
DocumentUi& GetDocumentUi();
// Installs ui (not owned); null puts the real dialogs back.
void SetDocumentUi(DocumentUi* ui);

// The wildcard of both file selectors.
wxString ConfigFileWildcard();

} // namespace bv
