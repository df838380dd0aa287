#pragma once
// The application object: start-up (crash report, log, handlers, catalogs,
// single-instance lock, settings store, main frame) and shut-down.
#include <wx/app.h>
#include <wx/string.h>

#include <memory>
#include <string>

class wxConfigBase;
class wxSingleInstanceChecker;
class MainFrame;
class wxTimer;

class ManagerApp : public wxApp
{
public:
    ManagerApp();
    ~ManagerApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnFatalException() override;

    // Document-modified flag: set while the record holds changes that were
    // neither saved nor replaced; cleared by saving and by discarding.
    bool modified = false;

    // The file named on the command line (native bytes, as given), opened
    // after the start-up password; set before the toolkit starts.
    static void SetFileToOpen(const std::string& file);

    MainFrame* GetMainFrame() const { return m_mainFrame; }
    // Language code of the catalogs in use ("de", "en", ...).
    const wxString& GetLanguageCode() const { return m_languageCode; }

private:
    // Releases the instance lock and puts the previous settings store back.
    void ReleaseResources();

    wxString m_crashReportPath;
    wxSingleInstanceChecker* m_instanceChecker = nullptr;
    wxString m_languageCode;
    MainFrame* m_mainFrame = nullptr;
    // Takes over the call records an earlier run left in the spool, once the
    // window is up and again later while the store is locked.
    std::unique_ptr<wxTimer> m_spoolReplay;
    wxConfigBase* m_previousConfig = nullptr;
    bool m_storeInstalled = false;
};

namespace bv {

// The running ManagerApp, or null (a test program has an application object
// of its own).
ManagerApp* GetManagerApp();

// The application's document-modified flag. Without a ManagerApp (tests) a
// process-wide flag of the same meaning is used.
bool IsDocumentModified();
void SetDocumentModified(bool modified);

} // namespace bv
