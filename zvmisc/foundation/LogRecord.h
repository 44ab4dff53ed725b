// The module's log entry points and the EJ data report. Both are fire-and-forget:
// nothing the module does depends on whether the writer or the service succeeded.
//
// Formats are UTF-16 printf formats (see CRZStringW::Format) and are always literals of
// this module; outside text only ever travels as an argument (for example of "%s"). Log
// lines never carry a signature, key or other secret in the clear.
#pragma once

#include <concepts>
#include <cstdarg>

#include "com/Com.h"
#include "trellis/RZLog.h"
#include "trellis/RZString.h"

// Log levels in use: 3 for nearly every entry, 2 for one. From level 4 up the record
// also carries the performance counter.
constexpr LONG kLogLevelInfo = 3;

// The log record of one entry: level, line, thread id, tick count, time in seconds,
// from level 4 up the performance counter (0 below), file and func as given (pointers
// kept, not copied), every other field 0.
RZLogRecord MakeLogRecord(LPCWSTR file, DWORD line, LPCWSTR func, LONG level);

// Hands the record of MakeLogRecord with tag, format and args to RZLog_DoRZLogVW. The
// module passes the literals "file" and "func".
void WriteLogRecord(LPCWSTR file, DWORD line, LPCWSTR func, LONG level, LPCWSTR tag, LPCWSTR format,
                    va_list args);

// The printf-style front end of WriteLogRecord.
void WriteLogFormat(LPCWSTR file, DWORD line, LPCWSTR func, LONG level, LPCWSTR tag, LPCWSTR format, ...);

// Variants whose last argument is one string held by value (a CRZStringW or a CRZBSTR,
// which cannot travel through "..."): format receives its text as the one %s argument;
// the string is destroyed after writing. Exact types only, so a plain char16_t* argument
// still takes the variadic form above.
template <class Text>
  requires(std::same_as<Text, CRZStringW> || std::same_as<Text, CRZBSTR>)
void WriteLogFormat(LPCWSTR file, DWORD line, LPCWSTR func, LONG level, LPCWSTR tag, LPCWSTR format, Text text) {
  const char16_t* chars;
  if constexpr (std::same_as<Text, CRZStringW>) {
    chars = text.c_str();
  } else {
    chars = text.Get() ? text.Get() : u"";
  }
  WriteLogFormat(file, line, func, level, tag, format, chars);
}

// One statement at the call site: ZV_LOG(3, u"Tag", u"%s", u"text").
#define ZV_LOG(level, tag, ...) WriteLogFormat(u"file", __LINE__, u"func", (level), (tag), __VA_ARGS__)

// Sends one statistics record {key, the seven values each cut to their low 16 bits} to
// the EJ data-report service (IEJDataReportService::Report with reportId). Without the
// service it writes the log line "EJDataReport Service NOT Start!" (tag "EJDataReport",
// level 3) and returns.
void SendEJDataReport(DWORD reportId, LPCWSTR key, DWORD value1, DWORD value2, DWORD value3, DWORD value4,
                      DWORD value5, DWORD value6, DWORD value7);
