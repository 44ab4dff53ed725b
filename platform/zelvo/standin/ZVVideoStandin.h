// Control surface of the stand-in core's video calls (ZVVideo.h), for the stand-in host
// and tests. The module never includes this header. UI thread only.
#pragma once

#include <string>

namespace ZVVideoStandin {

// What GetDefaultMiniPicPath and GetUnlookMiniPic120Path answer (kDefaultMiniPic and
// kUnlookMiniPic at first). GetLocalMiniPicPreview answers the path it is given.
inline constexpr char16_t kDefaultMiniPic[] = u"sysres:Zelvo\\Video\\MiniPicDefault.png";
inline constexpr char16_t kUnlookMiniPic[] = u"sysres:Zelvo\\Video\\MiniPicUnlook120.png";
void SetMiniPicPaths(std::u16string defaultPicture, std::u16string unlookPicture);

void Reset();

}  // namespace ZVVideoStandin
