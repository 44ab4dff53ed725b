/*
 * Turns the package's XML into a vector of frames and composes a chosen one onto a picture. Load
 * runs ParseFile, which walks the list and frame elements through ChildElements and lets ReadFrame
 * fill the items; the listener is called after that, with the new state in place. DrawFrame works
 * on the same items and caches decoded pictures in them, so dropping the items also drops the
 * pictures. Until a Load has read frames, DrawFrame returns 0 for any index.
 */
#include "headedit/CHFrameConfig.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "headedit/FSImageFile.h"
#include "headedit/PictureHelper.h"
#include "trellis/Trellis.h"

namespace {

// The whole text as a 32-bit signed integer: an optional sign and decimal digits only.
bool ToInt32(const CRZStringW& text, LONG* out) {
  const std::u16string_view t = text.view();
  // Sixteen characters fit a 64-bit integer without overflow, so the range check further down
  // decides: 2147483647 passes and 2147483648 does not.
  if (t.empty() || t.size() > 16) return false;
  std::string ascii;
  for (char16_t c : t) {
    if (c > 0x7F) return false;
    ascii += static_cast<char>(c);
  }
  // from_chars accepts a leading minus but no plus, so for "+15" the reading starts at the 1.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
  // The conversion must use up the text: "2.5" stops at the dot and is refused.
  if (error != std::errc() || end != ascii.data() + ascii.size() || first == end) return false;
  if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) return false;
  *out = static_cast<LONG>(value);
  return true;
}

// The numeric attribute key of bag, false when it is missing or not a number.
bool Number(IRZData* bag, LPCWSTR key, LONG* out) {
  // Either failure leaves *out as it was, so a field keeps its default.
  if (bag->HasField(key) != S_OK) return false;
  return ToInt32(Util::Data::GetRZDataStr(bag, key), out);
}

// The child elements called tag of an element's bag, in document order.
std::vector<ComPtr<IRZData>> ChildElements(IRZData* element, std::u16string_view tag, std::size_t limit) {
  std::vector<ComPtr<IRZData>> found;
  ComPtr<IRZArray> children;
  if (!element || FAILED(element->GetArray(u"#children", children.ReleaseAndGetAddressOf())) || !children)
    return found;
  DWORD count = 0;
  children->GetCount(&count);
  // The limit counts matches, not children, so other elements in between do not use it up.
  for (DWORD i = 0; i < count && found.size() < limit; ++i) {
    ComPtr<IRZData> child;
    if (SUCCEEDED(children->GetData(i, child.ReleaseAndGetAddressOf())) && child &&
        Util::Data::GetRZDataStr(child.Get(), u"#name").view() == tag)
      found.push_back(child);
  }
  return found;
}

// The texts, then the numbers in their order until the first that does not convert.
void ReadFrame(IRZData* frame, CCHFrameItem* item) {
  item->bigT = Util::Data::GetRZDataStr(frame, u"bigT");
  item->name = Util::Data::GetRZDataStr(frame, u"name");
  item->description = Util::Data::GetRZDataStr(frame, u"description");
  // Locals, so the item gets both starts or neither: startx 1 with starty "2.5" leaves both at 0.
  // Width has no such pairing and stays set when height fails.
  LONG x = 0, y = 0;
  if (!Number(frame, u"vip", &item->vip) || !Number(frame, u"angle", &item->angle)) return;
  if (!Number(frame, u"startx", &x) || !Number(frame, u"starty", &y)) return;
  item->startx = x;
  item->starty = y;
  if (!Number(frame, u"width", &item->width) || !Number(frame, u"height", &item->height)) return;
  Number(frame, u"aplpha", &item->alpha);  // the catalogue's own spelling
}

}  // namespace

CCHFrameConfig* CCHFrameConfig::GetInstance() {
  static CCHFrameConfig instance;
  return &instance;
}

bool CCHFrameConfig::IsSafeFrameName(std::u16string_view name) {
  // The length 4 is spelled out because the set contains a NUL, at which a plain literal would
  // end.
  return !name.empty() && name.find_first_of(std::u16string_view(u"\\/:\0", 4)) == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos;
}

int CCHFrameConfig::Load(const CRZStringW& folder, int fallback) {
  m_folder = folder;
  const int parsed = ParseFile(folder + kConfigFile);
  // The flag follows this read, not the items: a failed fallback read sets it even while frames of
  // an earlier load are still listed.
  m_failed = fallback != 0 && parsed == 0 ? 1 : 0;
  if (m_listener) m_listener->OnFrameConfigLoaded();
  return 1;
}

int CCHFrameConfig::ParseFile(const CRZStringW& path) {
  if (path.IsEmpty()) return 0;
  ComPtr<IRZData> document;
  if (!Util::Convert::ConvertXMLToRZData(path.c_str(), nullptr, document.ReleaseAndGetAddressOf(), 0) || !document)
    return 0;
  const std::vector<ComPtr<IRZData>> lists = ChildElements(document.Get(), u"list", 1);
  if (lists.empty()) return 0;
  // Comes after the list check and before the frame check, so an unreadable file keeps the old
  // frames while a list without frames empties the catalogue.
  m_items.clear();
  const std::vector<ComPtr<IRZData>> frames = ChildElements(lists[0].Get(), u"frame", kMaxFrames);
  if (frames.empty()) return 0;
  m_items.resize(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) ReadFrame(frames[i].Get(), &m_items[i]);
  return 1;
}

int CCHFrameConfig::GetFrames(const CCHFrameItem** items, int* count, int* failed) const {
  if (failed) *failed = m_failed;
  if (m_items.empty()) return 0;
  if (items) *items = m_items.data();
  if (count) *count = static_cast<int>(m_items.size());
  return 1;
}

int CCHFrameConfig::SetListener(ICHFrameConfigListener* listener) {
  m_listener = listener;
  return 1;
}

bool CCHFrameConfig::LoadPicture(std::unique_ptr<CxImage>* slot, const CRZStringW& path) const {
  // A filled slot is the cache. A failed load leaves it empty, so the next draw tries the file
  // again.
  if (*slot) return true;
  auto picture = std::make_unique<CxImage>();
  {
    CFSImageFile file(path.c_str(), CFSImageFile::kModeReadPicture);
    if (!file.IsOpen() || !picture->Decode(&file, CXIMAGE_FORMAT_UNKNOWN) || !picture->IsValid()) return false;
  }
  *slot = std::move(picture);
  return true;
}

int CCHFrameConfig::DrawFrame(CxImage* picture, int index) {
  if (index < 0 || index >= Count() || !picture) return 0;
  CCHFrameItem& item = m_items[static_cast<std::size_t>(index)];
  if (!IsSafeFrameName(item.name.view())) return 0;
  const CRZStringW base = m_folder + item.name;
  if (picture->GetWidth() > 150 && !item.large) {
    if (!LoadPicture(&item.large, base + u"_600.png") && !LoadPicture(&item.normal, base + u".png")) return 0;
  } else if (!LoadPicture(&item.normal, base + u".png")) {
    return 0;
  }
  // The pictures are lent as raw pointers and stay owned by the item; one of the two may be null.
  CHFramePlacement placement;
  placement.angle = item.angle;
  placement.startx = item.startx;
  placement.starty = item.starty;
  placement.width = item.width;
  placement.height = item.height;
  placement.alpha = item.alpha;
  placement.normal = item.normal.get();
  placement.large = item.large.get();
  CPictureHelper().ComposeFrame(picture, placement);
  return 1;
}
