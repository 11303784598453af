// The clean-up list: the order of a normal exit and of a fatal error, temporary files removed
// on the signals that end a process and by the next run after one that could not remove them.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/cleanup.h"
#include "core/fatal.h"
#include "platform/output.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// $TMPDIR in a scratch folder for one test.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_.c_str(), 1);
    }
    const fs::path& path() const { return dir_.path(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    ScratchDirectory dir_{false};
    std::string old_;
};

void Say(const char* text) { std::fprintf(stderr, "%s\n", text); }

std::string g_file;

std::string NewTemporary(const char* name)
{
    int fd = -1;
    const std::string path = CreateTemporaryFile(name, &fd);
    ::close(fd);
    return path;
}

// Killed by a signal, or (a sanitizer's handler reporting a fault) ended with a failure.
bool EndedBadly(int status)
{
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace

TEST(Cleanup, ExitRunsTheStepsNewestFirst)
{
    EXPECT_EXIT(
        {
            AddCleanup([] { Say("oldest"); });
            AddCleanup([] { Say("fatal error only"); }, CleanupWhen::FatalError);
            const int removed = AddCleanup([] { Say("removed"); });
            AddCleanup([] { Say("newest"); });
            RemoveCleanup(removed);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^newest\noldest\n$");
}

TEST(Cleanup, FatalErrorUndoesItsStepsBeforeTheBoxAndTheRestAfter)
{
    EXPECT_EXIT(
        {
            SetFatalErrorThrows(false);
            AddCleanup([] { Say("on the way out"); });
            AddCleanup([] { Say("before the box"); }, CleanupWhen::FatalError);
            FatalError("Read error !");
        },
        ::testing::ExitedWithCode(1),
        "^before the box\nreplay: MESSAGEBOX ERROR: Read error !\non the way out\n$");
}

// A temporary file replaced by a newer one keeps its place in the list: the newer file goes
// where the older one would have gone.
TEST(Cleanup, ReplacedTemporaryFileKeepsItsPlace)
{
    TemporaryFolder tmp;
    EXPECT_EXIT(
        {
            AddCleanup([] { Say(fs::exists(g_file) ? "oldest: there" : "oldest: gone"); });
            const std::string old = NewTemporary("mivora-test");
            AddCleanup([] { Say(fs::exists(g_file) ? "newest: there" : "newest: gone"); });
            g_file = NewTemporary("mivora-test");
            ReplaceTemporaryFile(old, g_file);
            if (fs::exists(old)) Say("the old file stayed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^newest: there\noldest: gone\n$");
    EXPECT_TRUE(tmp.Names().empty());
}

// Every signal that ends a process, sent or a real fault: the temporary files go with it, and a
// folder being built with all it holds.
class SignalCleanup : public ::testing::TestWithParam<int> {};

TEST_P(SignalCleanup, RemovesTheTemporaryFiles)
{
    const int signal = GetParam();
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps SIGSEGV to itself, to report the fault.
    if (signal == SIGSEGV) GTEST_SKIP() << "SIGSEGV belongs to the sanitizer";
#endif
    TemporaryFolder tmp;
    EXPECT_EXIT(
        {
            ::signal(signal, SIG_DFL);  // as a reader's process starts
            NewTemporary("mivora-test");
            NewTemporary("mivora-test");
            // A folder half built (unpack, publish), with a parent made for it.
            static plat::NewFolder site;
            std::string why;
            if (!site.Begin((tmp.path() / "made" / "site").string(), &why) ||
                !site.Folder().Write("text/pics/a.png", "x", 1, &why) ||
                !site.Folder().Write("index.html", "x", 1, &why))
                std::exit(0);
            AddTemporaryFolder(site.TemporaryPath());
            if (tmp.Names().size() != 3) std::exit(0);
            if (signal == SIGSEGV) *static_cast<volatile int*>(nullptr) = 1;
            ::raise(signal);
        },
        EndedBadly, "");
    EXPECT_TRUE(tmp.Names().empty()) << tmp.Names()[0];
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCleanup,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT,
                                           SIGSEGV, SIGBUS),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Names carry the owner's process id; a new temporary first removes those of processes that
// are gone, and only regular files of that exact form.
TEST(Cleanup, StaleTemporariesOfGoneProcessesAreRemoved)
{
    TemporaryFolder tmp;
    std::ifstream pidMax("/proc/sys/kernel/pid_max");
    long gone = 0;
    pidMax >> gone;
    ASSERT_GT(gone, 0);
    ++gone;  // no process can have it
    const std::string dead = "mivora-test-" + std::to_string(gone) + "-abcdef";
    const std::string alive = "mivora-test-" + std::to_string(::getppid()) + "-abcdef";
    const std::vector<std::string> kept = {alive,
                                           "mivora-test-abcdef",  // an earlier version's
                                           "mivora-test-" + std::to_string(gone) + "-abc",
                                           "other-" + std::to_string(gone) + "-abcdef",
                                           "mivora-test-" + std::to_string(gone) + "-linked"};
    for (const std::string& name : {dead, alive, kept[1], kept[2], kept[3]})
        WriteFile((tmp.path() / name).string(), {1});
    // A link is never followed nor removed, even when its name says its owner is gone.
    fs::create_symlink(tmp.path() / alive, tmp.path() / kept[4]);

    const std::string fresh = NewTemporary("mivora-test");
    ASSERT_FALSE(fresh.empty());
    const std::string own = "mivora-test-" + std::to_string(::getpid()) + "-";
    EXPECT_EQ(fs::path(fresh).filename().string().rfind(own, 0), 0u) << fresh;
    EXPECT_TRUE(IsTemporaryFile(fresh, "mivora-test"));
    EXPECT_FALSE(fs::exists(tmp.path() / dead));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(tmp.path() / name))) << name;
    RemoveTemporaryFile(fresh);
    EXPECT_FALSE(fs::exists(fresh));
}
