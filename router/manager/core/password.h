#pragma once
// The manager's own password (not the device's). The settings store
// ("/User/Password") keeps a salted one-way hash made by the system's crypt(3)
// (yescrypt, or SHA-512 where the library lacks yescrypt); an entry is
// checked by hashing it with the stored salt. Empty means no password.
//
// Earlier versions stored a reversible letter substitution instead. Such a
// value (recognised because it is no crypt string) is still accepted, and
// CheckStoredPassword replaces it by a hash at the first right entry.
#include <wx/string.h>

#include <vector>

namespace bv {

// The methods tried in this order when a hash is made: yescrypt, then
// SHA-512.
extern const std::vector<const char*> kPasswordHashMethods;

// Hashes text with a fresh random salt. Empty text gives an empty hash (no
// password). False, with the reason in *error, when no method of methods
// works (the library lacks them, or no random salt could be had); *hash is
// then left unchanged.
bool HashPassword(const wxString& text, wxString* hash, wxString* error,
                  const std::vector<const char*>& methods = kPasswordHashMethods);

// True for a stored value made by HashPassword (a "$<method>$" crypt string),
// false for the empty value and for a value in the old scrambled form.
bool IsPasswordHash(const wxString& stored);

// Whether entry is the password stored (in either form). An empty stored
// value means no password and matches only the empty entry.
enum class PasswordMatch
{
    No,
    Yes,
    YesOldForm, // right, but stored in the old scrambled form
};
PasswordMatch MatchPassword(const wxString& entry, const wxString& stored);
inline bool PasswordMatches(const wxString& entry, const wxString& stored)
{
    return MatchPassword(entry, stored) != PasswordMatch::No;
}

// Checks entry against "/User/Password" of the installed settings store. A
// right entry against a value in the old form stores the hash in its place
// (if no hash can be made the old value stays, and the log says why).
bool CheckStoredPassword(const wxString& entry);

// Stores the hash of text as the password ("" removes it). False, with the
// reason in *error, when no hash could be made; the stored value then stays
// as it was.
bool StorePassword(const wxString& text, wxString* error);

// The old scrambled form, kept to recognise values written by earlier
// versions. The 67 characters it knows: the space, A-Z, Ä Ö Ü, ß, 0-9, a-z.
extern const wchar_t* const kPasswordAlphabet;
// The substitution table: the same 67 characters in another order.
extern const wchar_t* const kPasswordTable;

// Each character of text replaced by the table character at its alphabet
// position. A character outside the alphabet (a small umlaut, an accent, a
// sign) is kept as it is: the table holds alphabet characters only, so no
// such character can collide with a scrambled one.
wxString ScramblePassword(const wxString& text);

} // namespace bv
