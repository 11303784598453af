// Lines on stderr. Every layer and tool writes them here (it lies at the bottom, with the
// platform). LogLine prints what the program has always printed, byte for byte; LogDetail
// prints more only for the channels asked for: MIVORA_LOG=viewer,sound (a comma list, or
// "all") or `mivora --verbose` (every channel).
#pragma once

// The printf checked against: the C library's (on Windows the C99 one, see win/posix.h).
#ifndef MIVORA_PRINTF_FORMAT
#define MIVORA_PRINTF_FORMAT printf
#endif

// The channels of detail, each with something to say (LogChannelDescription).
enum class LogChannel { Viewer, Sound, Data, Setup, Count };

// Always printed, exactly as formatted.
void LogLine(const char* format, ...) __attribute__((format(MIVORA_PRINTF_FORMAT, 1, 2)));
// Printed only when the channel's detail is on, as "CHANNEL: TEXT\n".
void LogDetail(LogChannel channel, const char* format, ...) __attribute__((format(MIVORA_PRINTF_FORMAT, 2, 3)));
bool LogDetailOn(LogChannel channel);
// Turns on the channels of a list as MIVORA_LOG names them ("viewer,sound", "all"; names
// that mean nothing are passed over), besides those the environment names.
void AddLogDetail(const char* list);
// The channel's name in MIVORA_LOG, and in a line what it tells.
const char* LogChannelName(LogChannel channel);
const char* LogChannelDescription(LogChannel channel);
