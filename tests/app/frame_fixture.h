/*
 * Test fixture that runs a real MainFrame against settings redirected to a freshly emptied
 * directory under HOME, with dialogs answered by a ModalAnswer member and the device connection
 * swappable for a FakeLink. SetUp redirects the config variables and installs a settings store.
 * OpenFrame builds and shows the frame. Command and Enabled then send menu and update-UI events to
 * it, and the tree helpers read or select pages. TearDown closes the frame before it restores the
 * previous store.
 */
#pragma once
// A real MainFrame on a clean settings store, with dialogs answered by a
// modal hook and a scriptable device connection.
#include "app/ids.h"
#include "app/main_frame.h"
#include "app/manager_app.h"
#include "app/modal_answer.h"
#include "app/page_descriptor.h"
#include "app/page_host.h"
#include "core/settings.h"
#include "com/connection/bvcom.h"
#include "config/bvtext.h"
#include "config/device_config.h"
#include "support/gui_test_util.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

namespace bvtest {

// A connection whose commands succeed or fail as the test says and which
// records what it was asked to do.
class FakeLink : public CBVCom
{
public:
    // Written little-endian into the header on a successful read: 1025 (0x0401) becomes the bytes
    // 0x01, 0x04.
    unsigned readType = 1;
    int result = bv::kCommandSuccess;
    std::vector<std::string> calls;
    bv::DeviceConfig* lastConfig = nullptr;
    std::function<void()> duringRead; // runs inside the read, as events do while it waits

    // Records the call and runs duringRead before it checks result, so a failing read leaves the
    // record untouched.
    int GetConfig(bv::DeviceConfig* config) override
    {
        calls.push_back("GetConfig");
        if (duringRead)
            duringRead();
        if (result == bv::kCommandSuccess) {
            // As a device read does: raw bytes into the fresh record.
            const std::uint8_t type[2] = {std::uint8_t(readType & 0xFF), std::uint8_t(readType >> 8)};
            config->WriteHeaderBytes(bv::hdr::deviceType, type, 2);
        }
        return result;
    }
    int PutConfig(bv::DeviceConfig* config) override { return Record("PutConfig", config); }
    int ClearLast() override { return Record("ClearLast"); }
    int ClearAll() override { return Record("ClearAll"); }
    int Update() override { return Record("Update"); }
    int Defaults() override { return Record("Defaults"); }
    int AutoConf() override { return Record("AutoConf"); }
    int TraceOn() override { return Record("TraceOn"); }
    int TraceOff() override { return Record("TraceOff"); }
    void Configure() override { calls.push_back("Configure"); }

private:
    int Record(const char* what, bv::DeviceConfig* config = nullptr)
    {
        calls.push_back(what);
        // Commands without a record argument report the connection's command record instead.
        lastConfig = config ? config : GetCommandConfig();
        return result;
    }
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString base = home + wxT("/frame-test");
        // Removing the whole base directory means no config files from an earlier run reach this
        // test.
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base + wxT("/config"));
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), base + wxT("/global.conf"));
        // The replaced store is kept so TearDown can put it back.
        previous = bv::settings::InstallSettingsStore();
        // Clears the process-wide modified flag that an earlier test may have left set.
        bv::SetDocumentModified(false);
    }

    void TearDown() override
    {
        // The frame is closed while this test's settings store is still installed.
        CloseFrame();
        bv::settings::RestoreSettingsStore(previous);
    }

    MainFrame* OpenFrame()
    {
        // Any earlier frame is closed first, so the fixture holds at most one frame.
        CloseFrame();
        frame = new MainFrame(nullptr, wxID_ANY, BV_CAPTION);
        frame->Show();
        Pump(100);
        return frame;
    }

    void CloseFrame()
    {
        if (frame) {
            // Any dialog raised by the close gets wxID_YES. That answer stays in place for the
            // rest of the test.
            answer.SetAnswer(wxID_YES);
            frame->Close(true);
            // Nulled at once, so a second CloseFrame does nothing.
            frame = nullptr;
            Pump(20);
        }
    }

    // Installs a fake connection in the frame and returns it.
    FakeLink* UseFakeLink()
    {
        auto* link = new FakeLink;
        frame->ReplaceLink(link);
        return link;
    }

    // Reads a record of the given type through a fake connection.
    void ReadType(unsigned type)
    {
        FakeLink* link = UseFakeLink();
        link->readType = type;
        frame->ReadConfiguration();
        Pump(30);
    }

    void Command(int id, bool checked = false)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(frame);
        // A checkable item is set to the requested state and the event carries it as 1 or 0, the
        // way a real menu click reports it.
        if (wxMenuItem* item = frame->GetMenuBar()->FindItem(id); item && item->IsCheckable()) {
            item->Check(checked);
            ev.SetInt(checked ? 1 : 0);
        }
        frame->ProcessWindowEvent(ev);
    }

    bool Enabled(int id)
    {
        wxUpdateUIEvent ev(id);
        ev.SetEventObject(frame);
        frame->ProcessWindowEvent(ev);
        // When no handler decides, the command counts as enabled.
        return ev.GetSetEnabled() ? ev.GetEnabled() : true;
    }

    bool Checked(int id) { return frame->GetMenuBar()->IsChecked(id); }

    std::vector<std::string> TopLevelLabels()
    {
        std::vector<std::string> labels;
        wxTreeCtrl* tree = frame->GetTree();
        wxTreeItemIdValue cookie;
        // Walks only the root's direct children, not nested pages.
        for (wxTreeItemId it = tree->GetFirstChild(tree->GetRootItem(), cookie); it.IsOk();
             it = tree->GetNextChild(tree->GetRootItem(), cookie))
            labels.push_back(std::string(tree->GetItemText(it).utf8_str()));
        return labels;
    }

    std::string SelectedLabel()
    {
        wxTreeItemId sel = frame->GetTree()->GetSelection();
        return sel.IsOk() ? std::string(frame->GetTree()->GetItemText(sel).utf8_str()) : std::string();
    }

    // Selects the tree item with the label (anywhere in the tree) and returns
    // the page it shows, or null.
    wxWindow* ShowPage(const char* label)
    {
        wxTreeCtrl* tree = frame->GetTree();
        // On duplicate labels, the first match in FindItem's order wins.
        const wxTreeItemId item = FindItem(tree, tree->GetRootItem(), wxString::FromUTF8(label));
        if (!item.IsOk())
            return nullptr;
        tree->SelectItem(item);
        Pump(30);
        PageDescriptor* d = frame->GetCurrentDescriptor();
        return d ? d->GetPage() : nullptr;
    }

    // Depth-first: an item is tested before its children, and its children before its later
    // siblings. An invalid id means no match.
    static wxTreeItemId FindItem(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& label)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId it = tree->GetFirstChild(parent, cookie); it.IsOk(); it = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(it) == label)
                return it;
            if (wxTreeItemId found = FindItem(tree, it, label); found.IsOk())
                return found;
        }
        return wxTreeItemId();
    }

    std::string CurrentTopic()
    {
        PageDescriptor* d = frame->GetCurrentDescriptor();
        return d ? std::string(d->GetHelpTopic().utf8_str()) : std::string();
    }

    // Registered as a modal hook for the fixture's lifetime. It answers wxID_OK until a test
    // changes it.
    ModalAnswer answer{wxID_OK};
    MainFrame* frame = nullptr;
    wxConfigBase* previous = nullptr;
};

} // namespace bvtest
