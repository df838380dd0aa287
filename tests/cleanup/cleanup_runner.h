#pragma once
// Runs the real cleanup program with a given environment block, optionally as
// an unprivileged user, and prepares scratch directories for it.
#include <string>
#include <vector>

namespace cleanuptest {

enum class As { Self, Nobody };

struct RunResult {
    int exitCode = -1;  // -1 when the program did not end normally
    long elapsedMs = 0;
    bool started = false;
};

// The unprivileged account used for the cases that need a failing delete.
constexpr unsigned kNobody = 65534;

// Starts cleanup with exactly these environment strings in directory cwd,
// with the given arguments after the program name; its standard error goes to
// errPath when that is not empty.
RunResult Run(const std::vector<std::string>& env, const std::string& cwd, As as = As::Self,
              const std::vector<std::string>& args = {}, const std::string& errPath = {});

// Empty when this process can run a child as kNobody (or is not root anyway, in
// which case permissions already apply to it); otherwise why not.
std::string UnprivilegedUnavailable();

// A fresh directory under the temporary directory, removed by the destructor
// even when tests left read-only or immutable entries behind.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool Exists(const std::string& path);      // without following a final link
void MakeFile(const std::string& path, const std::string& content = "x");
std::string ReadFile(const std::string& path);
// Sets or clears the immutable flag; false when the file system lacks it.
bool SetImmutable(const std::string& path, bool on);

} // namespace cleanuptest
