#include "com/ui/transfer_dialog.h"

#include "com/ui/transfer_animation.h"
#include "config/bvtext.h"

#include <algorithm>
#include <climits>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace {

// Between two event passes of a busy transfer: often enough for a smooth
// animation, rarely enough not to slow the transfer.
constexpr long kPumpIntervalMs = 30;

} // namespace

TransferDialog::TransferDialog(wxWindow* parent, const wxString& title, const wxString& animationFile)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_animation = new TransferAnimation(this, kIdAnimation, animationFile);
    sizer->Add(m_animation, 0, wxALL | wxEXPAND, 6);
    m_text = new wxStaticText(this, kIdText, BV_TR("Verbindung wird aufgebaut..."));
    sizer->Add(m_text, 0, wxALL | wxEXPAND, 6);
    m_gauge = new wxGauge(this, kIdGauge, 10, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    sizer->Add(m_gauge, 0, wxALL | wxEXPAND, 6);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_ok = new wxButton(this, kIdOk, BV_TR("OK"));
    row->Add(m_ok, 0, wxALIGN_CENTER_VERTICAL);
    m_cancel = new wxButton(this, kIdCancel, BV_TR("Abbrechen"));
    row->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    sizer->Add(row, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);
    SetSizerAndFit(sizer);
    // Room for the longest status text.
    SetMinSize(wxSize(std::max(GetSize().x, 360), GetSize().y));
    SetSize(GetMinSize());
    CentreOnParent();

    m_ok->Disable();
    // Escape presses the cancel button of a dialog.
    SetEscapeId(kIdCancel);
    Bind(wxEVT_CLOSE_WINDOW, &TransferDialog::OnClose, this);
    m_ok->Bind(wxEVT_BUTTON, &TransferDialog::OnOk, this);
    m_cancel->Bind(wxEVT_BUTTON, &TransferDialog::OnCancel, this);

    m_disabler = std::make_unique<wxWindowDisabler>(this);
    Show();
    m_animation->Play(0, -1, -1);
    Pump(true);
}

TransferDialog::~TransferDialog()
{
    m_animation->Stop();
    m_disabler.reset(); // the other windows take input again
}

bool TransferDialog::Show(bool show)
{
    if (!show)
        m_disabler.reset();
    return wxDialog::Show(show);
}

wxString TransferDialog::GetStatusText() const
{
    // A wrapped text is told as it was given.
    return m_statusWrapped.empty() ? m_text->GetLabel() : m_statusWrapped;
}

void TransferDialog::Pump(bool force)
{
    const long now = static_cast<long>(wxGetLocalTimeMillis().GetLo());
    if (!force && now - m_lastPump >= 0 && now - m_lastPump < kPumpIntervalMs)
        return;
    m_lastPump = now;
    // The other windows are disabled: what is processed here is painting,
    // the animation's timer and this dialog's own events.
    wxTheApp->Yield(true);
}

void TransferDialog::SetStatus(const wxString& text, bool final)
{
    if (m_text->GetLabel() != text) {
        m_text->SetLabel(text);
        Layout();
    }
    if (!final) {
        Pump(true);
        return;
    }
    // A failure's text names its cause and what to do on lines of their
    // own: wrapped to a readable width, the dialog grows to show all of it.
    if (text.length() > 60) {
        m_text->Wrap(FromDIP(460));
        m_statusWrapped = text;
        GetSizer()->SetMinSize(wxSize(-1, -1));
        SetMinSize(wxDefaultSize);
        Fit();
        CentreOnParent();
    }
    m_animation->Stop();
    m_cancel->Disable();
    SetEscapeId(kIdOk);
    m_ok->Enable();
    m_ok->SetFocus();
    m_disabler.reset(); // ShowModal disables the other windows itself
    ShowModal();
}

void TransferDialog::ShowProgress(unsigned position, unsigned range)
{
    const wxString text = BV_TR("Daten werden übertragen...");
    if (!m_cancelRequested && m_text->GetLabel() != text) {
        m_text->SetLabel(text);
        Layout();
    }
    // The gauge takes an int; a device's byte counts fit, but stay safe.
    const int r = static_cast<int>(std::min<unsigned>(range, INT_MAX));
    const int p = static_cast<int>(std::min<unsigned>(position, INT_MAX));
    if (r > 0 && m_gauge->GetRange() != r)
        m_gauge->SetRange(r);
    m_gauge->SetValue(std::min(p, m_gauge->GetRange()));
    Pump(false);
}

void TransferDialog::OnClose(wxCloseEvent& event)
{
    // While the command runs the close box cancels it (the dialog stays
    // until the command has ended); after the final word it is OK.
    if (IsModal()) {
        EndModal(wxID_OK);
        return;
    }
    RequestCancel();
    if (event.CanVeto())
        event.Veto();
}

void TransferDialog::RequestCancel()
{
    if (m_cancelRequested || !m_cancel->IsEnabled())
        return;
    m_cancelRequested = true;
    m_cancel->Disable();
    m_text->SetLabel(BV_TR("Vorgang wird abgebrochen..."));
    Layout();
}

void TransferDialog::OnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(wxID_OK); // the final word is shown: Escape acknowledges it
    else
        RequestCancel();
}

void TransferDialog::OnOk(wxCommandEvent&)
{
    if (IsModal())
        EndModal(wxID_OK);
}
