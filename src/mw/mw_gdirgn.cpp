// Regions as y-x banded rectangle lists, and their set operations.
#include <algorithm>

#include "mw/mw_gdi_internal.h"

namespace mw {
namespace {

using Spans = std::vector<std::pair<int, int>>;   // sorted, disjoint [x0, x1)

// The x spans of a region inside the band [y0, y1) (the band never crosses a
// rectangle edge of the region).
Spans spansIn(const std::vector<RECT>& rects, int y0, int y1) {
  Spans s;
  // A rectangle counts only when it covers the whole band, so callers must cut the bands at every
  // top and bottom edge; one that covered half a band would be dropped.
  for (const RECT& r : rects)
    if (r.top <= y0 && r.bottom >= y1) s.emplace_back(r.left, r.right);
  // The merge below looks only at the last span kept, so it needs the spans in order of their left
  // ends. Touching spans join as well: [0, 5), [3, 4) and [5, 9) become [0, 9), and the max keeps
  // the nested [3, 4) from shortening the first.
  std::sort(s.begin(), s.end());
  Spans merged;
  for (auto& p : s) {
    if (!merged.empty() && p.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, p.second);
    else
      merged.push_back(p);
  }
  return merged;
}

bool inSpans(const Spans& s, int x) {
  for (auto& p : s)
    if (x >= p.first && x < p.second) return true;
  return false;
}

// Tells whether a point belongs to the result, given whether it lies in a and in b. A mode not
// listed keeps the first operand.
bool keep(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Coverage can change only where a span starts or ends, so testing the left end of each piece
// between neighbouring cuts decides the whole piece. With a = [0, 10), b = [4, 6) and RGN_DIFF the
// cuts are 0, 4, 6, 10, and the result is [0, 4) and [6, 10).
Spans combineSpans(const Spans& a, const Spans& b, int mode) {
  std::vector<int> xs;
  for (auto& p : a) xs.push_back(p.first), xs.push_back(p.second);
  for (auto& p : b) xs.push_back(p.first), xs.push_back(p.second);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (std::size_t i = 0; i + 1 < xs.size(); i++) {
    if (!keep(mode, inSpans(a, xs[i]), inSpans(b, xs[i]))) continue;
    // Kept pieces that touch become one span, so the same coverage gives the same span list
    // wherever the cuts fell; appendBand and operator== compare on that basis.
    if (!out.empty() && out.back().second == xs[i]) out.back().second = xs[i + 1];
    else out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

// Appends one band, merging it with the band above when they have the same spans.
void appendBand(std::vector<RECT>& out, const Spans& s, int y0, int y1, std::size_t& lastBand) {
  if (s.empty()) return;
  std::size_t n = out.size() - lastBand;
  // lastBand is the index of the first rectangle of the newest band, so n is that band's rectangle
  // count. The bottom test keeps bands apart when an empty band, which adds nothing, lies between
  // them.
  bool same = lastBand < out.size() && n == s.size() && out[lastBand].bottom == y0;
  for (std::size_t i = 0; same && i < n; i++)
    same = out[lastBand + i].left == s[i].first && out[lastBand + i].right == s[i].second;
  if (same) {
    // Equal bands grow downwards: [0, 5) and [5, 9) with the same span end as one rectangle from 0
    // to 9.
    for (std::size_t i = lastBand; i < out.size(); i++) out[i].bottom = y1;
    return;
  }
  lastBand = out.size();
  for (auto& p : s) out.push_back(RECT{p.first, y0, p.second, y1});
}

// Collects every top and bottom of both lists once, in order, so that no rectangle begins or ends
// inside a band, as spansIn requires.
std::vector<int> bandEdges(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<int> ys;
  for (const RECT& r : a) ys.push_back(r.top), ys.push_back(r.bottom);
  for (const RECT& r : b) ys.push_back(r.top), ys.push_back(r.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

Rgn::Rgn(const RECT& r) {
  // Empty and inverted rectangles give the empty region; combine relies on this when it intersects
  // two rectangles that do not meet.
  if (r.right > r.left && r.bottom > r.top) rects_.push_back(r);
}

Rgn Rgn::combine(const Rgn& a, const Rgn& b, int mode) {
  if (mode == RGN_COPY) return a;
  if (mode == RGN_AND && (a.empty() || b.empty())) return Rgn();
  if ((mode == RGN_DIFF) && b.empty()) return a;
  if ((mode == RGN_OR || mode == RGN_XOR) && b.empty()) return a;
  if ((mode == RGN_OR || mode == RGN_XOR) && a.empty()) return b;
  if (mode == RGN_AND && a.rects_.size() == 1 && b.rects_.size() == 1) {
    const RECT &p = a.rects_[0], &q = b.rects_[0];
    // For x ranges [0, 5) and [8, 12) this gives left 8 and right 5, which the constructor turns
    // into the empty region.
    return Rgn(RECT{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right),
                    std::min(p.bottom, q.bottom)});
  }
  Rgn out;
  std::size_t lastBand = 0;
  std::vector<int> ys = bandEdges(a.rects_, b.rects_);
  for (std::size_t i = 0; i + 1 < ys.size(); i++) {
    Spans s = combineSpans(spansIn(a.rects_, ys[i], ys[i + 1]), spansIn(b.rects_, ys[i], ys[i + 1]),
                           mode);
    appendBand(out.rects_, s, ys[i], ys[i + 1], lastBand);
  }
  return out;
}

Rgn Rgn::fromSpans(const std::vector<RECT>& rects) {
  Rgn in;
  in.rects_ = rects;
  in.rects_.erase(std::remove_if(in.rects_.begin(), in.rects_.end(),
                                 [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }),
                  in.rects_.end());
  // The input may overlap and come in any order. Joining the list with itself sends it through the
  // band sweep, which sorts, splits and merges it into banded form.
  return in.rects_.empty() ? Rgn() : combine(in, in, RGN_OR);
}

RECT Rgn::box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_[0];
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Rgn::contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Strict comparisons: rectangles that share only an edge do not intersect.
bool Rgn::intersects(const RECT& q) const {
  for (const RECT& r : rects_)
    if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) return true;
  return false;
}

void Rgn::offset(int dx, int dy) {
  for (RECT& r : rects_) r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

int Rgn::kind() const {
  return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Comparing the lists in order is enough for banded regions, because the sweep writes a given area
// in just one way.
bool Rgn::operator==(const Rgn& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); i++) {
    const RECT &a = rects_[i], &b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

}  // namespace mw
