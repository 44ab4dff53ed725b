/*
 * Sends one encoded command at a time through a pluggable transport and reports the outcome later
 * from the UI loop. Transmit encodes the request, records it as pending, calls the transport and
 * sets timers; whichever timer fires first runs Finish, which decodes the reply, lets the derived
 * job parse it and tells the callback. The pending record ties this together and must be cleared
 * before the callback runs. The single and batch jobs differ in how they attach a callback and
 * when a reply counts as finished. The codec base and the command builder give requests their
 * common head.
 */
#include "zelvo/CsJob.h"

#include <string>
#include <vector>

#include "standin/Journal.h"
#include "standin/UiLoop.h"
#include "trellis/RZData.h"
#include "zelvo/StandinState.h"

namespace {
// Timer ids are paired with the address of the pending request, so EraseAll on that address
// removes both timers.
constexpr std::uint32_t kReplyTimer = 1;
constexpr std::uint32_t kTimeoutTimer = 2;
// Starts at 1 because PendingSequence uses 0 for an idle job.
DWORD g_nextSequence = 1;
}  // namespace

// The request in flight. The job owns it (m_pending); the loop's callbacks reach it
// only through a weak pointer, so a job destroyed while busy takes its request with it
// and a late delivery finds nothing to report.
struct ZVCsJobBase::Pending {
  ZVCsJobBase* job = nullptr;  // the owner; cleared when it goes
  // Transmit encodes with this codec and Finish decodes the reply with the same object.
  ComPtr<ICmdCodec> codec;
  ComPtr<IRZData> request;
  ComPtr<IRZCallbackKey> callback;
  DWORD sequence = 0;

  // Decodes and parses a reply (replied) or reports the failure, then tells the callback.
  void Finish(bool replied, const std::vector<BYTE>& bytes) {
    ZVCsJobBase* owner = job;
    if (!owner) return;
    std::shared_ptr<Pending> self = owner->m_pending;  // keeps this alive to the end

    // Failure is the starting point: the failure event, with the request itself as the result.
    // These are replaced only after the reply has been decoded and parsed, so an undecodable reply
    // is reported just like a time-out.
    LONG event = owner->FailureEvent();
    ComPtr<IRZData> result = request;
    if (replied) {
      ComPtr<IRZBuffer> buffer;
      ComPtr<IRZData> reply;
      if (Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf()) &&
          SUCCEEDED(buffer->SetData(bytes.data(), static_cast<DWORD>(bytes.size()))) &&
          SUCCEEDED(codec->DecodeBuffer(buffer.Get(), reply.ReleaseAndGetAddressOf(), request.Get())) && reply) {
        LONG code = 0;
        ComPtr<IRZData> parsed;
        bool finished = true;
        if (SUCCEEDED(owner->OnReply(reply.Get(), request.Get(), &code, &parsed, &finished))) {
          if (!finished) {
            // The job stays busy here, with its callback in place, so further calls to Transmit
            // are refused until the time-out runs Finish.
            Standin::Record("zelvo", "ZVCsJobBase::Unfinished", "seq=" + std::to_string(sequence));
            return;  // the time-out stays pending
          }
          event = code;
          result = parsed;
        }
      }
    }

    Standin::UiLoop::Current().EraseAll(this);
    // Taken out first because a new request may replace m_pending during the callback. The
    // callback is the last step, and the owner is not touched after it.
    ComPtr<IRZCallbackKey> target = std::move(callback);
    DWORD seq = sequence;
    // Idle before the report, so the callback may send the next request.
    zelvo_standin::S().inFlight.erase(this);
    job = nullptr;
    owner->m_pending.reset();
    Standin::Record("zelvo", "ZVCsJobBase::Report", "seq=" + std::to_string(seq) + ", event=" + std::to_string(event));
    if (target) target->OnCallback(event, seq, result.Get());
  }
};

ZVCsJobBase::ZVCsJobBase() = default;

ZVCsJobBase::~ZVCsJobBase() {
  if (m_pending) {
    // With job cleared, Finish returns at once even if something still holds the request. The
    // callback is not told about a dropped request.
    m_pending->job = nullptr;
    Standin::UiLoop::Current().EraseAll(m_pending.get());
    zelvo_standin::S().inFlight.erase(m_pending.get());
    Standin::Record("zelvo", "ZVCsJobBase::Drop", "seq=" + std::to_string(m_pending->sequence));
  }
}

bool ZVCsJobBase::IsWorking() const { return m_pending != nullptr; }

void ZVCsJobBase::SetPendingCallback(IRZCallbackKey* callback) {
  if (m_pending) m_pending->callback = callback;
}

DWORD ZVCsJobBase::PendingSequence() const { return m_pending ? m_pending->sequence : 0; }

// S_OK means the request was accepted, not answered: a transport failure also arrives later
// through the callback. Refusals return an error and leave the job's pending request as it was.
HRESULT ZVCsJobBase::Transmit(IRZData* request, IRZCallbackKey* callback, DWORD* outSequence) {
  if (outSequence) *outSequence = 0;
  if (!request) {
    Standin::Record("zelvo", "ZVCsJobBase::Transmit", "refused: null request");
    return E_INVALIDARG;
  }
  if (m_pending) {
    Standin::Record("zelvo", "ZVCsJobBase::Transmit", "refused: busy");
    return E_FAIL;
  }
  WORD command = 0;
  if (FAILED(request->GetWord(u"wCsCmdNo:", &command))) {
    Standin::Record("zelvo", "ZVCsJobBase::Transmit", "refused: no command");
    return E_FAIL;
  }
  // The sub-command as the request carries it: the core's WORD head or a command's own
  // BYTE field.
  WORD subCommand = 0;
  // The sub-command is read just for the journal line below; the transport receives the command
  // and the encoded body.
  if (FAILED(request->GetWord(u"wSubCmd", &subCommand))) {
    BYTE byteSubCommand = 0;
    request->GetByte(u"cSubCmd", &byteSubCommand);
    subCommand = byteSubCommand;
  }

  auto pending = std::make_shared<Pending>();
  std::vector<BYTE> body;
  // Until the try block ends, the new request is held by a local pointer alone, so an exception
  // during encoding leaves the job idle.
  try {
    ComPtr<IRZBuffer> buffer;
    if (FAILED(CreateCodec(pending->codec.ReleaseAndGetAddressOf())) || !pending->codec ||
        FAILED(pending->codec->CodeRZData(request, buffer.ReleaseAndGetAddressOf())) || !buffer) {
      Standin::Record("zelvo", "ZVCsJobBase::Transmit", "refused: cannot encode, cmd=" + std::to_string(command));
      return E_FAIL;
    }
    DWORD size = 0;
    BYTE* data = nullptr;
    buffer->GetSize(&size);
    buffer->GetData(&data);
    // Copied because the buffer is released at the end of this block, before the transport runs.
    if (size && data) body.assign(data, data + size);
  } catch (...) {
    return E_FAIL;
  }

  pending->job = this;
  pending->request = request;
  pending->callback = callback;
  pending->sequence = g_nextSequence++;
  // Registered before the transport is called, so a nested Transmit on this job is refused as
  // busy.
  m_pending = pending;
  zelvo_standin::S().inFlight.insert(pending.get());
  if (outSequence) *outSequence = pending->sequence;
  Standin::Record("zelvo", "ZVCsJobBase::Transmit",
                  "cmd=" + std::to_string(command) + ", sub=" + std::to_string(subCommand) +
                      ", bytes=" + std::to_string(body.size()) + ", seq=" + std::to_string(pending->sequence));

  ZelvoStandin::TransportOutcome outcome;  // failure unless the transport says otherwise
  // Works on a copy of the transport, which therefore lasts through the call even if the shared
  // one is replaced meanwhile.
  if (auto transport = zelvo_standin::S().transport) {
    try {
      outcome = transport(command, body);
    } catch (...) {
      outcome = ZelvoStandin::TransportOutcome::Failure();
    }
  }

  // The transport may have run anything; deliver only if this request is still ours.
  if (m_pending != pending) return S_OK;
  Standin::UiLoop& loop = Standin::UiLoop::Current();
  std::weak_ptr<Pending> weak = pending;
  loop.SetTimeout(ZelvoStandin::kJobTimeoutMs, pending.get(), kTimeoutTimer, [weak] {
    if (auto p = weak.lock()) p->Finish(false, {});
  });
  using Kind = ZelvoStandin::TransportOutcome::Kind;
  // A silent outcome, or a delay equal to or above the time-out, gets no reply timer and ends
  // through the time-out. A failure uses the reply timer too, with replied false, so it is
  // reported after its own delay.
  if (outcome.kind != Kind::Silence && outcome.delayMs < ZelvoStandin::kJobTimeoutMs) {
    bool replied = outcome.kind == Kind::Reply;
    loop.SetTimeout(outcome.delayMs, pending.get(), kReplyTimer, [weak, replied, bytes = std::move(outcome.bytes)] {
      if (auto p = weak.lock()) p->Finish(replied, bytes);
    });
  }
  return S_OK;
}

HRESULT CZVCsSoloJobV::SendData(IRZData* request, IRZCallbackKey* callback, DWORD* outSequence) {
  if (outSequence) *outSequence = 0;
  if (!request) {
    Standin::Record("zelvo", "CZVCsSoloJobV::SendData", "refused: null request");
    return E_INVALIDARG;
  }
  return Transmit(request, callback, outSequence);
}

// A single job is complete after one reply, whatever ParseReply returns.
HRESULT CZVCsSoloJobV::OnReply(IRZData* reply, IRZData* request, LONG* event, ComPtr<IRZData>* result, bool* finished) {
  *finished = true;
  return ParseReply(reply, request, event, result->ReleaseAndGetAddressOf());
}

CZVCsBatJobV::CZVCsBatJobV() = default;
CZVCsBatJobV::~CZVCsBatJobV() = default;

// Sending takes two steps: this call goes out without a callback, and SaveCallbackPtr must follow
// before the loop delivers, or the report reaches nobody. When sending fails, m_context is kept
// because it may belong to a request still in flight.
HRESULT CZVCsBatJobV::InternalSendData(IRZData* request) {
  const HRESULT hr = Transmit(request, nullptr, nullptr);
  if (SUCCEEDED(hr)) m_context.Reset();  // the new request's owner comes with SaveCallbackPtr
  return hr;
}

void CZVCsBatJobV::SaveCallbackPtr(IRZCallbackKey* callback, IRZData* context, DWORD* outSequence) {
  if (outSequence) *outSequence = PendingSequence();
  // With nothing in flight the caller gets sequence 0, and neither callback nor context is stored.
  if (!IsWorking()) return;
  SetPendingCallback(callback);
  m_context = context;
}

HRESULT CZVCsBatJobV::OnReply(IRZData* reply, IRZData*, LONG* event, ComPtr<IRZData>* result, bool* finished) {
  BOOL done = TRUE;
  const HRESULT hr = ParseReply(&done, reply, m_context.Get(), event);
  *finished = done != FALSE;
  *result = reply;
  // An unfinished reply keeps the context.
  if (SUCCEEDED(hr) && *finished) m_context.Reset();
  return hr;
}

// The sub-command is coded ahead of the body, and SetDecodeStruct reads in the same order; the two
// must stay in step.
void CZVCmdCodecBase::SetCodeStruct() {
  CodeNumber(u"wSubCmd", CNT_WORD);
  CodeRequestBody();
}

void CZVCmdCodecBase::SetDecodeStruct(IRZData* reply) {
  DecodeNumber(u"wSubCmd", CNT_WORD);
  DecodeReplyBody(reply);
}

namespace ZVNetwork::API {
// On success the caller receives a reference it must release. On failure a non-null out is set to
// null, and the ComPtr frees the half-built bag.
bool CreateCmdData(WORD command, WORD subCommand, IRZData** out, IRZData* scene) {
  Standin::Record("zelvo", "ZVNetwork::API::CreateCmdData",
                  "cmd=" + std::to_string(command) + ", sub=" + std::to_string(subCommand) +
                      ", scene=" + (scene ? "bag" : "null"));
  if (!out) return false;
  *out = nullptr;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return false;
  bag->SetWord(u"wCsCmdNo:", command);
  bag->SetWord(u"wSubCmd", subCommand);
  if (scene) {
    // The scene's fields follow the head; they never replace the command or sub-command.
    if (FAILED(scene->CopyTo(bag.Get()))) return false;
    // Written again because CopyTo may have brought fields of the same name: a scene with
    // sub-command 7 and an argument of 3 must end up with 3.
    bag->SetWord(u"wCsCmdNo:", command);
    bag->SetWord(u"wSubCmd", subCommand);
  }
  *out = bag.Detach();
  return true;
}
}  // namespace ZVNetwork::API
