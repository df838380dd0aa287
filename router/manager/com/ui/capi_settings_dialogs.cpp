/*
 * Provides two modal settings dialogs, one for the CAPI link and one for the ISDN link. Each
 * constructor copies the link's current values into members bound to controls through validators,
 * then builds the layout. Run() shows the dialog; on OK, Apply() reads the values, sets them on
 * the link, writes them to the stored settings and applies the send-check group. The helpers in
 * the anonymous namespace share the layout building and the parsing of numbers and intervals.
 */
#include "com/ui/capi_settings_dialogs.h"

#include "core/settings.h"
#include "com/connection/bvcom.h"
#include "com/ui/send_check_group.h"
#include "config/bvtext.h"
#include "pages/base/grid_sizers.h"
#include "pages/base/page_util.h"
#include "pages/base/validators.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

namespace bv {

namespace {

wxString Decimal(long value) { return wxString::Format(wxT("%ld"), value); }

// The decimal value of a numeric text; 0 when it is not a number.
long NumberOf(const wxTextCtrl* text)
{
    wxString value = text->GetValue();
    long number = 0;
    // Trim() changes only the local copy, so spaces around the number are ignored; an empty or
    // non-numeric text gives 0.
    if (!value.Trim(true).Trim(false).ToLong(&number))
        number = 0;
    return number;
}

// A numeric text bound to copy (the toolkit's numeric character filter).
wxTextCtrl* NumericText(wxWindow* parent, wxString* copy)
{
    // The validator copies the text into *copy when the dialog transfers its data. ChangeValue()
    // sets the initial text without sending a text-changed event.
    wxTextCtrl* text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                      wxTextValidator(wxFILTER_NUMERIC, copy));
    text->ChangeValue(*copy);
    return text;
}

// A group of one label and one numeric text.
wxStaticBoxSizer* LabelledNumber(wxWindow* parent, const wxString& title, const wxString& label, wxString* copy,
                                 wxTextCtrl** text)
{
    // Controls are created as children of the group's static box, not of parent.
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    wxStaticBox* box = group->GetStaticBox();
    AddLabel(group, box, label);
    *text = NumericText(box, copy);
    group->Add(*text, 0, wxEXPAND | wxALL, 3);
    return group;
}

// "Automatische Abfrage", as in every connection's dialog: the interval's
// validator refuses OK for anything but 0 to kMaxAutoReadMinutes.
wxStaticBoxSizer* IntervalGroup(wxWindow* parent, wxString* copy, wxTextCtrl** text)
{
    wxStaticBoxSizer* group = LabelledNumber(parent, BV_TR("Automatische Abfrage"),
                                             BV_TR("&Zeitintervall (Min.) für automat. Lesen der Daten (0 = Nie)"),
                                             copy, text);
    (*text)->SetValidator(AutoReadIntervalValidator(copy));
    return group;
}

// The interval a dialog starts with: a stored value out of range is 0.
wxString IntervalText(long minutes)
{
    // A stored interval outside the valid range opens the dialog showing "0".
    return Decimal(IsValidAutoReadMinutes(minutes) ? minutes : 0);
}

// The interval OK takes (validated before); not a valid interval: 0.
long IntervalOf(const wxTextCtrl* text)
{
    long minutes = 0;
    // The parse result is not checked; minutes starts at 0.
    ParseAutoReadMinutes(text->GetValue(), &minutes);
    return minutes;
}

void FinishLayout(wxDialog* dialog, wxSizer* top)
{
    top->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);
    // SetSizerAndFit() sizes the dialog to its content after the button row has been added.
    dialog->SetSizerAndFit(top);
    dialog->Centre(wxBOTH);
}

} // namespace

CapiSettingsDialog::CapiSettingsDialog(wxWindow* parent, const CBVComDirect& link)
    : wxDialog(parent, wxID_ANY, BV_TR("CAPI-Einstellungen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_controllerText(Decimal(static_cast<long>(link.GetController()))),
      m_intervalText(IntervalText(link.GetAutoReadMinutes()))
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    AlignedGroupSizer* grid = new AlignedGroupSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);
    // The texts set in the initializer list are in place before the body binds the controls to
    // their addresses.
    grid->Add(LabelledNumber(this, BV_TR("Verbindung über CAPI"), BV_TR("&Controller-Nummer (normalerweise 1)"),
                             &m_controllerText, &m_controller),
              0, wxEXPAND | wxBOTTOM, 2);
    grid->Add(IntervalGroup(this, &m_intervalText, &m_interval), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    grid->Add(SendCheckGroup(this, &m_sendCheck), 0, wxEXPAND | wxTOP, 2);
    FinishLayout(this, top);
}

void CapiSettingsDialog::Apply(CBVComDirect& link)
{
    // The controller is read from the control text itself, so text that is not a number gives 0.
    const long controller = NumberOf(m_controller);
    const long minutes = IntervalOf(m_interval);
    // The link is updated first, then the stored settings.
    link.SetController(static_cast<unsigned long>(controller));
    link.SetAutoReadMinutes(minutes);
    settings::Write(settings::Controller, controller);
    settings::Write(settings::AutoRead, minutes);
    ApplySendCheck(m_sendCheck);
}

bool CapiSettingsDialog::Run(wxWindow* parent, CBVComDirect& link)
{
    CapiSettingsDialog dialog(parent, link);
    // Cancel leaves both the link and the stored settings unchanged.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.Apply(link);
    return true;
}

IsdnSettingsDialog::IsdnSettingsDialog(wxWindow* parent, const CBVComIsdn& link)
    : wxDialog(parent, wxID_ANY, BV_TR("ISDN-Einstellungen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_prefixText(link.GetTrunkPrefix()),
      m_controllerText(Decimal(static_cast<long>(link.GetController()))),
      m_ownNumberText(link.GetOwnNumber()),
      m_remoteChange(link.GetRemoteChange()),
      m_intervalText(IntervalText(link.GetAutoReadMinutes()))
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* isdnGroup = new wxStaticBoxSizer(wxVERTICAL, this, BV_TR("Verbindung über ISDN-Adapter"));
    wxStaticBox* box = isdnGroup->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    // The three numeric texts and the check box share one two-column grid inside the ISDN box.
    AddLabel(grid, box, BV_TR("Amt&präfix (normalerweise leer)"));
    m_prefix = NumericText(box, &m_prefixText);
    grid->Add(m_prefix, 0, wxEXPAND | wxALL, 3);
    AddLabel(grid, box, BV_TR("&Controller-Nummer (normalerweise 1)"));
    m_controller = NumericText(box, &m_controllerText);
    grid->Add(m_controller, 0, wxEXPAND | wxALL, 3);
    AddLabel(grid, box, BV_TR("A&bsenderufnummer (kann auch leer sein)"));
    m_ownNumber = NumericText(box, &m_ownNumberText);
    grid->Add(m_ownNumber, 0, wxEXPAND | wxALL, 3);
    AddLabel(grid, box, BV_TR("Fernwartung von diesem PC aus durchführen"));
    // wxGenericValidator binds the check box to m_remoteChange, which Apply() reads after the
    // transfer.
    m_remote = new wxCheckBox(box, wxID_ANY, BV_TR("A&ktivieren"), wxDefaultPosition, wxDefaultSize, 0,
                              wxGenericValidator(&m_remoteChange));
    m_remote->SetValue(m_remoteChange);
    grid->Add(m_remote, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    isdnGroup->Add(grid, 0, wxEXPAND);
    isdnGroup->Add(new wxStaticText(box, wxID_ANY,
                                    BV_TR("WICHTIGER HINWEIS:\nTragen Sie bei Amtspräfix nur dann eine 0 (Null) "
                                          "ein, wenn Ihr\nISDN-Adapter an einem internen S0-Anschluss und nicht "
                                          "direkt am zu\nsteuernden Gerät angeschlossen ist.")),
                   0, wxALL, 5);
    top->Add(isdnGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    wxStaticBoxSizer* readGroup = IntervalGroup(this, &m_intervalText, &m_interval);
    top->Add(readGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    top->Add(SendCheckGroup(this, &m_sendCheck), 0, wxEXPAND | wxALL, 5);
    FinishLayout(this, top);
}

void IsdnSettingsDialog::Apply(CBVComIsdn& link)
{
    // The bound texts and the check box through their validators (ShowModal's
    // OK ran TransferDataFromWindow already; a direct call takes them here).
    TransferDataFromWindow();
    const long controller = NumberOf(m_controller);
    const long minutes = IntervalOf(m_interval);
    // The prefix and own number are passed on as text, so a prefix "0" keeps its digit and an
    // empty value stays empty.
    link.SetTrunkPrefix(m_prefixText);
    link.SetOwnNumber(m_ownNumberText);
    link.SetRemoteChange(m_remoteChange);
    link.SetController(static_cast<unsigned long>(controller));
    link.SetAutoReadMinutes(minutes);
    settings::Write(settings::Controller, controller);
    settings::Write(settings::Absendnummer, m_ownNumberText);
    settings::Write(settings::Amtprefix, m_prefixText);
    settings::Write(settings::Fernaendern, m_remoteChange);
    settings::Write(settings::AutoRead, minutes);
    ApplySendCheck(m_sendCheck);
}

bool IsdnSettingsDialog::Run(wxWindow* parent, CBVComIsdn& link)
{
    IsdnSettingsDialog dialog(parent, link);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.Apply(link);
    return true;
}

} // namespace bv
