// Where the issue's files and the reader's own files live.
#pragma once
#include <cstddef>
#include <string>

// The folder of the issue's archive; "" is the current folder.
extern std::string IssueFolder;
// A file beside the issue's archive (the music modules, the issue's own mivora.cfg).
std::string InIssueFolder(const char* name);
// The sample issue installed with the program: <folder of the executable>/../share/mivora.
std::string InstalledIssueFolder();

// The reader's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// $XDG_CONFIG_HOME, by default ~/.config.
std::string ConfigHomeFolder();
// $XDG_CONFIG_HOME/mivora, by default ~/.config/mivora.
std::string UserConfigFolder();
// $XDG_STATE_HOME/mivora, by default ~/.local/state/mivora: what the reader keeps between
// runs that is no setting (the reading place).
std::string UserStateFolder();
// Makes the folder and any of its parents that are missing, each readable by its owner alone;
// false when it cannot be had.
bool MakeFolders(const std::string& folder);
// A folder of user-dirs.dirs ("XDG_DOCUMENTS_DIR", ...) when it is set and exists, else the
// home folder.
std::string UserDirOrHome(const char* key);
// Whether this process may create files in the folder ("" is the current folder).
bool FolderWritable(const std::string& folder);
// Writes all `size` bytes to `fd`, flushes them to the disk and closes it; false, with errno
// saying why (ENOSPC: the disk is full), when not every byte reached the file.
bool WriteAndClose(int fd, const void* data, size_t size);
// Renames `from` over `to`, replacing a file of that name in one step; false, with errno
// saying why.
bool RenameOver(const std::string& from, const std::string& to);
// Writes a new file beside `path` (with the old file's permissions) and renames it over
// `path`, as plat::WriteFileAt does: a link planted under that name is replaced, never written
// through, and a failed write (a full disk) leaves the old file whole and removes the new one.
// False, with errno saying why, when the file could not be replaced.
bool ReplaceFile(const std::string& path, const void* data, size_t size);
