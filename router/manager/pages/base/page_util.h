#pragma once
// Small helpers shared by the configuration pages.
#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>
#include <utility>
#include <vector>

namespace bv {

// Background of read-only value fields.
inline wxColour ReadOnlyBackground() { return wxColour(192, 192, 192); }

// A read-only single-line text showing a value, grey like all value fields.
void ShowReadOnlyValue(wxTextCtrl* text, const wxString& value);

// The number formed by the leading decimal digits of a text (0 when it does
// not start with a digit); saturates instead of wrapping.
unsigned long LeadingNumber(const wxString& text);

// The automatic-read interval in minutes: 0 is "never", the longest is one
// day. Longer intervals are refused by the settings dialogs and treated as 0
// when they come from the settings store.
constexpr long kMaxAutoReadMinutes = 1440;

// The interval a text gives: an empty text (or blanks) is 0; otherwise the
// text must be a decimal number from 0 to kMaxAutoReadMinutes. False (and
// minutes untouched) for anything else: signs, letters, larger numbers.
bool ParseAutoReadMinutes(const wxString& text, long* minutes);

// True when a stored interval lies in 0 to kMaxAutoReadMinutes.
inline bool IsValidAutoReadMinutes(long minutes) { return minutes >= 0 && minutes <= kMaxAutoReadMinutes; }

// A label for a grid cell: a static text, vertically centred, with a 3-pixel
// border on the given sides.
wxStaticText* AddLabel(wxSizer* sizer, wxWindow* parent, const wxString& text, wxObject* userData = nullptr,
                       int sides = wxALL);

} // namespace bv
