#include "app/manager_app.h"

#include "core/catalogs.h"
#include "core/crash_report.h"
#include "core/instance_lock.h"
#include "app/main_frame.h"
#include "core/program_dir.h"
#include "core/settings.h"
#include "calllog/store/calllogdb.h"
#include "config/bvtext.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/timer.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>

namespace {
bool g_modifiedWithoutApp = false;
std::string g_fileToOpen;

// A file name from the command line: UTF-8 as a rule, the locale's encoding
// for names that are not.
wxString CommandLinePath(const std::string& bytes)
{
    wxString path = wxString::FromUTF8(bytes.c_str());
    if (path.empty() && !bytes.empty())
        path = wxString(bytes.c_str(), *wxConvFileName);
    return path;
}
// Call records that an earlier run could not store (the store locked or the
// disk full) wait in the spool. Taking them over must not hold up the
// window: each try waits only briefly for the locks, and while another
// writer holds them it is tried again later, less often each time. (Any
// store of new calls takes the spool over as well.)
class SpoolReplay : public wxTimer
{
public:
    static constexpr int kLockWaitMs = 40;
    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLastRetryMs = 60000;

    void Notify() override
    {
        const bv::SpoolReplayResult r = bv::CallLogDatabase::StoreSpooledRecords(kLockWaitMs);
        if (!r.busy)
            return;
        StartOnce(m_retryMs);
        m_retryMs = std::min(2 * m_retryMs, kLastRetryMs);
    }

private:
    int m_retryMs = kFirstRetryMs;
};

} // namespace

namespace bv {

ManagerApp* GetManagerApp()
{
    return dynamic_cast<ManagerApp*>(wxTheApp);
}

bool IsDocumentModified()
{
    ManagerApp* app = GetManagerApp();
    return app ? app->modified : g_modifiedWithoutApp;
}

void SetDocumentModified(bool modified)
{
    if (ManagerApp* app = GetManagerApp())
        app->modified = modified;
    else
        g_modifiedWithoutApp = modified;
}

} // namespace bv

void ManagerApp::SetFileToOpen(const std::string& file)
{
    g_fileToOpen = file;
}

ManagerApp::ManagerApp()
{
    SetAppName(BV_U8(bv::settings::kAppName));
    SetVendorName(BV_U8(bv::settings::kVendorName));
}

bool ManagerApp::OnInit()
{
    const wxString programDir = bv::ProgramDirectory();

    // 2. Every log message goes to standard error; none opens a window. This
    // comes first so that choosing the data directory can already log.
    wxLog::SetActiveTarget(new wxLogStderr);

    // 1. Crash report, in the data directory (the program directory unless
    // that is read-only, as an installed program's is).
    const bv::DataPlace& data = bv::DataDirectoryPlace();
    m_crashReportPath = wxFileName(data.directory, wxT("manager.dmp")).GetFullPath();
    wxHandleFatalExceptions(true);
    bv::PrepareCrashReport(std::string(m_crashReportPath.utf8_str()));
    bv::InstallFatalSignalHandlers();

    // 3. The zipped help book and the pictures.
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxPNGHandler);

    // 4. The process locale (money and number formats) and the catalogs. The
    // texts do not depend on a system locale of that language being installed.
    wxUILocale::UseDefault();
    std::setlocale(LC_ALL, "");
    m_languageCode = bv::ChooseLanguage(programDir, bv::SystemLanguageName());
    bv::InstallCatalogs(programDir, m_languageCode);

    // 5./6. One instance per user. The lock goes to the user's run-time
    // folder (else the data folder), not into the home folder; a lock that a
    // crashed or killed run left behind does not count.
    const wxString lockName = bv::InstanceLockName();
    const wxString lockDir = bv::InstanceLockDirectory(data.directory);
    const wxString lockPath = wxFileName(lockDir, lockName).GetFullPath();
    bv::RemoveStaleInstanceLock(lockPath);
    {
        wxLogNull quiet;
        m_instanceChecker = new wxSingleInstanceChecker;
        m_instanceChecker->Create(lockName, lockDir);
    }
    const wxString fileToOpen = CommandLinePath(g_fileToOpen);
    if (m_instanceChecker->IsAnotherRunning()) {
        wxLogError(wxT("%s"), BV_TR("Programm läuft schon"));
        // Started for a file (a double-click in a file manager): nobody reads
        // the log there, so the user is told where the file did not go.
        if (!fileToOpen.empty())
            wxMessageBox(bv::FillIn(BV_TR("Der Brindeval Manager läuft schon. Die Datei „%s“ wurde nicht "
                                          "geöffnet: öffnen Sie sie im laufenden Programm mit „Öffnen“."),
                                    fileToOpen),
                         BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE);
        ReleaseResources(); // the toolkit skips OnExit when OnInit fails
        return false;
    }
    // The lock is ours: ended by a signal, the process removes it as well.
    bv::RemoveOnTerminationSignal(lockPath);

    wxLogMessage(wxT("%s"), bv::DescribeDataPlace(data));

    // 7. The settings store.
    m_previousConfig = bv::settings::InstallSettingsStore();
    m_storeInstalled = true;

    // 8. The main frame.
    m_mainFrame = new MainFrame(nullptr, wxID_ANY, BV_CAPTION);
    m_mainFrame->Show();

    // Call records that an earlier run could not store go into the store
    // from the event loop, once the window is there; the log says what
    // became of them.
    m_spoolReplay = std::make_unique<SpoolReplay>();
    m_spoolReplay->StartOnce(1);

    // 9. Password and read after start.
    if (!m_mainFrame->StartupCheck(fileToOpen)) {
        ReleaseResources();
        return false;
    }
    return true;
}

int ManagerApp::OnExit()
{
    ReleaseResources();
    return wxApp::OnExit();
}

ManagerApp::~ManagerApp() = default;

void ManagerApp::ReleaseResources()
{
    m_spoolReplay.reset();
    delete m_instanceChecker;
    m_instanceChecker = nullptr;
    if (m_storeInstalled) {
        bv::settings::RestoreSettingsStore(m_previousConfig);
        m_previousConfig = nullptr;
        m_storeInstalled = false;
    }
}

void ManagerApp::OnFatalException()
{
    // Runs inside the fatal-signal handler: the file name was prepared at
    // start-up, and the process ends here instead of returning to the
    // toolkit (which would abort with a signal of its own).
    const int sig = bv::LastFatalSignal();
    bv::WriteCrashReport(sig);
    bv::EndAfterFatalSignal(sig);
}
