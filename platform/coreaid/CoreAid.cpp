#include "coreaid/CoreAid.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "coreaid/standin/CoreAidStandin.h"
#include "standin/Journal.h"

namespace {
struct State {
  DWORD selfUin = CoreAidStandin::kDefaultSelfUin;
  std::set<DWORD> prevented;
  std::set<DWORD> buddies;
  std::map<DWORD, std::pair<DWORD, std::u16string>> statuses;
  std::set<DWORD> strangers;
  std::map<DWORD, DWORD> rtypes;
  std::u16string autoReply;
  std::map<DWORD, WORD> versions;
  BOOL yaHei = TRUE;
  std::set<DWORD> controlBits;
  std::set<std::pair<DWORD, DWORD>> accountFlags;
};
State& S() {
  static State state;
  return state;
}
std::string UinArg(DWORD uin) { return "uin=" + std::to_string(uin); }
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
  if (it == S().statuses.end()) return FALSE;
  if (status) *status = it->second.first;
  if (statusText) *statusText = CRZStringW(it->second.second);
  return TRUE;
}
BOOL IsOnline(DWORD uin) {
  Standin::Record("coreaid", "Util::Contact::IsOnline", UinArg(uin));
  auto it = S().statuses.find(uin);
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
  if (!text || S().autoReply.empty()) return FALSE;
  *text = CRZStringW(S().autoReply);
  return TRUE;
}
}  // namespace Self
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
}  // namespace Util::Misc

namespace CoreAidStandin {
void SetStatus(DWORD uin, DWORD status, std::u16string text) { S().statuses[uin] = {status, std::move(text)}; }
void SetSelfUin(DWORD uin) { S().selfUin = uin; }
void SetPrevented(DWORD uin, bool prevented) {
  if (prevented)
    S().prevented.insert(uin);
  else
    S().prevented.erase(uin);
}
void SetBuddy(DWORD uin, bool buddy) {
  if (buddy)
    S().buddies.insert(uin);
  else
    S().buddies.erase(uin);
}
void SetStranger(DWORD uin, bool stranger) {
  if (stranger)
    S().strangers.insert(uin);
  else
    S().strangers.erase(uin);
}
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
void SetAccountFlag(DWORD uin, DWORD flag, bool on) {
  if (on)
    S().accountFlags.insert({uin, flag});
  else
    S().accountFlags.erase({uin, flag});
}
void Reset() { S() = State{}; }
}  // namespace CoreAidStandin
