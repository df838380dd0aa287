#pragma once
// Where the call-log page hands over to the user or the printer system: its
// questions, the export file selector and printing with the print dialog.
// The real dialogs are used unless another implementation is installed
// (tests install one that answers without a window).
#include <wx/string.h>

class wxPrintout;
class wxWindow;

namespace bv {

class CallLogUi
{
public:
    virtual ~CallLogUi() = default;
    // A question in a message box with the caption "Brindeval Manager" and the
    // question icon; buttons is wxYES_NO or wxYES_NO | wxCANCEL. Returns
    // wxYES, wxNO or wxCANCEL.
    virtual int Ask(wxWindow* parent, const wxString& question, long buttons);
    // The save selector "Exportieren" proposing "export.csv"; it asks before
    // an existing file is replaced and makes the chosen directory the
    // current one. Empty when cancelled.
    virtual wxString ChooseExportFile(wxWindow* parent);
    // Prints with the print dialog first; false when cancelled or failed.
    virtual bool Print(wxWindow* parent, wxPrintout& printout);
};

// The implementation in use.
CallLogUi& GetCallLogUi();
// Installs ui (not owned); null puts the real dialogs back.
void SetCallLogUi(CallLogUi* ui);

// The filter of the export selector, "Manager-Exportdateien (*.csv)|*.csv"
// (translated; the closing "||" of the catalog text is cut off, it would
// give the selector an empty third entry).
wxString ExportFileWildcard();

} // namespace bv
