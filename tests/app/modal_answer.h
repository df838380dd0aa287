#pragma once
// Answers modal dialogs in GUI tests instead of showing them: every dialog is
// recorded (message boxes with their text, caption and style) and ShowModal
// returns the configured answer at once. Unexpected dialogs therefore never
// hang a test; a test asserts on what was recorded.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace bvtest {

struct RecordedDialog
{
    wxString message;
    wxString caption;
    long style = 0;
};

class ModalAnswer : public wxModalDialogHook
{
public:
    explicit ModalAnswer(int answer = wxID_OK) : m_answer(answer) { Register(); }
    ~ModalAnswer() override { Unregister(); }

    void SetAnswer(int answer) { m_answer = answer; }
    const std::vector<RecordedDialog>& Dialogs() const { return m_dialogs; }
    void Clear() { m_dialogs.clear(); }
    // UTF-8 text of dialog i, for readable test output.
    std::string Message(size_t i) const { return i < m_dialogs.size() ? std::string(m_dialogs[i].message.utf8_str()) : std::string(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        RecordedDialog rec;
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            rec.message = box->GetMessage();
            rec.caption = box->GetTitle();
            rec.style = box->GetMessageDialogStyle();
        } else {
            rec.caption = dialog->GetTitle();
            // The transfer dialog's final word is its status text (1001).
            if (auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(1001)))
                rec.message = text->GetLabel();
        }
        m_dialogs.push_back(rec);
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    std::vector<RecordedDialog> m_dialogs;
};

} // namespace bvtest
