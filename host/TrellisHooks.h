// Shorthands over the trellis stand-in's control surface (trellis/standin/TrellisStandin.h)
// for tests that script the bundle and the configuration next to a host world. The world
// fills both from the skin when it is made; these replace or clear entries afterwards.
#pragma once

#include <string>

#include "trellis/standin/TrellisStandin.h"

namespace host::trellis_hooks {

inline void SetBundleString(const std::u16string& fullKey, const std::u16string& text) {
  TrellisStandin::SetBundleString(fullKey, text);
}
inline bool SetConfig(const std::u16string& config, const std::u16string& field, IRZData* bag) {
  return TrellisStandin::SetConfigFieldData(config, field, bag);
}
inline void ClearBundleAndConfig() {
  TrellisStandin::ClearBundle();
  TrellisStandin::ClearConfig();
}

}  // namespace host::trellis_hooks
