/*
 * Hands out the two substitute thumbnail paths from one shared state, which starts with the
 * default constants, is overridden by SetMiniPicPaths and goes back to the defaults on Reset. The
 * preview call journals its path and returns it unchanged, with null read as empty.
 */
#include "zelvo/ZVVideo.h"

#include "standin/Journal.h"
#include "standin/Utf.h"
#include "zelvo/standin/ZVVideoStandin.h"

namespace {
struct State {
  std::u16string defaultPicture = ZVVideoStandin::kDefaultMiniPic;
  std::u16string unlookPicture = ZVVideoStandin::kUnlookMiniPic;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

namespace ZVVideo::API {
CRZStringW GetDefaultMiniPicPath() { return CRZStringW(S().defaultPicture); }
CRZStringW GetUnlookMiniPic120Path() { return CRZStringW(S().unlookPicture); }
CRZStringW GetLocalMiniPicPreview(LPCWSTR path) {
  Standin::Record("zelvo", "ZVVideo::API::GetLocalMiniPicPreview", Standin::Utf8(path ? path : u""));
  return CRZStringW(path ? path : u"");
}
}  // namespace ZVVideo::API

namespace ZVVideoStandin {
void SetMiniPicPaths(std::u16string defaultPicture, std::u16string unlookPicture) {
  S().defaultPicture = std::move(defaultPicture);
  S().unlookPicture = std::move(unlookPicture);
}
void Reset() { S() = State{}; }
}  // namespace ZVVideoStandin
