// The count of live BSTRs on Windows, where the system's oleaut32 allocates them through
// the task allocator. A malloc spy registered on the first call records every block the
// task allocator hands out from then on and forgets it when it is freed; the BSTR cache
// is turned off so that a freed string really goes back. The count is therefore of task
// allocator blocks, which in this process only BSTRs use, and tests compare it with its
// value before a test (blocks from before the first call are never counted).
#define NOMINMAX
#include <windows.h>  // with the OLE declarations: the task allocator, its spy, oleaut32

#include <mutex>
#include <unordered_set>

// oleaut32 exports it, the compiler's headers do not declare it.
extern "C" void SetOaNoCache();

namespace {

class BlockSpy final : public IMallocSpy {
 public:
  long Live() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<long>(m_blocks.size());
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
      *out = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The spy lives as long as the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override {
    Add(actual);
    return actual;
  }
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
    Remove(request);
    return request;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
    Remove(request);
    *newRequest = request;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override {
    Add(actual);
    return actual;
  }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  void Add(void* block) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.insert(block);
  }
  void Remove(void* block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.erase(block);
  }

  std::mutex m_mutex;
  std::unordered_set<void*> m_blocks;
};

BlockSpy& Spy() {
  static BlockSpy* spy = [] {
    auto* s = new BlockSpy();  // never destroyed: the allocator may call it until exit
    SetOaNoCache();
    CoRegisterMallocSpy(s);
    return s;
  }();
  return *spy;
}

}  // namespace

// Declared in com/Bstr.h, which this file cannot include beside <windows.h>.
namespace com {
long LiveBstrCount();
long LiveBstrCount() { return Spy().Live(); }
}  // namespace com
