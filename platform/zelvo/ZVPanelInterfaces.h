// The microblog core's events and services around the host's main panel, as the module
// calls them or listens to them. Events are registered with the plug-in core under the
// interface's GUID (IRZCore::RegisterObject); services are reached by GUID
// (IRZCore::GetObject), the singleton through ZVCommon::API::GetSingletonObj. Method
// positions count from 1 after IUnknown's three; positions the module does not call are
// placeholders. User-interface thread only.
#pragma once

#include <map>
#include <set>

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

// ---------------------------------------------------------------------------------------
// Events

// The microblog permissions were fetched again (the argument is not used).
#define ZV_METHODS_IZVPermissionRefreshEvt(X, I) X(HRESULT, OnPermissionRefresh, (DWORD reserved), (reserved))
ZV_DECLARE_INTERFACE(IZVPermissionRefreshEvt, IUnknown, "712E2C31-7B2D-4B1E-806F-F7BEC9371070",
                     ZV_METHODS_IZVPermissionRefreshEvt)

// New-message counts changed: counts is an array of bags, each with WORD "wCountType"
// (the kinds are the count service's, see IZVNewCountService).
#define ZV_METHODS_IZVNewCountEvt(X, I) \
  X(HRESULT, OnNewCountUpdate, (IRZArray * counts, DWORD reserved), (counts, reserved))
ZV_DECLARE_INTERFACE(IZVNewCountEvt, IUnknown, "5ED4D74E-98FC-40AE-8A08-D272DA142CF3", ZV_METHODS_IZVNewCountEvt)

// New messages were received or read: (page, kind, the ids of the new messages). Page 3
// is the at-me page; kind 1 means "messages read". Also a broadcast the module makes
// (key "OnNewRecvMsgNotify").
using ZVMsgIdSet = std::set<ULONGLONG>;
#define ZV_METHODS_IZVNewRecvMsgNotifyEvt(X, I) \
  X(HRESULT, OnNewRecvMsgNotify, (DWORD page, DWORD kind, const ZVMsgIdSet* msgIds), (page, kind, msgIds))
ZV_DECLARE_INTERFACE(IZVNewRecvMsgNotifyEvt, IUnknown, "4C1F8854-737A-47E9-98AF-3DA63B2F023E",
                     ZV_METHODS_IZVNewRecvMsgNotifyEvt)

// Relations changed. Method 2 receives the host's ordered map from the uin of each user
// whose relation changed to that user's 32-bit relation flags.
using ZVRelationChanges = std::map<DWORD, DWORD>;
#define ZV_METHODS_IZVRelationEvt(X, I)                                       \
  ZV_SLOT(X, I, 1)                                                            \
  X(HRESULT, OnRelationChange, (const ZVRelationChanges* changes), (changes)) \
  ZV_SLOTS(X, I, 3, 4, 5)
ZV_DECLARE_INTERFACE(IZVRelationEvt, IUnknown, "81A83939-E4B6-46D8-B470-ADD0EEA3F9C6", ZV_METHODS_IZVRelationEvt)

// Microblog registration states. 1: the state of type changed for the users of the array
// (bags with DWORD "dwUin", or null); 2: the states of type are to be refreshed. Type 2
// is the microblog account, 4 the advertising state.
#define ZV_METHODS_IZVRegStateEvt(X, I)                                                                \
  X(HRESULT, OnRegStateChange, (BYTE type, IRZArray * users, DWORD reserved), (type, users, reserved)) \
  X(HRESULT, OnRegStateRefresh, (BYTE type, DWORD reserved1, DWORD reserved2), (type, reserved1, reserved2))
ZV_DECLARE_INTERFACE(IZVRegStateEvt, IUnknown, "E77B4EA3-FAAC-4F0C-8DDB-93950F69338C", ZV_METHODS_IZVRegStateEvt)

// Login: method 3 tells that the own user logged in (flag non-zero) or not.
#define ZV_METHODS_IZVLoginEvt(X, I) \
  ZV_SLOTS(X, I, 1, 2)               \
  X(HRESULT, OnLogin, (DWORD flag), (flag))
ZV_DECLARE_INTERFACE(IZVLoginEvt, IUnknown, "2796694A-6608-4642-901E-2A99BA575067", ZV_METHODS_IZVLoginEvt)

// At-me messages. 2: the host asks for the unread at-me count (the listener sets DWORD
// "dwNotRed_Atme" and bool "bOK" in answer); 3: the user wants the at-me messages opened.
#define ZV_METHODS_IZVAtMeMsgEvt(X, I)                       \
  ZV_SLOT(X, I, 1)                                           \
  X(HRESULT, OnQueryAtMeCount, (IRZData * answer), (answer)) \
  X(HRESULT, OnOpenAtMe, (), ())
ZV_DECLARE_INTERFACE(IZVAtMeMsgEvt, IUnknown, "2FBE8006-E093-4FA4-8F6A-C71950364061", ZV_METHODS_IZVAtMeMsgEvt)

// Newest microblog information. 1: it was updated for the uins of the array (DWORDs); 3:
// it was updated for one uin.
#define ZV_METHODS_IZVNewestInfoEvt(X, I)                                                  \
  X(HRESULT, OnNewestZelvoInfoUpdate, (IRZArray * uins, DWORD reserved), (uins, reserved)) \
  ZV_SLOT(X, I, 2)                                                                         \
  X(HRESULT, OnNewestInfoOfUin, (DWORD uin, DWORD reserved), (uin, reserved))
ZV_DECLARE_INTERFACE(IZVNewestInfoEvt, IUnknown, "45A44999-D645-4727-B584-7808528E03C8", ZV_METHODS_IZVNewestInfoEvt)

// The page report: each listener registered under "ReportInfo" receives the type of the
// microblog page that was shown.
#define ZV_METHODS_IZVPageReportExt(X, I) X(HRESULT, ReportInfo, (DWORD pageType), (pageType))
ZV_DECLARE_INTERFACE(IZVPageReportExt, IUnknown, "F159AF6A-9160-4776-93A5-DFEEFE6236E8", ZV_METHODS_IZVPageReportExt)

// ---------------------------------------------------------------------------------------
// Services

// The new-message counts. Count types (WORD): 6 and 14 at-me messages (14 while the
// setting "bAtMeNotEmptyMsg" is on), 7 private messages, 8 new fans, 16 messages of
// friends, 18 system notices, 1001 further at-me messages, 1009 news of what the user
// joined.
//  9. FetchCounts(mode, 0): fetches the counts from the server (mode 14 automatic, 1 once).
//  12. CountsShown(types, reason): the counts of types were shown to the user.
//  13. GetCount(type, out count): the count of one type (0 when none).
//  14. ClearCounts(types): the counts of types (WORDs) are read; they become 0.
#define ZV_METHODS_IZVNewCountService(X, I)                                  \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)                                     \
  X(HRESULT, FetchCounts, (DWORD mode, DWORD reserved), (mode, reserved))    \
  ZV_SLOTS(X, I, 10, 11)                                                     \
  X(HRESULT, CountsShown, (IRZArray * types, DWORD reason), (types, reason)) \
  X(HRESULT, GetCount, (WORD type, DWORD * count), (type, count))            \
  X(HRESULT, ClearCounts, (IRZArray * types), (types))
ZV_DECLARE_INTERFACE(IZVNewCountService, IUnknown, "31A4AD4E-C593-4EB5-9711-9B29F171BF60",
                     ZV_METHODS_IZVNewCountService)

// The newest messages of the users the own user follows.
//  1. QueryNewestMsg(uin, 0): asks for the newest messages of one of them (the recent
//     list's node of a microblog peer);
//  23. UpdateNewestMsg(mode, scene): brings them up to date (mode 1: at login).
//  24. FilterUin(uin, out pass, kind): whether uin's newest information is to be shown.
#define ZV_METHODS_IZVNewestMsgService(X, I)                                                 \
  X(HRESULT, QueryNewestMsg, (DWORD uin, DWORD value), (uin, value))                         \
  ZV_SLOTS(X, I, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22) \
  X(HRESULT, UpdateNewestMsg, (DWORD mode, IRZData * scene), (mode, scene))                     \
  X(HRESULT, FilterUin, (DWORD uin, BOOL * pass, DWORD kind), (uin, pass, kind))
ZV_DECLARE_INTERFACE(IZVNewestMsgService, IUnknown, "F0DA8040-3D60-4E78-83C2-4D1282040342",
                     ZV_METHODS_IZVNewestMsgService)

// The microblog permissions.
//  9. FetchLoginPermission(scene): fetches the own user's permissions at login.
//  10. FetchPrivacy(type, done, 0): fetches the own privacy flags; done then gets
//      OnCallback(-2 when they arrived, another code when not, key, the privacy bag).
//  11. FetchFindableFlags(uins (DWORDs), done, out value): fetches whether others can find
//      the users; done then gets OnCallback(code, key, bag {"arrUin": [{"dwUin", "cFlag"}]}).
//  12. SetPrivacy(type, privacy bag, 0): writes privacy flags of the own account.
//  13. SetFindable(flag, 0): writes whether others can find the own user (0 yes, 1 no).
// What the type arguments select is the core's; callers pass them unchanged.
#define ZV_METHODS_IZVPermissionService(X, I)                                                                  \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)                                                                       \
  X(HRESULT, FetchLoginPermission, (IRZData * scene), (scene))                                                 \
  X(HRESULT, FetchPrivacy, (DWORD type, IRZCallbackKey * done, DWORD reserved), (type, done, reserved))        \
  X(HRESULT, FetchFindableFlags, (IRZArray * uins, IRZCallbackKey * done, DWORD * value), (uins, done, value)) \
  X(HRESULT, SetPrivacy, (DWORD type, IRZData * privacy, DWORD reserved), (type, privacy, reserved))           \
  X(HRESULT, SetFindable, (BYTE flag, DWORD reserved), (flag, reserved))
ZV_DECLARE_INTERFACE(IZVPermissionService, IUnknown, "BB5F6DFE-5883-49EC-B77A-D2827156CA3C",
                     ZV_METHODS_IZVPermissionService)

// The users' information.
//  9. FetchUserInfo(kind, uin, fields, done, handle, scene): fetches the fields of uin
//     (0x2: the account texts, 0x1B1CFC: the profile with the relation counts, 0x2100FC:
//     the own counts). done (may be null) then gets OnCallback(-2 when they arrived,
//     another code when not, the request's handle, a bag with "dwUin"); *handle (handle
//     may be null) receives that handle. The callers that want no answer pass null, null.
//  17. FetchUsers(uins (DWORDs), reply, 0, 0): fetches the users' information; reply then
//      receives OnCallback(-2 when it arrived, another code when not, key, bag).
#define ZV_METHODS_IZVUserInfoService(X, I)                                                        \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)                                                           \
  X(HRESULT, FetchUserInfo,                                                                        \
    (DWORD kind, DWORD uin, DWORD fields, IRZCallbackKey * done, DWORD * handle, IRZData * scene), \
    (kind, uin, fields, done, handle, scene))                                                      \
  ZV_SLOTS(X, I, 10, 11, 12, 13, 14, 15, 16)                                                       \
  X(HRESULT, FetchUsers, (IRZArray * uins, IRZCallbackKey * reply, DWORD arg3, DWORD arg4), (uins, reply, arg3, arg4))
ZV_DECLARE_INTERFACE(IZVUserInfoService, IUnknown, "34A564DC-964D-47FA-BCE1-247A199B8EF8",
                     ZV_METHODS_IZVUserInfoService)

// Services the main panel's microblog item tells of its own life; what each does with
// it is the core's. Their GUIDs are the interfaces' IIDs.
// 9: the item was made (four zeros).
#define ZV_METHODS_IZVPanelStartService(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)      \
  X(HRESULT, OnServiceBarMade, (DWORD arg1, DWORD arg2, DWORD arg3, DWORD arg4), (arg1, arg2, arg3, arg4))
ZV_DECLARE_INTERFACE(IZVPanelStartService, IUnknown, "ECE8EAAD-5181-44E5-9E26-A2EB2588ECB5",
                     ZV_METHODS_IZVPanelStartService)
// 9: the host's accessibility state was read again.
#define ZV_METHODS_IZVAccessibilityNotify(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)        \
  X(HRESULT, OnAccessibilityChecked, (), ())
ZV_DECLARE_INTERFACE(IZVAccessibilityNotify, IUnknown, "AF61B7C1-3FB4-4172-8139-B1AA5DCA993B",
                     ZV_METHODS_IZVAccessibilityNotify)
// 10: the microblog's web pages may be prepared (1, 0, 0).
#define ZV_METHODS_IZVWebPageService(X, I)  \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9) \
  X(HRESULT, PreparePages, (DWORD mode, DWORD arg2, DWORD arg3), (mode, arg2, arg3))
ZV_DECLARE_INTERFACE(IZVWebPageService, IUnknown, "674BBE8F-86A8-4DC5-B780-F18B6D57606C", ZV_METHODS_IZVWebPageService)
// 9: the own user came back online (0); 11: a buddy was added (uin, 0).
#define ZV_METHODS_IZVBuddyNotifyService(X, I)           \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)                 \
  X(HRESULT, OnSelfOnline, (DWORD reserved), (reserved)) \
  ZV_SLOT(X, I, 10)                                      \
  X(HRESULT, OnBuddyAdded, (DWORD uin, DWORD reserved), (uin, reserved))
ZV_DECLARE_INTERFACE(IZVBuddyNotifyService, IUnknown, "3CF5D50F-08D9-4155-B2EF-E1029E2354FA",
                     ZV_METHODS_IZVBuddyNotifyService)
// The core singleton of the newest information of users; 13: shows it again.
#define ZV_METHODS_IZVNewestInfoCache(X, I)             \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12) \
  X(HRESULT, Refresh, (), ())
ZV_DECLARE_INTERFACE(IZVNewestInfoCache, IUnknown, "670DB64B-3658-4896-83EE-75E6D2E56F70",
                     ZV_METHODS_IZVNewestInfoCache)
