#include "platform/scaling.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "platform/files.h"
#include "platform/paths.h"

namespace plat {

std::string ScalingFile() { return UserConfigFolder() + "/display.conf"; }

Scaling LoadScaling()
{
    // Only a regular file, and only its start: the choice is one short line, and a huge file
    // (or a FIFO) under the name must not cost the start-up memory or time.
    std::FILE* file = OpenRegularStream(ScalingFile().c_str(), nullptr);
    if (!file) return Scaling::Sharp;
    char start[kScalingFileRead];
    const size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    std::istringstream lines(std::string(start, got));
    std::string line;
    while (std::getline(lines, line))
        if (line == "scaling=smooth") return Scaling::Smooth;
    return Scaling::Sharp;
}

bool SaveScaling(Scaling scaling)
{
    ::mkdir(ConfigHomeFolder().c_str(), 0700);
    ::mkdir(UserConfigFolder().c_str(), 0700);
    const std::string text = scaling == Scaling::Smooth ? "scaling=smooth\n" : "scaling=sharp\n";
    return ReplaceFile(ScalingFile(), text.data(), text.size());
}

}  // namespace plat
