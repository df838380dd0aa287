#pragma once
// The manager's own password (not the device's). It is kept in the settings
// store ("/User/Password") only in scrambled form; entries are compared by
// their scrambled forms.
#include <wx/string.h>

namespace bv {

// The 67 characters the scrambling knows: the space, A-Z, Ä Ö Ü, ß, 0-9, a-z.
extern const wchar_t* const kPasswordAlphabet;
// The substitution table: the same 67 characters in another order. Installations
// that are to read each other's passwords share it.
extern const wchar_t* const kPasswordTable;

// Each character of text replaced by the table character at its alphabet
// position. A character outside the alphabet (a small umlaut, an accent, a
// sign) is kept as it is: the table holds alphabet characters only, so no
// such character can collide with a scrambled one.
wxString ScramblePassword(const wxString& text);

// True when entry scrambles to stored (same length, same characters).
bool PasswordMatches(const wxString& entry, const wxString& stored);

} // namespace bv
