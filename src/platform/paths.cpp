/*
 * Works out where the program's files live and does small file jobs there. The folder lookups
 * build on one another: the home folder is the fallback for the configuration and state folders,
 * and the configuration folder is where the user's document folders are looked up. They read the
 * environment at each call and create nothing; making a folder is a separate step for the caller.
 * The folder of the issue is the one piece of shared state. Replacing a file is left to the writer
 * in plat, which renames a finished file into place.
 */
#include "platform/paths.h"

#include "platform/files.h"
#include "platform/output.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

std::string IssueFolder;

std::string InIssueFolder(const char* name)
{
    if (IssueFolder.empty() || IssueFolder == ".") return name;
    return IssueFolder + (IssueFolder.back() == '/' ? "" : "/") + name;
}

std::string InstalledIssueFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (exe.parent_path() / ".." / "share" / "mivora").string();
}

std::string HomeFolder()
{
    // An empty HOME counts as unset. "/" is the last resort, so callers always have a folder to
    // append to.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string ConfigHomeFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return HomeFolder() + "/.config";
}

std::string UserConfigFolder() { return ConfigHomeFolder() + "/mivora"; }

std::string UserStateFolder()
{
    // XDG's folders are absolute paths; a relative XDG_STATE_HOME is ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/mivora";
    return HomeFolder() + "/.local/state/mivora";
}

bool MakeFolders(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const size_t slash = folder.find_last_of('/');
    // Parents come first, by recursion: "/a/b" makes "/a" and then "/a/b". The test for a slash
    // above position 0 ends it before the root.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 ||
           (errno == EEXIST && std::filesystem::is_directory(folder, error));
}

std::string UserDirOrHome(const char* key)
{
    // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path in quotes; the
    // file is read only when it is a regular file (a FIFO would block for ever), and only as
    // far as such a file goes.
    std::string text;
    if (std::FILE* file = plat::OpenRegularStream((ConfigHomeFolder() + "/user-dirs.dirs").c_str(), nullptr)) {
        char buffer[4096];
        for (size_t n; text.size() < 65536 && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    std::istringstream lines(text);
    const std::string prefix = std::string(key) + "=\"";
    std::string line;
    while (std::getline(lines, line)) {
        // The size test makes sure that the closing quote is not the opening one: a line that ends
        // right after `="` is skipped.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
        std::error_code error;
        // A folder that is relative or does not exist is passed over, and the search goes on with
        // later lines before it falls back to the home folder.
        if (value[0] == '/' && std::filesystem::is_directory(value, error)) return value;
    }
    return HomeFolder();
}

bool FolderWritable(const std::string& folder)
{
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool WriteAndClose(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    int error = 0;
    while (size > 0 && error == 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= size_t(written);
        } else if (written == 0) {
            error = ENOSPC;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // On the disk before the caller counts it written (or renames it into place).
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    // The descriptor is closed even after a failure, so the caller must not close it again. The
    // first error wins over one from closing.
    if (::close(fd) != 0 && error == 0) error = errno;
    errno = error;
    return error == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size)
{
    // No text is asked for; the reason reaches the caller through errno.
    return plat::WriteFileAt(path, data, size, nullptr, plat::Existing::KeepMode);
}
