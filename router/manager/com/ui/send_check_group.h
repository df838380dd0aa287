#pragma once
// The group every connection's settings dialog shows for sending: the check
// box "Vor dem Übertragen Unterschiede anzeigen" ("/ComConfig/DiffBeforeSend").
class wxCheckBox;
class wxStaticBoxSizer;
class wxWindow;

namespace bv {

// The group with its label and the check box, set from the settings store.
wxStaticBoxSizer* SendCheckGroup(wxWindow* parent, wxCheckBox** check);
// Stores the check box's state (on OK).
void ApplySendCheck(const wxCheckBox* check);

} // namespace bv
