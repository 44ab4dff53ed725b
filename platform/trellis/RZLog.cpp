#include "trellis/RZLog.h"

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "standin/LocalPath.h"
#include "trellis/RZString.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

struct LogState {
  std::mutex mutex;
  std::vector<TrellisStandin::LogLine> lines;
};

LogState& Log() {
  static LogState* state = new LogState();  // never destroyed: logging may happen during static destruction
  return *state;
}

// One entry stays one line of the file whatever its texts hold.
std::string Escaped(const std::u16string& text) {
  std::string out;
  const CRZStringA utf8 = Util::Convert::Utf16ToUtf8(text);
  for (char c : utf8.str()) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

}  // namespace

extern "C" void RZLog_DoRZLogVW(const RZLogRecord* record, LPCWSTR tag, LPCWSTR format, va_list args) {
  try {
    TrellisStandin::LogLine line;
    if (record) {
      // The record's first field is not read: writers do not rely on it.
      line.level = record->level;
      line.line = record->line;
      if (record->file) line.file = record->file;
      if (record->func) line.func = record->func;
    }
    if (tag) line.tag = tag;
    line.text = FormatUtf16V(format, args);

    const std::string root = TrellisStandin::StorageRoot();
    std::string fileLine;
    if (!root.empty()) {
      fileLine = std::to_string(line.level) + " " + std::to_string(line.line) + " " + Escaped(line.file) + " " +
                 Escaped(line.func) + " [" + Escaped(line.tag) + "] " + Escaped(line.text) + "\n";
    }
    LogState& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.push_back(std::move(line));
    if (!fileLine.empty()) {
      std::ofstream file(Standin::LocalPath(root + "/zvmisc.log"), std::ios::app | std::ios::binary);
      file << fileLine;
    }
  } catch (...) {
    // The log is fire-and-forget: a failure to write never reaches the caller.
  }
}

namespace TrellisStandin {

std::vector<LogLine> LogLines() {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.lines;
}

void ClearLog() {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.lines.clear();
}

}  // namespace TrellisStandin
