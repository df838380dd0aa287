/*
 * Keeps call records in an append-only spool file that several processes share through an
 * exclusive flock. EncodeSpoolRecord and SpoolHeader build the bytes that Append writes, and Read
 * hands the whole file to DecodeSpool. DecodeSpool re-finds records after damage by searching for
 * the next marker. Callers must hold the lock from Lock before Read, Append or Remove; Remove also
 * drops the lock. KeepDamagedBytes stores the skipped bytes in a new file whose name does not
 * clash with an existing one.
 */
#include "calllog/store/callspool.h"
#include "core/backup_files.h"
#include "core/safe_save.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace bv {
namespace {

const char kHeaderMagic[] = "BVSPOOL"; // 7 bytes, then the version byte
constexpr std::size_t kHeaderSize = 8;
const char kMarker[] = "BVCR";
constexpr std::size_t kMarkerSize = 4;
// marker, length, check
constexpr std::size_t kFrameSize = 12;
// Eight numbers and four short texts: anything longer is damage.
constexpr std::uint32_t kMaxPayload = 64 * 1024;

// The table-driven form of the CRC-32 named in the spool format, built once for the first Crc32
// call through the function-local static.
struct CrcTable
{
    std::uint32_t entry[256];
    CrcTable()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};

// Pre- and post-inverted with all ones, so the result matches the zlib value that the format
// names.
std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    static const CrcTable table;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian, lowest byte first; GetU32 reads it back.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Goes through uint64_t, so negative values are stored as their two's-complement bytes, which
// ParsePayload turns back into the same int64_t.
void PutI64(std::string& out, std::int64_t value)
{
    std::uint64_t v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// The count is in UTF-8 bytes, not in characters.
void PutText(std::string& out, const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    PutU32(out, static_cast<std::uint32_t>(utf8.length()));
    out.append(utf8.data(), utf8.length());
}

std::uint32_t GetU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads the payload of one record; false unless it is exactly one row.
bool ParsePayload(const unsigned char* p, std::size_t size, CallRecordRow* row)
{
    // The eight numbers come first, and each is read lowest byte first.
    if (size < 8 * 8)
        return false;
    std::int64_t n[8];
    for (int i = 0; i < 8; ++i) {
        std::uint64_t v = 0;
        for (int b = 7; b >= 0; --b)
            v = v << 8 | p[8 * i + b];
        n[i] = static_cast<std::int64_t>(v);
    }
    std::size_t pos = 64;
    wxString* texts[] = {&row->serial, &row->extNum, &row->intNum, &row->provider};
    for (wxString* text : texts) {
        // pos never passes size here, so the subtraction cannot wrap; a text whose count reaches
        // past the payload rejects the record.
        if (size - pos < 4)
            return false;
        std::uint32_t len = GetU32(p + pos);
        pos += 4;
        if (len > size - pos)
            return false;
        *text = wxString::FromUTF8(reinterpret_cast<const char*>(p + pos), len);
        pos += len;
    }
    // Bytes left over after the fourth text also make the record invalid, not only missing ones.
    if (pos != size)
        return false;
    row->sequence = static_cast<std::int32_t>(n[0]);
    row->type = static_cast<int>(n[1]);
    row->exported = n[2] != 0;
    row->tariff = static_cast<int>(n[3]);
    row->cost = n[4];
    row->savings = n[5];
    row->start = n[6];
    row->duration = n[7];
    return true;
}

wxString ErrnoText(int err)
{
    return wxString::FromUTF8(std::strerror(err));
}

// Makes a newly created file's name durable too.
void SyncDirectoryOf(const wxString& path)
{
    wxString dir = wxFileName(path).GetPath();
    // A path with no directory part syncs the current directory.
    int fd = ::open(dir.empty() ? "." : static_cast<const char*>(dir.utf8_str()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string SpoolHeader()
{
    // Seven magic bytes and the version byte make kHeaderSize, which DecodeSpool and Append
    // compare against.
    std::string h(kHeaderMagic, 7);
    h += static_cast<char>(kSpoolVersion);
    return h;
}

std::string EncodeSpoolRecord(const CallRecordRow& row)
{
    std::string payload;
    PutI64(payload, row.sequence);
    PutI64(payload, row.type);
    PutI64(payload, row.exported ? 1 : 0);
    PutI64(payload, row.tariff);
    PutI64(payload, row.cost);
    PutI64(payload, row.savings);
    PutI64(payload, row.start);
    PutI64(payload, row.duration);
    PutText(payload, row.serial);
    PutText(payload, row.extNum);
    PutText(payload, row.intNum);
    PutText(payload, row.provider);

    // The check covers the length field as well as the payload, so a damaged length is caught too,
    // not only damaged contents.
    std::string checked;
    PutU32(checked, static_cast<std::uint32_t>(payload.size()));
    checked += payload;
    std::string out(kMarker, kMarkerSize);
    out += checked;
    PutU32(out, Crc32(reinterpret_cast<const unsigned char*>(checked.data()), checked.size()));
    return out;
}

SpoolContents DecodeSpool(const std::string& bytes)
{
    SpoolContents c;
    // An empty file has no header yet and is an empty spool, not damage.
    if (bytes.empty())
        return c;
    const std::string header = SpoolHeader();
    if (bytes.size() < kHeaderSize) {
        // The header itself was torn while the file was made.
        if (header.compare(0, bytes.size(), bytes) == 0) {
            c.damaged = 1;
            c.damagedBytes = bytes.size();
            c.damagedData = bytes;
        } else {
            c.foreign = true;
        }
        return c;
    }
    if (bytes.compare(0, kHeaderSize, header) != 0) {
        c.foreign = true;
        return c;
    }

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const std::string marker(kMarker, kMarkerSize);
    std::size_t pos = kHeaderSize;
    while (pos < size) {
        // A record is accepted only when marker, length, stored check and payload all agree;
        // otherwise the code falls through to the resync below.
        if (size - pos >= kFrameSize && bytes.compare(pos, kMarkerSize, marker) == 0) {
            std::uint32_t len = GetU32(data + pos + 4);
            // The second test makes sure that the payload and the four check bytes lie inside the
            // file, so the GetU32 of the check cannot read past the end.
            if (len <= kMaxPayload && len <= size - pos - kFrameSize) {
                std::uint32_t stored = GetU32(data + pos + 8 + len);
                CallRecordRow row;
                if (Crc32(data + pos + 4, 4 + len) == stored && ParsePayload(data + pos + 8, len, &row)) {
                    c.rows.push_back(row);
                    pos += kFrameSize + len;
                    continue;
                }
            }
        }
        // The search starts one byte on, so a bad marker at pos is not found again; everything up
        // to the next marker, or up to the end, is one damaged stretch.
        std::size_t next = bytes.find(marker, pos + 1);
        if (next == std::string::npos)
            next = size;
        ++c.damaged;
        c.damagedBytes += next - pos;
        c.damagedData.append(bytes, pos, next - pos);
        pos = next;
    }
    return c;
}

bool KeepDamagedBytes(const wxString& spoolPath, const std::string& bytes, std::time_t now, wxString* kept,
                      wxString* error)
{
    // An empty stamp means the time could not be turned into a name, and nothing is written.
    const std::string stamp = UtcFileStamp(now);
    if (stamp.empty()) {
        *error = wxT("the time cannot be given");
        return false;
    }
    const wxString base = spoolPath + wxT(".damaged-") + wxString::FromAscii(stamp.c_str());
    wxString name = base;
    struct stat st {};
    // lstat also sees a dangling link as taken; e.g. with the base name and "-1" present, the file
    // gets "-2".
    for (int n = 1; ::lstat(name.utf8_str(), &st) == 0; ++n)
        name = base + wxString::Format(wxT("-%d"), n);
    if (!WriteFileAtomically(name, bytes, error))
        return false;
    *kept = name;
    return true;
}

CallSpool::CallSpool(const wxString& path) : m_path(path) {}

CallSpool::~CallSpool()
{
    Unlock();
}

bool CallSpool::Exists() const
{
    struct stat st {};
    return ::stat(m_path.utf8_str(), &st) == 0;
}

// Error cleared first, so a missing file with create false can be told apart from a failure by an
// empty *error.
bool CallSpool::Lock(bool create, int timeoutMs, wxString* error)
{
    error->clear();
    if (Locked())
        return true;
    const wxScopedCharBuffer name = m_path.utf8_str();
    int waited = 0;
    for (;;) {
        // Each pass of the loop opens the name anew, so a file replaced while we waited is picked
        // up on the next pass.
        int fd = ::open(name, O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (fd < 0) {
            if (!(errno == ENOENT && !create))
                *error = wxString::Format(wxT("%s cannot be opened (%s)"), m_path, ErrnoText(errno));
            return false;
        }
        // Polls in steps of 20 ms; with timeoutMs 100 it tries at 0, 20, 40, 60, 80 and 100 ms
        // waited, six times in all, before it reports the lock as held; 0 tries once.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || waited >= timeoutMs) {
                *error = errno == EWOULDBLOCK
                             ? wxString::Format(wxT("%s is locked by another process"), m_path)
                             : wxString::Format(wxT("%s cannot be locked (%s)"), m_path, ErrnoText(errno));
                ::close(fd);
                return false;
            }
            wxMilliSleep(20);
            waited += 20;
        }
        // The file under the name may have been removed (or replaced) by a
        // replay while we waited: then lock the current one instead.
        struct stat locked {};
        struct stat current {};
        // Matching device and inode prove that the locked descriptor is still the file under the
        // name; a removed or replaced file is closed and the loop opens again.
        if (::fstat(fd, &locked) == 0 && ::stat(name, &current) == 0 && locked.st_dev == current.st_dev &&
            locked.st_ino == current.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
}

void CallSpool::Unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // releases the flock
        m_fd = -1;
    }
}

bool CallSpool::Read(SpoolContents* contents, wxString* error)
{
    *contents = SpoolContents();
    if (!Locked()) {
        *error = wxString::Format(wxT("%s is not locked"), m_path);
        return false;
    }
    std::string bytes;
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        // pread from offset 0 reads the whole file whatever the descriptor's position is, and
        // retries after EINTR.
        ssize_t n = ::pread(m_fd, buf, sizeof buf, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = wxString::Format(wxT("%s cannot be read (%s)"), m_path, ErrnoText(errno));
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
        offset += n;
    }
    *contents = DecodeSpool(bytes);
    return true;
}

bool CallSpool::Append(const std::vector<CallRecordRow>& rows, wxString* error)
{
    if (!Locked()) {
        *error = wxString::Format(wxT("%s is not locked"), m_path);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        *error = wxString::Format(wxT("%s cannot be written (%s)"), m_path, ErrnoText(errno));
        return false;
    }
    // Records go after the present end; start falls back to 0 only for a torn header, so that the
    // file is written anew from its beginning.
    off_t start = st.st_size;
    const std::string header = SpoolHeader();
    std::string data;
    if (start > 0) {
        char head[kHeaderSize] = {};
        ssize_t n = ::pread(m_fd, head, sizeof head, 0);
        // Fewer than kHeaderSize bytes that match the header's beginning are a torn header; a
        // short read that does not match, or a full header that differs, is a foreign file and is
        // left unchanged.
        if (n < static_cast<ssize_t>(kHeaderSize) && n >= 0 && header.compare(0, n, head, n) == 0) {
            // Only a torn header: begin the file again.
            start = 0;
        } else if (n != static_cast<ssize_t>(kHeaderSize) || header.compare(0, kHeaderSize, head, kHeaderSize) != 0) {
            *error = wxString::Format(wxT("%s is not a call-record spool of a known version"), m_path);
            return false;
        }
    }
    if (start == 0)
        data = header;
    for (const CallRecordRow& row : rows)
        data += EncodeSpoolRecord(row);

    int err = 0;
    // Cuts the file to start before writing, which drops a torn header and is a no-op otherwise.
    if (::ftruncate(m_fd, start) != 0)
        err = errno;
    std::size_t done = 0;
    while (err == 0 && done < data.size()) {
        ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done, start + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 would loop for ever, so it is taken as a full disk.
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fsync(m_fd) != 0)
        err = errno;
    if (err != 0) {
        // Leave no partial records behind.
        if (::ftruncate(m_fd, st.st_size) == 0)
            ::fsync(m_fd);
        *error = wxString::Format(wxT("%s cannot be written (%s)"), m_path, ErrnoText(err));
        return false;
    }
    // The file was empty, probably just created, so its directory entry is synced too.
    if (st.st_size == 0)
        SyncDirectoryOf(m_path);
    return true;
}

bool CallSpool::Remove(wxString* error)
{
    if (!Locked()) {
        *error = wxString::Format(wxT("%s is not locked"), m_path);
        return false;
    }
    // After a failed unlink the file is emptied and synced instead; the error names the unlink's
    // errno, and the lock is released in both cases.
    bool ok = ::unlink(m_path.utf8_str()) == 0;
    if (!ok) {
        // At least empty it, so that its records are not offered again.
        int err = errno;
        ok = ::ftruncate(m_fd, 0) == 0 && ::fsync(m_fd) == 0;
        if (!ok)
            *error = wxString::Format(wxT("%s cannot be removed (%s)"), m_path, ErrnoText(err));
    }
    Unlock();
    return ok;
}

} // namespace bv
