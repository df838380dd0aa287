/*
 * Two small controls painted with native push-button faces. Each captures the mouse on a left
 * press, then lets go on button-up or when capture is lost. PictureButton sends wxEVT_BUTTON only
 * when the release lands inside it. SpinArrows fires a spin event at once on a press, then again
 * through a one-shot timer that it restarts after each event until the button is released.
 */
#include "controls/side_buttons.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

namespace bv {

namespace {

// The first repeat comes 400 ms after the press, and later repeats come 80 ms apart while the
// button is held.
const int kFirstRepeatMs = 400;
const int kRepeatMs = 80;

void DrawFace(wxWindow* w, wxDC& dc, const wxRect& r, bool pressed)
{
    int flags = 0;
    if (pressed)
        flags |= wxCONTROL_PRESSED;
    if (!w->IsEnabled())
        flags |= wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawPushButton(w, dc, r, flags);
}

void Prepare(wxWindow* w)
{
    // The paint handlers fill the whole background themselves, which is what wxAutoBufferedPaintDC
    // expects.
    w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    w->SetCursor(*wxSTANDARD_CURSOR);
}

} // namespace

// ---- PictureButton ----------------------------------------------------------

PictureButton::PictureButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture, const wxString& name)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, name),
      picture_(picture)
{
    Prepare(this);
    Bind(wxEVT_PAINT, &PictureButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &PictureButton::OnLeftDown, this);
    // A quick second click arrives as a double click; binding it to the press handler keeps it
    // from being lost.
    Bind(wxEVT_LEFT_DCLICK, &PictureButton::OnLeftDown, this); // a quick second click
    Bind(wxEVT_LEFT_UP, &PictureButton::OnLeftUp, this);
    // Losing capture clears the pressed look without sending a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        pressed_ = false;
        Refresh();
    });
}

void PictureButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect r(GetClientSize());
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    DrawFace(this, dc, r, pressed_);
    if (picture_.IsOk()) {
        // The picture is centred (a 16-pixel picture in 20 pixels starts at x = 2) and drawn one
        // pixel right and down while pressed.
        const int off = pressed_ ? 1 : 0;
        dc.DrawBitmap(picture_, (r.width - picture_.GetWidth()) / 2 + off,
                      (r.height - picture_.GetHeight()) / 2 + off, true);
    }
}

void PictureButton::OnLeftDown(wxMouseEvent&)
{
    pressed_ = true;
    // Captures only once, so the single ReleaseMouse in OnLeftUp balances it.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void PictureButton::OnLeftUp(wxMouseEvent& event)
{
    // A click needs a press that started here and a release inside the client area; dragging out
    // before releasing cancels it.
    const bool click = pressed_ && wxRect(GetClientSize()).Contains(event.GetPosition());
    pressed_ = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (click) {
        wxCommandEvent ev(wxEVT_BUTTON, GetId());
        ev.SetEventObject(this);
        ProcessWindowEvent(ev);
    }
}

// ---- SpinArrows -------------------------------------------------------------

SpinArrows::SpinArrows(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSP_VERTICAL | wxSP_WRAP,
                wxDefaultValidator, name),
      repeat_(this)
{
    Prepare(this);
    Bind(wxEVT_PAINT, &SpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &SpinArrows::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SpinArrows::OnLeftDown, this); // a quick second click
    Bind(wxEVT_LEFT_UP, &SpinArrows::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SpinArrows::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &SpinArrows::OnTimer, this);
}

void SpinArrows::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // The lower half gets the odd pixel: a height of 21 gives 10 pixels up and 11 down.
    const int half = s.y / 2;
    const wxRect up(0, 0, s.x, half), down(0, half, s.x, s.y - half);
    DrawFace(this, dc, up, pressed_ > 0);
    DrawFace(this, dc, down, pressed_ < 0);

    const wxColour ink = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    // For a width of 16 and a half height of 10, a = max(2, min(4, 3)) = 3.
    const int a = std::max(2, std::min(s.x / 4, half / 3)); // half the arrow's base
    for (const wxRect& r : {up, down}) {
        const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        // dir -1 puts the apex above the centre for the upper arrow; with a = 3, the base lies at
        // cy + 1 and the apex at cy - 2.
        const int dir = (&r == &up) ? -1 : 1;
        const wxPoint tri[] = {wxPoint(cx - a, cy - dir * a / 2), wxPoint(cx + a, cy - dir * a / 2),
                               wxPoint(cx, cy + dir * (a - a / 2))};
        dc.DrawPolygon(3, tri);
    }
}

void SpinArrows::Fire()
{
    wxSpinEvent ev(pressed_ > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    ev.SetEventObject(this);
    ProcessWindowEvent(ev);
}

void SpinArrows::OnLeftDown(wxMouseEvent& event)
{
    // Uses the same split as the painting, so the half that looks pressed is the half that fires.
    pressed_ = event.GetY() < GetClientSize().y / 2 ? +1 : -1;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    // Fires once on the press itself, then waits the longer first delay before repeating.
    Fire();
    repeat_.StartOnce(kFirstRepeatMs);
}

void SpinArrows::OnTimer(wxTimerEvent&)
{
    // A timer event that arrives after release is ignored.
    if (!pressed_)
        return;
    Fire();
    repeat_.StartOnce(kRepeatMs);
}

void SpinArrows::Release()
{
    pressed_ = 0;
    // Shared by button-up and capture loss; stopping the timer ends the repeats.
    repeat_.Stop();
    Refresh();
}

void SpinArrows::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    Release();
}

void SpinArrows::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    Release();
}

} // namespace bv
