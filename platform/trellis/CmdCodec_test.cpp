/*
 * Runs the command codec through small scripted layouts and compares the results with wire bytes
 * written out by hand. A test assigns a lambda to the script codec, whose two layout hooks call it
 * while the codec is coding or decoding, so whatever the lambda captures by reference must outlive
 * that call. Encoding goes from a bag of named values through CodeRZData to bytes, decoding from
 * bytes through DecodeBuffer to a bag, and the last test joins the two. Refusals are checked by
 * three signs together: the result code, an output pointer left null and the name of the field
 * that broke.
 */
#include "trellis/CmdCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A codec whose request and reply layouts are given by the test.
class ScriptCodec : public CCmdCodecBase {
 public:
  // Either may stay empty when a test uses one direction only. The hooks test for that, because
  // calling an empty std::function throws.
  std::function<void(ScriptCodec&)> code, decode;
  void SetCodeStruct() override {
    if (code) code(*this);
  }
  void SetDecodeStruct(IRZData*) override {
    if (decode) decode(*this);
  }
  using CCmdCodecBase::BrokenCodec;
  using CCmdCodecBase::CodeArrayLenHead;
  using CCmdCodecBase::CodeArrayNumber;
  using CCmdCodecBase::CodeBuffer;
  using CCmdCodecBase::CodeBufferLenHead;
  using CCmdCodecBase::CodeEndArray;
  using CCmdCodecBase::CodeNumber;
  using CCmdCodecBase::CodeStringLenHead;
  using CCmdCodecBase::DecodeArrayLenHead;
  using CCmdCodecBase::DecodeArrayNumber;
  using CCmdCodecBase::DecodeArrayRZDataNumber;
  using CCmdCodecBase::DecodeBufferLenHead;
  using CCmdCodecBase::DecodeEndArray;
  using CCmdCodecBase::DecodeNumber;
  using CCmdCodecBase::DecodeStringLenHead;
  using CCmdCodecBase::EnableUnicodeString;
  using CCmdCodecBase::GetDecodeNumberUnsigned;
};

ComPtr<IRZData> NewBag() {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  return bag;
}

ComPtr<IRZBuffer> ToBuffer(const Bytes& bytes) {
  ComPtr<IRZBuffer> b;
  Util::Data::CreateRZBuffer(b.ReleaseAndGetAddressOf());
  b->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
  return b;
}

// Copies the bytes out, so the result stays valid after the buffer is released. A buffer without
// data gives an empty vector.
Bytes FromBuffer(IRZBuffer* b) {
  DWORD size = 0;
  BYTE* data = nullptr;
  b->GetSize(&size);
  b->GetData(&data);
  return data ? Bytes(data, data + size) : Bytes{};
}

// On failure *out keeps its earlier content, so callers have to look at the result first.
HRESULT Encode(ScriptCodec& codec, IRZData* request, Bytes* out) {
  ComPtr<IRZBuffer> buffer;
  HRESULT hr = codec.CodeRZData(request, buffer.ReleaseAndGetAddressOf());
  if (SUCCEEDED(hr)) *out = FromBuffer(buffer.Get());
  return hr;
}

// Reads a number of whatever width through the 64-bit getter; the tests use it for byte fields as
// well as DWORDs. The check is an EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value. The odd starting value keeps a missing field from passing for zero.
ULONGLONG Number(IRZData* bag, LPCWSTR key) {
  ULONGLONG v = 0xDEAD;
  EXPECT_EQ(bag->GetInt64(key, &v), S_OK) << std::string(key, key + com::StrLen16(key));
  return v;
}

TEST(CmdCodecTest, EncodesEveryFieldKind) {
  auto request = NewBag();
  request->SetWord(u"wPort", 0xABCD);
  request->SetInt64(u"ddwTweetID", 0x0102030405060708ull);
  // Two UTF-16 units make 4 bytes, and in UTF-8 the text is 1 + 3 = 4 bytes as well, so the length
  // head is 4 in both expected results while the bytes after it differ.
  request->SetStr(u"strNick", u"a\u89e3");
  request->SetBytes(u"buffFixed", reinterpret_cast<const BYTE*>("\x09\x08"), 2);
  request->SetBytes(u"buffSig", reinterpret_cast<const BYTE*>("\x07"), 1);
  ComPtr<IRZArray> uins;
  Util::Data::CreateRZArray(uins.ReleaseAndGetAddressOf());
  uins->AddDWord(5);
  uins->AddDWord(0x10000);
  request->SetArray(u"arrUin", uins.Get());

  auto codec = com::MakeCom<ScriptCodec>();
  // The layout lambda captures this by reference, so changing it below switches the string form
  // for the second encoding without a new layout.
  bool unicode = true;
  codec->code = [&](ScriptCodec& c) {
    c.EnableUnicodeString(unicode ? 1 : 0);
    c.CodeNumber(u"wPort", CNT_WORD);
    c.CodeNumber(u"ddwTweetID", CNT_INT64);
    c.CodeStringLenHead(u"strNick", CLH_BYTE);
    // The fields named as missing are not in the request. They don't fail the encoding but are
    // written as a zero length or count, so the server still finds every head in its place.
    c.CodeStringLenHead(u"strMissing", CLH_BYTE);
    // A plain buffer gets no length head: its two bytes appear as they are, and the reader has to
    // know the size.
    c.CodeBuffer(u"buffFixed");
    c.CodeBufferLenHead(u"buffSig", CLH_WORD);
    c.CodeBufferLenHead(u"buffMissing", CLH_BYTE);
    c.CodeArrayLenHead(u"arrUin", CLH_WORD, 0);
    c.CodeArrayNumber(CNT_DWORD);
    c.CodeEndArray();
    c.CodeArrayLenHead(u"arrMissing", CLH_BYTE, 0);
    c.CodeArrayNumber(CNT_DWORD);
    c.CodeEndArray();
  };
  // The part after the strings, which is the same in both forms: 9 8 is the fixed buffer, 0 1 7
  // the buffer with a word head, 0 the missing buffer, 0 2 the array count followed by 5 and
  // 0x10000 as DWORDs, and the last 0 the missing array.
  const Bytes tail = {9, 8, 0, 1, 7, 0, 0, 2, 0, 0, 0, 5, 0, 1, 0, 0, 0};
  Bytes out;
  ASSERT_EQ(Encode(*codec, request.Get(), &out), S_OK);
  Bytes expected = {0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8, 4, 0, 'a', 0x89, 0xE3, 0};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(out, expected);

  unicode = false;  // UTF-8, the head counting bytes
  ASSERT_EQ(Encode(*codec, request.Get(), &out), S_OK);
  expected = {0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8, 4, 'a', 0xE8, 0xA7, 0xA3, 0};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(out, expected);
}

TEST(CmdCodecTest, EncodingRefusesFieldsTooLongForTheirHead) {
  auto request = NewBag();
  request->SetStr(u"strLong", std::u16string(128, u'x').c_str());  // 256 bytes as UTF-16
  auto codec = com::MakeCom<ScriptCodec>();
  codec->code = [](ScriptCodec& c) {
    c.EnableUnicodeString(1);
    // This number is not in the request either, yet the break reported below is at the string, so
    // a missing number does not stop the encoding.
    c.CodeNumber(u"cSubCmd", CNT_BYTE);
    c.CodeStringLenHead(u"strLong", CLH_BYTE);
    // A step after the break; it must not replace the name of the field that broke first.
    c.CodeNumber(u"dwAfter", CNT_DWORD);
  };
  ComPtr<IRZBuffer> out;
  // A byte head counts up to 255, one less than the 256 bytes needed. The encoding has to fail
  // rather than write a head that wrapped round to 0.
  EXPECT_EQ(codec->CodeRZData(request.Get(), out.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_EQ(out.Get(), nullptr);
  EXPECT_EQ(codec->BrokenField(), u"strLong");
  EXPECT_EQ(codec->CodeRZData(nullptr, out.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(codec->CodeRZData(request.Get(), nullptr), E_INVALIDARG);
  // The same codec encodes the next request afresh.
  codec->code = [](ScriptCodec& c) {
    c.EnableUnicodeString(0);
    c.CodeStringLenHead(u"strLong", CLH_WORD);
  };
  Bytes bytes;
  EXPECT_EQ(Encode(*codec, request.Get(), &bytes), S_OK);
  EXPECT_EQ(bytes.size(), 2u + 128u);  // UTF-8
  // The broken state belongs to one run: the failure above must not carry over into this one.
  EXPECT_FALSE(codec->IsBroken());
}

// A reply in the shape of a signature reply, followed by arrays.
void DecodeReply(ScriptCodec& c) {
  c.EnableUnicodeString(1);
  c.DecodeNumber(u"cSubCmd", CNT_BYTE);
  c.DecodeNumber(u"cResult", CNT_BYTE);
  // The layout branches on a value from the same reply, so cResult has to be decoded before it is
  // asked for here.
  if (c.GetDecodeNumberUnsigned(u"cResult") != 0) {
    c.DecodeNumber(u"dwError", CNT_DWORD);
    c.DecodeStringLenHead(u"strError", CLH_WORD);
    return;
  }
  c.DecodeNumber(u"dwUin", CNT_DWORD);
  c.DecodeBufferLenHead(u"buffSigVendrix", CLH_BYTE);
  c.DecodeNumber(u"ddwTweetID", CNT_INT64);
  // An array is a bracket of steps: the head with its count, the element, then the end. The last
  // argument tells plain numbers (0) from records (1).
  c.DecodeArrayLenHead(u"arrCount", CLH_BYTE, 0);
  c.DecodeArrayNumber(CNT_WORD);
  c.DecodeEndArray();
  c.DecodeArrayLenHead(u"arrItem", CLH_WORD, 1);
  // The fields of a record are declared once and decoded as many times as the count says, twice
  // for the reply below.
  c.DecodeArrayRZDataNumber(u"dwId", CNT_DWORD);
  c.DecodeArrayRZDataNumber(u"cKind", CNT_BYTE);
  c.DecodeEndArray();
}

// The reply has 35 bytes. The truncation test relies on these offsets: the buffer starts at 6, the
// 64-bit number at 10, arrCount at 18, arrItem at 23 and its first record at 25. A change here
// needs the same change there.
const Bytes kGoodReply = {
    17, 0,                             // cSubCmd, cResult
    0,  0,    0x27, 0x11,              // dwUin 10001
    3,  0xA1, 0xA2, 0xA3,              // buffSigVendrix
    0,  0,    0,    1,    0, 0, 0, 2,  // ddwTweetID
    2,  0,    5,    1,    0,           // arrCount {5, 256}
    0,  2,    0,    0,    0, 9, 1,     // arrItem[0] {dwId 9, cKind 1}
    0,  0,    0,    10,   2,           // arrItem[1] {dwId 10, cKind 2}
};

TEST(CmdCodecTest, DecodesNumbersBuffersAndBothArrayKinds) {
  auto codec = com::MakeCom<ScriptCodec>();
  codec->decode = DecodeReply;
  auto request = NewBag();
  ComPtr<IRZData> reply;
  ASSERT_EQ(codec->DecodeBuffer(ToBuffer(kGoodReply).Get(), reply.ReleaseAndGetAddressOf(), request.Get()), S_OK);
  ASSERT_TRUE(reply);
  EXPECT_EQ(Number(reply.Get(), u"cSubCmd"), 17u);
  EXPECT_EQ(Number(reply.Get(), u"dwUin"), 10001u);
  // The bytes 0 0 0 1 0 0 0 2 give a high half of 1 and a low half of 2, so swapped halves would
  // show.
  EXPECT_EQ(Number(reply.Get(), u"ddwTweetID"), 0x0000000100000002ull);
  DWORD type = 0;
  reply->GetFieldType(u"dwUin", &type);
  // The bag keeps the width the field was decoded with, which Number alone would not reveal.
  EXPECT_EQ(type, RZFT_DWORD);
  ComPtr<IRZBuffer> sig;
  ASSERT_EQ(reply->GetBuffer(u"buffSigVendrix", sig.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(FromBuffer(sig.Get()), (Bytes{0xA1, 0xA2, 0xA3}));

  ComPtr<IRZArray> counts, items;
  ASSERT_EQ(reply->GetArray(u"arrCount", counts.ReleaseAndGetAddressOf()), S_OK);
  DWORD n = 0;
  counts->GetCount(&n);
  ASSERT_EQ(n, 2u);
  WORD w = 0;
  counts->GetWord(1, &w);
  // The bytes 1 0 read big-endian are 256; in the other order they would be 1.
  EXPECT_EQ(w, 256);
  ASSERT_EQ(reply->GetArray(u"arrItem", items.ReleaseAndGetAddressOf()), S_OK);
  items->GetCount(&n);
  ASSERT_EQ(n, 2u);
  ComPtr<IRZData> second;
  ASSERT_EQ(items->GetData(1, second.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(Number(second.Get(), u"dwId"), 10u);
  EXPECT_EQ(Number(second.Get(), u"cKind"), 2u);
  EXPECT_FALSE(codec->IsBroken());
}

TEST(CmdCodecTest, DecodesTheFailureBranchWithStrings) {
  auto codec = com::MakeCom<ScriptCodec>();
  codec->decode = DecodeReply;
  // The error number 0 0 1 0 is 256, and the head 0 4 counts bytes, not characters: 4 bytes are
  // two UTF-16 units.
  const Bytes reply = {17, 3, 0, 0, 1, 0, 0, 4, 0x89, 0xE3, 0, 'x', 0xEE};  // trailing byte ignored
  ComPtr<IRZData> bag;
  ASSERT_EQ(codec->DecodeBuffer(ToBuffer(reply).Get(), bag.ReleaseAndGetAddressOf(), nullptr), S_OK);
  EXPECT_EQ(Number(bag.Get(), u"dwError"), 256u);
  EXPECT_EQ(Util::Data::GetRZDataStr(bag.Get(), u"strError"), u"\u89e3x");
  // S_FALSE is a success code, so the exact value is compared. The field is absent because the
  // failure branch returned before decoding it.
  EXPECT_EQ(bag->HasField(u"dwUin"), S_FALSE);
}

TEST(CmdCodecTest, EveryTruncationOfAGoodReplyIsRefusedWithTheFieldThatBroke) {
  // The field named for a reply cut after n bytes.
  auto expectedField = [](std::size_t n) -> std::u16string {
    if (n < 1) return u"cSubCmd";
    if (n < 2) return u"cResult";
    if (n < 6) return u"dwUin";
    if (n < 10) return u"buffSigVendrix";
    if (n < 18) return u"ddwTweetID";
    if (n < 23) return u"arrCount";
    if (n < 25) return u"arrItem";
    // Records take 5 bytes, 4 for dwId and 1 for cKind. With n = 29 the remainder is 4 and cKind
    // of the first record is missing; with n = 30 it is 0 and the second record breaks at its
    // dwId. In an array of records the break carries the name of the inner field, in one of plain
    // numbers that of the array.
    const std::size_t inRecord = (n - 25) % 5;
    return inRecord < 4 ? u"dwId" : u"cKind";
  };
  // One codec serves all the cuts, so the test also shows that a broken decode leaves nothing
  // behind for the next.
  auto codec = com::MakeCom<ScriptCodec>();
  codec->decode = DecodeReply;
  // Begins with an empty reply and stops one byte short of the whole one, which would decode.
  for (std::size_t n = 0; n < kGoodReply.size(); ++n) {
    Bytes cut(kGoodReply.begin(), kGoodReply.begin() + static_cast<std::ptrdiff_t>(n));
    ComPtr<IRZData> reply;
    EXPECT_EQ(codec->DecodeBuffer(ToBuffer(cut).Get(), reply.ReleaseAndGetAddressOf(), nullptr), E_FAIL) << n;
    EXPECT_EQ(reply.Get(), nullptr) << n;
    EXPECT_TRUE(codec->IsBroken());
    EXPECT_EQ(codec->BrokenField(), expectedField(n)) << n;
  }
}

TEST(CmdCodecTest, OverLongHeadsAndMalformedFieldsBreakTheDecode) {
  struct Case {
    const char* name;
    std::function<void(ScriptCodec&)> decode;
    Bytes reply;
    std::u16string field;
  } cases[] = {
      {"string head past the end",
       [](ScriptCodec& c) { c.DecodeStringLenHead(u"strText", CLH_BYTE); },
       {10, 'a', 'b', 'c'},
       u"strText"},
      {"word string head past the end",
       [](ScriptCodec& c) { c.DecodeStringLenHead(u"strText", CLH_WORD); },
       {0xFF, 0xFF, 'a'},
       u"strText"},
      {"odd UTF-16 byte count",
       [](ScriptCodec& c) {
         // The 3 bytes the head asks for are there, but they don't make whole UTF-16 units, so the
         // length check alone would let them through.
         c.EnableUnicodeString(1);
         c.DecodeStringLenHead(u"strText", CLH_BYTE);
       },
       {3, 0, 'a', 0},
       u"strText"},
      {"buffer head past the end",
       [](ScriptCodec& c) { c.DecodeBufferLenHead(u"buffX", CLH_WORD); },
       {0x01, 0x00, 1, 2, 3},
       u"buffX"},
      {"array claims more numbers than there are",
       [](ScriptCodec& c) {
         // The head claims 65535 numbers, or 262140 bytes, where 4 are left.
         c.DecodeArrayLenHead(u"arrN", CLH_WORD, 0);
         c.DecodeArrayNumber(CNT_DWORD);
         c.DecodeEndArray();
       },
       {0xFF, 0xFF, 0, 0, 0, 1},
       u"arrN"},
      {"array claims more records than there are",
       [](ScriptCodec& c) {
         // The first of the 200 records decodes and the second finds no data, so the break names
         // the field inside the record.
         c.DecodeArrayLenHead(u"arrR", CLH_BYTE, 1);
         c.DecodeArrayRZDataNumber(u"dwId", CNT_DWORD);
         c.DecodeEndArray();
       },
       {200, 0, 0, 0, 1},
       u"dwId"},
      {"unknown number type", [](ScriptCodec& c) { c.DecodeNumber(u"xOdd", 3); }, {1, 2, 3, 4}, u"xOdd"},
      {"codec's own verdict",
       [](ScriptCodec& c) {
         // A layout can refuse a value that is well formed: 7 is above the limit of 1, and the
         // codec breaks under the name given.
         c.DecodeNumber(u"cResult", CNT_BYTE);
         if (c.GetDecodeNumberUnsigned(u"cResult") > 1) c.BrokenCodec(u"cResult");
       },
       {7},
       u"cResult"},
  };
  for (auto& tc : cases) {
    auto codec = com::MakeCom<ScriptCodec>();
    bool laterStepRan = false;
    // Wraps the layout of the case to add one more step after its break. It refers to tc and
    // laterStepRan, which both live until the decode below is done.
    codec->decode = [&](ScriptCodec& c) {
      tc.decode(c);
      // Steps after a break do nothing.
      c.DecodeNumber(u"cAfter", CNT_BYTE);
      // Were the step carried out on the added bytes, it would read 0x55, which is not zero. After
      // a break the field has no value and the answer must be 0.
      laterStepRan = c.GetDecodeNumberUnsigned(u"cAfter") != 0;
    };
    // Where the break is not the end of the data, bytes follow that must not be read.
    Bytes reply = tc.reply;
    // Picks the odd-length case by its content, since three cases share the field name. The cases
    // with an overlong head must not get more bytes: a head of 10 would be satisfied by the 3 + 16
    // bytes that then follow.
    if (tc.field == u"strText" && tc.reply.size() == 4 && tc.reply[0] == 3) reply.insert(reply.end(), 16, 0x55);
    if (tc.field == u"xOdd" || tc.field == u"cResult") reply.insert(reply.end(), 16, 0x55);
    ComPtr<IRZData> out;
    EXPECT_EQ(codec->DecodeBuffer(ToBuffer(reply).Get(), out.ReleaseAndGetAddressOf(), nullptr), E_FAIL) << tc.name;
    EXPECT_EQ(out.Get(), nullptr) << tc.name;
    EXPECT_EQ(codec->BrokenField(), tc.field) << tc.name;
    EXPECT_FALSE(laterStepRan) << tc.name;
  }
}

TEST(CmdCodecTest, RoundTripThroughTheSameLayout) {
  auto request = NewBag();
  request->SetByte(u"cSubCmd", 0x38);
  // The largest DWORD must come back as it is and not sign-extended to 64 bits.
  request->SetDWord(u"dwUin", 0xFFFFFFFFu);
  // The first character is a surrogate pair, so the string has 7 units and its head must say 14.
  request->SetStr(u"strNick", u"\U0001F600 nick");
  // The length is given explicitly because the data starts with a NUL, which must not end it.
  request->SetBytes(u"buffSig", reinterpret_cast<const BYTE*>("\0\1\2"), 3);
  auto codec = com::MakeCom<ScriptCodec>();
  codec->code = [](ScriptCodec& c) {
    c.EnableUnicodeString(1);
    c.CodeNumber(u"cSubCmd", CNT_BYTE);
    c.CodeNumber(u"dwUin", CNT_DWORD);
    c.CodeStringLenHead(u"strNick", CLH_WORD);
    c.CodeBufferLenHead(u"buffSig", CLH_BYTE);
  };
  codec->decode = [](ScriptCodec& c) {
    c.EnableUnicodeString(1);
    c.DecodeNumber(u"cSubCmd", CNT_BYTE);
    c.DecodeNumber(u"dwUin", CNT_DWORD);
    c.DecodeStringLenHead(u"strNick", CLH_WORD);
    c.DecodeBufferLenHead(u"buffSig", CLH_BYTE);
  };
  ComPtr<IRZBuffer> wire;
  ASSERT_EQ(codec->CodeRZData(request.Get(), wire.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IRZData> reply;
  ASSERT_EQ(codec->DecodeBuffer(wire.Get(), reply.ReleaseAndGetAddressOf(), request.Get()), S_OK);
  EXPECT_EQ(Number(reply.Get(), u"dwUin"), 0xFFFFFFFFu);
  EXPECT_EQ(Util::Data::GetRZDataStr(reply.Get(), u"strNick"), u"\U0001F600 nick");
  ComPtr<IRZBuffer> sig;
  reply->GetBuffer(u"buffSig", sig.ReleaseAndGetAddressOf());
  EXPECT_EQ(FromBuffer(sig.Get()), (Bytes{0, 1, 2}));
  EXPECT_EQ(codec->DecodeBuffer(nullptr, reply.ReleaseAndGetAddressOf(), nullptr), E_INVALIDARG);
  EXPECT_EQ(codec->DecodeBuffer(wire.Get(), nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
