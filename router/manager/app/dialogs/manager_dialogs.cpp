/*
 * Builds the main frame's small modal dialogs from sizers; each is fitted to its sizer and centred
 * on the screen. ConfigTextDialog sizes its read-only field from the report font before creating
 * the control, and then gives the control that same font. DateTimeDialog combines its two entry
 * controls in GetMoment. AskProvider wraps the toolkit's text-entry dialog. The three dialog
 * classes share the window name "dialog".
 */
#include "app/dialogs/manager_dialogs.h"

#include "resources/pictures.h"
#include "config/bvtext.h"
#include "controls/date_entry.h"
#include "controls/time_entry.h"

#include <memory>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

namespace bv {

namespace {

const wxString kDialogName = wxT("dialog");
constexpr int kReportColumns = 88;
constexpr int kReportFieldHeight = 384;

} // namespace

// ---- Configuration text ------------------------------------------------

wxFont ConfigTextDialog::ReportFont()
{
    return wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

wxSize ConfigTextDialog::FieldSize(wxWindow* window)
{
    // Either kind of device context is destroyed when the pointer leaves scope, right after the
    // measurement.
    std::unique_ptr<wxDC> dc;
    if (window)
        dc.reset(new wxClientDC(window));
    else
        dc.reset(new wxScreenDC);
    dc->SetFont(ReportFont());
    // Only the width of the 88 asterisks is used; the height is always the fixed 384.
    const wxSize extent = dc->GetTextExtent(wxString(kReportColumns, wxT('*')));
    return wxSize(extent.x, kReportFieldHeight);
}

ConfigTextDialog::ConfigTextDialog(wxWindow* parent, const wxString& report)
    : wxDialog(parent, wxID_ANY, BV_TR("Konfiguration anzeigen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, kDialogName)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The size is given at construction. The sizer adds the control with proportion 0 and no
    // wxEXPAND, so that size stays its size.
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FieldSize(parent),
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxT("text"));
    top->Add(m_text, 0, wxALL, 3);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);

    m_text->SetFont(ReportFont());
    m_text->SetValue(report);

    // The dialog takes the minimum size of its sizer, so the field's width decides the dialog's
    // width.
    SetSizerAndFit(top);
    CentreOnScreen();
}

// ---- Provider question ---------------------------------------------------

bool AskProvider(wxWindow* parent, wxString* provider)
{
    wxTextEntryDialog dialog(parent, BV_TR("Welcher Anbieter (Leer = Alle)?"), BV_CAPTION, wxEmptyString,
                             wxOK | wxCANCEL | wxCENTRE);
    // On Cancel, *provider is left untouched.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *provider = dialog.GetValue();
    return true;
}

// ---- Date and time -------------------------------------------------------

DateTimeDialog::DateTimeDialog(wxWindow* parent, const CivilTime& now, const DateTimePictures& pictures)
    : wxDialog(parent, wxID_ANY, BV_TR("Datum und Uhrzeit setzen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, kDialogName)
{
    const wxString name = wxT("wxDateCtrl");
    m_date = new DateEntryCtrl(this, wxID_ANY, now, wxDefaultPosition, wxDefaultSize, 0, name, pictures);
    m_time = new TimeEntryCtrl(this, wxID_ANY, now, wxDefaultPosition, wxDefaultSize, 0, name, pictures);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Both entries get proportion 1, so they share any extra width equally.
    row->Add(m_date, 1, wxEXPAND | wxALL, 5);
    row->Add(m_time, 1, wxEXPAND | wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizerAndFit(top);
    CentreOnScreen();
}

CivilTime DateTimeDialog::GetMoment()
{
    // The date control's own time fields are replaced below; every other field of the date's value
    // is kept as it is.
    CivilTime moment = m_date->GetValue();
    const CivilTime time = m_time->GetValue();
    moment.hour = time.hour;
    moment.minute = time.minute;
    moment.second = time.second;
    return moment;
}

// ---- About box -------------------------------------------------------------

AboutDialog::AboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, BV_TR("Info"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               kDialogName)
{
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, BV_TR(kVersionText)), 0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, LoadPicture(kIcon32Picture)), 0, wxALL | wxALIGN_CENTER_VERTICAL,
             10);
    row->Add(texts);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row);
    // A button with wxID_OK ends the modal dialog through the dialog's default handling, with no
    // handler bound here.
    top->Add(new wxButton(this, wxID_OK, BV_TR("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          wxT("button")),
             0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);

    SetSizerAndFit(top);
    CentreOnScreen();
}

} // namespace bv
