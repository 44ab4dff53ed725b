// The own online status as the settings centre and its pages test it.
#pragma once

#include "coreaid/CoreAid.h"

namespace SettingsStatus {
// Own status 20: the centre does not open and the pages do not apply.
constexpr DWORD kOffline = 20;
// Whether the host reports the own user offline; a status the host does not know counts
// as offline, as everywhere in the module.
inline bool IsSelfOffline() {
  DWORD status = kOffline;
  Util::Contact::GetStatus(Util::Contact::GetSelfUin(), &status, nullptr);
  return status == kOffline;
}
}  // namespace SettingsStatus
