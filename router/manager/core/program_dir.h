#pragma once
// The program directory: where the manager keeps its catalogs, help book,
// print assets and animation; and the data directory: where the call log
// ("protocol.db", its spool, the legacy "data/protocol.dat") and the crash
// report "manager.dmp" live.
#include <wx/string.h>

namespace bv {

// Directory of the running executable with a trailing separator, taken from
// /proc/self/exe (the first argument may be a bare name found through PATH);
// falls back to the toolkit's executable path.
wxString ProgramDirectory();

// ProgramDirectory() + name.
wxString ProgramFile(const wxString& name);

// Where the data files go, and why there.
struct DataPlace
{
    wxString directory;       // without a trailing separator
    bool inProgramDirectory = true;
    wxString reason;          // why not the program directory (empty when it is)
};

// The rule: the program directory when the program may write there (a build
// tree, a copy the user owns): the directory itself is writable and so is a
// "protocol.db" that is already there, and it is no installed copy (a file
// "installed" there, put by the install step). Otherwise (an installed program, a
// read-only copy) the per-user folder "brindeval-manager" in dataHome, the
// XDG data folder ($XDG_DATA_HOME, or ~/.local/share when that is unset,
// empty or relative). Nothing is created here.
DataPlace ChooseDataPlace(const wxString& programDir, const wxString& dataHome);

// Creates dir and its missing parents, each new one with mode 0700 whatever
// the umask (the XDG rule for folders made on the user's behalf); folders
// that exist are left as they are. The error text (the folder and its
// cause), or empty.
wxString MakeDirectories(const wxString& dir);

// $XDG_DATA_HOME as the XDG rules read it: ~/.local/share unless the variable
// holds an absolute path.
wxString UserDataHome();

// The data place of this process, chosen once (from ProgramDirectory() and
// UserDataHome()). A per-user folder is created (mode 0700, with its parents)
// on the first call; when that fails the log says why and the files then fail
// to open with their own messages.
const DataPlace& DataDirectoryPlace();
wxString DataDirectory();

// The line the programs log at start: where the data lives and, when not in
// the program directory, why.
wxString DescribeDataPlace(const DataPlace& place);

} // namespace bv
