/*
 * A date-time entry set to the time picture unless an explicit format is given. It adds SpinArrows
 * as its side control, and each spin up or down event steps the selected field by +1 or -1.
 */
#include "controls/time_entry.h"

#include "controls/side_buttons.h"

#include <wx/spinbutt.h>

namespace bv {

TimeEntryCtrl::TimeEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name,
                             const DateTimePictures& pictures, const wxString& format)
    : DateTimeEntryCtrl(parent, id, value, pos, size, style, name, format.empty() ? pictures.time : format,
                        pictures)
{
    auto* spin = new SpinArrows(this, wxID_ANY, wxT("wxSpinButton"));
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { OnSpin(e, +1); });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { OnSpin(e, -1); });
    SetSideControl(spin);
}

void TimeEntryCtrl::OnSpin(wxSpinEvent&, int dir)
{
    // The arrows never take the focus, so the entry takes it before stepping its selected field.
    SetFocus();
    StepSelectedField(dir);
}

} // namespace bv
