#pragma once
// The page shown while no configuration is loaded: the start picture, centred.
#include <wx/panel.h>

class StartPage : public wxPanel
{
public:
    explicit StartPage(wxWindow* parent);
};
