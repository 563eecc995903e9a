// Metafiles: a metafile DC is a memory DC that also records the drawing and
// attribute calls made on it (the recording lines, MW_META, sit at the top
// of those calls); playing the metafile makes the same calls again on
// another DC, between a SaveDC and a RestoreDC so that the DC keeps its own
// state.  Objects the recorded calls select are copied when selected, so
// the program may delete its own before the picture is played.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "mw/mw_gdi.h"
#include "mw/mw_gdi_internal.h"

namespace mw {

struct MetaRecord {
  std::vector<std::function<void(HDC)>> calls;
  std::vector<HGDIOBJ> copies;       // objects the calls use, deleted with the metafile
  int depth = 0;                     // calls in progress on the DC; only the outermost is kept
};

namespace {

struct MetaState {
  std::map<std::uintptr_t, std::shared_ptr<MetaRecord>> files;
  std::uintptr_t next = 0x500000;
};

MetaState& metaState() {
  static MetaState s;
  return s;
}

std::shared_ptr<MetaRecord> recordOf(HMETAFILE mf) {
  auto& m = metaState().files;
  auto it = m.find(reinterpret_cast<std::uintptr_t>(mf));
  return it == m.end() ? nullptr : it->second;
}

}  // namespace

bool MetaGuard::enter() { return meta_->depth++ == 0; }

void MetaGuard::record(std::function<void(HDC)> call) { meta_->calls.push_back(std::move(call)); }

void MetaGuard::leave() { --meta_->depth; }

HGDIOBJ metaKeep(Dc& d, HGDIOBJ obj) {
  if (!d.meta || d.meta->depth > 0) return nullptr;
  HGDIOBJ copy = cloneObject(obj);
  if (copy && copy != obj) d.meta->copies.push_back(copy);
  return copy;
}

MetaSource metaSnapshot(Dc& d, HDC src, int sx, int sy, int cx, int cy) {
  MetaSource m;
  if (!d.meta || d.meta->depth > 0) return m;
  const int w = std::abs(cx), h = std::abs(cy);
  if (w == 0 || h == 0) return m;
  const bool mono = GetDeviceCaps(src, BITSPIXEL) == 1;
  m.bitmap = CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
  HDC copy = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(copy, m.bitmap);
  BitBlt(copy, 0, 0, w, h, src, std::min(sx, sx + cx), std::min(sy, sy + cy), SRCCOPY);
  SelectObject(copy, old);
  DeleteDC(copy);
  m.sx = cx < 0 ? w : 0;
  m.sy = cy < 0 ? h : 0;
  d.meta->copies.push_back(m.bitmap);
  return m;
}

namespace {

// A memory DC holding the copied source for the length of one transfer.
struct SourceDc {
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  explicit SourceDc(HBITMAP bmp) {
    if (!bmp) return;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  ~SourceDc() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

BOOL MetaSource::blit(HDC to, int x, int y, int cx, int cy, DWORD rop) const {
  SourceDc s(bitmap);
  return BitBlt(to, x, y, cx, cy, s.dc, sx, sy, rop);
}

BOOL MetaSource::stretch(HDC to, int x, int y, int cx, int cy, int scx, int scy, DWORD rop) const {
  SourceDc s(bitmap);
  return StretchBlt(to, x, y, cx, cy, s.dc, sx, sy, scx, scy, rop);
}

}  // namespace mw

using namespace mw;

HDC CreateMetaFile(LPCSTR file) {
  if (file) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (Dc* d = dcOf(dc)) d->meta = std::make_shared<MetaRecord>();
  return dc;
}

HMETAFILE CloseMetaFile(HDC dc) {
  Dc* d = dcOf(dc);
  if (!d || !d->meta) return nullptr;
  std::shared_ptr<MetaRecord> rec = std::move(d->meta);
  DeleteDC(dc);
  MetaState& s = metaState();
  auto key = s.next;
  s.next += 0x10;
  s.files[key] = std::move(rec);
  return reinterpret_cast<HMETAFILE>(key);
}

BOOL PlayMetaFile(HDC dc, HMETAFILE mf) {
  std::shared_ptr<MetaRecord> rec = recordOf(mf);
  if (!rec || !dcOf(dc)) return FALSE;
  int level = SaveDC(dc);
  for (const auto& call : rec->calls) call(dc);
  RestoreDC(dc, level);
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE mf) {
  auto& m = metaState().files;
  auto it = m.find(reinterpret_cast<std::uintptr_t>(mf));
  if (it == m.end()) return FALSE;
  for (HGDIOBJ copy : it->second->copies) DeleteObject(copy);
  m.erase(it);
  return TRUE;
}
