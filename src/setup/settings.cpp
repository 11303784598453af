// The settings: defaults, mivora.cfg read and written little-endian, the scroll options made
// consistent.
//
// An issue whose folder holds mivora.cfg keeps its settings there, and so does the current
// folder when the program is started in it, as it always was; everything else reads and saves
// the reader's own file under $XDG_CONFIG_HOME/mivora. When the issue's file cannot be written
// back, a saved file of the reader's takes its place, so Save Setup always counts.
#include "setup/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/paths.h"

SettingsRecord Settings;
SettingsRecord RunSettings;

namespace {
constexpr const char* SettingsFile = "mivora.cfg";

int32_t* Fields() { return &Settings.WaitVsync; }

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string UserSettingsPath() { return UserConfigFolder() + "/" + SettingsFile; }

bool IssueKeepsSettings()
{
    return (IssueFolder.empty() || IsFile(InIssueFolder(SettingsFile))) &&
           FolderWritable(IssueFolder);
}
}  // namespace

std::string SettingsPathToLoad()
{
    std::string issue = InIssueFolder(SettingsFile);
    if (IssueKeepsSettings() || (IsFile(issue) && !IsFile(UserSettingsPath()))) return issue;
    return UserSettingsPath();
}

std::string SettingsPathToSave()
{
    return IssueKeepsSettings() ? InIssueFolder(SettingsFile) : UserSettingsPath();
}

void SetDefaultSettings()
{
    std::memset(&Settings, 0, sizeof Settings);
    Settings.WaitVsync = 1;
    Settings.UseMMX = 0;
    Settings.UseBltFast = 1;
    Settings.UseMsxPlayer = 1;
    Settings.CrossFade = 1;
    Settings.SoftScroll = 0;
    Settings.PlasmaLike = 1;
    Settings.UseScroll = 1;
    Settings.CursorHide = 1;
    Settings.StartingTune = IDC_TUNE_0;
    Settings.SoundQuality = IDC_MAX_QUALITY;
    Settings.SoftScrollSpeed = 16;
    Settings.MusicPlayer = IDC_BASS;
    Settings.FmodOut = IDC_DSOUND;
    Settings.ScrollWithoutBackground = 0;
}

void LoadSettings()
{
    // A FIFO or a device under the name must not hang the start: only a regular file is read.
    const std::string path = SettingsPathToLoad();
    std::FILE* file = plat::OpenRegularStream(path.c_str(), nullptr);
    uint8_t bytes[sizeof Settings];
    if (!file) {
        LogDetail(LogChannel::Setup, "no settings in %s: the defaults", path.c_str());
        SetDefaultSettings();
        return;
    }
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got < sizeof bytes) {
        LogDetail(LogChannel::Setup, "%s holds %zu bytes, not %zu: the defaults", path.c_str(), got,
                  sizeof bytes);
        SetDefaultSettings();
        return;
    }
    LogDetail(LogChannel::Setup, "settings read from %s", path.c_str());
    // Little-endian in the file whatever the machine.
    for (size_t i = 0; i < sizeof Settings / 4; ++i) {
        uint32_t v = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                     static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
        Fields()[i] = static_cast<int32_t>(v);
    }
}

bool SaveSettings(std::string* why)
{
    uint8_t bytes[sizeof Settings];
    for (size_t i = 0; i < sizeof Settings / 4; ++i) {
        uint32_t v = static_cast<uint32_t>(Fields()[i]);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    const std::string path = SettingsPathToSave();
    if (path == UserSettingsPath()) {
        ::mkdir(ConfigHomeFolder().c_str(), 0700);
        ::mkdir(UserConfigFolder().c_str(), 0700);
    }
    if (ReplaceFile(path, bytes, sizeof bytes)) return true;
    if (why) *why = "[" + path + "]\n" + std::strerror(errno);
    return false;
}

void NormalizeScrollSettings()
{
    if (Settings.UseScroll == 0) {
        Settings.SoftScroll = 0;
        Settings.PlasmaLike = 0;
        Settings.ScrollWithoutBackground = 0;
    } else if (Settings.PlasmaLike == 0) {
        Settings.UseScroll = 1;
        Settings.SoftScroll = 1;
    } else {
        Settings.UseScroll = 1;
        Settings.SoftScroll = 0;
        Settings.PlasmaLike = 1;
        Settings.ScrollWithoutBackground = 0;
    }
}

void StartRunSettings() { RunSettings = Settings; }
