// The replay script: its parser, and the runner that carries out its lines at the sync
// points of the clock and while a dialog is open.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/headless/headless_internal.h"
#include "platform/headless/replay.h"
#include "platform/log.h"
#include "platform/picture_writer.h"
#include "platform/screenshot.h"
#include "platform/text/text.h"

namespace plat::headless {
namespace {

// The run ends with status 2, where a dialog left without script lines ends it with 3. Since this
// does not return, callers simply carry on below a failed check.
[[noreturn]] void ScriptError(int line, const std::string& why)
{
    EndRun(2, "script line " + std::to_string(line) + ": " + why);
}

// F10 and Alt arrive as system keys, as from the real window.
bool IsSystemKey(int vk) { return vk == VK_F10 || vk == VK_MENU; }

// Packs the position as mouse messages carry it, y in the high 16 bits and x in the low: x 100, y
// 50 gives 0x00320064. The masks keep one half from spilling into the other.
intptr_t MouseLParam(const State& s)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(s.mouseY) & 0xFFFF) << 16 |
                                 (static_cast<uint32_t>(s.mouseX) & 0xFFFF));
}

// An 8-bit RGB PNG of the last presented frame.
void WriteShot(const ScriptOp& op)
{
    const std::vector<uint8_t> png = EncodePng555(Width, Height, S().frame.data());
    std::FILE* file = std::fopen(op.file.c_str(), "wb");
    const bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The close counts as part of the write, because buffered bytes may only reach the disk there.
    // An empty PNG needs its own test: writing 0 of 0 bytes would pass as written.
    if ((file && std::fclose(file) != 0) || !written || png.empty())
        ScriptError(op.line, "cannot write " + op.file);
}

// A member's path within the folder: relative, no ".." part (either slash separates).
bool StaysInside(const std::string& member)
{
    return !member.empty() && member[0] != '/' && member[0] != '\\' && !HasDotDotPart(member);
}

// FILE copied over MEMBER of the folder the preview watches, as an editor saves: the same
// file written afresh, so its watch sees one write. A link inside the folder must not lead
// the write out of it.
void WriteMember(const ScriptOp& op)
{
    namespace fs = std::filesystem;
    const std::string& folder = WatchedFolder();
    if (folder.empty()) ScriptError(op.line, "write: no preview folder is being watched");
    std::ifstream in(op.file, std::ios::binary);
    if (!in) ScriptError(op.line, "cannot read " + op.file);
    std::ostringstream bytes;
    // The source is read whole before the target is opened, since opening it truncates: a FILE
    // that is the member itself keeps its contents.
    bytes << in.rdbuf();
    const std::string target = folder + "/" + op.member;
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    // The weak form accepts a path whose last parts do not exist yet, so a write may create a new
    // member, while links in the existing part are still resolved.
    const fs::path real = fs::weakly_canonical(target, error);
    const fs::path inside = real.lexically_relative(root);
    // With the folder at /p, a member resolved to /p/a.html gives "a.html" and passes; one that a
    // link takes to /q/a.html gives "../q/a.html" and is refused.
    if (error || inside.empty() || *inside.begin() == "..")
        ScriptError(op.line, "write: " + op.member + " leads out of the previewed folder");
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    // Closed by hand so that a failed flush shows in the stream's state before the test below; the
    // destructor would drop it.
    out.close();
    if (!out) ScriptError(op.line, "cannot write " + target);
}

// The clipboard's text as the program last put it there (nothing: an empty file).
void WriteClipboard(const State& s, const ScriptOp& op)
{
    std::FILE* file = std::fopen(op.file.c_str(), "wb");
    const bool written =
        file && std::fwrite(s.clipboard.data(), 1, s.clipboard.size(), file) == s.clipboard.size();
    // Unlike a shot, no data is no error here: an empty clipboard writes 0 of 0 bytes and leaves
    // an empty file.
    if ((file && std::fclose(file) != 0) || !written)
        ScriptError(op.line, "cannot write " + op.file);
}

// The rest of the line after the command word; empty when there is none.
std::string RestOfLine(const std::string& raw, size_t start, const std::string& command)
{
    // Works on the raw line rather than its split words, so spaces inside a file name or text
    // survive: "type a  b" gives "a  b" with both spaces. `start` is where the command begins in
    // `raw`.
    const std::string rest = raw.substr(start + command.size());
    const size_t first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
}

// Is the pending wait over? Clears it when it is.
bool WaitOver(State& s)
{
    if (!s.waiting) return true;
    uint64_t reached = s.waitForFrames ? s.frames : s.now;
    if (reached < s.waitTarget) return false;
    s.waiting = false;
    return true;
}

// Turns a relative wait into an absolute target: at frame 120, "frames 5" waits for frame 125. A
// wait of 0 is over at the next look. The line number is kept because `next` moves past the wait
// while it is still pending.
void StartWait(State& s, const ScriptOp& op)
{
    s.waiting = true;
    s.waitForFrames = op.op == Op::Frames;
    s.waitLine = op.line;
    s.waitTarget = (s.waitForFrames ? s.frames : s.now) + static_cast<uint64_t>(op.a);
}

// Takes the whole token or nothing: "12x" and "" fail. A number too big for long comes back from
// strtol as its limit, which lies outside the ranges used here. `value` is written only on
// success.
bool ParseInt(const std::string& token, long low, long high, int& value)
{
    if (token.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// Gives 0 for left and 1 for right, the values RunScript tests. On failure `button` stays as it
// was.
bool ParseButton(const std::string& token, int& button)
{
    if (token == "left") button = 0;
    else if (token == "right") button = 1;
    else return false;
    return true;
}

}  // namespace

void RunScript(State& s)
{
    while (s.next < s.ops.size()) {
        // Tested before each line, because a Frames or Ms line has itself been passed already;
        // what it holds back is the line at `next`.
        if (!WaitOver(s)) return;
        const ScriptOp& op = s.ops[s.next];
        switch (op.op) {
        case Op::DialogPress:
        case Op::DialogKey:
            // `next` stays on this line, so that RunModalDialog finds it when a dialog opens.
            return;  // waits until a dialog is open
        case Op::Frames:
        case Op::Ms:
            StartWait(s, op);
            break;
        case Op::Move:
            s.mouseX = op.a;
            s.mouseY = op.b;
            // The held buttons go along, so a move between down and up arrives as a drag.
            Post(s, WM_MOUSEMOVE, s.buttons, MouseLParam(s));
            break;
        case Op::Down:
            // The mask changes before the message is built: a press includes its own button, and a
            // release below no longer does.
            s.buttons |= op.a == 0 ? MK_LBUTTON : MK_RBUTTON;
            Post(s, op.a == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, s.buttons, MouseLParam(s));
            break;
        case Op::Up:
            s.buttons &= ~(op.a == 0 ? MK_LBUTTON : MK_RBUTTON);
            Post(s, op.a == 0 ? WM_LBUTTONUP : WM_RBUTTONUP, s.buttons, MouseLParam(s));
            break;
        case Op::KeyDown:
            // The modifier goes down before the key and comes up after it, so the window procedure
            // has it in place for both.
            if (op.b != 0) {
                s.heldModifier = op.b;
                Post(s, WM_KEYDOWN, static_cast<uintptr_t>(op.b), 1);
            }
            // The picture is taken from the last presented frame before the key is posted, and the
            // key still goes to the program. A failure is only logged, where a failed shot line
            // ends the run.
            if (IsScreenshotKey(op.a)) {
                std::string why;
                const std::string path = SaveScreenshot(s.frame.data(), why);
                const std::string line = path.empty() ? "failed: " + why : path;
                LogLine("replay: SCREENSHOT %s\n", line.c_str());
            }
            // A keyup line names no key, so the last one pressed is remembered for it.
            s.heldKey = op.a;
            Post(s, IsSystemKey(op.a) ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uintptr_t>(op.a), 1);
            break;
        case Op::KeyUp:
            Post(s, IsSystemKey(s.heldKey) ? WM_SYSKEYUP : WM_KEYUP,
                 static_cast<uintptr_t>(s.heldKey), static_cast<intptr_t>(0xC0000001u));
            if (s.heldModifier != 0)
                Post(s, WM_KEYUP, static_cast<uintptr_t>(s.heldModifier),
                     static_cast<intptr_t>(0xC0000001u));
            s.heldKey = 0;
            s.heldModifier = 0;
            break;
        case Op::Type:
            for (uint32_t character : text::Utf8CodePoints(op.file)) Post(s, WM_CHAR, character, 1);
            break;
        case Op::Clipboard: WriteClipboard(s, op); break;
        case Op::Pad:
            // The release waits in the queue until the worker has seen the press.
            Post(s, WM_KEYDOWN, static_cast<uintptr_t>(op.a), 1);
            Post(s, WM_KEYUP, static_cast<uintptr_t>(op.a), static_cast<intptr_t>(0xC0000001u));
            break;
        case Op::Stick:
            // X goes in the low 16 bits and Y in the high, each cut to 16 bits first so that a
            // negative X does not overwrite Y: -1 and 2 give 0x0002FFFF. The receiver has to read
            // the halves as signed.
            Post(s, WM_APP_STICK,
                 static_cast<uint16_t>(op.a) | uintptr_t(static_cast<uint16_t>(op.b)) << 16, 0);
            break;
        case Op::Wheel:
            s.queue.PushWheel(op.a, op.b != 0);
            // The wheel goes straight into the queue and not through Post, so whoever waits on the
            // state is woken here.
            s.changed.notify_all();
            break;
        case Op::Close:
            Post(s, WM_CLOSE, 0, 0);
            break;
        case Op::Shot:
            WriteShot(op);
            break;
        case Op::Write:
            WriteMember(op);
            break;
        }
        // Reached only by lines that were carried out; a wait counts as done once it has been
        // started.
        ++s.next;
        s.lastEffect = s.now;
    }
}

bool ScriptStalled(const State& s)
{
    if (s.next >= s.ops.size()) return true;
    // A wait in ms ends by the clock alone, but one for frames needs the program to present. This
    // comes before the look at `next`, which already points past the wait.
    if (s.waiting) return s.waitForFrames;
    Op op = s.ops[s.next].op;
    return op == Op::DialogPress || op == Op::DialogKey;
}

// Lines are gathered in a local list and handed to the shared state only when the whole text is
// good, so a bad script leaves the earlier one in place.
bool ParseScript(const std::string& text, std::string& error)
{
    std::vector<ScriptOp> ops;
    std::istringstream lines(text);
    std::string raw;
    // Blank and comment lines count too, because `continue` still runs the increment: errors give
    // the line as an editor shows it.
    for (int number = 1; std::getline(lines, raw); ++number) {
        // The carriage return of a CRLF file goes here, as do trailing blanks; otherwise they
        // would end up in the names and text that RestOfLine takes.
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
            raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        std::istringstream words(raw.substr(start));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Vertical tabs and form feeds make no word either: the line is blank.
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Counts the arguments without the command word: need(2) wants three words.
        auto need = [&](size_t count) { return w.size() == count + 1; };
        // Close is only a starting value; each branch that pushes `op` sets its kind first.
        ScriptOp op{Op::Close, number};
        int button = 0;
        if (cmd == "dialog" || cmd == "dialog-key") {
            if (!need(1) || !ParseInt(w[1], 0, cmd == "dialog" ? 65535 : 255, op.a))
                return fail(cmd == "dialog" ? "expected: dialog ID" : "expected: dialog-key VK");
            op.op = cmd == "dialog" ? Op::DialogPress : Op::DialogKey;
            ops.push_back(op);
        } else if (cmd == "frames" || cmd == "ms") {
            if (!need(1) || !ParseInt(w[1], 0, 100000000, op.a)) return fail("expected: " + cmd + " N");
            op.op = cmd == "frames" ? Op::Frames : Op::Ms;
            ops.push_back(op);
        } else if (cmd == "move") {
            if (!need(2) || !ParseInt(w[1], 0, 65535, op.a) || !ParseInt(w[2], 0, 65535, op.b))
                return fail("expected: move X Y");
            op.op = Op::Move;
            ops.push_back(op);
        } else if (cmd == "down" || cmd == "up") {
            if (!need(1) || !ParseButton(w[1], op.a)) return fail("expected: " + cmd + " left|right");
            op.op = cmd == "down" ? Op::Down : Op::Up;
            ops.push_back(op);
        } else if (cmd == "click") {
            int x, y;
            if ((w.size() != 3 && w.size() != 4) || !ParseInt(w[1], 0, 65535, x) ||
                !ParseInt(w[2], 0, 65535, y) || (w.size() == 4 && !ParseButton(w[3], button)))
                return fail("expected: click X Y [right]");
            // One line becomes four steps under the same number, so an error in any of them names
            // the line as written. "click 10 20 right" is a move to 10, 20, button 1 down, a wait
            // for one more frame, button 1 up.
            ops.push_back({Op::Move, number, x, y});
            ops.push_back({Op::Down, number, button});
            ops.push_back({Op::Frames, number, 1});
            ops.push_back({Op::Up, number, button});
        } else if (cmd == "key" || cmd == "tap") {
            if ((w.size() != 2 && w.size() != 3) || !ParseInt(w[1], 1, 255, op.a) ||
                (w.size() == 3 && w[2] != "ctrl" && w[2] != "shift"))
                return fail("expected: " + cmd + " VK [ctrl|shift]");
            const int modifier = w.size() == 3 ? (w[2] == "ctrl" ? VK_CONTROL : VK_SHIFT) : 0;
            // "key" leaves the key down until a keyup line; "tap" adds the release itself after
            // one more frame.
            ops.push_back({Op::KeyDown, number, op.a, modifier});
            if (cmd == "tap") {
                ops.push_back({Op::Frames, number, 1});
                ops.push_back({Op::KeyUp, number});
            }
        } else if (cmd == "wheel") {
            if ((w.size() != 2 && w.size() != 3) || !ParseInt(w[1], -100, 100, op.a) || op.a == 0 ||
                (w.size() == 3 && w[2] != "shift"))
                return fail("expected: wheel N [shift] (N from -100 to 100, not 0)");
            op.op = Op::Wheel;
            // Becomes the `pages` argument of PushWheel: 1 with shift, 0 without.
            op.b = w.size() == 3;
            ops.push_back(op);
        } else if (cmd == "keyup" || cmd == "close") {
            if (!need(0)) return fail("expected: " + cmd);
            op.op = cmd == "keyup" ? Op::KeyUp : Op::Close;
            ops.push_back(op);
        } else if (cmd == "shot") {
            op.op = Op::Shot;
            op.file = RestOfLine(raw, start, cmd);
            if (op.file.empty()) return fail("expected: shot FILE.png");
            ops.push_back(op);
        } else if (cmd == "type") {
            op.op = Op::Type;
            op.file = RestOfLine(raw, start, cmd);
            // Text that decodes to no characters is refused as well, since it would post nothing.
            if (op.file.empty() || text::Utf8CodePoints(op.file).empty())
                return fail("expected: type TEXT (UTF-8)");
            ops.push_back(op);
        } else if (cmd == "clipboard") {
            op.op = Op::Clipboard;
            op.file = RestOfLine(raw, start, cmd);
            if (op.file.empty()) return fail("expected: clipboard FILE");
            ops.push_back(op);
        } else if (cmd == "pad") {
            op.op = Op::Pad;
            // A 0 from the lookup means an unknown button name.
            if (!need(1) || (op.a = PadButtonKey(w[1].c_str())) == 0)
                return fail(
                    "expected: pad BUTTON (a, b, x, y, back, start, leftstick, rightstick, "
                    "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)");
            ops.push_back(op);
        } else if (cmd == "stick") {
            op.op = Op::Stick;
            if (!need(2) || !ParseInt(w[1], -32768, 32767, op.a) ||
                !ParseInt(w[2], -32768, 32767, op.b))
                return fail("expected: stick X Y (each from -32768 to 32767)");
            ops.push_back(op);
        } else if (cmd == "write") {
            if (!need(2)) return fail("expected: write MEMBER FILE");
            // Only the spelling can be judged while parsing. Where links lead is checked by
            // WriteMember, when the folder is known. Both paths are single words, so neither may
            // contain spaces.
            if (!StaysInside(w[1]))
                return fail("write: " + w[1] + " is not a path inside the previewed folder");
            op.op = Op::Write;
            op.member = w[1];
            op.file = w[2];
            ops.push_back(op);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    // The lock covers only the handover; parsing itself touches nothing shared.
    std::lock_guard lock(S().lock);
    S().ops = std::move(ops);
    S().next = 0;
    S().scripted = true;
    return true;
}

bool LoadScript(const std::string& path, std::string& error)
{
    // Binary, so the bytes arrive as they are; ParseScript deals with the line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read script " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScript(text.str(), error);
}

}  // namespace plat::headless

namespace plat {

using namespace headless;

// ---- Dialogs -----------------------------------------------------------------------------
// No time passes while a dialog waits: the script's dialog lines drive it.
void RunModalDialog(Dialog& dialog)
{
    StartDialog(dialog);
    State& s = S();
    std::unique_lock lock(s.lock);
    while (!dialog.Ended) {
        // With no line left, nothing could end the dialog and the loop would never finish. An
        // unattended run ends here too.
        if (!s.scripted || s.next >= s.ops.size()) EndRun(3, "still running");
        if (s.waiting) {
            // Only a wait whose target is already reached gets through, such as "ms 0". The error
            // uses the kept line number, because `next` is past the wait.
            if (!WaitOver(s)) ScriptError(s.waitLine, "no time passes while a dialog is open");
            continue;
        }
        // A copy, where RunScript uses a reference: `op` is still read below while the lock is
        // released.
        const ScriptOp op = s.ops[s.next];
        switch (op.op) {
        case Op::DialogPress: {
            int index = FindControl(dialog, op.a);
            if (index < 0) ScriptError(op.line, "the dialog has no control " + std::to_string(op.a));
            // Advance first, then unlock, then click. If the click opens another dialog, its own
            // RunModalDialog takes the same lock, which is not recursive, and must start at the
            // following line instead of repeating this one.
            ++s.next;
            lock.unlock();
            ClickControl(dialog, index);
            lock.lock();
            break;
        }
        case Op::DialogKey:
        case Op::Pad:
            ++s.next;
            lock.unlock();
            // Press and release follow each other directly, without the input queue that holds
            // back a release outside dialogs.
            if (op.op == Op::Pad) {
                DialogPadButton(dialog, op.a, true);
                DialogPadButton(dialog, op.a, false);
            } else {
                DialogKey(dialog, op.a, false);
            }
            lock.lock();
            break;
        case Op::Frames:
        case Op::Ms:
            StartWait(s, op);
            ++s.next;
            break;
        case Op::Shot:
            WriteShot(op);
            ++s.next;
            break;
        default:
            // Mouse, plain key, text and file-writing lines other than a shot are errors here, not
            // put off until the dialog closes.
            ScriptError(op.line, "a dialog is open");
        }
        s.lastEffect = s.now;
    }
}

}  // namespace plat
