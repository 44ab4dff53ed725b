// What the module's unit tests use of the stand-in host beyond the world fixture: the
// shared helpers (bags, handlers, replies), the wire-format byte writer and reader, the
// host's fakes by platform library and the stand-ins' control surfaces. Module tests
// include this header (never host/ headers directly), so the module's own folders name
// no host header.
#pragma once

#include "coreaid/standin/CoreAidStandin.h"
#include "host/HostKit.h"
#include "host/FramePackageMaker.h"
#include "host/HostWorld.h"
#include "host/LoopbackHttpServer.h"
#include "host/ServerReplies.h"
#include "host/TempFolder.h"
#include "host/WireBytes.h"
#include "host/fakes/EjbaseFakes.h"
#include "host/fakes/EjutilFakes.h"
#include "host/fakes/LwFakes.h"
#include "host/fakes/TrellisFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "trellis/standin/TrellisStandin.h"
#include "win32/standin/Win32Standin.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZVUserInfoStandin.h"
#include "zelvo/standin/ZVVideoStandin.h"
#include "zelvo/standin/ZelvoStandin.h"
