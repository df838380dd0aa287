#include "core/settings.h"
#include "config/bvtext.h"
#include "core/program_dir.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bv::settings {
namespace {

wxString ErrnoText(int err)
{
    return wxString::FromUTF8(std::strerror(err));
}

// Takes the group and other bits off path (a file or folder of ours) and
// says so in the log. what names it in the log line.
void MakePrivate(const std::string& path, const wxString& what)
{
    // A link (a file kept with the user's other dotfiles) stands for its
    // target, which is what gets read.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || (st.st_mode & 077) == 0)
        return;
    const wxString name = wxString::FromUTF8(path.c_str());
    if (st.st_uid != geteuid()) {
        // Another user's: not ours to change.
        wxLogMessage(wxT("%s %s is open to others (mode %04o) but not owned by this user; left as it is"),
                     what, name, unsigned(st.st_mode & 07777));
        return;
    }
    const mode_t tight = st.st_mode & 07700;
    if (chmod(path.c_str(), tight) != 0) {
        wxLogMessage(wxT("%s %s is open to others (mode %04o) and could not be made private: %s"), what, name,
                     unsigned(st.st_mode & 07777), ErrnoText(errno));
        return;
    }
    wxLogMessage(wxT("%s %s was open to others (mode %04o); made private (mode %04o)"), what, name,
                 unsigned(st.st_mode & 07777), unsigned(tight));
}

// A file store that writes every change through at once, like a registry.
// The per-user file holds the manager password and the user's numbers: it
// and its folder are private to the user (0600 and 0700, whatever the umask),
// and a looser file or folder left by an earlier version is tightened at the
// next save. The machine-wide file is only read.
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

    // The base class flushes in its destructor with its own Flush; every
    // change has been written through already, this is only a safeguard.
    ~SettingsStore() override { Flush(); }

    bool Flush(bool currentOnly = false) override
    {
        MakeDirectory();
        if (m_unsaved) {
            // The toolkit writes a temporary file with the mode of the file it
            // replaces, or else with the umask's mode: a private file in
            // place first makes the new one private from its first byte.
            const std::string dir(wxFileName(m_local).GetPath().utf8_str());
            MakePrivate(dir, wxT("settings folder"));
            PrepareFile();
        }
        const bool ok = wxFileConfig::Flush(currentOnly);
        if (ok)
            m_unsaved = false;
        return ok;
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
        if (changed) {
            m_unsaved = true;
            Flush();
        }
        return changed;
    }

    // The folder and its missing parents, each new one with mode 0700.
    void MakeDirectory()
    {
        const wxString error = MakeDirectories(wxFileName(m_local).GetPath());
        if (!error.empty())
            wxLogMessage(wxT("Cannot create the settings directory %s"), error);
    }

    // The per-user file private before the toolkit replaces it: created empty
    // with mode 0600 when it is missing, tightened when it is looser.
    void PrepareFile()
    {
        const std::string file(m_local.utf8_str());
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600);
            close(fd);
            return;
        }
        if (errno == EEXIST)
            MakePrivate(file, wxT("settings file"));
    }

    wxString m_local;
    bool m_unsaved = false; // a change not yet written to the file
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
