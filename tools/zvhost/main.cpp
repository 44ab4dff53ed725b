// zvhost: a command-line host. It makes one stand-in host world, loads the built module
// the way the host does (dlopen and the COM entry points) and runs a scenario against it,
// printing each step as a person would want to read it.
//
//   zvhost [--peer UIN] [--refuse] [--module PATH]
//   zvhost picture ...   (the picture scenario, PictureScenario.h)
//
// The scenario: load the module, ask it for every class of its table, then drive one
// temporary-session signature exchange (command 434, sub-command 17) against the scripted
// microblog server. --refuse makes the server refuse the signature. The exit status is
// non-zero when any step failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/C2CSigJob.h"
#include "host/HostWorld.h"
#include "host/ModuleLoader.h"
#include "host/WireBytes.h"
#include "module/ClassIds.h"
#include "PictureScenario.h"
#include "trellis/RZString.h"

namespace {

struct Options {
  DWORD peer = 20110517;
  bool refuse = false;
  std::string module = ZV_MODULE_PATH;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--peer" && i + 1 < argc) {
      char* end = nullptr;
      unsigned long v = std::strtoul(argv[++i], &end, 10);
      if (!end || *end || v == 0 || v > 0xFFFFFFFFul) return false;
      options->peer = static_cast<DWORD>(v);
    } else if (arg == "--refuse") {
      options->refuse = true;
    } else if (arg == "--module" && i + 1 < argc) {
      options->module = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

const char* HResultText(HRESULT hr) {
  switch (hr) {
    case S_OK: return "S_OK";
    case S_FALSE: return "S_FALSE";
    case E_FAIL: return "E_FAIL";
    case E_INVALIDARG: return "E_INVALIDARG";
    case E_POINTER: return "E_POINTER";
    case CLASS_E_CLASSNOTAVAILABLE: return "CLASS_E_CLASSNOTAVAILABLE";
    case CLASS_E_NOAGGREGATION: return "CLASS_E_NOAGGREGATION";
    default: return "an error";
  }
}

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

// The owner of the signature request: keeps the outcome the job reports.
class CSignatureOwner : public com::ComObject<IRZCallbackKey> {
 public:
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD, IRZData* bag) override {
    done = true;
    event = code;
    reply = bag;
    return S_OK;
  }
  bool done = false;
  LONG event = 0;
  ComPtr<IRZData> reply;
};

// The scripted server's answer to 434/17: the signature of the peer named in the
// request, or a refusal.
host::ServerAnswer AnswerSignature(const std::vector<BYTE>& body, bool refuse) {
  host::WireReader request(body);
  const BYTE subCommand = request.Byte();
  const DWORD uin = request.DWord();
  if (request.Failed() || subCommand != C2CSig::kSubCommand) return host::ServerAnswer::Failure();
  host::WireWriter reply;
  reply.Byte(subCommand);
  if (refuse) {
    reply.Byte(1).DWord(0x6F).StringW(u"temporary session not allowed", host::WireWriter::WordHead);
  } else {
    std::vector<BYTE> signature(24);
    for (std::size_t i = 0; i < signature.size(); ++i) signature[i] = static_cast<BYTE>(uin >> (i % 4 * 8) ^ (i * 37));
    reply.Byte(0).DWord(uin).Byte(C2CSig::kC2CType).Byte(C2CSig::kServiceType);
    reply.Buffer(signature, host::WireWriter::ByteHead).Buffer({0x01, 0x02}, host::WireWriter::ByteHead);
    reply.Buffer({}, host::WireWriter::ByteHead);
  }
  return host::ServerAnswer::Reply(reply.Take(), 120);
}

int Step(int n, const char* what) {
  std::printf("\n%d. %s\n", n, what);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "picture") == 0) return RunPictureScenario(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: zvhost [--peer UIN] [--refuse] [--module PATH]\n");
    return 2;
  }
  bool ok = true;
  std::printf("ZVMisc on the stand-in host: temporary-session signature for peer %u%s\n", options.peer,
              options.refuse ? " (the server refuses)" : "");

  Step(1, "The host loads the module");
  host::ModuleLoader loader(options.module);
  if (!loader.IsLoaded()) {
    std::printf("   could not load %s: %s\n", options.module.c_str(), loader.Error().c_str());
    return 1;
  }
  std::printf("   loaded %s\n", options.module.c_str());

  {
    host::HostWorld world(loader.Entry());
    std::printf("   plug-in id \"%s\", storage root %s\n", Utf8(world.PluginId()).c_str(), world.StorageRoot().c_str());

    Step(2, "The host asks the module for each of its classes");
    int available = 0, total = 0;
    const auto ask = [&](const GUID& clsid, const char* name) {
      ++total;
      ComPtr<IClassFactory> factory;
      HRESULT hr = loader.Entry().getClassObject(clsid, IID_OF(IClassFactory), factory.ReleaseAndGetVoidAddressOf());
      if (SUCCEEDED(hr)) {
        ComPtr<IUnknown> object;
        hr = factory->CreateInstance(nullptr, IID_OF(IUnknown), object.ReleaseAndGetVoidAddressOf());
        std::printf("   %-32s %s: created, %s\n", name, GuidToString(clsid).c_str(), HResultText(hr));
        if (SUCCEEDED(hr)) ++available;
        else ok = false;
      }
    };
#define ZV_ASK(Name) ask(ClassIds::Name, #Name);
    ZV_CLASS_TABLE(ZV_ASK)
#undef ZV_ASK
    std::printf("   %d of %d classes are part of this build; the others answer CLASS_E_CLASSNOTAVAILABLE\n", available,
                total);
    std::printf("   DllCanUnloadNow: %s\n", HResultText(loader.Entry().canUnloadNow()));

    Step(3, "The chat session asks the microblog server for the temporary-session signature");
    const bool refuse = options.refuse;
    world.Server().On(C2CSig::kCommand, [refuse](const std::vector<BYTE>& body) { return AnswerSignature(body, refuse); });
    auto owner = com::MakeCom<CSignatureOwner>();
    {
      CC2CSigJob job;
      HRESULT hr = job.SendC2CSigRequest(options.peer, owner.Get(), nullptr);
      std::printf("   request 434/17 for peer %u: %s\n", options.peer, HResultText(hr));
      auto requests = world.Server().RequestsFor(C2CSig::kCommand);
      if (!requests.empty()) std::printf("   on the wire: %zu bytes of request body\n", requests.back().body.size());
      if (FAILED(hr)) ok = false;
      world.Loop().RunRealTime([&] { return owner->done; }, 5000);
    }

    Step(4, "The outcome reaches the chat session");
    if (!owner->done) {
      std::printf("   no outcome arrived\n");
      ok = false;
    } else if (owner->event == -2) {
      DWORD uin = 0;
      owner->reply->GetDWord(u"dwUin", &uin);
      ComPtr<IRZBuffer> signature;
      DWORD size = 0;
      if (SUCCEEDED(owner->reply->GetBuffer(u"buffSigVendrix", signature.ReleaseAndGetAddressOf())) && signature)
        signature->GetSize(&size);
      std::printf("   event -2 (success): peer %u, a signature of %u bytes (its bytes are not shown)\n", uin, size);
      if (uin != options.peer || size == 0) ok = false;
    } else {
      DWORD error = 0;
      owner->reply->GetDWord(u"dwError", &error);
      std::printf("   event %d (failure): server error %u \"%s\"; the window goes on without a signature\n",
                  owner->event, error, Utf8(Util::Data::GetRZDataStr(owner->reply.Get(), u"strError").view()).c_str());
      ok = false;
    }
    owner.Reset();

    Step(5, "The host shuts the plug-in down");
    world.Shutdown();
    const std::string leftovers = world.LeftoverReferences();
    std::printf("   left behind in the host: %s\n", leftovers.empty() ? "nothing" : leftovers.c_str());
    if (!leftovers.empty()) ok = false;
  }
  const HRESULT unload = loader.Entry().canUnloadNow();
  std::printf("   DllCanUnloadNow: %s\n", HResultText(unload));
  if (unload != S_OK) ok = false;

  std::printf("\n%s\n", ok ? "All steps succeeded." : "A step failed.");
  return ok ? 0 : 1;
}
