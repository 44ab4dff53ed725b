#include "coreaid/CoreAid.h"

#include <set>
#include <string>

#include "coreaid/standin/CoreAidStandin.h"
#include "standin/Journal.h"

namespace {
struct State {
  DWORD selfUin = CoreAidStandin::kDefaultSelfUin;
  std::set<DWORD> prevented;
  std::set<DWORD> buddies;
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
}  // namespace Util::Contact

namespace CoreAidStandin {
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
void Reset() { S() = State{}; }
}  // namespace CoreAidStandin
