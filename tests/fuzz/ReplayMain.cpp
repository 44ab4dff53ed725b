// The replay program of a fuzz target: runs every input file it is given (files, or
// every file of the folders given) through the target once, in name order, with no
// fuzzing engine. The test command runs it over the target's seeds and past failures.
// It fails when it finds no input at all, so a target cannot lose its corpus unseen.
//
//   <Name>_replay [--measure] PATH...
//
// --measure also reports the slowest input and the input of the highest heap peak, each
// with its time and peak (scripts/fuzz.sh uses it on the corpus a run has grown).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeapProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

char g_current[4096];

// Names the input that was running when the program dies (best effort: the process is
// going down anyway).
void OnFatalSignal(int sig) {
  std::fputs("\nfuzz replay: died on input ", stderr);
  std::fputs(g_current, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  bool measure = false;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--measure") == 0) {
      measure = true;
      continue;
    }
    std::error_code ec;
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(path, ec)) {
      inputs.push_back(path);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "fuzz replay: no inputs found\n");
    return 1;
  }
  for (int sig : {SIGABRT, SIGSEGV, SIGFPE, SIGILL}) std::signal(sig, OnFatalSignal);
#ifdef SIGBUS
  std::signal(SIGBUS, OnFatalSignal);
#endif

  double slowestMs = -1;
  std::size_t highestPeak = 0;
  std::string slowest, highest;
  for (const auto& path : inputs) {
    std::snprintf(g_current, sizeof g_current, "%s", path.string().c_str());
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto start = std::chrono::steady_clock::now();
    std::size_t peak = 0;
    {
      zvtest::HeapProbe heap;
      LLVMFuzzerTestOneInput(data, bytes.size());
      peak = heap.PeakBytes();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > slowestMs) slowestMs = ms, slowest = path.string();
    if (peak >= highestPeak) highestPeak = peak, highest = path.string();
  }
  std::printf("fuzz replay: %zu inputs\n", inputs.size());
  if (measure) {
    std::printf("slowest input: %.1f ms, %s\n", slowestMs, slowest.c_str());
    std::printf("highest heap peak: %.2f MiB, %s\n", highestPeak / 1048576.0, highest.c_str());
  }
  return 0;
}
