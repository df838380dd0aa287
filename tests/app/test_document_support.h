#pragma once
// Test doubles for the document commands: file selectors that answer with a
// prepared path, printing that renders into bitmaps instead of a printer, and
// a dialog hook that lets a test act on a particular modal dialog.
#include "app/dialogs/config_printout.h"
#include "app/dialogs/document_ui.h"
#include "support/gui_test_util.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bvtest {

// Renders page of printout into a white bitmap of the given size, as a
// printer of that resolution would receive it.
inline wxBitmap RenderPage(wxPrintout& printout, int page, int width = 827, int height = 1169)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPageSizePixels(width, height);
        printout.OnPrintPage(page);
        printout.SetDC(nullptr);
    }
    return bitmap;
}

class ScriptedDocumentUi : public bv::DocumentUi
{
public:
    wxString openPath;
    wxString savePath;
    wxString comparePath;
    int opens = 0;
    int saves = 0;
    std::vector<wxArrayString> printedLines;
    std::vector<int> printedPages;

    ScriptedDocumentUi() { bv::SetDocumentUi(this); }
    ~ScriptedDocumentUi() override { bv::SetDocumentUi(nullptr); }

    wxString ChooseFileToOpen() override
    {
        ++opens;
        return openPath;
    }
    wxString ChooseFileToCompare() override { return comparePath; }
    wxString ChooseFileToSave() override
    {
        ++saves;
        return savePath;
    }
    bool Print(wxWindow*, wxPrintout& printout) override
    {
        auto& config = dynamic_cast<bv::ConfigPrintout&>(printout);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        int pages = 0;
        for (int page = minPage; page <= maxPage && printout.HasPage(page); ++page, ++pages)
            RenderPage(printout, page);
        printedLines.push_back(config.GetLines());
        printedPages.push_back(pages);
        return true;
    }
};

// Calls act for every modal dialog before it is shown. act returns the
// dialog's result to skip showing it, or wxID_NONE to let it run (and may
// then drive it, e.g. with CallAfter). Hooks registered later come first.
class DialogHook : public wxModalDialogHook
{
public:
    explicit DialogHook(std::function<int(wxDialog*)> act) : m_act(std::move(act)) { Register(); }
    ~DialogHook() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override { return m_act(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_act;
};

// The names in a directory, sorted.
inline std::vector<std::string> DirectoryEntries(const wxString& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(dir.fn_str())))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bvtest
