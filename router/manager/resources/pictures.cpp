/*
 * Loads PNG pictures from the compiled-in resources and cuts fixed-size cells from horizontal
 * strips for the tree image list and the toolbar. A missing or unreadable picture is logged and
 * yields an invalid image, which Cell turns into a transparent blank, so every index still gets a
 * bitmap.
 */
#include "resources/pictures.h"

#include "config/resource.h"

#include <wx/imaglist.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace bv {
namespace {

wxImage LoadImage(const char* name)
{
    Resource res = FindResource(name);
    if (!res) {
        wxLogMessage(wxT("Picture %s is missing"), wxString::FromUTF8(name));
        return wxImage();
    }
    wxMemoryInputStream in(res.data, res.size);
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        wxLogMessage(wxT("Picture %s cannot be read"), wxString::FromUTF8(name));
    return image;
}

// Cell i of a strip of cells of the given size; a blank cell when the strip
// is missing or too small.
wxBitmap Cell(const wxImage& strip, int i, int w, int h)
{
    // Cell i spans x from i*w to (i+1)*w: toolbar cell 5 of width 16 needs a strip at least 96
    // wide.
    if (!strip.IsOk() || strip.GetWidth() < (i + 1) * w || strip.GetHeight() < h) {
        wxImage blank(w, h);
        blank.InitAlpha();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                blank.SetAlpha(x, y, 0);
        return wxBitmap(blank);
    }
    return wxBitmap(strip.GetSubImage(wxRect(i * w, 0, w, h)));
}

} // namespace

wxBitmap LoadPicture(const char* name)
{
    wxImage image = LoadImage(name);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImageList* CreateTreeImageList()
{
    auto* list = new wxImageList(16, 16, true, kTreeImageCount);
    wxImage strip = LoadImage(kTreePicture);
    for (int i = 0; i < kTreeImageCount; ++i)
        list->Add(Cell(strip, i, 16, 16));
    return list;
}

wxBitmap GetToolbarImage(ToolbarImage which)
{
    return Cell(LoadImage(kToolbarPicture), which, 16, 15);
}

wxIconBundle GetProgramIcons()
{
    wxIconBundle icons;
    // A missing size is left out of the bundle instead of adding an invalid icon.
    for (const char* name : {kIcon16Picture, kIcon32Picture}) {
        wxBitmap bmp = LoadPicture(name);
        if (bmp.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(bmp);
            icons.AddIcon(icon);
        }
    }
    return icons;
}

} // namespace bv
