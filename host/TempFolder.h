// A fresh folder of its own under the system's temporary folder, for a world's storage
// root or a test's files. The caller removes it.
#pragma once

#include <string>

namespace host {

// The new folder's UTF-8 path; throws std::runtime_error when none can be made.
std::string MakeTempFolder(const std::string& prefix);

}  // namespace host
