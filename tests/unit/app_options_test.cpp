/*
 * Runs ParseCommandLine on argument lists and FindIssueArchive on issue names, comparing the
 * results with expected values. The lists carry no program name, so their first element is already
 * an argument. Status -1 means the options are filled in and the run goes on; another value is the
 * status to end with. Each parse starts from fresh options, while the folder test works on the
 * global IssueFolder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"
#include "platform/paths.h"
#include "test_support.h"

namespace {

TEST(CommandLineOptions, PreviewTakesTheIssueFolder)
{
    for (bool preview : {false, true}) {
        std::vector<const char*> args = {"-win", "folder"};
        // Goes in after "-win", which is accepted only as the first argument.
        if (preview) args.insert(args.begin() + 1, "--preview");
        CommandLineOptions options;
        EXPECT_EQ(ParseCommandLine(int(args.size()), args.data(), &options), -1);
        EXPECT_EQ(options.preview, preview);
        EXPECT_TRUE(options.windowed);
        EXPECT_EQ(options.issue, "folder");
    }
}

TEST(CommandLineOptions, FromStartIgnoresTheReadingPlace)
{
    for (bool fromStart : {false, true}) {
        std::vector<const char*> args = {"issue"};
        if (fromStart) args.insert(args.begin(), "--from-start");
        CommandLineOptions options;
        EXPECT_EQ(ParseCommandLine(int(args.size()), args.data(), &options), -1);
        EXPECT_EQ(options.fromStart, fromStart);
        EXPECT_EQ(options.issue, "issue");
    }
}

TEST(CommandLineOptions, WindowChoiceAndIssue)
{
    struct Case {
        std::vector<const char*> args;
        int status;
        bool windowed;
        const char* issue;
    };
    // Of several window choices the last one wins, and "--" makes what follows an issue name even
    // if it starts with a dash.
    const Case cases[] = {
        {{}, -1, 0, ""},
        {{"-win"}, -1, 1, ""},
        {{"-window", "x"}, -1, 1, "x"},
        {{"--window"}, -1, 1, ""},
        {{"-win", "--fullscreen"}, -1, 0, ""},
        {{"--fullscreen", "--window", "dir"}, -1, 1, "dir"},
        {{"--", "-win"}, -1, 0, "-win"},
        {{"issue", "-win"}, 2, 0, "issue"},  // "-win" counts only first
        {{"-w"}, 2, 0, ""},
        {{"--version"}, 0, 0, ""},
        // The preview opens in a window unless full screen is asked for.
        {{"--preview", "dir"}, -1, 1, "dir"},
        {{"--preview", "--fullscreen"}, -1, 0, ""},
        {{"--fullscreen", "--preview", "--window"}, -1, 1, ""},
        {{"-win", "--preview"}, -1, 1, ""},
    };
    for (const Case& c : cases) {
        CommandLineOptions options;
        // Keeps whatever the parser prints out of the test's output. Both captures must end in
        // each round, as googletest allows one per stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ParseCommandLine(int(c.args.size()), c.args.data(), &options), c.status);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // The windowed and issue values of rows that end the program are not compared.
        if (c.status != -1) continue;
        EXPECT_EQ(options.windowed, c.windowed) << c.args.size();
        EXPECT_EQ(options.issue, c.issue);
    }
}

TEST(CommandLineOptions, IssueFolderIsTheArchivesFolder)
{
    // Entering an empty directory makes the relative names below resolve there, with no mivora.rs
    // lying about.
    ScratchDirectory scratch;
    std::filesystem::create_directories("a/b");
    struct Case {
        const char* issue;
        const char* archive;
        const char* folder;
        const char* module;
    };
    const Case cases[] = {
        {"a/b", "a/b/mivora.rs", "a/b", "a/b/Msx0.xm"},
        {"a/b/", "a/b/mivora.rs", "a/b/", "a/b/Msx0.xm"},
        {"a/spring.rs", "a/spring.rs", "a", "a/Msx0.xm"},
        {"spring.rs", "spring.rs", "", "Msx0.xm"},
        {"/x/y.rs", "/x/y.rs", "/x", "/x/Msx0.xm"},
        {"", "mivora.rs", "", "Msx0.xm"},  // no sample beside the test program
    };
    for (const Case& c : cases) {
        // Has to come first: it sets the IssueFolder that the next two checks depend on.
        EXPECT_EQ(FindIssueArchive(c.issue), c.archive) << c.issue;
        EXPECT_EQ(IssueFolder, c.folder) << c.issue;
        EXPECT_EQ(InIssueFolder("Msx0.xm"), c.module) << c.issue;
    }
    // The global outlives this test, so no folder may be left for the tests after it.
    IssueFolder.clear();
}

}  // namespace
