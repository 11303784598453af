// The part of the file checks that is the same on every system.
#include "platform/files.h"

namespace plat {

bool HasDotDotPart(std::string_view path)
{
    for (size_t start = 0;;) {
        const size_t end = path.find_first_of("/\\", start);
        if (path.substr(start, end - start) == "..") return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

}  // namespace plat
