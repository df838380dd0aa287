#pragma once
// Asks for a new PIN of the telephone system: entered, then repeated.
#include <string>
#include <wx/string.h>
#include <wx/window.h>

namespace bv {

// Shows the two entry dialogs (the first pre-filled with the current PIN);
// each field takes at most four characters. Returns true with the new PIN's
// four characters (cp1252) when both entries were confirmed, agree, have four
// characters and cp1252 holds them all. A shorter entry, a character cp1252
// lacks or a mismatch is reported and gives false; Cancel in either dialog
// gives false without a message.
bool AskNewPin(wxWindow* parent, const wxString& currentPin, std::string* pin);

} // namespace bv
