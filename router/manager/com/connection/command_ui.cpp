/*
 * Supplies the CommandUi used when nothing else is registered: a silent one that writes to the
 * log. DefaultCommandUi returns the registered interface, or the silent one while none is set. The
 * registered pointer is not owned, so its object must outlive its registration.
 */
#include "com/connection/command_ui.h"

#include <wx/log.h>

namespace bv {

namespace {

// Without a user interface: failures go to the log.
class SilentCommandUi : public CommandUi
{
public:
    void EndCommand(int result, const wxString& errorText) override
    {
        // Only result 2 is logged; every other result ends quietly.
        if (result == 2)
            wxLogMessage(wxT("%s"), errorText);
    }
    bool OfferResend(const wxString& text) override
    {
        wxLogMessage(wxT("%s"), text);
        // Always declines the resend after logging the offer.
        return false;
    }
};

SilentCommandUi g_silent;
CommandUi* g_default = nullptr;

} // namespace

CommandUi& DefaultCommandUi()
{
    return g_default ? *g_default : g_silent;
}

void SetDefaultCommandUi(CommandUi* ui)
{
    // A null pointer restores the silent fallback.
    g_default = ui;
}

} // namespace bv
