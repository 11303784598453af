// What the commands write, through the platform's writer: a file whole or not at all, never
// through a link; a folder built beside its place and renamed into place when done.
#include "output.h"

#include "commands.h"
#include "core/cleanup.h"
#include "core/fatal.h"
#include "core/printable.h"

void WriteFile(const char* path, const uint8_t* data, size_t size)
{
    std::string why;
    if (!plat::WriteFileAt(path, data, size, &why))
        ToolError("Cannot write file !", path, why);
}

void WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    // No bytes is a failed encoding: nothing is created for it.
    if (bytes.empty()) ToolError("Cannot write file !", path, "nothing to write");
    WriteFile(path, bytes.data(), bytes.size());
}

bool StagedFolder::Begin(const std::string& target, std::string* why)
{
    if (!folder_.Begin(target, why)) return false;
    cleanup_ = folder_.TemporaryPath();
    AddTemporaryFolder(cleanup_);
    return true;
}

bool StagedFolder::Finish(std::string* why)
{
    const bool done = folder_.Finish(why);
    if (!done) folder_.Abandon();
    Forget();
    return done;
}

void StagedFolder::Forget()
{
    if (!cleanup_.empty()) ForgetTemporaryFolder(cleanup_);
    cleanup_.clear();
}

StagedFolder::~StagedFolder()
{
    folder_.Abandon();
    Forget();
}
