// Web addresses from outside (microblog content): whether one is a web page's, by its
// scheme ("http://" or "https://", in any case), the only kind the video classes hand to
// a browser, a web control or a chat.
#pragma once

#include <string_view>

bool HasWebScheme(std::u16string_view address);
