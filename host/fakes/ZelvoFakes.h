// Fakes of the microblog core's services (platform/zelvo): the publishing services and
// the verification-code prompt, the store of the server configuration, and the user
// information, custom-head and new-count services. Each keeps
// every call with what it was given and answers what the test scripted: a call result,
// and replies that the test delivers itself (Reply) or queues for the next calls
// (QueueReply: posted to the UI loop, one per call, delivered when the loop runs).
// Unscripted calls succeed and get no reply. Replies carry the request key the fake
// handed out (the call's index + 1).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/HostWorld.h"
#include "host/fakes/Fake.h"
#include "lw/LW.h"
#include "standin/UiLoop.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/ZVPublishInterfaces.h"
#include "zelvo/ZVUserServices.h"
#include "zelvo/ZVVideo.h"

namespace host {

// What the two services share: the result of the next calls (default S_OK), replies
// queued for the next calls, and replies a test delivers itself through the sink of a
// call. Call is the record of one call; it has replySink and key. A failing call keeps
// no sink and takes no queued reply.
template <class Interface, class Call>
class CReplyingServiceFake : public CFake<Interface> {
 public:
  using CFake<Interface>::CFake;

  void SetResult(HRESULT hr) { m_result = hr; }
  void QueueReply(LONG code, IRZData* reply = nullptr) { m_queued.push_back({code, reply}); }
  // Delivers (code, reply) now through the sink of call index; E_INVALIDARG for an
  // unknown call. Answers the sink's result.
  HRESULT Reply(std::size_t call, LONG code, IRZData* reply = nullptr) {
    if (call >= m_calls.size() || !m_calls[call].replySink) return E_INVALIDARG;
    ComPtr<IRZCallbackKey> sink = m_calls[call].replySink;
    return sink->OnCallback(code, m_calls[call].key, reply);
  }
  // Drops the kept bags and sinks.
  void Forget() { m_calls.clear(); }

 protected:
  // Keeps call (with its sink when the result succeeds) and posts the next queued reply
  // to the UI loop; the scripted result.
  HRESULT Accept(Call call, IRZCallbackKey* replySink) {
    if (SUCCEEDED(m_result)) call.replySink = replySink;
    m_calls.push_back(std::move(call));
    if (SUCCEEDED(m_result) && !m_queued.empty() && replySink) {
      PostReply(replySink, m_calls.back().key, m_queued.front().code, m_queued.front().reply.Get());
      m_queued.pop_front();
    }
    return m_result;
  }

  std::vector<Call> m_calls;

 private:
  struct Queued {
    LONG code = 0;
    ComPtr<IRZData> reply;  // null: the reply carries no bag
  };
  // Delivers (code, key, reply) to sink on the UI loop's next pass. What the closure
  // holds goes with it, also when the loop is reset without running it.
  static void PostReply(IRZCallbackKey* sink, DWORD key, LONG code, IRZData* reply) {
    ComPtr<IRZCallbackKey> held(sink);
    ComPtr<IRZData> bag(reply);
    Standin::UiLoop::Current().Post([held, key, code, bag] { held->OnCallback(code, key, bag.Get()); });
  }

  HRESULT m_result = S_OK;
  std::deque<Queued> m_queued;
};

// ---- publish service

struct PublishCall {
  ComPtr<IRZData> bag;       // the bag as given (the caller may change it later)
  ComPtr<IRZData> snapshot;  // a deep copy of its fields at the time of the call
  ComPtr<IRZCallbackKey> replySink;
  DWORD key = 0;
};

class CZVPublishServiceFake : public CReplyingServiceFake<IZVPublishService, PublishCall> {
 public:
  CZVPublishServiceFake() : CReplyingServiceFake("CZVPublishServiceFake") {}

  HRESULT STDMETHODCALLTYPE Publish(IRZData* request, IRZCallbackKey* replySink) override;
  // A reply bag {"cResult"} and, with an address, "bufVarified" = its UTF-8 bytes.
  static ComPtr<IRZData> ResultBag(BYTE result, const std::u16string& verifyAddress = {});

  const std::vector<PublishCall>& Published() const { return m_calls; }
};

// ---- picture upload service

struct UploadCall {
  std::vector<std::u16string> paths;  // "strImageFullPath" of each item
  std::vector<int> uploadTypes;       // "cUploadType" of each item
  ComPtr<IRZCallbackKey> replySink;
  DWORD key = 0;
};

class CZVImageUploadServiceFake : public CReplyingServiceFake<IZVImageUploadService, UploadCall> {
 public:
  CZVImageUploadServiceFake() : CReplyingServiceFake("CZVImageUploadServiceFake") {}

  HRESULT STDMETHODCALLTYPE UploadImages(IRZArray* items, IRZCallbackKey* replySink, DWORD* key) override;
  // A reply bag {"arrUploadResult": [{"strImageFullPath", "strRetUrl", "strRetMsg",
  // "iRetCode"}]} for one item.
  static ComPtr<IRZData> ResultBag(const std::u16string& path, const std::u16string& url, LONG retCode = 0);

  const std::vector<UploadCall>& Uploads() const { return m_calls; }

 private:
  DWORD m_nextKey = 1;
};

// ---- verification-code prompt

// One object answers every creation (register it as the host class of the prompt's
// GUID). Each SetVerifyInfo is one modal run that takes the next queued answer; without
// one the user cancels.
class CVerifyCodePromptFake : public CFake<IVerifyCodePrompt> {
 public:
  struct Answer {
    LONG result = 0;
    std::string sign;  // bytes of GetSign
    std::string code;  // bytes of GetVerifyCode
  };

  CVerifyCodePromptFake() : CFake("CVerifyCodePromptFake") {}

  HRESULT STDMETHODCALLTYPE SetVerifyInfo(LPCWSTR pictureUrl, ILWObject* owner) override;
  LONG STDMETHODCALLTYPE DoModal() override;
  HRESULT STDMETHODCALLTYPE GetSign(IRZBuffer** out) override;
  HRESULT STDMETHODCALLTYPE GetVerifyCode(IRZBuffer** out) override;

  void QueueAnswer(LONG result, std::string sign = {}, std::string code = {}) {
    m_answers.push_back({result, std::move(sign), std::move(code)});
  }
  // The addresses given to SetVerifyInfo, in order.
  const std::vector<std::u16string>& Addresses() const { return m_addresses; }

 private:
  std::deque<Answer> m_answers;
  Answer m_current;
  std::vector<std::u16string> m_addresses;
};

// The microblog side of a chat frame's type object: answers peer.
class CZVFrameTypeFake : public CFake<IZVChatFrameTypeEx> {
 public:
  explicit CZVFrameTypeFake(DWORD peer) : CFake("CZVFrameTypeFake"), m_peer(peer) {}
  DWORD STDMETHODCALLTYPE GetPeerUin() override { return m_peer; }
  DWORD m_peer;
};

// The server-configuration store with the common configuration record (9, 12) when
// content was set: "CommonServerConfig_bufContent" = the UTF-8 bytes given.
class CServerConfigStoreFake : public CFake<IServerConfigStore> {
 public:
  CServerConfigStoreFake() : CFake("CServerConfigStoreFake") {}
  void SetCommonConfig(std::string utf8) { m_content = std::move(utf8), m_has = true; }
  // The XML of a configuration whose message tail is text (empty: no tail element).
  void SetMsgTail(const std::string& utf8Text);
  HRESULT STDMETHODCALLTYPE GetRecord(DWORD type, DWORD id, IRZData** out) override;

 private:
  std::string m_content;
  bool m_has = false;
};

// ---- main panel

// The new-message counts: what SetCount scripted (0 for the rest); ClearCounts sets the
// counts of the types it is given to 0. The WORD types of every ClearCounts and
// CountsShown call are kept in order.
class CZVNewCountServiceFake : public CFake<IZVNewCountService> {
 public:
  void SetCount(WORD type, DWORD count) { m_counts[type] = count; }
  DWORD Count(WORD type) const {
    auto it = m_counts.find(type);
    return it == m_counts.end() ? 0 : it->second;
  }
  HRESULT STDMETHODCALLTYPE GetCount(WORD type, DWORD* count) override;
  HRESULT STDMETHODCALLTYPE ClearCounts(IRZArray* types) override;
  HRESULT STDMETHODCALLTYPE CountsShown(IRZArray* types, DWORD reason) override;

  std::vector<std::vector<WORD>> cleared, shown;

 private:
  std::map<WORD, DWORD> m_counts;
};

// The newest-message service: FilterUin passes the uins given to Pass.
class CZVNewestMsgServiceFake : public CFake<IZVNewestMsgService> {
 public:
  void Pass(DWORD uin) { m_pass.insert(uin); }
  HRESULT STDMETHODCALLTYPE FilterUin(DWORD uin, BOOL* pass, DWORD kind) override;

 private:
  std::set<DWORD> m_pass;
};

// The users' information service: keeps the reply sink of every FetchUsers call, which
// a test answers with Reply, and every fetch of one user's fields.
class CZVUserInfoServiceFake : public CFake<IZVUserInfoService> {
 public:
  HRESULT STDMETHODCALLTYPE FetchUsers(IRZArray* uins, IRZCallbackKey* reply, DWORD arg3, DWORD arg4) override;
  std::size_t FetchCount() const { return m_sinks.size(); }
  // Delivers code to the sink of call index; E_INVALIDARG for an unknown call.
  HRESULT Reply(std::size_t call, LONG code);
  void DropModuleObjects() override {
    m_sinks.clear();
    m_fetches.clear();
  }

  // The fetches of FetchUserInfo in order, each with its sink and the handle it was given
  // (1, 2, ...); Complete answers one with code and a bag {"dwUin" = uin}: what its sink
  // returned (E_INVALIDARG for an unknown fetch or one without a sink).
  struct Fetch {
    DWORD kind = 0;
    DWORD uin = 0;
    DWORD fields = 0;
    DWORD handle = 0;
    ComPtr<IRZCallbackKey> done;
  };
  HRESULT STDMETHODCALLTYPE FetchUserInfo(DWORD kind, DWORD uin, DWORD fields, IRZCallbackKey* done, DWORD* handle,
                                          IRZData* scene) override;
  HRESULT Complete(std::size_t index, LONG code, DWORD uin);
  std::vector<Fetch> m_fetches;

 private:
  std::vector<ComPtr<IRZCallbackKey>> m_sinks;
};

// The permission service: keeps the sinks of the privacy and findable fetches, which a
// test answers with ReplyPrivacy and ReplyFindable, and a copy of every privacy bag
// written. Results are scripted with SetAnswer.
class CZVPermissionServiceFake : public CFake<IZVPermissionService> {
 public:
  HRESULT STDMETHODCALLTYPE FetchPrivacy(DWORD type, IRZCallbackKey* done, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE FetchFindableFlags(IRZArray* uins, IRZCallbackKey* done, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetPrivacy(DWORD type, IRZData* privacy, DWORD reserved) override;
  // Delivers (code, bag) to the sink of the last fetch of that kind; E_INVALIDARG without one.
  HRESULT ReplyPrivacy(LONG code, IRZData* bag);
  HRESULT ReplyFindable(LONG code, IRZData* bag);
  void DropModuleObjects() override {
    m_privacySink.Reset();
    m_findableSink.Reset();
  }

  struct PrivacyWrite {
    DWORD type = 0;
    ComPtr<IRZData> privacy;  // a copy at the time of the call
  };
  std::vector<PrivacyWrite> m_privacyWrites;

 private:
  ComPtr<IRZCallbackKey> m_privacySink, m_findableSink;
};

// The store of users' information: keeps a copy of every update's bag.
class CZVUserInfoStoreFake : public CFake<IZVUserInfoStore> {
 public:
  HRESULT STDMETHODCALLTYPE UpdateUserInfo(DWORD uin, DWORD mode, IRZData* fields) override;
  struct Update {
    DWORD uin = 0;
    DWORD mode = 0;
    ComPtr<IRZData> fields;  // a copy at the time of the call
  };
  std::vector<Update> m_updates;
};

// The custom-head service.
using CCustomHeadServiceFake = CFake<ICustomHeadService>;

// The thumbnail picture service: hands out the local file set for an address, and keeps
// each request's sink so that a test answers it (Reply) as a finished download would.
class CVideoMiniPicServiceFake : public CFake<IVideoMiniPicService> {
 public:
  struct Request {
    std::u16string address;
    ComPtr<IVideoMiniPicCallback> sink;
  };
  CVideoMiniPicServiceFake() : CFake("CVideoMiniPicServiceFake") {}
  void SetLocalFile(const std::u16string& address, const std::u16string& file) { m_files[address] = file; }
  HRESULT STDMETHODCALLTYPE GetMiniPic(LPCWSTR address, BSTR* localFile, IVideoMiniPicCallback* sink) override;
  // Answers request index with (code, its address, bag); E_INVALIDARG for no such request.
  HRESULT Reply(std::size_t index, LONG code, IRZData* bag = nullptr);
  void DropModuleObjects() override { m_requests.clear(); }
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::map<std::u16string, std::u16string> m_files;
  std::vector<Request> m_requests;
};

// A chat window's send extension: says whether the user may share (allow), and keeps
// what it was asked to send.
class CZVChatSendExtFake : public CFake<IZVChatSendExt> {
 public:
  struct Sent {
    std::u16string text;
    DWORD items = 0;  // the count of the items array
    ComPtr<IRZData> bag;  // a copy
  };
  CZVChatSendExtFake() : CFake("CZVChatSendExtFake") {}
  HRESULT STDMETHODCALLTYPE HasZelvoUserRight(BOOL* allowed) override;
  HRESULT STDMETHODCALLTYPE SendMsgEx(BSTR text, IRZArray* items, IRZData* bag) override;

  bool allow = true;
  std::vector<Sent> sent;
  // Run after each send (what the chat does next, for a test).
  std::function<void()> afterSend;
};
// A send extension registered with world by the host itself, under both its keys; kept
// as the last one made.
CZVChatSendExtFake* InstallChatSendExt(HostWorld& world);

}  // namespace host
