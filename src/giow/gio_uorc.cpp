// OrCAD schematic import: the tags of an OrCAD schematic (16-bit or 32-bit)
// become the records of a drawing.  This unit holds the driver, the reading
// of the tag stream into per-kind lists, the wires, buses, bus entries and
// junctions (with merging of collinear lines, cutting of wires along a bus
// and connection dots), the labels and free texts, and the routines the
// symbol steps, the formats, the libraries and the export share.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "giow/gio_orc_internal.h"

namespace {

constexpr int kStyleSolid = 0;
constexpr int kStyleDashed = 4;
constexpr int kStyleBus = 5;
constexpr int kVisibleMarked = 3;  // a line to be deleted
constexpr std::size_t kChunk = 64 * 1024;

ged_io_id io_of(gio_drawing_handle h) { return gio_db_get_io_id(h); }

// --- Set-up --------------------------------------------------------------------------

void gio_u_orc_setup_sheet_info(gio_drawing_handle h, gio_orc_sheet_info& info) {
  info = gio_orc_sheet_info{};
  gio_db_set_source_type(h, GIO_SOURCE_ORCAD);
  gio_db_set_source_id(h, GIO_SOURCE_ID_ORCAD);
  gio_db_set_sheet_name(h, 'H');
  ged_size size{};
  ged_u_gen_sheet_size_from_name('H', &size);
  info.sheet_height = size.height;
  gio_dos_y_dimension = size.height;
  info.next_net_id = 1;
}

// --- Reading the tags ----------------------------------------------------------------

// Everything behind the header, read whole.
std::vector<std::uint8_t> read_rest(gio_drawing_handle h) {
  std::vector<std::uint8_t> bytes;
  while (true) {
    std::size_t at = bytes.size();
    if (bytes.capacity() < at + kChunk) bytes.reserve(2 * (at + kChunk));
    bytes.resize(at + kChunk);
    std::size_t n = ged_u_io_read_file_some(io_of(h), GED_IO_DRAWING, bytes.data() + at, kChunk);
    bytes.resize(at + n);
    if (n < kChunk) return bytes;
  }
}

void gio_u_orc_read_info(gio_orc_reader& r, int variant) { r.skip(variant == GIO_ORC_16 ? 14 : 48); }

gio_orc_raw_tag gio_u_orc_read_tag(gio_orc_reader& r, int variant) {
  return variant == GIO_ORC_16 ? gio_16orc_read_tag(r) : gio_32orc_read_tag(r);
}

void gio_u_orc_add_tag_to_list(gio_orc_sheet_info& info, int kind, std::span<const std::uint8_t> data) {
  gio_orc_tag& tag = info.tags.emplace_back();
  tag.data = data;
  info.lists[kind].push_back(&tag);
}

// The 16-bit part-name table: one counted name per part tag, in file order.
void read_part_names(gio_orc_reader& r, gio_orc_sheet_info& info) {
  for (gio_orc_tag* part : info.lists[GIO_ORC_PART]) part->name = r.string();
}

void gio_u_orc_read_schematic(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_read_schematic");
  info.bytes = read_rest(h);
  const std::vector<std::uint8_t>& bytes = info.bytes;
  gio_orc_reader r(h, GED_IO_DRAWING, bytes);
  gio_u_orc_read_info(r, variant);
  while (true) {
    gio_orc_raw_tag raw = gio_u_orc_read_tag(r, variant);
    if (raw.kind == GIO_ORC_END) break;
    r.skip(raw.length);
    if (raw.kind >= GIO_ORC_LISTS) continue;
    gio_u_orc_add_tag_to_list(info, raw.kind, std::span<const std::uint8_t>(bytes).subspan(raw.offset, raw.length));
  }
  // The lists are walked newest first, except the part list of a 16-bit
  // file, which keeps file order.
  if (variant == GIO_ORC_16) read_part_names(r, info);
  for (int kind = 0; kind < GIO_ORC_LISTS; ++kind)
    if (!(kind == GIO_ORC_PART && variant == GIO_ORC_16)) std::reverse(info.lists[kind].begin(), info.lists[kind].end());
}

// The pools of the records most tags become are reserved for as many as the
// tags could make (every line tag one line of either direction, every
// label or text one text, and later one line text), so that they do not
// move at every growth while the tags are entered.  A reserve is not
// cleared and hands out no record: the records and their ids are those
// growing one block at a time gives.
void reserve_record_pools(gio_drawing_handle h, const gio_orc_sheet_info& info) {
  gio_db_inst& d = gio_inst(h);
  const std::size_t lines = info.lists[GIO_ORC_WIRE].size() + info.lists[GIO_ORC_BUS].size() +
                            info.lists[GIO_ORC_DASHED].size() + info.lists[GIO_ORC_ENTRY].size();
  const std::size_t texts = info.lists[GIO_ORC_LABEL].size() + info.lists[GIO_ORC_FREE_TEXT].size();
  const struct {
    gio_record_type type;
    std::size_t records;
  } pools[] = {{GIO_HLINE, lines}, {GIO_VLINE, lines}, {GIO_TEXT, texts}, {GIO_LINETEXT, texts}};
  for (const auto& pool : pools) {
    if (pool.records == 0) continue;
    const std::size_t units = static_cast<std::size_t>(d.heads[pool.type].capacity) + pool.records +
                              static_cast<std::size_t>(gio_rec_block_size[pool.type]);
    void* storage = ged_u_mem_reserve(d.mem, gio_rec_mem_type[pool.type],
                                      static_cast<std::int32_t>(std::min<std::size_t>(units, 1 << 20)));
    // A pool that already holds records follows them where they moved (an
    // empty one gets its storage when it first grows).
    if (d.storage[pool.type] != nullptr) d.storage[pool.type] = static_cast<unsigned char*>(storage);
  }
}

// --- Lines ---------------------------------------------------------------------------

void gio_u_orc_enter_entry(gio_drawing_handle h, gio_point p, int entry_type) {
  gio_must(h, entry_type >= 0 && entry_type <= 3, GED_ST_INTERNAL_DB, "gio_u_orc_enter_entry: entry type");
  bool rising = entry_type == 1 || entry_type == 3;
  bool bus = entry_type >= 2;
  gio_record_id id = gio_rec_create(h, GIO_DLINE);
  gio_line_set_points(h, GIO_DLINE, id, {p.x - 16, rising ? p.y + 16 : p.y - 16}, p);
  gio_line_set_dots(h, GIO_DLINE, id, 0, 0);
  gio_line_set_style(h, GIO_DLINE, id, bus ? kStyleBus : kStyleSolid);
  gio_line_set_width(h, GIO_DLINE, id, bus ? 1 : 0);
  gio_rec_connect_end(h, GIO_DLINE, id);
}

// (A line is no kid text: its visible status is its own.)
bool is_marked(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return ((gio_head(h, type, id).state >> GIO_ST_VISIBLE_SHIFT) & 3u) == kVisibleMarked;
}
void mark(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_obj_set_visible_status(h, type, id, kVisibleMarked);
}

// Changes a line's points and keeps its place in the position lookup.
void move_line(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point p1, gio_point p2) {
  gio_rect old{};
  gio_obj_get_border(h, type, id, &old);
  gio_line_set_points(h, type, id, p1, p2);
  if (gio_head_lookup(gio_head(h, type, id)) != 0) gio_find_update_rec(h, type, id, &old);
}

// A new line of a line's type, style and width, entered in the lookup.
void add_piece(gio_drawing_handle h, gio_record_type type, gio_record_id like, gio_point p1, gio_point p2,
               int dot1, int dot2) {
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, p1, p2);
  gio_line_set_dots(h, type, id, dot1, dot2);
  gio_line_set_style(h, type, id, gio_line_get_style(h, type, like));
  gio_line_set_width(h, type, id, gio_line_get_width(h, type, like));
  gio_rec_connect(h, type, id, true);
}

bool same_point(gio_point a, gio_point b) { return a.x == b.x && a.y == b.y; }

// The part of line `line` that runs along bus `bus` goes.
void gio_u_orc_truncate_to_bus(gio_drawing_handle h, gio_record_type type, gio_record_id bus, gio_record_id line) {
  gio_point b1{}, b2{}, l1{}, l2{};
  gio_line_get_points(h, type, bus, &b1, &b2);
  gio_line_get_points(h, type, line, &l1, &l2);
  bool starts_inside = b1.x < l1.x || b1.y < l1.y;
  bool ends_inside = l2.x < b2.x || l2.y < b2.y;
  if (starts_inside && ends_inside) {
    mark(h, type, line);
  } else if (starts_inside) {
    if (same_point(l2, b2)) mark(h, type, line);
    else move_line(h, type, line, b2, l2);
  } else if (ends_inside) {
    if (same_point(l1, b1)) mark(h, type, line);
    else move_line(h, type, line, l1, b1);
  } else {
    bool shortened = !same_point(l1, b1);
    if (shortened) move_line(h, type, line, l1, b1);
    if (same_point(l2, b2)) {
      if (!shortened) mark(h, type, line);
    } else if (shortened) {
      add_piece(h, type, line, b2, l2, 0, 0);
    } else {
      move_line(h, type, line, b2, l2);
    }
  }
}

// True when two collinear extents of one type meet (touching counts).
bool extents_meet(gio_point a1, gio_point a2, gio_point b1, gio_point b2) {
  return b1.x <= a2.x && a1.x <= b2.x && b1.y <= a2.y && a1.y <= b2.y;
}

// The lines the find list holds, in its order.
std::vector<gio_record_id> found_lines(gio_drawing_handle h) {
  std::vector<gio_record_id> found;
  for (const auto& [type, id] : gio_found_records(h)) found.push_back(id);
  return found;
}

// The borders of a type's lines as merging starts, by row (y of a
// horizontal line, x of a vertical one), each row sorted along the line
// with the largest end so far.  Merging only joins and cuts within these
// extents and new pieces lie within their line's, so a line whose border
// meets no other line's here meets none later, and its area search, which
// would find only itself, is left out.
class line_neighbours {
 public:
  line_neighbours(gio_drawing_handle h, gio_record_type type) : vertical_(type == GIO_VLINE) {
    for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) {
      const gio_rect b = gio_line_border(h, type, id);
      span s = along(b);
      for (std::int32_t row = across(b).lo; row <= across(b).hi; ++row) rows_[row].push_back({s.lo, s.hi, id});
    }
    for (auto& [row, entries] : rows_) {
      std::sort(entries.begin(), entries.end(), [](const entry& x, const entry& y) { return x.lo < y.lo; });
      std::int32_t reach = INT32_MIN;
      for (entry& e : entries) e.reach = reach = std::max(reach, e.hi);
    }
  }
  // True when another line's border may meet this border.
  bool any_other(gio_record_id id, const gio_rect& border) const {
    span s = along(border);
    for (std::int32_t row = across(border).lo; row <= across(border).hi; ++row) {
      auto it = rows_.find(row);
      if (it == rows_.end()) continue;
      const std::vector<entry>& entries = it->second;
      auto end = std::upper_bound(entries.begin(), entries.end(), s.hi, [](std::int32_t v, const entry& e) { return v < e.lo; });
      for (auto e = end; e != entries.begin();) {
        --e;
        if (e->reach < s.lo) break;
        if (e->id != id && e->hi >= s.lo) return true;
      }
    }
    return false;
  }

 private:
  struct span {
    std::int32_t lo, hi;
  };
  struct entry {
    std::int32_t lo, hi;
    gio_record_id id;
    std::int32_t reach = 0;  // the largest end of this entry and those before it
  };
  span along(const gio_rect& b) const { return vertical_ ? span{b.y1, b.y2} : span{b.x1, b.x2}; }
  span across(const gio_rect& b) const { return vertical_ ? span{b.x1, b.x2} : span{b.y1, b.y2}; }

  bool vertical_;
  std::unordered_map<std::int32_t, std::vector<entry>> rows_;
};

// Merges line A with the lines of its type that its border meets.
void merge_one(gio_drawing_handle h, gio_record_type type, gio_record_id a, const line_neighbours& neighbours) {
  const gio_rect border = gio_line_border(h, type, a);
  if (!neighbours.any_other(a, border)) return;
  gio_point a1{}, a2{};
  gio_line_get_points(h, type, a, &a1, &a2);
  int a_style = gio_line_get_style(h, type, a);
  gio_find_records_area(h, type, border, false);
  for (gio_record_id b : found_lines(h)) {
    if (b == a || is_marked(h, type, a) || is_marked(h, type, b)) continue;
    gio_point b1{}, b2{};
    gio_line_get_points(h, type, b, &b1, &b2);
    // A line cut against a bus may no longer reach a line found before the cut.
    if (!extents_meet(a1, a2, b1, b2)) continue;
    int b_style = gio_line_get_style(h, type, b);
    if (a_style == b_style) {
      a1 = {std::min(a1.x, b1.x), std::min(a1.y, b1.y)};
      a2 = {std::max(a2.x, b2.x), std::max(a2.y, b2.y)};
      move_line(h, type, a, a1, a2);
      mark(h, type, b);
    } else if (a_style == kStyleBus) {
      gio_u_orc_truncate_to_bus(h, type, a, b);
    } else if (b_style == kStyleBus) {
      gio_u_orc_truncate_to_bus(h, type, b, a);
      // A later merge starts from the line as the cut left it.
      gio_line_get_points(h, type, a, &a1, &a2);
    }
  }
  gio_rec_delete_list(h, GIO_FIND);
}

void gio_u_orc_merge_lines(gio_drawing_handle h, gio_record_type type) {
  const line_neighbours neighbours(h, type);
  for (gio_record_id a = gio_rec_first(h, type); a != 0; a = gio_rec_next(h, type, a)) {
    if (is_marked(h, type, a)) continue;
    merge_one(h, type, a, neighbours);
  }
  for (gio_record_id id = gio_rec_list_first(h, type); id != 0;) {
    gio_record_id next = gio_rec_next_id(h, type, id);
    if (gio_rec_is_allocated(h, type, id) && is_marked(h, type, id)) gio_rec_delete(h, type, id);
    id = next;
  }
}

void gio_u_orc_enter_junction(gio_drawing_handle h, gio_point p) {
  gio_find_lines(h, p);
  const auto found = gio_found_records(h);
  gio_rec_delete_list(h, GIO_FIND);
  for (auto [type, id] : found) {
    if (type == GIO_ARC) continue;
    gio_point p1{}, p2{};
    int d1 = 0, d2 = 0;
    gio_line_get_points(h, type, id, &p1, &p2);
    gio_line_get_dots(h, type, id, &d1, &d2);
    if (same_point(p1, p)) {
      gio_line_set_dots(h, type, id, 1, d2);
    } else if (same_point(p2, p)) {
      gio_line_set_dots(h, type, id, d1, 1);
    } else if (type != GIO_DLINE) {
      move_line(h, type, id, p1, p);
      gio_line_set_dots(h, type, id, d1, 1);
      add_piece(h, type, id, p, p2, 1, d2);
    }
  }
}

void enter_tag_lines(gio_drawing_handle h, const std::vector<gio_orc_tag*>& list, int style, int width) {
  for (const gio_orc_tag* tag : list) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    gio_point p1 = gio_u_orc_get_point(r);
    gio_point p2 = gio_u_orc_get_point(r);
    gio_u_orc_enter_line(h, p1, p2, style, width);
  }
}

void gio_u_orc_process_lines(gio_drawing_handle h, gio_orc_sheet_info& info) {
  enter_tag_lines(h, info.lists[GIO_ORC_WIRE], kStyleSolid, 0);
  enter_tag_lines(h, info.lists[GIO_ORC_BUS], kStyleBus, 1);
  enter_tag_lines(h, info.lists[GIO_ORC_DASHED], kStyleDashed, 0);
  for (const gio_orc_tag* tag : info.lists[GIO_ORC_ENTRY]) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    gio_point p = gio_u_orc_get_point(r);
    int entry_type = static_cast<int>(r.u8());
    // An entry type is the file's content: one the format does not know
    // makes the file damaged, not the program.
    r.check(entry_type <= 3);
    gio_u_orc_enter_entry(h, p, entry_type);
  }
  gio_find_restart(h);
  gio_u_orc_merge_lines(h, GIO_HLINE);
  gio_u_orc_merge_lines(h, GIO_VLINE);
  for (const gio_orc_tag* tag : info.lists[GIO_ORC_JUNCTION]) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    gio_u_orc_enter_junction(h, gio_u_orc_get_point(r));
  }
}

// --- Texts ---------------------------------------------------------------------------

bool gio_u_orc_decode_text_style(int variant, std::int32_t style) {
  return variant == GIO_ORC_16 ? (style & 0x8000) != 0 : (style & 0xFF) != 0;
}

gio_point gio_u_orc_adj_vtext_org(const std::string& text, gio_point p) {
  ged_size s = gio_text_get_string_size(text.c_str(), 1, 0);
  return {p.x - (s.width - s.height) / 2, p.y - s.width / 2};
}

void enter_texts(gio_drawing_handle h, int variant, const std::vector<gio_orc_tag*>& list) {
  for (const gio_orc_tag* tag : list) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    gio_point p = gio_u_orc_get_point(r);
    std::int32_t style = r.s16();
    std::string text = r.string();
    bool vertical = gio_u_orc_decode_text_style(variant, style);
    if (vertical) p = gio_u_orc_adj_vtext_org(text, p);
    gio_record_id t = gio_text_create(h, GIO_TEXT, p, 1, 1, 5, 1, 1, GIO_ATTR_NODE_NAME, vertical ? 1 : 0, "",
                                      text.c_str());
    gio_rec_connect(h, GIO_TEXT, t, false);
  }
}

void gio_u_orc_process_text(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_process_text");
  enter_texts(h, variant, info.lists[GIO_ORC_LABEL]);
  enter_texts(h, variant, info.lists[GIO_ORC_FREE_TEXT]);
}

// The tag lists are released with the working record, also when a failure
// ends the import early; the libraries read stay cached for one import only.
struct import_scope {
  explicit import_scope(gio_drawing_handle h) : h_(h) {
    gio_l_orc_cache_clear();
    gio_l_orc_hold_user_lib(true);
  }
  ~import_scope() {
    gio_l_orc_hold_user_lib(false);
    gio_l_orc_cache_clear();
    gio_l_orc_free_lmf(h_);
  }
  gio_drawing_handle h_;
};

}  // namespace

// --- Entry points ----------------------------------------------------------------------

void gio_u_orc_drawing(gio_drawing_handle h, bool info_only) {
  import_scope scope(h);
  gio_orc_sheet_info info;
  gio_u_orc_setup_sheet_info(h, info);
  if (!info_only) {
    gio_u_orc_read_schematic(h, info);
    reserve_record_pools(h, info);
    gio_u_orc_process_lines(h, info);
    gio_u_orc_process_text(h, info);
    gio_u_orc_process_power(h, info);
    gio_u_orc_process_ports(h, info);
    gio_u_orc_process_sheets(h, info);
    gio_u_orc_process_parts(h, info);
  }
  gio_find_restart(h);
  gio_rdos_text_line_assoc(h);
  gio_db_set_file_version(h, 6);
}

void gio_u_orc_set_orcad_warning(gio_drawing_handle h, ged_orcad_warning_proc callback) {
  gio_must(h, callback != nullptr, GED_ST_INTERNAL_UTIL, "gio_u_orc_set_orcad_warning: no callback");
  ged_u_err_set_orcad_warning(gio_db_get_err_id(h), callback);
}

// --- Shared routines -------------------------------------------------------------------

void gio_orc_reader::fail() const { gio_orc_bad_file(h_, channel_, file_); }

void gio_orc_bad_file(gio_drawing_handle h, ged_io_channel channel, const char* file) {
  ged_io_id io = gio_db_get_io_id(h);
  if (file != nullptr && ged_u_io_get_mode(io, channel) == GED_IO_CLOSED) ged_u_io_set_file_name(io, channel, file);
  ged_u_err_haveto(gio_db_get_err_id(h), false, GED_ST_FILE_CONTENT, channel);
  throw ged_failure(GED_ST_FILE_CONTENT, 0, false);  // not reached: the check resumes at the catch point
}

gio_point gio_u_orc_get_point(gio_orc_reader& r) {
  std::int32_t x = gio_orc_to_db(r.s16());
  std::int32_t y = gio_orc_to_db(r.s16());
  return {x, gio_dos_y_dimension - y};
}

ged_size gio_u_orc_get_size(gio_orc_reader& r) {
  std::int32_t w = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  std::int32_t hgt = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  return {w, hgt};
}

gio_orc_reader gio_u_orc_tag_reader(gio_drawing_handle h, const gio_orc_tag& tag) {
  return gio_orc_reader(h, GED_IO_DRAWING, tag.data);
}

void gio_u_orc_enter_line(gio_drawing_handle h, gio_point p1, gio_point p2, int style, int width) {
  if (same_point(p1, p2)) return;
  gio_record_type type = p1.x == p2.x ? GIO_VLINE : p1.y == p2.y ? GIO_HLINE : GIO_DLINE;
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, p1, p2);
  gio_line_set_dots(h, type, id, 0, 0);
  gio_line_set_style(h, type, id, style);
  gio_line_set_width(h, type, id, width);
  gio_rec_connect_end(h, type, id);
}

const char* gio_u_orc_get_long_pinstub_text(gio_drawing_handle h, gio_record_id text) {
  const char* alt = gio_text_get_alt_text(h, GIO_TEXT, text);
  if (alt != nullptr) return alt;
  const char* s = gio_text_get_text(h, GIO_TEXT, text);
  return s != nullptr ? s : "";
}

int gio_u_orc_variant(gio_drawing_handle h, const char* where) {
  int version = gio_db_get_file_version(h);
  gio_must(h, version == GIO_ORC_16 || version == GIO_ORC_32, GED_ST_INTERNAL_DB, where);
  return version;
}

void gio_u_orc_warning(gio_drawing_handle h, ged_status code, const char* a, const char* b, const char* c) {
  ged_u_err_call_orcad_warning(gio_db_get_err_id(h), code, a, b != nullptr ? b : "", c != nullptr ? c : "");
}

std::string_view gio_orc_cut(std::string_view s) { return s.substr(0, std::min(s.size(), GIO_ORC_STRING_MAX)); }

std::string gio_orc_upper(std::string_view s) {
  std::string u(gio_orc_cut(s));
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

gio_orc_bytes& gio_orc_bytes::string(std::string_view s) {
  std::string_view cut = gio_orc_cut(s);
  u8(static_cast<std::uint32_t>(cut.size()));
  data_.insert(data_.end(), cut.begin(), cut.end());
  return *this;
}

std::int32_t gio_orc_put(gio_drawing_handle h, ged_io_channel channel, const gio_orc_bytes& bytes) {
  if (bytes.size() == 0) return 0;
  ged_u_io_write_file(gio_db_get_io_id(h), channel, bytes.data().data(), bytes.size());
  return static_cast<std::int32_t>(bytes.size());
}

void gio_orc_need_range(gio_drawing_handle h, ged_io_channel channel, std::int64_t value, std::int64_t low,
                        std::int64_t high) {
  gio_haveto(h, value >= low && value <= high, GED_ST_OUT_OF_RANGE, channel);
}
