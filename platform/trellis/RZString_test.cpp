/*
 * Pins the results of the UTF-16 formatter and of the conversions between UTF-16, UTF-8 and GBK
 * against literal texts. The formatting rows are computed while their table is built and compared
 * afterwards in a loop, whereas the malformed UTF-8 rows hold raw input and convert inside the
 * loop. The remaining tests cover limits on field size, formatting a string from its own buffer,
 * and the failure rule of the GBK pair, which returns false and empties its output.
 */
#include "trellis/RZString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/HeapProbe.h"

namespace {

// UTF-8 lets a failed comparison print as readable text. Unpaired surrogates all become U+FFFD
// here, so two different broken texts could compare equal; the format table holds none.
std::string Narrow(std::u16string_view s) { return Util::Convert::Utf16ToUtf8(s).str(); }

// One row per format: the text FormatUtf16 must give. Each row formats through its own
// call so that the argument types are the ones a caller would pass.
struct FormatCase {
  const char* name;
  // Already formatted when the table is built, so a crash in one format happens before any row is
  // compared.
  std::u16string actual;
  const char16_t* expected;
};

TEST(FormatUtf16Test, TableOfFormats) {
  // Typed null pointers keep the variadic argument the same type that %s or %hs reads.
  const char16_t* nullText = nullptr;
  const char* nullNarrow = nullptr;
  // The target handed to %n; it must still be 0 after the table has run.
  int dummy = 0;
  // Some rows worth tracing: in %.2hs the precision counts UTF-8 bytes, so after "a" one byte is
  // left and the three-byte character is dropped whole. %hd keeps the low 16 bits of 0x18000,
  // which is 0x8000, or -32768. -1.25 is exact in binary, so one decimal is a tie and rounds to
  // the even digit, -1.2.
  const FormatCase cases[] = {
      {"plain", FormatUtf16(u"plain text"), u"plain text"},
      {"percent", FormatUtf16(u"100%% sure"), u"100% sure"},
      {"wide %s", FormatUtf16(u"[%s]", u"\u89e3\u6790"), u"[\u89e3\u6790]"},
      {"wide %ls", FormatUtf16(u"[%ls]", u"abc"), u"[abc]"},
      {"narrow %hs as UTF-8", FormatUtf16(u"[%hs]", "\xe8\xa7\xa3x"), u"[\u89e3x]"},
      {"narrow %S", FormatUtf16(u"[%S]", "ab"), u"[ab]"},
      {"null %s", FormatUtf16(u"[%s]", nullText), u"[(null)]"},
      {"null %hs", FormatUtf16(u"[%hs]", nullNarrow), u"[(null)]"},
      {"width and left", FormatUtf16(u"[%5s|%-5s]", u"ab", u"cd"), u"[   ab|cd   ]"},
      {"precision cuts", FormatUtf16(u"[%.2s]", u"abcdef"), u"[ab]"},
      {"precision keeps whole UTF-8 chars", FormatUtf16(u"[%.2hs]", "a\xe8\xa7\xa3"), u"[a]"},
      {"star width and precision", FormatUtf16(u"[%*.*s]", 6, 3, u"abcdef"), u"[   abc]"},
      {"negative star width is left", FormatUtf16(u"[%*d]", -4, 7), u"[7   ]"},
      {"negative star precision ignored", FormatUtf16(u"[%.*s]", -1, u"abc"), u"[abc]"},
      {"char", FormatUtf16(u"[%c%c]", u'A', u'\u4e2d'), u"[A\u4e2d]"},
      {"narrow char", FormatUtf16(u"[%hc]", 'z'), u"[z]"},
      {"char width", FormatUtf16(u"[%3c]", u'x'), u"[  x]"},
      {"d i", FormatUtf16(u"%d %i", -42, 42), u"-42 42"},
      {"int limits", FormatUtf16(u"%d %d", INT_MIN, INT_MAX), u"-2147483648 2147483647"},
      {"u of negative", FormatUtf16(u"%u", -1), u"4294967295"},
      {"l is 32 bits", FormatUtf16(u"%ld %lu %lx", LONG(-5), ULONG(4000000000u), ULONG(0xBEEF)), u"-5 4000000000 beef"},
      {"h truncates", FormatUtf16(u"%hd %hu %hhu", 0x18000, 0x1FFFF, 0x1FF), u"-32768 65535 255"},
      {"ll", FormatUtf16(u"%lld %llu", -9000000000LL, 18446744073709551615ULL), u"-9000000000 18446744073709551615"},
      {"I64", FormatUtf16(u"%I64d %I64u %I64X", LONGLONG(-1), ULONGLONG(1) << 40, ULONGLONG(0xABCDEF0123ULL)),
       u"-1 1099511627776 ABCDEF0123"},
      {"I is pointer sized", FormatUtf16(u"%Iu", ~std::size_t{0}),
       sizeof(std::size_t) == 8 ? u"18446744073709551615" : u"4294967295"},
      {"hex and octal", FormatUtf16(u"%x %X %o %#x %#o", 255, 255, 8, 255, 8), u"ff FF 10 0xff 010"},
      {"zero pad and width", FormatUtf16(u"[%05d|%08X|%-6d|%6d]", 42, 0xBEEFu, -3, -3),
       u"[00042|0000BEEF|-3    |    -3]"},
      {"plus and space", FormatUtf16(u"[%+d|% d|%+d]", 5, 5, -5), u"[+5| 5|-5]"},
      {"int precision", FormatUtf16(u"[%.3d|%8.3d]", 7, -7), u"[007|    -007]"},
      {"floats", FormatUtf16(u"%f %.2f %e %g %g", 1.5, 3.14159, 12345.678, 0.0001, 1e20),
       u"1.500000 3.14 1.234568e+04 0.0001 1e+20"},
      {"float flags", FormatUtf16(u"[%+8.2f|%-8.1f|%08.3f]", 2.5, -1.25, -3.5), u"[   +2.50|-1.2    |-003.500]"},
      {"pointer", FormatUtf16(u"%p", reinterpret_cast<void*>(std::uintptr_t(0xAB12))),
       sizeof(void*) == 8 ? u"000000000000AB12" : u"0000AB12"},
      {"%n writes nothing", FormatUtf16(u"a%nb", &dummy), u"ab"},
      {"unknown conversion kept", FormatUtf16(u"[%y]"), u"[%y]"},
      {"unfinished conversion kept", FormatUtf16(u"end %-5"), u"end %-5"},
      {"mixed", FormatUtf16(u"%s(%d): %hs=%u", u"Cls::Fn", 12, "dwUin", 10001u), u"Cls::Fn(12): dwUin=10001"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(c.actual), Narrow(c.expected)) << c.name;
  EXPECT_EQ(dummy, 0);
}

// A width or a number's precision from an argument cannot make a field huge.
TEST(FormatUtf16Test, HugeWidthsAndPrecisionsAreHeldToTheFieldCap) {
  zvtest::HeapProbe heap;
  // The width comes from the argument, and the field is 4096 units long including the digit.
  EXPECT_EQ(FormatUtf16(u"%*d", INT32_MAX, 5).size(), 4096u);
  // INT32_MIN has no positive counterpart in 32 bits, so turning a negative width into left
  // alignment must not simply negate it. The capped field of 4096 plus the bar gives 4097.
  EXPECT_EQ(FormatUtf16(u"%-*s|", INT32_MIN, u"ab").size(), 4097u);
  // A width written in the format itself is held to the same cap as one from an argument.
  EXPECT_EQ(FormatUtf16(u"%999999999d", 5).size(), 4096u);
  // The cap applies to the decimals alone: one digit, the point and 4096 zeros make 4098.
  EXPECT_EQ(FormatUtf16(u"%.*f", INT32_MAX, 1.0).size(), 4098u);
  // The right length alone would not show how the text was built. Keeping the largest single
  // allocation under 1 MiB rules out making the huge field first and cutting it afterwards.
  EXPECT_LT(heap.LargestRequest(), 1u << 20);
  // A precision only cuts a text, so a large one keeps the whole text.
  EXPECT_EQ(FormatUtf16(u"%.*s", 10000, std::u16string(6000, u'a').c_str()).size(), 6000u);
}

TEST(FormatUtf16Test, CRZStringFormatMayUseItsOwnText) {
  CRZStringW s(u"abc");
  // Both arguments point into the buffer that s owns, so the whole result must be built before the
  // old BSTR is freed.
  s.Format(u"%s-%s", s.c_str(), s.c_str());
  EXPECT_EQ(s, u"abc-abc");
  s.Format(u"");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(FormatUtf16(nullptr), u"");
}

TEST(ConvertTest, Utf8RoundTripsEveryPlane) {
  // Holds characters of one, two, three and four UTF-8 bytes. U+1F600 is a surrogate pair in
  // UTF-16, and U+FFFF must pass through unchanged although it is a noncharacter.
  const std::u16string text = u"ascii \u00e9 \u89e3\u6790 \U0001F600 \uffff";
  CRZStringA utf8 = Util::Convert::Utf16ToUtf8(text);
  EXPECT_EQ(utf8.str(), "ascii \xc3\xa9 \xe8\xa7\xa3\xe6\x9e\x90 \xf0\x9f\x98\x80 \xef\xbf\xbf");
  EXPECT_EQ(Util::Convert::Utf8ToUtf16(utf8.str()).str(), text);
  EXPECT_TRUE(Util::Convert::Utf8ToUtf16("").IsEmpty());
}

TEST(ConvertTest, MalformedUtf8BecomesReplacementCharacters) {
  // The number of replacements follows how far a sequence was valid. E8 A7 is a correct start of a
  // character, so the cut pair gives one U+FFFD; E0 does not allow 80 as its second byte, so E0 80
  // AF gives one for each byte. The input is a std::string so that the row with an embedded zero
  // keeps its length of 3.
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"lone continuation", "a\x80z", u"a\ufffdz"},
      {"cut sequence at end", "a\xe8\xa7", u"a\ufffd"},
      {"cut sequence before ascii", "\xe8\xa7z", u"\ufffdz"},
      {"overlong slash", "\xc0\xaf", u"\ufffd\ufffd"},
      {"overlong three bytes", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
      {"encoded surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid lead", "\xff\xfe", u"\ufffd\ufffd"},
      {"embedded zero kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::Convert::Utf8ToUtf16(c.in).str(), c.out) << c.name;
}

TEST(ConvertTest, UnpairedSurrogatesBecomeReplacementInUtf8) {
  // The first surrogate is a high one followed by a letter, the second a low one with no high
  // before it. The final 0 ends the text for the view built from the pointer.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(Util::Convert::Utf16ToUtf8(lone).str(),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");
  // A high surrogate as the last unit must be replaced without looking for a partner past the end.
  const char16_t highAtEnd[] = {u'x', 0xDBFF, 0};
  EXPECT_EQ(Util::Convert::Utf16ToUtf8(highAtEnd).str(), "x\xef\xbf\xbd");
}

TEST(ConvertTest, GbkRoundTripAndRefusals) {
  // "解析" in code page 936.
  const std::string gbk = "\xbd\xe2\xce\xf6 ok";
  CRZStringW wide;
  ASSERT_TRUE(Util::Convert::GbkToUtf16(gbk, &wide));
  EXPECT_EQ(wide.str(), u"\u89e3\u6790 ok");
  CRZStringA back;
  ASSERT_TRUE(Util::Convert::Utf16ToGbk(wide.view(), &back));
  EXPECT_EQ(back.str(), gbk);

  // A lead byte cut off at the end, and a lead byte with an invalid trail, fail and
  // leave the output empty.
  wide = u"stale";
  // "ab" decodes before the cut lead byte is met, yet no partial text is left behind.
  EXPECT_FALSE(Util::Convert::GbkToUtf16("ab\xbd", &wide));
  EXPECT_TRUE(wide.IsEmpty());
  EXPECT_FALSE(Util::Convert::GbkToUtf16("\xbd\x20", &wide));
  // A character GBK cannot hold.
  back = CRZStringA("stale");
  EXPECT_FALSE(Util::Convert::Utf16ToGbk(u"smile \U0001F600", &back));
  EXPECT_TRUE(back.IsEmpty());
  // A missing output is refused even though the input is valid.
  EXPECT_FALSE(Util::Convert::GbkToUtf16("x", nullptr));
  // Empty input succeeds with an empty result, so only the return value tells success from
  // failure.
  ASSERT_TRUE(Util::Convert::GbkToUtf16("", &wide));
  EXPECT_TRUE(wide.IsEmpty());
}

}  // namespace
