#include "HeapProbe.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

// Under a sanitizer (address or thread) its allocator serves every allocation: the
// probe listens to its hooks instead of replacing the allocator's entry points.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_HEAP_PROBE_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_HEAP_PROBE_HOOKS 1
#endif
#endif

namespace {

std::atomic<long long> g_inUse{0};
std::atomic<long long> g_base{0};
std::atomic<long long> g_peak{0};
std::atomic<std::size_t> g_largest{0};
std::atomic<bool> g_active{false};

void RaiseTo(std::atomic<long long>& value, long long candidate) {
  long long seen = value.load(std::memory_order_relaxed);
  while (candidate > seen && !value.compare_exchange_weak(seen, candidate, std::memory_order_relaxed)) {
  }
}

void NoteRequest(std::size_t size) {
  if (!g_active.load(std::memory_order_relaxed)) return;
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void Added(std::size_t bytes) {
  const long long now = g_inUse.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed) +
                        static_cast<long long>(bytes);
  if (g_active.load(std::memory_order_relaxed)) RaiseTo(g_peak, now - g_base.load(std::memory_order_relaxed));
}

void Removed(std::size_t bytes) { g_inUse.fetch_sub(static_cast<long long>(bytes), std::memory_order_relaxed); }

}  // namespace

#if defined(ZV_HEAP_PROBE_HOOKS)

// The sanitizer's allocator calls these for every allocation and release it serves.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                               void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {
void OnMalloc(const volatile void*, std::size_t size) {
  NoteRequest(size);
  Added(size);
}
void OnFree(const volatile void* p) { Removed(__sanitizer_get_allocated_size(p)); }
[[maybe_unused]] const int g_installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else

// The C allocator's entry points, replaced for the whole program (the shared libraries
// it loads included) and passed on to the C library's own allocator. Each block is
// counted at its usable size, at allocation and at release alike.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  NoteRequest(size);
  void* p = __libc_malloc(size);
  if (p) Added(malloc_usable_size(p));
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  NoteRequest(size && count > SIZE_MAX / size ? SIZE_MAX : count * size);
  void* p = __libc_calloc(count, size);
  if (p) Added(malloc_usable_size(p));
  return p;
}
void* realloc(void* old, std::size_t size) {
  NoteRequest(size);
  const std::size_t before = old ? malloc_usable_size(old) : 0;
  void* p = __libc_realloc(old, size);
  if (p) {
    Removed(before);
    Added(malloc_usable_size(p));
  } else if (old && size == 0) {
    Removed(before);  // realloc(p, 0) freed the block
  }
  return p;
}
void free(void* p) {
  if (!p) return;
  Removed(malloc_usable_size(p));
  __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
  NoteRequest(size);
  void* p = __libc_memalign(alignment, size);
  if (p) Added(malloc_usable_size(p));
  return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) { return memalign(4096, size); }
void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t{4095}); }
}

#endif

namespace zvtest {

HeapProbe::HeapProbe() {
  g_base.store(g_inUse.load());
  g_peak.store(0);
  g_largest.store(0);
  g_active.store(true);
}

HeapProbe::~HeapProbe() { g_active.store(false); }

std::size_t HeapProbe::PeakBytes() const { return static_cast<std::size_t>(g_peak.load()); }
std::size_t HeapProbe::LargestRequest() const { return g_largest.load(); }

}  // namespace zvtest
