#pragma once
// Drives a date and time entry the way the toolkit does: focus events, key-down
// events followed by a character event when the key was not consumed, and
// mouse clicks at a character position.
#include "controls/date_entry.h"
#include "controls/time_entry.h"
#include "support/gui_test_util.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace bv {
inline void PrintTo(const CivilTime& t, std::ostream* os)
{
    *os << std::string(t.Format(wxT("%Y-%m-%d %H:%M:%S")).utf8_str());
}
} // namespace bv

namespace entrytest {

inline std::string S(const wxString& s) { return std::string(s.utf8_str()); }

inline bv::DateTimePictures TestPictures()
{
    bv::DateTimePictures p;
    p.date = wxT("%d.%m.%Y");
    p.time = wxT("%H:%M:%S");
    p.am = wxT("AM");
    p.pm = wxT("PM");
    return p;
}

inline bv::CivilTime Moment(int d, int m, int y, int h = 0, int mi = 0, int s = 0)
{
    return bv::CivilTime{y, m, d, h, mi, s};
}

// A day as the month calendar takes it (noon, the time of day does not count).
inline wxDateTime CalendarDay(int d, int m, int y)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(m - 1), y, 12);
}

enum Mods { None = 0, Shift = 1, Ctrl = 2 };

// Returns true when the key-down event was consumed.
inline bool Key(wxWindow* w, int code, int mods = None, wxChar uc = 0)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.SetEventObject(w);
    down.SetId(w->GetId());
    down.m_keyCode = code;
    down.m_uniChar = uc ? uc : (code >= 32 && code < 127 ? static_cast<wxChar>(code) : static_cast<wxChar>(WXK_NONE));
    down.SetShiftDown(mods & Shift);
    down.SetControlDown(mods & Ctrl);
    if (w->GetEventHandler()->ProcessEvent(down))
        return true;
    wxKeyEvent ch(down);
    ch.SetEventType(wxEVT_CHAR);
    if (uc)
        ch.m_keyCode = uc;
    w->GetEventHandler()->ProcessEvent(ch);
    return false;
}

inline void Type(wxWindow* w, const wxString& text)
{
    for (wxUniChar c : text) {
        const wxChar ch = static_cast<wxChar>(c.GetValue());
        Key(w, wxIsalpha(ch) ? static_cast<int>(wxToupper(ch)) : static_cast<int>(ch), None, ch);
    }
}

inline void Focus(wxWindow* w, bool gained = true)
{
    wxFocusEvent ev(gained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, w->GetId());
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

inline void Blur(wxWindow* w) { Focus(w, false); }

// A left click on character index i of the control's text.
inline void ClickAt(bv::DateTimeEntryCtrl* c, size_t i)
{
    int before = 0, upto = 0, h = 0;
    c->GetTextExtent(c->GetText().Left(i), &before, &h);
    c->GetTextExtent(c->GetText().Left(i + 1), &upto, &h);
    wxMouseEvent ev(wxEVT_LEFT_DOWN);
    ev.SetEventObject(c);
    ev.m_x = 2 + (before + upto) / 2;
    ev.m_y = c->GetClientSize().y / 2;
    c->GetEventHandler()->ProcessEvent(ev);
}

inline std::string SelectedText(bv::DateTimeEntryCtrl* c)
{
    long a = 0, b = 0;
    c->GetSelection(&a, &b);
    return S(c->GetText().Mid(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

// A small frame with a panel: the entries under test and a text field after
// them (somewhere for the focus to go).
class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("entry test"), wxPoint(0, 0), wxSize(420, 160));
        panel_ = new wxPanel(frame_);
        sizer_ = new wxBoxSizer(wxHORIZONTAL); // a row as in the date and time dialog
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(sizer_, 0, wxEXPAND);
        panel_->SetSizer(column);
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        bvtest::Pump(20);
    }

    bv::DateEntryCtrl* MakeDate(const bv::CivilTime& value, const wxString& format = wxT("%d.%m.%Y"))
    {
        auto* c = new bv::DateEntryCtrl(panel_, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0,
                                        wxT("wxDateCtrl"), TestPictures(), format);
        Add(c);
        return c;
    }
    bv::TimeEntryCtrl* MakeTime(const bv::CivilTime& value, const wxString& format = wxT("%H:%M:%S"))
    {
        auto* c = new bv::TimeEntryCtrl(panel_, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0,
                                        wxT("wxDateCtrl"), TestPictures(), format);
        Add(c);
        return c;
    }
    void Add(wxWindow* w)
    {
        sizer_->Add(w, 1, wxEXPAND | wxALL, 5);
        panel_->GetSizer()->Layout();
        panel_->Layout();
        bvtest::Pump(10);
    }
    // A control in field mode with the given field (slot in text order) selected.
    template <class C> C* InField(C* c, int slot)
    {
        Focus(c);
        for (int i = 0; i < slot; ++i)
            Key(c, WXK_RIGHT);
        return c;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
};

} // namespace entrytest
