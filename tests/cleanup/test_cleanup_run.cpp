// The real cleanup program, started with a prepared environment block.
#include "cleanup_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace cleanuptest;

namespace {

// Name of the schedule file the program writes inside the overridden tmpfiles directory.
const char kConfName[] = "brindeval-cleanup.conf";

// Each test gets a fresh ScratchDir holding tmpfiles.d for the schedule file and work as the
// program's working directory, so relative names in the environment resolve inside work.
class CleanupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        conf_ = dir_ / "tmpfiles.d";
        work_ = dir_ / "work";
        // mkdir's mode is reduced by the umask, which is why the chmod calls below set 0777
        // explicitly.
        ASSERT_EQ(mkdir(conf_.c_str(), 0777), 0);
        ASSERT_EQ(mkdir(work_.c_str(), 0777), 0);
        chmod(conf_.c_str(), 0777); // writable for the unprivileged runs
        chmod(work_.c_str(), 0777);
    }

    // Runs cleanup in the work directory with the tmpfiles directory overridden.
    RunResult RunWith(std::vector<std::string> env, As as = As::Self)
    {
        // Appended last so every run writes its schedule into conf_; every RunWith also expects
        // the run to start and to exit 0.
        env.push_back("CLEANUP_TMPFILES_DIR=" + conf_);
        RunResult r = cleanuptest::Run(env, work_, as);
        EXPECT_TRUE(r.started) << "the program could not be started";
        EXPECT_EQ(r.exitCode, 0);
        return r;
    }

    std::string ConfFile() const { return conf_ + "/" + kConfName; }
    // Empty when no schedule file was written, so tests compare against "" to mean nothing was
    // scheduled.
    std::string Conf() const { return Exists(ConfFile()) ? ReadFile(ConfFile()) : std::string(); }
    std::string W(const std::string& name) const { return work_ + "/" + name; }

    void RequireUnprivileged()
    {
        std::string why = UnprivilegedUnavailable();
        if (!why.empty())
            GTEST_SKIP() << why;
    }

    ScratchDir dir_;
    std::string conf_, work_;
};

TEST_F(CleanupRun, DecodingExamplesNameTheFiles)
{
    // Single bytes 186 and 228 are not valid UTF-8 on their own; the three environment strings
    // together must name these three files, while "50" is named by none of them and stays.
    const std::string c186 = std::string("C:") + char(186);
    const std::string e228(1, char(228));
    for (const std::string& f : {c186, std::string("50%"), e228, std::string("50")})
        MakeFile(W(f));
    RunWith({"C:%z", "50%%", "&d"});
    EXPECT_FALSE(Exists(W(c186)));
    EXPECT_FALSE(Exists(W("50%")));
    EXPECT_FALSE(Exists(W(e228)));
    EXPECT_TRUE(Exists(W("50"))) << "named by nothing";
    EXPECT_EQ(Conf(), "");
}

TEST_F(CleanupRun, LoneMarkerEndsThePathAndLongPathsAreLeftAlone)
{
    // "x%" must not swallow the next string "y" (which would name "x@y").
    for (const char* f : {"x", "y", "x@y"})
        MakeFile(W(f));
    // A path of 259 characters whose first 258 name another existing file.
    const std::string sub(200, 'd');
    // 200 characters of directory, a slash and 257 - 200 = 57 characters of file give 200 + 1 + 57
    // = 258.
    ASSERT_EQ(mkdir(W(sub).c_str(), 0755), 0);
    const std::string p258 = sub + "/" + std::string(257 - sub.size(), 'f');
    ASSERT_EQ(p258.size(), 258u);
    MakeFile(W(p258));
    MakeFile(W(p258 + "g"));

    // The 259-character string must not be cut down to its 258-character prefix, which exists and
    // would otherwise be deleted.
    RunWith({"x%", "y", p258 + "g"});
    EXPECT_FALSE(Exists(W("x")));
    EXPECT_FALSE(Exists(W("y")));
    EXPECT_TRUE(Exists(W("x@y")));
    EXPECT_TRUE(Exists(W(p258))) << "the shortened path was deleted";
    EXPECT_TRUE(Exists(W(p258 + "g")));

    // The same 258-character file named on its own must be removed.
    RunWith({p258});
    EXPECT_FALSE(Exists(W(p258))) << "258 characters are still a valid path";
}

TEST_F(CleanupRun, ReadOnlyFileIsDeletedAtTheFirstAttempt)
{
    MakeFile(W("ro"));
    chmod(W("ro").c_str(), 0444);
    ASSERT_EQ(mkdir(W("rodir").c_str(), 0555), 0);
    RunResult r = RunWith({"ro", "rodir"});
    EXPECT_FALSE(Exists(W("ro")));
    EXPECT_FALSE(Exists(W("rodir")));
    // 400 ms stays under a single 500 ms retry wait, so any retry would fail this.
    EXPECT_LT(r.elapsedMs, 400) << "no retry wait expected";
    EXPECT_EQ(Conf(), "");
}

TEST_F(CleanupRun, ImmutableFileIsDeleted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can set the immutable flag";
    MakeFile(W("imm"));
    if (!SetImmutable(W("imm"), true))
        GTEST_SKIP() << "the file system of " << dir_.Path() << " has no immutable flag";
    // Confirms the flag really blocks an ordinary unlink before the program is asked to delete the
    // file.
    ASSERT_NE(unlink(W("imm").c_str()), 0) << "the flag should forbid deleting";
    RunWith({"imm"});
    EXPECT_FALSE(Exists(W("imm")));
}

TEST_F(CleanupRun, UndeletableFileIsScheduledAfterFourAttempts)
{
    RequireUnprivileged();
    ASSERT_EQ(mkdir(W("locked").c_str(), 0755), 0);
    MakeFile(W("locked/held"));
    // Made read-only after the file exists, so the unprivileged run cannot unlink the file inside
    // it.
    chmod(W("locked").c_str(), 0555);

    RunResult r = RunWith({"locked/held"}, As::Nobody);
    EXPECT_TRUE(Exists(W("locked/held")));
    // Four attempts with three 500 ms waits take about 1500 ms; 1400 leaves slack below and 4000
    // bounds it above.
    EXPECT_GE(r.elapsedMs, 1400) << "three waits of 500 ms";
    EXPECT_LT(r.elapsedMs, 4000);
    const std::string conf = Conf();
    // The schedule holds a comment, a line removing the schedule file itself, then the failed path
    // as an absolute quoted name.
    EXPECT_EQ(conf, "# Written by cleanup: removed at the next start of the computer.\n"
                    "r \"" + ConfFile() + "\"\n"
                    "r \"" + W("locked/held") + "\"\n");
}

TEST_F(CleanupRun, FileThatBecomesDeletableIsDeletedOnARetry)
{
    RequireUnprivileged();
    ASSERT_EQ(mkdir(W("locked").c_str(), 0755), 0);
    MakeFile(W("locked/held"));
    chmod(W("locked").c_str(), 0555);
    // With attempts near 0, 500 and 1000 ms, the change at 700 ms lets the third attempt succeed,
    // hence between 900 and 1400 ms.
    std::thread release([&] {
        usleep(700 * 1000);
        chmod(W("locked").c_str(), 0777);
    });
    RunResult r = RunWith({"locked/held"}, As::Nobody);
    release.join();
    EXPECT_FALSE(Exists(W("locked/held")));
    EXPECT_GE(r.elapsedMs, 900) << "deleted at the third attempt";
    EXPECT_LT(r.elapsedMs, 1400);
    EXPECT_EQ(Conf(), "");
}

TEST_F(CleanupRun, NonEmptyDirectoryIsScheduledAtOnceEmptyOneRemoved)
{
    ASSERT_EQ(mkdir(W("full").c_str(), 0755), 0);
    MakeFile(W("full/inside"));
    ASSERT_EQ(mkdir(W("empty").c_str(), 0755), 0);
    // "missing" does not exist and "full" is named twice; the check below requires its line only
    // once.
    RunResult r = RunWith({"full", "empty", "missing", "full"});
    EXPECT_LT(r.elapsedMs, 400) << "a directory gets one attempt";
    EXPECT_TRUE(Exists(W("full/inside")));
    EXPECT_FALSE(Exists(W("empty")));
    const std::string line = "r \"" + W("full") + "\"\n";
    const std::string conf = Conf();
    EXPECT_NE(conf.find(line), std::string::npos) << conf;
    // find and rfind agree only when the line occurs exactly once.
    EXPECT_EQ(conf.find(line), conf.rfind(line)) << "scheduled twice:\n" << conf;
}

// Runs that schedule at the same time: the schedule file has its header once,
// at the top, and every run's line exactly once. The first case holds the
// creating run up right before it would take the file's lock (a preloaded
// flock) and starts a second run as soon as the file exists: that run's line
// must not be overwritten by the creator's header.
TEST_F(CleanupRun, ConcurrentRunsKeepEveryScheduledLine)
{
    // Same header as in the four-attempt test: comment line plus the line for the schedule file
    // itself.
    const std::string header = "# Written by cleanup: removed at the next start of the computer.\n"
                               "r \"" + ConfFile() + "\"\n";
    auto fullDir = [this](const std::string& name) {
        EXPECT_EQ(mkdir(W(name).c_str(), 0755), 0);
        MakeFile(W(name + "/inside"));
        return name;
    };
    auto check = [&](const std::vector<std::string>& names) {
        const std::string conf = Conf();
        // The header must start at offset 0 and must not be found again from offset 1.
        EXPECT_EQ(conf.compare(0, header.size(), header), 0) << conf;
        EXPECT_EQ(conf.find(header, 1), std::string::npos) << "header twice:\n" << conf;
        std::size_t lines = 0;
        for (char c : conf)
            lines += c == '\n';
        // Two header lines plus exactly one line per run.
        EXPECT_EQ(lines, 2 + names.size()) << conf;
        for (const std::string& n : names) {
            const std::string line = "\nr \"" + W(n) + "\"\n";
            EXPECT_NE(conf.find(line), std::string::npos) << n << " lost:\n" << conf;
            EXPECT_EQ(conf.find(line), conf.rfind(line)) << n << " twice:\n" << conf;
        }
    };
    const std::string preload = std::string("LD_PRELOAD=") + CLEANUP_SLOW_LOCK;
    // The preload goes before the sanitizer runtime in the library order, so ASan's link-order
    // check is turned off, and leak reports are off too.
    const std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";

    // The creator held up for 600 ms before its lock; the second run starts
    // once the file is there.
    const std::string slow = fullDir("slow"), quick = fullDir("quick");
    std::thread creator([&] { RunWith({slow, preload, asan, "CLEANUP_TEST_LOCK_DELAY_MS=600"}); });
    // Polls up to 500 times 10 ms, about 5 s, for the file to appear, so the quick run starts
    // while the creator is still held before its lock.
    for (int i = 0; i < 500 && !Exists(ConfFile()); ++i)
        usleep(10 * 1000);
    RunWith({quick, preload, asan});
    creator.join();
    check({slow, quick});

    // Twelve runs at once, each held up a little differently, on a fresh file.
    ASSERT_EQ(unlink(ConfFile().c_str()), 0);
    std::vector<std::string> names;
    std::vector<std::thread> runs;
    for (int i = 0; i < 12; ++i)
        names.push_back(fullDir("many" + std::to_string(i)));
    for (int i = 0; i < 12; ++i)
        runs.emplace_back([&, i] {
            // Delays cycle 0, 20, 40, 60 ms over the twelve runs.
            RunWith({names[i], preload, asan, "CLEANUP_TEST_LOCK_DELAY_MS=" + std::to_string(i % 4 * 20)});
        });
    for (std::thread& t : runs)
        t.join();
    check(names);
    // Any name in conf_ other than the schedule file is a temporary file a run left behind.
    std::vector<std::string> leftovers;
    for (const auto& e : std::filesystem::directory_iterator(conf_))
        if (e.path().filename() != kConfName)
            leftovers.push_back(e.path().filename().string());
    EXPECT_TRUE(leftovers.empty()) << "temporary file left: " << leftovers.front();
}

TEST_F(CleanupRun, SymbolicLinksAreRemovedNotFollowed)
{
    // A second scratch directory, outside work, holds the link targets.
    ScratchDir outside;
    MakeFile(outside / "target");
    // Read-only so that a chmod through the link would show up in the mode check below.
    chmod((outside / "target").c_str(), 0444);
    ASSERT_EQ(mkdir((outside / "dir").c_str(), 0755), 0);
    MakeFile(outside / "dir/keep");
    ASSERT_EQ(symlink((outside / "target").c_str(), W("lnk").c_str()), 0);
    ASSERT_EQ(symlink((outside / "dir").c_str(), W("dirlnk").c_str()), 0);
    ASSERT_EQ(symlink((outside / "dir").c_str(), W("slashlnk").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", W("dangling").c_str()), 0);

    RunWith({"lnk", "dirlnk", "slashlnk/", "dangling"});
    EXPECT_FALSE(Exists(W("lnk")));
    EXPECT_FALSE(Exists(W("dirlnk")));
    EXPECT_FALSE(Exists(W("dangling")));
    EXPECT_TRUE(Exists(W("slashlnk"))) << "the link is no directory: nothing to remove";
    EXPECT_TRUE(Exists(outside / "target"));
    EXPECT_TRUE(Exists(outside / "dir/keep"));
    struct stat st;
    ASSERT_EQ(stat((outside / "target").c_str(), &st), 0);
    // Only the permission bits are compared; 0444 means the program did not touch the target
    // through lnk.
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the link target's permissions were changed";
    EXPECT_EQ(Conf(), "");
}

TEST_F(CleanupRun, OrdinaryVariablesAndEmptyEnvironment)
{
    // The environment strings name files like "PATH=/usr/bin:/bin" that do not exist, so nothing
    // is deleted and nothing retried; the file PATH shows the text before '=' is not used as a
    // name.
    MakeFile(W("PATH"));
    RunResult r = RunWith({"PATH=/usr/bin:/bin", "HOME=/root", "LANG=C"});
    EXPECT_TRUE(Exists(W("PATH")));
    EXPECT_LT(r.elapsedMs, 400);
    EXPECT_EQ(Conf(), "");

    // No environment at all, not even the tmpfiles override; the program must still start, exit 0
    // and be quick.
    RunResult empty = cleanuptest::Run({}, work_);
    EXPECT_TRUE(empty.started);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_LT(empty.elapsedMs, 400);
}

// Started by hand, the environment is the user's own: "MODE=draft cleanup --help"
// would delete ./MODE=draft. Any argument means "not started by the installer":
// one line on what the program is for, exit 2, nothing deleted or scheduled.
TEST_F(CleanupRun, AnyArgumentDeletesNothingAndSaysWhatTheProgramIsFor)
{
    MakeFile(W("MODE=draft"));
    MakeFile(W("victim"));
    const std::vector<std::vector<std::string>> argumentLists = {
        {"--help"}, {"MODE=draft"}, {""}, {"-"}, {"a", "b"}};
    for (const std::vector<std::string>& args : argumentLists) {
        // Every list has at least one element, so args[0] is valid; {""} is a single empty
        // argument.
        SCOPED_TRACE("arguments: " + std::to_string(args.size()) + ", first \"" + args[0] + "\"");
        const std::string err = dir_ / "stderr";
        // errPath is truncated on each run, so text holds only this run's message.
        RunResult r = cleanuptest::Run({"MODE=draft", "victim", "CLEANUP_TMPFILES_DIR=" + conf_}, work_,
                                       As::Self, args, err);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(Exists(W("MODE=draft")));
        EXPECT_TRUE(Exists(W("victim")));
        EXPECT_EQ(Conf(), "");
        const std::string text = ReadFile(err);
        EXPECT_NE(text.find("takes no arguments"), std::string::npos) << text;
        // Exactly one line break: the message is a single line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // Without arguments the same environment is the list.
    RunWith({"MODE=draft", "victim"});
    EXPECT_FALSE(Exists(W("MODE=draft")));
    EXPECT_FALSE(Exists(W("victim")));
}

// The scheduled lines are executed by systemd-tmpfiles at boot; run it on the
// file here to see that each line names exactly its path, however odd.
TEST_F(CleanupRun, ScheduledLinesRemoveExactlyTheirPaths)
{
    if (access("/usr/bin/systemd-tmpfiles", X_OK) != 0 && access("/bin/systemd-tmpfiles", X_OK) != 0)
        GTEST_SKIP() << "systemd-tmpfiles is not installed";
    const std::vector<std::string> odd = {
        "plain", "with space", "pct %h %%", "glob*?", "br[a]{b,c}", "back\\slash", "quote\"d", "\xc3\xa9t\xe4",
        "tab\there",
    };
    std::vector<std::string> env;
    for (const std::string& name : odd) {
        ASSERT_EQ(mkdir(W(name).c_str(), 0755), 0) << name;
        MakeFile(W(name) + "/f");
        std::string enc;
        // Each '%' and '&' is doubled, as "50%%" names "50%" in the first test, so the string
        // names the directory literally.
        for (char c : name)
            enc += (c == '%') ? std::string("%%") : (c == '&') ? std::string("&&") : std::string(1, c);
        env.push_back(enc);
    }
    // Bystanders that a glob or a specifier could wrongly match.
    for (const char* b : {"globXY", "bra", "brab", "pct %h %"})
        MakeFile(W(b));
    // A name with a line break cannot appear in a line-based schedule; the check below requires it
    // not to.
    ASSERT_EQ(mkdir(W("nl\nname").c_str(), 0755), 0);
    MakeFile(W("nl\nname/f"));
    env.push_back("nl\nname");

    RunWith(env);
    const std::string conf = Conf();
    EXPECT_EQ(conf.find("nl\n"), std::string::npos) << "a line break cannot be scheduled";
    for (const std::string& name : odd) {
        ASSERT_TRUE(Exists(W(name))) << name;
        // The directories were non-empty, so they were scheduled rather than removed; emptying
        // them lets systemd-tmpfiles remove them.
        ASSERT_EQ(unlink((W(name) + "/f").c_str()), 0);
    }

    // The path is quoted for the shell with single quotes, and 2>&1 puts the tool's errors into
    // out.
    const std::string cmd = "systemd-tmpfiles --remove '" + ConfFile() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    std::string out;
    while (fgets(buf, sizeof buf, p))
        out += buf;
    EXPECT_EQ(pclose(p), 0) << out << "\n" << conf;
    for (const std::string& name : odd)
        EXPECT_FALSE(Exists(W(name))) << name << "\n" << conf;
    for (const char* b : {"globXY", "bra", "brab", "pct %h %"})
        EXPECT_TRUE(Exists(W(b))) << b;
    // The schedule names itself, so running it must remove the file too.
    EXPECT_FALSE(Exists(ConfFile())) << "the file removes itself";
}

TEST(CleanupBinary, NeedsOnlyTheCLibrary)
{
    // CLEANUP_SANITIZED and CLEANUP_BINARY come from the build.
    if (CLEANUP_SANITIZED)
        GTEST_SKIP() << "the sanitizer build adds its run-time libraries";
    FILE* p = popen("readelf -d '" CLEANUP_BINARY "' 2>/dev/null", "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    std::vector<std::string> needed;
    bool any = false;
    while (fgets(buf, sizeof buf, p)) {
        any = true;
        std::string line(buf);
        auto a = line.find("(NEEDED)");
        if (a == std::string::npos)
            continue;
        // readelf prints NEEDED entries as "Shared library: [name]"; the text between the brackets
        // is kept.
        auto l = line.find('['), r = line.find(']');
        needed.push_back(line.substr(l + 1, r - l - 1));
    }
    pclose(p);
    // No output at all is taken to mean readelf is missing, not that the binary needs nothing.
    if (!any)
        GTEST_SKIP() << "readelf is not available";
    EXPECT_EQ(needed, std::vector<std::string>{"libc.so.6"});
}

} // namespace
