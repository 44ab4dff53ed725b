// The microblog core's publishing services and the verification-code prompt as
// recording fakes. Each keeps every call with what it was given and answers what the
// test scripted: a call result, and replies that the test delivers itself (Reply) or
// queues for the next calls (QueueReply: posted to the UI loop, one per call, delivered
// when the loop runs). Unscripted calls succeed and get no reply.
//
// Replies carry the request key the fake handed out (the call's index + 1).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "host/fakes/RecordingFake.h"
#include "lw/LW.h"
#include "zelvo/ZVPublishInterfaces.h"

namespace host {

struct ScriptedReply {
  LONG code = 0;
  ComPtr<IRZData> reply;  // null: the reply carries no bag
};

// ---- publish service

struct PublishCall {
  ComPtr<IRZData> bag;       // the bag as given (the caller may change it later)
  ComPtr<IRZData> snapshot;  // a deep copy of its fields at the time of the call
  ComPtr<IRZCallbackKey> replySink;
  DWORD key = 0;
};

class CZVPublishServiceFake : public CRecordingFake<IZVPublishService> {
 public:
  CZVPublishServiceFake() : CRecordingFake("CZVPublishServiceFake") {}

  HRESULT STDMETHODCALLTYPE Publish(IRZData* request, IRZCallbackKey* replySink) override;

  // The result of the next Publish calls (default S_OK). A failing call keeps no sink
  // and takes no queued reply.
  void SetPublishResult(HRESULT hr) { m_result = hr; }
  void QueueReply(LONG code, IRZData* reply = nullptr) { m_queued.push_back({code, reply}); }
  // Delivers (code, reply) now through the sink of call index; E_INVALIDARG for an
  // unknown call. Answers the sink's result.
  HRESULT Reply(std::size_t call, LONG code, IRZData* reply = nullptr);
  // A reply bag {"cResult"} and, with an address, "bufVarified" = its UTF-8 bytes.
  static ComPtr<IRZData> ResultBag(BYTE result, const std::u16string& verifyAddress = {});

  const std::vector<PublishCall>& Published() const { return m_calls; }
  // Drops the kept bags and sinks.
  void Forget() { m_calls.clear(); }

 private:
  HRESULT m_result = S_OK;
  std::deque<ScriptedReply> m_queued;
  std::vector<PublishCall> m_calls;
};

// ---- picture upload service

struct UploadCall {
  std::vector<std::u16string> paths;  // "strImageFullPath" of each item
  std::vector<int> uploadTypes;       // "cUploadType" of each item
  ComPtr<IRZCallbackKey> replySink;
  DWORD key = 0;
};

class CZVImageUploadServiceFake : public CRecordingFake<IZVImageUploadService> {
 public:
  CZVImageUploadServiceFake() : CRecordingFake("CZVImageUploadServiceFake") {}

  HRESULT STDMETHODCALLTYPE UploadImages(IRZArray* items, IRZCallbackKey* replySink, DWORD* key) override;

  void SetUploadResult(HRESULT hr) { m_result = hr; }
  void QueueReply(LONG code, IRZData* reply = nullptr) { m_queued.push_back({code, reply}); }
  HRESULT Reply(std::size_t call, LONG code, IRZData* reply = nullptr);
  // A reply bag {"arrUploadResult": [{"strImageFullPath", "strRetUrl", "strRetMsg",
  // "iRetCode"}]} for one item.
  static ComPtr<IRZData> ResultBag(const std::u16string& path, const std::u16string& url, LONG retCode = 0);

  const std::vector<UploadCall>& Uploads() const { return m_calls; }
  void Forget() { m_calls.clear(); }

 private:
  HRESULT m_result = S_OK;
  std::deque<ScriptedReply> m_queued;
  std::vector<UploadCall> m_calls;
  DWORD m_nextKey = 1;
};

// ---- verification-code prompt

// One object answers every creation (register it as the host class of the prompt's
// GUID). Each SetVerifyInfo is one modal run that takes the next queued answer; without
// one the user cancels.
class CVerifyCodePromptFake : public CRecordingFake<IVerifyCodePrompt> {
 public:
  struct Answer {
    LONG result = 0;
    std::string sign;  // bytes of GetSign
    std::string code;  // bytes of GetVerifyCode
  };

  CVerifyCodePromptFake() : CRecordingFake("CVerifyCodePromptFake") {}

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

// ---- text style of the UI framework (a host object made through the plug-in core)

// Records the style's set-up; AttachTo keeps the element it was given (not referenced:
// compared only).
class CLWTextStyleFake : public CRecordingFake<ILWTextStyle> {
 public:
  CLWTextStyleFake() : CRecordingFake("CLWTextStyleFake") {}
  HRESULT STDMETHODCALLTYPE LoadThemeStyle(LPCWSTR themeStyle) override;
  HRESULT STDMETHODCALLTYPE SetStyleName(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE Enable(BOOL on) override;
  HRESULT STDMETHODCALLTYPE SetRange(LONG first, LONG last) override;
  HRESULT STDMETHODCALLTYPE AttachTo(IUnknown* textElement) override;
  const void* AttachedElement() const { return m_element; }

 private:
  const void* m_element = nullptr;
};

}  // namespace host
