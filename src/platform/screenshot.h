// Screenshots of the frame on screen, taken by the Print Screen key or F12.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The keys that take a screenshot.
inline bool IsScreenshotKey(int vk) { return vk == 44 || vk == 123; }

// Saves the 640 x 480 5-5-5 frame as an RGB PNG "mivora-YYYYMMDD-HHMMSS.png" ("-2", "-3"... for
// more in one second) in $XDG_PICTURES_DIR, else the pictures folder of user-dirs.dirs, else the
// home folder. The file is created exclusively, never through a link. Returns its path, or ""
// with the reason in `error`.
std::string SaveScreenshot(const uint16_t* frame, std::string& error);

}  // namespace plat
