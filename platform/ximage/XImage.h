// The picture library: one picture class, CxImage.
//
// Layout: 24 bits per pixel as bytes blue, green, red, or 8 bits per pixel as indices
// into a palette of 256 RGBQUAD entries. Rows are padded to 4 bytes (GetEffWidth) and
// stored bottom-up: row 0 of the buffer is the bottom row of the picture, and pixel
// coordinates (x, y) count y from the bottom as well. Rectangles given to Crop count
// from the top, as on screen. An optional alpha plane holds one byte per pixel, rows of
// exactly width bytes in the same bottom-up order (255 opaque).
//
// Codecs read and write through CxFile: JPEG (libjpeg-turbo) and PNG (libpng).
// Decoding refuses a picture whose header announces more than the pixel cap before any
// pixel memory is allocated, and a corrupt or truncated file leaves the picture invalid
// with a message in GetLastError; it never crashes.
//
// Methods that make a new picture (Resample, Crop, Rotate with a destination) leave
// this picture unchanged when they fail. Not thread-safe: one picture, one thread.
#pragma once

#include <cstddef>
#include <vector>

#include "com/Types.h"
#include "ximage/XFile.h"

#ifndef ZV_RGBQUAD_DEFINED
#define ZV_RGBQUAD_DEFINED
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
#endif

// Format numbers of the picture library.
enum ENUM_CXIMAGE_FORMATS : DWORD {
  CXIMAGE_FORMAT_UNKNOWN = 0,
  CXIMAGE_FORMAT_BMP = 1,
  CXIMAGE_FORMAT_GIF = 2,
  CXIMAGE_FORMAT_JPG = 3,
  CXIMAGE_FORMAT_PNG = 4,
};

class CxImage {
 public:
  // Decoding limits: a side over kMaxSide or a picture over the pixel cap is refused.
  static constexpr DWORD kMaxSide = 32768;
  static constexpr std::size_t kDefaultMaxPixels = 40u * 1000u * 1000u;
  // Files larger than this are not read into memory for decoding.
  static constexpr std::size_t kMaxFileBytes = 256u << 20;
  // A progressive JPEG of more scans is refused: every scan goes over the whole picture.
  static constexpr int kMaxJpegScans = 32;

  explicit CxImage(DWORD imagetype = 0);
  CxImage(DWORD width, DWORD height, DWORD bpp, DWORD imagetype = 0);
  CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
  CxImage& operator=(const CxImage& src);
  ~CxImage();

  // A new picture of width x height (bpp 8 or 24; 8 gets a grey palette), pixels 0.
  // Null (and an invalid picture) for other depths, empty sizes or sizes over the cap.
  void* Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype = 0);
  bool Destroy();
  bool IsValid() const { return !m_bits.empty(); }
  void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
  // Exchanges the contents of two pictures.
  void Transfer(CxImage& from);

  DWORD GetWidth() const { return m_width; }
  DWORD GetHeight() const { return m_height; }
  DWORD GetEffWidth() const { return m_effWidth; }
  WORD GetBpp() const { return m_bpp; }
  DWORD GetType() const { return m_type; }
  DWORD GetNumColors() const { return m_bpp == 8 ? 256 : 0; }
  DWORD GetSize() const { return static_cast<DWORD>(m_bits.size()); }
  // Address of buffer row `row` (counted from the bottom); null when invalid or out of range.
  BYTE* GetBits(DWORD row = 0);
  const BYTE* GetBits(DWORD row = 0) const;
  bool IsInside(LONG x, LONG y) const {
    return x >= 0 && y >= 0 && static_cast<DWORD>(x) < m_width && static_cast<DWORD>(y) < m_height;
  }

  // Pixel access (y from the bottom). Outside the picture GetPixelColor answers black and
  // SetPixelColor does nothing. rgbReserved carries the alpha when bGetAlpha is set: the
  // alpha plane's value, 255 without one; 0 when bGetAlpha is clear.
  RGBQUAD GetPixelColor(LONG x, LONG y, bool bGetAlpha = true) const;
  // Sets the colour (the nearest palette entry for 8 bits); with bSetAlpha and an alpha
  // plane also the alpha from rgbReserved.
  void SetPixelColor(LONG x, LONG y, RGBQUAD c, bool bSetAlpha = false);
  BYTE GetPixelIndex(LONG x, LONG y) const;
  void SetPixelIndex(LONG x, LONG y, BYTE index);

  // Palette (8 bits per pixel only).
  void SetGrayPalette();
  RGBQUAD GetPaletteColor(BYTE index) const;
  bool SetPaletteColor(BYTE index, RGBQUAD c);
  BYTE GetNearestIndex(RGBQUAD c) const;

  // Alpha plane.
  bool AlphaIsValid() const { return !m_alpha.empty(); }
  bool AlphaCreate();  // opaque
  void AlphaDelete() { m_alpha.clear(); m_alpha.shrink_to_fit(); }
  // Sets every alpha value to level, creating the plane when missing.
  bool AlphaSet(BYTE level);
  void AlphaSet(LONG x, LONG y, BYTE level);
  BYTE AlphaGet(LONG x, LONG y) const;
  BYTE* AlphaGetPointer(LONG x = 0, LONG y = 0);

  // Transparent colour: a palette index (8 bits) or -1.
  LONG GetTransIndex() const { return m_transIndex; }
  void SetTransIndex(LONG index) { m_transIndex = index; }
  RGBQUAD GetTransColor() const;

  // Bit-depth changes between 8 (palette) and 24 bits. DecreaseBpp maps to ppal (or, when
  // null, the 256-colour 3-3-2 palette), with Floyd-Steinberg error diffusion when asked;
  // clrimportant > 0 limits the palette entries used.
  bool IncreaseBpp(DWORD nbit);
  bool DecreaseBpp(DWORD nbit, bool errordiffusion, RGBQUAD* ppal = nullptr, DWORD clrimportant = 0);

  // Resampling. mode 1: nearest pixel. Any other mode: separable filtering per axis in
  // single precision, a box (area-weighted average) where that axis shrinks and bilinear
  // interpolation between pixel centres where it grows, rounded to nearest. An 8-bit
  // picture resamples as 24 bits. The alpha plane is resampled alike. The result goes to
  // iDst when given, else replaces this picture.
  bool Resample(LONG newx, LONG newy, int mode = 1, CxImage* iDst = nullptr);
  // Cuts [left, right) x [top, bottom) (top-down coordinates), clipped to the picture;
  // false when nothing remains.
  bool Crop(LONG left, LONG top, LONG right, LONG bottom, CxImage* iDst = nullptr);
  bool Crop(const RECT& rect, CxImage* iDst = nullptr) { return Crop(rect.left, rect.top, rect.right, rect.bottom, iDst); }
  // Rotation by angle degrees counter-clockwise. Multiples of 90 degrees are exact pixel
  // moves; other angles sample bilinearly about the centre into the bounding box of the
  // turned picture, whose corners outside the source get alpha 0 (an alpha plane is made).
  bool Rotate(float angle, CxImage* iDst = nullptr);
  bool RotateLeft(CxImage* iDst = nullptr);   // 90 degrees counter-clockwise
  bool RotateRight(CxImage* iDst = nullptr);  // 90 degrees clockwise
  bool Rotate180(CxImage* iDst = nullptr);

  // Brightness and contrast through one table for B, G and R (the palette for 8 bits):
  // v' = clamp(round((v - 128) * (100 + contrast) / 100 + 128 + brightness), 0, 255),
  // brightness and contrast clamped to -255..255 and -100..(any).
  bool Light(LONG brightness, LONG contrast = 0);

  // HSL in bytes: rgbRed = hue, rgbGreen = saturation, rgbBlue = lightness, each 0..255
  // (hue 255 is a full turn; grey has hue 0). Standard hexcone model in double precision,
  // rounded to nearest; rgbReserved passes through.
  static RGBQUAD RGBtoHSL(RGBQUAD rgb);
  static RGBQUAD HSLtoRGB(RGBQUAD hsl);

  // Draws the picture into a device context of the graphics library with its top-left
  // corner at (x, y), stretched to cx x cy (-1 keeps the picture's own size), blended by
  // its alpha plane (and with its transparent index skipped); bSmooth samples
  // bilinearly when stretching. pClipRect limits the pixels drawn. Answers 1 when the
  // context was drawn into, 0 otherwise.
  LONG Draw(HDC hdc, LONG x = 0, LONG y = 0, LONG cx = -1, LONG cy = -1, RECT* pClipRect = nullptr,
            bool bSmooth = false);

  // Codecs. imagetype CXIMAGE_FORMAT_UNKNOWN detects the format from the data.
  bool Decode(CxFile* hFile, DWORD imagetype);
  bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype);
  // JPEG with the quality of SetJpegQuality (90 by default, 4:2:0 chroma, baseline), or
  // PNG (8-bit palette, 24-bit, or 32-bit with the alpha plane).
  bool Encode(CxFile* hFile, DWORD imagetype);
  void SetJpegQuality(BYTE quality) { m_jpegQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality; }
  BYTE GetJpegQuality() const { return m_jpegQuality; }
  const char* GetLastError() const { return m_lastError; }

  // Process-wide pixel cap for decoding (pixels per picture).
  static void SetMaxDecodePixels(std::size_t pixels);
  static std::size_t GetMaxDecodePixels();

 private:
  // A turned copy becomes iDst (or this picture when iDst is null).
  bool FinishTurn(CxImage* turned, CxImage* iDst);
  friend struct XImageCodec;
  bool Allocate(DWORD width, DWORD height, DWORD bpp);
  void SetError(const char* text) { m_lastError = text; }

  DWORD m_width = 0;
  DWORD m_height = 0;
  DWORD m_effWidth = 0;
  WORD m_bpp = 0;
  DWORD m_type = 0;
  std::vector<BYTE> m_bits;
  std::vector<BYTE> m_alpha;
  std::vector<RGBQUAD> m_palette;
  LONG m_transIndex = -1;
  BYTE m_jpegQuality = 90;
  const char* m_lastError = "";
};
