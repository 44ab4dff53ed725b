#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "host/LoopbackSocket.h"

namespace host::loopback {

namespace {
int Fd(Socket s) { return static_cast<int>(s); }

// What a recv or send that moved n bytes means.
Io Outcome(ssize_t n, std::size_t* moved) {
  if (n > 0) {
    *moved = static_cast<std::size_t>(n);
    return Io::Done;
  }
  if (n == 0) return Io::Closed;
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::WouldBlock : Io::Failed;
}

Wait Poll(pollfd* fds, int count, int timeoutMs) {
  for (;;) {
    const int n = ::poll(fds, static_cast<nfds_t>(count), timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Wait::Stopped;
    if (n == 0) return Wait::TimedOut;
    return (fds[count - 1].revents & POLLIN) ? Wait::Stopped : Wait::Ready;
  }
}
}  // namespace

StopSignal::StopSignal() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_read = fds[0];
  m_write = fds[1];
}

StopSignal::~StopSignal() {
  if (m_read != kNoSocket) ::close(Fd(m_read));
  if (m_write != kNoSocket) ::close(Fd(m_write));
}

void StopSignal::Raise() {
  const char byte = 1;
  while (m_write != kNoSocket && ::write(Fd(m_write), &byte, 1) < 0 && errno == EINTR) {
  }
}

bool StopSignal::Raised() const {
  pollfd p{Fd(m_read), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

Socket Listen(std::uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // ephemeral
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

Socket Accept(Socket listener) {
  const int client = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return client < 0 ? kNoSocket : client;
}

Socket Connect(std::uint16_t port, int receiveTimeoutMs) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  timeval timeout{receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  return fd;
}

Io Receive(Socket socket, char* data, std::size_t size, std::size_t* moved) {
  return Outcome(::recv(Fd(socket), data, size, 0), moved);
}

Io Send(Socket socket, const char* data, std::size_t size, std::size_t* moved) {
  return Outcome(::send(Fd(socket), data, size, MSG_NOSIGNAL), moved);
}

void ShutdownSend(Socket socket) { ::shutdown(Fd(socket), SHUT_WR); }

void Close(Socket socket) { ::close(Fd(socket)); }

Wait WaitFor(Socket socket, bool forWrite, int timeoutMs, const StopSignal& stop) {
  const short events = forWrite ? POLLOUT : POLLIN;
  pollfd p[2] = {{Fd(socket), events, 0}, {Fd(stop.Handle()), POLLIN, 0}};
  const Wait w = Poll(p, 2, timeoutMs);
  if (w != Wait::Ready) return w;
  return (p[0].revents & (events | POLLHUP | POLLERR)) ? Wait::Ready : Wait::TimedOut;
}

Wait Pause(Socket client, int timeoutMs, const StopSignal& stop) {
  pollfd p[2] = {{Fd(client), POLLRDHUP, 0}, {Fd(stop.Handle()), POLLIN, 0}};
  return Poll(p, 2, timeoutMs);
}

}  // namespace host::loopback
