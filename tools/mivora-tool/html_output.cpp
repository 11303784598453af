// The edition's output folder. Every file goes through the platform's writer (a new file
// renamed over its place, every name reached from the opened folder without following a
// link); the manifest says which files are the edition's and what they held.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/printable.h"
#include "html.h"
#include "platform/log.h"

namespace {

constexpr const char* kManifest = ".mivora-manifest";
constexpr const char* kManifestHead =
    "# mivora-tool html: the files of this edition and a hash of each (the next run removes "
    "those it no longer writes, while they hold what it wrote)\n";
// More than any manifest of an edition; a larger file is no manifest of ours.
constexpr size_t kLargestManifest = size_t(4) << 20;
// More than any file of an edition: a larger one is not what the edition wrote.
constexpr size_t kLargestFile = size_t(256) << 20;

// A name the edition may have written: one of its own names, alone or in one of its folders.
bool OwnName(const std::string& name)
{
    const size_t slash = name.find('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!folder.empty() && folder != "pics" && folder != "fonts") return false;
    if (file.empty() || file[0] == '.' || file.size() > 200) return false;
    for (char c : file)
        if (!std::isalnum(uint8_t(c)) && !std::strchr("._-~", c)) return false;
    return true;
}

// FNV-1a, 64 bits, as 16 hex digits: what the edition wrote, told from what an author put in
// its place.
std::string Hash(const void* data, size_t size)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001b3u;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

void EditionFolder::Fail(const std::string& what, const std::string& why)
{
    LogLine("mivora-tool: html: %s%s%s\n", PrintableText(what).c_str(),
                 why.empty() ? "" : ": ", why.c_str());
    throw Failed{};
}

EditionFolder::EditionFolder(plat::OutputFolder& folder, const std::string& prefix,
                             const std::string& shown)
    : folder_(folder), prefix_(prefix), shown_(shown)
{
    // The last manifest, read only when it is a plain file: lines "HASH NAME". A line without
    // a hash (an older manifest) or with a name that is not the edition's counts for nothing.
    std::string text;
    if (folder_.Read(prefix_ + kManifest, kLargestManifest, &text)) {
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.size() < 18 || line[16] != ' ' ||
                line.find_first_not_of("0123456789abcdef") != 16)
                continue;
            if (const std::string name = line.substr(17); OwnName(name))
                previous_[name] = line.substr(0, 16);
        }
    }
    // The manifest lists every file this run writes as it goes, with the last run's, so that
    // a run that stops half-way still leaves a complete list for the next one.
    WriteManifest();
}

void EditionFolder::WriteManifest()
{
    std::string text = kManifestHead;
    std::map<std::string, std::string> all = previous_;
    for (const auto& [name, hash] : written_) all[name] = hash;
    for (const auto& [name, hash] : all) text += hash + " " + name + "\n";
    std::string why;
    if (!folder_.Write(prefix_ + kManifest, text.data(), text.size(), &why))
        Fail("cannot write " + shown_ + "/" + kManifest, why);
}

void EditionFolder::SayReplacedLinks()
{
    const std::vector<std::string>& links = folder_.ReplacedLinks();
    for (; linksSaid_ < links.size(); ++linksSaid_) {
        const std::string& link = links[linksSaid_];
        const bool file = link.size() > prefix_.size() && OwnName(link.substr(prefix_.size())) &&
                          folder_.KindOf(link) == plat::EntryKind::File;
        LogLine("mivora-tool: html: replaced the link %s/%s%s\n",
                     PrintableText(shown_).c_str(),
                     PrintableText(link.substr(std::min(link.size(), prefix_.size()))).c_str(),
                     file ? "" : " with a folder");
    }
}

void EditionFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string hash = Hash(bytes.data(), bytes.size());
    if (!written_.count(name) || written_[name] != hash) {
        written_[name] = hash;
        if (!previous_.count(name) || previous_[name] != hash) WriteManifest();
    }
    std::string why;
    if (!folder_.Write(prefix_ + name, bytes.data(), bytes.size(), &why))
        Fail("cannot write " + shown_ + "/" + name, why);
    SayReplacedLinks();
}

void EditionFolder::Write(const std::string& name, const std::string& text)
{
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void EditionFolder::Finish()
{
    // What the last run wrote and this one did not, while it holds what that run wrote.
    for (const auto& [name, hash] : previous_) {
        if (written_.count(name)) continue;
        const std::string path = prefix_ + name;
        std::string bytes, why;
        if (folder_.KindOf(path) != plat::EntryKind::File) continue;
        if (!folder_.Read(path, kLargestFile, &bytes) || Hash(bytes.data(), bytes.size()) != hash) {
            LogLine("mivora-tool: html: %s/%s changed since the edition wrote it; left alone\n",
                         PrintableText(shown_).c_str(), PrintableText(name).c_str());
            continue;
        }
        if (!folder_.Remove(path, &why))
            LogLine("mivora-tool: html: cannot remove %s/%s: %s\n",
                         PrintableText(shown_).c_str(), PrintableText(name).c_str(), why.c_str());
    }
    // A folder of ours that this edition does not need goes once it is empty.
    std::set<std::string> used;
    for (const auto& [name, hash] : written_)
        if (const size_t slash = name.find('/'); slash != std::string::npos)
            used.insert(name.substr(0, slash));
    for (const char* folder : {"pics", "fonts"})
        if (!used.count(folder) && folder_.KindOf(prefix_ + folder) == plat::EntryKind::Folder)
            folder_.Remove(prefix_ + folder, nullptr, true);
    previous_.clear();
    WriteManifest();

    // What else is here stays; the author hears of it.
    auto report = [&](const std::string& folder) {
        const std::string listed = prefix_ + folder;
        for (const std::string& entry : folder_.List(listed.empty() ? "" : listed.substr(0, listed.size() - 1))) {
            const std::string full = folder + entry;
            if (full == kManifest || written_.count(full) ||
                (folder.empty() && used.count(entry) &&
                 folder_.KindOf(prefix_ + entry) == plat::EntryKind::Folder))
                continue;
            LogLine("mivora-tool: html: %s/%s is not part of the edition; left alone\n",
                         PrintableText(shown_).c_str(), PrintableText(full).c_str());
        }
    };
    report("");
    for (const std::string& folder : used) report(folder + "/");
}
