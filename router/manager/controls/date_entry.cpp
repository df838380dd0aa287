/*
 * Provides a date entry whose side button drops down a month calendar in a transient popup. On
 * each Open, the popup reads the owner's value and its field format's year range. Every date it
 * settles on goes back through DateEntryCtrl::SetDate, which keeps the owner's time of day and
 * rejects dates the entry cannot hold. Only the date crosses between the two, through ToCalendar
 * and FromCalendar. A timestamp taken at dismissal makes a button click that arrives just
 * afterwards close the popup instead of reopening it; explicit closes clear that timestamp.
 */
#include "controls/date_entry.h"

#include "controls/side_buttons.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/time.h>

namespace bv {

namespace {

// Milliseconds after a dismissal during which ToggleCalendar still treats the popup as open.
const long kReopenGuardMs = 250;

// A small calendar sheet for the button: a header bar and a grid of days.
wxBitmap CalendarPicture()
{
    // A 14 by 13 picture; pixels left in the key colour become transparent through the mask.
    const int w = 14, h = 13;
    const wxColour key(255, 0, 255);
    wxBitmap bmp(w, h);
    {
        wxMemoryDC dc(bmp);
        const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        dc.SetBackground(wxBrush(key));
        dc.Clear();
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(0, 1, w, h - 1);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(0, 1, w, 4);
        dc.DrawLine(3, 0, 3, 3);
        dc.DrawLine(10, 0, 10, 3);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                dc.DrawRectangle(2 + col * 3, 6 + row * 2, 1, 1);
    }
    bmp.SetMask(new wxMask(bmp, key));
    return bmp;
}

// The month calendar works on the toolkit's local dates. Only a date goes
// through it, built at noon (never inside a daylight-saving gap) and read
// back as day, month and year; the time of day stays in the entry.
wxDateTime ToCalendar(const CivilTime& t, int hour = 12, int minute = 0, int second = 0)
{
    // The toolkit's Gregorian calendar lacks the device's 29 February 2100.
    const wxDateTime::Month month = static_cast<wxDateTime::Month>(t.month - 1);
    // The day is clamped to the month's length, so the calendar shows that month's last day; the
    // entry keeps its own day until a date is taken.
    const int day = std::min(t.day, static_cast<int>(wxDateTime::GetNumberOfDays(month, t.year)));
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, t.year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

CivilTime FromCalendar(const wxDateTime& d)
{
    // Only year, month and day are set, and AcceptsDate and SetDate read only those three fields.
    CivilTime t;
    t.year = d.GetYear();
    t.month = static_cast<int>(d.GetMonth()) + 1;
    t.day = d.GetDay();
    return t;
}

} // namespace

// ---- CalendarPopup ----------------------------------------------------------

CalendarPopup::CalendarPopup(DateEntryCtrl* owner)
    : wxPopupTransientWindow(owner, wxBORDER_NONE), owner_(owner)
{
    // Monday-first weeks and month-by-month navigation; surrounding weeks fill the grid.
    calendar_ = new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                          wxCAL_MONDAY_FIRST | wxCAL_SEQUENTIAL_MONTH_SELECTION
                                              | wxCAL_SHOW_SURROUNDING_WEEKS | wxBORDER_SIMPLE,
                                          wxT("CalendarCtrl"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar_, 0, wxALL, 2);
    SetSizerAndFit(sizer);

    // A single click already writes the date into the entry, while a double click also closes.
    calendar_->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CalendarPopup::OnSelChanged, this);
    calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CalendarPopup::OnDoubleClick, this);
    calendar_->Bind(wxEVT_KEY_DOWN, &CalendarPopup::OnCalendarKey, this);
    // Escape reaches the dialog's own Escape handling as a char hook, before
    // any key-down: it is taken here, so that it closes only the popup.
    Bind(wxEVT_CHAR_HOOK, &CalendarPopup::OnCharHook, this);
}

void CalendarPopup::Open()
{
    const CivilTime value = owner_->GetValue();
    CivilTime first, last;
    first.year = owner_->GetFieldFormat().MinYear();
    last.year = owner_->GetFieldFormat().MaxYear();
    last.month = 12;
    last.day = 31;
    // The range spans whole years, from 00:00:00 at the start of the minimum year to 23:59:59 on
    // 31 December of the maximum year, so the bounds themselves stay selectable.
    calendar_->SetDateRange(ToCalendar(first, 0, 0, 0), ToCalendar(last, 23, 59, 59));
    calendar_->SetDate(ToCalendar(value));
    const wxRect r = owner_->GetScreenRect();
    // Anchors the popup just below the control's bottom-left corner.
    Position(wxPoint(r.GetLeft(), r.GetBottom() + 1), wxSize(0, 0));
    Move(r.GetLeft(), r.GetBottom() + 1);
    // Set before Popup, so IsOpen is true as soon as the popup shows.
    shown_ = true;
    Popup(calendar_);
}

void CalendarPopup::Close()
{
    // Dismiss is called only while the popup is shown, and the flag is cleared either way.
    if (shown_)
        Dismiss();
    shown_ = false;
}

bool CalendarPopup::JustClosed() const
{
    // A closedAt_ of 0 means no recent dismissal. Otherwise the popup counts as just closed for
    // 250 ms after OnDismiss.
    return closedAt_ != 0 && wxGetLocalTimeMillis() - closedAt_ < kReopenGuardMs;
}

void CalendarPopup::OnDismiss()
{
    shown_ = false;
    // Stamped on dismissal, so the button click that caused it finds JustClosed true and does not
    // reopen.
    closedAt_ = wxGetLocalTimeMillis();
}

void CalendarPopup::TakeDate(bool close)
{
    const wxDateTime picked = calendar_->GetDate();
    // The invalid case is tested first, so FromCalendar only sees a valid date.
    if (!picked.IsValid() || !owner_->SetDate(FromCalendar(picked))) {
        // A date the entry cannot take: the entry keeps its value and the
        // calendar shows it again.
        calendar_->SetDate(ToCalendar(owner_->GetValue()));
        return;
    }
    if (close) {
        Close();
        // Clearing the stamp lets the next button click reopen at once after Enter, a double click
        // or Escape.
        closedAt_ = 0;
    }
}

void CalendarPopup::OnSelChanged(wxCalendarEvent&)
{
    TakeDate(false);
}

void CalendarPopup::OnDoubleClick(wxCalendarEvent&)
{
    TakeDate(true);
}

void CalendarPopup::OnCalendarKey(wxKeyEvent& event)
{
    wxDateTime d = calendar_->GetDate();
    if (!d.IsValid()) {
        event.Skip();
        return;
    }
    const bool ctrl = event.ControlDown();
    // Handled keys are not skipped, so the calendar's own navigation does not move the date a
    // second time.
    switch (event.GetKeyCode()) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        d.SetDay(1);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        d.SetToLastMonthDay(d.GetMonth(), d.GetYear());
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        d -= wxDateSpan::Day();
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        d += wxDateSpan::Day();
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        d -= wxDateSpan::Week();
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        d += wxDateSpan::Week();
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        // Ctrl+PageUp goes back a year: 15 March 2024 becomes 15 March 2023.
        d -= ctrl ? wxDateSpan::Year() : wxDateSpan::Month();
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        d += ctrl ? wxDateSpan::Year() : wxDateSpan::Month();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        TakeDate(true);
        return;
    case WXK_ESCAPE:
        Close();
        closedAt_ = 0;
        return;
    default:
        event.Skip();
        return;
    }
    // Only dates the entry can take.
    if (!owner_->AcceptsDate(FromCalendar(d)))
        return;
    // Moves the calendar first, then TakeDate(false) writes the date into the entry and leaves the
    // popup open.
    calendar_->SetDate(d);
    TakeDate(false);
}

void CalendarPopup::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // Closing here also keeps Escape from reaching the dialog.
    Close();
    closedAt_ = 0;
}

// ---- DateEntryCtrl ----------------------------------------------------------

DateEntryCtrl::DateEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name,
                             const DateTimePictures& pictures, const wxString& format)
    : DateTimeEntryCtrl(parent, id, value, pos, size, style, name, format.empty() ? pictures.date : format,
                        pictures)
{
    // The popup is created once and reused for every toggle.
    auto* button = new PictureButton(this, wxID_ANY, CalendarPicture(), wxT("button"));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleCalendar(); });
    popup_ = new CalendarPopup(this);
    SetSideControl(button);
}

DateEntryCtrl::~DateEntryCtrl()
{
    // Closes the popup if it is still shown when the entry goes away.
    popup_->Close();
}

void DateEntryCtrl::ToggleCalendar()
{
    // Both run before Open reads GetValue, so the calendar starts from the value they leave.
    CheckText();
    MakeIdle();
    // A click during the reopen guard closes the popup, so a click that dismissed it does not
    // reopen it at once.
    if (popup_->IsOpen() || popup_->JustClosed())
        popup_->Close();
    else
        popup_->Open();
}

bool DateEntryCtrl::AcceptsDate(const CivilTime& date) const
{
    // The current time of day is kept, and only the date is replaced: 31 with month 2 makes t
    // invalid and is refused.
    CivilTime t = GetCivilValue();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    return t.IsValid() && date.year >= GetFieldFormat().MinYear() && date.year <= GetFieldFormat().MaxYear();
}

bool DateEntryCtrl::SetDate(const CivilTime& date)
{
    if (!AcceptsDate(date))
        return false;
    CivilTime t = GetCivilValue();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    // Calls SetValue only after AcceptsDate has checked the same combined value.
    SetValue(t);
    return true;
}

} // namespace bv
