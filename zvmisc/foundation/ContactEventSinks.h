// The sinks of the host's contact events, of the microblog core's relation event and of
// the module-wide block flag, for the objects that listen to them (HostEventSink.h says
// how a sink is bound and torn down).
#pragma once

#include "coreaid/ContactEvents.h"
#include "foundation/ChatPeer.h"
#include "foundation/HostEventSink.h"
#include "zelvo/ZVPanelInterfaces.h"

ZV_DECLARE_HOST_EVENT_SINK(CContactStatusEvtSink, IContactStatusEvt, ZV_METHODS_IContactStatusEvt)
ZV_DECLARE_HOST_EVENT_SINK(CPeerInfoEvtSink, IPeerInfoEvt, ZV_METHODS_IPeerInfoEvt)
ZV_DECLARE_HOST_EVENT_SINK(CContactUinEvtSink, IContactUinEvt, ZV_METHODS_IContactUinEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVRelationEvtSink, IZVRelationEvt, ZV_METHODS_IZVRelationEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVChatPreventFlagEvtSink, IZVChatPreventFlagEvt, ZV_METHODS_IZVChatPreventFlagEvt)
