// JPEG and PNG codecs of the picture library.
//
// Decoding detects the format from the file's first bytes, then reads the whole file (at
// most kMaxFileBytes) through CxFile, reads the header, and refuses sizes over the cap
// before any pixel memory is allocated. Memory follows the data actually present, never
// what a header claims: a PNG chunk longer than the bytes left is refused before libpng
// sees it, and a JPEG whose entropy-coded data cannot hold one bit per block of its
// smallest component (the least any Huffman-coded scan spends) is refused before its
// buffers are made. libjpeg and libpng report errors by longjmp: the functions that call
// them hold only trivially destructible locals, and everything that owns memory lives
// in the caller's frame, so a jump leaks nothing.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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

// The format the first bytes of a file name (enough bytes: 8).
DWORD FormatOf(const BYTE* d, std::size_t n) {
  return IsJpeg(d, n) ? CXIMAGE_FORMAT_JPG : IsPng(d, n) ? CXIMAGE_FORMAT_PNG : CXIMAGE_FORMAT_UNKNOWN;
}
bool Wanted(DWORD imagetype, DWORD format) {
  return format != CXIMAGE_FORMAT_UNKNOWN && (imagetype == CXIMAGE_FORMAT_UNKNOWN || imagetype == format);
}

bool SizeAllowed(std::size_t w, std::size_t h) {
  return w > 0 && h > 0 && w <= CxImage::kMaxSide && h <= CxImage::kMaxSide && w * h <= CxImage::GetMaxDecodePixels();
}

// PNG limits. Ancillary chunks the decoder does not use (texts, profiles, ...) are
// skipped unread, with no allocation; besides the palette and the transparency it keeps
// only the small gamma chunks.
constexpr png_uint_32 kPngChunkCacheMax = 128;
constexpr png_alloc_size_t kPngChunkMallocMax = 1u << 20;
const png_byte kPngGammaChunks[] = {'g', 'A', 'M', 'A', 0, 's', 'R', 'G', 'B', 0};

std::uint32_t Be32(const BYTE* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// True when every chunk up to IEND lies inside the file (bytes after IEND are ignored, as
// libpng does). A chunk that claims more than the bytes left is refused here, before
// libpng allocates for it.
bool PngChunksFit(const BYTE* d, std::size_t n) {
  std::size_t pos = 8;
  while (n - pos >= 12) {
    const std::uint32_t length = Be32(d + pos);
    if (length > 0x7FFFFFFFu || length > n - pos - 12) return false;
    if (std::memcmp(d + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + std::size_t(length);
  }
  return false;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool prematureEnd;
  char message[JMSG_LENGTH_MAX];
};

// Ends the decode once the input reaches its kMaxJpegScans+1-th scan. The flag lives in
// the caller's frame, which the error's longjmp does not leave.
struct JpegProgress {
  jpeg_progress_mgr mgr;
  bool* tooManyScans;
};

void JpegScanLimit(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > CxImage::kMaxJpegScans) {
    *reinterpret_cast<JpegProgress*>(cinfo->progress)->tooManyScans = true;
    (*cinfo->err->error_exit)(cinfo);
  }
}

// The fewest blocks of any component: a Huffman-coded scan spends at least one bit on
// each block of every component it covers.
std::size_t FewestBlocks(const jpeg_decompress_struct& cinfo) {
  std::size_t fewest = SIZE_MAX;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    const std::size_t w = (std::size_t(cinfo.image_width) * comp.h_samp_factor + 8 * cinfo.max_h_samp_factor - 1) /
                          (8 * cinfo.max_h_samp_factor);
    const std::size_t h = (std::size_t(cinfo.image_height) * comp.v_samp_factor + 8 * cinfo.max_v_samp_factor - 1) /
                          (8 * cinfo.max_v_samp_factor);
    fewest = std::min(fewest, w * h);
  }
  return fewest;
}

void PngErrorExit(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

struct PngSource {
  const BYTE* data;
  std::size_t size;
  std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, std::size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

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
    bool tooManyScans = false;
  };

  static bool DecodeJpeg(CxImage* img, const BYTE* data, std::size_t size, JpegScratch* scratch) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegProgress progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    std::memset(&progress, 0, sizeof progress);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    progress.mgr.progress_monitor = JpegScanLimit;
    progress.tooManyScans = &scratch->tooManyScans;
    if (setjmp(err.jump)) {
      jpeg_destroy_decompress(&cinfo);
      img->Destroy();
      scratch->error = scratch->tooManyScans ? "too many JPEG scans" : "corrupt JPEG data";
      return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress.mgr;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
      jpeg_destroy_decompress(&cinfo);
      scratch->error = "picture too large";
      return false;
    }
    // What follows the header must be able to hold one scan; arithmetic coding is held
    // to the same bound, which no common writer's files come near.
    if (FewestBlocks(cinfo) / 8 > cinfo.src->bytes_in_buffer) {
      jpeg_destroy_decompress(&cinfo);
      scratch->error = "truncated JPEG data";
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

  // The reader's state; everything that owns memory lives in the caller (PngDecode).
  struct PngRun {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<BYTE> bgra;  // the rows with alpha, before they are split
    std::vector<png_bytep> rows;
    const char* error = "corrupt PNG data";
  };

  // libpng's full reader with limits set from the picture caps. Output as the module
  // expects it: 8-bit grey, BGR, or BGRA (with an alpha channel or a transparency chunk),
  // palettes expanded, 16-bit samples scaled, gamma corrected to sRGB when the file
  // names its own (files without one are taken as sRGB).
  static bool ReadPng(CxImage* img, PngSource* src, PngRun* run) {
    if (setjmp(png_jmpbuf(run->png))) return false;
    png_set_read_fn(run->png, src, PngRead);
    png_set_user_limits(run->png, CxImage::kMaxSide, CxImage::kMaxSide);
    png_set_chunk_cache_max(run->png, kPngChunkCacheMax);
    png_set_chunk_malloc_max(run->png, kPngChunkMallocMax);
    png_set_keep_unknown_chunks(run->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);  // all but the critical ones
    png_set_keep_unknown_chunks(run->png, PNG_HANDLE_CHUNK_AS_DEFAULT, kPngGammaChunks, 2);
    png_read_info(run->png, run->info);
    const png_uint_32 width = png_get_image_width(run->png, run->info);
    const png_uint_32 height = png_get_image_height(run->png, run->info);
    if (!SizeAllowed(width, height)) {
      run->error = "picture too large";
      return false;
    }
    const png_byte type = png_get_color_type(run->png, run->info);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(run->png, run->info, PNG_INFO_tRNS);
    const bool colour = (type & PNG_COLOR_MASK_COLOR) != 0;
    png_set_expand(run->png);
    png_set_scale_16(run->png);
    png_set_gamma(run->png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    if (alpha && !colour) png_set_gray_to_rgb(run->png);
    png_set_bgr(run->png);
    png_set_interlace_handling(run->png);
    png_read_update_info(run->png, run->info);
    const std::size_t channels = png_get_channels(run->png, run->info);
    if (channels != (alpha ? 4u : colour ? 3u : 1u) || png_get_rowbytes(run->png, run->info) != channels * width)
      return false;
    if (!img->Allocate(width, height, colour || alpha ? 24 : 8) || (alpha && !img->AlphaCreate())) {
      run->error = "out of memory";
      return false;
    }
    // Rows go bottom-up into the picture, or through one BGRA block to be split.
    if (alpha) run->bgra.resize(std::size_t(width) * height * 4);
    run->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
      run->rows[y] = alpha ? run->bgra.data() + std::size_t(y) * width * 4 : img->GetBits(height - 1 - y);
    png_read_image(run->png, run->rows.data());
    png_read_end(run->png, nullptr);
    if (alpha) {
      for (png_uint_32 y = 0; y < height; ++y) {
        const BYTE* s = run->rows[y];
        BYTE* d = img->GetBits(height - 1 - y);
        BYTE* a = img->AlphaGetPointer(0, height - 1 - y);
        for (png_uint_32 x = 0; x < width; ++x) {
          d[3 * x] = s[4 * x];
          d[3 * x + 1] = s[4 * x + 1];
          d[3 * x + 2] = s[4 * x + 2];
          a[x] = s[4 * x + 3];
        }
      }
    }
    return true;
  }

  static bool DecodePng(CxImage* img, const BYTE* data, std::size_t size, const char** error) {
    *error = "corrupt PNG data";
    if (!PngChunksFit(data, size)) return false;
    PngSource src{data, size, 8};
    PngRun run;
    bool ok = false;
    try {
      run.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
      if (run.png) run.info = png_create_info_struct(run.png);
      if (run.info) {
        png_set_sig_bytes(run.png, 8);
        ok = ReadPng(img, &src, &run);
      }
    } catch (const std::bad_alloc&) {
      run.error = "out of memory";
    }
    png_destroy_read_struct(&run.png, &run.info, nullptr);
    if (!ok) {
      img->Destroy();
      *error = run.error;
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
  const DWORD format = FormatOf(buffer, size);
  if (!Wanted(imagetype, format)) {
    SetError("unknown picture format");
    return false;
  }
  if (format == CXIMAGE_FORMAT_JPG) {
    XImageCodec::JpegScratch scratch;
    const bool ok = XImageCodec::DecodeJpeg(this, buffer, size, &scratch);
    if (!ok) {
      Destroy();
      SetError(scratch.error);
    }
    return ok;
  }
  const char* error = "";
  const bool ok = XImageCodec::DecodePng(this, buffer, size, &error);
  if (!ok) {
    Destroy();
    SetError(error);
  }
  return ok;
}

bool CxImage::Decode(CxFile* hFile, DWORD imagetype) {
  Destroy();
  if (!hFile) {
    SetError("no file");
    return false;
  }
  std::vector<BYTE> data;
  try {
    // The first bytes decide whether the file is read at all.
    BYTE chunk[65536];
    std::size_t got = 0;
    while (got < 8) {
      const std::size_t more = hFile->Read(chunk + got, 1, 8 - got);
      if (more == 0) break;
      got += more;
    }
    if (got == 0) {
      SetError("no data");
      return false;
    }
    if (!Wanted(imagetype, FormatOf(chunk, got))) {
      SetError("unknown picture format");
      return false;
    }
    const LONG announced = hFile->Size();
    if (announced > 0 && static_cast<std::size_t>(announced) <= kMaxFileBytes) data.reserve(announced);
    data.insert(data.end(), chunk, chunk + got);
    for (;;) {
      got = hFile->Read(chunk, 1, sizeof chunk);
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
