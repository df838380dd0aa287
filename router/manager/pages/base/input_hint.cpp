#include "pages/base/input_hint.h"

#include <algorithm>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace bv {

namespace {

// Long enough to read one short sentence.
constexpr long kShowMilliseconds = 3000;
// How often the box looks whether its field is still being typed into.
constexpr int kCheckMilliseconds = 150;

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
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
    }

    void ShowFor(wxWindow* field, const wxString& text, wxStatusBar* bar)
    {
        Withdraw();
        this->field = field;
        this->bar = bar;
        if (bar) {
            previousStatus = bar->GetStatusText(0);
            bar->SetStatusText(text, 0);
        }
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
        shown.Start();
        timer.Start(kCheckMilliseconds);
    }

    // Hides the box and gives the status bar its text back (unless someone
    // has written another one meanwhile).
    void Withdraw()
    {
        timer.Stop();
        if (bar && bar->GetStatusText(0) == label->GetLabel())
            bar->SetStatusText(previousStatus, 0);
        bar = nullptr;
        field = nullptr;
        Hide();
    }

    wxString Text() const { return IsShown() ? label->GetLabel() : wxString(); }

private:
    // The hint belongs to typing in its field: it goes when the time is up,
    // or when the field has lost the focus, is hidden or gone.
    void Check()
    {
        wxWindow* f = field.get();
        if (shown.Time() >= kShowMilliseconds || !f || !f->IsShownOnScreen() || !f->HasFocus())
            Withdraw();
    }

    wxStaticText* label = nullptr;
    wxTimer timer;
    wxStopWatch shown;
    wxWeakRef<wxWindow> field;
    wxWeakRef<wxStatusBar> bar;
    wxString previousStatus;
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
    wxStatusBar* bar = nullptr;
    if (auto* frame = dynamic_cast<wxFrame*>(top))
        bar = frame->GetStatusBar();
    HintBox* box = Current().get();
    if (box && box->GetParent() != top) {
        box->Destroy();
        box = nullptr;
    }
    if (!box) {
        box = new HintBox(top);
        Current() = box;
    }
    box->ShowFor(field, text, bar);
}

wxString CurrentInputHint()
{
    HintBox* box = Current().get();
    return box ? box->Text() : wxString();
}

void HideInputHint()
{
    if (HintBox* box = Current().get())
        box->Withdraw();
}

} // namespace bv
