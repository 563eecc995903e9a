// Registry of the resources each module compiles in, and the Load* calls.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

// Keeps registered resources in one map keyed by instance, type and name, and answers the Win32
// lookup calls from it. Registration goes through put, which makes a fresh Entry, and lookup
// through find; both run type and name through nameKey, so "open" and "OPEN" meet while a string
// starting with # keeps its spelling. The raw calls hand out the Entry's address as the resource
// handle, whereas loaded icons and cursors are copied into a second map under handles of their
// own. Registration must come first, as a missing key gives null.
std::string nameKey(LPCSTR name) {
  if (!name) return "";
  if (IS_INTRESOURCE(name)) return mw::numberKey(name);
  if (name[0] == '#') return name;
  std::string s(name);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One resource, each type filling its own part. Cursors use the fields differently: cx and cy hold
// the hot spot, and bytes holds the picture's width and height if there is one.
struct Entry {
  std::vector<BYTE> bytes;
  std::vector<MwMenuItemDef> menu;
  // Owns the strings that menu items point to. A deque leaves its elements in place when one is
  // added at the end; a vector could move a short string and leave its c_str() pointer dangling.
  std::deque<std::string> texts;
  std::vector<ACCEL> accels;
  int cx = 0, cy = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<bool> mask;
};

using Key = std::tuple<HINSTANCE, std::string, std::string>;

struct RsrcState {
  std::map<Key, std::unique_ptr<Entry>> entries;
  std::map<std::uintptr_t, IconData> icons;   // loaded icons and cursors
  // Handle values count up and are not used again: the first icon gets 0x200000, the next
  // 0x200010.
  std::uintptr_t nextIcon = 0x200000;
};

RsrcState& rs() {
  static RsrcState s;
  return s;
}

// Registering a key again destroys its old Entry, and with it what resource handles, menu
// templates and locked bytes taken earlier point to.
Entry& put(HINSTANCE inst, LPCSTR type, LPCSTR name) {
  auto& e = rs().entries[Key{inst, nameKey(type), nameKey(name)}];
  e = std::make_unique<Entry>();
  return *e;
}

Entry* find(HINSTANCE inst, LPCSTR type, LPCSTR name) {
  auto& m = rs().entries;
  auto it = m.find(Key{inst, nameKey(type), nameKey(name)});
  return it == m.end() ? nullptr : it->second.get();
}

HICON makeIcon(IconData d) {
  auto h = rs().nextIcon;
  rs().nextIcon += 0x10;
  rs().icons[h] = std::move(d);
  return reinterpret_cast<HICON>(h);
}

// The standard icons and cursors: simple drawn shapes.  The message-box
// icons carry their symbols: a white cross on red (stop), a white question
// mark on green, a black exclamation mark on a yellow triangle, a white "i"
// on blue (information).
namespace icon_shapes {

constexpr int kSize = 32;

// Symbols of 5 x 9 cells, drawn at twice that size.
constexpr const char* kQuestion[9] = {" ### ", "#   #", "    #", "   # ", "  #  ",
                                      "  #  ", "     ", "  #  ", "  #  "};
constexpr const char* kExclamation[9] = {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ",
                                         "  #  ", "     ", "  #  ", "  #  "};
constexpr const char* kInformation[9] = {"  #  ", "  #  ", "     ", " ##  ", "  #  ",
                                         "  #  ", "  #  ", "  #  ", " ### "};

// Clears the mask as well, so a pixel becomes opaque by being drawn; points outside the square are
// dropped.
void put(IconData& d, int x, int y, std::uint32_t color) {
  if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
  d.pixels[std::size_t(y) * kSize + x] = color;
  d.mask[std::size_t(y) * kSize + x] = false;
}

void disc(IconData& d, std::uint32_t color) {
  for (int y = 2; y < 30; y++)
    for (int x = 2; x < 30; x++) {
      int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy <= 14 * 14) put(d, x, y, color);
    }
}

// The axis lies between columns 15 and 16, hence 2 * x - 31. The limit grows with y: at y = 4 it
// is 3, which lets through columns 15 and 16; at y = 29 it is 57, which lets through columns 2 to
// 29.
void triangle(IconData& d, std::uint32_t color) {
  for (int y = 3; y < 30; y++)
    for (int x = 1; x < 31; x++)
      if (2 * std::abs(2 * x - 31) <= 2 * 28 * (y - 3) / 26 + 1) put(d, x, y, color);
}

// Each # becomes a 2 x 2 block, with k % 2 as the column and k / 2 as the row, so a symbol covers
// 10 x 18 pixels.
void symbol(IconData& d, const char* const rows[9], int left, int top, std::uint32_t color) {
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 5; ++c)
      if (rows[r][c] == '#')
        for (int k = 0; k < 4; ++k) put(d, left + 2 * c + k % 2, top + 2 * r + k / 2, color);
}

void cross(IconData& d, std::uint32_t color) {
  for (int dy = -7; dy <= 7; ++dy)
    for (int dx = -7; dx <= 7; ++dx)
      if (std::abs(dx - dy) <= 1 || std::abs(dx + dy) <= 1) put(d, 16 + dx, 16 + dy, color);
}

}  // namespace icon_shapes

// Draws the shape on the first request and returns the same handle for that id afterwards. The
// picture starts fully transparent. An id without a case of its own, such as 32512 or an offset
// cursor id from LoadCursor, gets a plain blue disc.
HICON standardIcon(std::uintptr_t id) {
  using namespace icon_shapes;
  static std::map<std::uintptr_t, HICON> made;
  auto it = made.find(id);
  if (it != made.end()) return it->second;
  IconData d;
  d.cx = d.cy = kSize;
  d.pixels.assign(kSize * kSize, 0);
  d.mask.assign(kSize * kSize, true);
  switch (id) {
    case 32513: disc(d, 0xFF0000); cross(d, 0xFFFFFF); break;
    case 32514: disc(d, 0x008000); symbol(d, kQuestion, 11, 7, 0xFFFFFF); break;
    case 32515: triangle(d, 0xFFFF00); symbol(d, kExclamation, 11, 10, 0x000000); break;
    case 32516: disc(d, 0x0000FF); symbol(d, kInformation, 11, 7, 0xFFFFFF); break;
    default: disc(d, 0x0000FF); break;
  }
  HICON h = makeIcon(std::move(d));
  made[id] = h;
  return h;
}

}  // namespace

const std::vector<MwMenuItemDef>* findMenuTemplate(HINSTANCE inst, LPCSTR name) {
  Entry* e = find(inst, RT_MENU, name);
  return e ? &e->menu : nullptr;
}

const std::vector<ACCEL>* findAccelTemplate(HINSTANCE inst, LPCSTR name) {
  Entry* e = find(inst, RT_ACCELERATOR, name);
  return e ? &e->accels : nullptr;
}

const IconData* iconOf(HICON icon) {
  auto it = rs().icons.find(reinterpret_cast<std::uintptr_t>(icon));
  return it == rs().icons.end() ? nullptr : &it->second;
}

}  // namespace mw

using namespace mw;

void MwRegisterMenu(HINSTANCE inst, LPCSTR name, std::initializer_list<MwMenuItemDef> items) {
  Entry& e = put(inst, RT_MENU, name);
  for (const MwMenuItemDef& it : items) {
    MwMenuItemDef copy = it;
    if (it.text) {
      e.texts.emplace_back(it.text);
      copy.text = e.texts.back().c_str();
    }
    e.menu.push_back(copy);
  }
}

void MwRegisterAccelerators(HINSTANCE inst, LPCSTR name, std::initializer_list<ACCEL> accels) {
  put(inst, RT_ACCELERATOR, name).accels.assign(accels.begin(), accels.end());
}

void MwRegisterBitmap(HINSTANCE inst, LPCSTR name, int cx, int cy, const std::uint32_t* pixels) {
  Entry& e = put(inst, RT_BITMAP, name);
  e.cx = cx;
  e.cy = cy;
  e.pixels.assign(pixels, pixels + std::size_t(cx) * cy);
}

void MwRegisterIcon(HINSTANCE inst, LPCSTR name, int cx, int cy, const std::uint32_t* pixels,
                    const bool* mask) {
  Entry& e = put(inst, RT_ICON, name);
  e.cx = cx;
  e.cy = cy;
  e.pixels.assign(pixels, pixels + std::size_t(cx) * cy);
  e.mask.assign(mask, mask + std::size_t(cx) * cy);
}

void MwRegisterCursor(HINSTANCE inst, LPCSTR name, int hotX, int hotY) {
  Entry& e = put(inst, RT_CURSOR, name);
  e.cx = hotX;
  e.cy = hotY;
}

void MwRegisterCursorImage(HINSTANCE inst, LPCSTR name, int cx, int cy, int hotX, int hotY,
                           const std::uint32_t* pixels, const bool* mask) {
  Entry& e = put(inst, RT_CURSOR, name);
  e.cx = hotX;
  e.cy = hotY;
  const std::size_t n = std::size_t(cx) * std::size_t(cy);
  e.pixels.assign(pixels, pixels + n);
  e.mask.assign(mask, mask + n);
  // The size goes here because cx and cy are taken by the hot spot. Each side must fit in a BYTE,
  // so at most 255; LoadCursor expects exactly these two bytes.
  e.bytes.assign({BYTE(cx), BYTE(cy)});
}

void MwRegisterResource(HINSTANCE inst, LPCSTR type, LPCSTR name, const void* data, DWORD size) {
  auto* p = static_cast<const BYTE*>(data);
  put(inst, type, name).bytes.assign(p, p + size);
}

// The handle is the Entry itself, so LoadResource only changes its type. Menus, accelerators,
// bitmaps and icons leave bytes empty and report a size of 0.
HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type) {
  return reinterpret_cast<HRSRC>(find(inst, type, name));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC res) { return reinterpret_cast<HGLOBAL>(res); }

LPVOID LockResource(HGLOBAL res) {
  auto* e = reinterpret_cast<Entry*>(res);
  return e ? e->bytes.data() : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC res) {
  auto* e = reinterpret_cast<Entry*>(res);
  return e ? DWORD(e->bytes.size()) : 0;
}

// Entries stay with the registry, so nothing is released; zero is the Win32 value for success.
BOOL FreeResource(HGLOBAL) { return FALSE; }

HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
  Entry* e = find(inst, RT_BITMAP, name);
  if (!e) return nullptr;
  return CreateBitmap(e->cx, e->cy, 1, 32, e->pixels.data());
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
  if (!inst && IS_INTRESOURCE(name)) return standardIcon(reinterpret_cast<std::uintptr_t>(name));
  Entry* e = find(inst, RT_ICON, name);
  if (!e) return nullptr;
  IconData d;
  d.cx = e->cx;
  d.cy = e->cy;
  d.pixels = e->pixels;
  d.mask = e->mask;
  return makeIcon(std::move(d));
}

// Cursors have no pixels in a headless run: the handle stands for the shape.
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
  if (!inst) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    // Integer names are below 0x10000, so the offset keeps cursors apart from icons in the shared
    // cache: cursor 32513 is looked up as 98049 and does not get the stop icon.
    return reinterpret_cast<HCURSOR>(standardIcon(0x10000 + reinterpret_cast<std::uintptr_t>(name)));
  }
  Entry* e = find(inst, RT_CURSOR, name);
  if (!e) return nullptr;
  IconData d;
  d.hotX = e->cx;
  d.hotY = e->cy;
  // Without a picture the size stays 0 x 0, and DrawIcon draws nothing for the handle.
  if (!e->pixels.empty() && e->bytes.size() == 2) {
    d.cx = e->bytes[0];
    d.cy = e->bytes[1];
    d.pixels = e->pixels;
    d.mask = e->mask;
  }
  return reinterpret_cast<HCURSOR>(makeIcon(std::move(d)));
}

// Reports whether the handle is known and erases nothing: standardIcon gives its cached handles to
// later callers, who still need the pixels.
BOOL DestroyIcon(HICON icon) { return iconOf(icon) != nullptr; }
BOOL DestroyCursor(HCURSOR cursor) { return iconOf(reinterpret_cast<HICON>(cursor)) != nullptr; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const IconData* d = iconOf(icon);
  if (!d) return FALSE;
  MW_META(dcOf(dc), DrawIcon(to, x, y, icon));
  for (int j = 0; j < d->cy; j++)
    for (int i = 0; i < d->cx; i++) {
      std::size_t k = std::size_t(j) * d->cx + i;
      // Red is the highest of the three colour bytes in a stored pixel, but the first argument of
      // RGB: 0xFF8000 becomes RGB(255, 128, 0).
      if (!d->mask[k]) SetPixel(dc, x + i, y + j, RGB((d->pixels[k] >> 16) & 0xFF, (d->pixels[k] >> 8) & 0xFF, d->pixels[k] & 0xFF));
    }
  return TRUE;
}
