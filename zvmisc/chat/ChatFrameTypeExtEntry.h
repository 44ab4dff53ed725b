// CChatFrameTypeExtEntry: the entry of the host's chat-frame type extension point. Its
// handler tells whether a peer is a microblog chat peer and, for one, builds the
// chat-frame type object the host opens the window with.
#pragma once

#include "ejbase/ChatFrameType.h"
#include "foundation/ExtPointEntryBase.h"

ZV_DECLARE_HOST_EVENT_SINK(CChatFrameTypeHandlerSink, IChatFrameTypeHandler, ZV_METHODS_IChatFrameTypeHandler)

// Whether (uin, kind, data) names a microblog chat peer: with data, its "cServiceType"
// is 119 or its "dwPageType" 20111; without, kind 0 asks the host's session data of the
// peer for "cServiceType" 119 and kind 2 asks the microblog core for a session; any
// other kind is not one.
BOOL IsZVChatPeer(DWORD uin, LONG kind, IRZData* data);

class CChatFrameTypeExtEntry
    : public CExtPointEntryBase<CChatFrameTypeExtEntry, CChatFrameTypeHandlerSink<CChatFrameTypeExtEntry>> {
 public:
  CChatFrameTypeExtEntry();

  // E_INVALIDARG for a null out; E_FAIL for a peer that is not a microblog peer or when
  // a part cannot be made (nothing is kept). Otherwise *out = the host's type object
  // (one reference), given the microblog descriptor, type 2, the uin, the session bag,
  // the descriptor's GUID and the session-data holder.
  HRESULT CreateChatFrameType(DWORD uin, LONG kind, IRZData* data, IUnknown** out);

 private:
  ~CChatFrameTypeExtEntry() override = default;
};
