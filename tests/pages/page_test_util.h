#pragma once
// Helpers for the page tests: a frame laid out like the main window (tree of
// 180 pixels on the left, page area on the right, menu, tool and status bar,
// 800 by 600), the frame's transfer calls, and events as the real controls
// send them.
#include <memory>
#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "pages/base/money_text.h"
#include "support/gui_test_util.h"

namespace bvtest {

// Money as a German locale writes it ("1,23"; withSymbol: "1,23 EUR"),
// whatever locale the test runs under; OverrideMoneyConventions(nullptr)
// goes back.
inline void UseGermanMoney(bool withSymbol)
{
    bv::MoneyConventions german;
    german.monDecimalPoint = wxT(",");
    german.decimalPoint = wxT(",");
    german.fracDigits = 2;
    if (withSymbol) {
        german.currencySymbol = wxT("EUR");
        german.separatedBySpace = true;
    }
    bv::OverrideMoneyConventions(&german);
}

class PageHost
{
public:
    PageHost()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Brindeval Manager"), wxDefaultPosition, wxSize(800, 600));
        frame->SetMinSize(wxSize(800, 600));
        wxMenuBar* bar = new wxMenuBar;
        for (const wchar_t* title : {L"&Datei", L"&Ansicht", L"&Kommunikation", L"&Befehle", L"&Hilfe"}) {
            wxMenu* menu = new wxMenu;
            menu->Append(wxID_ANY, wxT("x"));
            bar->Append(menu, title);
        }
        frame->SetMenuBar(bar);
        wxToolBar* tools = frame->CreateToolBar();
        for (const char* art : {wxART_NEW, wxART_FILE_OPEN, wxART_FILE_SAVE, wxART_PRINT, wxART_HELP})
            tools->AddTool(wxID_ANY, wxString::FromAscii(art),
                           wxArtProvider::GetBitmap(wxString::FromAscii(art), wxString::FromAscii(wxART_TOOLBAR)));
        tools->Realize();
        frame->CreateStatusBar();

        outer = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        tree = new wxTreeCtrl(outer, 1001, wxDefaultPosition, wxSize(180, -1),
                              wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_NO_BUTTONS | wxSUNKEN_BORDER);
        area = new wxPanel(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(tree, 0, wxEXPAND | wxALL, 3);
        sizer->Add(area, 1, wxEXPAND | wxALL, 3);
        outer->SetSizer(sizer);
        frame->Layout();
        frame->Show();
        frame->Raise();
        Pump(150);
    }

    ~PageHost() { frame->Destroy(); Pump(50); }

    wxPanel* Area() const { return area; }
    wxFrame* Frame() const { return frame; }
    wxTreeCtrl* Tree() const { return tree; }

    // What the frame does when a tree item is selected.
    void Show(wxWindow* page)
    {
        if (current && current != page)
            current->Hide();
        current = page;
        page->TransferDataToWindow();
        page->SetSize(area->GetClientSize());
        page->Show();
        page->SetFocus();
        Pump(80);
    }

    // What the frame does before the selection changes.
    bool Leave(wxWindow* page)
    {
        if (!page->TransferDataFromWindow())
            return false;
        page->Hide();
        if (current == page)
            current = nullptr;
        Pump(30);
        return true;
    }

private:
    wxFrame* frame = nullptr;
    wxPanel* outer = nullptr;
    wxTreeCtrl* tree = nullptr;
    wxPanel* area = nullptr;
    wxWindow* current = nullptr;
};

// A click on a check box as the toolkit reports it.
inline void Click(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// Choosing an entry of a combo box from its list.
inline void Choose(wxComboBox* combo, int index)
{
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    event.SetString(combo->GetString(index));
    combo->GetEventHandler()->ProcessEvent(event);
}

// Replaces the text of a field (raises the text-changed event).
inline void Enter(wxTextCtrl* text, const wxString& value)
{
    text->SetValue(value);
}

// Focuses a control and types keys into it through the X server.
inline void TypeInto(wxWindow* window, const wxString& keys)
{
    // Focusing a field again would select its whole text.
    if (!window->HasFocus())
        window->SetFocus();
    Pump(60);
    wxUIActionSimulator sim;
    sim.Text(keys.utf8_str());
    Pump(120);
}

inline void PressKey(wxWindow* window, int key, int modifiers = wxMOD_NONE)
{
    if (window && !window->HasFocus())
        window->SetFocus();
    Pump(60);
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Pump(120);
}

} // namespace bvtest
