#pragma once
// A short hint beside an entry field that has just refused a keystroke: what
// the field takes ("Nur Ziffern, höchstens 14."). It shows in a small box
// under the field and, when the field sits in a frame with a status bar, in
// the status bar as well, for a few seconds or until the field loses the
// focus. It never takes the focus, so typing goes on.
#include <wx/string.h>
#include <wx/window.h>

namespace bv {

void ShowInputHint(wxWindow* field, const wxString& text);

// The text of the hint box while it is shown, else empty (tests).
wxString CurrentInputHint();
// Hides the hint box at once (tests, and a field that goes away).
void HideInputHint();

} // namespace bv
