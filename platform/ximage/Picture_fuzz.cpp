// A picture from outside (a verification code, a shared picture, a head picture) through
// the picture library, JPEG or PNG as its first bytes say: decoded within the caps, or
// refused with a message; what decodes is written again and read back the same size.
#include "FuzzTarget.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

ZV_FUZZ_TARGET(data, size) {
  CxMemFile file(data, size);
  CxImage picture;
  if (!picture.Decode(&file, CXIMAGE_FORMAT_UNKNOWN)) {
    ZV_FUZZ_CHECK(!picture.IsValid() && *picture.GetLastError() != '\0');
    return 0;
  }
  ZV_FUZZ_CHECK(std::size_t(picture.GetWidth()) * picture.GetHeight() <= CxImage::GetMaxDecodePixels());
  CxMemFile out;
  ZV_FUZZ_CHECK(picture.Encode(&out, CXIMAGE_FORMAT_PNG));
  CxImage again;
  ZV_FUZZ_CHECK(again.Decode(out.Data().data(), static_cast<DWORD>(out.Data().size()), CXIMAGE_FORMAT_PNG));
  ZV_FUZZ_CHECK(again.GetWidth() == picture.GetWidth() && again.GetHeight() == picture.GetHeight());
  return 0;
}
