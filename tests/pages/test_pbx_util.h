#pragma once
// Shared parts of the telephone-system page tests: a type-1025 record, a
// script that answers the modal dialogs the pages open (message boxes, text
// entries, the new-extension dialog) without ever waiting for a human, the
// check of a saved file, and screenshots.
#include <gtest/gtest.h>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/store_checker.h"
#include "page_test_util.h"

namespace pbxtest {

// What a dialog showed.
struct Shown
{
    std::string message;  // UTF-8; the prompt of a text entry
    std::string caption;
    long style = 0;
};

// Answers every modal dialog from a queue of scripted actions. A dialog
// nobody expected is recorded and cancelled (and fails the test).
class DialogScript : public wxModalDialogHook
{
public:
    using Action = std::function<int(wxDialog*)>;

    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }

    DialogScript& Then(Action action)
    {
        actions.push_back(std::move(action));
        return *this;
    }
    DialogScript& Answer(int id)
    {
        return Then([id](wxDialog*) { return id; });
    }
    // A text entry dialog confirmed with OK after typing text.
    DialogScript& Type(const wxString& text)
    {
        return Fill([text](wxTextCtrl* field) { field->SetValue(text); });
    }

    // A text entry dialog confirmed with OK after typing text one character
    // at a time (as the keyboard inserts it, so that the field's limits apply).
    DialogScript& TypeKeys(const wxString& text)
    {
        return Fill([text](wxTextCtrl* field) {
            field->ChangeValue(wxString());
            for (wxUniChar c : text)
                field->WriteText(wxString(c));
        });
    }

    const std::vector<Shown>& Dialogs() const { return shown; }
    std::size_t Pending() const { return actions.size(); }
    void Clear() { shown.clear(); }
    std::string Message(std::size_t i) const { return i < shown.size() ? shown[i].message : std::string(); }

protected:
    // A text entry dialog whose field fill sets, confirmed with OK.
    DialogScript& Fill(std::function<void(wxTextCtrl*)> fill)
    {
        return Then([fill](wxDialog* dialog) {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
            EXPECT_NE(nullptr, entry);
            if (!entry)
                return int(wxID_CANCEL);
            for (wxWindow* child : entry->GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                    fill(field);
            entry->TransferDataFromWindow();
            return int(wxID_OK);
        });
    }

    int Enter(wxDialog* dialog) override
    {
        Shown s;
        s.caption = std::string(dialog->GetTitle().utf8_str());
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            s.message = std::string(box->GetMessage().utf8_str());
            s.caption = std::string(box->GetTitle().utf8_str());
            s.style = box->GetMessageDialogStyle();
        } else if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
            for (wxWindow* child : entry->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    s.message += std::string(label->GetLabel().utf8_str());
        }
        shown.push_back(s);
        if (actions.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << s.caption << "\": " << s.message;
            return wxID_CANCEL;
        }
        Action action = std::move(actions.front());
        actions.pop_front();
        return action(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Action> actions;
    std::vector<Shown> shown;
};

// A fresh type-1025 configuration (templates of the dial plan).
inline std::unique_ptr<bv::DeviceConfig> MakePbx(unsigned type = 1025)
{
    auto c = std::make_unique<bv::DeviceConfig>();
    c->ApplyDefaults(type);
    c->SetModified(false);
    return c;
}

// Fills the store's string heap and node pool until nothing new fits:
// long MSNs first, then short speed dials, then one-digit blocked numbers.
inline void FillStore(bv::DialPlanStore& store)
{
    for (int i = 0; i < 2000; ++i)
        if (!store.AddMsn("9" + std::to_string(100000000000LL + i)))
            break;
    for (int i = 0; i < store.GetSpeedDialCount(); ++i)
        if (store.GetSpeedDial(i).empty() && !store.SetSpeedDial(i, "8" + std::to_string(100 + i)))
            break;
    for (int i = 0; i < store.GetBlockedNumberCount() && i < 10; ++i)
        if (store.GetBlockedNumber(i).empty() && !store.SetBlockedNumber(i, std::to_string(i)))
            break;
}

inline std::string TempPath(const char* name)
{
    const wxString dir = wxFileName::GetTempDir();
    return std::string((dir + wxT("/h12_") + wxString::FromUTF8(name) + wxString::Format(wxT("_%ld.cnf"), wxGetProcessId())).utf8_str());
}

// The command-line checker, when it was built beside the tests.
inline std::string BvtoolPath()
{
#ifdef BV_BVTOOL_PATH
    return BV_BVTOOL_PATH;
#else
    return std::string();
#endif
}

// Saves the record, loads it into a fresh one (which the caller inspects),
// checks the loaded store's structure and, when available, runs
// `bvtool check` on the file.
inline std::unique_ptr<bv::DeviceConfig> SaveAndReload(bv::DeviceConfig& config, const char* name)
{
    const std::string path = TempPath(name);
    EXPECT_TRUE(config.Save(wxString::FromUTF8(path.c_str())));
    auto loaded = std::make_unique<bv::DeviceConfig>();
    EXPECT_TRUE(loaded->Load(wxString::FromUTF8(path.c_str())));
    std::string why;
    EXPECT_TRUE(loaded->GetDialPlanStore().CheckInvariants(&why)) << why;
    EXPECT_EQ("", storetest::CheckStore(loaded->GetDialPlanStore()));
    const std::string tool = BvtoolPath();
    if (!tool.empty() && wxFileExists(wxString::FromUTF8(tool.c_str()))) {
        const std::string command = "\"" + tool + "\" check \"" + path + "\" >/dev/null 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << command;
    }
    wxRemoveFile(wxString::FromUTF8(path.c_str()));
    return loaded;
}

// Saves the frame as a PNG when BV_PAGE_SHOTS names a directory.
inline void Screenshot(bvtest::PageHost& host, const char* name)
{
    const char* dir = std::getenv("BV_PAGE_SHOTS");
    if (!dir)
        return;
    host.Frame()->Refresh();
    host.Frame()->Update();
    bvtest::Pump(300);
    const wxRect rect = host.Frame()->GetScreenRect();
    const wxString command = wxString::Format(wxT("import -window root -crop %dx%d+%d+%d %s/%s.png"), rect.width,
                                              rect.height, rect.x, rect.y, wxString::FromUTF8(dir),
                                              wxString::FromUTF8(name));
    wxArrayString output, errors;
    wxExecute(command, output, errors, wxEXEC_SYNC);
}

template <class T>
T* Find(wxWindow* page, int id)
{
    T* window = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(nullptr, window) << "control " << id;
    return window;
}

// The open in-place editor of a list (a child of the list), or null.
template <class T>
T* OpenEditor(wxListCtrl* list)
{
    for (wxWindow* child : list->GetChildren())
        if (auto* editor = dynamic_cast<T*>(child))
            if (!editor->IsFinished())
                return editor;
    return nullptr;
}

// Sends the activation of a list row (what a double click or Enter does).
inline void Activate(wxListCtrl* list, long row)
{
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(event);
    bvtest::Pump(60);
}

// Selects exactly the given rows of a list (selection events as the list sends them).
inline void SelectRows(wxListCtrl* list, const std::vector<long>& rows)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    bool first = true;
    for (long r : rows) {
        list->SetItemState(r, wxLIST_STATE_SELECTED | (first ? wxLIST_STATE_FOCUSED : 0),
                           wxLIST_STATE_SELECTED | (first ? wxLIST_STATE_FOCUSED : 0));
        first = false;
    }
    bvtest::Pump(30);
}

inline std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

} // namespace pbxtest
