// CZVChatSession: the session object of a microblog chat window. The chat-frame factory
// makes it; the host's chat framework drives it through the host session interface. On
// notification 182 it fetches the temporary-session signature (command 434/17) and
// hands the session bag to the host's chat-session service. Every other method goes to
// the host's default session: the session interface to the default session, the
// notification and the second dual interface to its interfaces of the same name.
//
// Ownership: the session owns its job and its reply sink (through a holder); the job's
// pending report is dropped when the session goes, and a late reply reaching the sink
// answers E_UNEXPECTED without touching the session.
#pragma once

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatSession.h"
#include "foundation/C2CSigJob.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

class CZVChatSession
    : public CHostLogicWrapper<IChatSessionLogic, &IChatSessionLogic::AttachLogic, IZVChatSessionOwn,
                               IChatSessionLogic2, IHostLogic, IZVChatSessionDisp, IZVLogicNotify, IProvideClassInfo> {
 public:
  CZVChatSession();

  // Method 3: re-opens the host session from the source's bag (with a zeroed one-byte
  // placeholder signature when the service refuses the bag as it is), then forwards.
  // A null source is only forwarded.
  HRESULT STDMETHODCALLTYPE SetSessionSource(IChatSessionSource* source) override;

  // 182: sends the signature request for the window's peer (E_FAIL for no peer or while
  // a request is pending; not forwarded). 214 with data: stamps the bag as a microblog
  // message node, then forwards. Every other code forwards.
  HRESULT STDMETHODCALLTYPE Notify(LONG code, IRZData* data) override;

  // The job's callback: -2 hands the signature to the host; every other event is ignored.
  HRESULT OnSigReply(LONG eventCode, DWORD value, IRZData* reply);

 private:
  using ReplySink = CRZCallbackKeySink<CZVChatSession, true>;

  ~CZVChatSession() override;
  DWORD PeerUin();
  void HandSignatureToHost(IRZData* reply);

  // Declared before the job: the job goes first, then the sink.
  CHostEventSinkHolder<ReplySink> m_replySink;
  CC2CSigJob m_job;
};
