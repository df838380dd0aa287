#pragma once
// Asks for a new PIN of the telephone system: entered, then repeated.
#include <string>
#include <wx/string.h>
#include <wx/window.h>

namespace bv {

// Shows the two entry dialogs (the first pre-filled with the current PIN);
// each field takes at most four characters, and only what a telephone keypad
// dials (0 to 9, * and #); a refused key shows a hint naming the rule.
// Returns true with the new PIN's four characters when both entries were
// confirmed, agree, have four characters and are all keypad characters. A
// shorter entry, another character (pasted) or a mismatch is reported and
// gives false; Cancel in either dialog gives false without a message.
bool AskNewPin(wxWindow* parent, const wxString& currentPin, std::string* pin);

} // namespace bv
