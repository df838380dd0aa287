// The two variants: the date entry's calendar button and popup, the time
// entry's spin arrows, their layout, and a look at both on the screen.
#include "entry_test_util.h"

#include "controls/side_buttons.h"

#include <wx/calctrl.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/generic/calctrlg.h>
#include <wx/spinbutt.h>

using namespace entrytest;
using bv::DateTimeEntryCtrl;

namespace {

class Variants : public EntryFixture {
protected:
    void Mouse(wxWindow* w, wxEventType type, int y)
    {
        wxMouseEvent ev(type);
        ev.SetEventObject(w);
        ev.m_x = w->GetClientSize().x / 2;
        ev.m_y = y;
        w->GetEventHandler()->ProcessEvent(ev);
    }
    void ClickButton(bv::DateEntryCtrl* c)
    {
        wxCommandEvent ev(wxEVT_BUTTON, c->GetSideControl()->GetId());
        ev.SetEventObject(c->GetSideControl());
        c->GetSideControl()->GetEventHandler()->ProcessEvent(ev);
    }
    void Spin(bv::TimeEntryCtrl* c, bool up)
    {
        wxSpinEvent ev(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, c->GetSideControl()->GetId());
        ev.SetEventObject(c->GetSideControl());
        c->GetSideControl()->GetEventHandler()->ProcessEvent(ev);
    }
};

TEST_F(Variants, CalendarButtonOpensThePopupAndKeysMoveTheDate)
{
    auto* c = MakeDate(Moment(15, 5, 2007, 8, 30, 0));
    ASSERT_EQ(S(c->GetSideControl()->GetName()), "button");
    ASSERT_TRUE(dynamic_cast<bv::PictureButton*>(c->GetSideControl()));
    Focus(c);
    Type(c, wxT("20")); // the button checks the text first
    ClickButton(c);
    bvtest::Pump(50);
    bv::CalendarPopup* popup = c->GetCalendarPopup();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeIdle);
    wxGenericCalendarCtrl* cal = popup->GetCalendar();
    EXPECT_EQ(S(cal->GetName()), "CalendarCtrl");
    EXPECT_TRUE(cal->GetDate().IsSameDate(CalendarDay(20, 5, 2007)));
    // right under the control, left-aligned
    EXPECT_EQ(popup->GetScreenPosition().x, c->GetScreenRect().GetLeft());
    EXPECT_EQ(popup->GetScreenPosition().y, c->GetScreenRect().GetBottom() + 1);

    const struct { int key; int mods; const char* text; } steps[] = {
        {WXK_RIGHT, None, "21.05.2007"},
        {WXK_NUMPAD_LEFT, None, "20.05.2007"},
        {WXK_DOWN, None, "27.05.2007"},
        {WXK_UP, None, "20.05.2007"},
        {WXK_END, None, "31.05.2007"},
        {WXK_PAGEDOWN, None, "30.06.2007"},
        {WXK_HOME, None, "01.06.2007"},
        {WXK_PAGEUP, Ctrl, "01.06.2006"},
        {WXK_NUMPAD_PAGEDOWN, Ctrl, "01.06.2007"},
        {WXK_PAGEUP, None, "01.05.2007"},
    };
    for (const auto& s : steps) {
        Key(cal, s.key, s.mods);
        EXPECT_EQ(S(c->GetText()), s.text) << "key " << s.key;
        EXPECT_TRUE(popup->IsOpen());
    }
    Key(cal, WXK_RETURN);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(c->GetValue(), Moment(1, 5, 2007, 8, 30, 0)) << "the time of day is kept";

    // The next focus gain starts again at the first field.
    Focus(c);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldDay);
}

TEST_F(Variants, CalendarSelectionAndToggle)
{
    auto* c = MakeDate(Moment(15, 5, 2007));
    ClickButton(c);
    bvtest::Pump(30);
    wxGenericCalendarCtrl* cal = c->GetCalendarPopup()->GetCalendar();
    cal->SetDate(CalendarDay(3, 5, 2007));
    wxCalendarEvent sel(cal, cal->GetDate(), wxEVT_CALENDAR_SEL_CHANGED);
    cal->GetEventHandler()->ProcessEvent(sel);
    EXPECT_EQ(S(c->GetText()), "03.05.2007");
    EXPECT_TRUE(c->GetCalendarPopup()->IsOpen()) << "a changed selection keeps the popup open";
    wxCalendarEvent dbl(cal, CalendarDay(9, 5, 2007), wxEVT_CALENDAR_DOUBLECLICKED);
    cal->SetDate(CalendarDay(9, 5, 2007));
    cal->GetEventHandler()->ProcessEvent(dbl);
    EXPECT_EQ(S(c->GetText()), "09.05.2007");
    EXPECT_FALSE(c->GetCalendarPopup()->IsOpen());

    ClickButton(c);
    bvtest::Pump(30);
    EXPECT_TRUE(c->GetCalendarPopup()->IsOpen());
    ClickButton(c);
    EXPECT_FALSE(c->GetCalendarPopup()->IsOpen()) << "a second click closes it";
}

// The calendar offers and takes only the years the entry's fields can show:
// 1970..9999 with a four-digit year, 1970..2069 with a two-digit one. A pick
// outside (a day of December 1969 shown beside January 1970, a year after
// 2069) leaves the entry as it is.
TEST_F(Variants, CalendarPicksOutsideTheTypedRangeAreRefused)
{
    struct Case {
        const char* format;
        bv::CivilTime value;
        wxDateTime pick;
    };
    const Case cases[] = {
        {"%d.%m.%Y", Moment(1, 1, 1970, 9, 0, 0), CalendarDay(29, 12, 1969)},
        {"%d.%m.%y", Moment(15, 12, 2069, 9, 0, 0), CalendarDay(2, 1, 2070)},
        {"%d.%m.%y", Moment(1, 1, 1970, 9, 0, 0), CalendarDay(31, 12, 1969)},
    };
    for (const Case& k : cases) {
        auto* c = MakeDate(k.value, wxString::FromUTF8(k.format));
        const std::string shown = S(c->GetText());
        ClickButton(c);
        bvtest::Pump(30);
        wxGenericCalendarCtrl* cal = c->GetCalendarPopup()->GetCalendar();
        cal->SetDate(k.pick); // what a click on that day does, when the calendar lets it
        wxCalendarEvent sel(cal, k.pick, wxEVT_CALENDAR_SEL_CHANGED);
        cal->GetEventHandler()->ProcessEvent(sel);
        wxCalendarEvent dbl(cal, k.pick, wxEVT_CALENDAR_DOUBLECLICKED);
        cal->GetEventHandler()->ProcessEvent(dbl);
        EXPECT_EQ(c->GetValue(), k.value) << k.format;
        EXPECT_EQ(S(c->GetText()), shown) << k.format;
        EXPECT_TRUE(cal->GetDate().IsSameDate(CalendarDay(k.value.day, k.value.month, k.value.year)))
            << "the calendar shows the entry's date again";
        // Keys cannot leave the range either.
        Key(cal, k.value.year == 1970 ? WXK_PAGEUP : WXK_PAGEDOWN, Ctrl); // a year back or on
        EXPECT_EQ(c->GetValue(), k.value) << k.format;
        c->GetCalendarPopup()->Close();
        c->Destroy();
    }

    // Inside the range a pick is taken, also in the last year of a two-digit
    // picture, and stays on re-reading.
    auto* c = MakeDate(Moment(15, 12, 2069, 9, 0, 0), wxT("%d.%m.%y"));
    ClickButton(c);
    bvtest::Pump(30);
    wxGenericCalendarCtrl* cal = c->GetCalendarPopup()->GetCalendar();
    cal->SetDate(CalendarDay(31, 12, 2069));
    wxCalendarEvent dbl(cal, CalendarDay(31, 12, 2069), wxEVT_CALENDAR_DOUBLECLICKED);
    cal->GetEventHandler()->ProcessEvent(dbl);
    EXPECT_EQ(c->GetValue(), Moment(31, 12, 2069, 9, 0, 0));
}

TEST_F(Variants, SpinArrowsStepTheSelectedField)
{
    auto* t = MakeTime(Moment(1, 1, 2007, 23, 59, 30));
    auto* spin = dynamic_cast<bv::SpinArrows*>(t->GetSideControl());
    ASSERT_TRUE(spin);
    EXPECT_EQ(S(spin->GetName()), "wxSpinButton");
    EXPECT_TRUE(spin->HasFlag(wxSP_VERTICAL));
    EXPECT_TRUE(spin->HasFlag(wxSP_WRAP));

    Spin(t, true); // an idle control: the first field
    EXPECT_EQ(S(t->GetText()), "00:59:30");
    EXPECT_EQ(t->GetValue(), Moment(1, 1, 2007, 0, 59, 30)) << "23 to 0 on the same day";
    Focus(t);
    Key(t, WXK_RIGHT);
    Spin(t, true);
    EXPECT_EQ(S(t->GetText()), "00:00:30") << "the minute wraps without carrying";
    Spin(t, false);
    Spin(t, false);
    EXPECT_EQ(S(t->GetText()), "00:58:30");
    EXPECT_EQ(SelectedText(t), "58");

    // The arrows under the mouse: the upper half steps up, the lower down.
    const int h = spin->GetClientSize().y;
    Mouse(spin, wxEVT_LEFT_DOWN, 1);
    Mouse(spin, wxEVT_LEFT_UP, 1);
    EXPECT_EQ(S(t->GetText()), "00:59:30");
    Mouse(spin, wxEVT_LEFT_DOWN, h - 2);
    Mouse(spin, wxEVT_LEFT_UP, h - 2);
    Mouse(spin, wxEVT_LEFT_DOWN, h - 2);
    Mouse(spin, wxEVT_LEFT_UP, h - 2);
    EXPECT_EQ(S(t->GetText()), "00:57:30");
}

TEST_F(Variants, ButtonClickWithTheMouse)
{
    auto* c = MakeDate(Moment(15, 5, 2007));
    wxWindow* b = c->GetSideControl();
    Mouse(b, wxEVT_LEFT_DOWN, 2);
    EXPECT_FALSE(c->GetCalendarPopup()->IsOpen()) << "opens on release";
    Mouse(b, wxEVT_LEFT_UP, 2);
    bvtest::Pump(30);
    EXPECT_TRUE(c->GetCalendarPopup()->IsOpen());
    c->GetCalendarPopup()->Close();
}

TEST_F(Variants, SetValueUsesTheControlsOwnFormat)
{
    auto* t = MakeTime(Moment(1, 1, 2007, 10, 0, 0));
    t->SetValue(Moment(2, 2, 2008, 14, 5, 6));
    EXPECT_EQ(S(t->GetText()), "14:05:06");
    EXPECT_EQ(t->GetValue(), Moment(2, 2, 2008, 14, 5, 6));
}

TEST_F(Variants, SideControlSitsAtTheRightEnd)
{
    auto* d = MakeDate(Moment(4, 3, 2007));
    auto* t = MakeTime(Moment(4, 3, 2007, 1, 2, 3));
    for (DateTimeEntryCtrl* c : {static_cast<DateTimeEntryCtrl*>(d), static_cast<DateTimeEntryCtrl*>(t)}) {
        const wxSize client = c->GetClientSize();
        const wxRect side = c->GetSideControl()->GetRect();
        EXPECT_EQ(side.width, client.y);
        EXPECT_EQ(side.height, client.y);
        EXPECT_EQ(side.GetRight(), client.x - 1);
        EXPECT_EQ(side.y, 0);

        const wxSize best = c->GetBestSize();
        EXPECT_GE(best.y, c->GetCharHeight());
        EXPECT_EQ(best.x, best.y + static_cast<int>(c->GetText().length()) * c->GetCharWidth() + 4);

        c->Enable(false);
        EXPECT_FALSE(c->GetSideControl()->IsEnabled());
        c->Enable(true);
        EXPECT_TRUE(c->GetSideControl()->IsEnabled());
        c->Hide();
        EXPECT_FALSE(c->GetSideControl()->IsShownOnScreen());
        c->Show();
    }
}

// Shows both entries with a highlighted field and text selection and saves the
// screen to $BV_CONTROLS_SHOT when that is set (for looking at the drawing).
TEST_F(Variants, Screenshot)
{
    auto* d = MakeDate(Moment(24, 12, 2007, 18, 30, 0));
    auto* t = MakeTime(Moment(24, 12, 2007, 18, 30, 0));
    auto* t12 = MakeTime(Moment(24, 12, 2007, 18, 30, 0), wxT("%I:%M %p"));
    frame_->SetSize(640, 200);
    panel_->Layout();
    Focus(d);
    Key(d, WXK_RIGHT);
    Focus(t);
    bvtest::Pump(150);
    ClickAt(t, 1);
    Key(t, WXK_HOME);
    Key(t, WXK_RIGHT, Shift);
    Key(t, WXK_RIGHT, Shift);
    Focus(t12);
    Key(t12, WXK_LEFT);
    frame_->Refresh();
    bvtest::Pump(200);
    d->ToggleCalendar();
    bvtest::Pump(300);
    const char* path = getenv("BV_CONTROLS_SHOT");
    if (path && *path) {
        wxScreenDC screen;
        wxBitmap bmp(640, 420);
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, 640, 420, &screen, 0, 0);
        mem.SelectObject(wxNullBitmap);
        EXPECT_TRUE(bmp.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    }
    d->GetCalendarPopup()->Close();
    SUCCEED();
}

} // namespace

#include <wx/uiaction.h>

namespace {

// Real key presses through the X server: typing, Tab to the next window and
// the check on focus loss. Needs the frame to get the keyboard focus, which a
// display without window manager may refuse; the test then skips.
TEST_F(Variants, RealKeyboard)
{
    auto* d = MakeDate(Moment(10, 2, 2007, 12, 0, 0));
    auto* next = new wxTextCtrl(panel_, wxID_ANY, wxT("next"));
    Add(next);
    auto* t = MakeTime(Moment(1, 1, 2007, 10, 20, 30));
    frame_->Raise();
    d->SetFocus();
    bvtest::Pump(200);
    if (wxWindow::FindFocus() != d)
        GTEST_SKIP() << "the test frame did not get the keyboard focus on this display";
    EXPECT_EQ(d->GetMode(), DateTimeEntryCtrl::ModeField);

    wxUIActionSimulator sim;
    sim.Char('4');
    sim.Char('5');
    bvtest::Pump(100);
    EXPECT_EQ(SelectedText(d), "05");
    sim.Char(WXK_RIGHT);
    sim.Char(WXK_UP);
    bvtest::Pump(100);
    EXPECT_EQ(S(d->GetText()), "05.03.2007");
    sim.Char(WXK_TAB);
    bvtest::Pump(200);
    EXPECT_EQ(wxWindow::FindFocus(), next) << "Tab hands the focus on";
    EXPECT_EQ(d->GetValue(), Moment(5, 3, 2007, 12, 0, 0));

    // The calendar takes the keys while it is open.
    d->SetFocus();
    bvtest::Pump(100);
    d->ToggleCalendar();
    bvtest::Pump(200);
    ASSERT_TRUE(d->GetCalendarPopup()->IsOpen());
    sim.Char(WXK_RIGHT);
    bvtest::Pump(100);
    EXPECT_EQ(S(d->GetText()), "06.03.2007");
    sim.Char(WXK_PAGEDOWN);
    sim.Char(WXK_RETURN);
    bvtest::Pump(200);
    EXPECT_FALSE(d->GetCalendarPopup()->IsOpen());
    EXPECT_EQ(d->GetValue(), Moment(6, 4, 2007, 12, 0, 0));

    // A click into an unfocused entry selects the field under the pointer, a
    // later one switches to text mode.
    next->SetFocus();
    bvtest::Pump(100);
    ASSERT_EQ(t->GetMode(), DateTimeEntryCtrl::ModeIdle);
    int x = 0, h = 0;
    t->GetTextExtent(t->GetText().Left(4), &x, &h);
    sim.MouseMove(t->ClientToScreen(wxPoint(2 + x, t->GetClientSize().y / 2)));
    sim.MouseClick();
    bvtest::Pump(50);
    EXPECT_EQ(wxWindow::FindFocus(), t);
    EXPECT_EQ(t->GetSelectedField(), bv::FieldMinute);
    bvtest::Pump(200);
    sim.MouseClick();
    bvtest::Pump(100);
    EXPECT_EQ(t->GetMode(), DateTimeEntryCtrl::ModeText);
    EXPECT_EQ(SelectedText(t), "10:20:30");
}

} // namespace
