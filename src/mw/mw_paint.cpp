// Painting: update regions, WM_PAINT and WM_ERASEBKGND, window DCs and their
// visible regions, scrolling window contents.
#include <algorithm>
#include <cstring>

#include "mw/mw_gdi.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

RECT clientBox(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

void subtractRect(Rgn& r, const RECT& cut) { r = Rgn::combine(r, Rgn(cut), RGN_DIFF); }

// Adds a screen area to the update state of `h` and, when asked, of its
// descendants.
void invalidateScreen(HWND h, const Rgn& area, bool erase, bool frame, bool children) {
  Window* w = win(h);
  if (!w || !(w->style & WS_VISIBLE)) return;
  RECT cs = clientRectScreen(*w);
  Rgn part = Rgn::combine(area, Rgn(cs), RGN_AND);
  if (!part.empty()) {
    part.offset(-cs.left, -cs.top);
    w->update = Rgn::combine(w->update, part, RGN_OR);
    w->erase = w->erase || erase;
    notePaintPending();
  }
  if (frame) {
    Rgn whole = Rgn::combine(area, Rgn(windowRectScreen(*w)), RGN_AND);
    if (!Rgn::combine(whole, Rgn(cs), RGN_DIFF).empty()) {
      w->ncDirty = true;
      notePaintPending();
    }
  }
  if (!children) return;
  for (HWND c : w->children) invalidateScreen(c, area, erase, frame, true);
}

void validateScreen(HWND h, const Rgn* area, bool children) {
  Window* w = win(h);
  if (!w) return;
  if (!area) {
    w->update = Rgn();
    w->erase = false;
  } else {
    RECT cs = clientRectScreen(*w);
    Rgn a = *area;
    a.offset(-cs.left, -cs.top);
    w->update = Rgn::combine(w->update, a, RGN_DIFF);
    if (w->update.empty()) w->erase = false;
  }
  if (children)
    for (HWND c : w->children) validateScreen(c, area, true);
}

Rgn screenArea(const Window& w, const RECT* rc, HRGN rgn) {
  RECT cs = clientRectScreen(w);
  Rgn a;
  if (rgn) {
    if (Rgn* r = rgnOf(rgn)) a = *r;
  } else if (rc) {
    a = Rgn(*rc);
  } else {
    a = Rgn(clientBox(w));
  }
  a.offset(cs.left, cs.top);
  return Rgn::combine(a, Rgn(cs), RGN_AND);
}

// A window that does not clip its children paints over them: the children
// under the area it is about to paint paint it again after it, also those
// that had painted there already (a synchronous paint before the parent's
// turn), so that nothing of the parent's background stays over them.
void childrenPaintAfter(const Window& w, const Rgn& screenArea) {
  if ((w.style & WS_CLIPCHILDREN) || w.h == desktopHandle() || screenArea.empty()) return;
  for (HWND c : w.children) {
    Window* cw = win(c);
    if (cw && (cw->style & WS_VISIBLE)) invalidateScreen(c, screenArea, true, true, true);
  }
}

// A child that does not clip its siblings paints over the siblings above it
// where they overlap it (a floating child window over a view): those paint
// that area again after it, or the lower window's picture would stay over
// them until something else repaints them.
void siblingsPaintAfter(const Window& w, const Rgn& screenArea) {
  if ((w.style & WS_CLIPSIBLINGS) || isTopLevel(w) || screenArea.empty()) return;
  Window* p = win(w.parent);
  if (!p) return;
  for (HWND s : p->children) {
    if (s == w.h) break;  // the ones after it are below it
    Window* sw = win(s);
    if (sw && (sw->style & WS_VISIBLE)) invalidateScreen(s, screenArea, true, true, true);
  }
}

// The frame of `w` on the screen: its window rectangle without its client area.
Rgn frameArea(const Window& w) { return Rgn::combine(Rgn(windowRectScreen(w)), Rgn(clientRectScreen(w)), RGN_DIFF); }

void paintNow(HWND h, bool children) {
  Window* w = win(h);
  if (!w || !reallyVisible(*w)) return;
  if (!w->update.empty() || w->ncDirty || w->internalPaint) SendMessage(h, WM_PAINT, 0, 0);
  if (!children) return;
  for (HWND c : childrenOf(h)) paintNow(c, true);
}

void eraseNow(HWND h, bool children) {
  Window* w = win(h);
  if (!w || !reallyVisible(*w)) return;
  if (w->ncDirty) {
    w->ncDirty = false;
    siblingsPaintAfter(*w, frameArea(*w));
    SendMessage(h, WM_NCPAINT, 1, 0);
  }
  if ((w = win(h)) && w->erase) {
    w->erase = false;
    HDC dc = GetDC(h);
    if (Dc* d = dcOf(dc)) {
      RECT cs = clientRectScreen(*w);
      Rgn u = w->update;
      u.offset(cs.left, cs.top);
      d->vis = Rgn::combine(d->vis, u, RGN_AND);
      // As in BeginPaint: the desktop's DC reaches the whole screen, but
      // its background goes only where no top-level window is.
      if (h == desktopHandle()) d->vis = Rgn::combine(d->vis, visibleRegion(h, true, true), RGN_AND);
      d->paint = true;
      updateClip(*d);
      childrenPaintAfter(*w, u);
      siblingsPaintAfter(*w, u);
    }
    SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(h, dc);
  }
  if (!children) return;
  for (HWND c : childrenOf(h)) eraseNow(c, true);
}

HDC makeWindowDc(HWND h, bool whole) {
  Window* w = win(h);
  auto d = std::make_unique<Dc>();
  d->hwnd = h;
  d->windowDc = whole;
  d->surface = screen();
  HDC dc;
  if (!whole && w && (w->cls->wc.style & CS_OWNDC)) {
    if (!w->ownDc) {
      d->ownDc = true;
      w->ownDc = newDc(std::move(d));
    }
    dc = w->ownDc;
  } else {
    dc = newDc(std::move(d));
  }
  Dc* p = dcOf(dc);
  p->paint = false;
  refreshWindowDc(*p);
  return dc;
}

}  // namespace

unsigned& geometryGeneration() {
  static unsigned g = 1;
  return g;
}

Rgn visibleRegion(HWND hwnd, bool client, bool clipChildren) {
  Window* w = win(hwnd);
  if (!w || !reallyVisible(*w)) return Rgn();
  Rgn r(client ? clientRectScreen(*w) : windowRectScreen(*w));
  for (Window* c = w; c && c->parent; c = win(c->parent)) {
    Window* p = win(c->parent);
    if (!p) break;
    r = Rgn::combine(r, Rgn(clientRectScreen(*p)), RGN_AND);
    if (!isTopLevel(*c) && !(c->style & WS_CLIPSIBLINGS)) continue;
    for (HWND s : p->children) {
      if (s == c->h) break;
      Window* sw = win(s);
      if (sw && (sw->style & WS_VISIBLE)) subtractRect(r, windowRectScreen(*sw));
    }
  }
  auto scr = screen();
  r = Rgn::combine(r, Rgn(RECT{0, 0, scr->w, scr->h}), RGN_AND);
  for (const RECT& popup : openPopupAreas()) subtractRect(r, popup);
  // A child shows only inside its parent's client area: a child that
  // reaches past it into the frame (a scroll bar laid one pixel too wide)
  // takes nothing of the frame from the parent's own painting.
  if (clipChildren) {
    const RECT inside = clientRectScreen(*w);
    for (HWND c : w->children) {
      Window* cw = win(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      const RECT whole = windowRectScreen(*cw);
      RECT shown;
      if (IntersectRect(&shown, &inside, &whole)) subtractRect(r, shown);
    }
  }
  return r;
}

POINT clientOrigin(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return POINT{0, 0};
  RECT c = clientRectScreen(*w);
  return POINT{c.left, c.top};
}

POINT windowOrigin(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return POINT{0, 0};
  RECT c = windowRectScreen(*w);
  return POINT{c.left, c.top};
}

void refreshWindowDc(Dc& dc) {
  Window* w = win(dc.hwnd);
  dc.geomGen = geometryGeneration();
  if (!w) {
    dc.vis = Rgn();
  } else if (dc.hwnd == desktopHandle()) {
    dc.vis = Rgn(RECT{0, 0, dc.surface->w, dc.surface->h});
    dc.origin = POINT{0, 0};
  } else {
    dc.origin = dc.windowDc ? windowOrigin(dc.hwnd) : clientOrigin(dc.hwnd);
    dc.vis = visibleRegion(dc.hwnd, !dc.windowDc, (w->style & WS_CLIPCHILDREN) != 0);
  }
  updateClip(dc);
}

void invalidateWindowAll(HWND h, bool erase, bool frame) {
  geometryGeneration()++;
  Window* w = win(h);
  if (!w) return;
  invalidateScreen(h, Rgn(windowRectScreen(*w)), erase, frame, true);
}

void exposeArea(HWND parent, const RECT& rcClient) {
  geometryGeneration()++;
  Window* p = win(parent);
  if (!p) return;
  RECT r = rcClient;
  RECT cs = clientRectScreen(*p);
  OffsetRect(&r, cs.left, cs.top);
  invalidateScreen(parent, Rgn(r), true, true, true);
}

}  // namespace mw

using namespace mw;

// ---- update regions ----------------------------------------------------

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  if (!hwnd) hwnd = desktopHandle();
  Window* w = win(hwnd);
  if (!w) return FALSE;
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  Rgn area = screenArea(*w, rc, rgn);
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) {
      area = Rgn::combine(area, Rgn(windowRectScreen(*w)), RGN_OR);
      if (!rc && !rgn) {
        w->ncDirty = true;
        notePaintPending();
      }
    }
    invalidateScreen(hwnd, area, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children);
  }
  if (flags & RDW_INTERNALPAINT) {
    w->internalPaint = true;
    notePaintPending();
  }
  if (flags & RDW_VALIDATE) {
    validateScreen(hwnd, (rc || rgn) ? &area : nullptr, children);
    if (flags & RDW_NOFRAME) w->ncDirty = false;
  }
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & RDW_NOERASE) w->erase = false;
  if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) eraseNow(hwnd, children);
  if (flags & RDW_UPDATENOW) paintNow(hwnd, children);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  if (!hwnd) {
    invalidateWindowAll(desktopHandle(), erase, true);
    return TRUE;
  }
  return RedrawWindow(hwnd, rc, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  return RedrawWindow(hwnd, rc, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  RECT box = w->update.empty() ? RECT{0, 0, 0, 0} : w->update.box();
  if (rc) *rc = box;
  if (erase && w->erase) eraseNow(hwnd, false);
  return !IsRectEmpty(&box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = win(hwnd);
  Rgn* r = rgnOf(rgn);
  if (!w || !r) return 0;
  *r = w->update;
  if (erase && w->erase) eraseNow(hwnd, false);
  return r->kind();
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  paintNow(hwnd, true);
  return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// ---- BeginPaint / EndPaint ---------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = win(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  w->internalPaint = false;
  caretPaintBegin(hwnd);
  if (w->ncDirty) {
    w->ncDirty = false;
    siblingsPaintAfter(*w, frameArea(*w));
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = win(hwnd))) return nullptr;
  }
  Rgn upd = Rgn::combine(w->update, Rgn(clientBox(*w)), RGN_AND);
  bool erase = w->erase;
  w->update = Rgn();
  w->erase = false;
  HDC dc = makeWindowDc(hwnd, false);
  Dc* d = dcOf(dc);
  RECT cs = clientRectScreen(*w);
  Rgn su = upd;
  su.offset(cs.left, cs.top);
  d->vis = Rgn::combine(d->vis, su, RGN_AND);
  textLogPaintBegin(hwnd, su);
  childrenPaintAfter(*w, su);
  siblingsPaintAfter(*w, su);
  // The desktop's DC reaches the whole screen (menus draw through it), but
  // its own painting must not cover the top-level windows.
  if (hwnd == desktopHandle()) d->vis = Rgn::combine(d->vis, visibleRegion(hwnd, true, true), RGN_AND);
  d->paint = true;
  updateClip(*d);
  ps->hdc = dc;
  ps->rcPaint = upd.empty() ? RECT{0, 0, 0, 0} : upd.box();
  ps->fErase = erase ? !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (Dc* d = dcOf(ps->hdc); d && d->ownDc) d->paint = false;
  ReleaseDC(hwnd, ps->hdc);
  caretPaintEnd(hwnd);
  textLogPaintEnd(hwnd);
  return TRUE;
}

// ---- window DCs --------------------------------------------------------

HDC GetDC(HWND hwnd) {
  if (!hwnd) hwnd = desktopHandle();
  Window* w = win(hwnd);
  if (!w) return nullptr;
  // A window's own context asked for while it paints is the paint's, with
  // its clipping to the update region (its attributes stay as they are).
  if (w->ownDc) {
    if (Dc* p = dcOf(w->ownDc); p && p->paint) return w->ownDc;
  }
  return makeWindowDc(hwnd, false);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) hwnd = desktopHandle();
  if (!win(hwnd)) return nullptr;
  return makeWindowDc(hwnd, true);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  Dc* d = dcOf(dc);
  if (!d || d->memory) return 0;
  if (d->ownDc) {
    Window* w = win(hwnd);
    if (w && w->ownDc == dc) {
      // Released inside its window's paint it stays the paint's until EndPaint.
      if (d->paint) return 1;
      refreshWindowDc(*d);
      return 1;
    }
  }
  freeDc(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  Dc* d = dcOf(dc);
  return d ? d->hwnd : nullptr;
}

// ---- scrolling ---------------------------------------------------------

namespace {

void blitScreen(const Rgn& dstArea, int dx, int dy) {
  auto s = screen();
  // Every source pixel is read before any is written: a region of several
  // rectangles (one cut by a child window) would otherwise have the copy
  // into one rectangle overwrite the source of the next.
  const std::vector<RECT>& rects = dstArea.rects();
  if (rects.size() == 1) {
    // One rectangle: rows in the order that reads each before it is
    // overwritten, each moved as a whole (memmove allows the overlap).
    const RECT& r = rects.front();
    const int w = r.right - r.left;
    if (w <= 0) return;
    for (int i = 0; i < r.bottom - r.top; i++) {
      const int y = dy > 0 ? r.bottom - 1 - i : r.top + i;
      std::memmove(s->row(y) + r.left, s->row(y - dy) + r.left - dx, sizeof(std::uint32_t) * static_cast<std::size_t>(w));
    }
    return;
  }
  std::size_t total = 0;
  for (const RECT& r : rects)
    if (r.right > r.left && r.bottom > r.top)
      total += static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top);
  std::vector<std::uint32_t> saved;
  saved.reserve(total);
  for (const RECT& r : rects) {
    const int w = r.right - r.left;
    if (w <= 0) continue;
    for (int y = r.top; y < r.bottom; y++) {
      const std::uint32_t* from = s->row(y - dy) + r.left - dx;
      saved.insert(saved.end(), from, from + w);
    }
  }
  const std::uint32_t* next = saved.data();
  for (const RECT& r : rects) {
    const int w = r.right - r.left;
    if (w <= 0) continue;
    for (int y = r.top; y < r.bottom; y++, next += w) std::copy(next, next + w, s->row(y) + r.left);
  }
}

}  // namespace

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  RECT box = clientBox(*w);
  RECT area = box, cl = box;
  if (scroll) IntersectRect(&area, scroll, &box);
  if (clip) IntersectRect(&cl, clip, &box);
  RECT cs = clientRectScreen(*w);
  const bool clipChildren = scroll && (w->style & WS_CLIPCHILDREN);
  Rgn vis = visibleRegion(hwnd, true, clipChildren);
  Rgn src(area);
  src = Rgn::combine(src, Rgn(cl), RGN_AND);
  src.offset(cs.left, cs.top);
  src = Rgn::combine(src, vis, RGN_AND);
  Rgn dst = src;
  dst.offset(dx, dy);
  RECT clS = cl;
  OffsetRect(&clS, cs.left, cs.top);
  dst = Rgn::combine(dst, Rgn(clS), RGN_AND);
  dst = Rgn::combine(dst, vis, RGN_AND);
  caretPaintBegin(hwnd);
  blitScreen(dst, dx, dy);
  caretPaintEnd(hwnd);
  siblingsPaintAfter(*w, dst);
  RECT moved{};
  IntersectRect(&moved, &area, &cl);
  textLogScroll(hwnd, dx, dy, moved);
  // The update region moves with the contents inside the scrolled area.
  Rgn inside = Rgn::combine(w->update, Rgn(area), RGN_AND);
  Rgn outside = Rgn::combine(w->update, Rgn(area), RGN_DIFF);
  inside.offset(dx, dy);
  inside = Rgn::combine(inside, Rgn(cl), RGN_AND);
  w->update = Rgn::combine(outside, inside, RGN_OR);
  if (!w->update.empty()) notePaintPending();
  // What the copy did not fill must be painted again.
  Rgn exposed = Rgn::combine(Rgn(area), Rgn(cl), RGN_AND);
  exposed.offset(cs.left, cs.top);
  exposed = Rgn::combine(exposed, dst, RGN_DIFF);
  // A child the scroll leaves in place keeps its pixels, and the window's
  // own painting never reaches under it: the part of the area it covers
  // is not exposed.  Left in, it would stretch the update's bounding box
  // (and so the paint) from the uncovered strip across to the child.
  if (clipChildren) {
    for (HWND c : w->children) {
      Window* cw = win(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      const RECT whole = windowRectScreen(*cw);
      RECT shown;
      if (IntersectRect(&shown, &cs, &whole)) subtractRect(exposed, shown);
    }
  }
  if (!scroll) {
    for (HWND c : childrenOf(hwnd)) {
      Window* cw = win(c);
      OffsetRect(&cw->rect, dx, dy);
      invalidateWindowAll(c, true, true);
    }
    geometryGeneration()++;
  }
  exposed.offset(-cs.left, -cs.top);
  for (const RECT& r : exposed.rects()) InvalidateRect(hwnd, &r, TRUE);
  return TRUE;
}
