// CExtPointEntryBase is a template; this unit checks that its header stands alone.
#include "foundation/ExtPointEntryBase.h"
