// A browser has no folder of the author's to watch: the live preview finds no watch.
#include "platform/platform.h"

namespace plat {

bool WatchFolder(const std::string&, bool (*)(const std::string&)) { return false; }

const std::string& WatchedFolder()
{
    static const std::string none;
    return none;
}

bool FolderChanged() { return false; }

bool FolderPresent() { return true; }

}  // namespace plat
