// The microblog core's calls on the roads of the private chat and of publishing, with
// what callers rely on. Everything here runs on the user-interface thread.
#pragma once

#include <vector>

#include "trellis/RZCore.h"
#include "trellis/RZString.h"

struct IEJChatFrameType;  // the host's chat-frame type object (declared by the chat code's host interfaces)

namespace ZVCommon::API {
// The host's plug-in core with one reference, or S_FALSE/E_FAIL and null when there is none.
HRESULT GetPluginCore(IRZCore** out);
// TRUE when frameType answers one of the microblog frame-type interfaces:
// IZVChatFrameTypeEx {4322E00D-F41C-4AAE-8A4C-4E024E861C7E} or the frame type's own
// interface {68B69F57-61BF-4C9D-BD62-D80FE8D31A3F}; FALSE for null or any other object.
BOOL IsZVChatFrameType(IUnknown* frameType);
BOOL IsZVChatSessionExist(DWORD uin);
BOOL IsZVChatFrameOpen(DWORD uin);
BOOL OpenZVChatFrameForRencentContanct(DWORD uin);
// The file path of the peer's custom head at a size code; false (path empty) when none.
BOOL GetCustomHead(DWORD uin, DWORD sizeCode, CRZStringW* path);
// Persistent microblog settings and session values; a missing value reads as def.
BOOL GetSettingBool(LPCWSTR key, BOOL def);
void SetSettingBool(LPCWSTR key, BOOL value);
BOOL GetTempBool(LPCWSTR key, BOOL def);
void SetTempBool(LPCWSTR key, BOOL value);
DWORD GetTempDWord(LPCWSTR key, DWORD def);
void SetTempDWord(LPCWSTR key, DWORD value);
BYTE GetTempByte(LPCWSTR key, BYTE def);
// Non-zero when the core fetches the new-message counts by itself.
BOOL IsAutoFetch();
// A core singleton by GUID queried for iid (one reference); false when there is none.
BOOL GetSingletonObj(REFGUID guid, REFIID iid, void** out);
}  // namespace ZVCommon::API

namespace Zelvo::ZVChatExport {
BOOL QueryCustomHead(DWORD uin, DWORD sizeCode, CRZStringW* path);
}

namespace ZVUser::API {
// The account information bag of uin (one reference); false when it is not known.
BOOL QueryAccountInfo(DWORD uin, IRZData** out);
// Per-contact values kept by the core across sessions; a missing value reads as def.
BOOL GetAspectBool(DWORD uin, LPCWSTR key, BOOL def);
void SetAspectBool(DWORD uin, LPCWSTR key, BOOL value);
DWORD GetAspectDWord(DWORD uin, LPCWSTR key, DWORD def);
void SetAspectDWord(DWORD uin, LPCWSTR key, DWORD value);
// Non-zero when the user has a microblog account (uin 0: the own user).
BOOL IsRegZelvo(DWORD uin);
// The fan and idol counts of uin into *fans and *idols; FALSE (untouched) while the core
// does not know them.
BOOL QueryFansCount(DWORD uin, DWORD* fans);
BOOL QueryIdolCount(DWORD uin, DWORD* idols);
}  // namespace ZVUser::API

// Reader of an account information bag.
class CZVAccountInfoRead {
 public:
  explicit CZVAccountInfoRead(IRZData* info) : m_info(info) {}
  CRZStringW GetNick() const;
  CRZStringW GetCombineName() const;
  CRZStringW GetAccount() const;
  // Non-zero for a famous (verified) user: BOOL "bIsFamous".
  BOOL IsFamous() const;

 private:
  ComPtr<IRZData> m_info;
};

namespace ZVPermission::API {
BOOL IsAllowSendPic();
// Non-zero when the microblog is enabled for the own user.
BOOL IsZelvoEnable();
// 0 when the own user's rights are not restricted; otherwise the restriction's code,
// which *reason (when given) also receives (0 when none). detail and flags narrow what
// is checked (null, 0: every right).
DWORD IsLimitUserRight(DWORD* reason, IRZData* detail, DWORD flags);
// Non-zero when the server's advertising flag is on for the own user.
BOOL IsADFlagOpen();
// The core's cached privacy bag of the own user (a new reference); FALSE and null when it
// has none.
BOOL QueryPrivatePermissionInfo(IRZData** out);
}

namespace ZelvoImageHelper {
// The upload state of a picture file: 1 when it may be uploaded.
int JudgeImage(LPCWSTR path);
}

namespace Util::Zelvo {
// One element of the core's parse of a post text. The kind is the first field; what each
// kind means is the core's (callers only compare it).
struct tagTextElement {
  DWORD kind = 0;
  CRZStringW text;
};
// Splits text into its elements (appended to elements) by the core's rules; mode and
// flags select the parse. FALSE for a null text.
BOOL ParseZelvoText(LPCWSTR text, std::vector<tagTextElement>& elements, DWORD mode, DWORD flags);
// Modal message boxes (Win32 MB_ flags; the result is the pressed button, IDOK = 1 ...).
int MessageBoxW(HWND frame, LPCWSTR text, LPCWSTR caption, UINT flags);
// config: null or the box's configuration bag; result: null or an out-pointer that is
// cleared first and may receive the box's result bag (one reference).
int MessageBoxExW(HWND frame, LPCWSTR text, LPCWSTR caption, UINT flags, IRZData* config = nullptr,
                  IRZData** result = nullptr);
// The microblog account name of uin into *account; FALSE (account empty) while the core
// does not know it.
BOOL QueryZelvoAccountByUin(DWORD uin, CRZStringW* account);
// A new scene-data bag (one reference) for requests made from a scene of the host:
// {"dwSceneType" = sceneType, "dwSceneId" = sceneId}. FALSE (out null) when it cannot be made.
BOOL CreateSceneData(IRZData** out, DWORD sceneType, DWORD sceneId);
}  // namespace Util::Zelvo

// The microblog's web pages, opened in the host's browser window. from: the page's
// source tag; mode: the CGI page's mode text; account: the own account name; jumpData:
// null or a bag of DWORD values the page receives. FALSE when nothing was opened.
namespace ZVWeb::API {
BOOL JumpRegUrl(LPCWSTR from);
BOOL JumpMyHomeUrl(LPCWSTR from);
BOOL JumpAtMeMsgUrl(LPCWSTR from);
BOOL JumpCGIUrl(LPCWSTR from, LPCWSTR mode, LPCWSTR account, IRZData* jumpData);
// The page about famous users; the messages page of account.
BOOL JumpFamousUrl();
BOOL JumpUserMsgUrl(LPCWSTR account, LPCWSTR from);
}  // namespace ZVWeb::API
