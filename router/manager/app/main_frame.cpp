// The main frame: construction, the navigation tree, page switching, the
// enabling rules and closing.
#include "app/main_frame.h"

#include "app/ids.h"
#include "app/manager_app.h"
#include "app/page_descriptor.h"
#include "app/page_host.h"
#include "resources/pictures.h"
#include "core/settings.h"
#include "com/connection/bvcom.h"
#include "config/bvtext.h"
#include "config/device_config.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/html/helpctrl.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

using namespace bv;

// Keeps track of the modal dialogs open right now. Every modal dialog of the
// toolkit passes through the modal hook: dialogs, message boxes, file
// selectors and the print dialog, also those that run the platform's own
// modal loop instead of a toolkit event loop. A hook registered later may
// answer a dialog without showing it; its Exit then never comes, so a dialog
// also counts as closed once it is destroyed.
class MainFrame::ModalWatch : public wxModalDialogHook
{
public:
    explicit ModalWatch(MainFrame* frame) : frame(frame) { Register(); }

    bool AnyOpen()
    {
        Forget(nullptr);
        return !open.empty();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        open.emplace_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        Forget(dialog);
        if (open.empty())
            frame->OnLastDialogClosed();
    }

private:
    // Drops the destroyed dialogs and the last entry of dialog (if any).
    void Forget(wxDialog* dialog)
    {
        for (auto it = open.rbegin(); dialog && it != open.rend(); ++it)
            if (it->get() == dialog) {
                open.erase(std::next(it).base());
                break;
            }
        open.erase(std::remove_if(open.begin(), open.end(), [](const wxWeakRef<wxDialog>& d) { return !d; }),
                   open.end());
    }

    MainFrame* frame;
    std::vector<wxWeakRef<wxDialog>> open;
};

MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxSize(800, 600), wxDEFAULT_FRAME_STYLE, wxT("frame"))
    , readTimer(this, kIdReadTimer)
    , modalWatch(new ModalWatch(this))
{
    showToolbar = settings::Read(settings::ViewToolbar);
    showStatusbar = settings::Read(settings::ViewStatusbar);
    autoReadMinutes = ReadAutoReadMinutes();
    retryTimer.Bind(wxEVT_TIMER, &MainFrame::OnRetryTimer, this);

    SetMinSize(wxSize(800, 600));
    SetIcons(GetProgramIcons());
    CreateMenus();
    if (showToolbar)
        CreateToolbar();
    if (showStatusbar)
        CreateStatusLine();
    CreateClientArea();

    helpController = new wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr);
    AddHelpBook();

    const long storedType = settings::Read(settings::ComType);
    static const int linkItems[] = {kIdLinkIsdn, kIdLinkDirect, kIdLinkSerial};
    linkType = storedType >= 0 && storedType <= 2 ? static_cast<int>(storedType) : static_cast<int>(settings::kComTypeNone);
    if (linkType >= 0)
        GetMenuBar()->Check(linkItems[linkType], true);
    link = CreateConnection(linkType);
    GetMenuBar()->Check(kIdReadAfterStart, settings::Read(settings::DirectDownload));

    Bind(wxEVT_TREE_SEL_CHANGING, &MainFrame::OnSelChanging, this, kIdTree);
    Bind(wxEVT_TREE_SEL_CHANGED, &MainFrame::OnSelChanged, this, kIdTree);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &MainFrame::OnItemActivated, this, kIdTree);
    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    pageArea->Bind(wxEVT_SIZE, &MainFrame::OnPageAreaSize, this);
    Bind(wxEVT_IDLE, &MainFrame::OnIdle, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, kIdExit);
    Bind(wxEVT_MENU, &MainFrame::OnLinkType, this, kIdLinkIsdn, kIdLinkSerial);
    Bind(wxEVT_MENU, &MainFrame::OnLinkSettings, this, kIdLinkSettings);
    Bind(wxEVT_MENU, &MainFrame::OnReadAfterStart, this, kIdReadAfterStart);
    Bind(wxEVT_MENU, &MainFrame::OnRead, this, kIdRead);
    Bind(wxEVT_MENU, &MainFrame::OnSend, this, kIdSend);
    Bind(wxEVT_MENU, &MainFrame::OnDeviceCommand, this, kIdClearLast, kIdDateTime);
    Bind(wxEVT_MENU, &MainFrame::OnViewToolbar, this, kIdViewToolbar);
    Bind(wxEVT_MENU, &MainFrame::OnViewStatusbar, this, kIdViewStatusbar);
    Bind(wxEVT_TIMER, &MainFrame::OnReadTimer, this, kIdReadTimer);
    BindDocumentCommands();

    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSave, this, kIdSave);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateNeedsConfig, this, kIdSaveAs);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateNeedsConfig, this, kIdShowText, kIdPrint);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSend, this, kIdSend);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateNeedsConfig, this, kIdCompareFile);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSend, this, kIdCompareDevice);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateDeviceCommand, this, kIdClearLast, kIdDateTime);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateNeedsLink, this, kIdLinkSettings);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateNeedsLink, this, kIdRead);

    tree->AddRoot(wxEmptyString);
    BuildTree();
    ShowReady();
}

MainFrame::~MainFrame()
{
    readTimer.Stop();
    retryTimer.Stop();
    modalWatch.reset();
    // Pages point at the record: they go before it.
    rebuilding = true;
    currentDescriptor = nullptr;
    if (tree)
        tree->DeleteAllItems();
    delete config;
    delete link;
    delete helpController;
}

void MainFrame::CreateClientArea()
{
    outerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    tree = new wxTreeCtrl(outerPanel, kIdTree, wxDefaultPosition, wxSize(180, -1),
                          wxSUNKEN_BORDER | wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_NO_BUTTONS | wxTR_SINGLE);
    pageArea = new PageHost(outerPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(tree, 0, wxEXPAND | wxALL, 3);
    sizer->Add(pageArea, 1, wxEXPAND | wxALL, 3);
    outerPanel->SetSizer(sizer);
    Layout();
    Centre();

    tree->AssignImageList(CreateTreeImageList());
    tree->SetSpacing(0);
    tree->SetIndent(10);
    FitTreeWidth();
}

void MainFrame::FitTreeWidth()
{
    // At least 180 pixels, and wide enough for the longest label (image and
    // indentation included) in the font of this desktop.
    int widest = 0;
    for (const wxString& label : {BV_TR("Daten abrufen oder laden"), BV_TR("Aktueller Status / Tracer"),
                                  BV_TR("Anbieter-Einstellungen"), BV_TR("Gebühreneinstellungen"),
                                  BV_TR("Anlagenkonfiguration"), BV_TR("Gesprächsprotokoll")})
        widest = std::max(widest, tree->GetTextExtent(label).GetWidth());
    const int width = std::max(180, widest + 16 + 2 * 10 + 24);
    tree->SetMinSize(wxSize(width, -1));
    outerPanel->Layout();
}

// ---- Tree and pages --------------------------------------------------------

wxTreeItemId MainFrame::AddPage(const wxTreeItemId& parent, const wxString& label, int image, PageDescriptor* descriptor)
{
    return tree->AppendItem(parent, label, image, -1, descriptor);
}

void MainFrame::BuildTree()
{
    tree->Freeze();
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemId first;
    if (!config) {
        first = AddPage(root, BV_TR("Daten abrufen oder laden"), kTreeImageStatus, new StartPageDescriptor(config));
    } else if (config->IsPbx()) {
        first = AddPage(root, BV_TR("Durchwahlen"), kTreeImageExtensions, new ExtensionsPageDescriptor(config));
        AddPage(root, BV_TR("Anlagenkonfiguration"), kTreeImagePbx, new PbxSettingsPageDescriptor(config));
        AddPage(root, BV_TR("Kurzwahlen"), kTreeImageSpeedDials, new SpeedDialPageDescriptor(config));
        AddPage(root, BV_TR("Sperrnummern"), kTreeImageBlocked, new BlockedNumbersPageDescriptor(config));
        wxTreeItemId lcr = AddPage(root, BV_TR("Least Cost Router"), kTreeImageInfo, new DeviceInfoPageDescriptor(config));
        AddPage(lcr, BV_TR("Aktueller Status / Tracer"), kTreeImageStatus, new StatusPageDescriptor(config));
        AddPage(lcr, BV_TR("Konfiguration"), kTreeImageSettings, new RouterSettingsPageDescriptor(config));
        AddPage(lcr, BV_TR("Gebühreneinstellungen"), kTreeImageCharges, new ChargeSettingsPageDescriptor(config));
        AddPage(lcr, BV_TR("Rufnummern"), kTreeImageInfo, new NumbersPageDescriptor(config));
        AddPage(lcr, BV_TR("Anbieter-Einstellungen"), kTreeImageProviders, new ProviderPageDescriptor(config));
        AddPage(root, BV_TR("Gesprächsprotokoll"), kTreeImageCallLog, new CallLogPageDescriptor(config));
        AddPage(root, BV_TR("Statistik"), kTreeImageStatistics, new CallStatsPageDescriptor(config));
        tree->Expand(lcr);
    } else {
        first = AddPage(root, BV_TR("Information"), kTreeImageInfo, new DeviceInfoPageDescriptor(config));
        AddPage(root, BV_TR("Aktueller Status / Tracer"), kTreeImageStatus, new StatusPageDescriptor(config));
        AddPage(root, BV_TR("Konfiguration"), kTreeImageSettings, new RouterSettingsPageDescriptor(config));
        AddPage(root, BV_TR("Gebühreneinstellungen"), kTreeImageCharges, new ChargeSettingsPageDescriptor(config));
        AddPage(root, BV_TR("Rufnummern"), kTreeImageInfo, new NumbersPageDescriptor(config));
        AddPage(root, BV_TR("Anbieter-Einstellungen"), kTreeImageProviders, new ProviderPageDescriptor(config));
        AddPage(root, BV_TR("Gesprächsprotokoll"), kTreeImageCallLog, new CallLogPageDescriptor(config));
        AddPage(root, BV_TR("Statistik"), kTreeImageStatistics, new CallStatsPageDescriptor(config));
    }
    tree->Thaw();
    currentDescriptor = nullptr;
    tree->SelectItem(first);
}

void MainFrame::ClearDocument()
{
    rebuilding = true;
    tree->Freeze();
    tree->DeleteAllItems();
    tree->Thaw();
    tree->AddRoot(wxEmptyString);
    currentDescriptor = nullptr;
    rebuilding = false;
    SetDocumentModified(false);
}

bool MainFrame::ConfirmDiscard()
{
    // What the user typed and has not yet left counts too. A page that
    // refuses its values keeps the user on it, as leaving it would.
    if (!StoreCurrentPage())
        return false;
    // Unsaved changes are those the application noted and those the record
    // itself tracks (pages write every edit into the record at once).
    const bool modified = IsDocumentModified() || (config && config->IsModified());
    if (!modified)
        return true;
    return wxMessageBox(BV_TR("Wirklich die aktuellen Daten verwerfen?"), BV_CAPTION,
                        wxYES_NO | wxICON_QUESTION | wxCENTRE, this) == wxYES;
}

void MainFrame::OnSelChanging(wxTreeEvent& event)
{
    if (rebuilding || !currentDescriptor)
        return;
    wxWindow* page = currentDescriptor->GetPage();
    // A descriptor without a page has nothing to keep: leaving it is allowed,
    // or the selection could never move away from it.
    if (!page)
        return;
    if (page->TransferDataFromWindow()) {
        page->Hide();
        return;
    }
    event.Veto();
}

void MainFrame::OnSelChanged(wxTreeEvent& event)
{
    if (rebuilding)
        return;
    currentDescriptor = event.GetItem().IsOk() ? dynamic_cast<PageDescriptor*>(tree->GetItemData(event.GetItem())) : nullptr;
    // Moving through the tree (arrow keys, a click) keeps the focus in the
    // tree: the next arrow key must move to the next page, never change a
    // setting of the page just shown. Tab or Enter go into the page.
    if (currentDescriptor)
        currentDescriptor->Show(pageArea, wxWindow::FindFocus() != tree);
}

void MainFrame::OnItemActivated(wxTreeEvent& event)
{
    // Enter (or a double click) on the shown page's item goes into the page.
    wxWindow* page = currentDescriptor ? currentDescriptor->GetPage() : nullptr;
    if (page && event.GetItem() == tree->GetSelection())
        page->SetFocus();
    else
        event.Skip();
}

void MainFrame::OnSize(wxSizeEvent& event)
{
    Layout();
    if (!rebuilding && currentDescriptor)
        currentDescriptor->Resize();
}

void MainFrame::OnPageAreaSize(wxSizeEvent& event)
{
    // The page area may receive its new size after the frame's size event.
    if (!rebuilding && currentDescriptor)
        currentDescriptor->Resize();
    event.Skip();
}

bool MainFrame::StoreCurrentPage()
{
    wxWindow* page = currentDescriptor ? currentDescriptor->GetPage() : nullptr;
    if (!page)
        return true;
    if (!page->TransferDataFromWindow())
        return false;
    page->TransferDataToWindow();
    return true;
}

bool MainFrame::MayReplacePages() const
{
    if (modalWatch && modalWatch->AnyOpen())
        return false;
    if (link && link->IsCommandRunning())
        return false;
    // A dialog's own event loop, or a handler that lets events through with a
    // yield. (Without a main loop, as in unit tests, only the checks above.)
    if (wxEventLoopBase* mainLoop = wxTheApp ? wxTheApp->GetMainLoop() : nullptr) {
        wxEventLoopBase* active = wxEventLoopBase::GetActive();
        if (active != mainLoop || mainLoop->IsYielding())
            return false;
    }
    return true;
}

void MainFrame::RunPendingWork()
{
    if (!readPending && !closePending)
        return;
    if (!MayReplacePages()) {
        retryTimer.StartOnce(250);
        return;
    }
    retryTimer.Stop();
    if (closePending) {
        const bool force = closeForced;
        closePending = closeForced = false;
        readPending = false;
        Close(force);
        return;
    }
    ReadConfiguration(); // clears readPending
}

void MainFrame::OnRetryTimer(wxTimerEvent&)
{
    RunPendingWork();
}

void MainFrame::OnLastDialogClosed()
{
    // The dialog is still on its way out: the work follows from the idle
    // processing after it.
    if (readPending || closePending)
        wxWakeUpIdle();
}

// ---- Enabling rules --------------------------------------------------------

void MainFrame::OnUpdateSave(wxUpdateUIEvent& event) { event.Enable(config && !fileName.empty()); }
void MainFrame::OnUpdateNeedsConfig(wxUpdateUIEvent& event) { event.Enable(config != nullptr); }
void MainFrame::OnUpdateSend(wxUpdateUIEvent& event) { event.Enable(config && link); }
void MainFrame::OnUpdateDeviceCommand(wxUpdateUIEvent& event) { event.Enable(config && link && link->CommandsEnabled()); }
void MainFrame::OnUpdateNeedsLink(wxUpdateUIEvent& event) { event.Enable(link != nullptr); }

// ---- Closing ---------------------------------------------------------------

void MainFrame::OnExit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // A dialog or command of a page is still on the stack: the window closes
    // when it has ended.
    if (!MayReplacePages()) {
        closePending = true;
        closeForced = closeForced || !event.CanVeto();
        if (event.CanVeto())
            event.Veto();
        RunPendingWork();
        return;
    }
    if (ConfirmDiscard() || !event.CanVeto()) {
        readTimer.Stop();
        retryTimer.Stop();
        ClearDocument();
        Destroy();
    } else {
        event.Veto();
    }
}
