#pragma once
// PageDescriptor: the data of one navigation-tree item. It knows the page's
// help topic and creates the page the first time the item is selected; the
// page lives until the descriptor (that is, the tree item) is deleted.
#include <wx/string.h>
#include <wx/treebase.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace bv {
class DeviceConfig;
}

class PageDescriptor : public wxTreeItemData
{
public:
    PageDescriptor(const wxString& helpTopic, bv::DeviceConfig* config);
    ~PageDescriptor() override; // destroys the page

    // A new page window for parent, or null when there is none (yet).
    virtual wxWindow* CreatePage(wxWindow* parent);

    // Creates the page on first use, fills it from the record, sizes it to
    // parent's client area (see Resize), shows it and, with takeFocus, gives
    // it the focus. Nothing is shown when no page can be created.
    void Show(wxWindow* parent, bool takeFocus = true);
    // Sizes an existing page to its parent's client area; in the frame's page
    // host a page never gets less than its minimum size, and the host
    // scrolls instead.
    void Resize();

    wxWindow* GetPage() const { return page.get(); }
    const wxString& GetHelpTopic() const { return helpTopic; }

protected:
    bv::DeviceConfig* config; // not owned

private:
    wxWeakRef<wxWindow> page; // owned; the weak reference also notices a page its parent destroyed
    wxString helpTopic;
};

// One descriptor per page. The help topic is fixed by the class; label and
// image come from the tree building.
#define BV_PAGE_DESCRIPTOR(Name)                                                \
    class Name : public PageDescriptor                                          \
    {                                                                           \
    public:                                                                     \
        explicit Name(bv::DeviceConfig* config);                                \
        wxWindow* CreatePage(wxWindow* parent) override;                        \
    };

BV_PAGE_DESCRIPTOR(StartPageDescriptor)          // "Daten abrufen oder laden", menu.htm
BV_PAGE_DESCRIPTOR(ExtensionsPageDescriptor)     // "Durchwahlen", user.htm
BV_PAGE_DESCRIPTOR(PbxSettingsPageDescriptor)    // "Anlagenkonfiguration", extport.htm
BV_PAGE_DESCRIPTOR(SpeedDialPageDescriptor)      // "Kurzwahlen", speeddial.htm
BV_PAGE_DESCRIPTOR(BlockedNumbersPageDescriptor) // "Sperrnummern", forbnumbers.htm
BV_PAGE_DESCRIPTOR(DeviceInfoPageDescriptor)     // "Least Cost Router" / "Information", lcrinfo.htm
BV_PAGE_DESCRIPTOR(StatusPageDescriptor)         // "Aktueller Status / Tracer", lcrstatus.htm
BV_PAGE_DESCRIPTOR(RouterSettingsPageDescriptor) // "Konfiguration", lcrconfig.htm
BV_PAGE_DESCRIPTOR(ChargeSettingsPageDescriptor) // "Gebühreneinstellungen", lcraoc.htm
BV_PAGE_DESCRIPTOR(NumbersPageDescriptor)        // "Rufnummern", lcrnumber.htm
BV_PAGE_DESCRIPTOR(ProviderPageDescriptor)       // "Anbieter-Einstellungen", lcrprovider.htm
BV_PAGE_DESCRIPTOR(CallLogPageDescriptor)        // "Gesprächsprotokoll", protocol.htm
BV_PAGE_DESCRIPTOR(CallStatsPageDescriptor)      // "Statistik", statistics.htm

#undef BV_PAGE_DESCRIPTOR
