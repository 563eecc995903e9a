// Registry of the resources each module compiles in, and the Load* calls.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

std::string nameKey(LPCSTR name) {
  if (!name) return "";
  if (IS_INTRESOURCE(name)) return mw::numberKey(name);
  if (name[0] == '#') return name;
  std::string s(name);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Entry {
  std::vector<BYTE> bytes;
  std::vector<MwMenuItemDef> menu;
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
  std::uintptr_t nextIcon = 0x200000;
};

RsrcState& rs() {
  static RsrcState s;
  return s;
}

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

// The standard icons and cursors: simple drawn shapes.
HICON standardIcon(std::uintptr_t id) {
  static std::map<std::uintptr_t, HICON> made;
  auto it = made.find(id);
  if (it != made.end()) return it->second;
  IconData d;
  d.cx = d.cy = 32;
  d.pixels.assign(32 * 32, 0);
  d.mask.assign(32 * 32, true);
  std::uint32_t color = id == 32513 ? 0xFF0000 : id == 32515 ? 0xFFFF00 : 0x0000FF;
  for (int y = 2; y < 30; y++)
    for (int x = 2; x < 30; x++) {
      int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy <= 14 * 14) {
        d.pixels[std::size_t(y) * 32 + x] = color;
        d.mask[std::size_t(y) * 32 + x] = false;
      }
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

void MwRegisterResource(HINSTANCE inst, LPCSTR type, LPCSTR name, const void* data, DWORD size) {
  auto* p = static_cast<const BYTE*>(data);
  put(inst, type, name).bytes.assign(p, p + size);
}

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
    return reinterpret_cast<HCURSOR>(standardIcon(0x10000 + reinterpret_cast<std::uintptr_t>(name)));
  }
  Entry* e = find(inst, RT_CURSOR, name);
  if (!e) return nullptr;
  return reinterpret_cast<HCURSOR>(makeIcon(IconData{}));
}

BOOL DestroyIcon(HICON icon) { return iconOf(icon) != nullptr; }
BOOL DestroyCursor(HCURSOR cursor) { return iconOf(reinterpret_cast<HICON>(cursor)) != nullptr; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const IconData* d = iconOf(icon);
  if (!d) return FALSE;
  for (int j = 0; j < d->cy; j++)
    for (int i = 0; i < d->cx; i++) {
      std::size_t k = std::size_t(j) * d->cx + i;
      if (!d->mask[k]) SetPixel(dc, x + i, y + j, RGB((d->pixels[k] >> 16) & 0xFF, (d->pixels[k] >> 8) & 0xFF, d->pixels[k] & 0xFF));
    }
  return TRUE;
}
