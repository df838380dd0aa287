#pragma once
// Replacing a file without ever losing it: the new content goes into a
// temporary file beside the target, which is flushed to disk and then
// renamed over the target in one step; then the folder is synced, so that the
// new name survives a power cut too. Success is reported only after all of
// that. When anything before the rename fails the temporary file is removed
// and the target is left exactly as it was; when only the folder cannot be
// synced, the new content is in place but the failure (with its cause) says
// that it may not survive a crash.
#include <string>

#include <wx/string.h>

namespace bv {

// Writes bytes to path as described above. The new file keeps the access
// rights of the file it replaces (a new file is created with 0666, less
// what the process umask or the folder's default ACL takes away; the umask
// is never changed); a symbolic link stays a link and its target is replaced.
// On failure returns false and, when reason is given, stores
// the system's text for the cause.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* reason = nullptr);

// The file a path names after following symbolic links (also a link to a
// file that does not exist yet); the path itself when it is no link.
std::string FollowLinks(std::string path);

// The same for content written piece by piece (a large export): Open creates
// the temporary file, Write appends, Commit flushes and renames it over the
// target and syncs the folder. Abort, or destroying the object before
// Commit, removes the temporary file and leaves the target alone.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { Abort(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const wxString& path, wxString* reason = nullptr);
    bool Write(const char* data, std::size_t size);
    bool Commit(wxString* reason = nullptr);
    void Abort();

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace bv
