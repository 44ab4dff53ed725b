#include "trellis/RZData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ComPtr<IRZData> NewBag() {
  ComPtr<IRZData> bag;
  EXPECT_TRUE(Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()));
  return bag;
}
ComPtr<IRZArray> NewArray() {
  ComPtr<IRZArray> a;
  EXPECT_TRUE(Util::Data::CreateRZArray(a.ReleaseAndGetAddressOf()));
  return a;
}
ComPtr<IRZBuffer> NewBuffer(std::vector<BYTE> bytes = {}) {
  ComPtr<IRZBuffer> b;
  EXPECT_TRUE(Util::Data::CreateRZBuffer(b.ReleaseAndGetAddressOf()));
  if (!bytes.empty()) {
    EXPECT_EQ(b->SetData(bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
  }
  return b;
}
std::vector<BYTE> BytesOf(IRZBuffer* b) {
  DWORD size = 0;
  BYTE* data = nullptr;
  EXPECT_EQ(b->GetSize(&size), S_OK);
  EXPECT_EQ(b->GetData(&data), S_OK);
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{};
}
LONG RefCount(IUnknown* p) {
  p->AddRef();
  return static_cast<LONG>(p->Release());
}

TEST(RZDataTest, IntegerGettersConvertAsC) {
  auto bag = NewBag();
  ASSERT_EQ(bag->SetDWord(u"dwBig", 0x12345678u), S_OK);
  ASSERT_EQ(bag->SetInt(u"nMinus", -2), S_OK);
  ASSERT_EQ(bag->SetInt64(u"ddwId", 0x1122334455667788ull), S_OK);
  ASSERT_EQ(bag->SetByte(u"cFlag", 0xF0), S_OK);
  ASSERT_EQ(bag->SetBool(u"bOn", 5), S_OK);

  BYTE c = 0;
  WORD w = 0;
  DWORD dw = 0;
  LONG n = 0;
  ULONGLONG ddw = 0;
  BOOL b = 0;
  EXPECT_EQ(bag->GetByte(u"dwBig", &c), S_OK);
  EXPECT_EQ(c, 0x78);
  EXPECT_EQ(bag->GetWord(u"dwBig", &w), S_OK);
  EXPECT_EQ(w, 0x5678);
  EXPECT_EQ(bag->GetDWord(u"nMinus", &dw), S_OK);
  EXPECT_EQ(dw, 0xFFFFFFFEu);
  EXPECT_EQ(bag->GetInt64(u"nMinus", &ddw), S_OK);
  EXPECT_EQ(ddw, 0xFFFFFFFFFFFFFFFEull);  // signed values widen with their sign
  EXPECT_EQ(bag->GetDWord(u"ddwId", &dw), S_OK);
  EXPECT_EQ(dw, 0x55667788u);
  EXPECT_EQ(bag->GetInt(u"cFlag", &n), S_OK);
  EXPECT_EQ(n, 0xF0);  // unsigned values widen with zeros
  EXPECT_EQ(bag->GetBool(u"bOn", &b), S_OK);
  EXPECT_EQ(b, TRUE);
  EXPECT_EQ(bag->GetBool(u"ddwId", &b), S_OK);  // non-zero only in the high half
  EXPECT_EQ(b, TRUE);
  DWORD type = 0;
  EXPECT_EQ(bag->GetFieldType(u"nMinus", &type), S_OK);
  EXPECT_EQ(type, RZFT_INT);
}

TEST(RZDataTest, MissingFieldsWrongKindsAndNullArgumentsFailAndClearOutputs) {
  auto bag = NewBag();
  bag->SetStr(u"strName", u"x");
  bag->SetDWord(u"dwUin", 7);
  DWORD dw = 99;
  EXPECT_EQ(bag->GetDWord(u"dwMissing", &dw), E_FAIL);
  EXPECT_EQ(dw, 0u);
  dw = 99;
  EXPECT_EQ(bag->GetDWord(u"strName", &dw), E_FAIL);
  EXPECT_EQ(dw, 0u);
  BSTR s = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(bag->GetStr(u"dwUin", &s), E_FAIL);
  EXPECT_EQ(s, nullptr);
  IRZData* sub = reinterpret_cast<IRZData*>(1);
  EXPECT_EQ(bag->GetData(u"dwUin", &sub), E_FAIL);
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(bag->GetDWord(nullptr, &dw), E_INVALIDARG);
  EXPECT_EQ(bag->GetDWord(u"dwUin", nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->SetDWord(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(bag->HasField(nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->HasField(u"dwUin"), S_OK);
  EXPECT_EQ(bag->HasField(u"dwuin"), S_FALSE);  // names are case-sensitive
  DWORD type = 5;
  EXPECT_EQ(bag->GetFieldType(u"none", &type), E_FAIL);
  EXPECT_EQ(type, RZFT_NONE);
  EXPECT_EQ(bag->SetData(u"pSelf", bag.Get()), E_INVALIDARG);  // would keep itself alive
  EXPECT_EQ(bag->SetData(u"pNull", nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->HasField(u"pNull"), S_FALSE);
}

TEST(RZDataTest, FieldsKeepFirstSetOrderAndReplaceInPlace) {
  auto bag = NewBag();
  bag->SetWord(u"wCsCmdNo:", 434);
  bag->SetByte(u"cSubCmd", 17);
  bag->SetDWord(u"dwUin", 1);
  bag->SetStr(u"wCsCmdNo:", u"now a string");
  EXPECT_EQ(bag->RemoveField(u"cSubCmd"), S_OK);
  EXPECT_EQ(bag->RemoveField(u"cSubCmd"), S_FALSE);
  DWORD count = 0;
  ASSERT_EQ(bag->GetFieldCount(&count), S_OK);
  ASSERT_EQ(count, 2u);
  CRZBSTR name;
  ASSERT_EQ(bag->GetFieldName(0, &name), S_OK);
  EXPECT_EQ(name.view(), u"wCsCmdNo:");
  ASSERT_EQ(bag->GetFieldName(1, &name), S_OK);
  EXPECT_EQ(name.view(), u"dwUin");
  EXPECT_EQ(bag->GetFieldName(2, &name), E_INVALIDARG);
  EXPECT_EQ(Util::Data::GetRZDataStr(bag.Get(), u"wCsCmdNo:"), u"now a string");
  EXPECT_EQ(Util::Data::GetRZDataStr(bag.Get(), u"dwUin"), u"");
  // A field set again after its removal comes last.
  bag->SetByte(u"cSubCmd", 18);
  ASSERT_EQ(bag->GetFieldName(2, &name), S_OK);
  EXPECT_EQ(name.view(), u"cSubCmd");
}

TEST(RZDataTest, StringsAndBuffersAreCopiesEvenEmpty) {
  auto bag = NewBag();
  const char16_t withZero[] = {u'a', 0, u'b'};
  ASSERT_EQ(bag->SetStrLen(u"strZ", withZero, 3), S_OK);
  ASSERT_EQ(bag->SetStr(u"strEmpty", nullptr), S_OK);
  CRZBSTR s;
  ASSERT_EQ(bag->GetStr(u"strZ", &s), S_OK);
  EXPECT_EQ(s.view(), std::u16string_view(withZero, 3));
  ASSERT_EQ(bag->GetStr(u"strEmpty", &s), S_OK);
  EXPECT_NE(s.Get(), nullptr);  // readable as a C string
  EXPECT_EQ(s.Length(), 0u);

  auto buffer = NewBuffer({1, 2, 3});
  ASSERT_EQ(bag->SetBuffer(u"buf", buffer.Get()), S_OK);
  BYTE four = 4;
  buffer->Append(&four, 1);  // the bag keeps the bytes it was given
  ComPtr<IRZBuffer> got;
  ASSERT_EQ(bag->GetBuffer(u"buf", got.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(BytesOf(got.Get()), (std::vector<BYTE>{1, 2, 3}));
  got->Clear();  // and hands out copies
  ASSERT_EQ(bag->GetBuffer(u"buf", got.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(BytesOf(got.Get()).size(), 3u);
  ASSERT_EQ(bag->SetBuffer(u"bufNull", nullptr), S_OK);
  ASSERT_EQ(bag->GetBuffer(u"bufNull", got.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(BytesOf(got.Get()).empty());
}

TEST(RZDataTest, CopyToCopiesValuesAndSharesReferences) {
  auto source = NewBag(), inner = NewBag(), target = NewBag();
  inner->SetDWord(u"dwX", 1);
  source->SetByte(u"cResult", 0);
  source->SetInt(u"nDelta", -3);
  source->SetBool(u"bOk", TRUE);
  source->SetStr(u"strText", u"t");
  source->SetBytes(u"buffSig", reinterpret_cast<const BYTE*>("\x01\x02"), 2);
  source->SetData(u"pInner", inner.Get());
  target->SetStr(u"cResult", u"replaced");
  target->SetDWord(u"dwKeep", 9);
  const LONG innerRefs = RefCount(inner.Get());

  ASSERT_EQ(source->CopyTo(target.Get()), S_OK);
  DWORD type = 0, count = 0;
  target->GetFieldType(u"cResult", &type);
  EXPECT_EQ(type, RZFT_BYTE);
  LONG n = 0;
  target->GetInt(u"nDelta", &n);
  EXPECT_EQ(n, -3);
  target->GetFieldCount(&count);
  EXPECT_EQ(count, 7u);
  ComPtr<IRZData> shared;
  ASSERT_EQ(target->GetData(u"pInner", shared.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(shared.Get(), inner.Get());
  EXPECT_EQ(RefCount(inner.Get()), innerRefs + 2);  // target's field + shared
  // A buffer copied by value: changing the source's does not reach the target.
  source->SetBytes(u"buffSig", nullptr, 0);
  ComPtr<IRZBuffer> sig;
  target->GetBuffer(u"buffSig", sig.ReleaseAndGetAddressOf());
  EXPECT_EQ(BytesOf(sig.Get()), (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(source->CopyTo(source.Get()), S_OK);
  EXPECT_EQ(source->CopyTo(nullptr), E_INVALIDARG);
}

TEST(RZDataTest, CopyRZDataFieldKeepsTheType) {
  auto request = NewBag(), reply = NewBag();
  request->SetDWord(u"dwUin", 10001);
  request->SetInt(u"nSigned", -1);
  EXPECT_TRUE(Util::Data::CopyRZDataField(request.Get(), reply.Get(), u"dwUin"));
  EXPECT_TRUE(Util::Data::CopyRZDataField(request.Get(), reply.Get(), u"nSigned"));
  DWORD type = 0, uin = 0;
  reply->GetFieldType(u"dwUin", &type);
  reply->GetDWord(u"dwUin", &uin);
  EXPECT_EQ(type, RZFT_DWORD);
  EXPECT_EQ(uin, 10001u);
  ULONGLONG wide = 0;
  reply->GetInt64(u"nSigned", &wide);
  EXPECT_EQ(wide, ~0ull);
  EXPECT_FALSE(Util::Data::CopyRZDataField(request.Get(), reply.Get(), u"dwMissing"));
  EXPECT_FALSE(Util::Data::CopyRZDataField(nullptr, reply.Get(), u"dwUin"));
  EXPECT_FALSE(Util::Data::CopyRZDataField(request.Get(), nullptr, u"dwUin"));
  EXPECT_FALSE(Util::Data::CopyRZDataField(request.Get(), reply.Get(), nullptr));
}

TEST(RZArrayTest, TypedElementsIndexChecksAndReferences) {
  auto array = NewArray();
  auto bag = NewBag();
  array->AddDWord(0xAABBCCDD);
  array->AddInt64(1ull << 40);
  array->AddStr(u"s");
  array->AddData(bag.Get());
  EXPECT_EQ(array->AddData(nullptr), E_INVALIDARG);
  EXPECT_EQ(array->AddUnknown(array.Get()), E_INVALIDARG);
  DWORD count = 0, type = 0;
  array->GetCount(&count);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(array->GetType(3, &type), S_OK);
  EXPECT_EQ(type, RZFT_DATA);

  WORD w = 0;
  EXPECT_EQ(array->GetWord(0, &w), S_OK);
  EXPECT_EQ(w, 0xCCDD);
  ULONGLONG ddw = 0;
  EXPECT_EQ(array->GetInt64(1, &ddw), S_OK);
  EXPECT_EQ(ddw, 1ull << 40);
  DWORD dw = 7;
  EXPECT_EQ(array->GetDWord(2, &dw), E_FAIL);  // a string
  EXPECT_EQ(dw, 0u);
  EXPECT_EQ(array->GetDWord(4, &dw), E_INVALIDARG);  // past the count
  EXPECT_EQ(array->GetType(4, &type), E_INVALIDARG);
  ComPtr<IRZData> got;
  EXPECT_EQ(array->GetData(3, got.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(got.Get(), bag.Get());
  got = nullptr;

  const LONG held = RefCount(bag.Get());
  EXPECT_EQ(array->RemoveAt(3), S_OK);
  EXPECT_EQ(RefCount(bag.Get()), held - 1);
  EXPECT_EQ(array->RemoveAt(3), E_INVALIDARG);
  CRZBSTR s;
  EXPECT_EQ(array->GetStr(2, &s), S_OK);
  EXPECT_EQ(s.view(), u"s");
  EXPECT_EQ(array->Clear(), S_OK);
  array->GetCount(&count);
  EXPECT_EQ(count, 0u);
}

TEST(RZBufferTest, GrowShrinkAndQueryBlock) {
  auto b = NewBuffer();
  BYTE* data = reinterpret_cast<BYTE*>(1);
  EXPECT_EQ(b->GetData(&data), S_OK);
  EXPECT_EQ(data, nullptr);  // empty
  const BYTE abc[] = {'a', 'b', 'c'};
  b->SetData(abc, 3);
  b->Append(abc, 2);
  EXPECT_EQ(BytesOf(b.Get()), (std::vector<BYTE>{'a', 'b', 'c', 'a', 'b'}));
  b->Resize(7);
  EXPECT_EQ(BytesOf(b.Get()), (std::vector<BYTE>{'a', 'b', 'c', 'a', 'b', 0, 0}));
  BYTE* block = nullptr;
  ASSERT_EQ(b->QueryBlock(8, &block), S_OK);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[7], 0);
  // Appending the buffer's own bytes to itself is safe.
  ASSERT_EQ(b->Append(block, 8), S_OK);
  EXPECT_EQ(BytesOf(b.Get()).size(), 16u);
  EXPECT_EQ(b->SetData(nullptr, 3), E_INVALIDARG);
  EXPECT_EQ(b->QueryBlock(4, nullptr), E_INVALIDARG);
  auto copy = NewBuffer();
  EXPECT_EQ(copy->CopyFrom(b.Get()), S_OK);
  EXPECT_EQ(BytesOf(copy.Get()), BytesOf(b.Get()));
  EXPECT_EQ(copy->CopyFrom(copy.Get()), S_OK);
  EXPECT_EQ(copy->CopyFrom(nullptr), E_INVALIDARG);
}

TEST(RZBufferTest, ExternalMemoryIsWrappedNotCopiedAndNeverOverrun) {
  BYTE memory[4] = {1, 2, 3, 4};
  auto b = NewBuffer();
  ASSERT_EQ(b->AttachExternal(memory, 4), S_OK);
  BYTE* data = nullptr;
  b->GetData(&data);
  EXPECT_EQ(data, memory);
  EXPECT_EQ(b->Resize(5), E_FAIL);
  EXPECT_EQ(b->Append(memory, 1), E_FAIL);
  EXPECT_EQ(b->Resize(2), S_OK);
  const BYTE nine = 9;
  EXPECT_EQ(b->Append(&nine, 1), S_OK);
  EXPECT_EQ(memory[2], 9);
  EXPECT_EQ(BytesOf(b.Get()), (std::vector<BYTE>{1, 2, 9}));
  // SetData detaches: the caller's memory is no longer touched.
  ASSERT_EQ(b->SetData(memory, 4), S_OK);
  b->GetData(&data);
  EXPECT_NE(data, memory);
  EXPECT_EQ(b->Resize(100), S_OK);
  EXPECT_EQ(memory[3], 4);
}

}  // namespace
