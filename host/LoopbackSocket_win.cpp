/*
 * Implements TCP limited to the loopback address on Winsock: the listener and the clients it
 * accepts are non-blocking and are waited on with WSAPoll, while a socket from Connect blocks
 * under a receive time-out. WaitFor and Pause poll the caller's socket together with the stop
 * signal's datagram socket, so raising the signal ends them early. Winsock results are folded into
 * Io and Wait values, and kNoSocket stands for no socket. Winsock is started by whichever of
 * StopSignal, Listen or Connect runs first; the other functions work on sockets these have made.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "host/LoopbackSocket.h"

namespace host::loopback {

namespace {

SOCKET Sock(Socket s) { return static_cast<SOCKET>(s); }
Socket FromSock(SOCKET s) { return s == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(s); }

// The static's initialiser runs once even when several threads arrive together. Its result is
// kept, so after a failed WSAStartup later calls return false without trying again.
bool Started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool NonBlocking(SOCKET s) {
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) == 0;
}

// port must already be in network byte order. 0 is the same in either order and lets bind choose a
// free port.
sockaddr_in Loopback(u_short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = port;
  return address;
}

// Transfers take int counts: at most 1 MiB at a time.
int Piece(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, 1 << 20)); }

// What a recv or send that moved n bytes means; a time-out of a blocking socket is
// WouldBlock, as it is on POSIX.
Io Outcome(int n, std::size_t* moved) {
  if (n > 0) {
    *moved = static_cast<std::size_t>(n);
    return Io::Done;
  }
  if (n == 0) return Io::Closed;
  // Has to be read before another Winsock call on this thread replaces it. *moved is written for
  // Done alone, so it means nothing after another result.
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK || error == WSAETIMEDOUT ? Io::WouldBlock : Io::Failed;
}

// The stop signal must be the last entry. It wins over a socket that is ready at the same moment,
// and a failed WSAPoll also counts as Stopped, so a waiting loop ends instead of spinning.
Wait Poll(WSAPOLLFD* fds, ULONG count, int timeoutMs) {
  const int n = WSAPoll(fds, count, timeoutMs);
  if (n < 0) return Wait::Stopped;
  if (n == 0) return Wait::TimedOut;
  return (fds[count - 1].revents & POLLRDNORM) ? Wait::Stopped : Wait::Ready;
}

}  // namespace

// A datagram socket on loopback that its partner sends one byte to: readable from then
// on, as the byte is never read.
StopSignal::StopSignal() {
  if (!Started()) return;
  SOCKET read = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  SOCKET write = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in address = Loopback(0);
  int size = sizeof address;
  // bind picks the port, getsockname writes it back into address, and connect makes it the fixed
  // destination, so Raise can use a plain send.
  if (read == INVALID_SOCKET || write == INVALID_SOCKET ||
      bind(read, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(read, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      connect(write, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The members are set only once the whole pair works, so after a failure both sockets are
    // closed here and nowhere else.
    if (read != INVALID_SOCKET) closesocket(read);
    if (write != INVALID_SOCKET) closesocket(write);
    return;
  }
  m_read = FromSock(read);
  m_write = FromSock(write);
}

StopSignal::~StopSignal() {
  if (m_read != kNoSocket) closesocket(Sock(m_read));
  if (m_write != kNoSocket) closesocket(Sock(m_write));
}

// Does nothing when the pair was not made. Raising again just queues another byte; a single unread
// one keeps the signal up.
void StopSignal::Raise() {
  const char byte = 1;
  if (m_write != kNoSocket) send(Sock(m_write), &byte, 1, 0);
}

bool StopSignal::Raised() const {
  // The time-out of 0 in the poll makes this a test that does not wait.
  WSAPOLLFD p{Sock(m_read), POLLRDNORM, 0};
  return WSAPoll(&p, 1, 0) > 0;
}

Socket Listen(std::uint16_t* port) {
  if (!Started()) return kNoSocket;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  sockaddr_in address = Loopback(0);  // ephemeral
  int size = sizeof address;
  // Port 0 was bound, so the real port is known only after getsockname. *port is written on
  // success alone.
  if (!NonBlocking(s) || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return FromSock(s);
}

// The listener does not block, so kNoSocket means either that no connection is waiting or that
// accept failed.
Socket Accept(Socket listener) {
  SOCKET client = accept(Sock(listener), nullptr, nullptr);
  if (client == INVALID_SOCKET) return kNoSocket;
  if (!NonBlocking(client)) {
    closesocket(client);
    return kNoSocket;
  }
  return FromSock(client);
}

Socket Connect(std::uint16_t port, int receiveTimeoutMs) {
  if (!Started()) return kNoSocket;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  const DWORD timeout = static_cast<DWORD>(receiveTimeoutMs);
  // Windows takes this time-out as a DWORD of milliseconds, and 0 means no limit. When it runs
  // out, Receive returns WouldBlock.
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  sockaddr_in address = Loopback(htons(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  return FromSock(s);
}

Io Receive(Socket socket, char* data, std::size_t size, std::size_t* moved) {
  return Outcome(recv(Sock(socket), data, Piece(size), 0), moved);
}

Io Send(Socket socket, const char* data, std::size_t size, std::size_t* moved) {
  // May send less than size, because of the 1 MiB cap or a full send buffer; the caller goes on
  // from *moved.
  return Outcome(send(Sock(socket), data, Piece(size), 0), moved);
}

void ShutdownSend(Socket socket) { shutdown(Sock(socket), SD_SEND); }

void Close(Socket socket) { closesocket(Sock(socket)); }

Wait WaitFor(Socket socket, bool forWrite, int timeoutMs, const StopSignal& stop) {
  const SHORT events = forWrite ? POLLWRNORM : POLLRDNORM;
  WSAPOLLFD p[2] = {{Sock(socket), events, 0}, {Sock(stop.Handle()), POLLRDNORM, 0}};
  const Wait w = Poll(p, 2, timeoutMs);
  if (w != Wait::Ready) return w;
  // A hang-up or an error counts as ready, so that the caller's next Receive or Send reports it.
  return (p[0].revents & (events | POLLHUP | POLLERR)) ? Wait::Ready : Wait::TimedOut;
}

// Winsock has no "peer hung up" event: the client is readable then, and a peek reads
// the end of the stream. Data the client sends meanwhile does not end the pause.
Wait Pause(Socket client, int timeoutMs, const StopSignal& stop) {
  // The end is fixed once, so data arriving midway does not lengthen the pause: with 500 ms and
  // data after 200, the second wait gets 300.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  bool watchClient = true;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    // The comparison comes first because the unsigned difference would wrap once the deadline has
    // passed.
    const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
    WSAPOLLFD p[2] = {{Sock(client), POLLRDNORM, 0}, {Sock(stop.Handle()), POLLRDNORM, 0}};
    // p + 1 keeps the stop signal as the last entry, as Poll requires.
    const Wait w = watchClient ? Poll(p, 2, left) : Poll(p + 1, 1, left);
    if (w != Wait::Ready) return w;
    char byte;
    // The peek leaves the byte in the socket for a later Receive.
    const int n = recv(Sock(client), &byte, 1, MSG_PEEK);
    if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) return Wait::Ready;
    // Unread data keeps the socket readable, so watching it further would make the loop spin.
    watchClient = false;  // data, not a hang-up: only the stop signal can end the pause now
  }
}

}  // namespace host::loopback
