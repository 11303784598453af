// The command line of the magazine: the window choice and the issue to open.
#pragma once
#include <string>

struct CommandLineOptions {
    bool windowed = false;
    bool preview = false;  // --preview: ISSUE is an unpacked issue folder, watched for changes
    bool cp437 = false;      // --cp437: the preview converts UTF-8 documents as pack --cp437
    bool fromStart = false;  // --from-start: the saved reading place is not used
    bool verbose = false;    // --verbose: every log channel's detail on stderr
    std::string issue;  // as given; empty when none
};

// Parses the arguments after the program's name. Returns -1 to go on, otherwise the exit
// status after --help or --version (0) or an unknown option (2, one line on stderr).
int ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options);

// The archive to open for ISSUE (a folder holding mivora.rs, or an archive file of any name);
// sets IssueFolder. Without ISSUE: mivora.rs here, else the installed sample issue, else
// mivora.rs here again, so a missing archive fails as it always did.
std::string FindIssueArchive(const std::string& issue);
