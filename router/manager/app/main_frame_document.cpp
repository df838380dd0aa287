// Commands of the main frame that open documents, dialogs and help. Each has
// its own handler; the bodies are filled in by the work on document handling,
// the manager password, the small dialogs and help. Their enabling rules are
// already in force (main_frame.cpp).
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
    bind(kIdPassword, &MainFrame::ChangePassword);
    bind(kIdShowText, &MainFrame::ShowConfigurationText);
    bind(kIdAbout, &MainFrame::ShowAbout);
    bind(kIdHelpContents, &MainFrame::ShowHelpContents);
    bind(kIdContextHelp, &MainFrame::ShowContextHelp);
}

// Document handling: new (5002), open (5000), save (5003), save as (5004), print (1004).
void MainFrame::NewConfiguration() {}
void MainFrame::OpenConfiguration() {}
void MainFrame::SaveConfiguration() {}
void MainFrame::SaveConfigurationAs() {}
void MainFrame::PrintConfiguration() {}

// Manager password: the start-up prompt (true = go on) and command 1005.
bool MainFrame::CheckStartupPassword() { return true; }
void MainFrame::ChangePassword() {}

// Small dialogs: configuration text (1003), provider question (1017, then
// link->RunClearProvider), date and time (1023, then link->RunDateTime), about (5014).
void MainFrame::ShowConfigurationText() {}
void MainFrame::AskProviderAndClear() {}
void MainFrame::SetDeviceDateTime() {}
void MainFrame::ShowAbout() {}

// Help: the book is added to helpController at construction; contents (5015)
// and the current page's topic (5020, F1).
void MainFrame::AddHelpBook() {}
void MainFrame::ShowHelpContents() {}
void MainFrame::ShowContextHelp() {}
