/*
 * Plays the parties around the module's share-picture entry: the host that sends the picture, the
 * core's upload and publish services as scripted fakes, the HTTP server with the code picture, and
 * the user at the code window. RunShare prepares the services and replies first, then calls
 * SharePicture and follows the request through upload, first post, code prompt and second post to
 * the outcome callback. The user's part sits in a modal handler that runs nested inside
 * publisher->Reply, while the code window is up. With --cancel the path ends at that window, and
 * the absence of a second post and of a callback is what gets checked.
 */
#include "PublishScenario.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Scenario.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/ShareExtPoints.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/LoopbackHttpServer.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

constexpr GUID kShareEntry = MakeGuid("2C9E0866-FB8B-486D-8138-4F073B045B1D");
// The module's verification-code window, which the plug-in core gives out for the
// prompt's GUID.
constexpr GUID kVerifyCodeWnd = MakeGuid("63DD5EE9-436D-4E65-8A27-3499B2168456");
// The same path is used for the stored bytes, the image state, the share request and the scripted
// upload result, so these have to change together.
constexpr char16_t kPicturePath[] = u"UserDataImage:chat\\sent-picture.jpg";
constexpr char16_t kUploadedUrl[] = u"http://pic.zelvo.invalid/large/sent-picture.jpg";
// Typed into the code window and later expected unchanged in the resent post's bufVarified.
constexpr char kTypedCode[] = "k7m2";

using host::Utf16;
using host::Utf8;
using zvhost::Step;

// The host's callback of the share: keeps each outcome.
class CShareOutcome : public com::ComObject<IRZDataCallback> {
 public:
  // succeeded starts as FALSE, so a callback without a bag is kept as a failure. Outcomes are
  // appended rather than overwritten, which lets the check for exactly one outcome notice a second
  // callback.
  HRESULT STDMETHODCALLTYPE OnDataCallback(LONG code, IRZData* bag) override {
    BOOL succeeded = FALSE;
    if (bag) bag->GetBool(u"bSucceed", &succeeded);
    outcomes.push_back({code, succeeded != FALSE, Util::Data::GetRZDataStr(bag, u"strErrorText").str()});
    return S_OK;
  }
  struct Outcome {
    LONG code;
    bool succeeded;
    std::u16string error;
  };
  std::vector<Outcome> outcomes;
};

// A missing buffer and an empty one both give 0.
std::size_t BufferSize(IRZData* bag, LPCWSTR key) {
  return host::BufferOf(bag, key).value_or(std::vector<BYTE>{}).size();
}
// The spellings bVarified and bufVarified are the keys the bag really uses; correcting them here
// would make the lookups miss.
void PrintPost(IRZData* bag) {
  BYTE type = 0;
  BOOL verified = FALSE;
  bag->GetByte(u"cContentType", &type);
  bag->GetBool(u"bVarified", &verified);
  std::printf("   post: \"%s\", cContentType 0x%02X, bVarified %s, bufSign %zu bytes, bufVarified %zu bytes\n",
              Utf8(Util::Data::GetRZDataStr(bag, u"strContent").view()).c_str(), type, verified ? "TRUE" : "FALSE",
              BufferSize(bag, u"bufSign"), BufferSize(bag, u"bufVarified"));
}

std::vector<BYTE> SamplePicture() {
  std::ifstream in(ZV_SAMPLE_PICTURE, std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without a readable sample file a few bytes take its place, because the code window's check
  // demands a picture that is not empty.
  if (bytes.empty()) bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9};
  return bytes;
}

struct Options {
  bool cancel = false;
  std::string module = ZV_MODULE_PATH;
};

// Reads from argv[2] on. A --module at the very end has no value and is refused as a usage error.
bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cancel") {
      options->cancel = true;
    } else if (arg == "--module" && i + 1 < argc) {
      options->module = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A check whose failure would leave later steps without an object or a post to work on returns at
// once. Other failures are recorded in check and the run goes on, so one run can report several.
bool RunShare(host::HostWorld& world, bool cancel) {
  zvhost::Checks check;

  // The host's side: the core's services, the user, the picture, the code server.
  host::LoopbackHttpServer server;
  if (!check(server.IsRunning(), "no local HTTP server could be started")) return false;
  const std::vector<BYTE> codePicture = SamplePicture();
  // The cookie matters as much as the picture: the resent post must carry its value, 5f3a9c0e1b,
  // in bufSign, without the cookie's name or the attributes after the semicolon.
  server.ServeBody("/verify/code.jpg", std::string(codePicture.begin(), codePicture.end()),
                   {{"Content-Type", "image/jpeg"}, {"Set-Cookie", "verifysession=5f3a9c0e1b; Path=/; HttpOnly"}});
  auto publisher = com::MakeCom<host::CZVPublishServiceFake>();
  auto uploader = com::MakeCom<host::CZVImageUploadServiceFake>();
  world.RegisterService(PublishGuids::PublishService, static_cast<IZVPublishService*>(publisher.Get()));
  world.RegisterService(PublishGuids::ImageUploadService, static_cast<IZVImageUploadService*>(uploader.Get()));
  world.MapClassId(PublishGuids::VerifyCodePrompt, kVerifyCodeWnd);
  const std::u16string codeAddress = Utf16(server.Url("/verify/code.jpg"));
  // Queued before the share starts, so the answer is ready when the upload is asked for. The code
  // -2 goes with good results in this script, and the host's callback is expected to pass it on
  // too.
  uploader->QueueReply(-2, host::CZVImageUploadServiceFake::ResultBag(kPicturePath, kUploadedUrl).Get());
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
  ZelvoStandin::SetAllowSendPic(TRUE);
  ZelvoStandin::SetImageState(kPicturePath, 1);
  const std::vector<BYTE> picture = SamplePicture();
  // The picture is put in storage, and the user's status, the send permission and the image state
  // are set, before SharePicture is called, since the module checks the picture before it uploads
  // it.
  FS::WriteWholeFile(kPicturePath, picture.data(), picture.size());

  // The user in front of the code window: inside its modal run.
  bool windowShown = false;
  // Setting the handler runs nothing yet; its body is entered when the module puts up the code
  // window in step 4. It works on locals of RunShare by reference, which is how windowShown and
  // the checks get back out.
  LWStandin::SetModalHandler([&](IUnknown* window) -> LONG {
    windowShown = true;
    ComPtr<ILWImageElement> image = QueryAs<ILWImageElement>(LWStandin::Find(window, u"ValidateCodeImage").Get());
    CRZBSTR file;
    // The download needs the loop to turn while the window is modal, so the loop is run here until
    // the image element names a file, for at most 5000 ms. If that never happens, the comparison
    // below reports the failure.
    world.Loop().RunRealTime([&] { return image && SUCCEEDED(image->GetImageFile(&file)) && file.Length() > 0; }, 5000);
    std::vector<BYTE> shown;
    FS::ReadWholeFile(file.view(), &shown);
    std::printf("   the window shows the picture fetched from %s (%zu bytes, stored as %s)\n",
                Utf8(codeAddress).c_str(), shown.size(), Utf8(file.view()).c_str());
    check(!shown.empty() && shown == codePicture, "the code picture was not shown");
    ComPtr<ILWObject> ok = LWStandin::Find(window, u"Btn_OK");
    std::printf("   OK is %s while the box is empty\n", LWStandin::Enabled(ok.Get()) ? "enabled" : "disabled");
    // Called before either button is pressed, while the window is still there to be drawn; on the
    // OK path that is after typing, so the picture includes the code.
    auto picture = [&] {
      const std::string path = std::filesystem::absolute("zvhost-publish-code-window.png").string();
      std::string error;
      if (LWStandin::WritePicture(window, path, &error))
        std::printf("   picture of the window: %s\n", path.c_str());
      else
        check(false, ("no picture of the window: " + error).c_str());
    };
    if (cancel) {
      picture();
      std::printf("   the user presses Cancel\n");
      LWStandin::RaiseEvent(LWStandin::Find(window, u"Btn_Cancel").Get(), LWEvent::Click);
      return 0;
    }
    ComPtr<ILWObject> input = LWStandin::Find(window, u"InputEdit");
    if (ComPtr<ILWEditCtrl> edit = QueryAs<ILWEditCtrl>(input.Get())) edit->SetEditText(Utf16(kTypedCode).c_str());
    // The event is raised by hand once the text is in place; the state of OK printed next is read
    // after it.
    LWStandin::RaiseEvent(input.Get(), 448);
    std::printf("   the user types \"%s\": OK is %s\n", kTypedCode, LWStandin::Enabled(ok.Get()) ? "enabled" : "disabled");
    picture();
    std::printf("   the user presses OK\n");
    // Pressing OK is what lets the module send the post again, and this happens before the Reply
    // call of step 4 returns.
    LWStandin::RaiseEvent(ok.Get(), LWEvent::Click);
    return 0;
  });

  auto outcome = com::MakeCom<CShareOutcome>();
  {
    // The entry, handler and request pointers belong to this inner block, so the host has let go
    // of them before the plug-in is shut down and its leftovers are counted.
    Step(1, "The user sends a picture in a chat with \"share to microblog\" checked");
    ComPtr<IExtPointEntry> entry = world.Create<IExtPointEntry>(kShareEntry);
    ComPtr<IUnknown> handlerObject;
    if (entry)
      entry->GetExtPointHandler(&ShareExtPoints::CheckButtonPoint, 0, 0, handlerObject.ReleaseAndGetAddressOf());
    ComPtr<ISharePicCheckBtnHandler> handler = QueryAs<ISharePicCheckBtnHandler>(handlerObject.Get());
    if (!check(static_cast<bool>(handler), "the share-picture entry is not part of the module")) return false;
    ComPtr<IRZData> request;
    Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
    request->SetStr(u"strImagePath", kPicturePath);
    request->SetStr(u"strContent", u"Lunch with the team");
    // Despite its str prefix, this key holds the callback object, not a string.
    request->SetUnknown(u"strUploadImageCallback", static_cast<IRZDataCallback*>(outcome.Get()));
    // S_OK means that the share was accepted; whether it succeeded is heard later through the
    // callback.
    const HRESULT hr = handler->SharePicture(0, 0, request.Get(), 0);
    std::printf("   SharePicture(%s, \"Lunch with the team\"): %s\n", Utf8(kPicturePath).c_str(),
                hr == S_OK ? "S_OK" : "failed");
    check(hr == S_OK, "the share was refused");

    Step(2, "The module checks the picture and uploads it through the core's upload service");
    // The loop has not run since SharePicture, so the upload must have been requested inside that
    // call.
    if (check(uploader->Uploads().size() == 1, "nothing was uploaded")) {
      const auto& upload = uploader->Uploads()[0];
      std::printf("   UploadImages: %zu item, %s (cUploadType %d)\n", upload.paths.size(),
                  upload.paths.empty() ? "" : Utf8(upload.paths[0]).c_str(),
                  upload.uploadTypes.empty() ? 0 : upload.uploadTypes[0]);
    }
    // Waiting for an outcome as well as a post ends the wait early when the module gives up before
    // publishing, instead of using the full 5000 ms.
    world.Loop().RunRealTime([&] { return !publisher->Published().empty() || !outcome->outcomes.empty(); }, 5000);
    std::printf("   the service answers -2 with the address %s\n", Utf8(kUploadedUrl).c_str());

    Step(3, "The module publishes the post through the core's publish service");
    // The reply below is addressed to post 0, so there is no going on without it.
    if (!check(publisher->Published().size() == 1, "nothing was published")) return false;
    PrintPost(publisher->Published()[0].snapshot.Get());

    Step(4, "The server asks for a verification code; the module's code window fetches its picture");
    std::printf("   reply -2, cResult 104: a code is needed, its picture is at %s\n", Utf8(codeAddress).c_str());
    // The first argument is the index of the post being answered. The call returns after the code
    // window has closed and, on the OK path, after the resend has been recorded: the checks that
    // follow run without turning the loop.
    publisher->Reply(0, -2, host::CZVPublishServiceFake::ResultBag(104, codeAddress).Get());
    check(windowShown, "no code window was shown");
    std::printf("   the window closed; the picture was asked for %zu time(s), straight from the local server\n",
                server.RequestsFor("/verify/code.jpg").size());

    if (cancel) {
      Step(5, "The user cancelled: nothing more is published");
      // One post in total means that only the original went out.
      check(publisher->Published().size() == 1, "the post went out again");
      check(outcome->outcomes.empty(), "a cancelled verification reached the check button");
      std::printf("   posts sent: %zu; the check button hears nothing (a cancelled code is no error)\n",
                  publisher->Published().size());
    } else {
      Step(5, "The post goes out again with the code and is published");
      if (check(publisher->Published().size() == 2, "the post did not go out again")) {
        IRZData* resent = publisher->Published()[1].snapshot.Get();
        PrintPost(resent);
        // Contents are read from snapshot, but identity is judged by bag: the resend is expected
        // to reuse the first request's bag instead of building a new one.
        const bool sameBag = publisher->Published()[1].bag == publisher->Published()[0].bag;
        const bool carries = host::BufferText(resent, u"bufVarified") == kTypedCode &&
                             host::BufferText(resent, u"bufSign") == "5f3a9c0e1b";
        std::printf("   the same request bag: %s; it carries the typed code and the picture's cookie value: %s\n",
                    sameBag ? "yes" : "no", carries ? "yes" : "no");
        check(sameBag && carries, "the resend does not carry the code and the cookie");
        std::printf("   reply -2, cResult 0: published\n");
        // Index 1 is the resend. Both replies carry the code -2 and differ in cResult: 104 asked
        // for a code, 0 means published.
        publisher->Reply(1, -2, host::CZVPublishServiceFake::ResultBag(0).Get());
      }
    }

    Step(6, "The host's callback hears the outcome");
    // With --cancel the short circuit skips the check, because having no outcome is then the
    // expected result.
    if (!cancel && check(outcome->outcomes.size() == 1, "no outcome reached the host")) {
      const auto& got = outcome->outcomes[0];
      std::printf("   OnDataCallback(%d, {extId, bSucceed %s})\n", static_cast<int>(got.code),
                  got.succeeded ? "TRUE" : "FALSE");
      check(got.code == -2 && got.succeeded, "the share did not succeed");
    } else if (cancel) {
      std::printf("   no callback, as expected\n");
    }
    // The release itself is done by the end of the block just below.
    std::printf("   the host releases the entry\n");
  }
  LWStandin::SetModalHandler(nullptr);
  // The fakes are told to forget before RunInWorld shuts the plug-in down and looks for references
  // left in the host.
  publisher->Forget();
  uploader->Forget();
  return check.Ok();
}

}  // namespace

int RunPublishScenario(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: zvhost publish [--cancel] [--module PATH]\n");
    return 2;
  }
  std::printf("ZVMisc on the stand-in host: a chat picture shared to the microblog%s\n",
              options.cancel ? " (the user cancels the verification code)" : "");
  // The shutdown is numbered 7 because RunShare prints steps 1 to 6.
  return zvhost::RunInWorld(options.module, 7, [&](host::HostWorld& world) { return RunShare(world, options.cancel); });
}
