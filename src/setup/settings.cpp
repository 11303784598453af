// The settings: defaults, mivora.cfg read and written little-endian, the scroll options made
// consistent.
#include "setup/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

SettingsRecord Settings;

namespace {
constexpr const char* SettingsFile = "mivora.cfg";
constexpr const char* NewSettingsFile = "mivora.cfg.new";

int32_t* Fields() { return &Settings.WaitVsync; }
}  // namespace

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
    std::FILE* file = std::fopen(SettingsFile, "rb");
    uint8_t bytes[sizeof Settings];
    if (!file) {
        SetDefaultSettings();
        return;
    }
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got < sizeof bytes) {
        SetDefaultSettings();
        return;
    }
    // Little-endian in the file whatever the machine.
    for (size_t i = 0; i < sizeof Settings / 4; ++i) {
        uint32_t v = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                     static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
        Fields()[i] = static_cast<int32_t>(v);
    }
}

void SaveSettings()
{
    uint8_t bytes[sizeof Settings];
    for (size_t i = 0; i < sizeof Settings / 4; ++i) {
        uint32_t v = static_cast<uint32_t>(Fields()[i]);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    // A new file that then replaces mivora.cfg: a link planted under that name is replaced,
    // never written through, and a failed write leaves the old settings whole.
    unlink(NewSettingsFile);
    int fd = open(NewSettingsFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = write(fd, bytes, sizeof bytes) == ssize_t(sizeof bytes);
    if (close(fd) != 0 || !written || std::rename(NewSettingsFile, SettingsFile) != 0)
        unlink(NewSettingsFile);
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
