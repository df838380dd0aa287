#include "core/program_dir.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

wxString ProgramDirectory()
{
    wxString exe;
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0)
        exe = wxString::FromUTF8(buf, static_cast<size_t>(n));
    if (exe.empty())
        exe = wxStandardPaths::Get().GetExecutablePath();
    wxFileName fn(exe);
    fn.MakeAbsolute();
    return fn.GetPathWithSep();
}

wxString ProgramFile(const wxString& name)
{
    return ProgramDirectory() + name;
}

namespace {

// access(W_OK) asks the kernel, so a read-only mount counts as well as the
// mode bits (which do not stop root). The text is errno's, empty when fine.
wxString WriteRefusal(const wxString& path)
{
    if (access(path.utf8_str(), W_OK) == 0)
        return wxString();
    return wxString::FromUTF8(std::strerror(errno));
}

} // namespace

wxString MakeDirectories(const wxString& dir)
{
    std::string path(dir.utf8_str());
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) == 0)
            chmod(part.c_str(), 0700); // a umask with owner bits set would take some away
        else if (errno != EEXIST)
            return wxString::FromUTF8(part.c_str()) + wxT(": ") + wxString::FromUTF8(std::strerror(errno));
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return dir + wxT(": not a directory");
    return wxString();
}

wxString UserDataHome()
{
    wxString home;
    if (wxGetEnv(wxT("XDG_DATA_HOME"), &home) && home.StartsWith(wxT("/")))
        return home;
    return wxGetHomeDir() + wxT("/.local/share");
}

DataPlace ChooseDataPlace(const wxString& programDir, const wxString& dataHome)
{
    DataPlace place;
    wxFileName dir = wxFileName::DirName(programDir);
    place.directory = dir.GetPath();
    wxString refusal = WriteRefusal(place.directory);
    if (!refusal.empty()) {
        refusal = place.directory + wxT(": ") + refusal;
    } else if (wxFileName::FileExists(wxFileName(place.directory, wxT("installed")).GetFullPath())) {
        // An installed program directory belongs to the package manager, also
        // for root, who may write there.
        refusal = place.directory + wxT(": installed program");
    } else {
        // A store the program may not write would keep every new call in the
        // spool for ever: such a copy counts as read-only.
        const wxString db = wxFileName(place.directory, wxT("protocol.db")).GetFullPath();
        const wxString dbRefusal = wxFileName::Exists(db) ? WriteRefusal(db) : wxString();
        if (dbRefusal.empty())
            return place;
        refusal = db + wxT(": ") + dbRefusal;
    }
    place.inProgramDirectory = false;
    place.reason = refusal;
    place.directory = wxFileName::DirName(dataHome).GetPath() + wxT("/brindeval-manager");
    return place;
}

const DataPlace& DataDirectoryPlace()
{
    static const DataPlace place = [] {
        DataPlace p = ChooseDataPlace(ProgramDirectory(), UserDataHome());
        if (!p.inProgramDirectory) {
            const wxString error = MakeDirectories(p.directory);
            if (!error.empty())
                wxLogMessage(wxT("cannot create the data directory %s"), error);
        }
        return p;
    }();
    return place;
}

wxString DataDirectory()
{
    return DataDirectoryPlace().directory;
}

wxString DescribeDataPlace(const DataPlace& place)
{
    if (place.inProgramDirectory)
        return wxString::Format(wxT("data directory %s (the program directory)"), place.directory);
    return wxString::Format(wxT("data directory %s (not the program directory: %s)"), place.directory,
                            place.reason);
}

} // namespace bv
