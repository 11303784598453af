// Tunes composed by our own code, as XM modules.
#pragma once
#include <cstdint>
#include <vector>

namespace gen {

// The sample issue's Msx0.xm, Msx1.xm and Msx2.xm.
std::vector<std::vector<uint8_t>> SampleTunes();
// Three short tunes for a new issue, in the same order.
std::vector<std::vector<uint8_t>> StarterTunes();

}  // namespace gen
