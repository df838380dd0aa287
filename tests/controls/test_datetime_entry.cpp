// The entry's field mode (stepping, Home/End, typing, moving between fields),
// its text mode and the check when the focus leaves.
#include "entry_test_util.h"

using namespace entrytest;
using bv::DateTimeEntryCtrl;

namespace {

class FieldMode : public EntryFixture {};

// Stepping the month from 31 January clamps the day to the new month's last day, here 28 because
// 2007 is no leap year; stepping the day wraps inside its month instead of carrying into the
// month.
TEST_F(FieldMode, MonthAndDayStepsFromTheLastOfJanuary)
{
    const bv::CivilTime jan31 = Moment(31, 1, 2007, 10, 20, 30);
    auto* month = InField(MakeDate(jan31), 1);
    ASSERT_EQ(month->GetSelectedField(), bv::FieldMonth);
    // Up on the month field gives 28.02, not 03.03: the day is clamped to February's length, and
    // the month field stays selected after the step.
    Key(month, WXK_UP);
    const bv::CivilTime expected = Moment(28, 2, 2007, 10, 20, 30); // the month's last day
    EXPECT_EQ(S(month->GetText()), "28.02.2007");
    EXPECT_EQ(month->GetValue(), expected);
    EXPECT_EQ(SelectedText(month), "02") << "the field stays selected";

    // A new entry with the day selected: Up from 31 wraps to 01 and Down from 01 comes back to 31,
    // both within January.
    auto* day = InField(MakeDate(jan31), 0);
    Key(day, WXK_UP);
    EXPECT_EQ(S(day->GetText()), "01.01.2007") << "the day wraps within its month";
    Key(day, WXK_DOWN);
    EXPECT_EQ(S(day->GetText()), "31.01.2007");

    // Right selects the month; Down from January wraps to 12 without changing the year, and day 31
    // fits December, so it stays 31.
    Key(day, WXK_RIGHT);
    Key(day, WXK_DOWN);
    EXPECT_EQ(S(day->GetText()), "31.12.2007") << "January down is December of the same year";
    Key(day, WXK_UP);
    EXPECT_EQ(S(day->GetText()), "31.01.2007");
    EXPECT_EQ(day->GetValue(), jan31) << "the time of day is untouched";
}

// Year steps wrap inside the range the field can show: a two-digit year goes from 69 (2069) to 70
// (1970), and a four-digit year runs from 1970 to 9999.
TEST_F(FieldMode, YearsWrapAtTheirLimits)
{
    auto* two = InField(MakeDate(Moment(15, 6, 2069), wxT("%d.%m.%y")), 2);
    Key(two, WXK_UP);
    EXPECT_EQ(S(two->GetText()), "15.06.70");
    EXPECT_EQ(two->GetValue().year, 1970);
    Key(two, WXK_DOWN);
    EXPECT_EQ(S(two->GetText()), "15.06.69");
    EXPECT_EQ(two->GetValue().year, 2069);

    // 29.02.2008 with the year selected: End jumps to 9999 and clamps the day to 28; Up from 9999
    // wraps to 1970 and keeps the clamped 28.
    auto* four = InField(MakeDate(Moment(29, 2, 2008)), 2);
    Key(four, WXK_END);
    EXPECT_EQ(S(four->GetText()), "28.02.9999") << "no 29 February in 9999";
    Key(four, WXK_UP);
    EXPECT_EQ(S(four->GetText()), "28.02.1970");
    Key(four, WXK_DOWN);
    EXPECT_EQ(S(four->GetText()), "28.02.9999");
}

// Each row makes a new entry, selects the field at slot and presses one key.
TEST_F(FieldMode, HomeAndEnd)
{
    struct Case {
        const char* format;
        bv::CivilTime value;
        int slot;
        int key;
        const char* expected;
    };
    // In the time rows Home and End also reset every finer unit: minutes and seconds go to 00 or
    // 59, and on the designator the whole time goes to 12:00 AM or 11:59 PM. In the date rows only
    // the chosen field moves. The month's End keeps day 10. The day is clamped only when the new
    // month or year is too short: Home on the year of 29.02.2008 gives 28.02.1970.
    const Case cases[] = {
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 0, WXK_END, "23:59:59"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 1, WXK_HOME, "10:00:00"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 1, WXK_END, "10:59:59"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 2, WXK_HOME, "10:20:00"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 0, WXK_HOME, "00:00:00"},
        {"%I:%M %p", Moment(1, 1, 2007, 10, 20, 30), 2, WXK_END, "11:59 PM"},
        {"%I:%M %p", Moment(1, 1, 2007, 22, 20, 30), 2, WXK_HOME, "12:00 AM"},
        {"%d.%m.%Y", Moment(10, 2, 2008), 0, WXK_END, "29.02.2008"},
        {"%d.%m.%Y", Moment(10, 2, 2008), 0, WXK_HOME, "01.02.2008"},
        {"%d.%m.%Y", Moment(10, 2, 2008), 1, WXK_END, "10.12.2008"},
        {"%d.%m.%Y", Moment(10, 2, 2008), 1, WXK_HOME, "10.01.2008"},
        {"%d.%m.%Y", Moment(29, 2, 2008), 2, WXK_HOME, "28.02.1970"},
        {"%d.%m.%y", Moment(10, 2, 2008), 2, WXK_END, "10.02.69"},
    };
    for (const Case& c : cases) {
        auto* t = InField(MakeTime(c.value, wxString::FromUTF8(c.format)), c.slot);
        Key(t, c.key);
        EXPECT_EQ(S(t->GetText()), c.expected) << c.format << " slot " << c.slot;
        // Destroying the control at the end of each pass means every row starts from a control of
        // its own.
        t->Destroy();
    }
}

// Left from the first field wraps to the last one, the year, and Right from the last wraps back to
// the day.
TEST_F(FieldMode, LeftAndRightWrapAround)
{
    auto* c = MakeDate(Moment(4, 3, 2007));
    Focus(c);
    EXPECT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeField);
    EXPECT_EQ(SelectedText(c), "04") << "the focus selects the first field";
    Key(c, WXK_LEFT);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldYear4);
    EXPECT_EQ(SelectedText(c), "2007");
    Key(c, WXK_RIGHT);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldDay);
    // With three fields, three presses of Right go round the whole circle and land on the day
    // again.
    Key(c, WXK_RIGHT);
    Key(c, WXK_RIGHT);
    Key(c, WXK_RIGHT);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldDay);

    // Leaving and coming back keeps the mode and the field.
    Key(c, WXK_RIGHT);
    // One more Right selected the month before the blur; focusing again brings the month back
    // instead of selecting the first field, as the first focus did.
    Blur(c);
    Focus(c);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldMonth);
}

// Typing fills a field from the right like a calculator, but the field always
// shows a whole, valid value: never a half-typed one padded with a blank.
TEST_F(FieldMode, TypingDigits)
{
    struct Case {
        const char* format;
        bv::CivilTime value;
        int slot;
        const char* keys;
        const char* field;     // the field's text after the keys
        const char* afterCheck; // the value once the focus left, in the format
    };
    // Each row lists the keys and the field's text afterwards. For the day, 4 shows 04, and 45 (no
    // such day) shows 05; 283 ends as 03; a lone 0 or 00 keeps 10. A four-digit year shows 2 as
    // 2000 and 202 as 2020, and 1960 shows as 1970. Typing 2 into the month of 31 January shows
    // 02, and the check on leaving clamps the day to 28.02.2007. In 12-hour time 12 is kept and 13
    // becomes 03. A letter in a numeric field changes nothing.
    const Case cases[] = {
        {"%d.%m.%Y", Moment(10, 2, 2007), 2, "1960", "1970", "10.02.1970"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 2, "2", "2000", "10.02.2000"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 2, "202", "2020", "10.02.2020"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 2, "2024", "2024", "10.02.2024"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 2, "20081", "1970", "10.02.1970"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "4", "04", "04.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "45", "05", "05.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "07", "07", "07.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "0", "10", "10.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "00", "10", "10.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 0, "283", "03", "03.02.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 1, "13", "03", "10.03.2007"},
        {"%d.%m.%Y", Moment(10, 2, 2007), 1, "12", "12", "10.12.2007"},
        {"%d.%m.%Y", Moment(31, 1, 2007), 1, "2", "02", "28.02.2007"},
        {"%d.%m.%y", Moment(10, 2, 2007), 2, "123", "03", "10.02.03"},
        {"%d.%m.%y", Moment(10, 2, 2007), 2, "95", "95", "10.02.95"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 0, "25", "05", "05:20:30"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 0, "23", "23", "23:20:30"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 1, "61", "01", "10:01:30"},
        {"%H:%M:%S", Moment(1, 1, 2007, 2, 20, 47), 1, "99", "09", "02:09:47"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 2, "59", "59", "10:20:59"},
        {"%H:%M:%S", Moment(1, 1, 2007, 10, 20, 30), 2, "x", "30", "10:20:30"},
        {"%I:%M %p", Moment(1, 1, 2007, 10, 20, 30), 0, "12", "12", "12:20 AM"},
        {"%I:%M %p", Moment(1, 1, 2007, 10, 20, 30), 0, "13", "03", "03:20 AM"},
    };
    for (const Case& c : cases) {
        auto* e = InField(MakeDate(c.value, wxString::FromUTF8(c.format)), c.slot);
        // Keys are typed one character at a time so that the checks below run after every key, not
        // only on the final text.
        for (wxUniChar k : wxString::FromUTF8(c.keys)) {
            Type(e, wxString(k));
            // After every key each field shows digits only, and the whole text
            // is a valid value.
            for (const auto& f : e->GetFieldFormat().Fields()) {
                // The designator is made of letters, so only the numeric fields are checked for
                // digits.
                if (f.field == bv::FieldAmPm)
                    continue;
                // f.pos and f.width mark the field's characters in the entry's text, and Mid
                // copies exactly that span.
                const wxString digits = e->GetText().Mid(static_cast<size_t>(f.pos), static_cast<size_t>(f.width));
                EXPECT_TRUE(digits.IsNumber() && !digits.Contains(wxT(" ")))
                    << c.format << " keys " << c.keys << ": " << S(e->GetText());
            }
            // c.value fills the parts the format has no field for; a half-typed field that left
            // the text unparsable would fail here.
            bv::CivilTime parsed;
            EXPECT_TRUE(e->GetFieldFormat().Parse(e->GetText(), c.value, parsed)) << S(e->GetText());
        }
        EXPECT_EQ(SelectedText(e), c.field) << c.format << " keys " << c.keys;
        // Blur runs the check on focus loss; afterCheck is the resulting value formatted again, so
        // it shows clamping such as 31 February becoming 28.
        Blur(e);
        EXPECT_EQ(S(e->GetFieldFormat().Format(e->GetValue())), c.afterCheck) << c.format << " keys " << c.keys;
        e->Destroy();
    }
}

// A two-digit year shows a value of any century; reading the text again (a
// check, the focus leaving, a step of another field) keeps the year.
TEST_F(FieldMode, TwoDigitYearKeepsItsCenturyOnReReading)
{
    // A bare two-digit year reads as 1970 to 2069 (1969 + 100 is that upper end). 2075 and 2100
    // lie outside that range, and 1999 and 2024 lie inside it. Each year must keep its century
    // through a check, a blur and a month step.
    for (int year : {2075, 1969 + 100, 2100, 1999, 2024}) {
        // SetValue replaces the starting value at once, so only the %y format of this entry
        // matters.
        auto* e = InField(MakeDate(Moment(29, 2, 2100), wxT("%d.%m.%y")), 0);
        e->SetValue(Moment(15, 6, year, 8, 0, 0));
        e->CheckText();
        Blur(e);
        Focus(e);
        Key(e, WXK_RIGHT); // the month
        Key(e, WXK_UP);
        // Stepping the month makes the entry read its text again; the year must still be the full
        // year that was set, so 2100 must not come back as 2000.
        EXPECT_EQ(e->GetValue(), Moment(15, 7, year, 8, 0, 0)) << year;
        e->Destroy();
    }
}

// Digits typed into a field are taken into the value before a step: typing 15 and then Up gives
// 16, not 11.
TEST_F(FieldMode, TypedDigitsCountBeforeAStep)
{
    auto* c = InField(MakeDate(Moment(10, 2, 2007)), 0);
    Type(c, wxT("15"));
    Key(c, WXK_UP);
    EXPECT_EQ(S(c->GetText()), "16.02.2007");
}

// Typing p on the designator picks PM and moves the hour from 9 to 21 while the text still shows
// 09; Up on the designator switches back to AM and hour 9.
TEST_F(FieldMode, Designator)
{
    auto* c = MakeTime(Moment(1, 1, 2007, 9, 15), wxT("%I:%M %p"));
    Focus(c);
    // Left from the first field wraps to the last one, which here is the designator.
    Key(c, WXK_LEFT);
    ASSERT_EQ(c->GetSelectedField(), bv::FieldAmPm);
    Type(c, wxT("x"));
    EXPECT_EQ(S(c->GetText()), "09:15 AM") << "a letter of neither designator is ignored";
    Type(c, wxT("p"));
    EXPECT_EQ(S(c->GetText()), "09:15 PM");
    EXPECT_EQ(c->GetValue().hour, 21);
    Key(c, WXK_UP);
    EXPECT_EQ(S(c->GetText()), "09:15 AM");
    EXPECT_EQ(c->GetValue().hour, 9);
}

// Tab in field mode is focus navigation (the real key is tried in
// Variants.RealKeyboard); it neither moves between fields nor becomes text.
// In text mode it is no navigation.
TEST_F(FieldMode, TabIsFocusNavigationOnlyInFieldMode)
{
    // Counts the navigation events that reach the panel; Skip lets each one go on to the default
    // handling.
    int navigations = 0;
    panel_->Bind(wxEVT_NAVIGATION_KEY, [&](wxNavigationKeyEvent& e) {
        ++navigations;
        e.Skip();
    });
    auto* c = MakeDate(Moment(4, 3, 2007));
    Focus(c);
    Key(c, WXK_TAB);
    // Shift+Tab must not move between fields either; the day stays selected.
    Key(c, WXK_TAB, Shift);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldDay) << "Tab does not move between fields";
    EXPECT_EQ(S(c->GetText()), "04.03.2007");

    // Waiting here takes the next click past the short span after the focus in which a click
    // selects a field, so the click switches to text mode.
    bvtest::Pump(150);
    ClickAt(c, 0); // a later click: text mode
    ASSERT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeText);
    const int before = navigations;
    // In text mode Key must return false for Tab, and the count of navigation events must not
    // change.
    EXPECT_FALSE(Key(c, WXK_TAB)) << "text mode leaves Tab alone";
    EXPECT_EQ(navigations, before);
    EXPECT_EQ(S(c->GetText()), "04.03.2007") << "Tab inserts nothing";
}

// Fixture that adds InText, which leaves a date entry in text mode with its whole text selected,
// as the tests below assert.
class TextMode : public EntryFixture {
protected:
    // A date entry switched to text mode by a click after the focus.
    bv::DateEntryCtrl* InText(const bv::CivilTime& v)
    {
        auto* c = MakeDate(v);
        Focus(c);
        // Without this wait the click would fall within the span after the focus and select a
        // field instead of switching to text mode.
        bvtest::Pump(150);
        ClickAt(c, 4);
        return c;
    }
};

// The first click comes soon after the focus, so it selects the field under the pointer (position
// 7 is in the year). A later click switches to text mode, selects all ten characters and puts the
// caret at 10.
TEST_F(TextMode, ClicksChooseFieldOrTextMode)
{
    auto* c = MakeDate(Moment(4, 3, 2007));
    Focus(c);
    ClickAt(c, 7); // within 100 ms of the focus: the field under the pointer
    EXPECT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeField);
    EXPECT_EQ(c->GetSelectedField(), bv::FieldYear4);
    bvtest::Pump(150);
    ClickAt(c, 7); // later: text mode, everything selected
    EXPECT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeText);
    EXPECT_EQ(SelectedText(c), "04.03.2007");
    EXPECT_EQ(c->GetInsertionPoint(), 10);
    // Once the entry is in text mode, a click only places the caret and clears the selection.
    ClickAt(c, 3); // in text mode: the caret goes there
    EXPECT_EQ(c->GetInsertionPoint(), 3);
    EXPECT_EQ(SelectedText(c), "");
    Blur(c);
    Focus(c);
    EXPECT_EQ(c->GetMode(), DateTimeEntryCtrl::ModeText) << "the mode survives a focus change";
}

// The text 31.02.2007 has the format's shape but names no real day, so the check on focus loss
// puts back the last valid text and value, time of day included.
TEST_F(TextMode, FreeTextThatDoesNotParseRevertsOnFocusLoss)
{
    auto* c = InText(Moment(4, 3, 2007, 8, 9, 10));
    ASSERT_EQ(SelectedText(c), "04.03.2007");
    Type(c, wxT("31.02.2007"));
    EXPECT_EQ(S(c->GetText()), "31.02.2007");
    Blur(c);
    EXPECT_EQ(S(c->GetText()), "04.03.2007");
    EXPECT_EQ(SelectedText(c), "04.03.2007") << "the restored text is selected";
    EXPECT_EQ(c->GetInsertionPoint(), 10);
    EXPECT_EQ(c->GetValue(), Moment(4, 3, 2007, 8, 9, 10));

    // Text that parses is taken, even without leading zeros.
    Focus(c);
    // The focus selected the restored text, so typing replaces all of it; 1.2.2008 parses and
    // keeps 08:09:10 as the time of day.
    Type(c, wxT("1.2.2008"));
    Blur(c);
    EXPECT_EQ(c->GetValue(), Moment(1, 2, 2008, 8, 9, 10));
}

// In text mode the keys edit freely, as in a plain text box, and the text may stay invalid until
// the focus leaves.
TEST_F(TextMode, EditingKeys)
{
    auto* c = InText(Moment(4, 3, 2007));
    Key(c, WXK_HOME);
    EXPECT_EQ(c->GetInsertionPoint(), 0);
    EXPECT_EQ(SelectedText(c), "");
    Key(c, WXK_DELETE);
    EXPECT_EQ(S(c->GetText()), "4.03.2007");
    Key(c, WXK_END);
    Key(c, WXK_BACK);
    EXPECT_EQ(S(c->GetText()), "4.03.200");
    Key(c, WXK_LEFT, Shift);
    Key(c, WXK_LEFT, Shift);
    EXPECT_EQ(SelectedText(c), "00");
    // The typed 19 replaces the selected 00, so 4.03.200 becomes 4.03.219.
    Type(c, wxT("19"));
    EXPECT_EQ(S(c->GetText()), "4.03.219");

    // Words are separated by white space.
    Key(c, WXK_END);
    Type(c, wxT(" ab  cd"));
    Key(c, WXK_LEFT, Ctrl);
    // The text is now 4.03.219 ab  cd, 15 characters long; Ctrl+Left from the end stops at the
    // start of cd, index 13.
    EXPECT_EQ(c->GetInsertionPoint(), 13);
    Key(c, WXK_LEFT, Ctrl | Shift);
    // From 13, Ctrl+Shift+Left selects back to the start of ab at 9, taking the two spaces with
    // it.
    EXPECT_EQ(SelectedText(c), "ab  ");
    Key(c, WXK_LEFT, Ctrl);
    // 4.03.219 holds no white space, so the next word start to the left is 0.
    EXPECT_EQ(c->GetInsertionPoint(), 0);
    Key(c, WXK_RIGHT, Ctrl);
    // Ctrl+Right from 0 stops at 9, the start of ab, just past the space at 8.
    EXPECT_EQ(c->GetInsertionPoint(), 9);
    Key(c, WXK_RIGHT);
    EXPECT_EQ(c->GetInsertionPoint(), 10);
    Key(c, WXK_UP); // no meaning in text mode
    EXPECT_EQ(S(c->GetText()), "4.03.219 ab  cd");
    Blur(c);
    // The edited text does not parse, so leaving restores the last valid value.
    EXPECT_EQ(S(c->GetText()), "04.03.2007");
}

} // namespace
