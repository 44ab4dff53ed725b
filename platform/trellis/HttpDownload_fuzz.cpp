// What a web server answers the HTTP download (a verification-code picture, say), sent
// as it stands by the loopback server: the head and body handling, under the body cap.
// Every download ends in exactly one completion, a stored file only on success, and no
// stored file larger than the cap. Inputs never send the downloader anywhere but the
// loopback server: every "location" in them (any letter case) is defaced first, so no
// redirect can name another host.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "host/HostWorld.h"
#include "host/LoopbackHttpServer.h"
#include "trellis/FS.h"
#include "trellis/HttpDownload.h"

namespace {

constexpr ULONGLONG kCap = 4096;

class Sink final : public CRZHttpDownloadSink {
 public:
  void OnDownloadComplete(CRZHttpDownload*, DWORD error) override { errors.push_back(error); }
  std::vector<DWORD> errors;
};

struct World {
  host::HostWorld world;
  host::LoopbackHttpServer server;
};

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  static World* w = new World();  // one world and server for the run
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::string lower = raw;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t at = lower.find("location"); at != std::string::npos; at = lower.find("location", at + 1))
    raw[at] = '_';
  w->server.ServeRaw("/answer", raw);
  Sink sink;
  {
    CRZHttpDownload download;
    download.SetUIInterface(&sink);
    download.SetTimeout(2000);
    const std::u16string url = Util::Convert::Utf8ToUtf16(w->server.Url("/answer")).str();
    ZV_FUZZ_CHECK(download.Download(url.c_str(), 0, nullptr, 0, kCap) != 0);
    w->world.Loop().RunRealTime([&] { return !sink.errors.empty(); }, 5000);
    ZV_FUZZ_CHECK(sink.errors.size() == 1);
    const CRZStringW file = download.GetDownloadedFilePath();
    ZV_FUZZ_CHECK(file.IsEmpty() == (sink.errors[0] != ERRORCODE_SUCCESS));
    if (!file.IsEmpty()) {
      std::vector<BYTE> bytes;
      ZV_FUZZ_CHECK(FS::ReadWholeFile(file.view(), &bytes) && bytes.size() <= kCap);
    }
    CRZStringW value;
    download.QueryInfo(u"Content-Type", value, 1);
  }
  w->server.ClearRequests();
  return 0;
}
