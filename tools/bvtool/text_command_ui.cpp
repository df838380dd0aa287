/*
 * Turns a device command's callbacks into lines on one stream. BeginCommand and SetStatus write
 * kept lines, ShowProgress rewrites one progress line, and EndCommand closes it and adds the error
 * text for result 2. Line is the single writer. m_open and m_progress hold the progress that is
 * still pending, and CloseProgress finishes it before anything else is written.
 */
#include "tools/bvtool/text_command_ui.h"
#include "config/bvtext.h"

#include <algorithm>

#include <unistd.h>
#include <wx/time.h>

namespace bvtool {

TextCommandUi::TextCommandUi(std::FILE* out, bool quiet, int terminal)
    : m_out(out), m_quiet(quiet), m_terminal(terminal < 0 ? ::isatty(::fileno(out)) == 1 : terminal != 0)
{
}

void TextCommandUi::Line(const wxString& text, bool keep)
{
    if (m_quiet)
        return;
    if (!m_terminal) {
        if (!keep) {
            m_progress = text; // written when the next step comes
            return;
        }
        CloseProgress();
        std::fprintf(m_out, "%s\n", static_cast<const char*>(text.utf8_str()));
        std::fflush(m_out);
        return;
    }
    // Padding to 60 columns overwrites what a longer earlier progress text left after the carriage
    // return.
    std::fprintf(m_out, "\r%-60s", static_cast<const char*>(text.utf8_str()));
    if (keep) {
        std::fputc('\n', m_out);
        m_open = false;
    } else {
        m_open = true;
    }
    std::fflush(m_out);
}

void TextCommandUi::CloseProgress()
{
    if (m_quiet)
        return;
    if (m_open) {
        std::fputc('\n', m_out);
        m_open = false;
    }
    if (!m_progress.empty()) {
        std::fprintf(m_out, "%s\n", static_cast<const char*>(m_progress.utf8_str()));
        m_progress.clear();
    }
}

void TextCommandUi::BeginCommand(Kind, const wxString& title)
{
    if (!title.empty())
        Line(title, true);
    m_lastPercent = -1;
}

void TextCommandUi::SetStatus(const wxString& text, bool final)
{
    Line(text, true);
}

void TextCommandUi::ShowProgress(unsigned position, unsigned range)
{
    // Position 50 of 200 gives 25, and a position past the range counts as 100. Range 0 gives -2,
    // which no real percentage can be; it marks progress without a total.
    const int percent = range ? static_cast<int>(100.0 * std::min(position, range) / range) : -2;
    // On a terminal a call is skipped when its percentage equals the last drawn one, or when it is
    // under 100 % and comes less than 100 ms after the last draw. A negative difference, from the
    // low word of the clock wrapping, never skips.
    const long now = static_cast<long>(wxGetLocalTimeMillis().GetLo());
    // Away from a terminal nothing is drawn: every position is kept.
    if (m_terminal &&
        ((range && percent == m_lastPercent) || (percent < 100 && now - m_lastDraw >= 0 && now - m_lastDraw < 100)))
        return;
    m_lastPercent = percent;
    m_lastDraw = now;
    // Without a total (call records before a command) only the bytes so far.
    const wxString amount = range ? wxString::Format(wxT("%3d %% (%u/%u)"), percent, position, range)
                                  : wxString::Format(wxT("%u bytes"), position);
    Line(BV_TR("Daten werden übertragen...") + wxT(" ") + amount, false);
}

void TextCommandUi::EndCommand(int result, const wxString& errorText)
{
    CloseProgress();
    if (result == 2)
        std::fprintf(m_out, "%s\n", static_cast<const char*>(errorText.utf8_str()));
    std::fflush(m_out);
}

} // namespace bvtool
