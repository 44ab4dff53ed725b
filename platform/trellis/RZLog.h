// The common library's log writer.
#pragma once

#include <cstdarg>

#include "com/Com.h"

// One log record, fields in the writer's order; the writer does not rely on the first.
struct RZLogRecord {
  DWORD reserved;
  LONG level;
  DWORD line;
  DWORD zero1;
  DWORD threadId;
  DWORD tickCount;
  DWORD zero2;
  LONGLONG time;  // seconds since 1970
  LONGLONG perfCounter;
  DWORD zero3;
  LPCWSTR file;
  LPCWSTR func;
  DWORD zero4;
};

// Writes one entry: the record's level, line, file and function, the tag, and the text
// of format filled with args (a UTF-16 printf format, see CRZStringW::Format).
extern "C" void RZLog_DoRZLogVW(const RZLogRecord* record, LPCWSTR tag, LPCWSTR format, va_list args);
