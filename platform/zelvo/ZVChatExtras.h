// The microblog core's calls of the chat window's tool bar and of the incoming-message
// filter: the user's relations with a peer, closing a chat window, the private-message
// entry of a new buddy, and the signed addresses of the core's web pages.
// User-interface thread only.
#pragma once

#include <map>
#include <string>

#include "trellis/RZData.h"
#include "trellis/RZString.h"

namespace ZVUser::API {
// Whether the user follows uin (an idol), uin follows the user (a fan; detail may be
// null or receives the core's detail value), and whether uin is on the user's microblog
// block list.
BOOL IsMyIdol(DWORD uin);
BOOL IsMyFans(DWORD uin, DWORD* detail);
BOOL IsMyBlock(DWORD uin);
}  // namespace ZVUser::API

namespace ZVCommon::API {
// Closes the microblog chat window with uin (synchronously: the window's objects may be
// released before the call returns). FALSE when none was open.
BOOL CloseZVChatFrame(DWORD uin);
}  // namespace ZVCommon::API

namespace ZVMsg::API {
// Adds the private-message entry that asks uin to become a buddy.
BOOL AddBuddyPrivateMsg(DWORD uin);
}  // namespace ZVMsg::API

namespace Util::URL {
// The session's signature properties for a signed address (one reference; string
// fields, one per property); FALSE (out null) when the core has none. The values are
// session secrets: never log them or an address made from them.
BOOL GetSignFmt(IRZData** out);
// Opens url in the host's browser window of kind (15: the microblog's pages) under tag.
BOOL OpenUrlInIM(LPCWSTR url, DWORD kind, LPCWSTR tag);

// An address template with named properties: DoFormat replaces each "{Name}" of the
// template by the property Name's value as it was set (no escaping is done here; a
// caller escapes outside values before setting them). A placeholder without a property
// stays as it is; a "{" without a closing "}" is copied.
class CFmtString {
 public:
  void SetProperty(LPCWSTR name, LPCWSTR value);
  // Every string field of bag as a property (other fields are skipped); nothing for null.
  void SetProperties(IRZData* bag);
  CRZStringW DoFormat(LPCWSTR text) const;

 private:
  std::map<std::u16string, std::u16string> m_props;
};
}  // namespace Util::URL
