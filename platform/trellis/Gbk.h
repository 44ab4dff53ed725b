// GBK (code page 936) text in the operating system's own way: iconv here,
// MultiByteToWideChar and WideCharToMultiByte on Windows. A conversion is exact or fails:
// a byte sequence that is not GBK, or a character GBK cannot write, makes it false.
#pragma once

#include <string>
#include <string_view>

namespace Gbk {
bool Decode(std::string_view gbk, std::u16string* out);
bool Encode(std::u16string_view text, std::string* out);
}  // namespace Gbk
