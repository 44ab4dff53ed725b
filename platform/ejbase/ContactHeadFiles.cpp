/*
 * Composes picture names from a contact's status, client kind or gender, without looking whether
 * such a picture exists. The public functions keep no state and journal their call; the three
 * status functions do so through TagPair, which fills both outputs.
 */
#include "ejbase/ContactHeadFiles.h"

#include <string>

#include "standin/Journal.h"

namespace {

CRZStringW HeadFile(const std::string& name) {
  return CRZStringW(Util::Convert::Utf8ToUtf16("sysres:ContactHead\\" + name + ".png").view());
}

// An empty name means no tag: both outputs are then emptied, so no earlier value survives. Either
// output may be null. For "status30" they end in status30.png and status30_big.png.
void TagPair(const char* call, const std::string& name, CRZStringW* first, CRZStringW* second) {
  Standin::Record("ejbase", call, name);
  const bool tagged = !name.empty();
  if (first) *first = tagged ? HeadFile(name) : CRZStringW();
  if (second) *second = tagged ? HeadFile(name + "_big") : CRZStringW();
}

}  // namespace

namespace Util::Contact::Head {

CRZStringW GetPreventTagFile() {
  Standin::Record("ejbase", "Util::Contact::Head::GetPreventTagFile");
  return HeadFile("prevent");
}

CRZStringW GetTraditionHeadFile(BYTE gender) {
  Standin::Record("ejbase", "Util::Contact::Head::GetTraditionHeadFile", std::to_string(gender));
  // Gender 7 gives tradition0.png, while the journal keeps the 7.
  return HeadFile("tradition" + std::to_string(gender == 1 || gender == 2 ? gender : 0));
}

void GetMobileStatusTagFile(WORD status, DWORD kind, CRZStringW* first, CRZStringW* second) {
  TagPair("Util::Contact::Head::GetMobileStatusTagFile",
          "mobile" + std::to_string(kind) + "_" + std::to_string(status), first, second);
}

void GetWebOstraStatusTagFile(WORD status, CRZStringW* first, CRZStringW* second) {
  TagPair("Util::Contact::Head::GetWebOstraStatusTagFile", "web_" + std::to_string(status), first, second);
}

void GetStatusTagFile(WORD status, CRZStringW* first, CRZStringW* second) {
  // Status 40 is not listed, so TagPair gets an empty name.
  const bool tagged = status == 30 || status == 50 || status == 60 || status == 70;
  TagPair("Util::Contact::Head::GetStatusTagFile", tagged ? "status" + std::to_string(status) : std::string(), first,
          second);
}

}  // namespace Util::Contact::Head
