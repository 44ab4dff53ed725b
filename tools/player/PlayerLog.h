// What the player stand-in (PlayerMain.cpp) wrote to its log, for the tests and zvhost
// that start it: its lines, and a wait for a line that keeps the caller's UI loop running
// meanwhile (the player may be sending to the caller's windows). Header only.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "standin/UiLoop.h"

namespace PlayerLog {

// The program and the folder it lies in (that of the host's Arbor.dll), from the build.
inline const char* Program() { return ZV_PLAYER_PROGRAM; }
inline const char* ArborFolder() { return ZV_ARBOR_DIR; }

// The log of the player with this id in folder (ZV_PLAYER_LOG of the player).
inline std::string PathOf(const std::string& folder, const std::string& id) {
  return folder + "/player-" + id + ".log";
}

inline std::vector<std::string> Read(const std::string& folder, const std::string& id) {
  std::vector<std::string> lines;
  std::ifstream in(PathOf(folder, id));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines that begin with prefix.
inline std::vector<std::string> Lines(const std::string& folder, const std::string& id, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Read(folder, id))
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

// Runs the UI loop in real time until the log holds count lines that begin with prefix:
// true then, false after timeoutMs.
inline bool WaitForLines(const std::string& folder, const std::string& id, const std::string& prefix,
                         std::size_t count = 1, std::uint64_t timeoutMs = 10000) {
  return Standin::UiLoop::Current().RunRealTime([&] { return Lines(folder, id, prefix).size() >= count; },
                                                timeoutMs);
}

}  // namespace PlayerLog
