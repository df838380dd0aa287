#pragma once
// "Kennwort eingeben": the new manager password and its repetition, both
// limited to letters and digits by their validators.
#include <wx/dialog.h>
#include <wx/string.h>

namespace bv {

class PasswordChangeDialog : public wxDialog
{
public:
    explicit PasswordChangeDialog(wxWindow* parent);

    // The field contents as the validators copied them at OK.
    const wxString& GetNewPassword() const { return m_newPassword; }
    const wxString& GetRepeat() const { return m_repeat; }

private:
    wxString m_newPassword;
    wxString m_repeat;
};

} // namespace bv
