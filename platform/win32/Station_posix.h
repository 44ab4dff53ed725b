// Private to the operating-system stand-in's POSIX forms: names on the window station
// and the descriptors behind them.
//
// Every name lives in the abstract socket namespace as "zvstation/<station>/<kind>/<name>"
// (kind "win" for top-level windows, "msg" for message-only windows, "idle" for the idle
// reports of children), so it vanishes with the process that holds it and never touches
// the file system. Descriptors are opened close-on-exec.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <string_view>

namespace win32posix {

// The environment variables that children inherit: the station's name, and where the
// child reports that its message loop waits for input.
inline constexpr char kStationVariable[] = "ZV_WINDOW_STATION";
inline constexpr char kIdleVariable[] = "ZV_INPUT_IDLE";

std::string StationName();

struct Address {
  sockaddr_un addr{};
  socklen_t length = 0;
  std::string name;  // without the leading NUL, as it is passed on
};
// The station name of kind and name; false when it does not fit a socket address.
bool MakeAddress(std::string_view kind, std::string_view name, Address* out);
// An abstract address from its name as passed on (the text after the leading NUL).
bool AddressFromName(std::string_view name, Address* out);

// The process id of the peer of a connected socket; 0 when unknown.
int PeerProcessId(int fd);

}  // namespace win32posix
