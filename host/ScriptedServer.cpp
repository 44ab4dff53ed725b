/*
 * Answers requests from a table with one handler per command and keeps a log of them. Reply, Fail
 * and Silence wrap a fixed answer in a handler and go through On, so the latest script of a
 * command wins.
 */
#include "host/ScriptedServer.h"

#include "standin/UiLoop.h"

namespace host {

void ScriptedServer::On(WORD command, Handler handler) { m_handlers[command] = std::move(handler); }

void ScriptedServer::Reply(WORD command, std::vector<BYTE> body, std::uint32_t delayMs) {
  // The handler owns the body and builds a new answer from it each time, so the reply can be given
  // repeatedly.
  On(command, [body = std::move(body), delayMs](const std::vector<BYTE>&) { return ServerAnswer::Reply(body, delayMs); });
}

void ScriptedServer::Fail(WORD command, std::uint32_t delayMs) {
  On(command, [delayMs](const std::vector<BYTE>&) { return ServerAnswer::Failure(delayMs); });
}

void ScriptedServer::Silence(WORD command) {
  On(command, [](const std::vector<BYTE>&) { return ServerAnswer::Silence(); });
}

void ScriptedServer::Forget(WORD command) { m_handlers.erase(command); }

std::vector<ServerRequest> ScriptedServer::RequestsFor(WORD command) const {
  std::vector<ServerRequest> out;
  for (const auto& r : m_requests)
    if (r.command == command) out.push_back(r);
  return out;
}

void ScriptedServer::Clear() {
  m_handlers.clear();
  m_requests.clear();
}

ServerAnswer ScriptedServer::Handle(WORD command, const std::vector<BYTE>& body) {
  // Logged before the lookup, so a handler already finds its own request in the log.
  m_requests.push_back({command, body, Standin::UiLoop::Current().Now()});
  auto it = m_handlers.find(command);
  // An empty handler counts as unscripted; calling it would throw.
  if (it == m_handlers.end() || !it->second) return ServerAnswer::Failure();
  // A copy: the script may re-script its own command while it runs.
  Handler handler = it->second;
  return handler(body);
}

}  // namespace host
