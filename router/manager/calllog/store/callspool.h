#pragma once
// The spool of call records that could not be stored: "protocol.spool" beside
// "protocol.db". When a batch of the device transfer cannot go into the store
// (the file locked by another writer beyond the busy time, a full disk, a file
// the store refuses) its rows are appended here and synced to disk; the next
// successful write to the store takes them over in the same transaction and
// removes the file after the COMMIT (see CallLogDatabase).
//
// File format, little-endian:
//   header   "BVSPOOL" and one version byte (1)
//   record   u32 marker "BVCR"
//            u32 payload length
//            payload: 8 x i64  sequence, type, exported, tariff, cost,
//                              savings, start, duration
//                     4 x text serial, extNum, intNum, provider, each a u32
//                              byte count and that many bytes of UTF-8
//            u32 CRC-32 (as zlib's) of the length field and the payload
// Records are only ever appended. A record whose check fails (torn by a
// crash while it was appended, or damaged later) is skipped: reading goes on
// at the next marker, so the records after it are still found. The bytes of
// damaged records are not thrown away with the spool: after the replay's
// COMMIT they are kept beside it in "protocol.spool.damaged-<UTC time>" (see
// KeepDamagedBytes), a file the program never deletes.
//
// Processes share the file through an exclusive flock on it, held while
// appending and for the whole of a replay (read, store, COMMIT, remove).
#include "calllog/store/calllogdb.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>
#include <wx/string.h>

namespace bv {

constexpr unsigned char kSpoolVersion = 1;

// One record in its file form (marker to check).
std::string EncodeSpoolRecord(const CallRecordRow& row);
// The header of a new file.
std::string SpoolHeader();

struct SpoolContents
{
    std::vector<CallRecordRow> rows;
    int damaged = 0;                 // records skipped because their check failed
    std::size_t damagedBytes = 0;    // bytes skipped with them
    std::string damagedData;         // those bytes, one skipped stretch after the other
    bool foreign = false;            // not a spool, or of an unknown version: left alone
};
// Parses a whole file. An empty text is an empty spool.
SpoolContents DecodeSpool(const std::string& bytes);

// Writes bytes (atomically, synced) to a new file
// "<spoolPath>.damaged-YYYYMMDD-HHMMSSZ" for the UTC time now, or with "-1",
// "-2", ... added when that name is taken. *kept gets the file's path, *error
// the cause of a failure.
bool KeepDamagedBytes(const wxString& spoolPath, const std::string& bytes, std::time_t now, wxString* kept,
                      wxString* error);

class CallSpool
{
public:
    explicit CallSpool(const wxString& path);
    ~CallSpool(); // releases the lock
    CallSpool(const CallSpool&) = delete;
    CallSpool& operator=(const CallSpool&) = delete;

    const wxString& Path() const { return m_path; }
    // Whether the file is there (without locking: a hint only).
    bool Exists() const;

    // Takes the exclusive lock, waiting at most timeoutMs for another
    // process. With create = false a missing file is no error: Locked() stays
    // false and *error empty. The lock is always on the file now under the
    // name (a replay may have removed the one another process waited on).
    bool Lock(bool create, int timeoutMs, wxString* error);
    bool Locked() const { return m_fd >= 0; }
    void Unlock();

    // Under the lock: the whole file, parsed.
    bool Read(SpoolContents* contents, wxString* error);
    // Under the lock: appends the rows and syncs them to disk. All or
    // nothing: after a failure (disk full) the file is cut back to its old
    // length. Refuses a foreign file.
    bool Append(const std::vector<CallRecordRow>& rows, wxString* error);
    // Under the lock: removes the file; the lock is released.
    bool Remove(wxString* error);

private:
    wxString m_path;
    int m_fd = -1;
};

} // namespace bv
