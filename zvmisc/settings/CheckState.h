// The state of a settings page's switch as the page applies it.
#pragma once

#include "lw/LW.h"

namespace SettingsCheck {
// TRUE when box is ticked; FALSE when it is clear or missing.
inline BOOL CheckOf(ILWCheckBox* box) {
  BOOL checked = FALSE;
  if (box) box->GetCheck(&checked);
  return checked ? TRUE : FALSE;
}
}  // namespace SettingsCheck
