#pragma once
// The pictures compiled into the program: icons, the navigation tree's image
// strip, the toolbar strip and the start picture.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

class wxImageList;

namespace bv {

// Picture files (router/manager/resources/pictures).
inline constexpr const char* kIcon16Picture = "icon16.png";
inline constexpr const char* kIcon32Picture = "icon32.png";
inline constexpr const char* kTreePicture = "tree.png";       // 208 x 16: thirteen 16 x 16 images
inline constexpr const char* kToolbarPicture = "toolbar.png"; // 96 x 15: six 16 x 15 images
inline constexpr const char* kStartPicture = "start.png";     // 350 x 371

// Images of the navigation tree (indices into the tree's image list).
enum TreeImage
{
    kTreeImageStatus = 2,     // start page, status and tracer
    kTreeImageSettings = 3,   // router settings
    kTreeImageCharges = 4,
    kTreeImageInfo = 5,       // device information, numbers, least cost router
    kTreeImageProviders = 6,
    kTreeImageCallLog = 7,
    kTreeImageExtensions = 8,
    kTreeImagePbx = 9,
    kTreeImageSpeedDials = 10,
    kTreeImageBlocked = 11,
    kTreeImageStatistics = 12, // call-log statistics
    kTreeImageCount = 13
};

// Toolbar images in strip order.
enum ToolbarImage
{
    kToolNew,
    kToolOpen,
    kToolSave,
    kToolRead,
    kToolSend,
    kToolInfo,
    kToolCount
};

// A picture by file name; an invalid bitmap (and a log line) when it is missing.
wxBitmap LoadPicture(const char* name);

// A new list of the thirteen tree images, with masks; the caller owns it.
wxImageList* CreateTreeImageList();

// One cell of the toolbar strip.
wxBitmap GetToolbarImage(ToolbarImage which);

// The program's icons, 16 x 16 and 32 x 32.
wxIconBundle GetProgramIcons();

} // namespace bv
