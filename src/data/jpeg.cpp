// JPEG through libjpeg-turbo: members read into 5-5-5 pixels, and the one JPEG writer.
//
// One- and three-channel files are decoded to rows of blue, green, red bytes padded to a
// multiple of 4, then packed. libjpeg's errors longjmp back to ReadJpeg, which owns nothing;
// everything lives in the caller's JpegJob and is released before any fatal error.
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <vector>

#include <jpeglib.h>

#include "core/fatal.h"
#include "data/archive.h"
#include "data/picture.h"
#include "data/picture_writer.h"

namespace {

struct JpegErrors {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
};

struct JpegJob {
    const uint8_t* Member;
    int32_t MemberSize;
    jpeg_decompress_struct Info;
    JpegErrors Errors;
    bool Created;
    uint8_t* Block;
    int32_t Width;
    int32_t Height;
    int32_t Padding;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->Jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

// Errors come back through the manager's jump; warnings are not printed.
jpeg_error_mgr* QuietErrors(JpegErrors* errors)
{
    jpeg_std_error(&errors->Manager);
    errors->Manager.error_exit = OnJpegError;
    errors->Manager.output_message = OnJpegMessage;
    return &errors->Manager;
}

bool ReadJpeg(JpegJob* job)
{
    jpeg_decompress_struct* info = &job->Info;
    if (setjmp(job->Errors.Jump)) return false;
    jpeg_create_decompress(info);
    job->Created = true;
    jpeg_mem_src(info, job->Member, static_cast<unsigned long>(job->MemberSize));
    jpeg_read_header(info, TRUE);
    if (info->num_components != 1 && info->num_components != 3) return false;
    info->out_color_space = JCS_EXT_BGR;
    const uint64_t width = info->image_width;
    const uint64_t height = info->image_height;
    if (width * height > static_cast<uint64_t>(kMaxPicturePixels)) return false;
    const int32_t padding = static_cast<int32_t>((4 - (3 * width) % 4) % 4);
    const uint64_t stride = 3 * width + static_cast<uint64_t>(padding);
    job->Block = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(stride * height)));
    jpeg_start_decompress(info);
    if (info->output_components != 3 || info->output_width != width ||
        info->output_height != height)
        return false;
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

// libjpeg's output gathered into a vector, a chunk at a time.
struct JpegSink {
    jpeg_destination_mgr Manager;
    std::vector<uint8_t>* Out;
    JOCTET Chunk[4096];
};

void StartSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Manager.next_output_byte = sink->Chunk;
    sink->Manager.free_in_buffer = sizeof sink->Chunk;
}

boolean FlushSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Out->insert(sink->Out->end(), sink->Chunk, sink->Chunk + sizeof sink->Chunk);
    StartSink(info);
    return TRUE;
}

void EndSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Out->insert(sink->Out->end(), sink->Chunk,
                      sink->Chunk + sizeof sink->Chunk - sink->Manager.free_in_buffer);
}

struct JpegWriteJob {
    jpeg_compress_struct Info;
    JpegErrors Errors;
    JpegSink Sink;
    bool Created;
};

// Owns nothing, like ReadJpeg.
bool WriteJpeg(JpegWriteJob* job, int32_t width, int32_t height, int32_t components,
               const uint8_t* samples, int32_t quality)
{
    jpeg_compress_struct* info = &job->Info;
    if (setjmp(job->Errors.Jump)) return false;
    jpeg_create_compress(info);
    job->Created = true;
    info->dest = &job->Sink.Manager;
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = components;
    info->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<uint8_t*>(samples) +
                       static_cast<size_t>(info->next_scanline) * width * components;
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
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
        FatalErrorF("JPG loader error ! (%s)", name);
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

std::vector<uint8_t> EncodeJpeg(int32_t width, int32_t height, int32_t components,
                                const uint8_t* samples, int32_t quality)
{
    std::vector<uint8_t> out;
    JpegWriteJob job{};
    job.Info.err = QuietErrors(&job.Errors);
    job.Sink.Manager.init_destination = StartSink;
    job.Sink.Manager.empty_output_buffer = FlushSink;
    job.Sink.Manager.term_destination = EndSink;
    job.Sink.Out = &out;
    if (!WriteJpeg(&job, width, height, components, samples, quality)) out.clear();
    if (job.Created) jpeg_destroy_compress(&job.Info);
    return out;
}
