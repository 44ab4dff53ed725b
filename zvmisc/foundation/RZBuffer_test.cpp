#include "foundation/RZBuffer.h"

#include <string>

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"

namespace {

std::string BytesOf(IRZBuffer* buffer) {
  if (!buffer) return "<null>";
  DWORD size = 0;
  BYTE* data = nullptr;
  buffer->GetSize(&size);
  buffer->GetData(&data);
  return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

ComPtr<IRZBuffer> MakeBuffer(const std::string& bytes) {
  ComPtr<IRZBuffer> buffer;
  EXPECT_TRUE(Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf()));
  buffer->SetData(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return buffer;
}

// The references an object holds right now.
ULONG RefsOf(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class RZBufferTest : public ModuleWorldTest {};

TEST_F(RZBufferTest, AssignmentFromABufferPointer) {
  CRZBuffer holder(MakeBuffer("abc").Get());
  ComPtr<IRZBuffer> own = holder.Get();
  ASSERT_TRUE(own);

  holder = own.Get();  // its own buffer: nothing happens (a copy onto itself could clear it)
  EXPECT_EQ(holder.Get(), own.Get());
  EXPECT_EQ(BytesOf(holder), "abc");

  ComPtr<IRZBuffer> source = MakeBuffer("wxyz");
  holder = source.Get();
  EXPECT_EQ(holder.Get(), own.Get()) << "bytes are copied into the held buffer, the pointer is not taken";
  EXPECT_EQ(BytesOf(holder), "wxyz");
  EXPECT_EQ(RefsOf(source.Get()), 1u) << "the source is not kept";

  holder = static_cast<IRZBuffer*>(nullptr);
  EXPECT_TRUE(holder.IsEmpty());
  EXPECT_EQ(RefsOf(own.Get()), 1u) << "the held buffer was released";

  CRZBuffer fromNull(static_cast<IRZBuffer*>(nullptr));
  EXPECT_TRUE(fromNull.IsEmpty());
}

TEST_F(RZBufferTest, CopiesAreIndependentAndSelfAssignmentKeepsTheBytes) {
  CRZBuffer a(MakeBuffer("abc").Get());
  CRZBuffer b(a);
  CRZBuffer c;
  c = a;
  EXPECT_NE(b.Get(), a.Get());
  EXPECT_NE(c.Get(), a.Get());
  a.EnsureBuffer()->SetData(reinterpret_cast<const BYTE*>("zz"), 2);
  EXPECT_EQ(BytesOf(b), "abc");
  EXPECT_EQ(BytesOf(c), "abc");

  IRZBuffer* before = a.Get();
  CRZBuffer& alias = a;
  a = alias;
  EXPECT_EQ(a.Get(), before);
  EXPECT_EQ(BytesOf(a), "zz");

  CRZBuffer empty;
  c = empty;
  EXPECT_TRUE(c.IsEmpty()) << "copying an empty holder empties the target";
  CRZBuffer d(empty);
  EXPECT_TRUE(d.IsEmpty());

  CRZBuffer moved(std::move(b));
  EXPECT_EQ(BytesOf(moved), "abc");
  EXPECT_TRUE(b.IsEmpty()) << "a moved-from holder is empty";
}

TEST_F(RZBufferTest, OutParameterReleasesWhatWasHeld) {
  CRZBuffer holder(MakeBuffer("old").Get());
  ComPtr<IRZBuffer> old = holder.Get();

  ComPtr<IRZData> bag;
  ASSERT_TRUE(Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()));
  bag->SetBytes(u"buf", reinterpret_cast<const BYTE*>("new!"), 4);
  ASSERT_EQ(bag->GetBuffer(u"buf", &holder), S_OK);
  EXPECT_EQ(RefsOf(old.Get()), 1u);
  EXPECT_EQ(BytesOf(holder), "new!");
}

TEST_F(RZBufferTest, QueryGivesAZeroedBlockOfTheSize) {
  CRZBuffer fresh;
  BYTE* block = fresh.Query(8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(fresh), std::string(8, '\0'));

  CRZBuffer used(MakeBuffer("secret!").Get());
  block = used.Query(4);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(used), std::string(4, '\0')) << "earlier bytes must not reach a placeholder";
  block = used.Query(64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(used), std::string(64, '\0'));
}

TEST_F(RZBufferTest, ReleaseGivesTheRemainingCount) {
  CRZBuffer empty;
  EXPECT_EQ(empty.Release(), 0u);

  CRZBuffer holder;
  ASSERT_NE(holder.EnsureBuffer(), nullptr);
  IRZBuffer* created = holder.Get();
  EXPECT_EQ(holder.EnsureBuffer(), created) << "an existing buffer is kept";
  ComPtr<IRZBuffer> extra = created;
  EXPECT_EQ(holder.Release(), 1u);
  EXPECT_TRUE(holder.IsEmpty());
}

}  // namespace
