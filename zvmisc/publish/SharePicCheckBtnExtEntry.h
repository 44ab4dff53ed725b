// The share-picture extension of the chat window: publishes to the microblog what the
// user sends in a chat. It serves two extension points: the check button beside the chat
// input (a picture sent while it is checked is also published) and the direct request
// to publish a text with an optional picture.
//
// A picture share becomes a CSharePicRequest (upload, then publish); a text alone is
// published at once as a CTextPublishRequest. Each request lives in the entry from its
// acceptance until it has reported, and at most one picture share per picture path and
// point is pending. Outcomes reach the host through the callback that came with the
// request (see zvmisc/publish/SharePicRequest.h and ejbase/ShareExtPoints.h).
//
// Destruction destroys every pending request; the handlers the host still holds answer
// E_UNEXPECTED from then on. User-interface thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "ejbase/ShareExtPoints.h"
#include "foundation/ExtPointEntryBase.h"
#include "foundation/HostEventSink.h"
#include "publish/SharePicRequest.h"
#include "publish/TextPublishRequest.h"

ZV_DECLARE_HOST_EVENT_SINK(CSharePicCheckBtnHandlerSink, ISharePicCheckBtnHandler, ZV_METHODS_ISharePicCheckBtnHandler)
ZV_DECLARE_HOST_EVENT_SINK(CShareToZelvoHandlerSink, IShareToZelvoHandler, ZV_METHODS_IShareToZelvoHandler)

class CSharePicCheckBtnExtEntry
    : public CExtPointEntryBase<CSharePicCheckBtnExtEntry, CSharePicCheckBtnHandlerSink<CSharePicCheckBtnExtEntry>,
                                ISharePicCheckBtnExtEntry> {
 public:
  CSharePicCheckBtnExtEntry();

  // The check-button handler for the check-button point, the direct-share handler for
  // the direct-share point, each with one reference; nothing (out null) for any other
  // point. E_INVALIDARG for a null out; S_OK otherwise.
  HRESULT STDMETHODCALLTYPE GetExtPointHandler(const GUID* point, DWORD_PTR arg2, DWORD_PTR arg3,
                                               IUnknown** out) override;

  // ISharePicCheckBtnHandler
  HRESULT GetCheckBtnInfo(const GUID* extId, DWORD_PTR arg2, DWORD_PTR arg3, IRZData** out);
  HRESULT SharePicture(DWORD_PTR arg1, DWORD_PTR arg2, IRZData* request, DWORD_PTR arg4);
  // IShareToZelvoHandler
  HRESULT ShareToZelvo(LPCWSTR content, LPCWSTR picturePath, IRZDataCallback* callback);

  // Results of the picture shares (bound into the two result sinks); data is the
  // request's own copy of the share's bag.
  HRESULT OnCheckBtnShareResult(LONG code, IRZData* data);
  HRESULT OnDirectShareResult(LONG code, IRZData* data);

  // Pending requests, for tests and diagnostics.
  std::size_t PendingCheckBtnShares() const { return m_checkBtnRequests.size(); }
  std::size_t PendingDirectShares() const { return m_directRequests.size(); }
  std::size_t PendingTextPublishes() const { return m_textPublishes.size(); }

 private:
  ~CSharePicCheckBtnExtEntry() override;
  using ResultSink = CRZDataCallbackSink<CSharePicCheckBtnExtEntry>;
  using DirectHandlerSink = CShareToZelvoHandlerSink<CSharePicCheckBtnExtEntry>;
  using Table = std::map<std::u16string, std::shared_ptr<CSharePicRequest>>;

  HRESULT BeginCheckBtnShare(IRZData* request);
  HRESULT BeginDirectShare(IRZData* request);
  HRESULT PublishTextOnly(LPCWSTR content, IRZDataCallback* callback);
  // Removes the request whose bag is data from table (only that request: the path may
  // have been taken again by a newer share).
  static void RemoveRequest(Table& table, IRZData* data);

  CHostEventSinkHolder<ResultSink> m_checkBtnResultSink;
  Table m_checkBtnRequests;
  CHostEventSinkHolder<DirectHandlerSink> m_directHandler;
  CHostEventSinkHolder<ResultSink> m_directResultSink;
  std::list<std::shared_ptr<CTextPublishRequest>> m_textPublishes;
  Table m_directRequests;
};
