/*
 * Reports a surplus Release on stderr, then aborts, unless NDEBUG is defined.
 */
#include "com/ComObject.h"

#include <cstdio>
#include <cstdlib>

namespace com {

void ReleasedPastZero() {
#ifndef NDEBUG
  std::fputs("COM object released past zero\n", stderr);
  std::abort();
#endif
}

}  // namespace com
