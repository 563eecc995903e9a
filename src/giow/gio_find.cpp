// Position lookup and found lists: every drawable record is entered in the
// bands of 64 units its border spans (by y, vertical lines by x), each band
// list sorted by the smallest x (vertical lines: y) of its records.  Point
// and rectangle queries walk one band list per type and stop at the first
// record that starts beyond the query; hits go to the found list as find
// references, and the found bit keeps a record from being found twice.
//
// The 128 bands are used cyclically.  A record whose extent crosses a
// multiple of 8,192 units is entered in the bands on both sides of the wrap,
// so that it still shows in hit tests.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "giow/gio_internal.h"

namespace {

constexpr int kBandUnits = 64;

// The band a coordinate falls in, unwrapped (negative coordinates: band 0).
std::int32_t band_index(std::int32_t v) {
  return v < 0 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(v) / kBandUnits);
}
int band_of(std::int32_t v) { return static_cast<int>(band_index(v) % GIO_BANDS); }

// The bands from lo to hi: the first band and how many (at most all 128).
void band_span(std::int32_t lo, std::int32_t hi, int* first, int* count) {
  std::int32_t a = band_index(lo);
  std::int32_t b = band_index(hi);
  *first = static_cast<int>(static_cast<std::uint32_t>(a) % GIO_BANDS);
  std::int64_t n = static_cast<std::int64_t>(b) - a + 1;
  *count = n < 1 ? 0 : (n > GIO_BANDS ? GIO_BANDS : static_cast<int>(n));
}

gio_record_id& band_head(gio_drawing_handle h, int band, gio_record_type type) {
  return gio_inst(h).bands[band * GIO_BAND_COLUMNS + type];
}

gio_record_type entry_type(gio_record_type type) { return type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP; }

// Counts a change of a band list (its entries, or the points of a line in
// it) where its copy for queries is kept.
void band_entered(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry,
                  gio_record_id previous);
void band_left(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry);

gio_lookup_rec& entry_rec(gio_drawing_handle h, gio_record_type type, gio_record_id entry) {
  return gio_rec<gio_lookup_rec>(h, entry_type(type), entry);
}

std::int32_t sort_key(gio_record_type type, const gio_rect& border) { return type == GIO_VLINE ? border.y1 : border.x1; }

gio_rect border_of(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (type == GIO_HLINE || type == GIO_VLINE || type == GIO_DLINE) return gio_line_border(gio_line_of(h, type, id), type);
  if (type == GIO_SYMBOL) return gio_sym_boundary(h, id);
  gio_rect border{0, 0, 0, 0};
  gio_obj_get_border(h, type, id, &border);
  return border;
}

// The sort key of a record: the smallest x of its border (vertical lines:
// the smallest y), straight from the points where the border is theirs.
std::int32_t key_of(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  switch (type) {
    case GIO_PINSTUB: return gio_rec<gio_pinstub_rec>(h, type, id).loc.x - 4;
    case GIO_HLINE:
    case GIO_DLINE: {
      const gio_line_base& l = gio_line_of(h, type, id);
      return std::min(l.p1.x, l.p2.x);
    }
    case GIO_VLINE: {
      const gio_line_base& l = gio_line_of(h, type, id);
      return std::min(l.p1.y, l.p2.y);
    }
    case GIO_CIRCLE: {
      const gio_circle_rec& c = gio_rec<gio_circle_rec>(h, type, id);
      return c.centre.x - c.radius;
    }
    case GIO_SYMBOL: return gio_sym_boundary(h, id).x1;
    case GIO_TEXT: {
      std::int32_t left = 0;
      if (gio_text_free_text_left(h, id, &left)) return left;
      return sort_key(type, border_of(h, type, id));
    }
    case GIO_LINETEXT: {
      // The line text's box worked out directly where it can be (the same
      // box as the general one).
      gio_rect border;
      if (gio_text_line_text_boundary(h, id, &border)) return border.x1;
      return sort_key(type, border_of(h, type, id));
    }
    default: return sort_key(type, border_of(h, type, id));
  }
}

// While the whole lookup is rebuilt, the last entry of each band list and
// its key, so that records entered in key order append without a walk.
struct band_tail {
  gio_record_id entry;
  std::int32_t key;
};
gio_drawing_handle bulk_drawing = 0;
std::vector<band_tail> bulk_tails;
// While the whole lookup is rebuilt, the key each entry was entered with,
// by entry id, for the entry pool of the lines across (0) and of the
// vertical lines (1): a walk along a band list to the place of an entry
// that comes out of key order reads its neighbours' keys here instead of
// working out their records' borders again (a text's border takes its font
// and placement).  Every entry of a band list was made by the rebuild, and
// no record moves while it runs.
std::vector<std::int32_t> bulk_keys[2];

int pool_of(gio_record_type type) { return type == GIO_VLINE ? 1 : 0; }

void keep_bulk_key(int pool, gio_record_id entry, std::int32_t key) {
  std::vector<std::int32_t>& keys = bulk_keys[pool];
  if (entry >= keys.size()) keys.resize(std::max<std::size_t>(2 * keys.size(), entry + 1024u));
  keys[entry] = key;
}

class bulk_entering {
 public:
  explicit bulk_entering(gio_drawing_handle h) {
    bulk_drawing = h;
    bulk_tails.assign(static_cast<std::size_t>(GIO_BANDS) * GIO_BAND_COLUMNS, band_tail{0, 0});
    for (std::vector<std::int32_t>& keys : bulk_keys) keys.clear();
  }
  ~bulk_entering() { bulk_drawing = 0; }
  bulk_entering(const bulk_entering&) = delete;
  bulk_entering& operator=(const bulk_entering&) = delete;
};

// Gives an entry back to its pool.
void free_entry(gio_drawing_handle h, gio_record_type type, gio_record_id entry) {
  gio_record_type etype = entry_type(type);
  gio_rec_set_state_bits(h, etype, entry, GIO_ST_CONNECTED, false);
  gio_rec_delete(h, etype, entry);
}

// Inserts an entry in front of the first of its band whose key is equal or
// greater.  `start`, when not 0, is an entry of the same band list known to
// be in it: when its key is below the new one the walk begins there, as
// every entry before it has a key no greater than its own; else the walk
// goes back from it along the predecessor hints to the last entry whose key
// is below the new one (in a sorted list the same place, reached without
// walking the list from its head), and from the head where a hint fails.
// `start_below` and `start_above` tell `start`'s key already known to be
// below the new one, or not.
void insert_sorted(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry,
                   std::int32_t key, gio_record_id start = 0, bool start_below = false,
                   bool start_above = false) {
  gio_record_type etype = entry_type(type);
  band_tail* tail = bulk_drawing == h ? &bulk_tails[static_cast<std::size_t>(band * GIO_BAND_COLUMNS + type)] : nullptr;
  if (tail != nullptr) keep_bulk_key(pool_of(type), entry, key);
  gio_record_id previous = 0;
  gio_record_id at = band_head(h, band, type);
  if (tail != nullptr && tail->entry != 0 && tail->key < key) {
    previous = tail->entry;
    at = 0;
  } else if (start != 0 && !start_above &&
             (start_below || key_of(h, type, entry_rec(h, type, start).record) < key)) {
    previous = start;
    at = gio_head_next(gio_head(h, etype, start));
  } else if (start != 0) {
    // `start`'s key is not below the new one: so is every key after it.
    gio_record_id above = start;
    while (true) {
      if (above == at) {
        // Back at the head: the entry goes first.
        break;
      }
      const gio_record_id before = gio_hinted_previous(h, etype, above);
      if (before == 0) break;  // no hint: the walk from the head decides
      if (key_of(h, type, entry_rec(h, type, before).record) < key) {
        previous = before;
        at = above;
        break;
      }
      above = before;
    }
    if (previous != 0) {
      // The entry goes between `previous`, below the key, and `at`, not.
      gio_head_set_next(gio_head(h, etype, entry), at);
      gio_head_set_next(gio_head(h, etype, previous), entry);
      gio_hint_previous(h, etype, entry, previous);
      gio_hint_previous(h, etype, at, entry);
      gio_rec_set_state_bits(h, etype, entry, GIO_ST_CONNECTED, true);
      band_entered(h, type, band, entry, previous);
      return;
    }
  }
  if (tail != nullptr) {
    const std::int32_t* const keys = bulk_keys[pool_of(type)].data();
    while (at != 0 && keys[at] < key) {
      previous = at;
      at = gio_head_next(gio_head(h, etype, at));
    }
  } else {
    while (at != 0 && key_of(h, type, entry_rec(h, type, at).record) < key) {
      previous = at;
      at = gio_head_next(gio_head(h, etype, at));
    }
  }
  gio_head_set_next(gio_head(h, etype, entry), at);
  if (previous == 0) {
    band_head(h, band, type) = entry;
  } else {
    gio_head_set_next(gio_head(h, etype, previous), entry);
  }
  gio_hint_previous(h, etype, entry, previous);
  gio_hint_previous(h, etype, at, entry);
  if (tail != nullptr && at == 0) *tail = band_tail{entry, key};
  gio_rec_set_state_bits(h, etype, entry, GIO_ST_CONNECTED, true);
  band_entered(h, type, band, entry, previous);
}

// Unlinks an entry from its band list; the entry before it, or 0 when it
// was the first.  `before`, when not 0, is the entry before it, known.
gio_record_id remove_from_band(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry,
                               gio_record_id before = 0) {
  band_left(h, type, band, entry);
  gio_record_type etype = entry_type(type);
  gio_record_id next = gio_head_next(gio_head(h, etype, entry));
  gio_record_id& head = band_head(h, band, type);
  if (head == entry) {
    head = next;
    gio_hint_previous(h, etype, next, 0);
    return 0;
  }
  gio_record_id at = before != 0 ? before : gio_hinted_previous(h, etype, entry);
  if (at == 0) {
    at = head;
    while (at != 0 && gio_head_next(gio_head(h, etype, at)) != entry) at = gio_head_next(gio_head(h, etype, at));
  }
  gio_must(h, at != 0, GED_ST_INTERNAL_DB, "gio_find_delete_rec: entry not in its band");
  gio_head_set_next(gio_head(h, etype, at), next);
  gio_hint_previous(h, etype, next, at);
  return at;
}

// Per band, the entry after which a record's entry stood before it was
// taken out (0: none, or it was the first), so that entering the record
// again after a small move starts there.  Such an entry's key is no greater
// than the record's old key, so a record whose key grew need not ask it.
using band_starts = gio_record_id[GIO_BANDS];

// Takes out every entry of a record, noting where each stood when `starts`.
void remove_entries(gio_drawing_handle h, gio_record_type type, gio_record_id entry, band_starts* starts) {
  gio_record_id at = entry;
  while (true) {
    gio_record_id next = entry_rec(h, type, at).next_of_record;
    const int band = entry_rec(h, type, at).band;
    const gio_record_id previous = remove_from_band(h, type, band, at);
    if (starts != nullptr) (*starts)[band] = previous;
    free_entry(h, type, at);
    if (next == entry) break;
    at = next;
  }
}

// The kid text types of a record type and their parent type.
int kid_types(gio_record_type type, gio_record_type kids[3]) {
  if (type == GIO_HLINE || type == GIO_VLINE) {
    kids[0] = GIO_LINETEXT;
    return 1;
  }
  if (type == GIO_SYMBOL) {
    kids[0] = GIO_SYMTEXT;
    kids[1] = GIO_ASGTEXT;
    kids[2] = GIO_PROPTEXT;
    return 3;
  }
  return 0;
}

void enter_kids(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_record_type kids[3];
  for (int k = 0, n = kid_types(type, kids); k < n; ++k) gio_find_enter_sub_list(h, type, id, kids[k]);
}

// The types a query selector names, in ascending order.
int selector_types(gio_record_type types, gio_record_type out[12]) {
  if (types >= GIO_PINSTUB && types <= GIO_SYMBOL) {
    out[0] = types;
    return 1;
  }
  if (types != GIO_ALL_DRAWABLE) return 0;
  for (int t = 0; t < 12; ++t) out[t] = t + 1;
  return 12;
}

bool inside(gio_point p, const gio_rect& r) { return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2; }

// Distance from the centre, truncated, and whether it is within 3 of r.
bool on_radius(gio_point p, gio_point centre, std::int32_t radius) {
  double dx = static_cast<double>(p.x) - centre.x;
  double dy = static_cast<double>(p.y) - centre.y;
  auto d = static_cast<std::int64_t>(static_cast<unsigned>(std::sqrt(dx * dx + dy * dy)));
  std::int64_t diff = radius - d;
  return diff < 4 && diff > -4;
}

bool diagonal_hit(gio_drawing_handle h, gio_record_id id, gio_point q) {
  gio_point p1{}, p2{};
  gio_line_get_points(h, GIO_DLINE, id, &p1, &p2);
  if (q.x == p1.x || q.x == p2.x) return false;
  std::int64_t s1 = (static_cast<std::int64_t>(p1.y) - q.y) / (static_cast<std::int64_t>(p1.x) - q.x);
  std::int64_t s2 = (static_cast<std::int64_t>(q.y) - p2.y) / (static_cast<std::int64_t>(q.x) - p2.x);
  return s1 == s2 || (s1 > 35 && s2 > 35);
}

bool arc_hit(gio_drawing_handle h, gio_record_id id, gio_point q) {
  gio_point centre{};
  std::int32_t radius = 0;
  std::uint32_t start = 0, sweep = 0;
  gio_arc_get_coordinates(h, id, &centre, &radius, &start, &sweep);
  if (!on_radius(q, centre, radius)) return false;
  double a = std::atan2(static_cast<double>(q.y) - centre.y, static_cast<double>(q.x) - centre.x) * 180.0 / 3.141592;
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
  double s = start;
  double e = static_cast<double>(start) + sweep;
  if (e > 360) return a >= s || a <= e - 360;
  return a >= s && a <= e;
}

bool deleted_or_found(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  const gio_record_state state = gio_head(h, type, id).state;
  if ((state & GIO_ST_FOUND) != 0) return true;
  // A kid text also counts as deleted while its parent is.
  if (gio_is_kid_text(type)) return gio_obj_get_visible_status(h, type, id) == 1;
  return ((state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1;
}

// Makes a find reference to a record and marks it found.
// (What gio_rec_create, gio_ref_set_obj_rec and gio_rec_connect do for a
// find reference, inline: a query makes one for every hit.)
void add_found(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  const gio_record_id ref = gio_rec_take(h, GIO_FIND);
  gio_ref_rec& r = gio_rec<gio_ref_rec>(h, GIO_FIND, ref);
  r.type = static_cast<std::uint8_t>(type);
  r.id = id;
  gio_rec_link_last(h, GIO_FIND, ref);
  gio_rec_set_state_bits(h, GIO_FIND, ref, GIO_ST_CONNECTED, true);
  gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, true);
}

// Walks one band list in order, giving `visit` each entry's record until it
// returns false.  A walk's time goes mostly into waiting for records spread
// over their pool, so the record of the next entry, and the entry after
// that, are fetched ahead while the current one is tested; the order and
// the tests are those of a plain walk.
// (walk_band_entries gives `visit` each entry's id too.)
template <class Visit>
void walk_band_entries(gio_drawing_handle h, gio_record_type type, int band, Visit&& visit) {
  const gio_record_type etype = entry_type(type);
  auto entry_at = [&](gio_record_id e) -> const gio_lookup_rec* {
    return e != 0 ? &gio_rec<gio_lookup_rec>(h, etype, e) : nullptr;
  };
  gio_record_id entry_id = band_head(h, band, type);
  const gio_lookup_rec* entry = entry_at(entry_id);
  if (entry == nullptr) return;
  gio_record_id following_id = gio_head_next(entry->head);
  const gio_lookup_rec* following = entry_at(following_id);
  if (following != nullptr) __builtin_prefetch(gio_rec_ptr(h, type, following->record));
  while (true) {
    // Two entries ahead the entry is fetched, one ahead its record.
    const gio_record_id after_id = following != nullptr ? gio_head_next(following->head) : 0;
    const gio_lookup_rec* after = entry_at(after_id);
    if (after != nullptr) {
      __builtin_prefetch(after);
      __builtin_prefetch(gio_rec_ptr(h, type, after->record));
    }
    if (!visit(entry_id, entry->record) || following == nullptr) return;
    entry_id = following_id;
    entry = following;
    following_id = after_id;
    following = after;
  }
}

template <class Visit>
void walk_band(gio_drawing_handle h, gio_record_type type, int band, Visit&& visit) {
  walk_band_entries(h, type, band, [&](gio_record_id, gio_record_id record) { return visit(record); });
}

bool is_line_type(gio_record_type type) { return type == GIO_HLINE || type == GIO_VLINE || type == GIO_DLINE; }

}  // namespace

// A band list of lines as its walk reads it, copied out: each entry's line
// in the list's order, with the line's extent along the list's order (x,
// vertical lines y) as its points give it now.  A walk of the list tests
// every line until the first whose start lies beyond the query: with the
// largest start so far, up to each line and up to the end of each block of
// lines, that line's block is found by counting; the lines that end before
// the query are passed over a block at a time, going back from there along
// the largest end so far until no line before can reach the query.  The lines left are tested on their
// records as the walk tests them, in the walk's order, so a query over the
// copy finds what the walk finds.  A band's count of changes goes up with
// every change of its list and of the points of a line in it; the copy
// holds while the count stays the one it was made at, and is made again
// on the next query after.  A change to a current copy's list (an entry
// linked or unlinked, a line's extent moved) is mended in the copy as it
// happens, which keeps it current: closing a command changes lines between
// almost every two queries, and making a copy again reads the whole list
// and its lines.  Emptying or rebuilding the lookup drops every copy.
struct gio_line_band_view {
  static constexpr std::size_t kBlock = 16;
  // Beyond, a change of the list drops the copy instead of mending it.
  static constexpr std::size_t kMendedMost = 4096;
  bool made = false;
  std::uint64_t band_changes = 0;  // the band's count of changes when made or mended
  // Set where a change was mended in the lines' own fields below: the
  // fields derived from them (reach, ends, the blocks) are then made again
  // from those, without reading the list, on the next query.
  bool derived_stale = false;
  std::vector<gio_record_id> entries;   // each line's entry in the list
  std::vector<std::int32_t> starts;     // each line's start
  std::vector<std::int32_t> line_ends;  // each line's end, unpadded
  std::vector<gio_record_id> lines;
  std::vector<std::int32_t> reach;  // the largest start of the lines up to each
  std::vector<std::int32_t> ends;   // each line's end
  struct block {
    std::int32_t reach;      // the largest start of the lines up to the block's last
    std::int32_t end;        // the largest end of the block's lines
    std::int32_t reach_end;  // the largest end of the lines up to the block's last
  };
  std::vector<block> blocks;  // of kBlock lines each, the last of fewer
  // Each block's reach again, side by side for the queries' count, padded
  // to a multiple of four with the largest value.
  std::vector<std::int32_t> block_reach;
};

struct gio_line_bands {
  gio_line_band_view views[3][GIO_BANDS];
  std::uint64_t changes[3][GIO_BANDS] = {};  // of each band list of lines, and of its lines' points
  // The lines moved or widened since the last query, whose bands' counts
  // the next query takes up: a drag moves many lines between queries, and
  // finding a line's bands takes its entries.
  std::vector<std::pair<gio_record_type, gio_record_id>> moved;
  static constexpr std::size_t kMovedMost = 4096;  // beyond, every copy is dropped instead
};

namespace {

// Each drawing's copies, by its handle (null until its first query of
// lines).  The table outlives the drawings: a drawing's copies go with it
// or when its lookup is emptied, and a new drawing in the slot starts
// without any.
std::vector<std::unique_ptr<gio_line_bands>> line_bands_of;

gio_line_bands* line_bands(gio_drawing_handle h) {
  return h < line_bands_of.size() ? line_bands_of[h].get() : nullptr;
}

// Counts a change of a band list of lines and gives its copy, to be mended
// for it, where the copy was current before it and small enough to mend;
// else null (the copy, if any, is made again on the next query).
gio_line_band_view* band_view_to_mend(gio_line_bands& bands, gio_record_type type, int band) {
  gio_line_band_view& v = bands.views[type - GIO_HLINE][band];
  std::uint64_t& changes = bands.changes[type - GIO_HLINE][band];
  const bool current = v.made && v.band_changes == changes;
  ++changes;
  if (!current || v.entries.size() >= gio_line_band_view::kMendedMost) return nullptr;
  v.band_changes = changes;
  v.derived_stale = true;
  return &v;
}

// Where an entry stands in a copy's lines, or the count of lines.
std::size_t view_index(const gio_line_band_view& v, gio_record_id entry) {
  return static_cast<std::size_t>(std::find(v.entries.begin(), v.entries.end(), entry) - v.entries.begin());
}

// A line's start and end along its band list's order, as its points give
// them now.
std::pair<std::int32_t, std::int32_t> line_extent(gio_drawing_handle h, gio_record_type type,
                                                  gio_record_id id) {
  const gio_rect b = gio_line_border(h, type, id);
  return type == GIO_VLINE ? std::pair{b.y1, b.y2} : std::pair{b.x1, b.x2};
}

// An entry linked into a band list after `previous` (0: first): its line
// goes into the copy at the same place.
void band_entered(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry,
                  gio_record_id previous) {
  gio_line_bands* const bands = line_bands(h);
  if (bands == nullptr || !is_line_type(type)) return;
  gio_line_band_view* const v = band_view_to_mend(*bands, type, band);
  if (v == nullptr) return;
  const std::size_t at = previous == 0 ? 0 : view_index(*v, previous) + 1;
  if (at > v->entries.size()) {
    v->made = false;  // not the list the copy was made of: made again
    return;
  }
  const gio_record_id id = entry_rec(h, type, entry).record;
  const auto [start, end] = line_extent(h, type, id);
  const auto offset = static_cast<std::ptrdiff_t>(at);
  v->entries.insert(v->entries.begin() + offset, entry);
  v->lines.insert(v->lines.begin() + offset, id);
  v->starts.insert(v->starts.begin() + offset, start);
  v->line_ends.insert(v->line_ends.begin() + offset, end);
}

// An entry about to be unlinked from a band list: its line leaves the copy.
void band_left(gio_drawing_handle h, gio_record_type type, int band, gio_record_id entry) {
  gio_line_bands* const bands = line_bands(h);
  if (bands == nullptr || !is_line_type(type)) return;
  gio_line_band_view* const v = band_view_to_mend(*bands, type, band);
  if (v == nullptr) return;
  const std::size_t at = view_index(*v, entry);
  if (at == v->entries.size()) {
    v->made = false;
    return;
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  v->entries.erase(v->entries.begin() + offset);
  v->lines.erase(v->lines.begin() + offset);
  v->starts.erase(v->starts.begin() + offset);
  v->line_ends.erase(v->line_ends.begin() + offset);
}

}  // namespace

void gio_find_line_moved(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_line_bands* const bands = line_bands(h);
  if (bands == nullptr || !is_line_type(type)) return;
  if (bands->moved.size() >= gio_line_bands::kMovedMost) {
    gio_find_free_line_bands(h);
    return;
  }
  bands->moved.emplace_back(type, id);
}

void gio_find_free_line_bands(gio_drawing_handle h) {
  if (h < line_bands_of.size()) line_bands_of[h].reset();
}

void gio_find_free_all_line_bands() { line_bands_of.clear(); }

namespace {

int line_view_column(gio_record_type type) { return type - GIO_HLINE; }

// Counts a change in every band a moved line is entered in, mending the
// line's extent in the copies that were current.  A line taken out of a
// band since it moved was counted there as it went; a line that is gone
// altogether has no entries left.
void take_up_moved_lines(gio_drawing_handle h, gio_line_bands& bands) {
  for (const auto& [type, id] : bands.moved) {
    if (!gio_rec_is_allocated(h, type, id)) continue;
    const gio_record_id last = gio_head_lookup(gio_head(h, type, id));
    if (last == 0) continue;
    const auto [start, end] = line_extent(h, type, id);
    gio_record_id at = last;
    do {
      gio_line_band_view* const v = band_view_to_mend(bands, type, entry_rec(h, type, at).band);
      if (v != nullptr) {
        const std::size_t k = view_index(*v, at);
        if (k == v->entries.size() || v->lines[k] != id) {
          v->made = false;
        } else {
          v->starts[k] = start;
          v->line_ends[k] = end;
        }
      }
      at = entry_rec(h, type, at).next_of_record;
    } while (at != last);
  }
  bands.moved.clear();
}

// ready_line_bands where the copies are missing or lines have moved (kept
// out of line: most queries find the copies ready).
[[gnu::noinline]] gio_line_bands& make_line_bands_ready(gio_drawing_handle h) {
  if (h >= line_bands_of.size()) line_bands_of.resize(static_cast<std::size_t>(h) + 1);
  if (line_bands_of[h] == nullptr) line_bands_of[h] = std::make_unique<gio_line_bands>();
  gio_line_bands& bands = *line_bands_of[h];
  if (!bands.moved.empty()) take_up_moved_lines(h, bands);
  return bands;
}

// A drawing's copies, with the lines moved since the last query taken up.
inline gio_line_bands& ready_line_bands(gio_drawing_handle h) {
  gio_line_bands* const bands = line_bands(h);
  if (bands != nullptr && bands->moved.empty()) return *bands;
  return make_line_bands_ready(h);
}

// Makes the copy of a band list of lines again (see band_view; kept out of
// line, so that a query's check of its three copies stays in the query).
// Makes a copy's fields derived from its lines' own (entries, lines,
// starts and ends in the list's order).
[[gnu::noinline]] void derive_band_view(gio_line_band_view& v) {
  v.reach.clear();
  v.ends.clear();
  v.blocks.clear();
  v.block_reach.clear();
  std::int32_t reach = INT32_MIN, reach_end = INT32_MIN;
  for (std::size_t k = 0; k < v.lines.size(); ++k) {
    const std::int32_t start = v.starts[k], end = v.line_ends[k];
    reach = std::max(reach, start);
    reach_end = std::max(reach_end, end);
    if (k % gio_line_band_view::kBlock == 0) v.blocks.push_back({reach, end, reach_end});
    v.blocks.back() = {reach, std::max(v.blocks.back().end, end), reach_end};
    v.reach.push_back(reach);
    v.ends.push_back(end);
  }
  // Whole blocks for the queries' tests (the lines past the last are not
  // looked at).
  v.ends.resize(v.blocks.size() * gio_line_band_view::kBlock, 0);
  v.reach.resize(v.blocks.size() * gio_line_band_view::kBlock, 0);
  for (const gio_line_band_view::block& b : v.blocks) v.block_reach.push_back(b.reach);
  v.block_reach.resize((v.blocks.size() + 3) / 4 * 4, INT32_MAX);
  v.derived_stale = false;
}

[[gnu::noinline]] void make_band_view(gio_drawing_handle h, gio_line_band_view& v, gio_record_type type,
                                      int band, std::uint64_t changes) {
  v.entries.clear();
  v.lines.clear();
  v.starts.clear();
  v.line_ends.clear();
  // The band's entries and their lines lie spread over their pools: the
  // walk fetches them ahead, as a query's walk does.
  walk_band_entries(h, type, band, [&](gio_record_id entry, gio_record_id id) {
    const auto [start, end] = line_extent(h, type, id);
    v.entries.push_back(entry);
    v.lines.push_back(id);
    v.starts.push_back(start);
    v.line_ends.push_back(end);
    return true;
  });
  derive_band_view(v);
  v.made = true;
  v.band_changes = changes;
}

// The copy of a band list of lines, made again if the list or a line may
// have changed since it was made; `bands` are the drawing's, ready.
inline const gio_line_band_view& band_view(gio_drawing_handle h, gio_line_bands& bands, gio_record_type type,
                                           int band) {
  gio_line_band_view& v = bands.views[line_view_column(type)][band];
  const std::uint64_t changes = bands.changes[line_view_column(type)][band];
  if (!v.made || v.band_changes != changes) make_band_view(h, v, type, band, changes);
  else if (v.derived_stale)
    derive_band_view(v);
  return v;
}

// Bit k set for each of a block's kBlock lines whose end is lo or beyond
// and whose largest start so far is hi or before.
std::uint32_t block_bits(const std::int32_t* ends, const std::int32_t* reach, std::int32_t lo,
                         std::int32_t hi) {
  static_assert(gio_line_band_view::kBlock == 16);
#if defined(__SSE2__)
  // Four lines at a time: a line is left out where lo > end or start > hi.
  const __m128i low = _mm_set1_epi32(lo), high = _mm_set1_epi32(hi);
  std::uint32_t out = 0;
  for (int k = 0; k < 16; k += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + k));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reach + k));
    const __m128i left_out = _mm_or_si128(_mm_cmpgt_epi32(low, e), _mm_cmpgt_epi32(r, high));
    out |= static_cast<std::uint32_t>(~_mm_movemask_ps(_mm_castsi128_ps(left_out)) & 0xF) << k;
  }
  return out;
#else
  std::uint32_t out = 0;
  for (std::size_t k = 0; k < 16; ++k)
    out |= static_cast<std::uint32_t>((ends[k] >= lo) & (reach[k] <= hi)) << k;
  return out;
#endif
}

// Visits, in the list's order, the lines of a band's copy a walk for the
// extent lo to hi along the list's order would test and could find: those
// before the first that starts beyond hi, and that end at lo or beyond.
// `visit` returns false to end the walk.
template <class Visit>
void visit_line_band(const gio_line_band_view& v, std::int32_t lo, std::int32_t hi, Visit&& visit) {
  constexpr std::size_t kBlock = gio_line_band_view::kBlock;
  const std::size_t count = v.lines.size();
  const auto& blocks = v.blocks;
  // The block the walk ends in (blocks.size(): it runs to the list's end):
  // the largest start so far only grows, so it is the count of blocks whose
  // lines all start at hi or before (counted without a branch per block,
  // a list having few blocks).
  std::size_t stop = 0;
#if defined(__SSE2__)
  {
    // Each block's reach beyond hi adds -1 to its lane: the blocks held
    // less those beyond.
    const __m128i high = _mm_set1_epi32(hi);
    const std::int32_t* const reach = v.block_reach.data();
    __m128i beyond = _mm_setzero_si128();
    for (std::size_t k = 0; k < v.block_reach.size(); k += 4)
      beyond = _mm_add_epi32(
          beyond, _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(reach + k)), high));
    beyond = _mm_add_epi32(beyond, _mm_shuffle_epi32(beyond, 0x4E));
    beyond = _mm_add_epi32(beyond, _mm_shuffle_epi32(beyond, 0xB1));
    stop = v.block_reach.size() - static_cast<std::size_t>(-_mm_cvtsi128_si32(beyond));
    // The padding counts only for a query reaching the largest value.
    stop = std::min(stop, blocks.size());
  }
#else
  for (const gio_line_band_view::block& b : blocks) stop += b.reach <= hi ? 1u : 0u;
#endif
  // The first block with a line reaching lo.
  std::size_t first = std::min(stop, blocks.size() - (blocks.empty() ? 0 : 1));
  while (first > 0 && blocks[first - 1].reach_end >= lo) --first;
  if (first < blocks.size() && blocks[first].reach_end < lo) ++first;
  for (std::size_t block = first; block <= stop && block < blocks.size(); ++block) {
    if (blocks[block].end < lo) continue;
    // The block's lines before the walk's end that reach lo, as bits: the
    // largest start so far only grows, so the lines before the end are
    // those whose largest start is not beyond hi.  (The arrays are padded
    // to whole blocks; the bits past the last line are cleared.)
    const std::size_t base = block * kBlock;
    const std::int32_t* const ends = v.ends.data() + base;
    const std::int32_t* const reach = v.reach.data() + base;
    std::uint32_t bits = block_bits(ends, reach, lo, hi);
    if (count - base < kBlock) bits &= (1u << (count - base)) - 1u;
    for (; bits != 0; bits &= bits - 1)
      if (!visit(v.lines[base + static_cast<std::size_t>(__builtin_ctz(bits))])) return;
  }
}

// gio_find_point_in_obj for a line, its tests ordered so that the record's
// state is read only where its points hit: whether it hits, and in `stop`
// whether the walk ends at it.  (Kept inline: it runs for every line a
// query gathers, and a call cost about as much as the test.)
[[gnu::always_inline]] inline bool line_point_hit(gio_drawing_handle h, gio_record_type type,
                                                  gio_record_id id, gio_point point, bool* stop) {
  const gio_line_base& line = gio_line_of(h, type, id);
  const gio_rect border = gio_line_border(line, type);
  *stop = type == GIO_VLINE ? point.y < border.y1 : point.x < border.x1;
  if (*stop) return false;
  if (type == GIO_DLINE) {
    const bool at_end = (point.x == line.p1.x && point.y == line.p1.y) || (point.x == line.p2.x && point.y == line.p2.y);
    if (!at_end && (!inside(point, border) || !diagonal_hit(h, id, point))) return false;
  } else if (!inside(point, border)) {
    return false;
  }
  return !deleted_or_found(h, type, id);
}

// The point query of one type of line over the copy of its band (`bands`
// the drawing's, ready): the first hit, or 0.  The lines the walk would
// pass over without a hit are left out: the copy of the band stops where
// the walk stops, and a line ending before the point cannot hold it.  When
// collecting, each hit goes to `hit` (which marks it found) and the walk
// goes on.
template <class Hit>
gio_record_id walk_line_point(gio_drawing_handle h, gio_line_bands& bands, gio_record_type type,
                              gio_point point, bool collect, Hit&& hit) {
  const int band = band_of(type == GIO_VLINE ? point.x : point.y);
  const std::int32_t at = type == GIO_VLINE ? point.y : point.x;
  gio_record_id first = 0;
  visit_line_band(band_view(h, bands, type, band), at, at, [&](gio_record_id record) {
    bool stop = false;
    if (!line_point_hit(h, type, record, point, &stop)) return true;
    if (!collect) {
      first = record;
      return false;
    }
    hit(type, record);
    return true;
  });
  return first;
}

// Walks one band list of a point query: the first hit, or 0.
gio_record_id walk_point(gio_drawing_handle h, gio_record_type type, gio_point point, bool collect, int* count) {
  int band = band_of(type == GIO_VLINE ? point.x : point.y);
  gio_record_id first = 0;
  const bool line = is_line_type(type);
  if (line)
    return walk_line_point(h, ready_line_bands(h), type, point, collect,
                           [&](gio_record_type t, gio_record_id id) {
                             add_found(h, t, id);
                             ++*count;
                           });
  walk_band(h, type, band, [&](gio_record_id record) {
    bool hit = false;
    bool stop = false;
    if (line) {
      hit = line_point_hit(h, type, record, point, &stop);
    } else {
      int s = 0;
      hit = gio_find_point_in_obj(h, type, record, point, &s) != 0;
      stop = s != 0;
    }
    if (hit) {
      if (!collect) {
        first = record;
        return false;
      }
      add_found(h, type, record);
      ++*count;
    }
    return !stop;
  });
  return first;
}

gio_record_id walk_area(gio_drawing_handle h, gio_record_type type, const gio_rect& rect, bool enclosed, bool collect,
                        int* count) {
  int first = 0, bands = 0;
  if (type == GIO_VLINE) {
    band_span(rect.x1, rect.x2, &first, &bands);
  } else {
    band_span(rect.y1, rect.y2, &first, &bands);
  }
  // Lines, the most of a drawing, are tested here from their points, the
  // record's state read only when its border meets the rectangle; the
  // outcome is gio_find_obj_in_rect's.
  const bool whole = enclosed && type == GIO_DLINE;
  gio_record_id found = 0;
  // A hit: the first ends the walk, or, collecting, each is marked found
  // and counted; whether the walk goes on.
  auto take = [&](gio_record_id record) {
    if (!collect) {
      found = record;
      return false;
    }
    add_found(h, type, record);
    ++*count;
    return true;
  };
  if (is_line_type(type)) {
    // As in a point query, the lines the walk would pass over without a
    // hit are left out.
    // Nothing moves during the walk, so the copies are made ready once.
    const std::int32_t lo = type == GIO_VLINE ? rect.y1 : rect.x1, hi = type == GIO_VLINE ? rect.y2 : rect.x2;
    gio_line_bands& ready = ready_line_bands(h);
    for (int k = 0; k < bands && found == 0; ++k) {
      visit_line_band(band_view(h, ready, type, (first + k) % GIO_BANDS), lo, hi, [&](gio_record_id record) {
        const gio_rect b = gio_line_border(h, type, record);
        const bool meets = whole ? b.x1 >= rect.x1 && b.x2 <= rect.x2 && b.y1 >= rect.y1 && b.y2 <= rect.y2
                                 : b.x1 <= rect.x2 && b.x2 >= rect.x1 && b.y1 <= rect.y2 && b.y2 >= rect.y1;
        if (!meets || deleted_or_found(h, type, record)) return true;
        return take(record);
      });
    }
    return found;
  }
  for (int k = 0; k < bands && found == 0; ++k) {
    walk_band(h, type, (first + k) % GIO_BANDS, [&](gio_record_id record) {
      int stop = 0;
      if (gio_find_obj_in_rect(h, type, record, rect, enclosed, &stop) == 0) return stop == 0;
      return take(record) && stop == 0;
    });
  }
  return found;
}

// Clears the found bit of the live kids of every live record of a type.
void clear_found_kids(gio_drawing_handle h, gio_record_type type) {
  gio_record_type kids[3];
  int n = kid_types(type, kids);
  if (n == 0) return;
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id))
    for (int k = 0; k < n; ++k) gio_find_clear_found_sub_list(h, type, id, kids[k]);
}

bool walks_type(gio_drawing_handle h, gio_record_type type) {
  return !(gio_db_get_editor(h) == GIO_GRAPHIC_EDITOR && gio_is_kid_text(type));
}

}  // namespace

// --- Maintenance --------------------------------------------------------------------------

void gio_find_init_inst(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  std::memset(d.bands, 0, sizeof(gio_record_id) * GIO_BANDS * GIO_BAND_COLUMNS);
  gio_find_free_line_bands(h);
  d.lookup_enabled = 1;
  d.find_idle = 1;
}

void gio_find_cleanup(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  // A record's lookup field names one of its entries; with both entry pools
  // empty (a fresh drawing, or a read that entered nothing yet) every field
  // is 0 already and the walk over the pools is skipped.
  const bool any_entries = d.storage[GIO_LOOKUP] != nullptr || d.storage[GIO_VLOOKUP] != nullptr;
  for (gio_record_type type = GIO_PINSTUB; any_entries && type <= GIO_SYMBOL; ++type) {
    if (d.storage[type] == nullptr) continue;
    for (std::int32_t id = 0; id < d.heads[type].capacity; ++id)
      gio_head_set_lookup(gio_head(h, type, static_cast<gio_record_id>(id)), 0);
  }
  for (gio_record_type type : {GIO_LOOKUP, GIO_VLOOKUP}) {
    ged_u_mem_free(d.mem, gio_rec_mem_type[type]);
    d.storage[type] = nullptr;
    d.heads[type] = gio_list_head{0, 0, 0, 1};
  }
  gio_find_init_inst(h);
}

namespace {

// Rebuilding the whole lookup enters every record in the order entering
// record by record would (each type's list, a record's kid texts right after
// it), with the same entries, links and hints; most records of a list come
// in key order within their bands and are appended at the band's tail.
class bulk_builder {
 public:
  // Both entry pools are empty when a rebuild starts (the cleanup freed
  // them): entries are then handed out in id order, block by block, as
  // growing the pools one entry at a time hands them out, without going
  // through their free lists; `finish` links the free list of each pool's
  // last block as growing it left it.
  explicit bulk_builder(gio_drawing_handle h)
      : h_(h),
        sheet_(&gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, gio_sym_get_drawing_id(h))),
        unit_mode_(gio_db_get_unit_mode(h)) {
    const gio_db_inst& d = gio_inst(h);
    // The hints of both entry pools are kept at hand: the table of hints
    // holds the drawing's slots from here on, so that it does not move.
    const std::size_t slots = (static_cast<std::size_t>(h) + 1) * GIO_RECORD_TYPES;
    if (gio_previous_hints.size() < slots) gio_previous_hints.resize(slots);
    for (int k = 0; k < 2; ++k) {
      const gio_record_type etype = k == 0 ? GIO_LOOKUP : GIO_VLOOKUP;
      const gio_list_head& list = d.heads[etype];
      in_order_[k] = list.free_head == 0 && list.capacity == 1;
      next_[k] = list.capacity;
      capacity_[k] = list.capacity;
      entries_[k] = reinterpret_cast<gio_lookup_rec*>(d.storage[etype]);
      hints_[k] = &gio_previous_hints[static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(etype)];
    }
  }
  bulk_builder(const bulk_builder&) = delete;
  bulk_builder& operator=(const bulk_builder&) = delete;

  // Places the entries that came out of key order in their band lists.
  // Entering them one by one puts each in front of the first entry whose
  // key is equal or greater: a list ends sorted by key, and among equal
  // keys the later made first.  An entry that waits here was made after any
  // entry of its band list with its key (that one went at the tail while
  // the tail's key was below it), so each band's waiting entries, sorted
  // so, are merged into its list ahead of equal keys, and the list is
  // linked with its hints as the walks would leave it.
  void place_pending() {
    struct placed {
      std::int32_t key;
      gio_record_id entry;
    };
    std::vector<placed> waiting, merged;
    for (std::size_t slot = 0; slot < pending_.size(); ++slot) {
      std::vector<gio_record_id>& ids = pending_[slot];
      if (ids.empty()) continue;
      const int band = static_cast<int>(slot / GIO_BAND_COLUMNS);
      const auto type = static_cast<gio_record_type>(slot % GIO_BAND_COLUMNS);
      const int pool = pool_of(type);
      const gio_record_type etype = entry_type(type);
      gio_lookup_rec* const entries = entries_[pool];
      const std::int32_t* const keys = bulk_keys[pool].data();
      // The later made first; then by key, equal keys keeping that order.
      waiting.clear();
      for (auto e = ids.rbegin(); e != ids.rend(); ++e) waiting.push_back({keys[*e], *e});
      auto by_key = [](const placed& x, const placed& y) { return x.key < y.key; };
      if (!std::is_sorted(waiting.begin(), waiting.end(), by_key))
        std::stable_sort(waiting.begin(), waiting.end(), by_key);
      merged.clear();
      gio_record_id& head = band_head(h_, band, type);
      gio_record_id listed = head;
      for (const placed& w : waiting) {
        while (listed != 0 && keys[listed] < w.key) {
          merged.push_back({keys[listed], listed});
          listed = gio_head_next(entries[listed].head);
        }
        merged.push_back(w);
      }
      for (; listed != 0; listed = gio_head_next(entries[listed].head))
        merged.push_back({keys[listed], listed});
      head = merged.front().entry;
      gio_record_id previous = 0;
      for (const placed& p : merged) {
        if (previous != 0) gio_head_set_next(entries[previous].head, p.entry);
        hint(pool, etype, p.entry, previous);
        previous = p.entry;
      }
      gio_head_set_next(entries[previous].head, 0);
      ids.clear();
    }
  }

  // The free list of each pool's last block: its ids not handed out, in
  // ascending order.
  void finish() {
    gio_db_inst& d = gio_inst(h_);
    for (int k = 0; k < 2; ++k) {
      const gio_record_type etype = k == 0 ? GIO_LOOKUP : GIO_VLOOKUP;
      gio_list_head& list = d.heads[etype];
      if (!in_order_[k] || d.storage[etype] == nullptr) continue;
      auto* const entries = reinterpret_cast<gio_lookup_rec*>(d.storage[etype]);
      for (std::int32_t id = next_[k]; id < list.capacity; ++id)
        gio_head_set_next(entries[id].head, id + 1 < list.capacity ? static_cast<gio_record_id>(id + 1) : 0);
      list.free_head = next_[k] < list.capacity ? static_cast<gio_record_id>(next_[k]) : 0;
    }
  }

  // gio_find_enter_list for one type.  The record pools do not move while
  // the lookup is built (only the entry pools grow): the walk keeps the
  // type's storage at hand instead of going through the drawing for every
  // field.
  void enter_list(gio_record_type type) {
    unsigned char* const records = gio_inst(h_).storage[type];
    const std::size_t size = gio_rec_sizes[type];
    auto head = [records, size](gio_record_id id) -> gio_rec_head& {
      return *reinterpret_cast<gio_rec_head*>(records + static_cast<std::size_t>(id) * size);
    };
    // The first record from id on that is not deleted (gio_rec_first and
    // gio_rec_next pass over deleted ones).
    auto live = [&head](gio_record_id id) {
      while (id != 0 && ((head(id).state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1) id = gio_head_next(head(id));
      return id;
    };
    if (type == GIO_HLINE || type == GIO_VLINE || type == GIO_DLINE) {
      enter_lines(type, records);
      return;
    }
    if (type == GIO_SYMBOL) {
      enter_symbols(records);
      return;
    }
    for (gio_record_id id = live(gio_inst(h_).heads[type].first); id != 0; id = live(gio_head_next(head(id)))) {
      gio_rec_head& record = head(id);
      // The next record of the list is fetched while this one is entered.
      const gio_record_id next = gio_head_next(record);
      if (next != 0) __builtin_prefetch(&head(next));
      if (gio_head_lookup(record) != 0) continue;
      const gio_record_id entry = enter_record(type, id, border_of(h_, type, id));
      enter_kids(type, id);
      gio_head_set_lookup(record, entry);
    }
  }

 private:
  // enter_list for a type of lines, whose border is worked out from the
  // record in hand: most take one band and are appended at its tail, made
  // here in one step; any other goes through enter_record.
  void enter_lines(gio_record_type type, unsigned char* const records) {
    const bool vertical = type == GIO_VLINE;
    const int pool = vertical ? 1 : 0;
    band_tail* const tails = bulk_tails.data() + type;
    gio_record_id next = gio_inst(h_).heads[type].first;
    while (next != 0) {
      const gio_record_id id = next;
      gio_line_rec& line = *reinterpret_cast<gio_line_rec*>(records + static_cast<std::size_t>(id) * sizeof(gio_line_rec));
      next = gio_head_next(line.b.head);
      // Deleted records are passed over, and records entered already.
      if (((line.b.head.state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1 || gio_head_lookup(line.b.head) != 0) continue;
      const gio_rect border = gio_line_border(line.b, type);
      const std::int32_t lo = vertical ? border.x1 : border.y1, hi = vertical ? border.x2 : border.y2;
      const std::int32_t key = sort_key(type, border);
      gio_record_id entry = 0;
      // (lo >= 0: hi >= lo is too, and both divide unsigned.)
      if (lo >= 0 && static_cast<std::uint32_t>(lo) / kBandUnits == static_cast<std::uint32_t>(hi) / kBandUnits &&
          in_order_[pool] && next_[pool] < capacity_[pool]) {
        const int band = static_cast<int>(static_cast<std::uint32_t>(lo) / kBandUnits % GIO_BANDS);
        band_tail& tail = tails[static_cast<std::size_t>(band) * GIO_BAND_COLUMNS];
        if (tail.entry != 0 && tail.key < key) entry = append(pool, band, tail, id, key);
      }
      if (entry == 0) entry = enter_record(type, id, border);
      if (type != GIO_DLINE && line.first_text != 0) enter_line_texts(line.first_text);
      gio_head_set_lookup(line.b.head, entry);
    }
  }

  // enter_list for the symbols, each record in hand.
  void enter_symbols(unsigned char* const records) {
    gio_record_id next = gio_inst(h_).heads[GIO_SYMBOL].first;
    while (next != 0) {
      const gio_record_id id = next;
      gio_symbol_rec& symbol =
          *reinterpret_cast<gio_symbol_rec*>(records + static_cast<std::size_t>(id) * sizeof(gio_symbol_rec));
      next = gio_head_next(symbol.head);
      if (next != 0) __builtin_prefetch(records + static_cast<std::size_t>(next) * sizeof(gio_symbol_rec));
      if (((symbol.head.state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1 || gio_head_lookup(symbol.head) != 0) continue;
      const gio_rect border = gio_sym_boundary(h_, symbol);
      gio_record_id entry = append_at_tails(GIO_SYMBOL, id, border.y1, border.y2, border.x1);
      if (entry == 0) entry = enter_record(GIO_SYMBOL, id, border);
      if (symbol.kid_first[0] != 0 || symbol.kid_first[1] != 0 || symbol.kid_first[2] != 0)
        for (gio_record_type kid : {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT}) enter_sub_list(GIO_SYMBOL, id, kid);
      gio_head_set_lookup(symbol.head, entry);
    }
  }

  // A record of a type entered in the first pool whose border spans one or
  // two bands (lo to hi), at the tail of each: its entries, made as
  // enter_record makes them, the last one's id; 0, with nothing made, when
  // an entry would not go at its band's tail, or the pool's storage would
  // have to grow first.
  gio_record_id append_at_tails(gio_record_type type, gio_record_id id, std::int32_t lo, std::int32_t hi,
                                std::int32_t key) {
    if (lo < 0 || hi < lo || !in_order_[0]) return 0;
    const std::uint32_t from = static_cast<std::uint32_t>(lo) / kBandUnits;
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) / kBandUnits - from);
    if (span > 1 || next_[0] + span + 1 > capacity_[0]) return 0;
    band_tail* const tails = bulk_tails.data() + type;
    const int first = static_cast<int>(from % GIO_BANDS);
    const int second = (first + 1) % GIO_BANDS;
    band_tail& tail = tails[static_cast<std::size_t>(first) * GIO_BAND_COLUMNS];
    if (tail.entry == 0 || tail.key >= key) return 0;
    if (span == 0) return append(0, first, tail, id, key);
    band_tail& tail2 = tails[static_cast<std::size_t>(second) * GIO_BAND_COLUMNS];
    if (tail2.entry == 0 || tail2.key >= key) return 0;
    const gio_record_id one = append(0, first, tail, id, key);
    const gio_record_id two = append(0, second, tail2, id, key);
    gio_lookup_rec* const entries = entries_[0];
    entries[two].next_of_record = entries[one].next_of_record;
    entries[one].next_of_record = two;
    return two;
  }

  // An entry for a record in a band whose last entry's key is below the
  // record's, taken from a pool handing out entries in id order that has
  // one more in its storage: as take_entry and enter_record's append make
  // it (the unit came cleared, its next stays 0).
  gio_record_id append(int pool, int band, band_tail& tail, gio_record_id record, std::int32_t key) {
    const auto entry = static_cast<gio_record_id>(next_[pool]++);
    gio_lookup_rec* const entries = entries_[pool];
    gio_lookup_rec& e = entries[entry];
    e.head.state = GIO_ST_ALLOCATED | GIO_ST_CONNECTED;
    e.band = static_cast<std::uint8_t>(band);
    e.record = record;
    e.next_of_record = entry;
    gio_head_set_next(entries[tail.entry].head, entry);
    hint(pool, pool == 0 ? GIO_LOOKUP : GIO_VLOOKUP, entry, tail.entry);
    tail = band_tail{entry, key};
    keep_bulk_key(pool, entry, key);
    return entry;
  }

  void enter_kids(gio_record_type type, gio_record_id id) {
    if (type == GIO_HLINE || type == GIO_VLINE) {
      // Most lines have no texts: their kid list is empty.
      const gio_record_id first = gio_rec<gio_line_rec>(h_, type, id).first_text;
      if (first != 0) enter_line_texts(first);
    } else if (type == GIO_SYMBOL) {
      const gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h_, GIO_SYMBOL, id);
      const bool any = symbol.kid_first[0] != 0 || symbol.kid_first[1] != 0 || symbol.kid_first[2] != 0;
      if (any)
        for (gio_record_type kid : {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT}) enter_sub_list(type, id, kid);
    }
  }

  // gio_find_enter_sub_list for a line's texts, from its first one on: the
  // texts' pool does not move while the lookup is built, and the drawing's
  // own symbol and unit mode, which place every line text, stay the same.
  void enter_line_texts(gio_record_id first) {
    unsigned char* const texts = gio_inst(h_).storage[GIO_LINETEXT];
    auto text_at = [texts](gio_record_id id) -> gio_linetext_rec& {
      return *reinterpret_cast<gio_linetext_rec*>(texts +
                                                  static_cast<std::size_t>(id) * sizeof(gio_linetext_rec));
    };
    auto live = [&text_at](gio_record_id id) {
      while (id != 0 && ((text_at(id).t.head.state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1)
        id = gio_head_next(text_at(id).t.head);
      return id;
    };
    for (gio_record_id kid = live(first); kid != 0; kid = live(gio_head_next(text_at(kid).t.head))) {
      gio_text_base& text = text_at(kid).t;
      if (gio_head_lookup(text.head) != 0) continue;
      const gio_rect border = sheet_->orientation == 0 ? gio_text_line_text_box(*sheet_, unit_mode_, text, h_)
                                                       : border_of(h_, GIO_LINETEXT, kid);
      gio_record_id entry = append_at_tails(GIO_LINETEXT, kid, border.y1, border.y2, border.x1);
      if (entry == 0) entry = enter_record(GIO_LINETEXT, kid, border);
      gio_head_set_lookup(text_at(kid).t.head, entry);
    }
  }

  // gio_find_enter_sub_list.
  void enter_sub_list(gio_record_type parent_type, gio_record_id parent, gio_record_type kid_type) {
    for (gio_record_id kid = gio_rec_first_kid(h_, parent_type, parent, kid_type); kid != 0;
         kid = gio_rec_next(h_, kid_type, kid)) {
      if (gio_head_lookup(gio_head(h_, kid_type, kid)) != 0) continue;
      gio_rect border;
      if (kid_type != GIO_LINETEXT || !gio_text_line_text_boundary(h_, kid, &border))
        border = border_of(h_, kid_type, kid);
      gio_record_id entry = append_at_tails(kid_type, kid, border.y1, border.y2, border.x1);
      if (entry == 0) entry = enter_record(kid_type, kid, border);
      gio_head_set_lookup(gio_head(h_, kid_type, kid), entry);
    }
  }

  // enter() without start hints: an entry whose key is above its band's
  // last one is appended there, any other goes through insert_sorted.
  gio_record_id enter_record(gio_record_type type, gio_record_id id, const gio_rect& border) {
    int first = 0, bands = 0;
    if (type == GIO_VLINE) {
      band_span(border.x1, border.x2, &first, &bands);
    } else {
      band_span(border.y1, border.y2, &first, &bands);
    }
    const std::int32_t key = sort_key(type, border);
    const gio_record_type etype = entry_type(type);
    const int pool = etype == GIO_LOOKUP ? 0 : 1;
    band_tail* const tails = bulk_tails.data() + type;
    gio_record_id previous = 0;
    for (int k = 0; k < bands; ++k) {
      const int band = static_cast<int>(static_cast<unsigned>(first + k) % GIO_BANDS);
      band_tail& at_tail = tails[static_cast<std::size_t>(band) * GIO_BAND_COLUMNS];
      if (in_order_[pool] && next_[pool] < capacity_[pool] && at_tail.entry != 0 && at_tail.key < key) {
        const gio_record_id entry = append(pool, band, at_tail, id, key);
        if (previous != 0) {
          gio_lookup_rec* const entries = entries_[pool];
          entries[entry].next_of_record = entries[previous].next_of_record;
          entries[previous].next_of_record = entry;
        }
        previous = entry;
        continue;
      }
      const gio_record_id entry = take_entry(pool, etype);
      gio_lookup_rec* const entries = entries_[pool];
      gio_lookup_rec& e = entries[entry];
      e.band = static_cast<std::uint8_t>(band);
      e.record = id;
      e.next_of_record = entry;
      band_tail& tail = tails[static_cast<std::size_t>(band) * GIO_BAND_COLUMNS];
      const gio_record_id last = tail.entry;
      if (last != 0 && tail.key < key) {
        // The new entry's next stays 0, as gio_rec_create left it.
        gio_head_set_next(entries[last].head, entry);
        e.head.state |= GIO_ST_CONNECTED;
        tail = band_tail{entry, key};
        hint(pool, etype, entry, last);
        keep_bulk_key(pool, entry, key);
      } else if (last != 0) {
        // Placed in its band list once every record is entered.
        keep_bulk_key(pool, entry, key);
        e.head.state |= GIO_ST_CONNECTED;
        pending_[static_cast<std::size_t>(band) * GIO_BAND_COLUMNS + type].push_back(entry);
      } else {
        insert_sorted(h_, type, band, entry, key);
      }
      if (previous != 0) {
        entries[entry].next_of_record = entries[previous].next_of_record;
        entries[previous].next_of_record = entry;
      }
      previous = entry;
    }
    return previous;
  }

  // The next entry of a pool, cleared and allocated, as gio_rec_take gives
  // it; a pool that is full grows by its block first (gio_rec_grow_storage;
  // the entry pools' units come cleared from the memory table).  The pool's
  // storage, which may have moved, is then at entries_.
  gio_record_id take_entry(int pool, gio_record_type etype) {
    if (!in_order_[pool]) {
      const gio_record_id id = gio_rec_take(h_, etype, sizeof(gio_lookup_rec));
      entries_[pool] = reinterpret_cast<gio_lookup_rec*>(gio_inst(h_).storage[etype]);
      return id;
    }
    if (next_[pool] >= capacity_[pool]) {
      gio_rec_grow_storage(h_, etype);
      capacity_[pool] = gio_inst(h_).heads[etype].capacity;
      entries_[pool] = reinterpret_cast<gio_lookup_rec*>(gio_inst(h_).storage[etype]);
    }
    const auto id = static_cast<gio_record_id>(next_[pool]++);
    entries_[pool][id].head.state = GIO_ST_ALLOCATED;
    return id;
  }

  // gio_hint_previous for an entry, its pool's hints at hand.
  void hint(int pool, gio_record_type etype, gio_record_id id, gio_record_id previous) {
    std::vector<gio_record_id>& hints = *hints_[pool];
    if (id < hints.size()) {
      hints[id] = previous;
      return;
    }
    gio_hint_previous_growing(h_, etype, id, previous);
  }

  gio_drawing_handle h_;
  const gio_symbol_rec* sheet_;
  int unit_mode_;
  // The entries waiting to be placed, by band and type, in the order made.
  std::vector<std::vector<gio_record_id>> pending_ =
      std::vector<std::vector<gio_record_id>>(static_cast<std::size_t>(GIO_BANDS) * GIO_BAND_COLUMNS);
  bool in_order_[2];
  std::int32_t next_[2];
  std::int32_t capacity_[2];
  gio_lookup_rec* entries_[2];
  std::vector<gio_record_id>* hints_[2];
};

}  // namespace

void gio_find_restart(gio_drawing_handle h) {
  gio_find_cleanup(h);
  // Every entered record takes at least one entry, and many take two (a
  // border across a band's edge): the entry pools' storage is reserved for
  // twice as many entries as the record pools hold records, so that they do
  // not move again and again while they grow (the reserve is not cleared).
  gio_db_inst& d = gio_inst(h);
  std::int32_t records = 0;
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (type != GIO_VLINE) records += d.heads[type].capacity;
  const std::int32_t block = gio_rec_block_size[GIO_LOOKUP];
  // (The cleanup emptied both pools: they get their storage when they first grow.)
  ged_u_mem_reserve(d.mem, gio_rec_mem_type[GIO_LOOKUP], 2 * records + block);
  ged_u_mem_reserve(d.mem, gio_rec_mem_type[GIO_VLOOKUP], 2 * d.heads[GIO_VLINE].capacity + block);
  bulk_entering bulk(h);
  bulk_builder builder(h);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (walks_type(h, type)) builder.enter_list(type);
  builder.place_pending();
  builder.finish();
  // (The builder links its lists without counting changes.)
  gio_find_free_line_bands(h);
}

void gio_find_enable_lookup(gio_drawing_handle h, int value) { gio_inst(h).lookup_enabled = value; }

namespace {

// Enters a record with the given border; `starts` (may be null) are the
// entries of its bands to begin the sorted walks at.
// `starts_above`: every start's key is known not to be below the record's.
gio_record_id enter(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& border,
                    bool kids, const band_starts* starts, bool starts_below = false,
                    bool starts_above = false) {
  int first = 0, bands = 0;
  if (type == GIO_VLINE) {
    band_span(border.x1, border.x2, &first, &bands);
  } else {
    band_span(border.y1, border.y2, &first, &bands);
  }
  std::int32_t key = sort_key(type, border);
  gio_record_id previous = 0;
  for (int k = 0; k < bands; ++k) {
    int band = (first + k) % GIO_BANDS;
    gio_record_id entry = gio_rec_create(h, entry_type(type));
    gio_lookup_rec& e = entry_rec(h, type, entry);
    e.band = static_cast<std::uint8_t>(band);
    e.record = id;
    e.next_of_record = entry;
    insert_sorted(h, type, band, entry, key, starts != nullptr ? (*starts)[band] : 0, starts_below,
                  starts_above);
    if (previous != 0) {
      gio_lookup_rec& p = entry_rec(h, type, previous);
      entry_rec(h, type, entry).next_of_record = p.next_of_record;
      p.next_of_record = entry;
    }
    previous = entry;
  }
  if (kids) enter_kids(h, type, id);
  return previous;
}

// When a record's border still spans the very bands its entries lie in
// (in the order entering made them), moves each entry within its band list
// to where the new key sorts, as taking the entries out and entering the
// record again would place them; false, changing nothing, otherwise.
bool rekey_in_place(gio_drawing_handle h, gio_record_type type, gio_record_id entry, const gio_rect& border,
                    bool grew) {
  int first = 0, bands = 0;
  if (type == GIO_VLINE) {
    band_span(border.x1, border.x2, &first, &bands);
  } else {
    band_span(border.y1, border.y2, &first, &bands);
  }
  // The ring of entries runs from the first band's entry (after the one the
  // record names, its last) in band order.
  gio_record_id at = entry_rec(h, type, entry).next_of_record;
  for (int k = 0; k < bands; ++k) {
    if (entry_rec(h, type, at).band != (first + k) % GIO_BANDS) return false;
    if ((k + 1 == bands) != (at == entry)) return false;
    at = entry_rec(h, type, at).next_of_record;
  }
  const std::int32_t key = sort_key(type, border);
  at = entry_rec(h, type, entry).next_of_record;
  for (int k = 0; k < bands; ++k) {
    const int band = entry_rec(h, type, at).band;
    const gio_record_id next = entry_rec(h, type, at).next_of_record;
    if (bulk_drawing == h) {
      const gio_record_id previous = remove_from_band(h, type, band, at);
      insert_sorted(h, type, band, at, key, previous, grew);
      at = next;
      continue;
    }
    // An entry whose neighbours still have a smaller key before it and no
    // smaller one after it stays where it is (taking it out and inserting
    // it again would put it back there); else it is placed from the
    // neighbour its key passed.
    const gio_record_type etype = entry_type(type);
    const gio_record_id after = gio_head_next(gio_head(h, etype, at));
    if (after != 0 && key_of(h, type, entry_rec(h, type, after).record) < key) {
      remove_from_band(h, type, band, at);
      insert_sorted(h, type, band, at, key, after, true);
    } else if (!grew && band_head(h, band, type) != at) {
      // A grown key stays above the one before, which was no greater than
      // the old key.
      const gio_record_id before = gio_hinted_previous(h, etype, at);
      if (before == 0 || key_of(h, type, entry_rec(h, type, before).record) >= key) {
        const gio_record_id previous = remove_from_band(h, type, band, at, before);
        insert_sorted(h, type, band, at, key, previous, false, before != 0);
      }
    }
    at = next;
  }
  return true;
}

// Takes a record's entries out and enters it again where its border now is
// (`old`, when not null, the border its entries were made for).
void reenter(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& border,
             const gio_rect* old = nullptr) {
  gio_record_id entry = gio_head_lookup(gio_head(h, type, id));
  const bool grew = entry != 0 && old != nullptr && sort_key(type, *old) < sort_key(type, border);
  if (entry != 0 && gio_inst(h).lookup_enabled != 0 && rekey_in_place(h, type, entry, border, grew)) return;
  band_starts starts{};
  if (entry != 0) remove_entries(h, type, entry, &starts);
  gio_record_id fresh = gio_inst(h).lookup_enabled != 0 ? enter(h, type, id, border, false, &starts, grew) : 0;
  gio_head_set_lookup(gio_head(h, type, id), fresh);
}

// Enters the kid texts of a record again where they now are: the shown
// ones, and the deleted ones that still have entries (kept for undo, they
// move with their parent; an entry left at the old place would break the
// order of its band list, which lets a walk stop before a record it should
// find).  The texts all moved with their parent, so all their entries come
// out before any goes in again: a text entered while another one's entry
// still stood at its old place would be placed by a stale key.
void reenter_kids(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  struct kid_text {
    gio_record_type type;
    gio_record_id id;
    band_starts starts;
  };
  if (type == GIO_SYMBOL) {
    // Most symbols carry no kid texts: their kid lists are read in place.
    const gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, id);
    if (symbol.kid_first[GIO_SYMTEXT - GIO_SYMTEXT] == 0 && symbol.kid_first[GIO_ASGTEXT - GIO_SYMTEXT] == 0 &&
        symbol.kid_first[GIO_PROPTEXT - GIO_SYMTEXT] == 0)
      return;
  }
  std::vector<kid_text> texts;
  gio_record_type kinds[3];
  for (int k = 0, n = kid_types(type, kinds); k < n; ++k)
    for (gio_record_id kid = gio_rec_first_kid_rec(h, type, id, kinds[k]); kid != 0;
         kid = gio_rec_next_id(h, kinds[k], kid))
      if (gio_obj_get_visible_status(h, kinds[k], kid) != 1 || gio_head_lookup(gio_head(h, kinds[k], kid)) != 0)
        texts.push_back(kid_text{kinds[k], kid, {}});
  if (texts.empty()) return;
  // Every entry taken out, and the one it followed: a walk may only start
  // at an entry still in its list, so a start that was itself taken out
  // gives way to the one that entry followed.
  std::vector<std::pair<gio_record_id, gio_record_id>> taken;
  for (kid_text& t : texts) {
    const gio_record_id entry = gio_head_lookup(gio_head(h, t.type, t.id));
    if (entry == 0) continue;
    gio_record_id at = entry;
    while (true) {
      const gio_record_id next = entry_rec(h, t.type, at).next_of_record;
      const int band = entry_rec(h, t.type, at).band;
      const gio_record_id previous = remove_from_band(h, t.type, band, at);
      t.starts[band] = previous;
      taken.emplace_back(at, previous);
      free_entry(h, t.type, at);
      if (next == entry) break;
      at = next;
    }
    gio_head_set_lookup(gio_head(h, t.type, t.id), 0);
  }
  auto still_listed = [&](gio_record_id start) {
    for (bool moved = true; start != 0 && moved;) {
      moved = false;
      for (const auto& [entry, previous] : taken)
        if (entry == start) {
          start = previous;
          moved = true;
          break;
        }
    }
    return start;
  };
  for (kid_text& t : texts) {
    for (gio_record_id& start : t.starts) start = still_listed(start);
    const gio_record_id fresh =
        gio_inst(h).lookup_enabled != 0 ? enter(h, t.type, t.id, border_of(h, t.type, t.id), false, &t.starts) : 0;
    gio_head_set_lookup(gio_head(h, t.type, t.id), fresh);
  }
}

}  // namespace

gio_record_id gio_find_enter_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, bool kids) {
  if (gio_inst(h).lookup_enabled == 0) return 0;
  return enter(h, type, id, border_of(h, type, id), kids, nullptr);
}

gio_record_id gio_find_enter_rec_near(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                      gio_record_id near, bool kids) {
  if (gio_inst(h).lookup_enabled == 0) return 0;
  // A copy entered beside its original sorts next to it: each band's walk
  // begins at the original's entry there instead of at the band's head
  // (a replace pass copies every text it changes, and walking a long band
  // from its head for each was most of the pass).
  // The original's border is the copy's own, so its entry's key is known
  // not to be below the copy's: each walk goes back from it along the
  // predecessor hints without working out the original's border again.
  band_starts starts{};
  const gio_record_id last = near != 0 ? gio_head_lookup(gio_head(h, type, near)) : 0;
  if (last != 0) {
    gio_record_id at = last;
    do {
      starts[entry_rec(h, type, at).band] = at;
      at = entry_rec(h, type, at).next_of_record;
    } while (at != last);
  }
  const gio_rect border = border_of(h, type, id);
#ifndef NDEBUG
  if (last != 0)
    gio_must(h, sort_key(type, border_of(h, type, near)) == sort_key(type, border), GED_ST_INTERNAL_DB,
             "gio_find_enter_rec_near: the record beside which a copy is entered has another border");
#endif
  return enter(h, type, id, border, kids, &starts, false, last != 0);
}

void gio_find_enter_list(gio_drawing_handle h, gio_record_type type) {
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) {
    if (gio_head_lookup(gio_head(h, type, id)) != 0) continue;
    gio_record_id entry = gio_find_enter_rec(h, type, id, true);
    gio_head_set_lookup(gio_head(h, type, id), entry);
  }
}

void gio_find_enter_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                             gio_record_type kid_type) {
  for (gio_record_id kid = gio_rec_first_kid(h, parent_type, parent, kid_type); kid != 0;
       kid = gio_rec_next(h, kid_type, kid)) {
    if (gio_head_lookup(gio_head(h, kid_type, kid)) != 0) continue;
    gio_record_id entry = gio_find_enter_rec(h, kid_type, kid, false);
    gio_head_set_lookup(gio_head(h, kid_type, kid), entry);
  }
}

void gio_find_delete_rec(gio_drawing_handle h, gio_record_id entry, gio_record_type type, bool kids) {
  if (entry == 0) return;
  if (kids) {
    gio_record_type kid_list[3];
    gio_record_id record = entry_rec(h, type, entry).record;
    for (int k = 0, n = kid_types(type, kid_list); k < n; ++k) gio_find_delete_sub_list(h, type, record, kid_list[k]);
  }
  remove_entries(h, type, entry, nullptr);
}

void gio_find_delete_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                              gio_record_type kid_type) {
  gio_record_type type = (parent_type == GIO_HLINE || parent_type == GIO_VLINE) ? GIO_LINETEXT : kid_type;
  for (gio_record_id kid = gio_rec_first_kid_rec(h, parent_type, parent, kid_type); kid != 0;
       kid = gio_rec_next_id(h, type, kid)) {
    gio_record_id entry = gio_head_lookup(gio_head(h, type, kid));
    if (entry == 0) continue;
    gio_find_delete_rec(h, entry, type, false);
    gio_head_set_lookup(gio_head(h, type, kid), 0);
  }
}

void gio_find_update_record(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  reenter(h, type, id, border_of(h, type, id));
}

gio_rect gio_find_update_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                             const gio_rect* old_border) {
  gio_rect now = border_of(h, type, id);
  if (old_border != nullptr) {
    bool vertical = type == GIO_VLINE;
    std::int32_t old_lo = vertical ? old_border->x1 : old_border->y1, old_hi = vertical ? old_border->x2 : old_border->y2;
    std::int32_t new_lo = vertical ? now.x1 : now.y1, new_hi = vertical ? now.x2 : now.y2;
    bool same = band_index(old_lo) == band_index(new_lo) && band_index(old_hi) == band_index(new_hi) &&
                sort_key(type, *old_border) == sort_key(type, now);
    if (same) {
      // The record's own entries still hold; its texts may have moved with
      // it into other bands all the same.
      const bool unmoved = old_border->x1 == now.x1 && old_border->y1 == now.y1 && old_border->x2 == now.x2 &&
                           old_border->y2 == now.y2;
      if (!unmoved) reenter_kids(h, type, id);
      return now;
    }
  }
  reenter(h, type, id, now, old_border);
  reenter_kids(h, type, id);
  return now;
}

void gio_find_clear_list(gio_drawing_handle h, gio_record_type type) {
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id))
    gio_head_set_lookup(gio_head(h, type, id), 0);
}

void gio_find_clear_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                             gio_record_type kid_type) {
  for (gio_record_id kid = gio_rec_first_kid(h, parent_type, parent, kid_type); kid != 0;
       kid = gio_rec_next(h, kid_type, kid))
    gio_head_set_lookup(gio_head(h, kid_type, kid), 0);
}

// --- Queries ------------------------------------------------------------------------------

int gio_find_point_in_obj(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point point, int* stop) {
  gio_rect border = border_of(h, type, id);
  *stop = type == GIO_VLINE ? (point.y < border.y1) : (point.x < border.x1);
  if (*stop != 0 || deleted_or_found(h, type, id)) return 0;
  if (type == GIO_DLINE || type == GIO_ARC) {
    gio_point p1{}, p2{};
    gio_line_get_points(h, type, id, &p1, &p2);
    if ((point.x == p1.x && point.y == p1.y) || (point.x == p2.x && point.y == p2.y)) return 1;
  }
  if (!inside(point, border)) return 0;
  if (type == GIO_DLINE) return diagonal_hit(h, id, point) ? 1 : 0;
  if (type == GIO_ARC) return arc_hit(h, id, point) ? 1 : 0;
  if (type == GIO_CIRCLE) {
    gio_point centre{};
    std::int32_t radius = 0;
    gio_circle_get_coordinates(h, id, &centre, &radius);
    return on_radius(point, centre, radius) ? 1 : 0;
  }
  return 1;
}

gio_record_id gio_find_record(gio_drawing_handle h, gio_record_type types, gio_point point,
                              gio_record_type* found_type) {
  gio_record_type list[12];
  int count = 0;
  for (int i = 0, n = selector_types(types, list); i < n; ++i) {
    gio_record_id id = walk_point(h, list[i], point, false, &count);
    if (id == 0) continue;
    if (found_type != nullptr) *found_type = list[i];
    return id;
  }
  return 0;
}

int gio_find_records(gio_drawing_handle h, gio_record_type types, gio_point point) {
  gio_record_type list[12];
  int count = 0;
  for (int i = 0, n = selector_types(types, list); i < n; ++i) walk_point(h, list[i], point, true, &count);
  return count;
}

namespace {

// The lines and arcs at a point, each hit given to `hit` (which marks it
// found), in the order gio_find_records gives them kind by kind: lines
// horizontal, vertical, diagonal, then arcs.
//
// The three kinds of line share the drawing's copies, made ready once
// (nothing moves between their queries).  Their three copies are fetched
// ahead, then the lines each gives are gathered, their records fetched
// ahead, and only then tested, kind by kind in the walks' order: which
// lines a copy gives does not depend on what was found before, and a
// line's test reads only its own record, so the waits of the three walks
// overlap and the hits are those of the walks one after the other.
template <class Hit>
void lines_at(gio_drawing_handle h, gio_point point, Hit&& hit) {
  constexpr gio_record_type kTypes[3] = {GIO_HLINE, GIO_VLINE, GIO_DLINE};
  constexpr int kGathered = 64;
  gio_line_bands& bands = ready_line_bands(h);
  const gio_line_band_view* views[3];
  for (int k = 0; k < 3; ++k) {
    const gio_record_type type = kTypes[k];
    const gio_line_band_view& v = band_view(h, bands, type, band_of(type == GIO_VLINE ? point.x : point.y));
    __builtin_prefetch(v.block_reach.data());
    __builtin_prefetch(v.blocks.data());
    views[k] = &v;
  }
  gio_record_id gathered[kGathered];
  int ends[3] = {0, 0, 0};  // past each walk's lines in `gathered`
  int taken = 0;
  bool all_gathered = true;
  for (int k = 0; k < 3 && all_gathered; ++k) {
    const gio_record_type type = kTypes[k];
    const std::int32_t at = type == GIO_VLINE ? point.y : point.x;
    visit_line_band(*views[k], at, at, [&](gio_record_id record) {
      if (taken == kGathered) {
        all_gathered = false;
        return false;
      }
      __builtin_prefetch(gio_rec_ptr(h, type, record));
      gathered[taken++] = record;
      return true;
    });
    ends[k] = taken;
  }
  if (all_gathered) {
    for (int k = 0, at = 0; k < 3; ++k)
      for (; at < ends[k]; ++at) {
        bool stop = false;
        if (line_point_hit(h, kTypes[k], gathered[at], point, &stop)) hit(kTypes[k], gathered[at]);
      }
  } else {
    // A band crowded at the point: the walks one after the other.
    for (gio_record_type type : kTypes) walk_line_point(h, bands, type, point, true, hit);
  }
  // The arcs: the walk of gio_find_records over their band, where there is one.
  if (band_head(h, band_of(point.y), GIO_ARC) == 0) return;
  walk_band(h, GIO_ARC, band_of(point.y), [&](gio_record_id record) {
    int stop = 0;
    if (gio_find_point_in_obj(h, GIO_ARC, record, point, &stop) != 0) hit(GIO_ARC, record);
    return stop == 0;
  });
}

}  // namespace

int gio_find_lines(gio_drawing_handle h, gio_point point) {
  int hits = 0;
  lines_at(h, point, [&](gio_record_type type, gio_record_id id) {
    add_found(h, type, id);
    ++hits;
  });
  return hits;
}

bool gio_find_net_lines(gio_drawing_handle h, gio_point start,
                        std::vector<std::pair<gio_record_type, gio_record_id>>* net) {
  // The found list's order is the order of the hits, so the net is that
  // list without its references: the found bits keep a line from being
  // met twice, as the references' would, and are cleared at the end as
  // emptying the list clears them.
  if (gio_inst(h).find_idle == 0 || gio_rec_first(h, GIO_FIND) != 0) return false;
  net->clear();
  // Node numbering walks a net for every line a command touched.
  static thread_local std::vector<gio_point> listed;
  gio_point_visits visits(listed, start);
  auto hit = [&](gio_record_type type, gio_record_id id) {
    gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, true);
    net->emplace_back(type, id);
  };
  lines_at(h, start, hit);
  for (std::size_t k = 0; k < net->size(); ++k) {
    const auto [type, id] = (*net)[k];
    const gio_line_base& line = gio_line_of(h, type, id);
    const gio_point a = line.p1, b = line.p2;
    for (gio_point p : {a, b})
      if (visits.first_visit(p)) lines_at(h, p, hit);
  }
  for (const auto& [type, id] : *net) gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, false);
  return true;
}

bool gio_point_visits::first_visit(gio_point p) {
  if (!many_.empty()) return many_.insert({p.x, p.y}).second;
  if (std::any_of(listed_.begin(), listed_.end(), [p](gio_point q) { return q.x == p.x && q.y == p.y; }))
    return false;
  listed_.push_back(p);
  if (listed_.size() > kListed)
    for (gio_point q : listed_) many_.insert({q.x, q.y});
  return true;
}

int gio_find_obj_in_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& rect,
                         bool enclosed, int* stop) {
  // A free text's left edge, its sort key, comes cheaper than its border:
  // the walk's stop and the hidden and found texts (an edit's undo copies
  // among them) are told from it before the border is worked out.
  std::int32_t left = 0;
  if (type == GIO_TEXT && gio_text_free_text_left(h, id, &left)) {
    *stop = rect.x2 < left;
    if (*stop != 0 || deleted_or_found(h, type, id)) return 0;
  }
  gio_rect b = border_of(h, type, id);
  *stop = type == GIO_VLINE ? (rect.y2 < b.y1) : (rect.x2 < b.x1);
  if (*stop != 0 || deleted_or_found(h, type, id)) return 0;
  bool whole = enclosed && type != GIO_PINSTUB && type != GIO_HLINE && type != GIO_VLINE;
  if (whole) return (b.x1 >= rect.x1 && b.x2 <= rect.x2 && b.y1 >= rect.y1 && b.y2 <= rect.y2) ? 1 : 0;
  return (b.x1 <= rect.x2 && b.x2 >= rect.x1 && b.y1 <= rect.y2 && b.y2 >= rect.y1) ? 1 : 0;
}

gio_record_id gio_find_record_area(gio_drawing_handle h, gio_record_type types, const gio_rect& rect, bool enclosed,
                                   gio_record_type* found_type) {
  gio_record_type list[12];
  int count = 0;
  for (int i = 0, n = selector_types(types, list); i < n; ++i) {
    gio_record_id id = walk_area(h, list[i], rect, enclosed, false, &count);
    if (id == 0) continue;
    if (found_type != nullptr) *found_type = list[i];
    return id;
  }
  return 0;
}

int gio_find_records_area(gio_drawing_handle h, gio_record_type types, const gio_rect& rect, bool enclosed) {
  gio_record_type list[12];
  int count = 0;
  for (int i = 0, n = selector_types(types, list); i < n; ++i) walk_area(h, list[i], rect, enclosed, true, &count);
  return count;
}

// --- Area queries over a copy of the band lists ---------------------------------------------

gio_line_area_index::gio_line_area_index(gio_drawing_handle h, gio_record_type type) : h_(h), type_(type) {
  const bool vertical = type == GIO_VLINE;
  const gio_record_type etype = entry_type(type);
  band_start_.reserve(GIO_BANDS + 1);
  band_sorted_.assign(GIO_BANDS, true);
  for (int band = 0; band < GIO_BANDS; ++band) {
    band_start_.push_back(static_cast<std::uint32_t>(lines_.size()));
    std::int32_t reach = INT32_MIN;
    for (gio_record_id e = band_head(h, band, type); e != 0; e = gio_head_next(gio_head(h, etype, e))) {
      const gio_record_id id = gio_rec<gio_lookup_rec>(h, etype, e).record;
      const gio_rect b = gio_line_border(h, type, id);
      const std::int32_t key = vertical ? b.y1 : b.x1;
      reach = std::max(reach, vertical ? b.y2 : b.x2);
      if (lines_.size() > band_start_.back() && key < lines_.back().key) band_sorted_[band] = false;
      lines_.push_back(line{key, reach, b, id});
    }
  }
  band_start_.push_back(static_cast<std::uint32_t>(lines_.size()));
}

void gio_line_area_index::find(const gio_rect& rect, std::vector<gio_record_id>* lines) const {
  lines->clear();
  const bool vertical = type_ == GIO_VLINE;
  int first = 0, bands = 0;
  if (vertical)
    band_span(rect.x1, rect.x2, &first, &bands);
  else
    band_span(rect.y1, rect.y2, &first, &bands);
  const std::int32_t lo = vertical ? rect.y1 : rect.x1, hi = vertical ? rect.y2 : rect.x2;
  std::vector<gio_record_id> band_hits;
  for (int k = 0; k < bands; ++k) {
    const int band = (first + k) % GIO_BANDS;
    const line* const begin = lines_.data() + band_start_[band];
    const line* const end_of_band = lines_.data() + band_start_[band + 1];
    // The walk of the band list ends at the first line that starts beyond
    // the query.
    const line* end = nullptr;
    if (band_sorted_[band]) {
      end = std::upper_bound(begin, end_of_band, hi, [](std::int32_t v, const line& l) { return v < l.key; });
    } else {
      end = begin;
      while (end != end_of_band && end->key <= hi) ++end;
    }
    band_hits.clear();
    for (const line* l = end; l != begin;) {
      --l;
      if (l->reach < lo) break;
      const gio_rect& b = l->border;
      if (b.x1 <= rect.x2 && b.x2 >= rect.x1 && b.y1 <= rect.y2 && b.y2 >= rect.y1)
        band_hits.push_back(l->id);
    }
    // In the list's order; a line found in an earlier band is not found again.
    for (auto id = band_hits.rbegin(); id != band_hits.rend(); ++id) {
      if (deleted_or_found(h_, type_, *id)) continue;
      if (k > 0 && std::find(lines->begin(), lines->end(), *id) != lines->end()) continue;
      lines->push_back(*id);
    }
  }
}

// --- Found lists --------------------------------------------------------------------------

void gio_find_begin(gio_drawing_handle h) { gio_inst(h).find_idle = 0; }

void gio_find_end(gio_drawing_handle h) {
  gio_inst(h).find_idle = 1;
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (walks_type(h, type)) gio_find_clear_found_list(h, type);
}

void gio_find_clear_found_list(gio_drawing_handle h, gio_record_type type) {
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id))
    gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, false);
  clear_found_kids(h, type);
}

void gio_find_clear_found_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                   gio_record_type kid_type) {
  for (gio_record_id kid = gio_rec_first_kid(h, parent_type, parent, kid_type); kid != 0;
       kid = gio_rec_next(h, kid_type, kid))
    gio_rec_set_state_bits(h, kid_type, kid, GIO_ST_FOUND, false);
}

void gio_find_clear_found_flag(gio_drawing_handle h, gio_record_id find_reference) {
  if (gio_inst(h).find_idle == 0) return;
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_FIND, find_reference, &type, &id);
  if (id != 0) gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, false);
}

std::vector<std::pair<gio_record_type, gio_record_id>> gio_found_records(gio_drawing_handle h) {
  std::vector<std::pair<gio_record_type, gio_record_id>> found;
  for (gio_record_id f = gio_rec_first(h, GIO_FIND); f != 0; f = gio_rec_next(h, GIO_FIND, f)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_FIND, f, &type, &id);
    found.emplace_back(type, id);
  }
  return found;
}
