/*
 * Provides localized strings, module configuration, XML-to-bag conversion, deferred calls and time
 * values over one process-wide set of tables, which the TrellisStandin functions fill, run and
 * clear. Configuration bags are copied on the way in and again on the way out, with nested bags
 * and arrays rebuilt. One mutex guards the tables, while bag copying and deferred calls happen
 * outside it. XML passes a size limit, is parsed by pugixml, is refused if it has a DOCTYPE, and
 * is then turned into nested bags by a depth-limited recursion.
 */
#include "trellis/Trellis.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "standin/Journal.h"
#include "standin/UiLoop.h"
#include "trellis/FS.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }
// A view cannot be built from a null pointer, so null gets a visible text for the journal.
std::string Utf8(LPCWSTR text) { return text ? Utf8(std::u16string_view(text)) : std::string("(null)"); }

// ---------------------------------------------------------------------------
// Deep copies, so that no caller shares a bag with the stored configuration.

HRESULT DeepCopyBag(IRZData* source, IRZData** out, int depth);

// Rebuilds the array element by element through the typed getters and adders, and calls
// DeepCopyBag for nested bags. An element whose type has no case, an array among them, fails the
// whole copy. The result reaches out only at the end, so a failure leaves null there and the
// partial copy is released.
HRESULT DeepCopyArray(IRZArray* source, IRZArray** out, int depth) {
  *out = nullptr;
  // Bags and arrays share this count: the outermost is 0 and 256 is the last level accepted.
  if (depth > 256) return E_FAIL;  // a cycle or an absurd depth
  ComPtr<IRZArray> copy;
  if (!Util::Data::CreateRZArray(copy.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  DWORD count = 0;
  HRESULT hr = source->GetCount(&count);
  if (FAILED(hr)) return hr;
  for (DWORD i = 0; i < count && SUCCEEDED(hr); ++i) {
    DWORD type = RZFT_NONE;
    hr = source->GetType(i, &type);
    if (FAILED(hr)) break;
    switch (type) {
      case RZFT_BYTE: {
        BYTE v = 0;
        hr = source->GetByte(i, &v);
        if (SUCCEEDED(hr)) hr = copy->AddByte(v);
        break;
      }
      case RZFT_WORD: {
        WORD v = 0;
        hr = source->GetWord(i, &v);
        if (SUCCEEDED(hr)) hr = copy->AddWord(v);
        break;
      }
      case RZFT_DWORD: {
        DWORD v = 0;
        hr = source->GetDWord(i, &v);
        if (SUCCEEDED(hr)) hr = copy->AddDWord(v);
        break;
      }
      case RZFT_INT64: {
        ULONGLONG v = 0;
        hr = source->GetInt64(i, &v);
        if (SUCCEEDED(hr)) hr = copy->AddInt64(v);
        break;
      }
      case RZFT_STR: {
        CRZBSTR v;
        hr = source->GetStr(i, &v);
        // A null BSTR means an empty text, so the adder is given a real empty string.
        if (SUCCEEDED(hr)) hr = copy->AddStr(v.Get() ? v.Get() : u"");
        break;
      }
      case RZFT_BUFFER: {
        ComPtr<IRZBuffer> v;
        hr = source->GetBuffer(i, v.ReleaseAndGetAddressOf());
        // The source's own buffer object is passed on; only bags and arrays are rebuilt.
        if (SUCCEEDED(hr)) hr = copy->AddBuffer(v.Get());
        break;
      }
      case RZFT_DATA: {
        ComPtr<IRZData> v, inner;
        hr = source->GetData(i, v.ReleaseAndGetAddressOf());
        // Must go one level deeper, otherwise a bag that contains itself would recurse without
        // end.
        if (SUCCEEDED(hr)) hr = DeepCopyBag(v.Get(), inner.ReleaseAndGetAddressOf(), depth + 1);
        if (SUCCEEDED(hr)) hr = copy->AddData(inner.Get());
        break;
      }
      // There is no general way to clone an unknown object, so the new array is given the same
      // pointer.
      case RZFT_UNKNOWN: {
        ComPtr<IUnknown> v;
        hr = source->GetUnknown(i, v.ReleaseAndGetAddressOf());
        if (SUCCEEDED(hr)) hr = copy->AddUnknown(v.Get());
        break;
      }
      default: hr = E_FAIL; break;
    }
  }
  if (FAILED(hr)) return hr;
  *out = copy.Detach();
  return S_OK;
}

// Lets CopyTo bring over all fields, then replaces each nested bag or array with a rebuilt one
// under the same name. It works with DeepCopyArray, passing the depth back and forth. Any failure
// discards the partial copy and leaves out null.
HRESULT DeepCopyBag(IRZData* source, IRZData** out, int depth) {
  *out = nullptr;
  if (depth > 256) return E_FAIL;
  ComPtr<IRZData> copy;
  if (!Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  HRESULT hr = source->CopyTo(copy.Get());  // values by value; bags and arrays replaced below
  if (FAILED(hr)) return hr;
  // Read once before the loop, which writes back only under names it has just read from the copy.
  DWORD count = 0;
  copy->GetFieldCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    CRZBSTR name;
    DWORD type = RZFT_NONE;
    if (FAILED(copy->GetFieldName(i, &name)) || FAILED(copy->GetFieldType(name, &type))) return E_FAIL;
    if (type == RZFT_DATA) {
      // shared is what CopyTo put into the copy; inner is the separate bag that takes its place.
      ComPtr<IRZData> shared, inner;
      hr = copy->GetData(name, shared.ReleaseAndGetAddressOf());
      if (SUCCEEDED(hr)) hr = DeepCopyBag(shared.Get(), inner.ReleaseAndGetAddressOf(), depth + 1);
      if (SUCCEEDED(hr)) hr = copy->SetData(name, inner.Get());
    } else if (type == RZFT_ARRAY) {
      ComPtr<IRZArray> shared, inner;
      hr = copy->GetArray(name, shared.ReleaseAndGetAddressOf());
      if (SUCCEEDED(hr)) hr = DeepCopyArray(shared.Get(), inner.ReleaseAndGetAddressOf(), depth + 1);
      if (SUCCEEDED(hr)) hr = copy->SetArray(name, inner.Get());
    }
    if (FAILED(hr)) return hr;
  }
  *out = copy.Detach();
  return S_OK;
}

// ---------------------------------------------------------------------------
// Host-filled tables

struct Tables {
  // Guards all the fields below. Code that may call back into this file, such as a queued
  // function, must run after it is released, since it is not recursive.
  std::mutex mutex;
  // Each text lives in its own allocation, so the pointer handed out does not move.
  std::map<std::u16string, std::unique_ptr<const std::u16string>> bundle;
  // Texts replaced or removed since the last reset: pointers handed out stay valid.
  std::list<std::unique_ptr<const std::u16string>> retiredTexts;
  // Keyed by configuration name, then field name. The stored bags are copies made here and are not
  // handed out themselves.
  std::map<std::pair<std::u16string, std::u16string>, ComPtr<IRZData>> config;
  struct DeadEntry {
    // Lower values run first within a batch.
    int order;
    // Breaks ties, so entries of equal order run in the order they were queued.
    std::uint64_t seq;
    std::function<void()> fn;
  };
  std::vector<DeadEntry> deadQueue;
  std::uint64_t deadSeq = 0;
};

// The static is created on first use, and the language makes that safe when several threads arrive
// at once.
Tables& State() {
  static Tables* tables = new Tables();  // never destroyed: calls may come during static destruction
  return *tables;
}

// Kept outside the tables as an atomic, so reading the time needs no lock.
std::atomic<std::uint64_t> g_regulatedTime{0};

// ---------------------------------------------------------------------------
// XML

using Util::Convert::kMaxXmlBytes;
// The document counts as level 0 and the root element as 1, so 256 nested elements pass and the
// next one fails the conversion.
constexpr int kMaxXmlDepth = 256;

// A DOCTYPE stands directly under the document, so its top-level nodes are enough to look through.
bool HasDoctype(const pugi::xml_node& doc) {
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype) return true;
  return false;
}

// Builds the bag of node (the document or an element). depth counts element levels.
HRESULT NodeToBag(const pugi::xml_node& node, int depth, IRZData** out) {
  *out = nullptr;
  if (depth > kMaxXmlDepth) return E_FAIL;
  ComPtr<IRZData> bag;
  ComPtr<IRZArray> children;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZArray(children.ReleaseAndGetAddressOf()))
    return E_OUTOFMEMORY;
  HRESULT hr = S_OK;
  // The document node has no attributes, name or text of its own, so its bag holds just its child
  // elements. For an element the attributes go in first, and the tag check further down relies on
  // that.
  if (node.type() == pugi::node_element) {
    for (pugi::xml_attribute a = node.first_attribute(); a && SUCCEEDED(hr); a = a.next_attribute())
      hr = bag->SetStr(Util::Convert::Utf8ToUtf16(a.name()), Util::Convert::Utf8ToUtf16(a.value()));
    // An XML name cannot begin with #, so the #name, #text and #children fields cannot collide
    // with an attribute or tag.
    if (SUCCEEDED(hr)) hr = bag->SetStr(u"#name", Util::Convert::Utf8ToUtf16(node.name()));
    // Joins the text and CDATA pieces directly under this element and leaves out those of its
    // children: <a>x<b>y</b>z</a> gives "xz" for a.
    std::string text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    if (SUCCEEDED(hr) && !text.empty()) hr = bag->SetStr(u"#text", Util::Convert::Utf8ToUtf16(text));
  }
  // Keeps document order. For <r><p/><p/></r> the child list gets two bags, while the field p
  // refers to the first of them.
  for (pugi::xml_node c = node.first_child(); c && SUCCEEDED(hr); c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    ComPtr<IRZData> child;
    hr = NodeToBag(c, depth + 1, child.ReleaseAndGetAddressOf());
    if (FAILED(hr)) break;
    hr = children->AddData(child.Get());
    // The first child of each tag, unless an attribute of that name came first.
    CRZStringW tag = Util::Convert::Utf8ToUtf16(c.name());
    if (SUCCEEDED(hr) && bag->HasField(tag) == S_FALSE) hr = bag->SetData(tag, child.Get());
  }
  // Set even when there are no child elements, so a finished bag always has the list, possibly
  // empty.
  if (SUCCEEDED(hr)) hr = bag->SetArray(u"#children", children.Get());
  if (FAILED(hr)) return hr;
  *out = bag.Detach();
  return S_OK;
}

}  // namespace

namespace RZStringBundle {
// The pointer is used after the lock is gone. That works because replacing or removing a text
// keeps its allocation; ClearBundle ends its life. A null result means a null or unknown key,
// since a stored empty text gives a pointer to an empty string.
LPCWSTR LoadStringW(LPCWSTR key) {
  Standin::Record("trellis", "RZStringBundle::LoadStringW", Utf8(key));
  if (!key) return nullptr;
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.bundle.find(key);
  return it == t.bundle.end() ? nullptr : it->second->c_str();
}
}  // namespace RZStringBundle

namespace ModuleConfig {
bool GetConfigFieldData(LPCWSTR config, LPCWSTR field, IRZData** out) {
  Standin::Record("trellis", "ModuleConfig::GetConfigFieldData", Utf8(config) + ", " + Utf8(field));
  if (!out) return false;
  *out = nullptr;
  if (!config || !field) return false;
  ComPtr<IRZData> stored;
  {
    Tables& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.config.find({config, field});
    if (it == t.config.end()) return false;
    // Takes a reference under the lock, so the copy below can run without it even if another
    // thread replaces the entry meanwhile.
    stored = it->second;
  }
  return SUCCEEDED(DeepCopyBag(stored.Get(), out, 0));
}
}  // namespace ModuleConfig

namespace Util::Misc {
// An empty function is dropped here, because calling it later would throw.
void AddToDeadQueue(std::function<void()> fn, int order) {
  Standin::Record("trellis", "Util::Misc::AddToDeadQueue", "order=" + std::to_string(order));
  if (!fn) return;
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The number is raised first, so the earliest entry gets 1. It keeps growing after a reset,
  // which is harmless as only the relative order counts.
  t.deadQueue.push_back({order, ++t.deadSeq, std::move(fn)});
}
}  // namespace Util::Misc

namespace Util::Time {
ULONGLONG GetRegulatedTime() { return g_regulatedTime.load(); }
// Keeps the low 32 bits, so the value wraps: a loop time of 4294967296 reads as 0.
DWORD GetTickCount() { return static_cast<DWORD>(Standin::UiLoop::Current().Now()); }
}  // namespace Util::Time

namespace Util::Convert {
namespace {
// UTF-8 bytes of at most kMaxXmlBytes into a bag.
bool ParseXmlBytes(const char* bytes, std::size_t size, IRZData** out) {
  // Owns the parsed nodes only during this call; the bag receives converted copies of their texts.
  pugi::xml_document doc;
  // parse_doctype keeps a DOCTYPE in the tree so that it can be refused; pugixml never
  // loads a DTD and expands only the predefined entities and character references
  // (any other reference stays as literal text).
  const unsigned options = pugi::parse_default | pugi::parse_doctype;
  // Naming the encoding stops pugixml from guessing another one from the first bytes.
  pugi::xml_parse_result parsed = doc.load_buffer(bytes, size, options, pugi::encoding_utf8);
  // Input without a root element is refused too, which covers empty text. The DOCTYPE check comes
  // before any bag is built.
  if (!parsed || !doc.document_element() || HasDoctype(doc)) return false;
  return SUCCEEDED(NodeToBag(doc, 0, out));
}
}  // namespace

bool ConvertXMLStrToRZData(std::u16string_view xml, IRZData** out) {
  Standin::Record("trellis", "Util::Convert::ConvertXMLStrToRZData", "chars=" + std::to_string(xml.size()));
  if (!out) return false;
  *out = nullptr;
  try {
    if (xml.size() > kMaxXmlBytes) return false;  // every UTF-16 unit is at least one byte of UTF-8
    const CRZStringA utf8 = Utf16ToUtf8(xml);
    // The limit counts bytes, and one UTF-16 unit can take three of them, so a text that passed
    // the first test may still be too long here.
    if (utf8.GetLength() > kMaxXmlBytes) return false;
    return ParseXmlBytes(utf8.c_str(), utf8.GetLength(), out);
  } catch (...) {
    // No exception leaves this function; the caller gets false and a null output instead.
    if (*out) (*out)->Release();
    *out = nullptr;
    return false;
  }
}

// Returns false with a reason in error when the caller supplied one; error may be null. The last
// parameter is ignored.
bool ConvertXMLToRZData(LPCWSTR path, CRZStringW* error, IRZData** out, DWORD) {
  Standin::Record("trellis", "Util::Convert::ConvertXMLToRZData", Utf8(path));
  const auto fail = [error](const char16_t* why) {
    if (error) *error = why;
    return false;
  };
  if (!out) return fail(u"no output");
  *out = nullptr;
  if (!path) return fail(u"no file");
  try {
    std::vector<BYTE> bytes;
    // Asked separately so that a missing file gets its own reason.
    if (!::FS::FileExists(path)) return fail(u"the file is missing");
    if (!::FS::ReadWholeFile(path, &bytes, kMaxXmlBytes)) return fail(u"the file cannot be read or is too large");
    std::size_t skip = 0;
    // Skips a UTF-8 byte order mark, which is exactly these three bytes.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    // A DOCTYPE, excessive nesting and a failed bag call end in this same reason.
    if (!ParseXmlBytes(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip, out))
      return fail(u"the file is not well-formed XML");
    // Clears whatever an earlier failed call left in the same string.
    if (error) error->Empty();
    return true;
  } catch (...) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return fail(u"out of memory");
  }
}

// Escapes in a single pass over the input, so the ampersands it writes are not escaped again:
// a<b&c becomes a&lt;b&amp;c.
CRZStringW XmlContentPrefix(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      default: out += c;
    }
  }
  return CRZStringW(out);
}

CRZStringW DWordToStr(DWORD value) {
  const std::string digits = std::to_string(value);
  // The decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
  return CRZStringW(std::u16string(digits.begin(), digits.end()));
}
}  // namespace Util::Convert

namespace TrellisStandin {

void SetBundleString(const std::u16string& key, const std::u16string& text) {
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto fresh = std::make_unique<const std::u16string>(text);
  auto it = t.bundle.find(key);
  if (it != t.bundle.end()) {
    // Moves only the owning pointer; the characters stay where they are for callers that still
    // hold their address.
    t.retiredTexts.push_back(std::move(it->second));
    it->second = std::move(fresh);
  } else {
    t.bundle.emplace(key, std::move(fresh));
  }
}

void RemoveBundleString(const std::u16string& key) {
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.bundle.find(key);
  if (it == t.bundle.end()) return;
  // The text is retired before its entry goes, so pointers handed out earlier remain usable.
  t.retiredTexts.push_back(std::move(it->second));
  t.bundle.erase(it);
}

void ClearBundle() {
  // Declared before the lock guard and therefore destroyed after it: the texts are freed once the
  // mutex is released. Pointers from LoadStringW end here, retired ones included.
  std::map<std::u16string, std::unique_ptr<const std::u16string>> bundle;
  std::list<std::unique_ptr<const std::u16string>> retired;
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  bundle.swap(t.bundle);
  retired.swap(t.retiredTexts);
}

// A null bag removes the entry, and that counts as success even if none existed.
bool SetConfigFieldData(const std::u16string& config, const std::u16string& field, IRZData* bag) {
  ComPtr<IRZData> copy;
  // Copying comes before the table is touched, so a failure leaves the stored entry as it was.
  if (bag && FAILED(DeepCopyBag(bag, copy.ReleaseAndGetAddressOf(), 0))) return false;
  // Receives the replaced bag and, being declared before the lock guard, releases it after
  // unlocking.
  ComPtr<IRZData> old;
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto key = std::make_pair(config, field);
  auto it = t.config.find(key);
  if (it != t.config.end()) {
    old = std::move(it->second);
    t.config.erase(it);
  }
  if (copy) t.config.emplace(key, std::move(copy));
  return true;
}

void ClearConfig() {
  // Takes the bags out under the lock and releases them when the function returns, after
  // unlocking.
  std::map<std::pair<std::u16string, std::u16string>, ComPtr<IRZData>> old;
  Tables& t = State();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    old.swap(t.config);
  }
}

void SetRegulatedTime(std::uint64_t seconds) { g_regulatedTime.store(seconds); }

// Takes the queue a batch at a time until it stays empty. Functions may queue more work, which
// goes into the next batch whatever its order: an entry of order 1 queued by one of order 5 waits
// for the current batch to end. A function that always queues another would keep this loop going.
void RunDeadQueue() {
  Tables& t = State();
  for (;;) {
    std::vector<Tables::DeadEntry> batch;
    {
      std::lock_guard<std::mutex> lock(t.mutex);
      batch.swap(t.deadQueue);
    }
    if (batch.empty()) return;
    std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
      return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& entry : batch) {
      // Moved into a local so that the closure and what it holds are destroyed right after its
      // call, before the next entry runs.
      std::function<void()> fn = std::move(entry.fn);
      fn();
    }
  }
}

std::size_t DeadQueueSize() {
  Tables& t = State();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.deadQueue.size();
}

// Returns the shared state to empty between uses. Deferred calls still waiting are discarded
// without being run.
void Reset() {
  ClearStorageRoot();
  ClearStoragePrefixes();
  UnmountAllFileSystems();
  ClearBundle();
  ClearConfig();
  SetRegulatedTime(0);
  ClearLog();
  ResetReports();
  std::vector<Tables::DeadEntry> dropped;  // destroyed outside the lock: they may release objects
  {
    Tables& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    dropped.swap(t.deadQueue);
  }
}

}  // namespace TrellisStandin
