#pragma once
// The small controls at the right end of the date and time entries, drawn with
// the native renderer so that they fit a square of the entry's height (GTK's
// own buttons and spin buttons need far more room). Neither takes the focus:
// the entry keeps it.
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

namespace bv {

// A push button showing a picture; a click sends wxEVT_BUTTON.
class PictureButton : public wxControl
{
public:
    PictureButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture, const wxString& name);
    bool AcceptsFocus() const override { return false; }
    const wxBitmap& GetPicture() const { return picture_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap picture_;
    bool pressed_ = false;
};

// Vertical spin arrows: the upper half sends wxEVT_SPIN_UP, the lower half
// wxEVT_SPIN_DOWN, repeated while the mouse button is held.
class SpinArrows : public wxControl
{
public:
    SpinArrows(wxWindow* parent, wxWindowID id, const wxString& name);
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Fire();
    void Release();

    int pressed_ = 0; // +1 upper arrow held, -1 lower, 0 none
    wxTimer repeat_;
};

} // namespace bv
