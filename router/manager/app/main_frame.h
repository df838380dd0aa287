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

#include <memory>

class wxHtmlHelpController;
class wxPanel;
class PageHost;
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
    // the read after start). While the pages may not be replaced (see
    // MayReplacePages) the read is only noted and follows as soon as they may.
    void ReadConfiguration();
    // False while something on the stack may still use the pages: a modal
    // dialog, message box, file selector or print dialog is open, a nested
    // event loop or a yield runs, or a device command runs. Reading, new,
    // open and close wait for (or refuse) such a moment, because they destroy
    // the pages.
    bool MayReplacePages() const;
    // True while a read waits for MayReplacePages().
    bool IsReadPending() const { return readPending; }
    // Start-up check after the frame is shown: the manager password, then
    // fileToOpen (named on the command line) as "Öffnen" would open it, or,
    // without a file, the read after start when "/User/DirectDownload" is
    // set. False when the program is to end.
    bool StartupCheck(const wxString& fileToOpen = wxString());

    bv::DeviceConfig* GetConfig() const { return config; }
    CBVCom* GetLink() const { return link; }
    const wxString& GetFileName() const { return fileName; }
    PageDescriptor* GetCurrentDescriptor() const { return currentDescriptor; }
    wxTreeCtrl* GetTree() const { return tree; }
    PageHost* GetPageArea() const { return pageArea; }
    wxTimer& GetReadTimer() { return readTimer; }
    int GetLinkType() const { return linkType; }
    // Selects the tree item with this label (the page of a difference);
    // false when the tree has none.
    bool SelectPageByLabel(const wxString& label);
    // Replaces the connection object (the frame owns the new one; null = none).
    void ReplaceLink(CBVCom* newLink);

private:
    // Loads path into a record of its own and adopts it; a file that cannot
    // be read is reported and leaves the document as it was.
    bool LoadDocument(const wxString& path);
    // Whether a document may be opened now: pages may be replaced (a bell
    // when not) and the user does not keep unsaved changes.
    bool MayOpenDocument();
    // Construction steps.
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusLine();
    void CreateClientArea();
    void FitTreeWidth();

    // Tree and pages.
    void OnSelChanging(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPageAreaSize(wxSizeEvent& event);
    wxTreeItemId AddPage(const wxTreeItemId& parent, const wxString& label, int image, PageDescriptor* descriptor);
    // Lets the shown page commit what the user typed (open cell editors, the
    // focused field) and store its controls in the record, then refill them.
    // False when the page refuses its values; true without a page.
    bool StoreCurrentPage();

    // Device link and commands.
    void OnRead(wxCommandEvent& event);
    void OnReadTimer(wxTimerEvent& event);
    void OnSend(wxCommandEvent& event);
    void OnDeviceCommand(wxCommandEvent& event);
    void OnLinkType(wxCommandEvent& event);
    void OnLinkSettings(wxCommandEvent& event);
    void OnReadAfterStart(wxCommandEvent& event);
    void StartReadTimer();
    // The user opened a file or made a new document: an automatic read that
    // fell due meanwhile (while "Öffnen" was open, say) is dropped, and the
    // interval starts again from now. The read would otherwise replace the
    // document the user has just chosen, without a question.
    void RestartReadInterval();
    // "/ComConfig/AutoRead" in minutes; a value out of range is 0 (logged).
    long ReadAutoReadMinutes();
    void AdoptReadRecord(bv::DeviceConfig* record);
    // Runs the read or the close that waits for the pages, once they may be
    // replaced; otherwise tries again soon.
    void RunPendingWork();
    void OnRetryTimer(wxTimerEvent& event);
    // Called by the modal watch when the last open dialog has closed.
    void OnLastDialogClosed();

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
    // Opens path (a file named on the command line) as "Öffnen" does after
    // its file selector, with the same discard question; a relative path is
    // taken from the working directory. False when nothing was opened.
    bool OpenConfigurationFile(const wxString& path);
    void SaveConfiguration();
    void SaveConfigurationAs();
    void PrintConfiguration();
    // Manager password (main_frame_document.cpp).
    bool CheckStartupPassword();
    void ChangePassword();
    // Comparing (main_frame_compare.cpp): with a file, with the device, and
    // the check before sending. ShowDifferences returns the dialog's answer.
    void CompareWithFile();
    void CompareWithDevice();
    bool ConfirmSendAfterCompare();
    int ShowDifferences(const bv::DeviceConfig& other, const wxString& otherTitle, bool askBeforeSending);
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
    PageHost* pageArea = nullptr;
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

    class ModalWatch;
    std::unique_ptr<ModalWatch> modalWatch; // counts the open modal dialogs
    wxTimer retryTimer;                      // retries waiting work while blocked
    bool readPending = false;                // a timer read waits for the pages
    bool closePending = false;               // a close waits for the pages
    bool closeForced = false;                // ... and may not be vetoed
};
