#include "canvex/Canvex.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvex/Gdi.h"
#include "canvex/standin/Surface.h"

namespace {

// Returns the whole word including alpha, which a COLORREF from GetPixel does not carry. The pitch
// is in bytes, so the row offset is added before the cast. Nothing checks x and y, so they must
// lie on the surface.
DWORD At(HDC dc, int x, int y) {
  Canvex::Standin::Surface s;
  Canvex::Standin::GetDCSurface(dc, &s);
  return reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x];
}

TEST(CanvexTextures, LockOnceAndSizeLimits) {
  EXPECT_EQ(Canvex::CreateTexture(0, 5), nullptr);
  // One side above the limit of 16384 is enough to be refused, however small the other is.
  EXPECT_EQ(Canvex::CreateTexture(20000, 5), nullptr);
  Canvex::HTEXTURE t = Canvex::CreateTexture(3, 2);
  ASSERT_NE(t, nullptr);
  Canvex::TextureBits bits;
  ASSERT_TRUE(Canvex::LockTextureBits(t, &bits, 0));
  EXPECT_EQ(bits.pitch, 12);
  EXPECT_FALSE(Canvex::LockTextureBits(t, &bits, 0));
  EXPECT_TRUE(Canvex::UnlockTextureBits(t, 0));
  EXPECT_FALSE(Canvex::UnlockTextureBits(t, 0));
  SIZE size;
  ASSERT_TRUE(Canvex::GetTextureSize(t, &size));
  EXPECT_EQ(size.cx, 3);
  EXPECT_TRUE(Canvex::DeleteTexture(t));
}

TEST(CanvexCanvas, ToTextureConsumesAndDrawTextureHonoursFilters) {
  Canvex::HCANVAS c = Canvex::CreateCanvas(2, 1, 0);
  SetPixel(Canvex::GetCanvasHandle(c), 0, 0, RGB(10, 20, 30));
  Canvex::HTEXTURE t = Canvex::CanvasToTexture(c);  // c is gone
  ASSERT_NE(t, nullptr);
  Canvex::TextureBits bits;
  ASSERT_TRUE(Canvex::LockTextureBits(t, &bits, 0));
  // RGB(10, 20, 30) is 0A, 14, 1E in hex, with red highest in the pixel word; SetPixel made the
  // pixel opaque.
  EXPECT_EQ(reinterpret_cast<DWORD*>(bits.bits)[0], 0xFF0A141Eu);
  reinterpret_cast<DWORD*>(bits.bits)[1] = 0x80FFFFFFu;  // half-transparent white
  Canvex::UnlockTextureBits(t, 0);

  Canvex::HCANVAS target = Canvex::CreateCanvas(2, 1, 0);
  HDC dc = Canvex::GetCanvasHandle(target);
  const RECT all{0, 0, 2, 1};
  Canvex::SetTextureFilter(t, Canvex::kFilterAlpha);
  ASSERT_TRUE(Canvex::DrawTexture(target, t, &all));
  EXPECT_EQ(At(dc, 0, 0), 0xFF0A141Eu);
  // White at alpha 0x80 over transparent black: (255 * 128 + 127) / 255 = 128, or 0x80.
  EXPECT_EQ(At(dc, 1, 0) & 0xFF, 0x80u);
  // The key equals the colour of pixel 0, so only pixel 1 should be drawn.
  Canvex::SetTextureFilter(t, Canvex::kFilterColorKey | 0x0A141Eu);
  FillRect(dc, &all, nullptr);  // no brush: nothing happens
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  // Opaque black replaces the earlier result, so a skipped pixel shows up as 0xFF000000.
  FillRect(dc, &all, black);
  Canvex::DrawTexture(target, t, &all);
  EXPECT_EQ(At(dc, 0, 0), 0xFF000000u) << "key colour skipped";
  EXPECT_EQ(At(dc, 1, 0), 0xFFFFFFFFu) << "no alpha with a colour key";
  DeleteObject(black);
  Canvex::DeleteTexture(t);
  Canvex::DeleteCanvas(target);
}

TEST(CanvexGdi, PensPatternsAndSelection) {
  // Compared with the count at the end, so objects alive before this test do not matter.
  const int before = Canvex::Standin::LiveGdiObjects();
  Canvex::HCANVAS c = Canvex::CreateCanvas(10, 3, 0);
  HDC dc = Canvex::GetCanvasHandle(c);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, dot);
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(DeleteObject(dot)) << "still selected";
  // In transparent mode the gaps of the dotted line keep what was there, so pixel 1 still reads 0.
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 9, 1);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(dc, 8, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 1), 0u) << "the end point is not drawn";
  SetBkMode(dc, OPAQUE);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 3, 2);
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 255, 255)) << "opaque gaps take the background colour";
  // Putting the old pen back returns the dotted one and ends its selection, which is what lets
  // DeleteObject succeed next.
  EXPECT_EQ(SelectObject(dc, old), static_cast<HGDIOBJ>(dot));
  EXPECT_TRUE(DeleteObject(dot));
  EXPECT_FALSE(DeleteObject(dot)) << "a stale handle is refused";
  EXPECT_EQ(Canvex::Standin::LiveGdiObjects(), before);
  // Columns run from 0 to 9, so x = 10 is the first one outside.
  EXPECT_EQ(GetPixel(dc, 10, 0), CLR_INVALID);
  Canvex::DeleteCanvas(c);
}

// What the renderer relies on to keep an element's drawing inside its rectangle: every
// drawing call changes only the context's clip, and clearing the clip gives the whole
// canvas back.
TEST(CanvexGdi, DrawingChangesOnlyTheClip) {
  Canvex::HCANVAS c = Canvex::CreateCanvas(8, 8, 0);
  HDC dc = Canvex::GetCanvasHandle(c);
  const RECT clip{2, 2, 6, 6}, all{0, 0, 8, 8};
  ASSERT_TRUE(Canvex::Standin::SetDCClip(dc, &clip));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Asks for all 64 pixels, but only the 4 x 4 block inside the clip may turn red.
  FillRect(dc, &all, red);
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, blue);
  MoveToEx(dc, 0, 7, nullptr);
  LineTo(dc, 8, 7);  // entirely outside
  MoveToEx(dc, 0, 3, nullptr);
  LineTo(dc, 8, 3);
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(0, 255, 0)), CLR_INVALID);
  Canvex::HTEXTURE t = Canvex::CreateTexture(8, 8);
  Canvex::TextureBits bits;
  Canvex::LockTextureBits(t, &bits, 0);
  std::fill_n(reinterpret_cast<DWORD*>(bits.bits), 64, 0xFF00FF00u);
  Canvex::UnlockTextureBits(t, 0);
  // Covers rows 5 to 7, of which only row 5 lies inside the clip, since its bottom edge 6 is
  // exclusive.
  const RECT lower{0, 5, 8, 8};
  Canvex::DrawTexture(c, t, &lower);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      // The expected colours follow drawing order: red first, then the blue line on row 3 and the
      // green texture on row 5. Outside the clip the words must still be 0, alpha included.
      const DWORD want = !inside ? 0u : y == 5 ? 0xFF00FF00u : y == 3 ? 0xFF0000FFu : 0xFFFF0000u;
      EXPECT_EQ(At(dc, x, y), want) << x << "," << y;
    }
  ASSERT_TRUE(Canvex::Standin::SetDCClip(dc, nullptr));
  // Pixel (0, 0) was out of reach before, so its turning red shows that the clip is gone.
  FillRect(dc, &all, red);
  EXPECT_EQ(At(dc, 0, 0), 0xFFFF0000u);
  // The blue pen has to be deselected first, because a selected object is not deleted.
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(red);
  Canvex::DeleteTexture(t);
  Canvex::DeleteCanvas(c);
}

}  // namespace
