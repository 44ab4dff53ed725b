/*
 * Turns 32-bit pixels into PNG bytes in memory with libpng, and only then writes them to disk.
 * Both public writers get a pointer to live pixels, pass it through EncodePng, and open the file
 * only when encoding succeeded, so a failed encode leaves an existing file untouched.
 */
#include "canvex/CanvasPng.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "canvex/standin/Surface.h"
#include "standin/LocalPath.h"

namespace Canvex {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// With a null flush callback libpng would fall back to its own, which treats the io pointer as a
// FILE*; here it is a vector.
void NoFlush(png_structp) {}

// libpng reports errors by longjmp; everything this function owns is freed on both paths.
bool Encode(const BYTE* bits, LONG width, LONG height, LONG pitch, std::vector<BYTE>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp, so a longjmp back into this function skips neither its construction nor
  // its destruction.
  std::vector<BYTE> row(static_cast<std::size_t>(width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* src = bits + static_cast<std::ptrdiff_t>(y) * pitch;
    BYTE* dst = row.data();
    for (LONG x = 0; x < width; ++x, src += 4, dst += 4) {
      // PNG wants R, G, B, A, while memory holds B, G, R, A: the bytes 1E 14 0A FF become 0A 14 1E
      // FF.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = src[3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream file(::Standin::LocalPath(path), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors the destructor would swallow; a failed open also ends up
  // false.
  return static_cast<bool>(file.flush());
}

}  // namespace

bool EncodePng(const BYTE* bits, LONG width, LONG height, LONG pitch, std::vector<BYTE>* out) {
  if (!out) return false;
  out->clear();
  if (!bits || width <= 0 || height <= 0 || pitch < width * 4) return false;
  if (!Encode(bits, width, height, pitch, out)) {
    // An error midway leaves the bytes already appended, so they are dropped.
    out->clear();
    return false;
  }
  return true;
}

bool WriteCanvasPng(HCANVAS canvas, const std::string& localPath) {
  Standin::Surface surface;
  if (!canvas || !Standin::GetDCSurface(GetCanvasHandle(canvas), &surface)) return false;
  std::vector<BYTE> bytes;
  return EncodePng(surface.bits, surface.width, surface.height, surface.pitch, &bytes) && WriteFile(localPath, bytes);
}

bool WriteTexturePng(HTEXTURE texture, const std::string& localPath) {
  TextureBits bits;
  if (!LockTextureBits(texture, &bits, 0)) return false;
  std::vector<BYTE> bytes;
  bool ok = EncodePng(bits.bits, bits.width, bits.height, bits.pitch, &bytes);
  // The lock is released whether or not encoding worked, and bytes holds its own data by then.
  UnlockTextureBits(texture, 0);
  return ok && WriteFile(localPath, bytes);
}

}  // namespace Canvex
