#pragma once
// Fixture of the call-log page tests: a store in a temporary program
// directory, a settings store in memory, a frame holding the page, and a
// stand-in for the page's dialogs that answers from a script and keeps what
// it was asked.
#include "calllog/store/calllogdb.h"
#include "calllog/ui/calllogpage.h"
#include "calllog/ui/calllogprintout.h"
#include "calllog/ui/calllogui.h"
#include "calllog/store/calllog_test_util.h"
#include "support/gui_test_util.h"

#include <deque>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/memconf.h>

namespace bvtest {

class ScriptedCallLogUi : public bv::CallLogUi
{
public:
    std::deque<int> answers;          // wxYES, wxNO or wxCANCEL, in order
    std::vector<wxString> questions;
    std::vector<long> buttons;
    wxString exportPath;              // empty: the selector is cancelled
    int selectorOpened = 0;
    // Called with the printout instead of the printer.
    std::function<void(bv::CallLogPrintout&)> onPrint;
    int printed = 0;

    int Ask(wxWindow*, const wxString& question, long b) override
    {
        questions.push_back(question);
        buttons.push_back(b);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << question.utf8_string();
            return wxCANCEL;
        }
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    wxString ChooseExportFile(wxWindow*) override
    {
        ++selectorOpened;
        return exportPath;
    }
    // The real progress dialog, handed to onProgress at each of its updates.
    std::function<bool(bv::CallLogProgress&)> onProgress;
    std::unique_ptr<bv::WorkProgress> MakeProgress(wxWindow* parent, const wxString& message, std::int64_t rows,
                                                   bool showAtOnce) override
    {
        struct Watched : bv::WorkProgress
        {
            std::unique_ptr<bv::CallLogProgress> real;
            ScriptedCallLogUi* ui;
            bool Update(std::int64_t done, std::int64_t total) override
            {
                const bool goOn = real->Update(done, total);
                return ui->onProgress ? ui->onProgress(*real) && goOn : goOn;
            }
        };
        std::unique_ptr<Watched> w(new Watched);
        w->real.reset(new bv::CallLogProgress(parent, message, rows, showAtOnce));
        w->ui = this;
        return std::unique_ptr<bv::WorkProgress>(w.release());
    }
    // What the page reported as failed, instead of a message box.
    std::vector<wxString> errors;
    void ShowError(wxWindow*, const wxString& message) override { errors.push_back(message); }
    bool Print(wxWindow*, wxPrintout& printout) override
    {
        ++printed;
        if (onPrint)
            onPrint(static_cast<bv::CallLogPrintout&>(printout));
        return true;
    }
};

class CallLogPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = wxConfigBase::Set(new wxMemoryConfig);
        bv::SetCallLogUi(&ui);
        db = bv::CallLogDatabase::Open();
        ASSERT_TRUE(db.IsOpen());
        frame = new wxFrame(nullptr, wxID_ANY, wxT("calllog"), wxDefaultPosition, wxSize(900, 600));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(20);
        db.Release();
        bv::SetCallLogUi(nullptr);
        delete wxConfigBase::Set(m_oldConfig);
    }

    // Inserts n calls: call i starts at 1800000000 + 60 * i, lasts i seconds,
    // costs 10 * i + 5 thousandths. Returns their IDs in insertion order.
    std::vector<std::int64_t> Insert(int n, int first = 0)
    {
        std::vector<bv::CallRecordRow> rows;
        for (int i = first; i < first + n; ++i) {
            bv::CallRecordRow r = MakeCall(1800000000 + 60 * i, i, "030123", "55", 10 * i + 5, 3 * i);
            r.extNum = wxString::Format(wxT("0301%05d"), i);
            r.type = i % 8;
            rows.push_back(r);
        }
        std::vector<std::int64_t> ids;
        for (const bv::CallRecordRow& r : rows) {
            EXPECT_EQ(bv::CallLogDatabase::InsertBatch(db, {r}).inserted, 1);
            ids.push_back(db.LastInsertId());
        }
        return ids;
    }

    bv::CallLogPage* MakePage()
    {
        page = new bv::CallLogPage(frame, nullptr);
        page->SetSize(frame->GetClientSize());
        Pump(20);
        return page;
    }

    // Clicks on a column header the way the list reports it.
    void ClickColumn(int column)
    {
        wxListEvent e(wxEVT_LIST_COL_CLICK, bv::CallLogPage::kIdList);
        e.SetEventObject(page->GetList());
        e.m_col = column;
        page->GetList()->GetEventHandler()->ProcessEvent(e);
    }

    void Mark(const std::vector<long>& rows)
    {
        for (long r : rows)
            page->GetList()->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    void Press(int id)
    {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(page->FindWindow(id));
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
    }

    std::int64_t StoreCount() { return bv::CountCalls(db); }

    static wxString ConfigText(const wxString& key)
    {
        return wxConfigBase::Get()->Read(key, wxT("<none>"));
    }

    TempStoreDir dir;
    bv::DbHandle db;
    ScriptedCallLogUi ui;
    wxFrame* frame = nullptr;
    bv::CallLogPage* page = nullptr;

private:
    wxConfigBase* m_oldConfig = nullptr;
};

} // namespace bvtest
