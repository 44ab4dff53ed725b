#include "foundation/LogRecord.h"

#include "ejutil/EJDataReport.h"
#include "foundation/PluginCore.h"
#include "win32/Win32.h"

RZLogRecord MakeLogRecord(LPCWSTR file, DWORD line, LPCWSTR func, LONG level) {
  // Every field is set, the reserved first one included (as zero): the writer must not
  // rely on it, and no uninitialised memory leaves the module.
  RZLogRecord record{};
  record.level = level;
  record.line = line;
  record.threadId = GetCurrentThreadId();
  record.tickCount = GetTickCount();
  record.time = _time64(nullptr);
  if (level >= 4) {
    LONGLONG counter = 0;
    if (QueryPerformanceCounter(&counter)) record.perfCounter = counter;
  }
  record.file = file;
  record.func = func;
  return record;
}

void WriteLogRecord(LPCWSTR file, DWORD line, LPCWSTR func, LONG level, LPCWSTR tag, LPCWSTR format,
                    va_list args) {
  RZLogRecord record = MakeLogRecord(file, line, func, level);
  RZLog_DoRZLogVW(&record, tag, format, args);
}

void WriteLogFormat(LPCWSTR file, DWORD line, LPCWSTR func, LONG level, LPCWSTR tag, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogRecord(file, line, func, level, tag, format, args);
  va_end(args);
}

void SendEJDataReport(DWORD reportId, LPCWSTR key, DWORD value1, DWORD value2, DWORD value3, DWORD value4,
                      DWORD value5, DWORD value6, DWORD value7) {
  ComPtr<IEJDataReportService> service;
  if (!GetEJDataReportService(service.ReleaseAndGetVoidAddressOf())) {
    ZV_LOG(kLogLevelInfo, u"EJDataReport", u"%s", u"EJDataReport Service NOT Start!");
    return;
  }
  CRZBSTR keyCopy(key);
  EJDataReportRecord record{};
  record.key = keyCopy.Get();
  const DWORD values[7] = {value1, value2, value3, value4, value5, value6, value7};
  for (int i = 0; i < 7; ++i) record.values[i] = static_cast<WORD>(values[i] & 0xFFFF);
  service->Report(reportId, &record);
}
