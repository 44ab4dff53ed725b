// The host's chat session with a peer, as the tool bar and the message route filter
// read it through the chat-session service.
#pragma once

#include "ejbase/ChatSessionLookup.h"

// The session object of uin from the chat-session service (GetChatSession with
// {"dwToUin" = uin}); null without the service, a request bag or a session.
ComPtr<IChatSessionObject> GetPeerChatSession(DWORD uin);
