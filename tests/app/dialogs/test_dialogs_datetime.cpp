// The date and time dialog: its two entries, the moment it builds from them,
// and the seconds the device is handed through the DateTime command.
#include "app/dialogs/dialog_probe.h"
#include "app/dialogs/manager_dialogs.h"
#include "com/link/protocol_messages.h"
#include "config/civil_time.h"
#include "support/time_zone.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include "controls/entry_test_util.h"

using namespace bv;
using namespace bvtest;
using entrytest::Focus;
using entrytest::Key;
using entrytest::Moment;
using entrytest::S;
using entrytest::TestPictures;
using entrytest::Type;

namespace {

// Seconds since 1970-01-01 00:00 of a calendar moment without zone, from the
// proleptic Gregorian day count (independent of the program's arithmetic).
std::int64_t CivilSeconds(int y, int m, int d, int hh, int mm, int ss)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + std::int64_t(doe) - 719468;
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

// The seconds a device command is given for a moment.
std::int64_t DeviceSeconds(const CivilTime& moment)
{
    std::uint32_t seconds = 0;
    if (!moment.ToDeviceSeconds(&seconds))
        return -1;
    return seconds;
}

std::string Iso(const CivilTime& t) { return U8(t.Format(wxT("%Y-%m-%d %H:%M:%S"))); }

TEST_F(DialogTest, DateAndTimeDialogHoldsADateAndATimeEntrySetToNow)
{
    OpenFrame();
    const CivilTime now = Moment(15, 5, 2007, 8, 30, 45);
    DateTimeDialog dialog(frame, now, TestPictures());
    EXPECT_EQ(U8(dialog.GetTitle()), "Datum und Uhrzeit setzen");
    EXPECT_EQ(dialog.GetName(), wxT("dialog"));
    EXPECT_EQ(dialog.GetParent(), frame);
    DateEntryCtrl* date = dialog.GetDateCtrl();
    TimeEntryCtrl* time = dialog.GetTimeCtrl();
    ASSERT_TRUE(date && time);
    EXPECT_EQ(date->GetName(), wxT("wxDateCtrl"));
    EXPECT_EQ(time->GetName(), wxT("wxDateCtrl"));
    EXPECT_EQ(S(date->GetText()), "15.05.2007");
    EXPECT_EQ(S(time->GetText()), "08:30:45");
    // The date left of the time in one row, OK and Cancel below at the right.
    EXPECT_LT(date->GetRect().GetRight(), time->GetPosition().x);
    EXPECT_EQ(date->GetPosition().y, time->GetPosition().y);
    EXPECT_EQ(date->GetPosition(), wxPoint(10, 10)) << "border 5 of the row and 5 of the entry";
    auto* ok = dialog.FindWindow(wxID_OK);
    auto* cancel = dialog.FindWindow(wxID_CANCEL);
    ASSERT_TRUE(ok && cancel);
    EXPECT_GT(ok->GetPosition().y, date->GetRect().GetBottom());
    EXPECT_LE(cancel->GetRect().GetRight(), dialog.GetClientSize().x - 5);
    EXPECT_GE(date->GetSize().x, date->GetBestSize().x);
    EXPECT_GE(time->GetSize().x, time->GetBestSize().x);

    // Untouched: the moment is now.
    EXPECT_EQ(Iso(dialog.GetMoment()), "2007-05-15 08:30:45");
}

TEST_F(DialogTest, TheMomentTakesTheDateFromTheDateEntryAndTheTimeFromTheTimeEntry)
{
    OpenFrame();
    struct Case {
        const char* what;
        std::function<void(DateEntryCtrl*, TimeEntryCtrl*)> edit;
        CivilTime expected;
    };
    const Case cases[] = {
        {"only the time: today's date with the new time",
         [](DateEntryCtrl*, TimeEntryCtrl* t) {
             Focus(t);
             Type(t, wxT("23"));
             Key(t, WXK_RIGHT);
             Type(t, wxT("5"));
             Key(t, WXK_RIGHT);
             Key(t, WXK_END);
             entrytest::Blur(t);
         },
         Moment(15, 5, 2007, 23, 5, 59)},
        {"only the date",
         [](DateEntryCtrl* d, TimeEntryCtrl*) {
             Focus(d);
             Type(d, wxT("31"));
             Key(d, WXK_RIGHT);
             Key(d, WXK_DOWN); // May -> April has no 31st: the month's last day
             entrytest::Blur(d);
         },
         Moment(30, 4, 2007, 8, 30, 45)},
        {"both, still focused (the check runs on reading)",
         [](DateEntryCtrl* d, TimeEntryCtrl* t) {
             Focus(d);
             Key(d, WXK_LEFT); // the year
             Type(d, wxT("2031"));
             Focus(t);
             Key(t, WXK_HOME); // 00:00:00
         },
         Moment(15, 5, 2031, 0, 0, 0)},
        {"a free date text that does not parse: the last valid date comes back",
         [](DateEntryCtrl* d, TimeEntryCtrl*) {
             Focus(d);
             entrytest::ClickAt(d, 1);
             bvtest::Pump(150);
             entrytest::ClickAt(d, 1); // text mode, all selected
             Type(d, wxT("31.02.2007"));
             entrytest::Blur(d);
         },
         Moment(15, 5, 2007, 8, 30, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DateTimeDialog dialog(frame, Moment(15, 5, 2007, 8, 30, 45), TestPictures());
        c.edit(dialog.GetDateCtrl(), dialog.GetTimeCtrl());
        EXPECT_EQ(Iso(dialog.GetMoment()), Iso(c.expected));
    }
}

// Through the frame: the dialog is answered by the probe after editing the
// time entry only; the device gets today's date with that time.
TEST_F(DialogTest, DateTimeCommandSendsTheChosenMomentAsDeviceSeconds)
{
    RecordingLink* link = FrameWithRecord();
    wxString title;
    wxWindow* parent = nullptr;
    DialogProbe probe([&](wxDialog* d) -> int {
        auto* dialog = dynamic_cast<DateTimeDialog*>(d);
        if (!dialog)
            return wxID_NONE;
        title = dialog->GetTitle();
        parent = dialog->GetParent();
        TimeEntryCtrl* t = dialog->GetTimeCtrl();
        // The time picture of the locale starts with the hour here.
        t->SetFormat(wxT("%H:%M:%S"));
        Focus(t);
        Type(t, wxT("21"));
        Key(t, WXK_RIGHT);
        Type(t, wxT("07"));
        Key(t, WXK_RIGHT);
        Type(t, wxT("9"));
        entrytest::Blur(t);
        return wxID_OK;
    });
    const CivilTime today = CivilTime::FromPcClock();
    Command(kIdDateTime);
    EXPECT_EQ(probe.Seen(), 1);
    EXPECT_EQ(U8(title), "Datum und Uhrzeit setzen");
    EXPECT_EQ(parent, frame);
    ASSERT_EQ(link->moments.size(), 1u);
    const CivilTime moment = link->moments[0];
    const CivilTime later = CivilTime::FromPcClock();
    EXPECT_TRUE((moment.year == today.year && moment.month == today.month && moment.day == today.day) ||
                (moment.year == later.year && moment.month == later.month && moment.day == later.day))
        << "past midnight";
    EXPECT_EQ(moment.hour, 21);
    EXPECT_EQ(moment.minute, 7);
    EXPECT_EQ(moment.second, 9);
    EXPECT_EQ(DeviceSeconds(moment), CivilSeconds(moment.year, moment.month, moment.day, 21, 7, 9));
    EXPECT_EQ(link->GetCommandConfig(), frame->GetConfig());
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);

    // Known moments and their device seconds.
    struct Known { CivilTime m; std::int64_t seconds; };
    for (const Known& k : {Known{Moment(1, 1, 1970, 0, 0, 0), 0}, Known{Moment(15, 5, 2007, 8, 30, 45), 1179217845},
                           Known{Moment(29, 2, 2024, 23, 59, 59), 1709251199}}) {
        DateTimeDialog dialog(frame, k.m, TestPictures());
        EXPECT_EQ(DeviceSeconds(dialog.GetMoment()), k.seconds) << Iso(k.m);
        EXPECT_EQ(CivilSeconds(k.m.year, k.m.month, k.m.day, k.m.hour, k.m.minute, k.m.second), k.seconds);
    }
}

// Under a zone with a daylight-saving gap, a moment inside the gap (typed or
// preset) is sent as it stands: 2024-03-31 02:30:00 is 1711852200 device
// seconds, not the 03:30 of local-time arithmetic.
TEST_F(DialogTest, AMomentInsideTheSpringGapIsSentUnchanged)
{
    bvtest::ZoneAndLocale zone("Europe/Berlin");
    OpenFrame();
    const std::vector<std::uint8_t> gapBytes = {0x06, 0xA8, 0xCA, 0x08, 0x66};

    DateTimeDialog preset(frame, Moment(31, 3, 2024, 2, 30, 0), TestPictures());
    EXPECT_EQ(S(preset.GetTimeCtrl()->GetText()), "02:30:00");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(cmd::DateTime(preset.GetMoment(), &bytes));
    EXPECT_EQ(bytes, gapBytes);

    DateTimeDialog typed(frame, Moment(30, 3, 2024, 1, 15, 0), TestPictures());
    Focus(typed.GetDateCtrl());
    Type(typed.GetDateCtrl(), wxT("31"));
    entrytest::Blur(typed.GetDateCtrl());
    Focus(typed.GetTimeCtrl());
    Type(typed.GetTimeCtrl(), wxT("02"));
    Key(typed.GetTimeCtrl(), WXK_RIGHT);
    Type(typed.GetTimeCtrl(), wxT("30"));
    entrytest::Blur(typed.GetTimeCtrl());
    EXPECT_EQ(S(typed.GetTimeCtrl()->GetText()), "02:30:00");
    EXPECT_EQ(Iso(typed.GetMoment()), "2024-03-31 02:30:00");
    ASSERT_TRUE(cmd::DateTime(typed.GetMoment(), &bytes));
    EXPECT_EQ(bytes, gapBytes);
}

// Escape in the open calendar closes the calendar and leaves the dialog open.
TEST_F(DialogTest, EscapeInTheCalendarClosesOnlyTheCalendar)
{
    OpenFrame();
    DateTimeDialog dialog(frame, Moment(15, 5, 2007, 8, 30, 45), TestPictures());
    dialog.Show();
    bvtest::Pump(50);
    DateEntryCtrl* date = dialog.GetDateCtrl();
    date->ToggleCalendar();
    bvtest::Pump(100);
    CalendarPopup* popup = date->GetCalendarPopup();
    ASSERT_TRUE(popup->IsOpen());

    // As the toolkit delivers a key: the char hook first, from the focused
    // calendar upwards, then the key-down when nobody took it.
    wxGenericCalendarCtrl* cal = popup->GetCalendar();
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.SetEventObject(cal);
    hook.m_keyCode = WXK_ESCAPE;
    if (!cal->GetEventHandler()->ProcessEvent(hook) || hook.IsNextEventAllowed())
        Key(cal, WXK_ESCAPE);
    bvtest::Pump(50);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(dialog.IsShown()) << "Escape closed the dialog";
    EXPECT_EQ(Iso(dialog.GetMoment()), "2007-05-15 08:30:45");

    // Outside the calendar Escape still cancels the dialog.
    wxKeyEvent again(wxEVT_CHAR_HOOK);
    again.SetEventObject(date);
    again.m_keyCode = WXK_ESCAPE;
    date->GetEventHandler()->ProcessEvent(again);
    bvtest::Pump(50);
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(DialogTest, CancelledDateTimeDialogSendsNothing)
{
    RecordingLink* link = FrameWithRecord();
    DialogProbe probe([](wxDialog* d) { return dynamic_cast<DateTimeDialog*>(d) ? wxID_CANCEL : wxID_NONE; });
    Command(kIdDateTime);
    EXPECT_EQ(probe.Seen(), 1);
    EXPECT_TRUE(link->moments.empty());
    EXPECT_TRUE(link->calls.empty());
    EXPECT_TRUE(answer.Dialogs().empty());
}

} // namespace
