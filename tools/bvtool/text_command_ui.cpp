#include "tools/bvtool/text_command_ui.h"

#include <algorithm>

#include <wx/time.h>

namespace bvtool {

void TextCommandUi::Line(const wxString& text, bool keep)
{
    if (m_quiet)
        return;
    std::fprintf(m_out, "\r%-60s", static_cast<const char*>(text.utf8_str()));
    if (keep) {
        std::fputc('\n', m_out);
        m_open = false;
    } else {
        m_open = true;
    }
    std::fflush(m_out);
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
    const int percent = range ? static_cast<int>(100.0 * std::min(position, range) / range) : -2;
    const long now = static_cast<long>(wxGetLocalTimeMillis().GetLo());
    if ((range && percent == m_lastPercent) || (percent < 100 && now - m_lastDraw >= 0 && now - m_lastDraw < 100))
        return;
    m_lastPercent = percent;
    m_lastDraw = now;
    // Without a total (call records before a command) only the bytes so far.
    const wxString amount = range ? wxString::Format(wxT("%3d %% (%u/%u)"), percent, position, range)
                                  : wxString::Format(wxT("%u bytes"), position);
    Line(wxString::FromUTF8("Daten werden übertragen... ") + amount, false);
}

void TextCommandUi::EndCommand(int result, const wxString& errorText)
{
    if (m_open && !m_quiet) {
        std::fputc('\n', m_out);
        m_open = false;
    }
    if (result == 2)
        std::fprintf(m_out, "%s\n", static_cast<const char*>(errorText.utf8_str()));
    std::fflush(m_out);
}

} // namespace bvtool
