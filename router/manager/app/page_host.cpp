#include "app/page_host.h"

#include <algorithm>
#include <wx/settings.h>

PageHost::PageHost(wxWindow* parent)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    // Scroll steps of a few pixels; scroll bars appear only while the shown
    // page is larger than the area.
    SetScrollRate(8, 8);
    ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_DEFAULT);
}

wxSize PageHost::PageSizeFor(const wxSize& area, const wxSize& minimum)
{
    return wxSize(std::max(area.x, minimum.x), std::max(area.y, minimum.y));
}

void PageHost::Place(wxWindow* page)
{
    const wxSize minimum = page->GetEffectiveMinSize();
    // A scroll bar takes room from the other direction: the whole window is
    // the area first, and what a needed bar leaves is the area after it.
    wxSize area = GetSize();
    const int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    bool scrollX = minimum.x > area.x;
    bool scrollY = minimum.y > area.y;
    if (scrollY && !scrollX)
        scrollX = minimum.x > area.x - barWidth;
    if (scrollX && !scrollY)
        scrollY = minimum.y > area.y - barHeight;
    if (scrollY)
        area.x -= barWidth;
    if (scrollX)
        area.y -= barHeight;
    const wxSize size = PageSizeFor(area, minimum);
    SetVirtualSize(size);
    page->SetSize(wxRect(CalcScrolledPosition(wxPoint(0, 0)), size));
}
