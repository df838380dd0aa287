#include "controls/date_entry.h"

#include "controls/side_buttons.h"

#include <wx/dcmemory.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/time.h>

namespace bv {

namespace {

const long kReopenGuardMs = 250;

// A small calendar sheet for the button: a header bar and a grid of days.
wxBitmap CalendarPicture()
{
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

} // namespace

// ---- CalendarPopup ----------------------------------------------------------

CalendarPopup::CalendarPopup(DateEntryCtrl* owner)
    : wxPopupTransientWindow(owner, wxBORDER_NONE), owner_(owner)
{
    calendar_ = new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                          wxCAL_MONDAY_FIRST | wxCAL_SEQUENTIAL_MONTH_SELECTION
                                              | wxCAL_SHOW_SURROUNDING_WEEKS | wxBORDER_SIMPLE,
                                          wxT("CalendarCtrl"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar_, 0, wxALL, 2);
    SetSizerAndFit(sizer);

    calendar_->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CalendarPopup::OnSelChanged, this);
    calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CalendarPopup::OnDoubleClick, this);
    calendar_->Bind(wxEVT_KEY_DOWN, &CalendarPopup::OnCalendarKey, this);
}

void CalendarPopup::Open()
{
    calendar_->SetDate(owner_->GetValue());
    const wxRect r = owner_->GetScreenRect();
    Position(wxPoint(r.GetLeft(), r.GetBottom() + 1), wxSize(0, 0));
    Move(r.GetLeft(), r.GetBottom() + 1);
    shown_ = true;
    Popup(calendar_);
}

void CalendarPopup::Close()
{
    if (shown_)
        Dismiss();
    shown_ = false;
}

bool CalendarPopup::JustClosed() const
{
    return closedAt_ != 0 && wxGetLocalTimeMillis() - closedAt_ < kReopenGuardMs;
}

void CalendarPopup::OnDismiss()
{
    shown_ = false;
    closedAt_ = wxGetLocalTimeMillis();
}

void CalendarPopup::TakeDate(bool close)
{
    owner_->SetDate(calendar_->GetDate());
    if (close) {
        Close();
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
    // The entry cannot show dates before 1970 or after 9999.
    if (d.GetYear() < 1970 || d.GetYear() > 9999)
        return;
    calendar_->SetDate(d);
    TakeDate(false);
}

// ---- DateEntryCtrl ----------------------------------------------------------

DateEntryCtrl::DateEntryCtrl(wxWindow* parent, wxWindowID id, const wxDateTime& value, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name,
                             const DateTimePictures& pictures, const wxString& format)
    : DateTimeEntryCtrl(parent, id, value, pos, size, style, name, format.empty() ? pictures.date : format,
                        pictures)
{
    auto* button = new PictureButton(this, wxID_ANY, CalendarPicture(), wxT("button"));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleCalendar(); });
    popup_ = new CalendarPopup(this);
    SetSideControl(button);
}

DateEntryCtrl::~DateEntryCtrl()
{
    popup_->Close();
}

void DateEntryCtrl::ToggleCalendar()
{
    CheckText();
    MakeIdle();
    if (popup_->IsOpen() || popup_->JustClosed())
        popup_->Close();
    else
        popup_->Open();
}

void DateEntryCtrl::SetDate(const wxDateTime& date)
{
    if (!date.IsValid())
        return;
    CivilTime t = GetCivilValue();
    const CivilTime d = CivilTime::FromDateTime(date);
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    SetValue(t.ToDateTime());
}

} // namespace bv
