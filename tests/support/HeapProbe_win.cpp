#include "HeapProbe.h"

// The Windows build cannot watch the C runtime's allocator from the test program: the
// probe counts nothing there and reports zero, and the Linux builds hold the checks.
namespace zvtest {

HeapProbe::HeapProbe() = default;
HeapProbe::~HeapProbe() = default;
std::size_t HeapProbe::PeakBytes() const { return 0; }
std::size_t HeapProbe::LargestRequest() const { return 0; }

}  // namespace zvtest
