#pragma once
// MainFrame: the manager's main window. It owns the current configuration
// record, the device connection, the file name of the document, the
// navigation tree with one PageDescriptor per page, the page area, the
// automatic-read timer and the help controller; it routes every menu and
// toolbar command and decides which commands are enabled.
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

class wxHtmlHelpController;
class wxPanel;
class CBVCom;
class PageDescriptor;

namespace bv {
class DeviceConfig;
}

class MainFrame : public wxFrame
{
public:
    MainFrame(wxWindow* parent, wxWindowID id, const wxString& title);
    ~MainFrame() override;

    // Fills the tree for the current record and selects its first page.
    void BuildTree();
    // Deletes every tree item (and with it every page) and clears the
    // document-modified flag; record, link and file name stay.
    void ClearDocument();
    // True when the current data may be discarded (asks while it is modified).
    bool ConfirmDiscard();
    // "Bereit" in the status bar.
    void ShowReady();
    // Reads the configuration from the device (command 1012, the timer and
    // the read after start).
    void ReadConfiguration();
    // Start-up check after the frame is shown: the manager password, then the
    // read after start when "/User/DirectDownload" is set. False when the
    // program is to end.
    bool StartupCheck();

    bv::DeviceConfig* GetConfig() const { return config; }
    CBVCom* GetLink() const { return link; }
    const wxString& GetFileName() const { return fileName; }
    PageDescriptor* GetCurrentDescriptor() const { return currentDescriptor; }
    wxTreeCtrl* GetTree() const { return tree; }
    wxPanel* GetPageArea() const { return pageArea; }
    wxTimer& GetReadTimer() { return readTimer; }
    int GetLinkType() const { return linkType; }
    // Replaces the connection object (the frame owns the new one; null = none).
    void ReplaceLink(CBVCom* newLink);

private:
    // Construction steps.
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusLine();
    void CreateClientArea();
    void FitTreeWidth();

    // Tree and pages.
    void OnSelChanging(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPageAreaSize(wxSizeEvent& event);
    wxTreeItemId AddPage(const wxTreeItemId& parent, const wxString& label, int image, PageDescriptor* descriptor);
    // Lets the shown page store its controls in the record (and refill them).
    void StoreCurrentPage();

    // Device link and commands.
    void OnRead(wxCommandEvent& event);
    void OnReadTimer(wxTimerEvent& event);
    void OnSend(wxCommandEvent& event);
    void OnDeviceCommand(wxCommandEvent& event);
    void OnLinkType(wxCommandEvent& event);
    void OnLinkSettings(wxCommandEvent& event);
    void OnReadAfterStart(wxCommandEvent& event);
    void StartReadTimer();
    void AdoptReadRecord(bv::DeviceConfig* record);

    // View.
    void OnViewToolbar(wxCommandEvent& event);
    void OnViewStatusbar(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // Enabling rules.
    void OnUpdateNeedsConfig(wxUpdateUIEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnUpdateSend(wxUpdateUIEvent& event);
    void OnUpdateDeviceCommand(wxUpdateUIEvent& event);
    void OnUpdateNeedsLink(wxUpdateUIEvent& event);

    // Document commands (main_frame_document.cpp).
    void NewConfiguration();
    void OpenConfiguration();
    void SaveConfiguration();
    void SaveConfigurationAs();
    void PrintConfiguration();
    // Manager password (main_frame_document.cpp).
    bool CheckStartupPassword();
    void ChangePassword();
    // Small dialogs (main_frame_document.cpp).
    void ShowConfigurationText();
    void AskProviderAndClear();
    void SetDeviceDateTime();
    void ShowAbout();
    // Help (main_frame_document.cpp).
    void AddHelpBook();
    void ShowHelpContents();
    void ShowContextHelp();
    void BindDocumentCommands();

    wxHtmlHelpController* helpController = nullptr;
    wxPanel* outerPanel = nullptr;
    wxTreeCtrl* tree = nullptr;
    wxPanel* pageArea = nullptr;
    wxString fileName;
    PageDescriptor* currentDescriptor = nullptr;
    bv::DeviceConfig* config = nullptr;
    CBVCom* link = nullptr;
    bool rebuilding = false;
    bool showToolbar = true;
    bool showStatusbar = true;
    int linkType = 0;
    long autoReadMinutes = 0;
    wxTimer readTimer;
};
