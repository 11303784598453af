// What `mivora-tool new` writes besides the pictures, the font and the tunes.
#pragma once
#include <vector>

struct StarterDocument {
    const char* Name;
    const char* Text;  // "@TITLE@" stands for the issue's title
};
std::vector<StarterDocument> StarterDocuments();
