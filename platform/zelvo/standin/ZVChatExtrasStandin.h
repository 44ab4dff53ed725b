// Control surface of the stand-in core's chat extras (ZVChatExtras.h), for the stand-in
// host and tests. The module never includes this header. UI thread only. The host world
// resets these when it is made and when it shuts down; a close handler that holds the
// caller's objects is the caller's to drop before it checks for leftovers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zelvo/ZVChatExtras.h"

namespace ZVChatExtrasStandin {

void SetIdol(DWORD uin, bool idol = true);
void SetFan(DWORD uin, bool fan = true);
void SetBlocked(DWORD uin, bool blocked = true);

// Called by CloseZVChatFrame with the uin, after the frame is marked closed (the host
// releases the window's objects here).
void SetCloseChatFrameHandler(std::function<void(DWORD uin)> handler);

// What GetSignFmt answers (a copy is kept); null: none.
void SetSignFmt(IRZData* properties);

struct OpenedUrl {
  std::u16string url;
  DWORD kind = 0;
  std::u16string tag;
};
// The addresses OpenUrlInIM was given (the journal records only kind and tag, since an
// address may carry signature values).
const std::vector<OpenedUrl>& OpenedUrls();

void Reset();

}  // namespace ZVChatExtrasStandin
