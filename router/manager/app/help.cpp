// Help: the book "manual.htb" in the toolkit's help viewer; its contents
// (5015) and the topic of the page selected in the tree (5020, F1).
#include "app/main_frame.h"

#include "core/help_book.h"
#include "app/manager_app.h"
#include "app/page_descriptor.h"
#include "core/program_dir.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/sysopt.h>

using namespace bv;

void MainFrame::AddHelpBook()
{
    // The book is a zip archive read through the virtual file system; start-up
    // installs the archive handler, this makes sure of it.
    if (!wxFileSystem::HasHandlerForPath(wxT("manual.htb#zip:manual.hhp")))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    // The viewer shows a page as HTML only when its file type is "text/html".
    // The desktop's type database may name "*.htm" otherwise (it has been seen
    // to say "application/xhtml+xml"), and the pages then appear as source
    // text: the file system's own table of extensions says "text/html".
    wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);
    const ManagerApp* app = GetManagerApp();
    const wxString book = LocateHelpBook(ProgramDirectory(), app ? app->GetLanguageCode() : wxString());
    helpController->AddBook(book, false);
}

void MainFrame::ShowHelpContents()
{
    helpController->DisplayContents();
}

void MainFrame::ShowContextHelp()
{
    const wxTreeItemId selected = tree->GetSelection();
    auto* descriptor = selected.IsOk() ? dynamic_cast<PageDescriptor*>(tree->GetItemData(selected)) : nullptr;
    if (descriptor)
        helpController->Display(descriptor->GetHelpTopic());
    else
        helpController->DisplayContents();
}
