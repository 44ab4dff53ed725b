// BSTRs as the host sees them, from whichever allocator the target uses (the system's on
// Windows): the byte-length prefix and the terminating zero, and the live count that the
// test fixtures read to find leaked strings.
#include "com/Bstr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "com/Variant.h"

namespace {

TEST(Bstr, CarriesItsByteLengthAndATerminatingZero) {
  BSTR text = SysAllocString(u"h\u00e9llo");
  ASSERT_NE(text, nullptr);
  std::uint32_t prefix = 0;
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - sizeof prefix, sizeof prefix);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(SysStringByteLen(text), 10u);
  EXPECT_EQ(text[5], u'\0');
  SysFreeString(text);

  BSTR inner = SysAllocStringLen(u"a\0b", 3);  // a zero inside is part of the text
  EXPECT_EQ(SysStringLen(inner), 3u);
  SysFreeString(inner);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Bstr, LiveCountSeesEveryStringUntilItIsFreed) {
  const long before = com::LiveBstrCount();
  BSTR a = SysAllocString(u"one");
  BSTR b = SysAllocStringLen(u"two", 3);
  EXPECT_EQ(com::LiveBstrCount(), before + 2);
  ASSERT_TRUE(SysReAllocString(&a, u"three"));
  EXPECT_EQ(com::LiveBstrCount(), before + 2);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = b;
  VariantClear(&v);  // frees the string it owns
  EXPECT_EQ(com::LiveBstrCount(), before + 1);
  SysFreeString(a);
  EXPECT_EQ(com::LiveBstrCount(), before);
}

}  // namespace
