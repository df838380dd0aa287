#pragma once
// The main frame's small dialogs: the configuration as plain text, the
// question which provider's statistics to clear, the date and time for the
// device clock, and the about box. Each is modal with the frame as parent and
// keeps nothing between two uses.
#include "controls/datetime_format.h"

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/string.h>

class wxTextCtrl;

namespace bv {

class DateEntryCtrl;
class TimeEntryCtrl;

// The version text of the about box.
inline constexpr const char* kVersionText = "Brindeval Manager 2.06.4741";

// "Konfiguration anzeigen": the report in a read-only field as wide as 88
// characters of the report font (measured on the parent) and 384 pixels
// high, whatever the report's length; OK and Cancel close it alike.
class ConfigTextDialog : public wxDialog
{
public:
    ConfigTextDialog(wxWindow* parent, const wxString& report);

    wxTextCtrl* GetTextCtrl() const { return m_text; }

    // 8 points, fixed pitch, normal style and weight.
    static wxFont ReportFont();
    // The field's size: the extent of 88 asterisks in ReportFont() on a
    // client device context of window (the screen without one), 384 high.
    static wxSize FieldSize(wxWindow* window);

private:
    wxTextCtrl* m_text;
};

// "Welcher Anbieter (Leer = Alle)?": true with the entered text on OK (empty
// stands for all providers), false on Cancel.
bool AskProvider(wxWindow* parent, wxString* provider);

// "Datum und Uhrzeit setzen": a date entry and a time entry, both set to now
// (the PC's clock).
class DateTimeDialog : public wxDialog
{
public:
    DateTimeDialog(wxWindow* parent, const CivilTime& now = CivilTime::FromPcClock(),
                   const DateTimePictures& pictures = DateTimePictures::FromLocale());

    // Day, month and year of the date entry with hour, minute and second of
    // the time entry (both entries check their text first), as fields: the
    // device clock is set to exactly these.
    CivilTime GetMoment();

    DateEntryCtrl* GetDateCtrl() const { return m_date; }
    TimeEntryCtrl* GetTimeCtrl() const { return m_time; }

private:
    DateEntryCtrl* m_date;
    TimeEntryCtrl* m_time;
};

// "Info": the program's 32 x 32 icon, the version text and an OK button.
class AboutDialog : public wxDialog
{
public:
    explicit AboutDialog(wxWindow* parent);
};

} // namespace bv
