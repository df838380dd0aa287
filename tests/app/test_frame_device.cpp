// Reading a device through the frame end to end: the real serial connection
// talks to the device simulator behind a pseudo-terminal, and the record it
// reads replaces the frame's document and fills the tree.
#include "app/device_frame_fixture.h"
#include "app/test_document_support.h"
#include "pages/extensions_page.h"
#include "pages/new_extension_dialog.h"
#include "pages/pbx_settings_page.h"

#include <wx/modalhook.h>
#include <wx/dialog.h>
#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>

using namespace bv;
using namespace bvtest;

namespace {

// Lets the first dialog that match accepts really run and calls act inside
// its modal loop shortly after it appeared; act must end the dialog. Every
// other dialog is answered with Yes without being shown.
class InsideDialog : public wxModalDialogHook
{
public:
    InsideDialog(std::function<bool(wxDialog*)> match, std::function<void(wxDialog*)> act)
        : m_match(std::move(match)), m_act(std::move(act))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_acted = true;
            m_act(m_dialog);
        });
        Register();
    }
    ~InsideDialog() override { Unregister(); }
    bool Acted() const { return m_acted; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (m_dialog || !m_match(dialog))
            return wxID_YES;
        m_dialog = dialog;
        m_timer.StartOnce(150);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<bool(wxDialog*)> m_match;
    std::function<void(wxDialog*)> m_act;
    wxTimer m_timer;
    wxDialog* m_dialog = nullptr;
    bool m_acted = false;
};

// Answers a message box that the platform itself runs (not a toolkit event
// loop) as its button would.
void RespondToMessageBox(wxDialog* box, int gtkResponse)
{
    using Respond = void (*)(void*, int);
    auto respond = reinterpret_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    ASSERT_NE(respond, nullptr);
    respond(box->GetHandle(), gtkResponse);
}
constexpr int kGtkResponseNo = -9;

using FrameDeviceTest = DeviceFrameTest;

TEST_F(FrameDeviceTest, ATelephoneSystemReadFromTheDeviceAppearsInTheTreeWithItsPages)
{
    FrameOnDevice(1025);
    frame->ReadConfiguration();
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1025u);
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_EQ(TopLevelLabels(), (std::vector<std::string>{"Durchwahlen", "Anlagenkonfiguration", "Kurzwahlen",
                                                          "Sperrnummern", "Least Cost Router", "Gesprächsprotokoll",
                                                          "Statistik"}));
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_EQ(CurrentTopic(), "user.htm");
}

TEST_F(FrameDeviceTest, ARouterReadFromTheDeviceReplacesTheDocumentAndArmsTheTimer)
{
    settings::Write(settings::AutoRead, 3);
    FrameOnDevice(1);
    frame->ReadConfiguration();
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1u);
    EXPECT_EQ(frame->GetConfig()->GetSerialNumber(), device.Device().App().Image().GetSerialNumber());
    EXPECT_EQ(SelectedLabel(), "Information");
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_EQ(frame->GetReadTimer().GetInterval(), 3 * 60 * 1000);
}

// The automatic read falls due while a page's handler waits in a dialog: no
// read may destroy the page under it. The read waits and follows as soon as
// the dialog has closed and the handler has returned.
TEST_F(FrameDeviceTest, TheTimerReadWaitsForAPageDialogAndFollowsRightAfterIt)
{
    struct Case
    {
        const char* name;
        const char* page;
        std::function<void(wxWindow*)> trigger;  // starts the handler with its dialog
        std::function<bool(wxDialog*)> isTarget; // the dialog to run for real
        std::function<void(wxDialog*)> close;    // ends it as the user would
        std::function<void(wxWindow*)> after;    // touches the page once the handler returned
    };
    const std::vector<Case> cases = {
        {"line-type question", "Anlagenkonfiguration",
         [](wxWindow* page) {
             auto* radio = dynamic_cast<wxRadioButton*>(page->FindWindow(PbxSettingsPage::kIdPointToPoint));
             ASSERT_NE(radio, nullptr);
             radio->SetValue(true);
             wxCommandEvent event(wxEVT_RADIOBUTTON, PbxSettingsPage::kIdPointToPoint);
             event.SetEventObject(radio);
             event.SetInt(1);
             radio->GetEventHandler()->ProcessEvent(event);
         },
         [](wxDialog* d) { return dynamic_cast<wxMessageDialog*>(d) != nullptr; },
         [](wxDialog* d) { RespondToMessageBox(d, kGtkResponseNo); },
         [](wxWindow* page) {
             // No: the handler has put the old line type back on its page.
             auto* multi = dynamic_cast<wxRadioButton*>(page->FindWindow(PbxSettingsPage::kIdMultiDevice));
             ASSERT_NE(multi, nullptr);
             EXPECT_TRUE(multi->GetValue());
         }},
        {"new extension dialog", "Durchwahlen",
         [](wxWindow* page) {
             wxCommandEvent event(wxEVT_BUTTON, ExtensionsPage::kIdNew);
             event.SetEventObject(page->FindWindow(ExtensionsPage::kIdNew));
             page->GetEventHandler()->ProcessEvent(event);
         },
         [](wxDialog* d) { return dynamic_cast<NewExtensionDialog*>(d) != nullptr; },
         [](wxDialog* d) { d->EndModal(wxID_CANCEL); },
         [](wxWindow* page) { EXPECT_TRUE(page->IsShown()); }},
    };

    settings::Write(settings::AutoRead, 1);
    FrameOnDevice(1025);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->ReadConfiguration();
        DeviceConfig* before = frame->GetConfig();
        ASSERT_NE(before, nullptr);
        wxWindow* page = ShowPage(c.page);
        ASSERT_NE(page, nullptr);
        const int readsBefore = device.Device().App().ReadRequests();

        struct Seen
        {
            bool blocked = false;
            bool pending = false;
            int reads = -1;
            DeviceConfig* record = nullptr;
        } inside;
        answer.Unregister();
        {
            InsideDialog driver(c.isTarget, [&](wxDialog* dialog) {
                inside.blocked = !frame->MayReplacePages();
                frame->GetReadTimer().Notify(); // the interval is over now
                Pump(700);                      // retries and idle time pass with the dialog open
                inside.pending = frame->IsReadPending();
                inside.reads = device.Device().App().ReadRequests();
                inside.record = frame->GetConfig();
                c.close(dialog);
            });
            c.trigger(page);
            EXPECT_TRUE(driver.Acted());
            // The handler has returned on its living page; the read is still due.
            EXPECT_EQ(frame->GetConfig(), before);
            c.after(page);
            EXPECT_TRUE(frame->IsReadPending());
            Pump(300);
        }
        answer.Register();
        EXPECT_TRUE(inside.blocked);
        EXPECT_TRUE(inside.pending);
        EXPECT_EQ(inside.reads, readsBefore);
        EXPECT_EQ(inside.record, before);
        // Right after, not one interval later.
        EXPECT_EQ(device.Device().App().ReadRequests(), readsBefore + 1);
        EXPECT_NE(frame->GetConfig(), before);
        EXPECT_FALSE(frame->IsReadPending());
        EXPECT_EQ(SelectedLabel(), "Durchwahlen");
        EXPECT_TRUE(frame->GetReadTimer().IsRunning());
        EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    }
}

// The automatic read falls due while the user chooses a file to open (or a
// type for "Neu"): the file or the new document the user chose stays, no read
// replaces it, and the interval starts again from the moment it came.
TEST_F(FrameDeviceTest, AnOpenOrNewDuringADueReadRestartsTheIntervalInsteadOfReading)
{
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    const wxString file = home + wxT("/due-read.cnf");
    {
        DeviceConfig saved;
        saved.ApplyDefaults(1);
        saved.SetAreaCode(wxT("0421"));
        ASSERT_TRUE(saved.Save(file));
    }
    // "Öffnen": a real modal dialog stands in for the file chooser.
    struct ModalOpenUi : ScriptedDocumentUi
    {
        wxWindow* parent = nullptr;
        wxString ChooseFileToOpen() override
        {
            wxDialog chooser(parent, wxID_ANY, BV_U8("Öffnen"));
            return chooser.ShowModal() == wxID_OK ? ScriptedDocumentUi::ChooseFileToOpen() : wxString();
        }
    };

    settings::Write(settings::AutoRead, 1);
    FrameOnDevice(1);
    frame->ReadConfiguration();
    ASSERT_NE(frame->GetConfig(), nullptr);
    ModalOpenUi ui;
    ui.parent = frame;
    ui.openPath = file;

    struct Case
    {
        const char* name;
        int command;
        std::function<bool(wxDialog*)> isTarget;
    };
    const std::vector<Case> cases = {
        {"open", kIdOpen, [](wxDialog* d) { return d->GetTitle() == BV_U8("Öffnen"); }},
        {"new", kIdNew, [](wxDialog* d) { return dynamic_cast<wxSingleChoiceDialog*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int readsBefore = device.Device().App().ReadRequests();
        bool pendingInside = false;
        answer.Unregister();
        {
            InsideDialog driver(c.isTarget, [&](wxDialog* dialog) {
                frame->GetReadTimer().Notify(); // the interval is over now
                Pump(300);
                pendingInside = frame->IsReadPending();
                dialog->EndModal(wxID_OK);
            });
            Command(c.command);
            EXPECT_TRUE(driver.Acted());
            Pump(700); // the retries of a waiting read would have run by now
        }
        answer.Register();
        EXPECT_TRUE(pendingInside);
        EXPECT_EQ(device.Device().App().ReadRequests(), readsBefore);
        EXPECT_FALSE(frame->IsReadPending());
        ASSERT_NE(frame->GetConfig(), nullptr);
        if (c.command == kIdOpen) {
            EXPECT_EQ(frame->GetConfig()->GetAreaCode(), wxT("0421"));
        }
        // A fresh interval, counted from the open or new.
        EXPECT_TRUE(frame->GetReadTimer().IsRunning());
        EXPECT_EQ(frame->GetReadTimer().GetInterval(), 60 * 1000);
        EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    }
}

// Closing the window while a page's dialog is open waits for the dialog too:
// the window goes once the page's handler has returned.
TEST_F(FrameDeviceTest, ClosingUnderAPageDialogWaitsForTheDialog)
{
    FrameOnDevice(1025);
    frame->ReadConfiguration();
    wxWindow* page = ShowPage("Durchwahlen");
    ASSERT_NE(page, nullptr);
    wxWeakRef<wxWindow> alive(frame);
    bool shownInside = false;
    answer.Unregister();
    {
        InsideDialog driver([](wxDialog* d) { return dynamic_cast<NewExtensionDialog*>(d) != nullptr; },
                            [&](wxDialog* dialog) {
                                frame->Close(false);
                                Pump(300);
                                shownInside = alive && frame->IsShown();
                                dialog->EndModal(wxID_CANCEL);
                            });
        wxCommandEvent event(wxEVT_BUTTON, ExtensionsPage::kIdNew);
        event.SetEventObject(page->FindWindow(ExtensionsPage::kIdNew));
        page->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(driver.Acted());
        EXPECT_TRUE(alive); // the handler returned on a living page
        Pump(400);
    }
    answer.Register();
    EXPECT_TRUE(shownInside);
    EXPECT_FALSE(alive);
    if (!alive)
        frame = nullptr; // gone: nothing left for the fixture to close
}

// The tree's items in tree order, children after their parent.
void TreeItems(wxTreeCtrl* tree, const wxTreeItemId& parent, std::vector<wxTreeItemId>& items)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = tree->GetFirstChild(parent, cookie); it.IsOk(); it = tree->GetNextChild(parent, cookie)) {
        items.push_back(it);
        TreeItems(tree, it, items);
    }
}

bool IsWithin(wxWindow* window, wxWindow* ancestor)
{
    for (; window; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

class TreeKeyboardTest : public DeviceFrameTest, public ::testing::WithParamInterface<unsigned>
{
};

// Arrow keys (real key events) walk the tree down through every page of the
// device type and back up: the focus stays in the tree, every page is shown
// on its way, and the configuration keeps every byte and stays unmodified.
// Tab and Enter then go into the page shown, still without changing a byte.
TEST_P(TreeKeyboardTest, ArrowKeysMoveThroughEveryPageAndChangeNothing)
{
    FrameOnDevice(GetParam());
    frame->ReadConfiguration();
    ASSERT_NE(frame->GetConfig(), nullptr);
    DeviceConfig* config = frame->GetConfig();
    const std::string before = config->SaveToBuffer();
    wxTreeCtrl* tree = frame->GetTree();
    std::vector<wxTreeItemId> items;
    TreeItems(tree, tree->GetRootItem(), items);
    ASSERT_GE(items.size(), 8u);
    std::vector<std::string> labels;
    for (const wxTreeItemId& item : items)
        labels.push_back(std::string(tree->GetItemText(item).utf8_str()));

    frame->Raise();
    tree->SetFocus();
    Pump(100);
    ASSERT_EQ(wxWindow::FindFocus(), tree);
    wxUIActionSimulator sim;
    std::vector<std::string> visited{SelectedLabel()};
    std::vector<std::string> focusLost;
    auto press = [&](int key) {
        sim.Char(key);
        Pump(120);
        visited.push_back(SelectedLabel());
        if (wxWindow::FindFocus() != tree)
            focusLost.push_back(SelectedLabel());
    };
    for (std::size_t i = 1; i < items.size(); ++i)
        press(WXK_DOWN);
    for (std::size_t i = 1; i < items.size(); ++i)
        press(WXK_UP);

    std::vector<std::string> expected = labels;
    expected.insert(expected.end(), labels.rbegin() + 1, labels.rend());
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(focusLost.empty()) << "the focus left the tree at " << focusLost.front();
    EXPECT_EQ(frame->GetConfig(), config);
    EXPECT_TRUE(config->SaveToBuffer() == before) << "a byte of the configuration changed";
    EXPECT_FALSE(config->IsModified());

    // Tab goes into the shown page; Enter on the tree does the same.
    ShowPage("Gebühreneinstellungen");
    tree->SetFocus();
    Pump(60);
    wxWindow* page = frame->GetCurrentDescriptor()->GetPage();
    ASSERT_NE(page, nullptr);
    sim.Char(WXK_TAB);
    Pump(120);
    EXPECT_TRUE(IsWithin(wxWindow::FindFocus(), page));
    tree->SetFocus();
    Pump(60);
    sim.Char(WXK_RETURN);
    Pump(120);
    EXPECT_TRUE(IsWithin(wxWindow::FindFocus(), page));
    EXPECT_EQ(SelectedLabel(), "Gebühreneinstellungen");
    EXPECT_TRUE(config->SaveToBuffer() == before);
    EXPECT_FALSE(config->IsModified());
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
}

INSTANTIATE_TEST_SUITE_P(RouterAndTelephoneSystem, TreeKeyboardTest, ::testing::Values(1u, 1025u));

} // namespace
