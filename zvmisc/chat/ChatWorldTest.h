// Test support of the chat folder: a module world with the stand-in host's chat
// framework installed (CChatHost) for the peer kPeer, and helpers that build what the
// host would hand the chat logics. Included by the folder's tests only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ModuleWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "ejbase/ChatSession.h"
#include "foundation/C2CSigJob.h"
#include "module/ClassIds.h"
#include "trellis/RZData.h"

class ChatWorldTest : public ModuleWorldTest {
 protected:
  static constexpr DWORD kPeer = 20110517;

  void SetUp() override {
    ModuleWorldTest::SetUp();
    m_chat = std::make_unique<host::CChatHost>(World(), kPeer);
  }
  // The fakes go before the world checks what the module left behind.
  void TearDown() override {
    m_chat.reset();
    ModuleWorldTest::TearDown();
  }

  host::CChatHost& Chat() { return *m_chat; }

  // The module's frame-type descriptor over the host's default frame type (which
  // answers kPeer): what the host hands the chat logics as their frame type.
  ComPtr<IUnknown> MakeFrameType() {
    return World().Create<IUnknown>(MakeGuid("68B69F57-61BF-4C9D-BD62-D80FE8D31A3F"));
  }

  static ComPtr<IRZData> Bag() {
    ComPtr<IRZData> bag;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    return bag;
  }
  static DWORD DWordOf(IRZData* bag, LPCWSTR key) {
    DWORD v = 0xDEADBEEF;
    bag->GetDWord(key, &v);
    return v;
  }
  static BYTE ByteOf(IRZData* bag, LPCWSTR key) {
    BYTE v = 0xEE;
    bag->GetByte(key, &v);
    return v;
  }
  static std::vector<BYTE> BytesOf(IRZData* bag, LPCWSTR key) {
    ComPtr<IRZBuffer> buffer;
    if (FAILED(bag->GetBuffer(key, buffer.ReleaseAndGetAddressOf())) || !buffer) return {0xEE};
    DWORD size = 0;
    BYTE* data = nullptr;
    buffer->GetSize(&size);
    buffer->GetData(&data);
    return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{};
  }

  // The reply body of 434/17: a signature for uin, or (cResult != 0) a refusal.
  static std::vector<BYTE> SignatureReply(DWORD uin, std::vector<BYTE> signature, BYTE result = 0) {
    host::WireWriter reply;
    reply.Byte(C2CSig::kSubCommand).Byte(result);
    if (result != 0) {
      reply.DWord(0x6F).StringW(u"refused", host::WireWriter::WordHead);
    } else {
      reply.DWord(uin).Byte(C2CSig::kC2CType).Byte(C2CSig::kServiceType);
      reply.Buffer(signature, host::WireWriter::ByteHead).Buffer({0x01}, host::WireWriter::ByteHead);
      reply.Buffer({}, host::WireWriter::ByteHead);
    }
    return reply.Take();
  }

 private:
  std::unique_ptr<host::CChatHost> m_chat;
};
