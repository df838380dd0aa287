#include "core/settings.h"
#include "config/bvtext.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace bv::settings {
namespace {

// A file store that writes every change through at once, like a registry,
// and makes its directory when it is missing.
class SettingsStore : public wxFileConfig
{
public:
    SettingsStore(const wxString& local, const wxString& global)
        : wxFileConfig(BV_U8(kAppName), BV_U8(kVendorName), local, global,
                       wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE)
        , m_local(local)
    {
        // Values are taken literally: "$" in a stored text is not an
        // environment variable.
        SetExpandEnvVars(false);
        MakeDirectory();
    }

    bool Flush(bool currentOnly = false) override
    {
        MakeDirectory();
        return wxFileConfig::Flush(currentOnly);
    }

    bool RenameEntry(const wxString& from, const wxString& to) override { return Through(wxFileConfig::RenameEntry(from, to)); }
    bool RenameGroup(const wxString& from, const wxString& to) override { return Through(wxFileConfig::RenameGroup(from, to)); }
    bool DeleteEntry(const wxString& key, bool groupIfEmpty = true) override { return Through(wxFileConfig::DeleteEntry(key, groupIfEmpty)); }
    bool DeleteGroup(const wxString& key) override { return Through(wxFileConfig::DeleteGroup(key)); }

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override { return Through(wxFileConfig::DoWriteString(key, value)); }
    bool DoWriteLong(const wxString& key, long value) override { return Through(wxFileConfig::DoWriteLong(key, value)); }
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override { return Through(wxFileConfig::DoWriteBinary(key, buf)); }

private:
    bool Through(bool changed)
    {
        if (changed)
            Flush();
        return changed;
    }

    void MakeDirectory()
    {
        wxFileName fn(m_local);
        if (!fn.DirExists() && !fn.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
            wxLogMessage(wxT("Cannot create the settings directory %s"), fn.GetPath());
    }

    wxString m_local;
};

bool ParseLong(const wxString& text, long* value)
{
    wxString t = text;
    t.Trim().Trim(false);
    return !t.empty() && t.ToLong(value);
}

wxConfigBase* Store() { return wxConfigBase::Get(); }

} // namespace

wxString SpeedDialNameKey(const wxString& entryKey) { return BV_U8(kSpeedDialGroup) + wxT("/") + entryKey; }
wxString BlockedNumberNameKey(const wxString& entryKey) { return BV_U8(kBlockedNumberGroup) + wxT("/") + entryKey; }
wxString ColumnWidthKey(int column) { return wxString::Format(wxT("/Settings/Width%d"), column); }

long ReadInt(const wxString& path, long fallback)
{
    wxString text;
    long value = 0;
    if (!Store()->Read(path, &text) || !ParseLong(text, &value))
        return fallback;
    return value;
}

wxString ReadString(const wxString& path, const wxString& fallback)
{
    wxString text;
    return Store()->Read(path, &text) ? text : fallback;
}

void WriteInt(const wxString& path, long value) { Store()->Write(path, value); }
void WriteString(const wxString& path, const wxString& value) { Store()->Write(path, value); }

long Read(const IntKey& key) { return ReadInt(BV_U8(key.path), key.fallback); }
bool Read(const BoolKey& key) { return ReadInt(BV_U8(key.path), key.fallback ? 1 : 0) != 0; }
wxString Read(const StringKey& key) { return ReadString(BV_U8(key.path), BV_U8(key.fallback)); }
void Write(const IntKey& key, long value) { WriteInt(BV_U8(key.path), value); }
void Write(const BoolKey& key, bool value) { WriteInt(BV_U8(key.path), value ? 1 : 0); }
void Write(const StringKey& key, const wxString& value) { WriteString(BV_U8(key.path), value); }

wxString UserSettingsFile()
{
    wxString base;
    if (!wxGetEnv(wxT("XDG_CONFIG_HOME"), &base) || base.empty())
        base = wxFileName::GetHomeDir() + wxT("/.config");
    wxFileName fn(base, BV_U8(kAppName) + wxT(".conf"));
    fn.AppendDir(BV_U8(kVendorName));
    return fn.GetFullPath();
}

wxString GlobalSettingsFile()
{
    wxString path;
    if (wxGetEnv(BV_U8(kGlobalFileVariable), &path) && !path.empty())
        return path;
    return wxT("/etc/") + BV_U8(kVendorName) + wxT("/") + BV_U8(kAppName) + wxT(".conf");
}

wxConfigBase* InstallSettingsStore()
{
    return wxConfigBase::Set(new SettingsStore(UserSettingsFile(), GlobalSettingsFile()));
}

void RestoreSettingsStore(wxConfigBase* previous)
{
    delete wxConfigBase::Set(previous);
}

} // namespace bv::settings
