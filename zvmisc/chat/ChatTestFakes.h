// Test-only: host objects of the chat-session side that the tool-bar and route-filter
// tests script, and the reset of the stand-in helpers those tests use. Included by
// *_test.cpp files only.
#pragma once

#include <map>
#include <vector>

#include "ModuleWorldTest.h"
#include "ejbase/ChatSessionLookup.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace chat_test {

// A host chat session: scripted flags and word; records the packs sent with their keys.
class CSessionFake : public com::ComObject<IChatSessionObject> {
 public:
  struct Sent {
    ComPtr<IRZMsgPack> pack;
    std::vector<BYTE> key;
  };
  HRESULT STDMETHODCALLTYPE GetSessionFlags(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = flags;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSessionWord(WORD* out) override {
    if (!out) return E_POINTER;
    *out = word;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SendMsgPack(IRZMsgPack* pack, IRZBuffer* key, DWORD_PTR, DWORD_PTR) override {
    Sent s{pack, {}};
    DWORD size = 0;
    BYTE* data = nullptr;
    if (key && SUCCEEDED(key->GetSize(&size)) && SUCCEEDED(key->GetData(&data)) && data) s.key.assign(data, data + size);
    sent.push_back(std::move(s));
    return S_OK;
  }
  DWORD flags = 0;
  WORD word = 0;
  std::vector<Sent> sent;
};

// The chat-session service: GetChatSession answers the session scripted for the
// request's "dwToUin"; OpenSession is not used by these tests and fails.
class CSessionServiceFake : public com::ComObject<IChatSessionLookup> {
 public:
  HRESULT STDMETHODCALLTYPE OpenSession(IRZData*, IUnknown** session) override {
    if (session) *session = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetChatSession(IRZData* request, IUnknown** session) override {
    if (!session) return E_POINTER;
    *session = nullptr;
    DWORD uin = 0;
    if (!request || FAILED(request->GetDWord(u"dwToUin", &uin))) return E_INVALIDARG;
    requests.push_back(uin);
    auto it = sessions.find(uin);
    if (it == sessions.end()) return E_FAIL;
    *session = static_cast<IChatSessionObject*>(it->second.Get());
    (*session)->AddRef();
    return S_OK;
  }
  // A new session for uin (kept by the service).
  CSessionFake* AddSession(DWORD uin) {
    ComPtr<CSessionFake> s = com::MakeCom<CSessionFake>();
    sessions[uin] = s;
    return s.Get();
  }
  std::map<DWORD, ComPtr<CSessionFake>> sessions;
  std::vector<DWORD> requests;
};

// Resets the stand-in helpers the world does not know about (see their control headers).
inline void ResetChatStandins() {
  ChatSessionStandin::Reset();
  ZVChatExtrasStandin::Reset();
}

}  // namespace chat_test
