// The sockets of the loopback HTTP server, in the operating system's own way: POSIX
// sockets here, Winsock on Windows. Sockets are non-blocking; every wait also ends when
// the server's stop signal is raised. Only standard types cross this header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::loopback {

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// WouldBlock: nothing can move now (or, on a blocking socket, within its time-out);
// Closed: the peer ended the stream; Failed: the connection broke.
enum class Io { Done, WouldBlock, Closed, Failed };
enum class Wait { Ready, TimedOut, Stopped };

// Raised once, seen by every wait from then on.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool Valid() const { return m_read != kNoSocket; }
  void Raise();
  bool Raised() const;
  Socket Handle() const { return m_read; }

 private:
  Socket m_read = kNoSocket;
  Socket m_write = kNoSocket;
};

// A listener on 127.0.0.1 at an ephemeral port; kNoSocket when none can be had.
Socket Listen(std::uint16_t* port);
// The next waiting connection, or kNoSocket.
Socket Accept(Socket listener);
// A blocking client connected to 127.0.0.1:port whose receives give up after
// receiveTimeoutMs (tests use it so that a faulty server fails instead of hanging them).
Socket Connect(std::uint16_t port, int receiveTimeoutMs);
// Moves at most size bytes; *moved is set when Done.
Io Receive(Socket socket, char* data, std::size_t size, std::size_t* moved);
Io Send(Socket socket, const char* data, std::size_t size, std::size_t* moved);
// No more sending; the peer sees the end of the stream.
void ShutdownSend(Socket socket);
void Close(Socket socket);

// Until the socket is readable (writable with forWrite, and also on an error or hang-up),
// timeoutMs pass (-1: no limit) or stop is raised.
Wait WaitFor(Socket socket, bool forWrite, int timeoutMs, const StopSignal& stop);
// Waits timeoutMs unless the peer hangs up or stop is raised first; Ready then means the
// peer hung up.
Wait Pause(Socket client, int timeoutMs, const StopSignal& stop);

}  // namespace host::loopback
