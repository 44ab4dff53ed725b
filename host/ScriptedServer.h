// The scripted microblog server behind the stand-in core's transport. A test (or zvhost)
// scripts each command's answer as a function of the request body: reply bytes, a
// failure, or silence (the job then times out). Every request is recorded with its
// command and its bytes, scripted or not. An unscripted command fails.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "zelvo/standin/ZelvoStandin.h"

namespace host {

using ServerAnswer = ZelvoStandin::TransportOutcome;

struct ServerRequest {
  WORD command = 0;
  std::vector<BYTE> body;
  std::uint64_t at = 0;  // loop time of the request
};

class ScriptedServer {
 public:
  using Handler = std::function<ServerAnswer(const std::vector<BYTE>& body)>;

  // Replaces the script of command.
  void On(WORD command, Handler handler);
  // Shorthands: one fixed answer for every request of command.
  void Reply(WORD command, std::vector<BYTE> body, std::uint32_t delayMs = 0);
  void Fail(WORD command, std::uint32_t delayMs = 0);
  void Silence(WORD command);
  void Forget(WORD command);

  const std::vector<ServerRequest>& Requests() const { return m_requests; }
  std::vector<ServerRequest> RequestsFor(WORD command) const;
  void ClearRequests() { m_requests.clear(); }
  // Scripts and records gone.
  void Clear();

  // The transport entry: records the request and answers by the script.
  ServerAnswer Handle(WORD command, const std::vector<BYTE>& body);

 private:
  std::map<WORD, Handler> m_handlers;
  std::vector<ServerRequest> m_requests;
};

}  // namespace host
