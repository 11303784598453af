#include "platform/scaling.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/paths.h"

namespace plat {

std::string ScalingFile() { return UserConfigFolder() + "/display.conf"; }

Scaling LoadScaling()
{
    std::ifstream file(ScalingFile());
    std::string line;
    while (std::getline(file, line))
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
