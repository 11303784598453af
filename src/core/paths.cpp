/*
 * Builds paths beside the issue's archive and finds the installed sample from the running
 * executable's own location.
 */
#include "core/paths.h"

#include <filesystem>
#include <system_error>

std::string IssueFolder;

std::string InIssueFolder(const char* name)
{
    if (IssueFolder.empty() || IssueFolder == ".") return name;
    // Both "disk" and "disk/" give "disk/a.cfg".
    return IssueFolder + (IssueFolder.back() == '/' ? "" : "/") + name;
}

std::string InstalledIssueFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (exe.parent_path() / ".." / "share" / "mivora").string();
}
