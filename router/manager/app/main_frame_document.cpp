// Commands of the main frame that open documents, dialogs and help: the
// binding table. The handlers live with their areas: document commands in
// document_commands.cpp and print_command.cpp, the manager password in
// password_dialog.cpp, help in help.cpp, the small dialogs in
// main_frame_dialogs.cpp. Their enabling rules are in main_frame.cpp.
#include "app/main_frame.h"

#include "app/ids.h"

using namespace bv;

void MainFrame::BindDocumentCommands()
{
    auto bind = [this](int id, void (MainFrame::*handler)()) {
        Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    };
    bind(kIdNew, &MainFrame::NewConfiguration);
    bind(kIdOpen, &MainFrame::OpenConfiguration);
    bind(kIdSave, &MainFrame::SaveConfiguration);
    bind(kIdSaveAs, &MainFrame::SaveConfigurationAs);
    bind(kIdPrint, &MainFrame::PrintConfiguration);
    bind(kIdCompareFile, &MainFrame::CompareWithFile);
    bind(kIdCompareDevice, &MainFrame::CompareWithDevice);
    bind(kIdPassword, &MainFrame::ChangePassword);
    bind(kIdShowText, &MainFrame::ShowConfigurationText);
    bind(kIdAbout, &MainFrame::ShowAbout);
    bind(kIdHelpContents, &MainFrame::ShowHelpContents);
    bind(kIdContextHelp, &MainFrame::ShowContextHelp);
}
