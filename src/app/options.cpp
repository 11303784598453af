// The magazine's command line: "-win" as its first four bytes, as always, plus GNU-style long
// options for people and desktop files, and the issue to open.
#include "app/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

// The newline is part of the text because fputs, which prints it, adds none.
constexpr const char kVersion[] = "mivora 1.1\n";

// This is a printf format, not plain text: its single %s takes the list of log channels that
// ParseCommandLine builds, so a literal percent sign added here has to be doubled.
constexpr const char kHelp[] =
    "Usage: mivora [-win | --window | --fullscreen] [--preview] [--from-start] [ISSUE]\n"
    "Shows one issue of the Mivora disk magazine.\n"
    "\n"
    "ISSUE is a folder holding mivora.rs, or an issue's archive file of any name. Without it\n"
    "the current folder is opened when it holds mivora.rs, else the sample issue installed\n"
    "with the program.\n"
    "\n"
    "  -win, --window  run in a 640x480 window\n"
    "  --fullscreen    take the whole screen (the default, but for --preview)\n"
    "  --preview       read ISSUE (default: the current folder) as an unpacked issue folder\n"
    "                  and show each saved change of it at once, for authors; in a window\n"
    "                  unless --fullscreen is given\n"
      "  --cp437         with --preview: show UTF-8 documents as pack --cp437 packs them\n"
    "  --from-start    open the menu, not the page where the last reading of this issue\n"
    "                  stopped; where this reading stops replaces that place\n"
    "  --verbose       write more on stderr about what the reader does, on every channel\n"
    "                  (what MIVORA_LOG=all does; MIVORA_LOG=viewer,sound,... for some only):\n"
    "%s"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Settings: mivora.cfg in the issue's folder when it holds one; started in the issue's\n"
    "folder, the current folder's mivora.cfg, also before Save Setup writes it there; else, or\n"
    "when that folder cannot be written, $XDG_CONFIG_HOME/mivora/mivora.cfg (~/.config/mivora/).\n"
    "Saved articles (S): art-N.txt in the current folder when it is writable, else\n"
    "$XDG_DOCUMENTS_DIR or the home folder.\n"
    "The reading place: $XDG_STATE_HOME/mivora/ (~/.local/state/mivora/).\n"
    "\n"
    "Keys: arrows, Page Up/Down, Home, End scroll; click or Enter follows a link, Esc or a right\n"
    "click goes back; Tab/Shift+Tab the next/previous link of the page; / or Ctrl+F find,\n"
    "Enter the next match; F3/Shift+F3 the next/previous match once a search has been made\n"
    "(before that F3 is the dissolve preset of F1-F4); Ctrl+C copies the document's text;\n"
    "H help, P panel, 0 half view, 1-3 tunes, F9 music off, F5-F8 and F11 CD; S saves the text;\n"
    "Print Screen or F12 a screenshot; Alt+Enter full screen, Alt+S scaling; X leaves.\n"
    "A game controller: d-pad rows and links, shoulders pages, A follows, B back, Start help,\n"
    "the left stick the pointer. A key or a click skips the opening cover.\n";

// Returns the exit status itself, so ParseCommandLine can hand it straight on; parsing therefore
// stops at the first argument refused.
int Refuse(const char* what, const char* arg)
{
    LogLine("mivora: %s '%s' (see mivora --help)\n", what, arg);
    return 2;
}

// True for a folder as well as a file, and for a link only when its target can be reached. A stat
// that fails for another reason, such as a folder that may not be searched, also counts as absent.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Arguments are taken from left to right, and --help or --version returns at once, so a bad
// argument before them still wins. Only the window choice is reset here; the other fields must
// come in with their defaults.
int ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options)
{
    // IsWindowedCommandLine looks at the start of one whole string, so the arguments are joined
    // with spaces first. With no arguments the string is empty and the answer is false.
    std::string line;
    for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
    options->windowed = IsWindowedCommandLine(line.c_str());
    // Remembers that a choice was made, whichever it was, so that the preview's default of a
    // window does not override --fullscreen.
    bool windowChosen = options->windowed;

    bool operandsOnly = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" and an empty argument are operands, not options. An empty one leaves the
        // issue empty, as if none had been given.
        const bool option = !operandsOnly && arg[0] == '-' && arg[1] != '\0';
        // Already handled through the joined line. Only the first place counts: in "--preview
        // -win" the second argument is refused as unknown.
        if (option && i == 0 && std::strncmp(arg, "-win", 4) == 0) continue;  // "-window" too
        // After this even a name with a leading dash is the issue: "-- -win" opens "-win".
        if (option && std::strcmp(arg, "--") == 0) {
            operandsOnly = true;
        } else if (option && std::strcmp(arg, "--help") == 0) {
            std::string channels;
            // Names are padded to nine columns, so "sound" gets four spaces. A name may not be
            // longer than nine characters: the subtraction is unsigned and would wrap to a huge
            // length.
            for (int c = 0; c < int(LogChannel::Count); ++c)
                channels += "                    " + std::string(LogChannelName(LogChannel(c))) +
                            std::string(9 - std::strlen(LogChannelName(LogChannel(c))), ' ') +
                            LogChannelDescription(LogChannel(c)) + "\n";
            std::printf(kHelp, channels.c_str());
            return 0;
        } else if (option && std::strcmp(arg, "--version") == 0) {
            std::fputs(kVersion, stdout);
            return 0;
        } else if (option && std::strcmp(arg, "--window") == 0) {
            // The last of --window and --fullscreen decides, and either one overrides a leading
            // -win.
            options->windowed = windowChosen = true;
        } else if (option && std::strcmp(arg, "--fullscreen") == 0) {
            options->windowed = false;
            windowChosen = true;
        } else if (option && std::strcmp(arg, "--preview") == 0) {
            options->preview = true;
        } else if (option && std::strcmp(arg, "--cp437") == 0) {
            options->cp437 = true;
        } else if (option && std::strcmp(arg, "--from-start") == 0) {
            options->fromStart = true;
        } else if (option && std::strcmp(arg, "--verbose") == 0) {
            options->verbose = true;
        } else if (option) {
            return Refuse("unknown option", arg);
        } else if (!options->issue.empty()) {
            return Refuse("only one issue can be opened, not also", arg);
        } else {
            options->issue = arg;
        }
    }
    // The preview sits beside the author's editor.
    if (options->preview && !windowChosen) options->windowed = true;
    // Checked after the loop so that --cp437 may come before --preview.
    if (options->cp437 && !options->preview) return Refuse("only with --preview:", "--cp437");
    return -1;
}

// IssueFolder has to be set before InIssueFolder is called, since that call is given only the file
// name.
std::string FindIssueArchive(const std::string& issue)
{
    namespace fs = std::filesystem;
    // The returns of a plain "mivora.rs" rely on this; otherwise a folder from an earlier call
    // would remain.
    IssueFolder.clear();
    if (!issue.empty()) {
        // With an error code the test does not throw: a path that does not exist is simply no
        // folder and is returned below as an archive file.
        std::error_code error;
        if (fs::is_directory(issue, error)) {
            IssueFolder = issue;
            return InIssueFolder("mivora.rs");
        }
        // "issues/12.rs" gives "issues"; a bare "12.rs" gives an empty folder.
        IssueFolder = fs::path(issue).parent_path().string();
        return issue;
    }
    if (Exists("mivora.rs")) return "mivora.rs";
    const std::string sample = InstalledIssueFolder();
    // Without the test for empty, the path tried would be "/mivora.rs" in the root folder.
    if (!sample.empty() && Exists(sample + "/mivora.rs")) {
        IssueFolder = sample;
        return InIssueFolder("mivora.rs");
    }
    return "mivora.rs";
}
