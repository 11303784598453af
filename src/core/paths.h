// Where the issue's files and the reader's own files live.
#pragma once
#include <string>

// The folder of the issue's archive; "" is the current folder.
extern std::string IssueFolder;
// A file beside the issue's archive (the music modules, the issue's own mivora.cfg).
std::string InIssueFolder(const char* name);
// The sample issue installed with the program: <folder of the executable>/../share/mivora.
std::string InstalledIssueFolder();
