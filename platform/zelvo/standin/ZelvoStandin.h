// Control surface of the stand-in microblog core, for the stand-in host and tests. The
// module never includes this header.
//
// Everything the core answers lives here: the plug-in core it hands out, the transport
// its client-server jobs send through, settings, session and per-contact values, account
// information, chat sessions and frames, custom heads, message-box answers, picture
// checks and singletons. Unset state answers what callers treat as "missing" (FALSE,
// the caller's default, null, an empty text; a message box answers IDCANCEL).
//
// Every call the module makes into the core is journaled under library "zelvo".
// User-interface thread only, like the core itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trellis/RZCore.h"
#include "trellis/RZData.h"

namespace ZelvoStandin {

// ---- plug-in core

// The core that ZVCommon::API::GetPluginCore hands out (one reference kept here); null
// makes GetPluginCore answer none.
void SetPluginCore(IRZCore* core);
IRZCore* PluginCore();  // not referenced

// ---- client-server transport

// What the transport does with one request. A reply or failure arrives after delayMs of
// loop time; a job that has no answer within kJobTimeoutMs reports a failure instead.
struct TransportOutcome {
  enum class Kind { Reply, Failure, Silence };
  Kind kind = Kind::Failure;
  std::vector<BYTE> bytes;  // the reply body (Reply only)
  std::uint32_t delayMs = 0;

  static TransportOutcome Reply(std::vector<BYTE> body, std::uint32_t delayMs = 0) {
    return {Kind::Reply, std::move(body), delayMs};
  }
  static TransportOutcome Failure(std::uint32_t delayMs = 0) { return {Kind::Failure, {}, delayMs}; }
  static TransportOutcome Silence() { return {Kind::Silence, {}, 0}; }
};

constexpr std::uint32_t kJobTimeoutMs = 30000;

// Called synchronously from SendData with the command ("wCsCmdNo:") and the encoded body.
// Without a transport every request fails.
using Transport = std::function<TransportOutcome(WORD command, const std::vector<BYTE>& body)>;
void SetTransport(Transport transport);
// Jobs that sent a request and have not reported yet.
std::size_t RequestsInFlight();
// A new client-server send service (zelvo/CsNetworkService.h) over the same transport;
// the host serves it under its GUID. Its requests count as requests in flight.
ComPtr<IUnknown> CreateCsNetworkService();

// ---- values

void SetSetting(std::u16string key, BOOL value);
std::optional<BOOL> Setting(const std::u16string& key);
// Session values: one table for the bool, DWORD and byte accessors (a byte read
// truncates, as C does).
void SetTemp(std::u16string key, DWORD value);
std::optional<DWORD> Temp(const std::u16string& key);
// Per-contact values: one table for the bool and DWORD accessors.
void SetAspect(DWORD uin, std::u16string key, DWORD value);
std::optional<DWORD> Aspect(DWORD uin, const std::u16string& key);

// ---- users and chats

// The account information bag of uin (a copy is handed out on every query; the bag given
// here is copied too). Null forgets the uin.
void SetAccountInfo(DWORD uin, IRZData* info);
// Convenience: a bag {"strNick", "strCombineName", "strAccount"}.
void SetAccountInfo(DWORD uin, std::u16string nick, std::u16string combineName, std::u16string account);

void SetChatSessionExists(DWORD uin, bool exists);
void SetChatFrameOpen(DWORD uin, bool open);
// What OpenZVChatFrameForRencentContanct answers (default FALSE); TRUE also marks the
// frame open.
void SetOpenChatFrameAnswer(BOOL answer);
// The custom head path of (uin, size code), for both GetCustomHead and QueryCustomHead.
void SetCustomHead(DWORD uin, DWORD sizeCode, std::u16string path);

// ---- publishing

void SetAllowSendPic(BOOL allow);
// What ZVUser::API::IsRegZelvo answers (default FALSE: no microblog account).
void SetRegZelvo(BOOL registered);
// What ZVPermission::API::IsLimitUserRight answers and gives as its reason (default 0:
// no restriction).
void SetLimitUserRight(DWORD code);

// ---- main panel

// What ZVPermission::API::IsZelvoEnable, IsADFlagOpen and ZVCommon::API::IsAutoFetch
// answer (default FALSE).
void SetZelvoEnable(BOOL enabled);
void SetADFlagOpen(BOOL open);
// The privacy bag ZVPermission::API::QueryPrivatePermissionInfo hands out (a copy on every
// query; the bag given is copied too); null: none.
void SetPrivatePermissionInfo(IRZData* info);
void SetAutoFetch(BOOL autoFetch);
// The fan and idol counts ZVUser::API::QueryFansCount and QueryIdolCount give for uin;
// none: not known (FALSE).
void SetFansCount(DWORD uin, std::optional<DWORD> fans);
void SetIdolCount(DWORD uin, std::optional<DWORD> idols);
// Util::Zelvo::QueryZelvoAccountByUin answers the "strAccount" of SetAccountInfo.
// The pages ZVWeb::API opened, in order.
struct WebJump {
  std::string page;  // the function's name: "JumpRegUrl", "JumpCGIUrl", "JumpFamousUrl", ...
  std::u16string from, mode, account;
  ComPtr<IRZData> jumpData;  // a copy; null when none was given
};
const std::vector<WebJump>& WebJumps();
// Util::Zelvo::ParseZelvoText's rules: a "#name#" with a non-empty name is a topic
// element, everything between topics one plain element.
constexpr DWORD kTextKindPlain = 1;
constexpr DWORD kTextKindTopic = 3;
// JudgeImage: the state of one path, else the default (0: not an acceptable picture).
void SetImageState(std::u16string path, int state);
void SetDefaultImageState(int state);

// ---- message boxes

// Answers are used one per call, first queued first; an empty queue answers IDCANCEL.
// result: the bag that MessageBoxExW hands out (as a copy) when its caller asks for one.
void QueueMessageBoxAnswer(int button, IRZData* result = nullptr);
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

struct MessageBoxCall {
  std::u16string text;
  std::u16string caption;
  UINT flags = 0;
  bool extended = false;   // MessageBoxExW
  bool hadConfig = false;  // MessageBoxExW was given a configuration bag
  int answer = 0;
};
const std::vector<MessageBoxCall>& MessageBoxCalls();

// ---- singletons

// The object GetSingletonObj answers for guid (queried for the caller's iid); null
// removes it.
void SetSingleton(REFGUID guid, IUnknown* object);
// A singleton that is made on its first request by make (null: no maker) and then kept.
void SetSingletonMaker(REFGUID guid, std::function<ComPtr<IUnknown>()> make);
// Lets go of every singleton (the makers stay): the core's shutdown.
void ReleaseSingletons();

// Back to the initial state: no core, no transport, every table empty, held objects
// released.
void Reset();

}  // namespace ZelvoStandin
