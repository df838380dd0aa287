#include "pages/base/input_hint.h"

#include <algorithm>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace bv {

namespace {

// Long enough to read one short sentence.
constexpr int kShowMilliseconds = 3000;

class HintBox : public wxPopupWindow
{
public:
    explicit HintBox(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE), timer(this)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        label = new wxStaticText(this, wxID_ANY, wxString());
        label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(label, 0, wxALL, 4);
        SetSizer(sizer);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Hide(); });
    }

    void ShowFor(wxWindow* field, const wxString& text)
    {
        label->SetLabel(text);
        GetSizer()->Fit(this);
        // Below the field, kept on the screen.
        const wxRect fieldRect = field->GetScreenRect();
        wxPoint at(fieldRect.x, fieldRect.GetBottom() + 2);
        const int screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
        if (screenWidth > 0 && at.x + GetSize().x > screenWidth)
            at.x = std::max(0, screenWidth - GetSize().x);
        Move(at);
        Show();
        Raise();
        timer.StartOnce(kShowMilliseconds);
    }

    wxString Text() const { return IsShown() ? label->GetLabel() : wxString(); }

private:
    wxStaticText* label = nullptr;
    wxTimer timer;
};

wxWeakRef<HintBox>& Current()
{
    static wxWeakRef<HintBox> box;
    return box;
}

} // namespace

void ShowInputHint(wxWindow* field, const wxString& text)
{
    if (!field || text.empty())
        return;
    wxWindow* top = wxGetTopLevelParent(field);
    if (!top)
        return;
    if (auto* frame = wxDynamicCast(top, wxFrame))
        if (wxStatusBar* bar = frame->GetStatusBar())
            bar->SetStatusText(text, 0);
    HintBox* box = Current().get();
    if (box && box->GetParent() != top) {
        box->Destroy();
        box = nullptr;
    }
    if (!box) {
        box = new HintBox(top);
        Current() = box;
    }
    box->ShowFor(field, text);
}

wxString CurrentInputHint()
{
    HintBox* box = Current().get();
    return box ? box->Text() : wxString();
}

void HideInputHint()
{
    if (HintBox* box = Current().get())
        box->Hide();
}

} // namespace bv
