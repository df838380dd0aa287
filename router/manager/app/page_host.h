#pragma once
// PageHost: the page area of the main frame. It shows one page at a time,
// sized to the area; a page whose layout needs more room than the area has
// (a large desktop font, a long translation) keeps its minimum size and the
// area scrolls in that direction instead of clipping its controls.
#include <wx/panel.h>
#include <wx/scrolwin.h>

class PageHost : public wxScrolled<wxPanel>
{
public:
    explicit PageHost(wxWindow* parent);

    // Sizes page (a child of the host) to the area, or to its own minimum
    // where that is larger, and sets the scrollable extent to match.
    void Place(wxWindow* page);

    // The size a page gets: the area, grown to the page's minimum size.
    static wxSize PageSizeFor(const wxSize& area, const wxSize& minimum);

protected:
    // The area takes the room the frame gives it: its pages never widen the
    // frame's layout.
    wxSize DoGetBestSize() const override { return wxSize(10, 10); }
};
