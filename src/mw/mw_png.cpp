// Saving the screen buffer, a window or a bitmap as a PNG file, and a
// bitmap's PNG bytes (the clipboard offers its bitmap so to other programs).  The file is
// written beside its final name and renamed into place, so a failed save
// leaves any earlier file intact.
#include <png.h>

#include <cstdio>
#include <string>

#include "mw/mw_file.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win_internal.h"
// libpng last: its calls are renamed to the forwarders.
#include "mw/mw_dynlib_png.h"

namespace mw {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flushNothing(png_structp) {}

// The rectangle of the surface as PNG bytes (RGB, 8 bits a channel).
bool encodePng(const Surface& s, RECT r, std::string* out) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, s.w);
  r.bottom = std::min<LONG>(r.bottom, s.h);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
  std::vector<png_byte> row(std::size_t(w) * 3);
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  else if (ok) {
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = r.top; y < r.bottom; y++) {
      const std::uint32_t* src = s.px.data() + std::size_t(y) * s.w + r.left;
      for (int x = 0; x < w; x++) {
        row[std::size_t(x) * 3] = png_byte(src[x] >> 16);
        row[std::size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
        row[std::size_t(x) * 3 + 2] = png_byte(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  return ok;
}

bool writePng(const std::string& path, const Surface& s, RECT r) {
  std::string bytes;
  if (!encodePng(s, r, &bytes)) return false;
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  if (ok && mw_put_file(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace
}  // namespace mw

using namespace mw;

bool MwSaveScreenPng(const char* path) {
  if (!path) return false;
  auto s = screen();
  return writePng(path, *s, RECT{0, 0, s->w, s->h});
}

bool MwSaveWindowPng(HWND hwnd, const char* path) {
  Window* w = win(hwnd);
  if (!w || !path) return false;
  return writePng(path, *screen(), windowRectScreen(*w));
}

bool MwSaveBitmapPng(HBITMAP bmp, const char* path) {
  auto s = bitmapOf(bmp);
  if (!s || !path) return false;
  return writePng(path, *s, RECT{0, 0, s->w, s->h});
}

bool MwBitmapPngBytes(HBITMAP bmp, std::string* bytes) {
  auto s = bitmapOf(bmp);
  if (!s || !bytes) return false;
  return encodePng(*s, RECT{0, 0, s->w, s->h}, bytes);
}

COLORREF MwScreenPixel(int x, int y) {
  auto s = screen();
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return CLR_INVALID;
  return toColorref(s->row(y)[x]);
}

void MwSetScreenSize(int cx, int cy) {
  setScreenSize(cx, cy);
  Window& d = desktop();
  auto s = screen();
  d.rect = RECT{0, 0, s->w, s->h};
  d.client = d.rect;
  invalidateWindowAll(d.h, true, true);
}
