// Test seam of the class table: lets a unit test stand a creator in for a class that is
// not part of this build (or replace one). Product code never calls it.
#pragma once

#include "module/ZVMiscModule.h"

namespace zvmisc {
// Sets the creator of the entry called name; returns the previous creator.
InstanceCreator SetCreatorForTesting(ClassName name, InstanceCreator create);
}  // namespace zvmisc
