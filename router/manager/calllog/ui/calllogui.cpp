/*
 * Connects the call-log page to message boxes, file selectors, the printer and a progress dialog.
 * GetCallLogUi hands out the implementation installed with SetCallLogUi, or the built-in one that
 * opens the real wx dialogs. CallLogProgress opens no window when it is made. Its Update creates
 * the dialog lazily, once enough time has passed or at once for big jobs. After that it refreshes
 * the gauge and pumps events at most every 50 ms, and reports whether the user cancelled.
 */
#include "calllog/ui/calllogui.h"

#include "config/bvtext.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace bv {
namespace {
// The implementation used while g_ui is null; it keeps no state, so one shared instance serves
// every caller.
CallLogUi g_realUi;
CallLogUi* g_ui = nullptr;
} // namespace

// Cuts every trailing '|', so a catalog text ending in "||" yields exactly its one filter pair.
wxString ExportFileWildcard()
{
    wxString wildcard = BV_TR("Manager-Exportdateien (*.csv)|*.csv||");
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

wxString CallLogUi::ChooseSaveFile(wxWindow* parent, const wxString& title, const wxString& defaultName,
                                   const wxString& wildcard)
{
    return wxFileSelector(title, wxEmptyString, defaultName, wxEmptyString, wildcard,
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
}

void CallLogUi::ShowError(wxWindow* parent, const wxString& message)
{
    wxMessageBox(message, BV_CAPTION, wxOK | wxICON_ERROR, parent);
}

bool CallLogUi::Print(wxWindow* parent, wxPrintout& printout)
{
    wxPrinter printer;
    // True asks for the print dialog before printing; the printout stays owned by the caller.
    return printer.Print(parent, &printout, true);
}

std::unique_ptr<WorkProgress> CallLogUi::MakeProgress(wxWindow* parent, const wxString& message, std::int64_t rows,
                                                      bool showAtOnce)
{
    return std::unique_ptr<WorkProgress>(new CallLogProgress(parent, message, rows, showAtOnce));
}

namespace {
// The gauge runs from 0 to 1000, so a fraction done is shown in steps of a thousandth.
const int kGaugeRange = 1000;
const auto kShowAfter = std::chrono::milliseconds(500);
const auto kPumpEvery = std::chrono::milliseconds(50);
} // namespace

// A dialog at the first Update is only granted for at least kProgressDialogRows rows; a small job
// always waits for kShowAfter.
CallLogProgress::CallLogProgress(wxWindow* parent, const wxString& message, std::int64_t rows, bool showAtOnce)
    : m_parent(parent)
    , m_message(message)
    , m_showAtOnce(showAtOnce && rows >= kProgressDialogRows)
    , m_started(std::chrono::steady_clock::now())
{
}

CallLogProgress::~CallLogProgress()
{
    // The disabler, which spared only the dialog, is released first so the other windows are
    // enabled again while the dialog still exists.
    m_disabler.reset();
    if (m_dialog)
        m_dialog->Destroy();
}

void CallLogProgress::Show()
{
    m_dialog = new wxDialog(m_parent ? wxGetTopLevelParent(m_parent) : nullptr, wxID_ANY, BV_CAPTION,
                            wxDefaultPosition, wxDefaultSize, wxCAPTION);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(m_dialog, wxID_ANY, m_message), 0, wxALL, 10);
    m_gauge = new wxGauge(m_dialog, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(300, -1));
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // Not the stock id: with a translated toolkit catalog the label would be
    // taken for the stock one and replaced by the toolkit's own text.
    m_cancel = new wxButton(m_dialog, wxID_ANY, BV_TR("Abbrechen"));
    sizer->Add(m_cancel, 0, wxALIGN_CENTER | wxALL, 10);
    m_dialog->SetSizerAndFit(sizer);
    m_dialog->SetEscapeId(m_cancel->GetId());
    m_dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_cancelled = true; }, m_cancel->GetId());
    m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { m_cancelled = true; });
    m_dialog->CentreOnParent();
    // Nothing but the dialog takes input while the work runs.
    m_disabler.reset(new wxWindowDisabler(m_dialog));
    m_dialog->Show();
    // The dialog takes the keyboard, so that Escape reaches it.
    m_dialog->Raise();
    m_cancel->SetFocus();
    m_dialog->Update();
}

bool CallLogProgress::Update(std::int64_t done, std::int64_t total)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_dialog) {
        // Before the dialog exists, Update costs only a clock read until half a second has passed,
        // unless it should appear at once.
        if (!m_showAtOnce && now - m_started < kShowAfter)
            return !m_cancelled;
        Show();
    } else if (now - m_lastPump < kPumpEvery) {
        return !m_cancelled;
    }
    m_lastPump = now;
    // Example: done 250 of total 1000 sets the gauge to 250; done past total is clamped to full,
    // and an unknown total (0 or less) makes the gauge pulse.
    if (total > 0)
        m_gauge->SetValue(static_cast<int>(std::min<std::int64_t>(done, total) * kGaugeRange / total));
    else
        m_gauge->Pulse();
    // Draw the dialog and take its button; other windows stay disabled.
    wxTheApp->SafeYieldFor(m_dialog, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !m_cancelled;
}

CallLogUi& GetCallLogUi()
{
    // A test's installed implementation wins; null falls back to the real dialogs.
    return g_ui ? *g_ui : g_realUi;
}

void SetCallLogUi(CallLogUi* ui)
{
    g_ui = ui;
}

} // namespace bv
