/*
 * Starts the cleanup binary in a forked child with a given environment, working directory,
 * optional standard error file and optional drop to kNobody, and reports its exit code, wall time
 * and whether execve was reached. The child ends with codes 120 to 122 when its own setup fails,
 * so Run counts those as not started. ScratchDir makes a private directory under TMPDIR; its
 * destructor clears immutable flags and restores owner permissions before removing everything, so
 * entries that tests left locked do not block removal.
 */
#include "cleanup_runner.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/fs.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace cleanuptest {

namespace {

// Groups first and the gid before the uid: once the uid is no longer root, the process may not
// change its groups or gid any more.
bool DropToNobody()
{
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0
        && setresuid(kNobody, kNobody, kNobody) == 0;
}

} // namespace

RunResult Run(const std::vector<std::string>& env, const std::string& cwd, As as,
              const std::vector<std::string>& args, const std::string& errPath)
{
    // execve needs arrays of char pointers ending in a null pointer; these point into the strings
    // of env and args, which are not modified.
    std::vector<char*> envp;
    for (const std::string& s : env)
        envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    // argv[0] is the binary path, so the caller's args follow the program name.
    std::vector<char*> argv{const_cast<char*>(CLEANUP_BINARY)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    RunResult r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    // A failed fork returns the default result: exitCode -1, started false.
    if (pid < 0)
        return r;
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(120);
        // The drop is done only under root; a non-root child already has ordinary permissions and
        // runs unchanged.
        if (as == As::Nobody && geteuid() == 0 && !DropToNobody())
            _exit(121);
        if (!errPath.empty()) {
            int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Descriptor 2 is replaced so the program's standard error lands in errPath, truncated
            // for each run.
            if (fd < 0 || dup2(fd, 2) < 0)
                _exit(120);
            close(fd);
        }
        execve(CLEANUP_BINARY, argv.data(), envp.data());
        // Reached only when execve failed, since a successful execve does not return.
        _exit(122);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // The time covers fork, the child's setup, the run and the wait.
    r.elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count());
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
        // A child killed by a signal leaves exitCode -1; a program that itself exits with 120 to
        // 122 also counts as not started.
        r.started = r.exitCode < 120 || r.exitCode > 122;
    }
    return r;
}

std::string UnprivilegedUnavailable()
{
    if (geteuid() != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0)
        _exit(DropToNobody() && access("/", W_OK) != 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    return "cannot switch a child process to uid/gid 65534 here (no setresuid, or the "
           "account is not mapped), so a delete cannot be made to fail with EACCES";
}

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    // With TMPDIR unset or empty this is /tmp/cleanup-test-XXXXXX; mkdtemp replaces the six X in
    // place, hence tmpl.data().
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/cleanup-test-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    chmod(path_.c_str(), 0755); // the unprivileged runs must reach it
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overloads stop on the first error instead of throwing out of the destructor.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Links are skipped so the flags and permissions of their targets, possibly outside the
        // directory, are left as they are.
        if (!it->is_symlink()) {
            SetImmutable(it->path().string(), false);
            // Adding owner_all lets read-only directories be listed and emptied by remove_all.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    // The iterator does not visit the root itself, so its mode is restored separately.
    chmod(path_.c_str(), 0755);
    fs::remove_all(path_, ec);
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat, so a dangling link still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

void MakeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool SetImmutable(const std::string& path, bool on)
{
    // O_NOFOLLOW makes a link fail instead of reaching its target; O_NONBLOCK keeps a FIFO from
    // blocking the open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Read, modify, write: only the immutable bit changes, every other flag is kept.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

} // namespace cleanuptest
