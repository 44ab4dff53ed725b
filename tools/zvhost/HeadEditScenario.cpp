#include "HeadEditScenario.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "Scenario.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "headedit/CHFrameConfig.h"
#include "headedit/CHFramePackage.h"
#include "headedit/FSImageFile.h"
#include "headedit/HeadImageEditorCore.h"
#include "headedit/PictureFilterEngine.h"
#include "host/FramePackageMaker.h"
#include "host/HostWorld.h"
#include "host/LoopbackHttpServer.h"
#include "host/ServerReplies.h"
#include "host/fakes/TrellisFakes.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

constexpr GUID kFrameStore = MakeGuid("9D45FC8E-9FF7-4927-ACD0-A0F2CA569E8F");    // CCHDataStorageMgr
constexpr GUID kFrameManager = MakeGuid("06212CA1-EFF3-4CB6-A003-C8B2B760F145");  // CCHNetWorkMgr
constexpr GUID kUserDataStore = MakeGuid("36E6FF01-0B47-460C-83F8-D7FE4628D3EE");
constexpr int kFilterIndex = 1;

struct Options {
  std::string in = ZV_SAMPLE_PICTURE;
  std::string out = "zvhost-headedit.jpg";
  std::string module = ZV_MODULE_PATH;
};

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

CRZStringW OsName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return CRZStringW(u"OSRoot:") + Util::Convert::Utf8ToUtf16(error ? path : absolute.string());
}

// The editor control's part that the scenario plays: it prints what the control would do.
class ScenarioHost : public IHeadEditorCoreHost {
 public:
  void OnEditChanged() override { ++changes; }
  void ResetPanels() override {}
  void SetShadeSelectionWidth(LONG width) override { shadeWidth = width; }
  void SetDecorateSource(LONG, CxImage*) override {}
  int changes = 0;
  LONG shadeWidth = 0;
};

DWORD StoredStamp(ICHDataStorage* store) {
  DWORD stamp = 0;
  CRZStringW url, hash;
  store->Read(&stamp, &url, &hash);
  return stamp;
}

bool LogHas(std::u16string_view text) {
  for (const auto& line : TrellisStandin::LogLines())
    if (line.text.find(text) != std::u16string::npos) return true;
  return false;
}

void PrintFolder(const CRZStringW& folder) {
  std::printf("   %s:", Utf8(folder.view()).c_str());
  for (const CRZStringW& name : FS::ListDirectory(folder.view())) std::printf(" %s", Utf8(name.view()).c_str());
  std::printf("\n");
}

bool Run(host::HostWorld& world, const Options& options) {
  zvhost::Checks check;
  host::LoopbackHttpServer http;
  if (!check(http.IsRunning(), "no loopback HTTP server")) return false;
  world.InstallFakeService<host::CUserDataStoreFake>(kUserDataStore);
  ComPtr<ICHDataStorage> store = world.Create<ICHDataStorage>(kFrameStore);
  ComPtr<ICHNetWorkMgr> manager = world.Create<ICHNetWorkMgr>(kFrameManager);
  if (!check(store && manager, "the module made no frame-package manager or store")) return false;
  world.RegisterService(IID_OF(ICHDataStorage), store.Get());
  world.RegisterService(IID_OF(ICHNetWorkMgr), manager.Get());
  QueryAs<IZVServiceObject>(manager.Get())->Init();
  const DWORD self = CoreAidStandin::kDefaultSelfUin;

  // A check as the head page starts it: the stored stamp and the member flag.
  auto startCheck = [&] {
    DWORD stamp = 0;
    CRZStringW url, hash;
    store->Read(&stamp, &url, &hash);
    std::printf("   the host asks for the package state (stored stamp %u)\n", static_cast<unsigned>(stamp));
    manager->FetchBasicInfo(self, 0, stamp);
  };

  zvhost::Step(1, "The server offers the frame package (467/1) and the loopback server holds it");
  const std::string zip = host::ZipBytes(host::FramePackageEntries({"gold", "leaf", "wave"}));
  const std::string hash = host::Md5Hex(zip);
  http.ServeBody("/CustomHeadFrame.zip", zip);
  world.Server().Reply(host::kFramePackageCommand,
                       host::FramePackageReply(self, 0, 1, http.Url("/CustomHeadFrame.zip"), 20261229, hash));
  std::printf("   package %s: %zu bytes, MD5 %s, stamp 20261229\n", http.Url("/CustomHeadFrame.zip").c_str(),
              zip.size(), hash.c_str());

  zvhost::Step(2, "The package is queried, downloaded, checked, unpacked and stored");
  startCheck();
  const bool installed = world.Loop().RunRealTime([&] { return StoredStamp(store.Get()) == 20261229; }, 10000);
  check(installed, "the package was not installed");
  std::printf("   downloads: %zu; stored stamp %u\n", http.RequestsFor("/CustomHeadFrame.zip").size(),
              static_cast<unsigned>(StoredStamp(store.Get())));
  PrintFolder(CHFramePackage::FrameResFolder());

  zvhost::Step(3, "The frame catalogue lists the frames");
  CCHFrameConfig catalogue;
  catalogue.Load(CHFramePackage::FrameResFolder(), 0);
  const CCHFrameItem* items = nullptr;
  int count = 0, failed = 0;
  catalogue.GetFrames(&items, &count, &failed);
  for (int i = 0; i < count; ++i)
    std::printf("   frame %d: \"%s\"%s\n", i, Utf8(items[i].description.view()).c_str(),
                items[i].vip ? " (members only)" : "");
  check(count == 3, "the catalogue does not hold the three frames");

  zvhost::Step(4, "The editor loads a picture, selects, rotates, filters, frames and shades it");
  std::string copyError;
  check(zvhost::PlaceFilterPackage(world, ZV_FILTER_PACKAGE, &copyError), "the filter package is not in place");
  std::optional<CPictureFilterEngine> filters(std::in_place);
  ComPtr<ILWElementOps> container, picture;
  Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), container.ReleaseAndGetVoidAddressOf());
  Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), picture.ReleaseAndGetVoidAddressOf());
  const RECT area{0, 0, 400, 400};
  container->SetRect(&area);
  container->AppendChild(picture.Get());
  ScenarioHost editorHost;
  bool edited = false;
  {
    CHeadImageEditorCore core(&editorHost, &*filters, &catalogue);
    core.Attach(container.Get(), picture.Get());
    const HRESULT loaded = core.LoadPicture(OsName(options.in).c_str());
    std::printf("   load %s: %s, %u x %u\n", options.in.c_str(), zvhost::HResultText(loaded),
                core.Source() ? static_cast<unsigned>(core.Source()->GetWidth()) : 0u,
                core.Source() ? static_cast<unsigned>(core.Source()->GetHeight()) : 0u);
    if (check(SUCCEEDED(loaded), "the picture did not load")) {
      RECT r{};
      picture->GetRect(&r);
      std::printf("   fitted into 400 x 400 at {%ld, %ld, %ld, %ld}\n", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
      check(SUCCEEDED(core.RotateLeft()), "rotation failed");
      const LONG side = std::min(r.right - r.left, r.bottom - r.top) * 2 / 3;
      LWStandin::DragSelection(core.Marquee(), RECT{10, 10, 10 + side, 10 + side});
      const RECT s = core.Selection();
      std::printf("   rotated left; the user selects {%ld, %ld, %ld, %ld}\n", static_cast<long>(s.left),
                  static_cast<long>(s.top), static_cast<long>(s.right), static_cast<long>(s.bottom));
      core.Params().SetFilter(kFilterIndex);
      core.Params().SetFrame(0);
      core.SetMode(CHeadImageEditorCore::kShade);
      core.Shade().SetShadeParams(30, 4, FALSE);
      check(SUCCEEDED(core.RenderPreview(TRUE)), "the preview failed");
      ILWObject* overlay = core.Shade().Overlay();
      const LONG mid = (s.right - s.left) / 2;
      LWStandin::PointerMessage(overlay, LWMsg::PointerMove, mid, mid);
      LWStandin::PointerMessage(overlay, LWMsg::LeftDown, mid, mid);
      LWStandin::PointerMessage(overlay, LWMsg::PointerMove, mid + 20, mid + 10);
      LWStandin::PointerMessage(overlay, LWMsg::LeftUp, mid + 20, mid + 10);
      std::printf("   filter %d, frame \"%s\", shade degree 4 with one brush stroke at the centre\n", kFilterIndex,
                  count ? Utf8(items[0].description.view()).c_str() : "");
      const std::string areaPicture = std::filesystem::absolute("zvhost-headedit-area.png").string();
      std::string error;
      check(LWStandin::WritePicture(container.Get(), areaPicture, &error), "the editing area was not written");
      std::printf("   the editing area: %s\n", areaPicture.c_str());

      zvhost::Step(5, "The result is saved as a JPEG");
      const SIZE bound{800, 800};
      BSTR saved = nullptr;
      const HRESULT hr = core.SaveResultPicture(nullptr, &bound, &saved);
      if (check(SUCCEEDED(hr) && saved, "the result was not saved")) {
        const std::u16string savedName(saved);
        SysFreeString(saved);
        CxImage result;
        {
          CFSImageFile in(savedName.c_str(), CFSImageFile::kModeReadPicture);
          result.Decode(&in, CXIMAGE_FORMAT_UNKNOWN);
        }
        std::printf("   %s: %u x %u\n", Utf8(savedName).c_str(), static_cast<unsigned>(result.GetWidth()),
                    static_cast<unsigned>(result.GetHeight()));
        CFSImageFile out(OsName(options.out).c_str(), CFSImageFile::kModeCreateWrite);
        edited = check(result.IsValid() && out.IsOpen() && result.Encode(&out, CXIMAGE_FORMAT_JPG),
                       "the copy could not be written");
        std::printf("   copied to %s\n", std::filesystem::absolute(options.out).string().c_str());
      }
      std::printf("   changes told to the page: %d\n", editorHost.changes);
    }
  }
  filters.reset();
  LWStandin::Destroy(container.Get());

  zvhost::Step(6, "A second package climbs out of its folder: it is refused and the frames stay");
  host::PackageEntries hostile = host::FramePackageEntries({"evil"});
  hostile.push_back({"../../escaped.png", {'x'}, 0});
  const std::string slip = host::ZipBytes(hostile);
  http.ServeBody("/slip.zip", slip);
  world.Server().Reply(host::kFramePackageCommand,
                       host::FramePackageReply(self, 0, 1, http.Url("/slip.zip"), 20261230, host::Md5Hex(slip)));
  std::printf("   entry \"../../escaped.png\" in %s\n", http.Url("/slip.zip").c_str());
  TrellisStandin::ClearLog();
  startCheck();
  const bool refused =
      world.Loop().RunRealTime([&] { return LogHas(u"OnFetchFailedCallback") || LogHas(u"解压失败"); }, 10000);
  check(refused, "the hostile package was not refused");
  const bool kept = FS::FileExists((CHFramePackage::FrameResFolder() + u"gold.png").view()) &&
                    !FS::FileExists((CHFramePackage::FrameResFolder() + u"evil.png").view());
  const bool outside = FS::FileExists((CHFramePackage::MiscDataFolder() + u"escaped.png").view()) ||
                       FS::FileExists(u"GlobalDataMisc:escaped.png");
  std::printf("   refused: %s; old frames kept: %s; file outside the folder: %s; stored stamp %u\n",
              refused ? "yes" : "no", kept ? "yes" : "no", outside ? "yes" : "no",
              static_cast<unsigned>(StoredStamp(store.Get())));
  PrintFolder(CHFramePackage::FrameResFolder());
  check(kept && !outside && StoredStamp(store.Get()) == 20261229, "the hostile package changed the frames");
  QueryAs<IZVServiceObject>(manager.Get())->Uninit();
  return check.Ok() && edited && installed;
}

}  // namespace

int RunHeadEditScenario(int argc, char** argv) {
  Options options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--in" && i + 1 < argc)
      options.in = argv[++i];
    else if (arg == "--out" && i + 1 < argc)
      options.out = argv[++i];
    else if (arg == "--module" && i + 1 < argc)
      options.module = argv[++i];
    else {
      std::fprintf(stderr, "usage: zvhost headedit [--in FILE] [--out FILE] [--module PATH]\n");
      return 2;
    }
  }
  std::printf("ZVMisc head editor on the stand-in host\n");
  return zvhost::RunInWorld(options.module, 7, [&](host::HostWorld& world) { return Run(world, options); });
}
