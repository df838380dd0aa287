#pragma once
// Asks for a new PIN of the telephone system: entered, then repeated.
#include <string>
#include <wx/string.h>
#include <wx/window.h>

namespace bv {

// Shows the two entry dialogs (the first pre-filled with the current PIN).
// Returns true with the new PIN's four characters (cp1252) when both entries
// were confirmed, agree and have at least four characters; a longer entry is
// cut to four. A shorter entry or a mismatch is reported and gives false, as
// does Cancel in either dialog.
bool AskNewPin(wxWindow* parent, const wxString& currentPin, std::string* pin);

} // namespace bv
