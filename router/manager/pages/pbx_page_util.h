#pragma once
// Helpers shared by the telephone-system pages (extensions, line and PBX
// settings, speed dials, blocked numbers): whether the record has a dial-plan
// store they can edit, the notice they show instead of controls when it has
// none, and the conversions between the store's 8-bit texts and the controls.
#include <string>
#include <utility>
#include <vector>
#include <wx/control.h>
#include <wx/sizer.h>
#include <wx/string.h>
#include <wx/window.h>

namespace bv {

class DeviceConfig;

// True when the record's device type has a dial-plan store and the store's
// structure is sound. Type 1027 counts as a telephone system but has no
// store; a damaged block cannot be edited safely. Neither touches the store.
bool HasEditableStore(const DeviceConfig* config);

// Fills a page that cannot edit the store with a titled, read-only notice
// saying why (no store for the type, or a damaged one).
void BuildStoreNotice(wxWindow* page, const DeviceConfig* config, const wxString& title);

// When the store refuses an input for want of room: a message box saying so,
// how much room is left and what to do.
wxString StoreFullMessage(const DeviceConfig* config);
void ReportStoreFull(wxWindow* parent, const DeviceConfig* config);
// How full the store is, as the list pages show it below their lists.
wxString StoreFillText(const DeviceConfig* config);

// Checks a number typed into a field of the store (pasted text can get past
// the keyboard filter): digits only, at most DialPlanStore::kMaxNumberLength
// of them. On failure a message box names the rule and false is returned.
bool CheckStoreNumber(wxWindow* parent, const std::string& number);

// Store text (cp1252) to and from the controls.
inline wxString StoreText(const std::string& bytes);
std::string StoreBytes(const wxString& text);

// A titled group (static box sizer) whose frame asks only for the room of its
// title: the toolkit's own static box would ask for the rectangle its
// children cover at their current places, which feeds back into every layout.
wxStaticBoxSizer* MakeTitledGroup(wxWindow* parent, const wxString& title, int orient);

// Whether text consists of the digits 0 to 9 only (the empty text counts).
bool IsDigits(const std::string& text);
// Whether text begins with prefix.
inline bool BeginsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Width of a text in a window's font.
int TextWidth(wxWindow* window, const wxString& text);

} // namespace bv

#include "config/cp1252.h"

inline wxString bv::StoreText(const std::string& bytes) { return FromCp1252(bytes); }
