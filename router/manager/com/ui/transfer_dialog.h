#pragma once
// TransferDialog: shown while a read or write runs. Animation (1002) from
// "filecopy.gif", status text (1001), gauge (1000, range 10 at first) and an
// OK button (5100) that stays disabled until the command's final word, and
// "Abbrechen" (wxID_CANCEL; also Escape and the close box) enabled while the
// command runs. The other top-level windows are disabled while it exists. It
// is shown without being modal; only the final status (an error) makes it
// modal until OK.
#include <memory>

#include <wx/dialog.h>

class TransferAnimation;
class wxButton;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class TransferDialog : public wxDialog
{
public:
    enum
    {
        kIdGauge = 1000,
        kIdText = 1001,
        kIdAnimation = 1002,
        kIdOk = 5100,
        kIdCancel = wxID_CANCEL,
    };

    // animationFile: the GIF to play (normally <program dir>/filecopy.gif).
    TransferDialog(wxWindow* parent, const wxString& title, const wxString& animationFile);
    ~TransferDialog() override;

    // Sets the text; not final: processes pending events once (repaint);
    // final: stops the animation, enables OK and waits modally for it.
    void SetStatus(const wxString& text, bool final);
    // "Daten werden übertragen...", then the gauge's range and value.
    void ShowProgress(unsigned position, unsigned range);

    // Hiding the dialog gives the other windows their input back.
    bool Show(bool show = true) override;

    wxString GetStatusText() const;
    wxGauge* GetGauge() const { return m_gauge; }
    TransferAnimation* GetAnimation() const { return m_animation; }
    wxButton* GetOkButton() const { return m_ok; }
    wxButton* GetCancelButton() const { return m_cancel; }
    // True once the user asked to cancel the running command.
    bool CancelRequested() const { return m_cancelRequested; }

    // Lets the toolkit process pending events (paint, the animation's timer)
    // without waiting; at most every few milliseconds unless forced.
    void Pump(bool force = false);

private:
    void OnClose(wxCloseEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void RequestCancel();

    TransferAnimation* m_animation = nullptr;
    wxStaticText* m_text = nullptr;
    wxString m_statusWrapped; // the final text as given, when Wrap broke it into lines
    wxGauge* m_gauge = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    bool m_cancelRequested = false;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    long m_lastPump = 0;
};
