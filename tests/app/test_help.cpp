// The help book and the help commands: every page topic is a real page of
// both books, F1 opens the topic of the selected page, "Inhalt" the start
// of the book.
#include "app/frame_fixture.h"
#include "core/program_dir.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/wfstream.h>

#include <memory>
#include <set>

using namespace bv;
using namespace bvtest;

namespace {

// The topics that both books must hold: each one has to be a readable member of some length with a
// heading and a table or paragraph, and has to appear once among the pages listed in the book's
// contents.
const char* const kTopics[] = {"menu.htm",    "user.htm",     "extport.htm",   "speeddial.htm",
                               "forbnumbers.htm", "lcrinfo.htm", "lcrstatus.htm", "lcrconfig.htm",
                               "lcraoc.htm",  "lcrnumber.htm", "lcrprovider.htm", "protocol.htm",
                               "compare.htm"};

// The program directory: the test program sits beside the manager.
wxString BinDir()
{
    // The result is joined to file names with no separator in between, so it has to end with one.
    return ProgramDirectory();
}

// Handlers of wxFileSystem are registered for the whole process, so the check keeps repeated calls
// from adding a second archive handler. The probe path only has to carry the "#zip:" protocol for
// a handler able to read zip members to claim it.
void EnsureArchiveHandler()
{
    if (!wxFileSystem::HasHandlerForPath(wxT("x.htb#zip:x")))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

// Opens the member name inside the archive book through the "book#zip:name" location and reads it
// whole as UTF-8 text. A missing book or member gives an empty string, so the callers' length and
// content checks fail instead of crashing. The archive handler must be registered first.
wxString ReadFromBook(const wxString& book, const wxString& name)
{
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(book + wxT("#zip:") + name));
    if (!file)
        return wxString();
    wxStringOutputStream out(nullptr, wxConvUTF8);
    file->GetStream()->Read(out);
    return out.GetString();
}

// The help viewer's window, when it is open.
wxHtmlHelpFrame* HelpFrame()
{
    // Only a shown help frame counts, so a hidden viewer among the top-level windows is not taken
    // for the open one.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<wxHtmlHelpFrame*>(w); f && f->IsShown())
            return f;
    return nullptr;
}

// Empty when no viewer is open or it lacks its inner windows; EndsWith then fails and the message
// shows the empty location.
std::string OpenedPage()
{
    wxHtmlHelpFrame* f = HelpFrame();
    if (!f || !f->GetHelpWindow() || !f->GetHelpWindow()->GetHtmlWindow())
        return std::string();
    return std::string(f->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().utf8_str());
}

// The size check comes first so that the start offset cannot wrap for a short text;
// "…#zip:menu.htm" ends with "menu.htm", while "m.htm" ends with neither.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HelpBook, BothBooksHoldARealPageForEveryTopicAndTheirContentsAndIndex)
{
    EnsureArchiveHandler();
    // Both books are checked twice: their raw members through the archive, then their project data
    // as the help viewer loads it.
    for (const wxString& book : {BinDir() + wxT("manual.htb"), BinDir() + wxT("en/manual.htb")}) {
        SCOPED_TRACE(std::string(book.utf8_str()));
        ASSERT_TRUE(wxFileExists(book));
        for (const char* topic : kTopics) {
            const wxString page = ReadFromBook(book, BV_U8(topic));
            EXPECT_GT(page.length(), 800u) << topic;
            EXPECT_TRUE(page.Contains(wxT("<h1>"))) << topic;
            EXPECT_TRUE(page.Contains(wxT("<table")) || page.Contains(wxT("<p>"))) << topic;
        }

        wxHtmlHelpData data;
        // AddBook parses the book's own contents and index; exactly one book record must result,
        // and its start page is the one that "Inhalt" and context help without a record open.
        ASSERT_TRUE(data.AddBook(book));
        ASSERT_EQ(data.GetBookRecArray().size(), 1u);
        EXPECT_EQ(data.GetBookRecArray()[0].GetStart(), wxT("menu.htm"));
        std::set<wxString> listed;
        const wxHtmlHelpDataItems& items = data.GetContentsArray();
        // The contents entries' page names go into a set, so each topic is counted at most once
        // however often the contents list it.
        for (size_t i = 0; i < items.size(); ++i)
            listed.insert(items[i].page);
        for (const char* topic : kTopics)
            EXPECT_EQ(listed.count(BV_U8(topic)), 1u) << "contents lack " << topic;
        EXPECT_GT(data.GetIndexArray().size(), 50u);
    }
    // The German book speaks German, the English one English.
    EXPECT_TRUE(ReadFromBook(BinDir() + wxT("manual.htb"), wxT("user.htm")).Contains(wxT("Durchwahlen")));
    EXPECT_TRUE(ReadFromBook(BinDir() + wxT("en/manual.htb"), wxT("user.htm")).Contains(wxT("Extensions")));
}

// Registers the archive handler for the frame's help, and closes a help viewer left open before
// the frame fixture tears down; the pump lets that close be processed first.
class HelpTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        EnsureArchiveHandler();
    }
    void TearDown() override
    {
        if (wxHtmlHelpFrame* f = HelpFrame())
            f->Close(true);
        Pump(30);
        FrameTest::TearDown();
    }
    // A depth-first search over an explicit stack that skips the root, so any nested page can be
    // selected by label. The first match found is selected; when none matches, the test is marked
    // failed but goes on.
    void SelectLabel(const char* label)
    {
        wxTreeCtrl* tree = frame->GetTree();
        std::vector<wxTreeItemId> pending{tree->GetRootItem()};
        while (!pending.empty()) {
            wxTreeItemId item = pending.back();
            pending.pop_back();
            if (item != tree->GetRootItem() && tree->GetItemText(item) == BV_U8(label)) {
                tree->SelectItem(item);
                // Lets the selection change be handled and the page switched before the caller
                // sends its help command.
                Pump(30);
                return;
            }
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                pending.push_back(c);
        }
        ADD_FAILURE() << "no tree item " << label;
    }
};

TEST_F(HelpTest, ContextHelpOpensTheTopicOfTheSelectedPage)
{
    OpenFrame();
    // With only the start item in the tree, context help opens the book's start page.
    Command(kIdContextHelp); // the start page
    Pump(200);
    ASSERT_NE(HelpFrame(), nullptr);
    EXPECT_TRUE(EndsWith(OpenedPage(), "menu.htm")) << OpenedPage();

    // After the read, the first page is selected, so context help opens that page's topic without
    // any selection by the test.
    ReadType(1026);
    ASSERT_EQ(SelectedLabel(), "Durchwahlen");
    Command(kIdContextHelp);
    Pump(100);
    EXPECT_TRUE(EndsWith(OpenedPage(), "user.htm")) << OpenedPage();

    const std::pair<const char*, const char*> pages[] = {
        {"Anlagenkonfiguration", "extport.htm"}, {"Kurzwahlen", "speeddial.htm"},
        {"Sperrnummern", "forbnumbers.htm"},     {"Least Cost Router", "lcrinfo.htm"},
        {"Aktueller Status / Tracer", "lcrstatus.htm"}, {"Konfiguration", "lcrconfig.htm"},
        {"Gebühreneinstellungen", "lcraoc.htm"}, {"Rufnummern", "lcrnumber.htm"},
        {"Anbieter-Einstellungen", "lcrprovider.htm"}, {"Gesprächsprotokoll", "protocol.htm"},
    };
    // Each label is selected in turn, and context help must follow the new selection each time
    // rather than keep the topic already open in the viewer.
    for (const auto& [label, topic] : pages) {
        SelectLabel(label);
        Command(kIdContextHelp);
        Pump(60);
        EXPECT_TRUE(EndsWith(OpenedPage(), topic)) << label << ": " << OpenedPage();
    }

    // "Inhalt" opens the start of the book whatever is selected.
    Command(kIdHelpContents);
    Pump(100);
    EXPECT_TRUE(EndsWith(OpenedPage(), "menu.htm")) << OpenedPage();
}

TEST_F(HelpTest, TheF1KeyIsTheContextHelp)
{
    OpenFrame();
    ReadType(1026);
    SelectLabel("Kurzwahlen");
    frame->Raise();
    frame->GetTree()->SetFocus();
    Pump(100);
    wxUIActionSimulator sim;
    // A real F1 key event with the tree focused, so the key has to reach the frame's context help
    // through its accelerators rather than a direct command.
    sim.Char(WXK_F1);
    Pump(300);
    ASSERT_NE(HelpFrame(), nullptr);
    EXPECT_TRUE(EndsWith(OpenedPage(), "speeddial.htm")) << OpenedPage();
    // Shown as a page, not as its source text: the viewer knows its title.
    EXPECT_EQ(HelpFrame()->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle(), wxT("Kurzwahlen"));

    // BV_HELP_PNG=<file> keeps a picture of the screen with the help viewer.
    wxString png;
    // Only when the variable is set: the viewer is placed and raised, then the external import
    // command captures the root window into that file and is waited for.
    if (wxGetEnv(wxT("BV_HELP_PNG"), &png)) {
        HelpFrame()->SetSize(wxRect(120, 40, 980, 720));
        HelpFrame()->Raise();
        Pump(500);
        wxExecute(wxT("import -window root ") + png, wxEXEC_SYNC);
    }
}

} // namespace
