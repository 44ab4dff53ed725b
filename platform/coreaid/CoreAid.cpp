/*
 * Answers the contact, account and tray queries from values held in memory. Each query in Util
 * first records its name and arguments in the journal and then reads the one shared State, so even
 * a query that finds nothing leaves a record. The functions of CoreAidStandin fill that State and
 * record nothing. There is no locking, so queries and setters must run on the same thread.
 */
#include "coreaid/CoreAid.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "coreaid/standin/CoreAidStandin.h"
#include "standin/Journal.h"

namespace {
// In the sets, being present means yes. In the maps, a missing key means that nothing is known,
// which the queries turn into FALSE or 0. The initialisers here are both the starting values and
// what Reset restores.
struct State {
  DWORD selfUin = CoreAidStandin::kDefaultSelfUin;
  std::set<DWORD> prevented;
  std::set<DWORD> buddies;
  // Holds the status and its text. A missing entry is not the same as offline: GetStatus returns
  // FALSE for the first and TRUE with 20 for the second.
  std::map<DWORD, std::pair<DWORD, std::u16string>> statuses;
  std::set<DWORD> strangers;
  std::map<DWORD, DWORD> rtypes;
  std::u16string autoReply;
  std::map<DWORD, WORD> versions;
  BOOL yaHei = TRUE;
  std::set<DWORD> controlBits;
  std::set<std::pair<DWORD, DWORD>> accountFlags;
  std::set<DWORD> blackList, webClients;
  std::map<DWORD, BYTE> genders;
  // Never holds kind 0, because SetMobileClient erases the entry instead; IsMobileClient can
  // therefore test presence alone.
  std::map<DWORD, DWORD> mobileClients;
  std::set<std::pair<std::u16string, std::u16string>> trayMessages;
};
State& S() {
  // Built on the first call, so it is ready even when another file's static initialiser asks
  // first.
  static State state;
  return state;
}
std::string UinArg(DWORD uin) { return "uin=" + std::to_string(uin); }
// Repeating a call is harmless: inserting a present key or erasing an absent one changes nothing.
template <class Set, class Key>
void SetMember(Set& set, Key key, bool member) {
  if (member)
    set.insert(std::move(key));
  else
    set.erase(key);
}
}  // namespace

namespace Util::Contact {
DWORD GetSelfUin() {
  Standin::Record("coreaid", "Util::Contact::GetSelfUin");
  return S().selfUin;
}
BOOL IsPrevented(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsPrevented", UinArg(uin));
  return S().prevented.count(uin) ? TRUE : FALSE;
}
BOOL IsBuddy(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsBuddy", UinArg(uin));
  return S().buddies.count(uin) ? TRUE : FALSE;
}
BOOL GetStatus(DWORD uin, DWORD* status, CRZStringW* statusText) {
  Standin::Record("coreaid", "Util::Contact::GetStatus", UinArg(uin));
  auto it = S().statuses.find(uin);
  // Returns before either output is touched, which keeps the caller's presets.
  if (it == S().statuses.end()) return FALSE;
  // Either pointer may be null when the caller wants only the other value.
  if (status) *status = it->second.first;
  if (statusText) *statusText = CRZStringW(it->second.second);
  return TRUE;
}
BOOL IsOnline(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsOnline", UinArg(uin));
  auto it = S().statuses.find(uin);
  // An unknown uin counts as not online, while any stored status but 20 counts as online, 10 for
  // example.
  return it != S().statuses.end() && it->second.first != CoreAidStandin::kStatusOffline ? TRUE : FALSE;
}

BOOL IsStranger(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsStranger", UinArg(uin));
  return S().strangers.count(uin) ? TRUE : FALSE;
}
DWORD GetRTypeByUin(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::GetRTypeByUin", UinArg(uin));
  auto it = S().rtypes.find(uin);
  return it == S().rtypes.end() ? 0 : it->second;
}
WORD GetIMVersion(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::GetIMVersion", UinArg(uin));
  auto it = S().versions.find(uin);
  return it == S().versions.end() ? 0 : it->second;
}
BOOL IsFlagValid(DWORD uin, DWORD flag) {
  Standin::Record("coreaid", "Util::Contact::IsFlagValid", UinArg(uin) + ", flag=" + std::to_string(flag));
  return S().accountFlags.count({uin, flag}) ? TRUE : FALSE;
}
namespace Self {
BOOL GetAutoRelyContent(CRZStringW* text) {
  Standin::Record("coreaid", "Util::Contact::Self::GetAutoRelyContent");
  // Empty text stands for no automatic reply, so an empty reply can't be told from an unset one.
  if (!text || S().autoReply.empty()) return FALSE;
  *text = CRZStringW(S().autoReply);
  return TRUE;
}
}  // namespace Self
BOOL IsInBlackList(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsInBlackList", UinArg(uin));
  return S().blackList.count(uin) ? TRUE : FALSE;
}
BYTE GetPublicGender(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::GetPublicGender", UinArg(uin));
  auto it = S().genders.find(uin);
  return it == S().genders.end() ? 0 : it->second;
}
BOOL IsMobileClient(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsMobileClient", UinArg(uin));
  return S().mobileClients.count(uin) ? TRUE : FALSE;
}
DWORD GetMobileUserType(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::GetMobileUserType", UinArg(uin));
  auto it = S().mobileClients.find(uin);
  return it == S().mobileClients.end() ? 0 : it->second;
}
namespace WebOstra {
BOOL IsWebOstraUser(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::WebOstra::IsWebOstraUser", UinArg(uin));
  return S().webClients.count(uin) ? TRUE : FALSE;
}
}  // namespace WebOstra
}  // namespace Util::Contact

namespace Util::Misc {
BOOL IsEnableYaHei() {
  Standin::Record("coreaid", "Util::Misc::IsEnableYaHei");
  return S().yaHei;
}
BOOL IsServerControlBitOn(DWORD bit) {
  Standin::Record("coreaid", "Util::Misc::IsServerControlBitOn", std::to_string(bit));
  return S().controlBits.count(bit) ? TRUE : FALSE;
}

BOOL QueryTrayMgrMainTypeAndKey(LPCWSTR mainType, LPCWSTR key) {
  // A null argument becomes an empty string, since a std::u16string can't be built from a null
  // pointer.
  const std::u16string type = mainType ? mainType : u"", name = key ? key : u"";
  Standin::Record("coreaid", "Util::Misc::QueryTrayMgrMainTypeAndKey",
                  Util::Convert::Utf16ToUtf8(type).str() + ", " + Util::Convert::Utf16ToUtf8(name).str());
  // Both parts must match exactly, including case: ("buddy", "10001") is not found by "Buddy".
  return S().trayMessages.count({type, name}) ? TRUE : FALSE;
}
}  // namespace Util::Misc

namespace CoreAidStandin {
// Replaces the whole entry, so a call without text also clears the text stored earlier.
void SetStatus(DWORD uin, DWORD status, std::u16string text) { S().statuses[uin] = {status, std::move(text)}; }
void SetSelfUin(DWORD uin) { S().selfUin = uin; }
void SetPrevented(DWORD uin, bool prevented) { SetMember(S().prevented, uin, prevented); }
void SetBuddy(DWORD uin, bool buddy) { SetMember(S().buddies, uin, buddy); }
void SetStranger(DWORD uin, bool stranger) { SetMember(S().strangers, uin, stranger); }
void SetRType(DWORD uin, DWORD type) { S().rtypes[uin] = type; }
void SetAutoReplyContent(std::u16string text) { S().autoReply = std::move(text); }
void SetIMVersion(DWORD uin, WORD version) { S().versions[uin] = version; }
void SetEnableYaHei(BOOL enabled) { S().yaHei = enabled; }
void SetServerControlBit(DWORD bit, bool on) {
  if (on)
    S().controlBits.insert(bit);
  else
    S().controlBits.erase(bit);
}
// The key is the pair, so one uin can hold several flags and clearing one leaves its others set.
void SetAccountFlag(DWORD uin, DWORD flag, bool on) {
  if (on)
    S().accountFlags.insert({uin, flag});
  else
    S().accountFlags.erase({uin, flag});
}
void SetBlackListed(DWORD uin, bool listed) { SetMember(S().blackList, uin, listed); }
void SetPublicGender(DWORD uin, BYTE gender) { S().genders[uin] = gender; }
void SetMobileClient(DWORD uin, DWORD kind) {
  if (kind)
    S().mobileClients[uin] = kind;
  else
    S().mobileClients.erase(uin);
}
void SetWebClient(DWORD uin, bool web) { SetMember(S().webClients, uin, web); }
void SetTrayMessage(std::u16string mainType, std::u16string key, bool waiting) { SetMember(S().trayMessages, std::pair(std::move(mainType), std::move(key)), waiting); }
// Assigning a fresh State covers every field, so a field added there with an initialiser is reset
// without a change here.
void Reset() { S() = State{}; }
}  // namespace CoreAidStandin
