// Global memory blocks kept in a table by handle, and the clipboard as a
// list of (format, block) pairs.
#include "mw/mw_clip.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mw/mw_gdi.h"
#include "mw/mw_win.h"
#include "mw/mw_x11_internal.h"

namespace {

struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
  bool onClipboard = false;
};

struct Memory {
  std::map<std::uintptr_t, Block> blocks;
  std::uintptr_t next = 0x10;
};

struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> data;  // in the order set
  std::vector<std::string> names;             // registered formats from 0xC000
  bool changed = false;                       // emptied or given data since it was opened
  bool foreign = false;                       // another program's, through the display
  std::optional<std::vector<UINT>> foreignFormats;  // what it offers, while open
};

Memory& memory() {
  static Memory m;
  return m;
}
Clipboard& clip() {
  static Clipboard c;
  return c;
}

Block* blockOf(HGLOBAL h) {
  auto it = memory().blocks.find(reinterpret_cast<std::uintptr_t>(h));
  return it == memory().blocks.end() ? nullptr : &it->second;
}

void release(HANDLE h) {
  memory().blocks.erase(reinterpret_cast<std::uintptr_t>(h));
}

// What the clipboard gives up of a format: a bitmap is deleted as a GDI
// object (the clipboard owns it from SetClipboardData on); a metafile
// picture's block owns its metafile, which goes with it; anything else is a
// memory block.
void releaseData(UINT format, HANDLE h) {
  if (format == CF_BITMAP && blockOf(static_cast<HGLOBAL>(h)) == nullptr) {
    DeleteObject(static_cast<HGDIOBJ>(h));
    return;
  }
  if (format == CF_METAFILEPICT || format == CF_DSPMETAFILEPICT) {
    Block* b = blockOf(static_cast<HGLOBAL>(h));
    if (b && b->bytes.size() >= sizeof(METAFILEPICT)) {
      METAFILEPICT pict;
      std::memcpy(&pict, b->bytes.data(), sizeof pict);
      if (pict.hMF) DeleteMetaFile(pict.hMF);
    }
  }
  release(h);
}

// The text of a CF_TEXT block, up to its terminating zero.
std::string blockText(HANDLE h) {
  Block* b = blockOf(static_cast<HGLOBAL>(h));
  if (!b) return {};
  auto end = std::find(b->bytes.begin(), b->bytes.end(), BYTE(0));
  return std::string(b->bytes.begin(), end);
}

// Tells the display what the clipboard now offers other programs.
void announce(const Clipboard& c);

// While another program holds the display's clipboard, its content is that
// program's: what this program put there earlier is gone.
bool foreignClipboard(Clipboard& c) {
  auto owner = mw::displayHooks().foreignOwner;
  // Data given in this opening is the program's: it takes the display's
  // clipboard when it closes it.
  if (c.changed || !owner || !owner()) return false;
  if (!c.foreign) {
    for (auto& [fmt, h] : c.data) releaseData(fmt, h);
    c.data.clear();
    c.owner = nullptr;
    c.foreign = true;
    c.foreignFormats.reset();
  }
  return true;
}

// The formats the other program offers: CF_TEXT for any text form, and
// every registered format of ours whose name it offers.  Asked once per
// opening of the clipboard (each time when it is not open).
const std::vector<UINT>& foreignFormats(Clipboard& c) {
  if (c.foreignFormats && c.open) return *c.foreignFormats;
  std::vector<UINT> out;
  std::vector<std::string> targets;
  auto ask = mw::displayHooks().foreignTargets;
  if (ask && ask(&targets)) {
    for (const std::string& t : targets)
      if ((t == "UTF8_STRING" || t == "STRING" || t == "TEXT") &&
          std::find(out.begin(), out.end(), CF_TEXT) == out.end())
        out.push_back(CF_TEXT);
    for (std::size_t i = 0; i < c.names.size(); ++i)
      if (std::find(targets.begin(), targets.end(), c.names[i]) != targets.end())
        out.push_back(UINT(0xC000 + i));
  }
  c.foreignFormats = std::move(out);
  return *c.foreignFormats;
}

bool foreignHas(Clipboard& c, UINT format) {
  const auto& f = foreignFormats(c);
  return std::find(f.begin(), f.end(), format) != f.end();
}

// The other program's data of a format as a block of ours (replacing what
// was fetched before); null when there is none.
HANDLE takeForeign(Clipboard& c, UINT format) {
  auto& hooks = mw::displayHooks();
  std::string bytes;
  bool ok = false;
  if (!foreignHas(c, format)) return nullptr;
  if (format == CF_TEXT) ok = hooks.fetchForeignText && hooks.fetchForeignText(&bytes);
  else ok = hooks.fetchForeign && hooks.fetchForeign(c.names[format - 0xC000], &bytes);
  if (!ok) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, DWORD(bytes.size() + (format == CF_TEXT ? 1 : 0)));
  if (!h) return nullptr;
  std::memcpy(blockOf(h)->bytes.data(), bytes.data(), bytes.size());
  blockOf(h)->onClipboard = true;
  for (auto it = c.data.begin(); it != c.data.end(); ++it)
    if (it->first == format) {
      release(it->second);
      c.data.erase(it);
      break;
    }
  c.data.emplace_back(format, h);
  return h;
}

bool sameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

void announce(const Clipboard& c) {
  auto hook = mw::displayHooks().clipboardChanged;
  if (!hook) return;
  mw::ClipOffer offer;
  for (const auto& [fmt, h] : c.data) {
    if (fmt == CF_TEXT) {
      offer.hasText = true;
      offer.text = blockText(h);
    } else if (fmt == CF_BITMAP) {
      // Other programs get the picture as PNG.
      std::string png;
      if (MwBitmapPngBytes(static_cast<HBITMAP>(h), &png)) offer.formats.emplace_back("image/png", std::move(png));
    } else if (fmt >= 0xC000 && fmt - 0xC000 < c.names.size()) {
      Block* b = blockOf(static_cast<HGLOBAL>(h));
      if (b) offer.formats.emplace_back(c.names[fmt - 0xC000], std::string(b->bytes.begin(), b->bytes.end()));
    }
  }
  hook(offer);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  if (size > 0x7FFFFFFF) return nullptr;
  Memory& m = memory();
  std::uintptr_t id = m.next;
  m.next += 0x10;
  Block& b = m.blocks[id];
  b.bytes.assign(size_t(size), BYTE(0));
  (void)flags;  // blocks are always zeroed: no stale bytes leak into a clipboard
  return reinterpret_cast<HGLOBAL>(id);
}

LPVOID GlobalLock(HGLOBAL mem) {
  Block* b = blockOf(mem);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.empty() ? static_cast<void*>(&b->locks) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Block* b = blockOf(mem);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  Block* b = blockOf(mem);
  if (!b || b->onClipboard) return mem;
  release(mem);
  return nullptr;
}

DWORD GlobalSize(HGLOBAL mem) {
  Block* b = blockOf(mem);
  return b ? DWORD(b->bytes.size()) : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD size, UINT) {
  Block* b = blockOf(mem);
  if (!b || b->locks > 0 || size > 0x7FFFFFFF) return nullptr;
  b->bytes.resize(size_t(size), BYTE(0));
  return mem;
}

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = clip();
  if (c.open) return FALSE;
  c.open = true;
  c.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = clip();
  if (!c.open) return FALSE;
  c.open = false;
  c.opener = nullptr;
  c.foreignFormats.reset();
  if (c.changed) announce(c);
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = clip();
  if (!c.open) return FALSE;
  if (c.owner && c.owner != c.opener && IsWindow(c.owner)) SendMessage(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
  for (auto& [fmt, h] : c.data) releaseData(fmt, h);
  c.data.clear();
  c.owner = c.opener;
  c.changed = true;
  c.foreign = false;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = clip();
  if (!c.open || format == 0) return nullptr;
  for (auto it = c.data.begin(); it != c.data.end(); ++it)
    if (it->first == format) {
      if (it->second != data) releaseData(format, it->second);
      c.data.erase(it);
      break;
    }
  if (Block* b = blockOf(static_cast<HGLOBAL>(data))) b->onClipboard = true;
  c.data.emplace_back(format, data);
  c.changed = true;
  c.foreign = false;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = clip();
  if (!c.open) return nullptr;
  if (foreignClipboard(c)) return takeForeign(c, format);
  for (auto& [fmt, h] : c.data)
    if (fmt == format) return h;
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (foreignClipboard(clip())) return foreignHas(clip(), format);
  for (auto& [fmt, h] : clip().data)
    if (fmt == format) return TRUE;
  return FALSE;
}

int CountClipboardFormats() {
  if (foreignClipboard(clip())) return int(foreignFormats(clip()).size());
  return int(clip().data.size());
}

UINT EnumClipboardFormats(UINT format) {
  if (foreignClipboard(clip())) {
    const auto& f = foreignFormats(clip());
    if (format == 0) return f.empty() ? 0 : f.front();
    auto it = std::find(f.begin(), f.end(), format);
    return it != f.end() && it + 1 != f.end() ? *(it + 1) : 0;
  }
  const auto& d = clip().data;
  if (format == 0) return d.empty() ? 0 : d.front().first;
  for (size_t i = 0; i + 1 < d.size(); ++i)
    if (d[i].first == format) return d[i + 1].first;
  return 0;
}

UINT RegisterClipboardFormat(LPCSTR name) {
  if (!name || !*name) return 0;
  auto& names = clip().names;
  for (size_t i = 0; i < names.size(); ++i)
    if (sameName(names[i], name)) return UINT(0xC000 + i);
  if (names.size() >= 0x3FFF) return 0;
  names.emplace_back(name);
  return UINT(0xC000 + names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPSTR buf, int size) {
  const auto& names = clip().names;
  if (format < 0xC000 || format - 0xC000 >= names.size() || !buf || size <= 0) return 0;
  const std::string& n = names[format - 0xC000];
  size_t len = std::min(n.size(), size_t(size) - 1);
  std::memcpy(buf, n.data(), len);
  buf[len] = 0;
  return int(len);
}

HWND GetClipboardOwner() { return clip().owner; }

void MwResetClipboard() {
  clip() = Clipboard{};
  memory() = Memory{};
}
