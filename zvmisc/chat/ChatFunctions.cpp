#include "chat/ChatFunctions.h"

#include <string_view>

#include "coreaid/CoreAid.h"
#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/ServerTime.h"
#include "trellis/RZData.h"
#include "trellis/Trellis.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr LPCWSTR kMsgTailTimeKey = u"dwAddMsgTailTime";
constexpr LPCWSTR kMsgTailLogTag = u"ZelvoChatMsgTail";
constexpr DWORD kCommonConfigType = 9;
constexpr DWORD kCommonConfigId = 12;

void LogMsgTail(LPCWSTR text) { ZV_LOG(kLogLevelInfo, kMsgTailLogTag, u"%s", text); }

// The bytes of buffer as UTF-16, a leading byte-order mark dropped. Empty for more bytes
// than the XML converter takes, which are never converted.
CRZStringW DecodeUtf8Config(IRZBuffer* buffer) {
  DWORD size = 0;
  BYTE* data = nullptr;
  if (FAILED(buffer->GetSize(&size)) || size > Util::Convert::kMaxXmlBytes + 3 || FAILED(buffer->GetData(&data)) ||
      !data)
    return {};
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CRZStringW text = Util::Convert::Utf8ToUtf16(bytes);
  if (!text.IsEmpty() && text.c_str()[0] == u'\xFEFF') return CRZStringW(text.view().substr(1));
  return text;
}

}  // namespace

DWORD GetFrameTypePeerUin(IUnknown* frameType) {
  ComPtr<IZVChatFrameTypeEx> ex = QueryAs<IZVChatFrameTypeEx>(frameType);
  return ex ? ex->GetPeerUin() : 0;
}

void SetChatFrameTitle(IChatFrameTitle* target, LPCWSTR name) {
  if (!target) return;
  target->SetTitleText(name);
  target->SetLargeIcon((MakeResPath() + u"Zelvo\\ZVTitleIcon\\ZelvoIcon32.ico").c_str());
  target->SetSmallIcon((MakeResPath() + u"Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico").c_str());
}

BOOL ShouldAddMsgTail(DWORD uin) {
  if (Util::Contact::IsBuddy(uin)) return FALSE;
  // Recording an unknown time (0) would read back as "never" and give the tail again.
  ULONGLONG serverTime = GetServerTime();
  if (serverTime == 0) return FALSE;
  DWORD last = ZVUser::API::GetAspectDWord(uin, kMsgTailTimeKey, 0);
  DWORD now = static_cast<DWORD>(serverTime & 0xFFFFFFFFu);
  if (last != 0) {
    // A clock that stepped back has not passed the interval; the unsigned difference
    // would wrap and give the tail at once.
    if (now < last || now - last <= kMsgTailIntervalSeconds) return FALSE;
  }
  ZVUser::API::SetAspectDWord(uin, kMsgTailTimeKey, now);
  return TRUE;
}

CRZStringW LoadMsgTailConfig() {
  ComPtr<IServerConfigStore> store = HostService<IServerConfigStore>();
  if (!store) return {};

  ComPtr<IRZData> record;
  if (FAILED(store->GetRecord(kCommonConfigType, kCommonConfigId, record.ReleaseAndGetAddressOf())) || !record) {
    LogMsgTail(u"解析CSC失败1");
    return {};
  }

  ComPtr<IRZBuffer> content;
  if (FAILED(record->GetBuffer(u"CommonServerConfig_bufContent", content.ReleaseAndGetAddressOf())) || !content) {
    LogMsgTail(u"解析CSC失败2");
    return {};
  }

  // The XML comes from the server: the converter loads no DTD, expands no entities and
  // caps its size, so the text cannot reach outside itself.
  CRZStringW xml = DecodeUtf8Config(content.Get());
  ComPtr<IRZData> doc;
  if (!Util::Convert::ConvertXMLStrToRZData(xml.view(), doc.ReleaseAndGetAddressOf()) || !doc) {
    LogMsgTail(u"解析CSC失败3");
    return {};
  }

  ComPtr<IRZData> msgTail;
  if (FAILED(doc->GetData(u"MsgTail", msgTail.ReleaseAndGetAddressOf())) || !msgTail) {
    LogMsgTail(u"解析CSC失败4");
    return {};
  }

  // No child elements (no "#children", or an empty one) is a configuration without a
  // tail, not a failure.
  if (msgTail->HasField(u"#children") != S_OK) return {};
  ComPtr<IRZArray> children;
  DWORD count = 0;
  if (FAILED(msgTail->GetArray(u"#children", children.ReleaseAndGetAddressOf())) || !children ||
      FAILED(children->GetCount(&count))) {
    LogMsgTail(u"解析CSC失败5");
    return {};
  }
  if (count == 0) return {};
  ComPtr<IRZData> first;
  if (FAILED(children->GetData(0, first.ReleaseAndGetAddressOf())) || !first) {
    LogMsgTail(u"解析CSC失败5");
    return {};
  }
  return Util::Data::GetRZDataStr(first.Get(), u"text");
}
