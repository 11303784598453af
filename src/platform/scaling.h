// How the 640 x 480 frame is scaled to the window: the reader's choice (Alt+S), remembered in
// a small file of ours, display.conf, in the folder of the reader's mivora.cfg
// ($XDG_CONFIG_HOME/mivora). mivora.cfg itself stays the setup dialog's 60 bytes.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Sharp: nearest neighbour at the largest whole multiple, bars around. Smooth: the largest
// 4:3 picture that fits, filtered.
enum class Scaling { Sharp, Smooth };

std::string ScalingFile();
// Sharp unless a line "scaling=smooth" stands in the file's first kScalingFileRead bytes; no
// more is read.
constexpr size_t kScalingFileRead = 4096;
Scaling LoadScaling();
// False when the file cannot be written; the choice then lasts for this run.
bool SaveScaling(Scaling scaling);

}  // namespace plat
