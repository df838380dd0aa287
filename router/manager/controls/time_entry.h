#pragma once
// The time variant of the entry: the user's time format and spin arrows at the
// right end that step the selected field.
#include "controls/datetime_entry.h"

class wxSpinEvent;

namespace bv {

class TimeEntryCtrl : public DateTimeEntryCtrl
{
public:
    // format empty: the user's time format (pictures.time).
    TimeEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value = CivilTime::FromPcClock(),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                  const wxString& name = wxT("wxDateCtrl"),
                  const DateTimePictures& pictures = DateTimePictures::FromLocale(),
                  const wxString& format = wxString());

private:
    void OnSpin(wxSpinEvent& event, int dir);
};

} // namespace bv
