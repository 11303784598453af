// The commands' output: files and folders through the platform's writer.
#pragma once
#include <string>

#include "platform/output.h"

// A folder a command makes: built under a temporary name beside its place and renamed into
// place by Finish. A failure, a full disk or a signal before then leaves nothing: the
// temporary folder is on the process's clean-up list meanwhile.
class StagedFolder {
public:
    StagedFolder() = default;
    ~StagedFolder();
    bool Begin(const std::string& target, std::string* why);
    plat::OutputFolder& Folder() { return folder_.Folder(); }
    // False (and nothing left) when it cannot be put in place.
    bool Finish(std::string* why);

private:
    void Forget();
    plat::NewFolder folder_;
    std::string cleanup_;
};
