#include "host/fakes/Fake.h"

#include "trellis/RZString.h"

namespace host {

std::string FakeGuidText(REFGUID guid) { return GuidToString(guid); }
std::string FakeUtf8(LPCWSTR text) { return text ? Util::Convert::Utf16ToUtf8(text).str() : std::string("(null)"); }

std::vector<std::string_view> fakedetail::ParamNames(std::string_view params) {
  std::vector<std::string_view> names;
  if (params.size() >= 2 && params.front() == '(' && params.back() == ')') params = params.substr(1, params.size() - 2);
  while (!params.empty()) {
    const std::size_t comma = params.find(',');
    std::string_view name = params.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    names.push_back(name);
    if (comma == std::string_view::npos) break;
    params.remove_prefix(comma + 1);
  }
  return names;
}

}  // namespace host
