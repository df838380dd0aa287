// The main frame's small dialogs: configuration text (1003), provider
// question (1017, then ClearProvider), date and time (1023, then DateTime)
// and the about box (5014). A failed command is reported by the command layer.
#include "app/main_frame.h"

#include "app/dialogs/manager_dialogs.h"
#include "com/connection/commands.h"
#include "config/device_config.h"

using namespace bv;

void MainFrame::ShowConfigurationText()
{
    if (!config)
        return;
    StoreCurrentPage(); // the text shows what the page shows
    ConfigTextDialog dialog(this, config->BuildReport());
    dialog.ShowModal();
}

void MainFrame::AskProviderAndClear()
{
    if (!config || !link)
        return;
    wxString provider;
    if (AskProvider(this, &provider))
        link->RunClearProvider(config, provider); // empty: all providers ("*")
}

void MainFrame::SetDeviceDateTime()
{
    if (!config || !link)
        return;
    DateTimeDialog dialog(this);
    if (dialog.ShowModal() == wxID_OK)
        link->RunDateTime(config, dialog.GetMoment());
}

void MainFrame::ShowAbout()
{
    AboutDialog dialog(this);
    dialog.ShowModal();
}
