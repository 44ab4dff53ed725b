// The heap of the whole process, watched for tests of bounded memory: a hostile input
// must be refused without first asking for what it claims.
//
// Every allocation of the process is counted (C and C++, the platform's libraries and
// the third-party libraries under them) in the Linux builds: the optimised build replaces
// the C allocator's entry points of the test program, the sanitizer builds use the
// sanitizer's allocation hooks (HeapProbe_posix.cpp). The Windows build counts nothing
// and reports zero (HeapProbe_win.cpp). A probe reports what happened while it lives:
//  - PeakBytes: the highest number of bytes in use above the level at its start;
//  - LargestRequest: the largest single request, granted or not.
// One probe at a time; counting itself never allocates.
#pragma once

#include <cstddef>

namespace zvtest {

class HeapProbe {
 public:
  HeapProbe();
  ~HeapProbe();
  HeapProbe(const HeapProbe&) = delete;
  HeapProbe& operator=(const HeapProbe&) = delete;

  std::size_t PeakBytes() const;
  std::size_t LargestRequest() const;
};

}  // namespace zvtest
