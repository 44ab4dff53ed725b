// The frame catalogue of a downloaded package: whatever the file holds, the catalogue
// reads at most its cap of frames, never opens a file outside its folder, and draws or
// refuses every frame without failing.
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "headedit/CHFrameConfig.h"
#include "host/TempFolder.h"
#include "standin/Journal.h"
#include "trellis/FS.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

struct Root {
  Root() : path(host::MakeTempFolder("frames_fuzz")) {
    TrellisStandin::SetStorageRoot(path);
    TrellisStandin::SetStoragePrefix(u"Fuzz:", "fuzz");
    FS::CreateDirectory(u"Fuzz:frames");
  }
  ~Root() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  static Root root;
  Standin::ClearJournal();
  ZV_FUZZ_CHECK(FS::WriteWholeFile(u"Fuzz:frames\\CHFrameConfig.xml", data, size));
  CCHFrameConfig catalogue;
  ZV_FUZZ_CHECK(catalogue.Load(u"Fuzz:frames\\", 1) == 1);
  const CCHFrameItem* items = nullptr;
  int count = 0, failed = -1;
  const int got = catalogue.GetFrames(&items, &count, &failed);
  ZV_FUZZ_CHECK(got == (catalogue.Count() > 0 ? 1 : 0));
  ZV_FUZZ_CHECK(catalogue.Count() <= CCHFrameConfig::kMaxFrames);
  ZV_FUZZ_CHECK(failed == (got ? 0 : 1));
  CxImage picture(8, 8, 24);
  for (int i = -1; i <= catalogue.Count() && i < 8; ++i) catalogue.DrawFrame(&picture, i);
  // Every file the catalogue opened lies in its folder.
  for (const auto& entry : Standin::JournalFind("trellis", "FS::OpenFile")) {
    const std::string& name = entry.args;
    ZV_FUZZ_CHECK(name.rfind("Fuzz:frames\\", 0) == 0);
    ZV_FUZZ_CHECK(name.find("..") == std::string::npos);
  }
  return 0;
}
