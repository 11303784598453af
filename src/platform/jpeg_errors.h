// libjpeg's errors as a jump back to the caller and its warnings unprinted: for the picture
// writer here and the JPEG decoder in data.
#pragma once
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrors {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
    char Reason[JMSG_LENGTH_MAX];  // libjpeg's message when it gave up
};

// Sets up `errors` so that an error keeps its message in errors->Reason and longjmps to
// errors->Jump; the manager for info->err.
jpeg_error_mgr* QuietErrors(JpegErrors* errors);
