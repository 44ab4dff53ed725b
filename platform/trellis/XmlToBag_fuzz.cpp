// XML text from a server, as the message-tail configuration brings it, into a bag.
#include "FuzzTarget.h"
#include "trellis/RZData.h"
#include "trellis/Trellis.h"

namespace {

// Every element bag has its tag and its children, each child an element bag again.
void Walk(IRZData* bag, int depth) {
  ZV_FUZZ_CHECK(depth <= 257);
  ComPtr<IRZArray> children;
  ZV_FUZZ_CHECK(SUCCEEDED(bag->GetArray(u"#children", children.ReleaseAndGetAddressOf())));
  DWORD count = 0;
  children->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IRZData> child;
    ZV_FUZZ_CHECK(SUCCEEDED(children->GetData(i, child.ReleaseAndGetAddressOf())));
    ZV_FUZZ_CHECK(child->HasField(u"#name") == S_OK);
    Walk(child.Get(), depth + 1);
  }
}

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  const CRZStringW xml = Util::Convert::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  IRZData* doc = nullptr;
  const bool ok = Util::Convert::ConvertXMLStrToRZData(xml.view(), &doc);
  ZV_FUZZ_CHECK(ok == (doc != nullptr));
  if (doc) {
    Walk(doc, 0);
    doc->Release();
  }
  return 0;
}
