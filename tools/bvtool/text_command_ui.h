#pragma once
// The command-line face of a device command: status texts and progress on
// standard error, the error text at the end. On a terminal the progress is
// one line updated in place ("\r", at most ten times a second); into a file
// or a pipe (cron, systemd) every line stands on its own: the status texts,
// and the progress once per transfer, as it stood when the next step came.
#include <cstdio>

#include "com/connection/command_ui.h"

namespace bvtool {

class TextCommandUi : public bv::CommandUi
{
public:
    // terminal: whether out is a terminal; by default asked of out (isatty).
    explicit TextCommandUi(std::FILE* out = stderr, bool quiet = false, int terminal = -1);

    void BeginCommand(Kind kind, const wxString& title) override;
    void SetStatus(const wxString& text, bool final) override;
    void ShowProgress(unsigned position, unsigned range) override;
    void EndCommand(int result, const wxString& errorText) override;

private:
    void Line(const wxString& text, bool keep);
    // Ends the progress: the open line on a terminal gets its newline,
    // elsewhere the last progress text is written as a line of its own.
    void CloseProgress();

    std::FILE* m_out;
    bool m_quiet;
    bool m_terminal;
    bool m_open = false;   // terminal: a progress line without its newline yet
    wxString m_progress;   // not a terminal: the progress not written yet
    long m_lastDraw = -1000;
    int m_lastPercent = -1;
};

} // namespace bvtool
