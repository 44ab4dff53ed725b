// The host application framework's pictures of a contact's head: the block mark, the
// classic gender heads and the status tags. Each answers a storage name of the host's
// resources ("sysres:ContactHead\..."). UI thread only.
#pragma once

#include "com/Com.h"
#include "trellis/RZString.h"

namespace Util::Contact::Head {
// The mark of a blocked (prevented) contact.
CRZStringW GetPreventTagFile();
// The classic head of a gender (0 not given, 1 male, 2 female; others as 0).
CRZStringW GetTraditionHeadFile(BYTE gender);
// The two tag files of a status (first: the list's small tag, second: the large head's):
// for a contact on a mobile client of kind, on the web client, and on the desktop client
// (30, 50, 60 and 70 have tags there; other statuses give two empty texts).
void GetMobileStatusTagFile(WORD status, DWORD kind, CRZStringW* first, CRZStringW* second);
void GetWebOstraStatusTagFile(WORD status, CRZStringW* first, CRZStringW* second);
void GetStatusTagFile(WORD status, CRZStringW* first, CRZStringW* second);
}  // namespace Util::Contact::Head
