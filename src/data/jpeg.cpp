// JPEG through libjpeg-turbo: members read into 5-5-5 pixels.
//
// One- and three-channel files are decoded to rows of blue, green, red bytes padded to a
// multiple of 4, then packed. libjpeg's errors longjmp back to ReadJpeg, which owns nothing;
// everything lives in the caller's JpegJob and is released before any fatal error.
// Progressive files stop after libjpeg-turbo's scan limit: every scan walks the whole
// picture, and a small file can hold thousands of them.
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "data/picture.h"
#include "platform/jpeg_errors.h"

namespace {

// libjpeg-turbo's own limit for progressive files (TurboJPEG's TJFLAG_LIMITSCANS).
constexpr int kMaxJpegScans = 500;

struct JpegJob {
    const uint8_t* Member;
    int32_t MemberSize;
    jpeg_decompress_struct Info;
    JpegErrors Errors;
    jpeg_progress_mgr Progress;
    bool Created;
    bool TooLarge;
    uint8_t* Block;
    int32_t Width;  // also for a picture refused as too large
    int32_t Height;
    int32_t Padding;
};

[[noreturn]] void Give(JpegErrors* errors, const char* reason)
{
    std::snprintf(errors->Reason, sizeof errors->Reason, "%s", reason);
    longjmp(errors->Jump, 1);
}

void OnJpegProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && decompress->input_scan_number > kMaxJpegScans)
        Give(reinterpret_cast<JpegErrors*>(info->err), "a progressive file of more than 500 scans");
}

bool ReadJpeg(JpegJob* job)
{
    jpeg_decompress_struct* info = &job->Info;
    if (setjmp(job->Errors.Jump)) return false;
    jpeg_create_decompress(info);
    job->Created = true;
    job->Progress.progress_monitor = OnJpegProgress;
    info->progress = &job->Progress;
    jpeg_mem_src(info, job->Member, static_cast<unsigned long>(job->MemberSize));
    jpeg_read_header(info, TRUE);
    if (info->num_components != 1 && info->num_components != 3)
        Give(&job->Errors, "neither one nor three colour components");
    info->out_color_space = JCS_EXT_BGR;
    const uint64_t width = info->image_width;
    const uint64_t height = info->image_height;
    if (width * height > static_cast<uint64_t>(kMaxPicturePixels)) {
        job->Width = static_cast<int32_t>(width);
        job->Height = static_cast<int32_t>(height);
        job->TooLarge = true;
        return false;
    }
    const int32_t padding = static_cast<int32_t>((4 - (3 * width) % 4) % 4);
    const uint64_t stride = 3 * width + static_cast<uint64_t>(padding);
    job->Block = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(stride * height)));
    jpeg_start_decompress(info);
    if (info->output_components != 3 || info->output_width != width ||
        info->output_height != height)
        Give(&job->Errors, "decoded to another size than its header says");
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = job->Block + stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    job->Width = static_cast<int32_t>(width);
    job->Height = static_cast<int32_t>(height);
    job->Padding = padding;
    return true;
}

}  // namespace

void LoadJpeg(const char* name, Picture* picture)
{
    JpegJob job{};
    uint8_t* member = LoadMember(name, &job.MemberSize);
    job.Member = member;
    job.Info.err = QuietErrors(&job.Errors);
    const bool decoded = ReadJpeg(&job);
    if (job.Created) jpeg_destroy_decompress(&job.Info);
    std::free(member);
    if (!decoded) {
        std::free(job.Block);
        if (job.TooLarge) PictureTooLarge(name, job.Width, job.Height);
        const std::string text = "JPG loader error ! (" + PrintableText(name) + ")";
        FatalErrorAt(text.c_str(), name, job.Errors.Reason);
    }

    picture->Width = job.Width;
    picture->Height = job.Height;
    picture->Pixels = static_cast<uint16_t*>(AllocZeroed(job.Width * job.Height * 2));
    const uint8_t* bgr = job.Block;
    uint16_t* pixel = picture->Pixels;
    for (int32_t y = 0; y < job.Height; ++y, bgr += job.Padding)
        for (int32_t x = 0; x < job.Width; ++x, bgr += 3) *pixel++ = PackRgb555(bgr[2], bgr[1], bgr[0]);
    std::free(job.Block);
}
