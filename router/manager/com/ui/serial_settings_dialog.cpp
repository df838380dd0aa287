/*
 * Builds and applies the RS232 settings dialog. The constructor lists the serial ports for the
 * connection's current selection into m_entries. It fills a read-only combo box with their texts,
 * adds an interval field with its validator, and adds the shared send group. Run shows the dialog
 * modally and calls Apply only on OK. Apply maps the chosen text back to an entry and then updates
 * the connection and the settings store. This works only because the combo's texts are built with
 * EntryText from the same m_entries.
 */
#include "com/ui/serial_settings_dialog.h"

#include "core/settings.h"
#include "com/connection/bvcom.h"
#include "com/ui/send_check_group.h"
#include "config/bvtext.h"
#include "pages/base/grid_sizers.h"
#include "pages/base/page_util.h"
#include "pages/base/validators.h"

#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// "COM1" ... "COM8" go through the catalogs; device paths are shown as they are.
wxString EntryText(const bv::SerialPortEntry& entry)
{
    // Only labels that begin with "COM" are translated.
    return entry.label.StartsWith(wxT("COM")) ? wxGetTranslation(entry.label) : entry.label;
}

wxStaticBoxSizer* Group(wxWindow* parent, const wxString& title)
{
    return new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
}

} // namespace

SerialSettingsDialog::SerialSettingsDialog(wxWindow* parent, const CBVComSerial& link)
    : wxDialog(parent, wxID_ANY, BV_TR("RS232-Einstellungen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_entries(bv::ListSerialPortsFor(link.GetSelection())),
      // A stored interval out of range counts as 0 (never).
      m_intervalText(wxString::Format(wxT("%ld"), bv::IsValidAutoReadMinutes(link.GetAutoReadMinutes())
                                                      ? link.GetAutoReadMinutes()
                                                      : 0L))
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    bv::AlignedGroupSizer* grid = new bv::AlignedGroupSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* portGroup = Group(this, BV_TR("Verbindung über RS232"));
    wxStaticBox* portBox = portGroup->GetStaticBox();
    bv::AddLabel(portGroup, portBox, BV_TR("&Angeschlossen an"));
    wxArrayString texts;
    for (const bv::SerialPortEntry& e : m_entries)
        texts.Add(EntryText(e));
    // This is -1 when no entry matches the current selection; the combo box then starts empty,
    // with nothing selected.
    const int current = bv::EntryIndexForSelection(m_entries, link.GetSelection());
    m_port = new wxComboBox(portBox, wxID_ANY, current >= 0 ? texts[current] : wxString(), wxDefaultPosition,
                            wxDefaultSize, texts, wxCB_READONLY | wxCB_DROPDOWN);
    if (current >= 0)
        m_port->SetSelection(current);
    portGroup->Add(m_port, 0, wxEXPAND | wxALL, 3);
    grid->Add(portGroup, 0, wxEXPAND | wxBOTTOM, 2);

    wxStaticBoxSizer* readGroup = Group(this, BV_TR("Automatische Abfrage"));
    wxStaticBox* readBox = readGroup->GetStaticBox();
    bv::AddLabel(readGroup, readBox, BV_TR("&Zeitintervall (Min.) für automat. Lesen der Daten (0 = Nie)"));
    m_interval = new wxTextCtrl(readBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                bv::AutoReadIntervalValidator(&m_intervalText));
    // ChangeValue sets the text without raising a text-change event.
    m_interval->ChangeValue(m_intervalText);
    readGroup->Add(m_interval, 0, wxEXPAND | wxALL, 3);
    grid->Add(readGroup, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    grid->Add(bv::SendCheckGroup(this, &m_sendCheck), 0, wxEXPAND | wxTOP, 2);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);
    Centre(wxBOTH);
}

void SerialSettingsDialog::Apply(CBVComSerial& link) const
{
    // The entry whose text equals the chosen one; none: the port stays.
    const wxString chosen = m_port->GetValue();
    int index = -1;
    // Matching is by the displayed text, so if two entries show the same text, the first one is
    // taken.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (EntryText(m_entries[i]) == chosen) {
            index = static_cast<int>(i);
            break;
        }
    const bv::SerialSelection selection = bv::SelectEntry(m_entries, index, link.GetSelection());
    // OK has validated the interval; a text that is no valid interval (or
    // empty) is 0: never.
    long minutes = 0;
    bv::ParseAutoReadMinutes(m_interval->GetValue(), &minutes);
    // The connection and the store get the same selection and minutes.
    link.SetSelection(selection);
    link.SetAutoReadMinutes(minutes);
    // Writes through the toolkit's global config object.
    bv::WriteSerialSelection(wxConfigBase::Get(), selection);
    bv::settings::Write(bv::settings::AutoRead, minutes);
    bv::ApplySendCheck(m_sendCheck);
}

bool SerialSettingsDialog::Run(wxWindow* parent, CBVComSerial& link)
{
    SerialSettingsDialog dialog(parent, link);
    // Cancel or the close box returns false, and nothing is written.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.Apply(link);
    return true;
}
