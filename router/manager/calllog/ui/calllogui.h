#pragma once
// Where the call-log page hands over to the user or the printer system: its
// questions, the export file selector and printing with the print dialog.
// The real dialogs are used unless another implementation is installed
// (tests install one that answers without a window).
#include "calllog/store/workprogress.h"

#include <chrono>
#include <memory>
#include <wx/string.h>

class wxButton;
class wxDialog;
class wxGauge;
class wxPrintout;
class wxWindow;
class wxWindowDisabler;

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
    // A save selector with the given title, proposed file name and filter
    // ("Text (*.x)|*.x|..."); it asks before an existing file is replaced.
    // Empty when cancelled.
    virtual wxString ChooseSaveFile(wxWindow* parent, const wxString& title, const wxString& defaultName,
                                    const wxString& wildcard);
    // Tells the user that something failed (error icon, caption "Brindeval
    // Manager").
    virtual void ShowError(wxWindow* parent, const wxString& message);
    // Prints with the print dialog first; false when cancelled or failed.
    virtual bool Print(wxWindow* parent, wxPrintout& printout);
    // The progress of long work on rows rows (a CallLogProgress).
    virtual std::unique_ptr<WorkProgress> MakeProgress(wxWindow* parent, const wxString& message, std::int64_t rows,
                                                       bool showAtOnce);
};

// The progress dialog of long call-log work: a message, a gauge and the
// button "Abbrechen", over a window that takes no other input meanwhile.
// With showAtOnce it appears at the first Update when the work has
// kProgressDialogRows rows or more; otherwise (and for fewer rows) only once
// the work has run half a second. Update keeps the dialog drawn and answers
// false once the button (or Escape, or the close box) was used.
class CallLogProgress : public WorkProgress
{
public:
    CallLogProgress(wxWindow* parent, const wxString& message, std::int64_t rows, bool showAtOnce);
    ~CallLogProgress() override;

    bool Update(std::int64_t done, std::int64_t total) override;

    // The dialog while it is shown, else null.
    wxDialog* Dialog() const { return m_dialog; }
    wxButton* CancelButton() const { return m_cancel; }
    bool Cancelled() const { return m_cancelled; }

private:
    void Show();

    wxWindow* m_parent;
    wxString m_message;
    bool m_showAtOnce;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastPump;
    wxDialog* m_dialog = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    bool m_cancelled = false;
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
