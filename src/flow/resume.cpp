#include "flow/resume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/archive.h"
#include "flow/issue_index.h"
#include "flow/preview.h"
#include "platform/log.h"
#include "platform/paths.h"

ReadingPlaceRecord ReadingPlaceState;

namespace {

constexpr char kHeader[] = "mivora reading place 1\n";
// The documents a history holds and the one on screen.
constexpr size_t MaxDocuments = 33;
// A place file is a few kilobytes at most; anything larger is not one of ours.
constexpr size_t MaxFileSize = 64 * 1024;
// The places of this many issues are kept; older ones go.
constexpr size_t MaxPlaces = 100;
// A half-written place this old belongs to a run that was killed.
constexpr auto LeftoverAge = std::chrono::minutes(10);

// FNV-1a over the archive's bytes: the identity.
bool HashFile(const char* path, uint64_t* hash)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint64_t h = 0xCBF29CE484222325ull;
    static uint8_t buffer[64 * 1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < n; ++i) h = (h ^ buffer[i]) * 0x100000001B3ull;
    ::close(fd);
    *hash = h;
    return n == 0;
}

// The whole file when it is a plain file (not a link, a device or a pipe) of a sensible size.
bool ReadSmallFile(const std::string& path, std::string* text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= MaxFileSize;
    if (ok) {
        text->resize(MaxFileSize + 1);
        const ssize_t n = ::read(fd, text->data(), text->size());
        ok = n >= 0 && size_t(n) <= MaxFileSize;
        text->resize(ok ? size_t(n) : 0);
    }
    ::close(fd);
    return ok;
}

// Leftovers of killed runs, and the places of the issues read longest ago beyond MaxPlaces.
void Tidy(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> places;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        const fs::file_time_type written = entry.last_write_time(error);
        if (error) continue;
        const size_t dot = name.find(".place");
        if (dot == std::string::npos || dot == 0) continue;
        if (name.size() == dot + 6)
            places.emplace_back(written, entry.path());
        else if (name.size() == dot + 13 && name[dot + 6] == '.' && now - written > LeftoverAge)
            fs::remove(entry.path(), error);
    }
    if (places.size() <= MaxPlaces) return;
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i + MaxPlaces < places.size(); ++i) fs::remove(places[i].second, error);
}

void Warn(const std::string& file, int error)
{
    if (ReadingPlaceState.Warned) return;
    ReadingPlaceState.Warned = true;
    LogLine("mivora: cannot keep the reading place in %s: %s\n", file.c_str(),
            std::strerror(error));
}

}  // namespace

std::string ReadingPlaceFile()
{
    ReadingPlaceRecord& state = ReadingPlaceState;
    if (state.File.empty()) {
        uint64_t hash;
        if (!HashFile(ArchiveFile(), &hash)) return {};
        char name[32];
        std::snprintf(name, sizeof name, "/%016llx.place", static_cast<unsigned long long>(hash));
        state.File = UserStateFolder() + name;
    }
    return state.File;
}

std::string FormatReadingPlace(const ReadingPlace& place)
{
    std::string text = kHeader;
    for (const PlaceEntry& entry : place)
        text += std::to_string(entry.TopRow) + " " + entry.Path + "\n";
    return text;
}

bool ParseReadingPlace(const std::string& text, ReadingPlace* place)
{
    place->clear();
    if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) return false;
    size_t at = sizeof kHeader - 1;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos || place->size() == MaxDocuments) return false;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0 || space > 7) return false;
        int32_t row = 0;
        for (size_t i = 0; i < space; ++i) {
            if (line[i] < '0' || line[i] > '9') return false;
            row = row * 10 + (line[i] - '0');
        }
        const std::string path = line.substr(space + 1);
        if (path.empty() || path.size() > 255) return false;
        for (char c : path)
            if (uint8_t(c) < 0x20 || c == 0x7F) return false;
        place->push_back({path, row});
    }
    return !place->empty();
}

bool LoadReadingPlace(ReadingPlace* place)
{
    if (PreviewActive() || ReadingPlaceState.FromStart) return false;
    const std::string file = ReadingPlaceFile();
    std::string text;
    if (file.empty() || !ReadSmallFile(file, &text) || !ParseReadingPlace(text, place))
        return false;
    // Only documents a reader of this issue can open by following its links.
    for (const PlaceEntry& entry : *place)
        if (IndexedDocumentOf(entry.Path.c_str()) < 0) return false;
    return true;
}

void SaveReadingPlace(const ReadingPlace& place)
{
    if (PreviewActive() || place.empty()) return;
    const std::string file = ReadingPlaceFile();
    if (file.empty()) return;
    const std::string folder = UserStateFolder();
    if (!MakeFolders(folder)) return Warn(folder, errno);
    if (!ReadingPlaceState.Tidied) {
        ReadingPlaceState.Tidied = true;
        Tidy(folder);
    }
    // A name of its own for each write: two readers of one issue never write into one file.
    std::string fresh = file + ".XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) return Warn(file, errno);
    const std::string text = FormatReadingPlace(place);
    if (WriteAndClose(fd, text.data(), text.size()) && RenameOver(fresh, file))
        return;
    const int error = errno;
    ::unlink(fresh.c_str());
    Warn(file, error);
}
