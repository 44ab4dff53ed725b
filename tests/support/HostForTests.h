// What the module's unit tests use of the stand-in host beyond the world fixture: the
// wire-format byte writer and reader, the host's recording fakes and the stand-ins'
// control surfaces. Module tests include this header (never host/ headers directly), so
// the module's own folders name no host header.
#pragma once

#include "host/HostWorld.h"
#include "host/LoopbackHttpServer.h"
#include "host/WireBytes.h"
#include "host/fakes/ChatFakes.h"
#include "host/fakes/EJDataReportServiceFake.h"
#include "host/fakes/PublishFakes.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZelvoStandin.h"
