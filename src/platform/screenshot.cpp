/*
 * Turns the frame into a PNG in memory, then picks a folder and a file name not yet taken and
 * writes the bytes there. Encoding comes first, so a refused picture leaves no file behind. A
 * failure at any of these steps ends in an empty path with the reason in `error`.
 */
#include "platform/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/paths.h"
#include "platform/picture_writer.h"

namespace plat {
namespace {

std::string PicturesFolder()
{
    std::error_code error;
    // With an error_code, is_directory answers false for a folder it cannot look at instead of
    // throwing; the lookup below then decides.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR");
        dir && dir[0] == '/' && std::filesystem::is_directory(dir, error))
        return dir;
    return UserDirOrHome("XDG_PICTURES_DIR");
}

}  // namespace

std::string SaveScreenshot(const uint16_t* frame, std::string& error)
{
    const std::vector<uint8_t> png = EncodePng555(640, 480, frame);
    if (png.empty()) {
        error = "cannot encode the picture";
        return {};
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = PicturesFolder() + "/mivora-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        // A new name of its own: an existing file, or a link planted there, is never opened.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name is worth another number; any other failure ends the search.
            if (errno == EEXIST) continue;
            error = path + ": " + std::strerror(errno);
            return {};
        }
        if (!WriteAndClose(fd, png.data(), png.size())) {
            // The message is built before unlink, which may change errno.
            error = path + ": " + std::strerror(errno);
            ::unlink(path.c_str());
            return {};
        }
        return path;
    }
    error = base + ": no free file name left";
    return {};
}

}  // namespace plat
