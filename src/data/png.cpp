// PNG through libpng: members read into 5-5-5 pixels.
//
// Grey (expanded to 8 bits when smaller), grey with alpha, RGB, RGBA and palette files are
// read; alpha is dropped, 16-bit samples are cut to 8 bits. libpng reports errors by
// longjmp, so the reading runs in a function that owns nothing: everything it opens lives
// in the caller's PngJob and is released there before any fatal error.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "data/archive.h"
#include "data/picture.h"

namespace {

// The member's bytes after the signature, handed to libpng as it asks.
struct PngSource {
    const uint8_t* Next;
    size_t Left;
};

// Must start zeroed: the callers free Image, and DecodePng also Rows, whether or not reading got
// as far as allocating them.
struct PngJob {
    PngSource Source;
    png_structp Png;
    png_infop Info;
    png_infop EndInfo;
    uint8_t* Image;
    png_bytep* Rows;
    int32_t Width;  // also for a picture refused as too large
    int32_t Height;
    // Stays empty when libpng never reported an error, for instance when a struct could not be
    // created; the callers then use a text of their own.
    char Reason[160];  // libpng's message when it gave up
};

enum PngResult { kPngOk, kPngBroken, kPngUnsupported, kPngTooLarge };

// libpng requires that an error handler does not return. The jump lands in the setjmp of ReadPng
// or ReadIndexedPng, which then returns kPngBroken; the message is copied into the job first, so
// it outlives the libpng structs.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    if (auto* job = static_cast<PngJob*>(png_get_error_ptr(png)))
        std::snprintf(job->Reason, sizeof job->Reason, "%s", message);
    longjmp(png_jmpbuf(png), 1);
}
// Replaces libpng's default of printing warnings to stderr; decoding simply goes on.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMember(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return, so a request past the end copies nothing: with 3 bytes left,
    // asking for 4 fails the whole read.
    if (length > source->Left) png_error(png, "the file ends early");
    std::memcpy(out, source->Next, length);
    source->Next += length;
    source->Left -= length;
}

PngResult ReadPng(PngJob* job)
{
    png_structp png = job->Png;
    png_infop info = job->Info;
    // Set before the libpng calls below that can fail. After a jump nothing but the return runs,
    // so no local changed since then is read.
    if (setjmp(png_jmpbuf(png))) return kPngBroken;
    png_set_read_fn(png, &job->Source, ReadFromMember);
    // Ancillary chunks other than transparency are skipped unread: a broken length on a
    // text chunk must not allocate gigabytes (libpng only warns about it).
    static const png_byte kSkipped[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
        "tEXt\0tIME\0zTXt";
    // 17 is the number of names in kSkipped, each four letters and a NUL (the literal supplies the
    // last one). Change both together, and keep this ahead of png_read_info, which already meets
    // such chunks.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 17);
    png_set_chunk_malloc_max(png, 4u << 20);
    // The caller has checked the 8 signature bytes and Source starts after them, so libpng must
    // not look for them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32. Passing this test also keeps
    // the int32 sizes below in range: at most 2457600 pixels, or 7372800 bytes of RGB.
    if (static_cast<uint64_t>(width) * height > static_cast<uint64_t>(kMaxPicturePixels)) {
        job->Width = static_cast<int32_t>(width);
        job->Height = static_cast<int32_t>(height);
        return kPngTooLarge;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Also drops the alpha a transparency chunk would add to palette and grey files.
    png_set_strip_alpha(png);
    // Keeps the high byte of each sample: 0x12FF becomes 0x12.
    if (depth == 16) png_set_strip_16(png);
    // Applies the conversions requested above to `info`; before this call the row size is that of
    // the stored format. A 1-bit grey row of 640 pixels goes from 80 bytes to 1920.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(width) * 3)
        png_error(png, "rows not of RGB bytes after conversion");

    // Stored in the job at once, so that the caller can free it if a later libpng call jumps out.
    job->Image = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(rowBytes * height)));
    job->Rows = static_cast<png_bytep*>(
        AllocZeroed(static_cast<int32_t>(sizeof(png_bytep) * height)));
    for (png_uint_32 y = 0; y < height; ++y) job->Rows[y] = job->Image + rowBytes * y;
    png_read_image(png, job->Rows);
    std::free(job->Rows);
    // DecodePng frees Rows after every outcome, so a stale pointer here would be freed twice.
    job->Rows = nullptr;
    // Masking the alpha bit folds grey with alpha (4) into grey (0) and RGBA (6) into RGB (2).
    if ((colorType & ~PNG_COLOR_MASK_ALPHA) != PNG_COLOR_TYPE_GRAY &&
        (colorType & ~PNG_COLOR_MASK_ALPHA) != PNG_COLOR_TYPE_RGB &&
        colorType != PNG_COLOR_TYPE_PALETTE)
        return kPngUnsupported;
    // Reads on to the end chunk, so a file cut off after its last pixel still counts as broken.
    png_read_end(png, job->EndInfo);
    job->Width = static_cast<int32_t>(width);
    job->Height = static_cast<int32_t>(height);
    return kPngOk;
}

// Palette and grey files as they are stored: indices (grey levels) and their colours. Owns
// nothing that a longjmp would skip: the index block is the job's.
PngResult ReadIndexedPng(PngJob* job, uint8_t* palette)
{
    png_structp png = job->Png;
    png_infop info = job->Info;
    if (setjmp(png_jmpbuf(png))) return kPngBroken;
    png_set_read_fn(png, &job->Source, ReadFromMember);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (colorType != PNG_COLOR_TYPE_PALETTE && colorType != PNG_COLOR_TYPE_GRAY)
        return kPngUnsupported;
    // Set before the size test because the refusal text quotes them.
    job->Width = static_cast<int32_t>(width);
    job->Height = static_cast<int32_t>(height);
    if (static_cast<uint64_t>(width) * height > static_cast<uint64_t>(kMaxPicturePixels))
        return kPngTooLarge;
    if (depth == 16) png_set_strip_16(png);
    // Spreads 1, 2 and 4-bit samples to a byte each without scaling: a 2-bit grey 3 stays 3, and
    // the ramp below gives it its brightness.
    if (depth < 8) png_set_packing(png);
    // Has to precede png_read_update_info. Gives 1 for a plain file and 7 for an interlaced one;
    // each pass fills in only its own pixels, so all passes must go over the same rows.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    job->Image = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(width * height)));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, job->Image + width * y, nullptr);
    // Entries the file does not define stay black, such as 16 to 255 for a palette of 16 colours.
    std::memset(palette, 0, 768);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        // `entries` points into libpng's own structs, which the caller destroys, hence the copy.
        png_get_PLTE(png, info, &entries, &count);
        for (int i = 0; i < count && i < 256; ++i) {
            palette[3 * i] = entries[i].red;
            palette[3 * i + 1] = entries[i].green;
            palette[3 * i + 2] = entries[i].blue;
        }
    } else {
        // Stretches the grey levels over 0 to 255: at 2 bits top is 3 and the ramp is 0, 85, 170,
        // 255. 16-bit samples were cut to 8 above, so they share the 255 case.
        const int top = depth >= 8 ? 255 : (1 << depth) - 1;
        for (int i = 0; i <= top; ++i)
            for (int k = 0; k < 3; ++k) palette[3 * i + k] = static_cast<uint8_t>(i * 255 / top);
    }
    png_read_end(png, job->EndInfo);
    return kPngOk;
}

}  // namespace

// `picture` is written only on success, but `palette` may already be overwritten when a late error
// makes this return false.
bool DecodeIndexedPng(const uint8_t* data, size_t size, IndexedPicture* picture,
                      uint8_t* palette, std::string* why)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (why) *why = "not a PNG file";
        return false;
    }
    PngJob job{};
    job.Source = {data + 8, size - 8};
    // &job comes back to OnPngError through png_get_error_ptr, so the job must outlive the libpng
    // structs.
    job.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    if (job.Png) job.Info = png_create_info_struct(job.Png);
    if (job.Png) job.EndInfo = png_create_info_struct(job.Png);
    PngResult result = kPngBroken;
    if (job.Png && job.Info && job.EndInfo) result = ReadIndexedPng(&job, palette);
    // Accepts null pointers, so it also cleans up when only some of the structs were created.
    png_destroy_read_struct(&job.Png, &job.Info, &job.EndInfo);
    if (result != kPngOk) {
        std::free(job.Image);
        if (why) {
            if (result == kPngUnsupported)
                *why = "not an indexed (palette) or grey picture; save it as indexed";
            else if (result == kPngTooLarge)
                *why = std::to_string(job.Width) + " x " + std::to_string(job.Height) +
                       " is more than " + std::to_string(kMaxPicturePixels) + " pixels";
            else
                *why = job.Reason[0] ? job.Reason : "libpng refused it";
        }
        return false;
    }
    picture->Width = job.Width;
    picture->Height = job.Height;
    // Ownership of the block passes to the caller here.
    picture->Indices = job.Image;
    return true;
}

void LoadPng(const char* name, Picture* picture)
{
    int32_t size = 0;
    // Must live until DecodePng returns, since the decoder reads straight from these bytes.
    ZeroedPtr<uint8_t> member(LoadMember(name, &size));
    DecodePng(name, member.get(), size, picture);
}

void DecodePng(const char* name, const uint8_t* data, int32_t size, Picture* picture)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        FatalErrorAt("PNG - format error !", name, "not a PNG file");

    PngJob job{};
    // The size test above keeps this subtraction from wrapping.
    job.Source = {data + 8, static_cast<size_t>(size) - 8};
    job.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    if (job.Png) job.Info = png_create_info_struct(job.Png);
    if (job.Png) job.EndInfo = png_create_info_struct(job.Png);
    PngResult result = kPngBroken;
    if (job.Png && job.Info && job.EndInfo) result = ReadPng(&job);
    png_destroy_read_struct(&job.Png, &job.Info, &job.EndInfo);
    // Not null only when an error jumped out of ReadPng before it released the row table itself.
    std::free(job.Rows);
    if (result != kPngOk) {
        std::free(job.Image);
        if (result == kPngTooLarge) PictureTooLarge(name, job.Width, job.Height);
        if (result == kPngUnsupported) FatalError("Unsupported PNG (alpha).");
        FatalErrorAt("PNG - format error !", name,
                     job.Reason[0] ? job.Reason : "libpng refused it");
    }

    const int32_t count = job.Width * job.Height;
    picture->Width = job.Width;
    picture->Height = job.Height;
    picture->Pixels = static_cast<uint16_t*>(AllocZeroed(count * 2));
    // Rows lie end to end without padding, as ReadPng insisted on exactly width * 3 bytes each, so
    // a single running pointer covers the picture.
    const uint8_t* rgb = job.Image;
    for (int32_t i = 0; i < count; ++i, rgb += 3)
        picture->Pixels[i] = PackRgb555(rgb[0], rgb[1], rgb[2]);
    std::free(job.Image);
}
