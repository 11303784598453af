// The three modules of the sample issue load and play in both module libraries, last one to
// three minutes, carry their titles and are not silent.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks each tune in kTunes from three sides: the raw header bytes, playback in libxmp and
// playback in libopenmpt. One Tune record reaches a test through GetParam(), its file name becomes
// a path under the build directory, and its title is what the header and both libraries must
// report. Each player renders thirty seconds of 44100 Hz stereo, whose Rms must exceed 300, and
// gives a length that must lie between one and three minutes.
struct Tune {
    const char* file;
    const char* title;
};

// Keeps test listings readable instead of dumping the record's bytes.
void PrintTo(const Tune& tune, std::ostream* os) { *os << tune.file; }

const Tune kTunes[] = {{"Msx0.xm", "Morning Ink"}, {"Msx1.xm", "Paper Lanterns"}, {"Msx2.xm", "Night Reader"}};

// Without MIVORA_BUILD_DIR the path starts at the current directory, as in "./issue/Msx0.xm".
std::string ModulePath(const char* file)
{
    const char* build = std::getenv("MIVORA_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/issue/" + file;
}

// A file that cannot be opened comes back empty, so callers check the size before they index.
std::vector<char> ReadAll(const std::string& path)
{
    std::vector<char> data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
}

// Root mean square of 16-bit samples.
double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class IssueModule : public ::testing::TestWithParam<Tune> {};

TEST_P(IssueModule, HeaderNamesTheTune)
{
    const std::vector<char> data = ReadAll(ModulePath(GetParam().file));
    // The last byte read below is data[59], so 60 bytes are needed; ASSERT leaves the test before
    // a short file is indexed.
    ASSERT_GE(data.size(), 60u) << ModulePath(GetParam().file);
    EXPECT_EQ(std::string(data.data(), 17), "Extended Module: ");
    std::string name(data.data() + 17, 20);
    // The length 2 keeps the NUL in the set of padding characters. For a name of padding alone,
    // npos + 1 is 0 and everything is erased.
    name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
    EXPECT_EQ(name, GetParam().title);
    // The version is little-endian: 0x04 at 58 and 0x01 at 59 make 0x0104.
    EXPECT_EQ(static_cast<unsigned char>(data[58]) | static_cast<unsigned char>(data[59]) << 8, 0x0104);
}

TEST_P(IssueModule, PlaysInLibxmp)
{
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module(ctx, ModulePath(GetParam().file).c_str()), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_STREQ(info.mod->name, GetParam().title);
    ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
    // Thirty seconds of stereo output.
    std::vector<int16_t> pcm(44100 * 2 * 30);
    // The size is in bytes: 2,646,000 samples make 5,292,000.
    ASSERT_EQ(xmp_play_buffer(ctx, pcm.data(), static_cast<int>(pcm.size() * sizeof(int16_t)), 0), 0);
    xmp_frame_info frame;
    xmp_get_frame_info(ctx, &frame);
    // libxmp gives the time in milliseconds, libopenmpt below in seconds.
    EXPECT_GE(frame.total_time, 60000);
    EXPECT_LE(frame.total_time, 180000);
    EXPECT_GT(Rms(pcm), 300.0) << "too quiet to hear";
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST_P(IssueModule, PlaysInLibopenmpt)
{
    const std::vector<char> data = ReadAll(ModulePath(GetParam().file));
    ASSERT_FALSE(data.empty());
    openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    const double seconds = openmpt_module_get_duration_seconds(mod);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
    const char* title = openmpt_module_get_metadata(mod, "title");
    EXPECT_STREQ(title, GetParam().title);
    // The library allocated the title, so it is released through the library, after the
    // comparison.
    openmpt_free_string(title);
    std::vector<int16_t> pcm(44100 * 2 * 30);
    size_t frames = 0;
    // A frame is a left and right pair, so 1,323,000 are wanted: 322 reads of 4096 and one of 4088
    // if each is filled.
    while (frames < pcm.size() / 2) {
        const size_t got = openmpt_module_read_interleaved_stereo(mod, 44100, std::min<size_t>(4096, pcm.size() / 2 - frames),
                                                                  pcm.data() + frames * 2);
        // Zero frames mean the tune has ended; without the break the loop would never finish, and
        // the count below reports the shortfall.
        if (got == 0) break;
        frames += got;
    }
    EXPECT_EQ(frames, pcm.size() / 2);
    EXPECT_GT(Rms(pcm), 300.0) << "too quiet to hear";
    openmpt_module_destroy(mod);
}

// Test names may not contain the dot of a file name, so they are built from the index.
INSTANTIATE_TEST_SUITE_P(SampleIssue, IssueModule, ::testing::ValuesIn(kTunes),
                         [](const ::testing::TestParamInfo<Tune>& info) {
                             return std::string("Msx") + std::to_string(info.index);
                         });

}  // namespace
