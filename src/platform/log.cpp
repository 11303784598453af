// The channels' detail comes from MIVORA_LOG, read at the first question, and from the
// command line; the lines themselves go to stderr unbuffered, as they always did.
#include "platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

struct Channel {
    const char* Name;
    const char* Description;
};
// Indexed by LogChannel, so the rows must stand in the enum's order; the assertion below checks
// only their number.
constexpr Channel kChannels[] = {
    {"viewer", "the documents opened, the panel variant"},
    {"sound", "the player, tunes started and stopped"},
    {"data", "the archive opened and its members"},
    {"setup", "where the settings were read"},
};
static_assert(std::size(kChannels) == size_t(LogChannel::Count));

constexpr unsigned Bit(LogChannel channel) { return 1u << unsigned(channel); }

// Builds one bit per channel: "viewer,data" gives 1 | 4 = 5. A null list, as from an unset
// variable, gives 0.
unsigned ChannelsOf(const char* list)
{
    unsigned channels = 0;
    while (list && *list) {
        const size_t length = std::strcspn(list, ",");
        // Comparing the lengths too keeps "view" from matching "viewer".
        for (size_t c = 0; c < std::size(kChannels); ++c)
            if (length == std::strlen(kChannels[c].Name) &&
                std::strncmp(list, kChannels[c].Name, length) == 0)
                channels |= Bit(LogChannel(c));
        if (length == 3 && std::strncmp(list, "all", 3) == 0) channels = ~0u;
        list += length;
        // Without this step the next length would be 0 at the comma and the loop would never end.
        if (*list == ',') ++list;
    }
    return channels;
}

std::atomic<unsigned> g_added{0};

unsigned Detail()
{
    // Set once, at the first call; a later change of the variable has no effect.
    static const unsigned environment = ChannelsOf(std::getenv("MIVORA_LOG"));
    return environment | g_added.load(std::memory_order_relaxed);
}

}  // namespace

const char* LogChannelName(LogChannel channel) { return kChannels[size_t(channel)].Name; }

const char* LogChannelDescription(LogChannel channel)
{
    return kChannels[size_t(channel)].Description;
}

bool LogDetailOn(LogChannel channel) { return (Detail() & Bit(channel)) != 0; }

// Bits are only added, so a channel once on stays on.
void AddLogDetail(const char* list) { g_added |= ChannelsOf(list); }

void LogLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void LogDetail(LogChannel channel, const char* format, ...)
{
    // Tested before formatting, so a channel that is off costs little.
    if (!LogDetailOn(channel)) return;
    // One write, so that lines of the two threads do not mix.
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", LogChannelName(channel), line);
}
