#pragma once
// The command-line face of a device command: status texts and a progress
// line on standard error ("\r" updates, at most ten a second), the error
// text at the end.
#include <cstdio>

#include "com/connection/command_ui.h"

namespace bvtool {

class TextCommandUi : public bv::CommandUi
{
public:
    explicit TextCommandUi(std::FILE* out = stderr, bool quiet = false) : m_out(out), m_quiet(quiet) {}

    void BeginCommand(Kind kind, const wxString& title) override;
    void SetStatus(const wxString& text, bool final) override;
    void ShowProgress(unsigned position, unsigned range) override;
    void EndCommand(int result, const wxString& errorText) override;

private:
    void Line(const wxString& text, bool keep);

    std::FILE* m_out;
    bool m_quiet;
    bool m_open = false;   // a progress line without its newline yet
    long m_lastDraw = -1000;
    int m_lastPercent = -1;
};

} // namespace bvtool
