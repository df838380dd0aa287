/* cleanup: deletes the files and directories named in its environment.

   The program that starts cleanup passes an environment made only of encoded
   paths (see decode_path.h), one per string. Every existing path is deleted:
   a file gets up to four attempts 500 ms apart (the process that held it may
   still be ending), a directory one attempt. What cannot be deleted is
   scheduled for removal at the next start of the computer through a
   tmpfiles.d entry that systemd-tmpfiles executes at boot.

   The program takes no arguments and writes nothing to any terminal. It is
   not on the PATH: it stays in the program directory for the installer that
   starts it with a prepared environment. Run by hand, any environment string
   that happens to name a file (MODE=draft, ./MODE=draft) would be deleted, so
   a start with any argument (--help, a file name) only prints what the
   program is for and exits with 2, deleting nothing. Exit code 0 after the
   list was processed, 255 when there is no environment at all.

   CLEANUP_TMPFILES_DIR=<dir> in the environment replaces /etc/tmpfiles.d (for
   tests); that string itself is not treated as a path. */
#define _GNU_SOURCE
#include "decode_path.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static const char kDirOverride[] = "CLEANUP_TMPFILES_DIR=";
static const char kDefaultDir[] = "/etc/tmpfiles.d";
static const char kConfName[] = "brindeval-cleanup.conf";

enum { RETRIES = 3, RETRY_WAIT_MS = 500 };

/* ---- a small growable string (the C library only) ---------------------- */

struct Text {
    char *data;
    size_t len, cap;
    int failed;
};

static void TextAppend(struct Text *t, const char *s, size_t n)
{
    if (t->failed)
        return;
    if (t->len + n + 1 > t->cap) {
        size_t cap = t->cap ? t->cap : 256;
        while (cap < t->len + n + 1)
            cap *= 2;
        char *p = realloc(t->data, cap);
        if (!p) {
            t->failed = 1;
            return;
        }
        t->data = p;
        t->cap = cap;
    }
    memcpy(t->data + t->len, s, n);
    t->len += n;
    t->data[t->len] = 0;
}

static void TextPuts(struct Text *t, const char *s) { TextAppend(t, s, strlen(s)); }

/* ---- scheduling for the next start ------------------------------------- */

/* Appends path as an absolute path to t. */
static void AppendAbsolute(struct Text *t, const char *path)
{
    if (path[0] != '/') {
        char *cwd = getcwd(NULL, 0);
        if (!cwd) {
            t->failed = 1;
            return;
        }
        TextPuts(t, cwd);
        if (cwd[0] && cwd[strlen(cwd) - 1] != '/')
            TextPuts(t, "/");
        free(cwd);
    }
    TextPuts(t, path);
}

/* Appends one path as a quoted tmpfiles.d field. systemd-tmpfiles removes the
   quotes and backslash escapes of the field, then expands "%" specifiers, then
   treats the path of an "r" line as a glob pattern: every layer is escaped so
   that the line names exactly this path and nothing else. Other bytes are
   written as they are; a line break cannot be written at all, so such a path
   fails (it is left alone rather than scheduled under a wrong name). */
static void AppendTmpfilesPath(struct Text *t, const char *path)
{
    TextPuts(t, "\"");
    for (const char *p = path; *p; ++p) {
        char c = *p;
        if (c == '\n' || c == '\r') {
            t->failed = 1;
            return;
        }
        if (c == '%')
            TextPuts(t, "%%");
        else if (c == '\\')
            TextPuts(t, "\\\\\\\\"); /* glob escape, then quoted: four backslashes */
        else if (strchr("*?[]{}", c)) {
            TextPuts(t, "\\\\"); /* a quoted backslash that escapes c in the glob */
            TextAppend(t, p, 1);
        } else if (c == '"')
            TextPuts(t, "\\\"");
        else
            TextAppend(t, p, 1);
    }
    TextPuts(t, "\"");
}

static void AppendRemoveLine(struct Text *t, const char *path)
{
    struct Text abs = {0};
    AppendAbsolute(&abs, path);
    if (abs.failed) {
        t->failed = 1;
    } else {
        TextPuts(t, "r ");
        AppendTmpfilesPath(t, abs.data);
        TextPuts(t, "\n");
    }
    free(abs.data);
}

static int WriteAll(int fd, const char *s, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        s += w;
        n -= (size_t)w;
    }
    return 1;
}

/* 1 when the file open at fd already holds exactly this line. */
static int HasLine(int fd, const struct Text *line)
{
    struct Text content = {0};
    char chunk[4096];
    ssize_t n;
    if (lseek(fd, 0, SEEK_SET) < 0)
        return 0;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        TextAppend(&content, chunk, (size_t)n);
    int found = 0;
    if (!content.failed && content.data) {
        /* line ends in "\n": match it at the start or right after a "\n" */
        for (const char *p = content.data; (p = strstr(p, line->data)) != NULL; ++p) {
            if (p == content.data || p[-1] == '\n') {
                found = 1;
                break;
            }
        }
    }
    free(content.data);
    return found;
}

static const char *ConfigDir(void)
{
    const char *dir = getenv("CLEANUP_TMPFILES_DIR");
    return dir && *dir ? dir : kDefaultDir;
}

/* Creates the schedule file holding the header and the first line: written
   under a temporary name in the same directory, then linked into place in one
   step, so that nobody ever sees the file without its header. Returns 1 when
   this process created it (the line is in), 0 when the file already exists
   (the caller appends), -1 on failure. The temporary name does not end in
   ".conf": systemd-tmpfiles never reads it, even if it were left behind. */
static int CreateScheduleFile(const char *dir, const char *file, const struct Text *line)
{
    struct Text tmp = {0}, content = {0};
    int result = -1;
    TextPuts(&tmp, dir);
    TextPuts(&tmp, "/.brindeval-cleanup.XXXXXX");
    TextPuts(&content, "# Written by cleanup: removed at the next start of the computer.\n");
    AppendRemoveLine(&content, file);
    TextAppend(&content, line->data, line->len);
    if (tmp.failed || content.failed)
        goto done;
    int fd = mkostemp(tmp.data, O_CLOEXEC);
    if (fd < 0)
        goto done;
    int written = fchmod(fd, 0644) == 0 && WriteAll(fd, content.data, content.len) && fsync(fd) == 0;
    close(fd);
    if (written) {
        if (link(tmp.data, file) == 0)
            result = 1;
        else if (errno == EEXIST)
            result = 0;
        else if (renameat2(AT_FDCWD, tmp.data, AT_FDCWD, file, RENAME_NOREPLACE) == 0)
            result = 2; /* a file system without hard links: the name moved */
        else if (errno == EEXIST)
            result = 0;
    }
    if (result != 2)
        unlink(tmp.data);
    else
        result = 1;
done:
    free(tmp.data);
    free(content.data);
    return result;
}

/* Adds an "r" line for path to the tmpfiles.d file of this program. The file
   starts with a line that removes the file itself, so the entries run at one
   start only (like a one-shot rename list) and never touch a file that is
   created later under the same name.

   Several runs may schedule at the same time. Only the run that creates the
   file writes the header, and the file appears with it (CreateScheduleFile);
   every other run appends with O_APPEND under an exclusive lock, after
   checking (under the same lock) that the line is not there yet. */
static void DeleteAtRestart(const char *path)
{
    const char *dir = ConfigDir();
    struct Text file = {0}, line = {0};
    TextPuts(&file, dir);
    TextPuts(&file, "/");
    TextPuts(&file, kConfName);
    AppendRemoveLine(&line, path);
    if (file.failed || line.failed)
        goto done;

    mkdir(dir, 0755); /* systemd creates it; harmless when it already exists */

    int fd = open(file.data, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT || CreateScheduleFile(dir, file.data, &line) != 0)
            goto done; /* created with the line, or failed */
        fd = open(file.data, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            goto done;
    }
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (!HasLine(fd, &line) && WriteAll(fd, line.data, line.len))
        fsync(fd);
    close(fd);
done:
    free(file.data);
    free(line.data);
}

/* ---- deleting ---------------------------------------------------------- */

static void Sleep(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

/* The counterpart of resetting a file's attributes to "normal": the owner
   gets write permission, and the immutable and append-only flags (which
   forbid deleting even for root) are cleared. Symbolic links are never
   followed; failures are ignored (the delete attempt tells). */
static void ClearAttributes(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return;
    if (!(st.st_mode & S_IWUSR)
        && fchmodat(AT_FDCWD, path, (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) != 0) {
        /* ignored, as described above */
    }

    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    int flags;
    if (fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev
        && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
        flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
}

static void DeletePath(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return; /* gone, or not reachable: nothing to do */
    const int isDir = S_ISDIR(st.st_mode); /* a link counts as a file: it is removed, not followed */

    for (int attemptsLeft = RETRIES;; --attemptsLeft) {
        ClearAttributes(path);
        if ((isDir ? rmdir(path) : unlink(path)) == 0)
            return;
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        if (isDir || attemptsLeft == 0) {
            DeleteAtRestart(path);
            return;
        }
        Sleep(RETRY_WAIT_MS);
    }
}

static int ProcessList(void)
{
    if (!environ)
        return -1;
    for (char **e = environ; *e; ++e) {
        char path[CLEANUP_PATH_BUFFER];
        if (strncmp(*e, kDirOverride, sizeof kDirOverride - 1) == 0)
            continue;
        if (DecodePath(*e, path, path + sizeof path))
            DeletePath(path);
    }
    return 0;
}

static const char kPurpose[] =
    "cleanup: Brindeval Manager's deferred-delete helper, started by its installer with encoded paths"
    " as the environment; it takes no arguments and deleted nothing\n";

int main(int argc, char **argv)
{
    (void)argv;
    if (argc > 1) {
        fputs(kPurpose, stderr);
        return 2;
    }
    return ProcessList();
}
