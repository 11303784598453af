// The whole program on the headless platform with arbitrary bytes as mivora.cfg: a short run
// through the scroll method as loaded and each of F1 to F4, with the half view, paging both
// ways and Esc while a page slides. A 61st byte with its low bit set goes through the setup
// dialog (OK) instead of straight to the magazine.
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell.h"
#include "core/cleanup.h"
#include "core/fatal.h"
#include "core/input.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "fuzz_support.h"
#include "platform/headless/replay.h"
#include "setup/dialogs.h"
#include "viewer/viewer.h"

namespace {

// Runs in `folder` until the end of the scope: the program's files are relative to it, and
// libFuzzer's corpus paths are relative to where it started.
class InFolder {
public:
    explicit InFolder(const std::string& folder)
    {
        if (!getcwd(home_, sizeof home_) || chdir(folder.c_str()) != 0) std::abort();
    }
    ~InFolder()
    {
        if (chdir(home_) != 0) std::abort();
    }

private:
    char home_[PATH_MAX];
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) std::abort();
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void AddDocument(std::vector<uint8_t>* archive, const char* name, const char* title)
{
    std::string text = std::string("<#TITL=") + title + "#><#TWOC#><#HALF#>";
    // One character a row: every idle frame draws the page again.
    for (int i = 0; i < 200; ++i) text += "r\r\n";
    AppendArchiveMember(archive, name, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                        false);
}

char Folder[] = "/tmp/mivora-fuzz-settings-XXXXXX";

// A folder with the sample issue's panels, font, covers and modules, and two long documents
// in two columns that allow the half view: the menu and the help that H opens. It goes when
// the fuzzer ends normally.
void MakeIssueFolder()
{
    if (!mkdtemp(Folder)) std::abort();
    AddCleanup([] { std::filesystem::remove_all(Folder); });
    InFolder in(Folder);
    const std::string issue = MIVORA_ISSUE_DIR;
    std::vector<uint8_t> archive;
    OpenArchive((issue + "/mivora.rs").c_str());
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
        if (strncasecmp(e->MemberName, "data/", 5) != 0) continue;
        int32_t size = 0;
        uint8_t* bytes = LoadMember(e->MemberName, &size);
        AppendArchiveMember(&archive, e->MemberName, bytes, static_cast<size_t>(size), false);
        std::free(bytes);
    }
    FreeArchive();
    AddDocument(&archive, "ARTS/menu.lg2", "Rows");
    AddDocument(&archive, "ARTS/help.txt", "Help");
    WriteBytes("mivora.rs", archive.data(), archive.size());
    for (const char* module : {"Msx0.xm", "Msx1.xm", "Msx2.xm"}) {
        const std::vector<uint8_t> bytes = ReadAll(issue + "/" + module);
        WriteBytes(module, bytes.data(), bytes.size());
    }
}

// After the covers: the half view on, then with the scroll method as loaded and after each
// preset, help opened, paged down, and paged up with Esc held while it slides. A key held
// 260 ms outlasts the pause and the start of an effect, and one that goes down during a
// slide is still held when it ends. X is held until the magazine leaves.
std::string Tour()
{
    const std::string moves =
        "key 72\nms 260\nkeyup\nframes 20\n"
        "key 34\nms 260\nkeyup\nframes 20\n"
        "key 33\nframes 3\nkey 27\nms 260\nkeyup\nframes 20\n";
    std::string tour = "ms 12000\ntap 48\nframes 2\n" + moves;
    for (int preset = 112; preset <= 115; ++preset)
        tour += "tap " + std::to_string(preset) + "\nframes 2\n" + moves;
    return tour + "key 88\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string tour = (MakeIssueFolder(), Tour());
    InFolder in(Folder);
    WriteBytes("mivora.cfg", data, size);
    const bool setup = size > 60 && (data[60] & 1);
    std::string error;
    plat::headless::NewRun();
    if (!plat::headless::ParseScript((setup ? "dialog 102\ndialog 1\n" : "dialog 101\n") + tour,
                                     error))
        std::abort();
    // What the last run left that a fresh process does not have.
    WorkerFinished = false;
    ResetLaunch();
    InputState.KeyCode = 0;
    InputState.ButtonState = 0;
    InputState.ClickLatch = 1;
    ResetViewer();
    try {
        MivoraMain(0, nullptr);
    } catch (const FatalErrorThrown&) {
    }
    FreeArchive();
    return 0;
}
