// Where the program writes: every file whole or not at all, and never through a link.
// A file is written under a temporary name beside its place and renamed over it; every name
// inside an output folder is reached from the folder opened once, so that a link found there
// (or planted while the program writes) is replaced instead of followed. New files get
// 0666 & ~umask, new folders 0777 & ~umask.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// What becomes of a regular file already at the place of a new one.
enum class Existing {
    Replace,   // replaced; the new file gets the usual permissions
    KeepMode,  // replaced; the new file keeps the old one's permissions
};

enum class EntryKind { None, File, Folder, Link, Other };

class OutputFolder {
public:
    OutputFolder();
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Opens the folder at `path`, which exists (a link naming it is followed: it is what was
    // given). `sync`: every file is on the disk before it is renamed into place.
    bool Open(const std::string& path, std::string* why, bool sync = false);
    const std::string& Path() const;
    void Close();

    // Writes `name` (parts separated by '/', none empty, "." or "..") whole. Folders missing
    // on the way are made, and a link standing for one is replaced by a folder; a link at the
    // name is replaced by the file (unless it names a device, a FIFO or a folder: refused), and
    // anything else but a regular file there is refused. False with `why` (and errno) the
    // system's reason ("No space left on device"); nothing is left then.
    bool Write(const std::string& name, const void* data, size_t size, std::string* why,
               Existing existing = Existing::Replace);
    // The links the writes so far replaced, as names inside the folder.
    const std::vector<std::string>& ReplacedLinks() const;

    // Makes the folder `name` and those on the way, as Write does.
    bool MakeFolder(const std::string& name, std::string* why);
    EntryKind KindOf(const std::string& name) const;
    // A regular file's bytes, never through a link and never waiting (a FIFO); false when it
    // is no regular file or holds more than `limit` bytes.
    bool Read(const std::string& name, size_t limit, std::string* bytes) const;
    // Removes a file (or a link) inside, or an empty folder with `folder`.
    bool Remove(const std::string& name, std::string* why, bool folder = false);
    // The names in the folder `name` ("" for this one), sorted; empty when it is no folder.
    std::vector<std::string> List(const std::string& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes one file at `path` as OutputFolder::Write does in the folder of `path` (on the disk
// before it is renamed into place).
bool WriteFileAt(const std::string& path, const void* data, size_t size, std::string* why,
                 Existing existing = Existing::Replace);

// A folder that appears whole or not at all: built under a temporary name beside `target`
// and renamed into place by Finish. Until then the temporary folder, and the parents made for
// it, go again when the object does.
class NewFolder {
public:
    NewFolder();
    ~NewFolder();
    NewFolder(const NewFolder&) = delete;
    NewFolder& operator=(const NewFolder&) = delete;

    // `target` is a new name, an empty folder or a link (replaced at the end).
    bool Begin(const std::string& target, std::string* why);
    OutputFolder& Folder();
    // What goes should the process end before Finish (for a clean-up that runs where the
    // object cannot): the temporary folder, or the first of the parents made for it.
    const std::string& TemporaryPath() const;
    bool Finish(std::string* why);
    // Removes what was built now.
    void Abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Removes `path` and all it holds, never following a link. Safe in a signal handler: no
// allocation, no lock (folders deeper than 64 levels stay).
void RemoveTreeNow(const char* path);

}  // namespace plat
