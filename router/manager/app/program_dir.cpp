/*
 * Locates the running executable's directory, preferring the /proc/self/exe link, and joins file
 * names onto it.
 */
#include "app/program_dir.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <climits>
#include <unistd.h>

namespace bv {

wxString ProgramDirectory()
{
    wxString exe;
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the returned length n bounds the conversion.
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

} // namespace bv
