#pragma once
// The date variant of the entry: the user's short date format and a button at
// the right end that opens a month calendar.
#include "controls/datetime_entry.h"

#include <wx/popupwin.h>

class wxCalendarEvent;
class wxGenericCalendarCtrl;

namespace bv {

class DateEntryCtrl;

// A transient popup holding the month calendar of a DateEntryCtrl.
class CalendarPopup : public wxPopupTransientWindow
{
public:
    explicit CalendarPopup(DateEntryCtrl* owner);

    // Sets the calendar to the owner's value (and to the years the owner can
    // take) and shows it under the owner. Escape closes only the popup.
    void Open();
    void Close();
    bool IsOpen() const { return shown_; }
    // True for a short while after the popup went away: the click on the
    // button that dismissed it must not open it again at once.
    bool JustClosed() const;
    wxGenericCalendarCtrl* GetCalendar() const { return calendar_; }

protected:
    void OnDismiss() override;

private:
    void OnSelChanged(wxCalendarEvent& event);
    void OnDoubleClick(wxCalendarEvent& event);
    void OnCalendarKey(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void TakeDate(bool close);

    DateEntryCtrl* owner_;
    wxGenericCalendarCtrl* calendar_;
    bool shown_ = false;
    wxLongLong closedAt_ = 0;
};

class DateEntryCtrl : public DateTimeEntryCtrl
{
public:
    // format empty: the user's short date format (pictures.date).
    DateEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value = CivilTime::FromPcClock(),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                  const wxString& name = wxT("wxDateCtrl"),
                  const DateTimePictures& pictures = DateTimePictures::FromLocale(),
                  const wxString& format = wxString());
    ~DateEntryCtrl() override;

    CalendarPopup* GetCalendarPopup() const { return popup_; }
    // What a click on the button does: check, become idle, toggle the calendar.
    void ToggleCalendar();
    // Sets the date part of the value, keeping the time of day. A date whose
    // year the format's fields cannot take is refused (false).
    bool SetDate(const CivilTime& date);
    bool AcceptsDate(const CivilTime& date) const;

private:
    CalendarPopup* popup_;
};

} // namespace bv
