// The resource archive: directory reading, name matching, the temporary files and every
// failure message.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/printable.h"
#include "data/huffman.h"
#include "data_support.h"
#include "test_support.h"

namespace {

// Small archives are written into a test folder, opened into the global linked directory, and read
// back through temporary files or as memory blocks. Members are looked up in that directory, but
// their bytes come from the archive file, which is opened again for each extraction; several tests
// change the file between the two steps. The failing cases compare the exact message and check
// that no temporary file or half-read directory stays behind.
class DataArchive : public DataDirTest {};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The text is built from the reported size and not from a terminating zero, so a wrong size shows
// up as a mismatch. The block belongs to the caller and is freed here.
std::string LoadText(const char* name)
{
    int32_t size = -1;
    uint8_t* block = LoadMember(name, &size);
    std::string text(reinterpret_cast<char*>(block), static_cast<size_t>(size));
    std::free(block);
    return text;
}

TEST_F(DataArchive, NamesMatchWithoutCaseAndWithEitherSlash)
{
    MakeArchive({{"data/butt_1.dat", Text("button")}, {"ARTS/\xC9t\xE9.txt", Text("accent")}});
    struct Case {
        const char* request;
        bool found;
    } cases[] = {
        {"data/butt_1.dat", true},     {"data\\BUTT_1.DAT", true},  {"DATA\\butt_1.Dat", true},
        {"data/butt_1.da", false},     {"data/butt_1.dat2", false}, {"data//butt_1.dat", false},
        {"arts/\xC9t\xE9.TXT", true},  {"ARTS/\xE9t\xE9.txt", false},  // only a-z fold
        {"", false},
    };
    int32_t size = 0;
    for (const Case& c : cases) {
        // A found member only has to load; a missing one must fail with the request quoted as it
        // was given, not in its folded form.
        if (c.found) {
            EXPECT_NO_THROW(std::free(LoadMember(c.request, &size))) << c.request;
        } else {
            // Bytes that are no UTF-8 text are written as \xHH.
            EXPECT_FATAL(ExtractMember(c.request),
                         "File not in resource !\n[" + PrintableText(c.request) + "]");
        }
    }
}

TEST_F(DataArchive, StoredAndCompressedMembersLoadByteForByte)
{
    std::string longText;
    for (int i = 0; i < 500; ++i) longText += "Mivora#2 article text, row " + std::to_string(i) + "\n";
    MakeArchive({{"ARTS/menu.lg2", Text(longText)}, {"a.bin", Text("xy")}, {"empty", {}}});
    // The next lines follow the directory's pointers, so a null one has to end the test here.
    ASSERT_NE(ArchiveDirectory, nullptr);
    EXPECT_NE(ArchiveDirectory->IsCompressed, 0);          // text shrinks
    EXPECT_EQ(ArchiveDirectory->NextEntry->IsCompressed, 0);  // two bytes would grow
    // The first member's data starts right after its header, which makes the header 273 bytes
    // long. The sizes in DirectoryFailures build on this.
    EXPECT_EQ(ArchiveDirectory->DataOffset, 273);
    EXPECT_EQ(LoadText("ARTS/menu.lg2"), longText);
    EXPECT_EQ(LoadText("a.bin"), "xy");

    int32_t size = -1;
    uint8_t* block = LoadMember("empty", &size);
    EXPECT_EQ(size, 0);
    // Even an empty member gives a real block, with eight zero bytes that can be read past its
    // end.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0);
    std::free(block);
    EXPECT_EQ(CountTemporaries(), 0);  // LoadMember removes its temporary file
}

TEST_F(DataArchive, TemporaryNamesCountUpAndAreRemoved)
{
    MakeArchive({{"one", Text("1")}, {"two", Text("22")}});
    // The counter is read before the first extraction because its current value goes into the next
    // name. Other tests may have moved it, so no fixed number can be expected.
    const int32_t first = ExtractCounter;
    char* a = ExtractMember("one");
    char* b = ExtractMember("two");
    EXPECT_EQ(std::string(a), "_#q_" + std::to_string(first) + ".t$p");
    EXPECT_EQ(std::string(b), "_#q_" + std::to_string(first + 1) + ".t$p");
    EXPECT_EQ(ReadFile(a), Text("1"));
    EXPECT_EQ(ReadFile(b), Text("22"));
    struct stat st {};
    ASSERT_EQ(stat(a, &st), 0);
    // Only the owner may read or write the temporary file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    RemoveExtracted(a);
    RemoveExtracted(b);
    EXPECT_EQ(CountTemporaries(), 0);
    // RemoveExtracted deletes the file but leaves the name string to the caller.
    std::free(a);
    std::free(b);
}

TEST_F(DataArchive, FirstOfTwoEqualNamesWins)
{
    MakeArchive({{"Pic.png", Text("first")}, {"pic.PNG", Text("second")}}, false);
    // Both members match either spelling, so the order in the directory decides, not the closer
    // match in case.
    EXPECT_EQ(LoadText("PIC.PNG"), "first");
    EXPECT_EQ(LoadText("pic.png"), "first");
}

TEST_F(DataArchive, PlantedLinkAtTheTemporaryNameIsNotWrittenThrough)
{
    MakeArchive({{"m", Text("member")}});
    WriteFile("victim", Text("keep me"));
    // The next temporary name can be worked out from the counter, which lets the test put a link
    // there beforehand.
    const std::string next = "_#q_" + std::to_string(ExtractCounter) + ".t$p";
    ASSERT_EQ(symlink("victim", next.c_str()), 0);
    char* name = ExtractMember("m");
    // The extraction keeps the expected name, so the link itself must be replaced: writing through
    // it would change victim, and moving on to another number would change the name.
    EXPECT_EQ(std::string(name), next);
    EXPECT_EQ(ReadFile("victim"), Text("keep me"));
    EXPECT_EQ(ReadFile(name), Text("member"));
    RemoveExtracted(name);
    std::free(name);
}

TEST_F(DataArchive, DirectoryFailures)
{
    const Bytes data = Text("abcdef");
    Bytes good;
    // This valid archive is 279 bytes long, a 273-byte header and 6 bytes of data. The broken ones
    // below are variations of it.
    AppendRawMember(&good, "a", 6, 6, 0, data.data(), data.size());
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes badMagic;
    AppendRawMember(&badMagic, "a", 6, 6, 0, data.data(), data.size(), 0x667);
    Bytes negative;
    // A stored size of -273 would cancel the header's length and put the next header back at byte
    // 0, so following it would never reach the end.
    AppendRawMember(&negative, "a", -273, 6, 0, data.data(), data.size());
    Bytes pastEnd;
    // The header claims 7 bytes where 6 follow, so the member ends one byte past the file.
    AppendRawMember(&pastEnd, "a", 7, 7, 0, data.data(), data.size());
    Bytes secondBad = good;
    // The first member is sound and the second has magic 0, which shows that the check is made at
    // each header: 273 + 6 = 279 is where the second begins.
    AppendRawMember(&secondBad, "b", 0, 0, 0, nullptr, 0, 0);

    // Each names the file and what is wrong with it.
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
        const char* reason;
    } cases[] = {
        {"empty file", {}, "Read error !", "empty file"},
        {"truncated header", Bytes(good.begin(), good.begin() + 200), "Read error !",
         "too short for a member header"},
        {"one byte after the last member", trailing, "Read error !",
         "1 bytes after member a are too few for a member header"},
        {"magic not 0x666", badMagic, "Resource format error !", "no member header at byte 0"},
        {"second header's magic", secondBad, "Resource format error !",
         "no member header at byte 279"},
        {"negative stored size", negative, "Read error !", "member a has a negative size"},
        {"data past the end", pastEnd, "Read error !",
         "member a runs 1 bytes past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("mivora.rs", c.file);
        EXPECT_FATAL_AT(OpenArchive(), c.message, std::string("mivora.rs: ") + c.reason);
        // A failure at the second header must not leave the first member listed either.
        EXPECT_EQ(ArchiveDirectory, nullptr);
    }
    EXPECT_FATAL_AT(OpenArchive("no-such.rs"), "Cannot open resource file !",
                    "no-such.rs: No such file or directory");
    // A good file after all the failures shows that none of them left state that blocks a later
    // open.
    WriteFile("mivora.rs", good);
    OpenArchive();
    ASSERT_NE(ArchiveDirectory, nullptr);
    EXPECT_STREQ(ArchiveDirectory->MemberName, "a");
}

// A FIFO (which would block an open for ever), a folder or a device named as the archive is
// refused at once, saying what it is; so is one put in its place after start-up.
TEST_F(DataArchive, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    ASSERT_EQ(mkfifo("pipe.rs", 0600), 0);
    ASSERT_EQ(mkdir("folder.rs", 0700), 0);
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"pipe.rs", "a FIFO, not a regular file"},
        {"folder.rs", "a folder, not a regular file"},
        {"/dev/zero", "a character device, not a regular file"},
    };
    for (const auto& c : cases)
        EXPECT_FATAL_AT(OpenArchive(c.path), "Cannot open resource file !",
                        std::string(c.path) + ": " + c.reason);

    MakeArchive({{"m", Text("member")}});
    // The directory is already in memory, so the member is still found; the FIFO is only met when
    // the archive is opened again for its data.
    ASSERT_EQ(unlink("mivora.rs"), 0);
    ASSERT_EQ(mkfifo("mivora.rs", 0600), 0);
    int32_t size = 0;
    EXPECT_FATAL_AT(std::free(LoadMember("m", &size)), "Cannot open resource file !",
                    "mivora.rs: a FIFO, not a regular file");
}

TEST_F(DataArchive, CompressedSizeMismatchesAreHuffErrors)
{
    const Bytes data = Text("compressible compressible compressible compressible");
    // One valid stream serves all the cases, and only its length or the size claimed for it
    // changes.
    const Bytes stream = HuffEncode(data.data(), data.size());
    const auto size = static_cast<int32_t>(data.size());
    // Without its last byte the stream runs out before the end code is complete, although the
    // claimed size is right.
    Bytes truncated(stream.begin(), stream.end() - 1);
    struct Case {
        const char* what;
        Bytes stream;
        int32_t unpacked;
    } cases[] = {
        {"one byte less than decoded", stream, size - 1},
        {"one byte more than decoded", stream, size + 1},
        {"negative unpacked size", stream, -1},
        {"huge unpacked size", stream, INT32_MAX},
        {"stream without its end code", truncated, size},
        {"stream shorter than its count table", Bytes(stream.begin(), stream.begin() + 100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes archive;
        AppendRawMember(&archive, "m", static_cast<int32_t>(c.stream.size()), c.unpacked, 1,
                        c.stream.data(), c.stream.size());
        WriteFile("mivora.rs", archive);
        // Opening succeeds in each case because the stored sizes fit the file. The unpacked size
        // and the stream are judged only when the member is extracted.
        OpenArchive();
        EXPECT_FATAL(ExtractMember("m"), "HUFF decompresion error !");
        EXPECT_EQ(CountTemporaries(), 0);  // the half-made file is gone
    }
}

TEST_F(DataArchive, ExtractionFailures)
{
    MakeArchive({{"m", Text("member")}});
    EXPECT_FATAL(ExtractMember("missing"), "File not in resource !\n[missing]");
    // The lookup comes before the temporary file is created, so an unknown name leaves nothing to
    // remove.
    EXPECT_EQ(CountTemporaries(), 0);

    // The temporary name is taken by a directory: it cannot be created.
    const std::string next = "_#q_" + std::to_string(ExtractCounter) + ".t$p";
    ASSERT_EQ(mkdir(next.c_str(), 0700), 0);
    EXPECT_FATAL(ExtractMember("m"), "Cannot extact files from resource !\n[write/rights error] !");
    // The folder has to go so that it can't block a later extraction and hide the failure tested
    // next.
    rmdir(next.c_str());

    // The archive went away after start-up.
    ASSERT_EQ(unlink("mivora.rs"), 0);
    // The member is still listed in memory, so the error is about the archive file and not about
    // the name.
    EXPECT_FATAL(ExtractMember("m"), "Cannot open resource file !");
    int32_t size = 0;
    EXPECT_FATAL(std::free(LoadMember("m", &size)), "Cannot open resource file !");
}

TEST_F(DataArchive, FreeArchiveEmptiesTheDirectory)
{
    MakeArchive({{"a", Text("1")}, {"b", Text("2")}});
    int n = 0;
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) ++n;
    EXPECT_EQ(n, 2);
    FreeArchive();
    EXPECT_EQ(ArchiveDirectory, nullptr);
    // Lookup in an emptied directory ends in the ordinary not-found error; the archive file itself
    // is still there.
    EXPECT_FATAL(ExtractMember("a"), "File not in resource !\n[a]");
}

}  // namespace
