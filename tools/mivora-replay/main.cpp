// mivora-replay: the whole program on the headless platform, driven by a script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell.h"
#include "core/cleanup.h"
#include "platform/headless/replay.h"
#include "platform/log.h"

namespace {

// Reads the command line into the headless platform's options and a script path, loads the script,
// then runs the whole program through MivoraMain and exits with its result. The options are stored
// in plat::headless::Options before the script is loaded and the program starts. Bad arguments or
// a script that fails to load end the run with status 2 before MivoraMain is reached.
constexpr const char kSynopsis[] =
    "mivora-replay [--audio-out FILE.wav] [--cd-tracks N] SCRIPT [-- ARGS]\n";

// Printed straight after kSynopsis, which supplies the line break between them. The script
// commands are listed here only as text: main hands the path to LoadScript and parses none of them
// itself.
constexpr const char kHelp[] =
    "Runs the magazine headless in the current folder (ARGS: its command line), on a virtual\n"
    "clock that moves only when the program waits; every frame presented moves it by 1 ms.\n"
    "Script lines take effect when the program presents a frame, sleeps or waits, so the same\n"
    "script always gives the same run. Events go to stderr as \"replay: ...\" lines.\n"
    "\n"
    "  --audio-out FILE.wav  the music, 16-bit stereo 44100 Hz, for the program time that passes\n"
    "  --cd-tracks N         the simulated drive holds an audio disc of N tracks\n"
    "  --help                show this help and exit\n"
    "\n"
    "Exit status: the program's own; 3 when it is still running 600 s of program time after\n"
    "the script has run out; 2 for a script error (\"replay: script line N: why\").\n"
    "\n"
    "Script: one command a line; blank lines and lines starting with # are ignored.\n"
    "  dialog ID            wait for a dialog, then click its control ID\n"
    "  dialog-key VK        a key pressed and released in the open dialog (27 Escape, 13 Enter,\n"
    "                       9 Tab, 32 Space, 37-40 arrows)\n"
    "  frames N             the next line takes effect after N more frames\n"
    "  ms N                 the next line takes effect after N more milliseconds\n"
    "  move X Y             the mouse moves to (X, Y) of the 640 x 480 frame\n"
    "  down left|right      that button goes down where the mouse is\n"
    "  up left|right        that button comes up\n"
    "  click X Y [right]    move, down, one frame, up\n"
    "  key VK [ctrl|shift]  the key with that virtual-key code goes down and stays down, with\n"
    "                       Ctrl or Shift held; 44 (Print Screen) and 123 (F12) save a\n"
    "                       screenshot (\"replay: SCREENSHOT PATH\")\n"
    "  keyup                the key (and its Ctrl or Shift) comes up\n"
    "  tap VK [ctrl|shift]  key down, one frame, key up\n"
    "  type TEXT            the characters of TEXT (UTF-8, the rest of the line) as typed\n"
    "  wheel N [shift]      a mouse wheel of N notches (positive: up), with Shift held: pages\n"
    "  pad BUTTON           a game-controller button pressed and released: a, b, x, y, back,\n"
    "                       start, leftstick, rightstick, leftshoulder, rightshoulder, dpup,\n"
    "                       dpdown, dpleft, dpright (also in an open dialog)\n"
    "  stick X Y            the controller's left stick at X, Y (-32768..32767) until the next\n"
    "  close                the window's close box\n"
    "  shot FILE.png        the last frame presented, as an 8-bit RGB PNG\n"
    "  clipboard FILE       the text the program put on the clipboard, UTF-8 (empty: none)\n"
    "  write MEMBER FILE    FILE copied over MEMBER of the folder --preview watches\n";

// Returns the exit status as well as logging the synopsis, so main can leave with a single return
// statement.
int Usage()
{
    LogLine("replay: usage: %s", kSynopsis);
    return 2;
}

void FinishAudioAtExit() { plat::headless::FinishAudio(); }
}  // namespace

// Options may come before or after the script name, but everything behind "--" is left for the
// program, so a --help there is not answered here.
int main(int argc, char** argv)
{
    std::string script;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("Usage: %s%s", kSynopsis, kHelp);
            return 0;
        } else if (arg == "--audio-out" && i + 1 < argc) {
            // An option given as the last argument, without its value, fails the test above and
            // ends in Usage() because of its leading dash.
            plat::headless::Options.audioOut = argv[++i];
        } else if (arg == "--cd-tracks" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // The whole argument must be a number from 0 to 99: "12x" stops at the x and is
            // refused, as is 100.
            if (*end != '\0' || n < 0 || n > 99) return Usage();
            plat::headless::Options.cdTracks = static_cast<int>(n);
        } else if (arg == "--") {
            // The break skips the loop's own increment, so i is moved past "--" by hand. With
            // "s.txt -- a b", argc is 5 and i becomes 3, which passes two arguments starting at
            // "a". Without "--", i ends equal to argc and the count is 0.
            ++i;
            break;
        } else if (script.empty() && (arg.empty() || arg[0] != '-' || arg == "-")) {
            // A lone "-" is taken as a script name although it starts with a dash. A second name
            // reaches Usage().
            script = arg;
        } else {
            return Usage();
        }
    }
    if (script.empty()) return Usage();

    std::string error;
    if (!plat::headless::LoadScript(script, error)) {
        LogLine("replay: %s\n", error.c_str());
        return 2;
    }
    // Registered first, so it runs last: the music of the whole run is in the file.
    AddCleanup(FinishAudioAtExit);
    // Through exit(), as the reader's main: under Node the program's end must not wait for
    // a main that has switched to the worker on the way.
    std::exit(MivoraMain(argc - i, argv + i));
}
