// Routing architecture file reader, direct-source arrays and routing names.
#include "genlib/app/ge_maf.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "msgw/msg.h"

// Loads the graph of routing elements of a part into a maf_record, where elements refer to each
// other by index, and works out which sources can drive each channel and pin. ge_open_maf parses
// the file; ge_init_maf_direct_source_arrays then walks the graph and fills one array of cells per
// element code, which the lookup, iteration and marking functions use. All parts of the record
// come from its own pool, so ge_close_maf ends the life of every pointer handed out. A record
// opened with header_only can answer the per-row and per-column counts but has no elements to
// walk. The last functions turn a ge_routing_struct into a name such as "G3R2" and back.
static_assert(sizeof(maf_element_type) == 64);
static_assert(offsetof(maf_element_type, type) == 32 && offsetof(maf_element_type, hop_weight) == 60);
static_assert(sizeof(maf_bit_address) == 8);
static_assert(sizeof(ge_routing_struct) == 20);

// Holds the path built by the latest ge_open_maf that found a part name, so it is overwritten by
// the next open and is also the argument of the error reports.
char ge_maf_filename[1025];
// When 1, the direct-source walk passes through any multiplexer; when 0, only through one at the
// same row, column and index as the element before it. ge_init_maf_direct_source_arrays sets it
// again on each call.
int ge_maf_use_swap_mux_in_direct_source = 1;

namespace {

// These values serve both as message ids for report and as the non-zero results of the parsing
// functions, where 0 means success.
constexpr std::uint32_t kNoMafName = 0x462A0016;
constexpr std::uint32_t kCantOpen = 0x460D0002;
constexpr std::uint32_t kBadHeader = 0x460D0007;
constexpr std::uint32_t kShortRead = 0x460D0009;
constexpr std::uint32_t kBadData = 0x460D000D;
constexpr std::uint32_t kNoMemory = 0x460D0010;

// Largest number of direct-source cells of one array; a larger range in the
// element types is treated as memory that cannot be had.
constexpr long long kMaxCells = 1 << 20;

// Reports a read failure: to the compiler message layer while it has a
// handle (a compile stops at its catch point), otherwise as the library's
// internal error 0x492A0050 with the formatted text.
void report(std::uint32_t id, const char* arg) {
  // An installed hook takes precedence over both other ways and gets an empty string in place of a
  // null argument.
  ge_dev_report_hook hook = ge_dev_get_report_hook();
  if (hook) {
    ge_dev_report_formatted(id, arg ? arg : "");
    return;
  }
  // The test for the built-in module comes first, so the handle is asked for only when that module
  // is present.
  if (ge_module_is_built_in("eh") && eh_get_module_id_for_errors() != 0) {
    if (arg)
      eh_msg(id, arg);
    else
      eh_msg(id);
    return;
  }
  char text[260] = "";
  if (arg)
    msg_get_text_msg(0, text, sizeof text, id, arg);
  else
    msg_get_text_msg(0, text, sizeof text, id);
  ge_dev_report(GE_MSG_MAF_INTERNAL, text);
}

// Takes room for at least one T even when count is 0, so that a null result means lack of memory
// and not an empty table. The memory belongs to the record's pool and is not freed singly.
template <class T>
T* pool_new(maf_record* m, std::size_t count) {
  return static_cast<T*>(ge_dev_pool_alloc(&m->pool, sizeof(T) * (count ? count : 1)));
}

// Reads the counts, the element types and the column sections, in file order. Each table is
// checked against the bytes left before it is allocated, so a false count in a short file cannot
// ask for a huge block.
std::uint32_t read_header(maf_record* m, ge_be_reader& in) {
  if (ge_dev_check_header(in, "maf", 8) != 0) return kBadHeader;
  std::int32_t* counts[] = {&m->rows, &m->columns, &m->num_element_types, &m->num_elements, &m->num_peripheral_mappings};
  for (std::int32_t* c : counts)
    if (!in.i32(c)) return kShortRead;
  // Negative counts are refused before the casts to size_t below, where -1 would turn into an
  // enormous number and be reported as a short read.
  for (std::int32_t* c : counts)
    if (*c < 0) return kBadData;
  // An entry is 64 bytes: a 32-byte name and eight 4-byte integers. Once this test has passed, the
  // reads in the loop cannot run out of data, which is why their results are not looked at.
  if (static_cast<std::size_t>(m->num_element_types) > in.left() / 64) return kShortRead;
  m->element_types = pool_new<maf_element_type>(m, static_cast<std::size_t>(m->num_element_types));
  if (!m->element_types) return kNoMemory;
  for (int i = 0; i < m->num_element_types; ++i) {
    maf_element_type& t = m->element_types[i];
    in.bytes(t.name, 32);
    // The name may fill all 32 bytes in the file; the last one is given up to end the string.
    t.name[31] = 0;
    std::int32_t* f[] = {&t.type, &t.location_type, &t.min_group, &t.max_group,
                         &t.min_index, &t.max_index, &t.router_value, &t.hop_weight};
    for (std::int32_t* v : f) in.i32(v);
  }
  // The resources of a type, max_index - min_index + 1, are summed per row
  // or column in an int: each type's count and their total must fit one.
  long long total = 0;
  for (int i = 0; i < m->num_element_types; ++i) {
    const maf_element_type& t = m->element_types[i];
    // Widened before subtracting, since the two limits can be far enough apart to overflow an int.
    // Indexes 0 to 9 give 10, and a maximum one below the minimum gives 0, which is accepted as an
    // empty type.
    long long count = static_cast<long long>(t.max_index) - t.min_index + 1;
    if (count < 0 || count > kMaxCells) return kBadData;
    total += count;
  }
  // With at most 1048576 resources per type, 2048 full types would add up to 2147483648, one more
  // than an int holds, and are refused here. per_group relies on this when it sums without a
  // check.
  if (total > std::numeric_limits<std::int32_t>::max()) return kBadData;
  if (static_cast<std::size_t>(m->columns) > in.left() / 4) return kShortRead;
  m->column_sections = pool_new<std::int32_t>(m, static_cast<std::size_t>(m->columns));
  if (!m->column_sections) return kNoMemory;
  for (int i = 0; i < m->columns; ++i) in.i32(&m->column_sections[i]);
  return 0;
}

// Reads one element: seven integers, then its destinations at 4 bytes each, then its bit addresses
// at 8 bytes each. The element is stored in *out only when all of it was accepted.
std::uint32_t read_element(maf_record* m, ge_be_reader& in, int keep_bits, maf_element** out) {
  std::int32_t f[7];
  for (std::int32_t& v : f)
    if (!in.i32(&v)) return kShortRead;
  // The type index is checked here once, so that code_of and the walks can use it to index
  // element_types without a test.
  if (f[5] < 0 || f[6] < 0 || f[0] < 0 || f[0] >= m->num_element_types) return kBadData;
  // Dividing instead of multiplying keeps the sizes from overflowing, and the second test is
  // reached only when the first has shown that the subtraction cannot go below zero. With 100
  // bytes left and 10 destinations, 60 bytes remain, enough for 7 bit addresses.
  if (static_cast<std::size_t>(f[5]) > in.left() / 4 ||
      static_cast<std::size_t>(f[6]) > (in.left() - 4 * static_cast<std::size_t>(f[5])) / 8)
    return kShortRead;
  auto* e = pool_new<maf_element>(m, 1);
  if (!e) return kNoMemory;
  e->type_index = f[0];
  e->row = f[1];
  e->column = f[2];
  e->index = f[3];
  e->num_sources = f[4];
  e->num_dests = f[5];
  e->num_bit_addresses = f[6];
  if (e->num_dests > 0) {
    e->dests = pool_new<std::int32_t>(m, static_cast<std::size_t>(e->num_dests));
    if (!e->dests) return kNoMemory;
    for (int i = 0; i < e->num_dests; ++i) {
      in.i32(&e->dests[i]);
      // A destination may be an element that comes later in the file, so it is compared with the
      // total count and not with the elements read so far. The walks index the element table by
      // destination without another check.
      if (e->dests[i] < 0 || e->dests[i] >= m->num_elements) return kBadData;
    }
  }
  if (e->num_bit_addresses > 0 && keep_bits) {
    e->bit_addresses = pool_new<maf_bit_address>(m, static_cast<std::size_t>(e->num_bit_addresses));
    if (!e->bit_addresses) return kNoMemory;
    for (int i = 0; i < e->num_bit_addresses; ++i) {
      in.i32(&e->bit_addresses[i].bit_address);
      in.u32(&e->bit_addresses[i].bit_location);
    }
  } else {
    // Bit addresses that are not kept must still be passed over, or the next element would be read
    // from the middle of them. num_bit_addresses keeps the file's count even then, so it does not
    // tell whether the addresses were loaded.
    const std::uint8_t* skipped;
    in.take(8 * static_cast<std::size_t>(e->num_bit_addresses), &skipped);
  }
  *out = e;
  return 0;
}

// Reads the peripheral mappings that follow the elements: each is an element index, a count and
// that many codes.
std::uint32_t read_mappings(maf_record* m, ge_be_reader& in) {
  if (static_cast<std::size_t>(m->num_peripheral_mappings) > in.left() / 8) return kShortRead;
  m->peripheral_mappings = pool_new<maf_peripheral_mapping*>(m, static_cast<std::size_t>(m->num_peripheral_mappings));
  if (!m->peripheral_mappings) return kNoMemory;
  for (int i = 0; i < m->num_peripheral_mappings; ++i) {
    std::int32_t element, count;
    if (!in.i32(&element) || !in.i32(&count)) return kShortRead;
    if (count < 0 || element < 0 || element >= m->num_elements) return kBadData;
    if (static_cast<std::size_t>(count) > in.left() / 4) return kShortRead;
    // The two leading integers take 8 bytes and the codes follow them in the same block, so a
    // mapping with 3 codes takes 20 bytes.
    auto* p = static_cast<maf_peripheral_mapping*>(ge_dev_pool_alloc(&m->pool, 8 + 4 * static_cast<std::size_t>(count)));
    if (!p) return kNoMemory;
    p->element = element;
    p->count = count;
    for (int k = 0; k < count; ++k) in.i32(&ge_maf_mapping_codes(p)[k]);
    m->peripheral_mappings[i] = p;
  }
  return 0;
}

}  // namespace

// Returns 0 or one of the error codes above. After an error the record may be partly filled, and
// what was allocated stays in its pool. The order of the calls is the order of the sections in the
// file; with header_only the parse stops before the elements and leaves maf->elements as it was.
std::uint32_t ge_parse_maf(maf_record* m, const std::uint8_t* data, std::size_t size, int keep_bits, int header_only) {
  ge_be_reader in{data, size, 0};
  if (std::uint32_t r = read_header(m, in)) return r;
  if (header_only) return 0;
  // Every element takes at least its 28-byte entry.
  if (static_cast<std::size_t>(m->num_elements) > in.left() / 28) return kShortRead;
  m->elements = pool_new<maf_element*>(m, static_cast<std::size_t>(m->num_elements));
  if (!m->elements) return kNoMemory;
  for (int i = 0; i < m->num_elements; ++i)
    if (std::uint32_t r = read_element(m, in, keep_bits, &m->elements[i])) return r;
  return read_mappings(m, in);
}

// Returns 1 on success and 0 after a report. The record is reset first without freeing its pool,
// so one that is still open must be closed before it is used here again. After a failed parse the
// pool still holds what was read until ge_close_maf.
int ge_open_maf(maf_record* maf, const char* part_name, int keep_bit_addresses, int header_only) {
  *maf = maf_record{};
  const char* name = ge_maf_part_name(part_name);
  if (!name || !*name) {
    report(kNoMafName, part_name ? part_name : "");
    return 0;
  }
  std::snprintf(ge_maf_filename, sizeof ge_maf_filename, "%s", ge_dev_exe_path(name, ge_get_file_ext(64)).c_str());
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(ge_maf_filename, bytes)) {
    report(kCantOpen, ge_maf_filename);
    return 0;
  }
  std::uint32_t r = ge_parse_maf(maf, bytes.data(), bytes.size(), keep_bit_addresses, header_only);
  if (r) {
    // Lack of memory has nothing to do with the file, so that message is reported without a name.
    report(r, r == kNoMemory ? nullptr : ge_maf_filename);
    return 0;
  }
  return 1;
}

// Frees the pool and resets the record, so that no pointer into the freed memory stays behind in
// it.
void ge_close_maf(maf_record* maf) {
  ge_dev_pool_free(&maf->pool);
  *maf = maf_record{};
}

// ---- Channels and pins per row or column ---------------------------------------------

namespace {

// Several element types can share one code, each covering a part of the indexes, so their ranges
// are added: 0 to 9 and 10 to 15 give 16. Only the header is needed for this.
int per_group(const maf_record* m, int code) {
  int n = 0;
  for (int i = 0; i < m->num_element_types; ++i)
    if (m->element_types[i].type == code) n += m->element_types[i].max_index - m->element_types[i].min_index + 1;
  return n;
}

}  // namespace

int ge_maf_gh_per_row(const maf_record* maf) { return per_group(maf, MDBT_GH); }
int ge_maf_gv_per_column(const maf_record* maf) { return per_group(maf, MDBT_GV); }
int ge_maf_hhl_per_row(const maf_record* maf) { return per_group(maf, MDBT_HHL); }
int ge_maf_hhr_per_row(const maf_record* maf) { return per_group(maf, MDBT_HHR); }
int ge_maf_hio_per_row(const maf_record* maf) { return per_group(maf, MDBT_HIO); }
int ge_maf_vio_per_column(const maf_record* maf) { return per_group(maf, MDBT_VIO); }

// ---- Direct sources ------------------------------------------------------------------------

namespace {

// Gives the array for the seven codes that have direct sources and null for others, such as logic
// cells and multiplexers. Callers use the null as the test for a code without cells.
maf_direct_source_array* array_of(maf_record* m, int code) {
  switch (code) {
    case MDBT_GH: return &m->gh;
    case MDBT_GV: return &m->gv;
    case MDBT_HHL: return &m->hhl;
    case MDBT_HHR: return &m->hhr;
    case MDBT_HIO: return &m->hio;
    case MDBT_VIO: return &m->vio;
    case MDBT_RAM_GV: return &m->ram_gv;
    default: return nullptr;
  }
}

// The most sources one cell of the code can hold. allocate_array sizes the cells by it and append
// refuses what goes beyond, so a larger figure costs memory in every cell of that code.
int capacity_of(int code) {
  switch (code) {
    case MDBT_GH: return 6;
    case MDBT_GV: return 17;
    case MDBT_HHL: case MDBT_HHR: return 4;
    case MDBT_HIO: return 164;
    case MDBT_VIO: return 256;
    default: return 16;
  }
}

const char* too_low_text(int code) {
  switch (code) {
    case MDBT_GH: return "Maximum Direct Source Count For GH Too Low!";
    case MDBT_HHL: return "Maximum Direct Source Count For Left HH Too Low!";
    case MDBT_HHR: return "Maximum Direct Source Count For Right HH Too Low!";
    case MDBT_GV: return "Maximum Direct Source Count For GV Too Low!";
    default: return "Maximum Direct Source Count For RAM GV Too Low!";
  }
}

// element must be a valid index; the parser has checked the destinations and type indexes, so
// values taken from the graph are.
int code_of(const maf_record* m, int element) {
  return m->element_types[m->elements[element]->type_index].type;
}

// Allocates the array of one code over the group and index ranges of all
// its element types, so that every element of the code has its cell.
bool allocate_array(maf_record* m, int code) {
  long long min_g = 0, max_g = -1, min_i = 0, max_i = -1;
  bool any = false;
  for (int i = 0; i < m->num_element_types; ++i) {
    const maf_element_type& t = m->element_types[i];
    if (t.type != code) continue;
    // RAM_GV elements are told apart by index alone, so their groups are folded into the single
    // group 0. For the other codes a group is a row or a column.
    long long g0 = code == MDBT_RAM_GV ? 0 : t.min_group, g1 = code == MDBT_RAM_GV ? 0 : t.max_group;
    if (!any || g0 < min_g) min_g = g0;
    if (!any || g1 > max_g) max_g = g1;
    if (!any || t.min_index < min_i) min_i = t.min_index;
    if (!any || t.max_index > max_i) max_i = t.max_index;
    any = true;
  }
  maf_direct_source_array* a = array_of(m, code);
  *a = maf_direct_source_array{};
  // A part without this code is no error: the array stays empty and cell_at answers null for it.
  if (!any || max_g < min_g || max_i < min_i) return true;
  // The array covers the smallest rectangle around all ranges. Groups 1 to 5 with indexes 0 to 9,
  // and groups 3 to 8 with indexes 10 to 19, give 8 groups of 20 indexes, 160 cells, some of which
  // match no element.
  long long groups = max_g - min_g + 1, indexes = max_i - min_i + 1;
  if (groups * indexes > kMaxCells) return false;
  int cap = capacity_of(code);
  auto n = static_cast<std::size_t>(groups * indexes);
  a->cells = pool_new<maf_direct_source>(m, n);
  if (!a->cells) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // One slot more than the capacity, so that sources[count] is still inside the block when the
    // cell is full.
    a->cells[i].sources = pool_new<std::int32_t>(m, static_cast<std::size_t>(cap) + 1);
    if (!a->cells[i].sources) return false;
  }
  a->groups = static_cast<std::int32_t>(groups);
  a->indexes = static_cast<std::int32_t>(indexes);
  a->capacity = cap;
  a->min_group = static_cast<std::int32_t>(min_g);
  a->min_index = static_cast<std::int32_t>(min_i);
  return true;
}

// Turns a group and an index into a cell, or null when they lie outside the array. The parser does
// not check an element's position against its type's ranges, so this test is what keeps such an
// element from reaching foreign memory. With min_group 1, min_index 0 and 20 indexes, group 3 and
// index 5 give cell 2 * 20 + 5 = 45.
maf_direct_source* cell_at(maf_direct_source_array* a, long long group, long long index) {
  if (!a->cells) return nullptr;
  group -= a->min_group;
  index -= a->min_index;
  if (group < 0 || index < 0 || group >= a->groups || index >= a->indexes) return nullptr;
  return &a->cells[group * a->indexes + index];
}

// The cell of an element of one of the seven codes, or null.
maf_direct_source* cell_of(maf_record* m, int element) {
  const maf_element* e = m->elements[element];
  int code = code_of(m, element);
  maf_direct_source_array* a = array_of(m, code);
  if (!a) return nullptr;
  switch (code) {
    // Vertical lines and pins are grouped by column, the horizontal ones by row.
    // ge_get_maf_direct_source and ge_get_next_maf_direct_source must use the same choice.
    case MDBT_VIO: case MDBT_GV: return cell_at(a, e->column, e->index);
    case MDBT_RAM_GV: return cell_at(a, 0, e->index);
    default: return cell_at(a, e->row, e->index);
  }
}

// Appends a source to a cell; false when the cell is full.
bool append(maf_direct_source* c, const maf_direct_source_array* a, int source) {
  // Sources are not compared with those already there, so one that arrives by two paths is listed
  // twice and takes two places.
  if (c->count >= a->capacity) return false;
  c->sources[c->count++] = source;
  return true;
}

bool is_pin(int code) { return code == MDBT_HIO || code == MDBT_VIO; }

// Called for a channel d that s can drive; adds the sources of pins that are one channel away.
// When s is a cell or source, it is entered at each pin among the channel's destinations. When s
// is a pin, the cells among those destinations are entered at s itself. A pin that leads to a pin
// adds nothing.
void add_pin_sources(maf_record* m, int s, int d) {
  int s_code = code_of(m, s);
  const maf_element* channel = m->elements[d];
  for (int k = 0; k < channel->num_dests; ++k) {
    int e = channel->dests[k];
    int e_code = code_of(m, e);
    if ((e_code == MDBT_LCELL || e_code == MDBT_SOURCE) && is_pin(s_code)) {
      maf_direct_source* c = cell_of(m, s);
      if (c && !append(c, array_of(m, s_code), e))
        ge_dev_report(GE_MSG_MAF_INTERNAL, s_code == MDBT_VIO ? "Maximum Direct Source Count For Vertial Pin Too Low!"
                                                               : "Maximum Direct Source Count For Horizontal Pin Too Low!");
    } else if (is_pin(e_code) && !is_pin(s_code)) {
      maf_direct_source* c = cell_of(m, e);
      if (c && !append(c, array_of(m, e_code), s))
        ge_dev_report(GE_MSG_MAF_INTERNAL, e_code == MDBT_VIO ? "Maximum Direct Source Count For Vertical Pin Too Low!"
                                                               : "Maximum Direct Source Count For Horizontal Pin Too Low!");
    }
  }
}

// Walks from c for source s; `seen` keeps a chain of multiplexers from
// looping when the file links them in a circle.
void add_sources_to_channels(maf_record* m, int s, int c, std::vector<int>& seen, int stamp) {
  const maf_element* from = m->elements[c];
  for (int k = 0; k < from->num_dests; ++k) {
    int d = from->dests[k];
    int code = code_of(m, d);
    if (code == MDBT_MUX) {
      const maf_element* x = m->elements[d];
      bool same = x->row == from->row && x->column == from->column && x->index == from->index;
      // A multiplexer is entered once per source, so the depth of the recursion is bounded by the
      // number of multiplexers.
      if ((ge_maf_use_swap_mux_in_direct_source == 1 || same) && seen[d] != stamp) {
        seen[d] = stamp;
        add_sources_to_channels(m, s, d, seen, stamp);
      }
    } else if (code == MDBT_GH || code == MDBT_HHL || code == MDBT_HHR || code == MDBT_GV || code == MDBT_RAM_GV) {
      // Channels are recorded but not walked through, so a cell lists only sources that reach it
      // directly or by multiplexers alone.
      maf_direct_source* cell = cell_of(m, d);
      if (cell && !append(cell, array_of(m, code), s)) ge_dev_report(GE_MSG_MAF_INTERNAL, too_low_text(code));
      add_pin_sources(m, s, d);
    }
  }
}

}  // namespace

// Builds all seven arrays and fills them from the graph; 0 when there are no elements or an array
// cannot be had. It needs a record opened without header_only. A repeated call starts with new
// arrays, while the earlier ones stay in the pool until the record is closed.
int ge_init_maf_direct_source_arrays(maf_record* maf) {
  const char* v = ge_get_app_cfg("Floorplan Editor", "SHOW_ROUTING_ALTERNATE_METHOD");
  // Only the value ON, in any case, turns the swap multiplexers off; a missing setting leaves them
  // in use.
  ge_maf_use_swap_mux_in_direct_source = v && strcasecmp(v, "ON") == 0 ? 0 : 1;
  if (!maf->elements) return 0;
  for (int code : {MDBT_HIO, MDBT_VIO, MDBT_GH, MDBT_HHL, MDBT_HHR, MDBT_GV, MDBT_RAM_GV})
    if (!allocate_array(maf, code)) {
      ge_dev_report(GE_MSG_MAF_INTERNAL, "Out of memory for the direct-source arrays");
      return 0;
    }
  // Each source gets its own stamp, starting from 1, so marks left by earlier sources count as
  // unseen and the table need not be cleared for every walk.
  std::vector<int> seen(static_cast<std::size_t>(maf->num_elements), 0);
  int stamp = 0;
  for (int s = 0; s < maf->num_elements; ++s) {
    int code = code_of(maf, s);
    if (code == MDBT_LCELL || code == MDBT_SOURCE || is_pin(code)) add_sources_to_channels(maf, s, s, seen, ++stamp);
  }
  return 1;
}

// Finds the cell by the type and position in r; null when the type has no array or the position is
// outside it. The cell belongs to the record.
maf_direct_source* ge_get_maf_direct_source(maf_record* maf, const ge_routing_struct* r) {
  maf_direct_source_array* a = array_of(maf, r->type);
  if (!a) return nullptr;
  switch (r->type) {
    case MDBT_VIO: case MDBT_GV: return cell_at(a, r->column, r->index);
    case MDBT_RAM_GV: return cell_at(a, a->min_group, r->index);
    default: return cell_at(a, r->row, r->index);
  }
}

// Steps through the cells of r->type, with r itself as the cursor. Start with row, column and
// index at -1: with groups 1 to 2 and indexes 0 to 1, the calls give (1,0), (1,1), (2,0), (2,1),
// then null, and null again on later calls. On return the index is already one past that of the
// cell given.
maf_direct_source* ge_get_next_maf_direct_source(maf_record* maf, ge_routing_struct* r) {
  maf_direct_source_array* a = array_of(maf, r->type);
  if (!a || !a->cells) return nullptr;
  if (r->index < a->min_index) r->index = a->min_index;
  if (r->type == MDBT_RAM_GV) {
    maf_direct_source* c = cell_at(a, a->min_group, r->index);
    if (c) ++r->index;
    return c;
  }
  std::int32_t& group = r->type == MDBT_VIO || r->type == MDBT_GV ? r->column : r->row;
  if (group < a->min_group) group = a->min_group;
  if (r->index - a->min_index >= a->indexes) {
    r->index = a->min_index;
    ++group;
  }
  maf_direct_source* c = cell_at(a, group, r->index);
  if (c) ++r->index;
  return c;
}

// Resets the marks and leaves the sources alone. Marking only ever sets marks, so without this
// call the destinations of a new element are added to the old ones.
void ge_clear_maf_routing_destinations(maf_record* maf) {
  for (maf_direct_source_array* a : {&maf->gh, &maf->gv, &maf->hhl, &maf->hhr, &maf->hio, &maf->vio, &maf->ram_gv})
    for (long long i = 0; a->cells && i < static_cast<long long>(a->groups) * a->indexes; ++i) a->cells[i].marked = 0;
}

namespace {

void mark_from(maf_record* m, int element, int depth, bool from_cell) {
  const maf_element* e = m->elements[element];
  for (int k = 0; k < e->num_dests; ++k) {
    int d = e->dests[k];
    int code = code_of(m, d);
    bool go_on = false;
    if (is_pin(code)) {
      // Pins are marked only when the walk began at a logic cell, and the walk does not go on
      // beyond a pin.
      if (from_cell)
        if (maf_direct_source* c = cell_of(m, d)) c->marked = 1;
    } else if (code == MDBT_GH || code == MDBT_HHL || code == MDBT_HHR || code == MDBT_GV || code == MDBT_RAM_GV) {
      if (maf_direct_source* c = cell_of(m, d)) c->marked = 1;
      go_on = true;
    } else if (code == MDBT_MUX) {
      go_on = true;
    }
    // A pass costs at least 1 and the depth test uses what the pass really
    // adds, so that the walk ends within three levels whatever weight
    // (negative, zero or huge) the file gives.
    int hop = m->element_types[m->elements[d]->type_index].hop_weight;
    int step = hop < 1 ? 1 : hop;
    // The test is depth + step < 3, written as a subtraction so that a huge weight cannot
    // overflow. With weight 1 the walk enters depths 1 and 2 and looks at three levels of
    // destinations; an element of weight 2 is entered only from the start, and one of weight 3 is
    // marked if it is a channel but never entered. The limit also ends circles, so no table of
    // visited elements is needed.
    if (go_on && step < 3 - depth) mark_from(m, d, depth + step, from_cell);
  }
}

}  // namespace

// An index outside the table, or a record without elements, is ignored. The marks go into the
// direct-source arrays, so those must have been built before.
void ge_set_maf_routing_destinations(maf_record* maf, int element) {
  if (!maf->elements || element < 0 || element >= maf->num_elements) return;
  mark_from(maf, element, 0, code_of(maf, element) == MDBT_LCELL);
}

// ---- Routing names ----------------------------------------------------------------------

int ge_get_routing_struct_for_maf_index(const maf_record* maf, int element, ge_routing_struct* out) {
  *out = ge_routing_struct{};
  if (!maf->elements || element < 0 || element >= maf->num_elements) return 0;
  const maf_element* e = maf->elements[element];
  out->type = maf->element_types[e->type_index].type;
  out->row = e->row;
  out->column = e->column;
  out->index = e->index;
  out->unit = 0;
  return 1;
}

// Calls back for each element in index order. The struct passed is a local variable, so the
// callback must copy what it wants to keep.
void ge_get_all_maf_indicies(const maf_record* maf, void (*callback)(int, const ge_routing_struct*)) {
  for (int i = 0; maf->elements && i < maf->num_elements; ++i) {
    ge_routing_struct r;
    ge_get_routing_struct_for_maf_index(maf, i, &r);
    callback(i, &r);
  }
}

// Returns a static buffer that the next call overwrites, so two results cannot be used in one
// expression. Types without a name, such as logic cells, give an empty string. The longest form, P
// with three numbers of up to 11 characters, takes 36 characters and fits.
const char* ge_get_routing_string(const ge_routing_struct* r) {
  static char buf[50];
  std::memset(buf, 0, sizeof buf);
  switch (r->type) {
    case MDBT_HIO: std::snprintf(buf, sizeof buf, "OH%dR%d", r->index, r->row); break;
    case MDBT_VIO: std::snprintf(buf, sizeof buf, "OV%dC%d", r->index, r->column); break;
    case MDBT_GH: std::snprintf(buf, sizeof buf, "G%dR%d", r->index, r->row); break;
    case MDBT_HHL: std::snprintf(buf, sizeof buf, "HHL%dR%d", r->index, r->row); break;
    case MDBT_HHR: std::snprintf(buf, sizeof buf, "HHR%dR%d", r->index, r->row); break;
    case MDBT_GV: std::snprintf(buf, sizeof buf, "V%dC%d", r->index, r->column); break;
    case MDBT_RAM_GV: std::snprintf(buf, sizeof buf, "RV%d", r->index); break;
    case MDBT_CLK: std::snprintf(buf, sizeof buf, "CLK%d", r->index); break;
    case MDBT_CLR: std::snprintf(buf, sizeof buf, "CLR%d", r->index); break;
    case MDBT_OE: std::snprintf(buf, sizeof buf, "OE%d", r->index); break;
    case MDBT_CE: std::snprintf(buf, sizeof buf, "CE%d", r->index); break;
    case MDBT_OF: std::snprintf(buf, sizeof buf, "OF%d", r->index); break;
    case MDBT_P: std::snprintf(buf, sizeof buf, "P%dC%dU%d", r->index, r->column, r->unit); break;
    default: break;
  }
  return buf;
}

// Counts the digits at the start of text; 0 for null or when the first character is no digit.
int ge_offset_of_number(const char* text) {
  int n = 0;
  while (text && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

namespace {

struct Cursor {
  const char* text;
  int pos;
  char peek() const { return text[pos]; }
  // Compares without regard to case, but c itself must be a capital. The position moves only on a
  // match, and the end of the text matches no letter, so the cursor cannot run past it.
  bool letter(char c) {
    if (std::toupper(static_cast<unsigned char>(text[pos])) != c) return false;
    ++pos;
    return true;
  }
  // A number as "%d" reads it (blanks, sign, digits; saturating); the
  // position moves over the leading digits only.
  bool number(std::int32_t* v) {
    const char* p = text + pos;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool neg = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long x = 0;
    // Digits stop being added once x has reached 0x80000000, which keeps x within a long long for
    // a number of any length. "3000000000" ends as 2147483647, and with a minus sign as
    // -2147483648.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
      if (x < 0x80000000LL) x = x * 10 + (*p - '0');
    if (x > 0x7FFFFFFF) x = neg ? 0x80000000LL : 0x7FFFFFFF;
    *v = static_cast<std::int32_t>(neg ? -x : x);
    pos += ge_offset_of_number(text + pos);
    return true;
  }
};

// Parses one name; false on an error.
bool parse_name(Cursor& c, ge_routing_struct* r) {
  // The first letter picks the form, and the parts are read from left to right. A failure can
  // leave r half filled; the caller clears it. Fields that the form does not contain are not
  // written, except the row of a P name, which becomes 0.
  char first = static_cast<char>(std::toupper(static_cast<unsigned char>(c.peek())));
  if (!first) return false;
  ++c.pos;
  switch (first) {
    case 'C':
      if (c.letter('E')) {
        r->type = MDBT_CE;
      } else if (c.letter('L')) {
        if (c.letter('K')) r->type = MDBT_CLK;
        else if (c.letter('R')) r->type = MDBT_CLR;
        else return false;
      } else {
        return false;
      }
      return c.number(&r->index);
    case 'G':
      r->type = MDBT_GH;
      return c.number(&r->index) && c.letter('R') && c.number(&r->row);
    case 'H':
      if (!c.letter('H')) return false;
      if (c.letter('L')) r->type = MDBT_HHL;
      else if (c.letter('R')) r->type = MDBT_HHR;
      else return false;
      return c.number(&r->index) && c.letter('R') && c.number(&r->row);
    case 'O':
      if (c.letter('E')) { r->type = MDBT_OE; return c.number(&r->index); }
      if (c.letter('F')) { r->type = MDBT_OF; return c.number(&r->index); }
      if (c.letter('H')) {
        r->type = MDBT_HIO;
        // Any single character is accepted between the two numbers of the OH and OV names, so
        // "OH3R12" and "OH3X12" both give index 3 and row 12. The other forms insist on their
        // letter.
        if (!c.number(&r->index) || !c.peek()) return false;
        ++c.pos;
        return c.number(&r->row);
      }
      if (c.letter('V')) {
        r->type = MDBT_VIO;
        if (!c.number(&r->index) || !c.peek()) return false;
        ++c.pos;
        return c.number(&r->column);
      }
      return false;
    case 'P':
      if (!c.number(&r->index) || !c.letter('C') || !c.number(&r->column) || !c.letter('U') || !c.number(&r->unit))
        return false;
      r->row = 0;
      r->type = MDBT_P;
      return true;
    case 'R':
      if (!c.letter('V')) return false;
      r->type = MDBT_RAM_GV;
      return c.number(&r->index);
    case 'V':
      r->type = MDBT_GV;
      return c.number(&r->index) && c.letter('C') && c.number(&r->column);
    default:
      return false;
  }
}

}  // namespace

// Reads the name at position and returns the position for the next call, or 0 at the end or on an
// error. For "G3R2,V5C1" the calls with 0, 5 and 9 return 5, 9 and 0. At the end the type is 0 and
// index, row and column are -1, while an error clears the whole struct. The unit is written only
// for P names and otherwise keeps the caller's value.
int ge_get_next_routing_struct(int position, const char* text, ge_routing_struct* r) {
  r->index = r->row = r->column = -1;
  // A position equal to the length is allowed, since that is what the last name returns; anything
  // beyond would read past the terminator.
  if (!text || position < 0 || static_cast<std::size_t>(position) > std::strlen(text)) {
    *r = ge_routing_struct{};
    return 0;
  }
  Cursor c{text, position};
  if (!c.peek()) {
    r->type = 0;
    return 0;
  }
  if (!parse_name(c, r)) {
    *r = ge_routing_struct{};
    return 0;
  }
  // The comma is optional and no blanks are skipped after it, so "G3R2, V5C1" fails at the second
  // name.
  if (c.peek() == ',') ++c.pos;
  return c.pos;
}
