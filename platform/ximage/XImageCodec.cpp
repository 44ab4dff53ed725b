// JPEG and PNG codecs of the picture library.
//
// Decoding reads the whole file (at most kMaxFileBytes) through CxFile in items of one
// byte, detects the format from its first bytes, reads the header, and refuses sizes
// over the cap before any pixel memory is allocated. libjpeg reports errors by longjmp:
// the functions that call it hold only trivially destructible locals, and everything
// that owns memory lives in the caller's frame, so a jump leaks nothing.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "ximage/XImage.h"

namespace {

bool IsJpeg(const BYTE* d, std::size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
bool IsPng(const BYTE* d, std::size_t n) {
  static const BYTE sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

bool SizeAllowed(std::size_t w, std::size_t h) {
  return w > 0 && h > 0 && w <= CxImage::kMaxSide && h <= CxImage::kMaxSide && w * h <= CxImage::GetMaxDecodePixels();
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool prematureEnd;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  // A file that ends early decodes with grey filler; treat it as the corrupt file it is.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->prematureEnd = true;
}

}  // namespace

// Befriended by CxImage so the codecs can allocate without a second copy.
struct XImageCodec {
  struct JpegScratch {
    std::vector<BYTE> row;
    const char* error = "";
  };

  static bool DecodeJpeg(CxImage* img, const BYTE* data, std::size_t size, JpegScratch* scratch) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    if (setjmp(err.jump)) {
      jpeg_destroy_decompress(&cinfo);
      img->Destroy();
      scratch->error = "corrupt JPEG data";
      return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
      jpeg_destroy_decompress(&cinfo);
      scratch->error = "picture too large";
      return false;
    }
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    if (!img->Allocate(cinfo.output_width, cinfo.output_height, grey ? 8 : 24)) {
      jpeg_destroy_decompress(&cinfo);
      scratch->error = "out of memory";
      return false;
    }
    if (cmyk) scratch->row.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
      const DWORD top = cinfo.output_scanline;
      BYTE* dst = img->GetBits(img->GetHeight() - 1 - top);
      JSAMPROW row = cmyk ? scratch->row.data() : dst;
      jpeg_read_scanlines(&cinfo, &row, 1);
      if (cmyk) {
        // Stored inverted (as the common writers do): colour = C * K / 255 on the inverted values.
        const BYTE* s = scratch->row.data();
        for (DWORD x = 0; x < cinfo.output_width; ++x, s += 4) {
          const unsigned k = s[3];
          dst[3 * x] = static_cast<BYTE>(s[2] * k / 255);
          dst[3 * x + 1] = static_cast<BYTE>(s[1] * k / 255);
          dst[3 * x + 2] = static_cast<BYTE>(s[0] * k / 255);
        }
      }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.prematureEnd) {
      img->Destroy();
      scratch->error = "truncated JPEG data";
      return false;
    }
    img->m_type = CXIMAGE_FORMAT_JPG;
    return true;
  }

  struct JpegOut {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<BYTE> row;
    const char* error = "";
  };

  static bool EncodeJpeg(const CxImage* img, JpegOut* out) {
    jpeg_compress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    if (setjmp(err.jump)) {
      jpeg_destroy_compress(&cinfo);
      out->error = "JPEG encoder failed";
      return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
    cinfo.image_width = img->GetWidth();
    cinfo.image_height = img->GetHeight();
    const bool greyPalette = img->GetBpp() == 8 && IsGreyPalette(img);
    cinfo.input_components = greyPalette ? 1 : 3;
    cinfo.in_color_space = greyPalette ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, img->GetJpegQuality(), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (img->GetBpp() == 8 && !greyPalette) out->row.resize(static_cast<std::size_t>(img->GetWidth()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
      const BYTE* src = img->GetBits(img->GetHeight() - 1 - cinfo.next_scanline);
      JSAMPROW row = const_cast<BYTE*>(src);
      if (img->GetBpp() == 8 && !greyPalette) {
        for (DWORD x = 0; x < img->GetWidth(); ++x) {
          const RGBQUAD c = img->GetPaletteColor(src[x]);
          out->row[3 * x] = c.rgbBlue;
          out->row[3 * x + 1] = c.rgbGreen;
          out->row[3 * x + 2] = c.rgbRed;
        }
        row = out->row.data();
      }
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
  }

  static bool IsGreyPalette(const CxImage* img) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD c = img->GetPaletteColor(static_cast<BYTE>(i));
      if (c.rgbBlue != i || c.rgbGreen != i || c.rgbRed != i) return false;
    }
    return true;
  }

  static bool DecodePng(CxImage* img, const BYTE* data, std::size_t size, const char** error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
      *error = "corrupt PNG data";
      return false;
    }
    if (!SizeAllowed(image.width, image.height)) {
      png_image_free(&image);
      *error = "picture too large";
      return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    bool ok;
    if (alpha) {
      std::vector<BYTE> bgra;
      try {
        bgra.resize(static_cast<std::size_t>(image.width) * image.height * 4);
      } catch (const std::bad_alloc&) {
        png_image_free(&image);
        *error = "out of memory";
        return false;
      }
      image.format = PNG_FORMAT_BGRA;
      ok = png_image_finish_read(&image, nullptr, bgra.data(), -static_cast<png_int_32>(image.width * 4), nullptr);
      if (ok && img->Allocate(image.width, image.height, 24) && img->AlphaCreate()) {
        for (DWORD y = 0; y < image.height; ++y) {
          const BYTE* s = bgra.data() + static_cast<std::size_t>(y) * image.width * 4;
          BYTE* d = img->GetBits(y);
          BYTE* a = img->AlphaGetPointer(0, y);
          for (DWORD x = 0; x < image.width; ++x) {
            d[3 * x] = s[4 * x];
            d[3 * x + 1] = s[4 * x + 1];
            d[3 * x + 2] = s[4 * x + 2];
            a[x] = s[4 * x + 3];
          }
        }
      } else if (ok) {
        ok = false;
      }
    } else {
      const DWORD bpp = colour ? 24 : 8;
      image.format = colour ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY;
      if (!img->Allocate(image.width, image.height, bpp)) {
        png_image_free(&image);
        *error = "out of memory";
        return false;
      }
      ok = png_image_finish_read(&image, nullptr, img->GetBits(0), -static_cast<png_int_32>(img->GetEffWidth()),
                                 nullptr);
    }
    if (!ok) {
      png_image_free(&image);
      img->Destroy();
      *error = "corrupt PNG data";
      return false;
    }
    img->m_type = CXIMAGE_FORMAT_PNG;
    return true;
  }

  static bool EncodePng(const CxImage* img, std::vector<BYTE>* out) {
    // The encoder takes packed rows: BGR, BGRA (with the alpha plane) or grey.
    const bool alpha = img->AlphaIsValid();
    const bool grey = img->GetBpp() == 8 && IsGreyPalette(img) && !alpha;
    const DWORD w = img->GetWidth(), h = img->GetHeight();
    const int channels = grey ? 1 : alpha ? 4 : 3;
    std::vector<BYTE> packed(static_cast<std::size_t>(w) * h * channels);
    for (DWORD y = 0; y < h; ++y) {
      BYTE* d = packed.data() + static_cast<std::size_t>(h - 1 - y) * w * channels;
      for (DWORD x = 0; x < w; ++x) {
        if (grey) {
          d[x] = img->GetBits(y)[x];
          continue;
        }
        const RGBQUAD c = img->GetPixelColor(x, y, true);
        d[channels * x] = c.rgbBlue;
        d[channels * x + 1] = c.rgbGreen;
        d[channels * x + 2] = c.rgbRed;
        if (alpha) d[channels * x + 3] = c.rgbReserved;
      }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = grey ? PNG_FORMAT_GRAY : alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, packed.data(), 0, nullptr)) return false;
    out->resize(bytes);
    if (!png_image_write_to_memory(&image, out->data(), &bytes, 0, packed.data(), 0, nullptr)) return false;
    out->resize(bytes);
    return true;
  }
};

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype) {
  Destroy();
  if (!buffer || size == 0) {
    SetError("no data");
    return false;
  }
  const bool jpeg = IsJpeg(buffer, size), png = IsPng(buffer, size);
  if (jpeg && (imagetype == CXIMAGE_FORMAT_UNKNOWN || imagetype == CXIMAGE_FORMAT_JPG)) {
    XImageCodec::JpegScratch scratch;
    const bool ok = XImageCodec::DecodeJpeg(this, buffer, size, &scratch);
    if (!ok) {
      Destroy();
      SetError(scratch.error);
    }
    return ok;
  }
  if (png && (imagetype == CXIMAGE_FORMAT_UNKNOWN || imagetype == CXIMAGE_FORMAT_PNG)) {
    const char* error = "";
    const bool ok = XImageCodec::DecodePng(this, buffer, size, &error);
    if (!ok) {
      Destroy();
      SetError(error);
    }
    return ok;
  }
  SetError("unknown picture format");
  return false;
}

bool CxImage::Decode(CxFile* hFile, DWORD imagetype) {
  Destroy();
  if (!hFile) {
    SetError("no file");
    return false;
  }
  std::vector<BYTE> data;
  try {
    const LONG announced = hFile->Size();
    if (announced > 0 && static_cast<std::size_t>(announced) <= kMaxFileBytes) data.reserve(announced);
    BYTE chunk[65536];
    for (;;) {
      const std::size_t got = hFile->Read(chunk, 1, sizeof chunk);
      if (got == 0) break;
      if (data.size() + got > kMaxFileBytes) {
        SetError("file too large");
        return false;
      }
      data.insert(data.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    SetError("out of memory");
    return false;
  }
  return Decode(data.data(), static_cast<DWORD>(data.size()), imagetype);
}

bool CxImage::Encode(CxFile* hFile, DWORD imagetype) {
  if (!hFile || !IsValid()) {
    SetError(hFile ? "invalid picture" : "no file");
    return false;
  }
  if (imagetype == CXIMAGE_FORMAT_JPG) {
    XImageCodec::JpegOut out;
    const bool ok = XImageCodec::EncodeJpeg(this, &out);
    bool written = false;
    if (ok) written = hFile->Write(out.buffer, 1, out.size) == out.size;
    std::free(out.buffer);
    if (!ok) SetError(out.error);
    else if (!written) SetError("write failed");
    return ok && written;
  }
  if (imagetype == CXIMAGE_FORMAT_PNG) {
    std::vector<BYTE> bytes;
    if (!XImageCodec::EncodePng(this, &bytes)) {
      SetError("PNG encoder failed");
      return false;
    }
    if (hFile->Write(bytes.data(), 1, bytes.size()) != bytes.size()) {
      SetError("write failed");
      return false;
    }
    return true;
  }
  SetError("format not supported");
  return false;
}
