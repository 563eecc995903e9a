// The table file writer: a channel file written out as a vector file of
// the same content, with its groups, node lists and types, and one pattern
// row at time 0 and at every time a shown node or group changes.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <unistd.h>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_pof.h"
#include "genlib/ge_uncleared.h"
#include "mw/mw_file.h"
#include "vec/vec_internal.h"

namespace {

constexpr int kNameSize = SCA_MAX_NAME_LENGTH + 2;

// The maker's notice at the head of every table file.
constexpr const char* kNotice[5] = {
    "This table file was written by the Quellis simulator or waveform editor.",
    "It is a vector file: it may be read back as simulation input.",
    "Every time at which a shown node or group changes has one row.",
    "The last row holds X at the end time of the channel file.",
    "Edit it with care: its columns follow the names in the title.",
};

struct tbl_node_entry {
  std::string name;
  int width = 1;
  sca_trans_walk cursor;
  std::int16_t level = SCA_LEVEL_X;  // the level of the cursor's transition, kept as it moves
  std::int32_t iob_type = 0;
  std::int32_t attributes = 0;
  std::array<std::string, 3> secondary;
  bool grouped = false;
  sca_time change = 0;
};

struct tbl_group_entry {
  std::string name;
  int width = 1;
  std::int32_t iob_type = 0;
  std::vector<std::uint16_t> members;
  // The members' entries, listed with the rows (tbl_writer::absent for a
  // member without one).
  std::vector<tbl_node_entry*> member_nodes;
  // The members' next changes and levels as the group's last read left
  // them, while member_state_valid: no member moves but through the group
  // (no node is shown twice, and no transition of no length has been
  // stepped past since), so that a read moves only the members whose
  // change has come and takes the others' levels as they were.
  std::vector<sca_time> member_change;
  std::vector<std::int16_t> member_level;
  // The earliest of member_change in each block of block_size members,
  // counted from the least significant member (the block of the most
  // significant ones may be shorter), so that a read looks only into the
  // blocks whose change has come.  In octal and hexadecimal a block is a
  // digit's members.
  std::vector<sca_time> block_change;
  std::size_t block_size = 4;
  // Whether the group's text (shown_short) is its digits, one a block, so
  // that a read rewrites only the digits of the blocks that moved.
  bool shown_digits = false;
  bool member_state_valid = false;
  // While order_valid, the members in order of member_change (by_change)
  // and the block of each member's digit, for move_group_digits, which
  // keeps that order instead of block_change (blocks_stale then).
  std::vector<std::uint16_t> by_change;
  std::vector<std::uint16_t> member_block;
  std::vector<std::uint8_t> member_shift;  // its two bits in block_levels
  // Each block's member levels, two bits each (the least significant
  // member lowest), and its count of members.
  std::vector<std::uint8_t> block_levels;
  std::vector<std::uint8_t> block_count;
  bool order_valid = false;
  bool blocks_stale = false;
  int radix = SCA_HEX;
  // The member levels and text of the last row written: a row whose member
  // levels are the same takes the text again instead of converting them.
  std::vector<std::int16_t> last_levels;
  std::string last_text;
  bool has_last = false;
  bool has_aliases = false;  // state names to look the member levels up in
  // The text of the group's last row, and the earliest time a member
  // changes after it (a member moved at a row is read there, so that no
  // member moves before that time).  A text of up to kShortShown bytes is
  // kept in shown_short and copied as a whole word pair, a longer one in
  // shown.
  std::uint32_t shown_size = 0;
  char shown_short[16] = {};
  std::string shown;
  sca_time next_change = 0;
};
// A row keeps room for more than this at each column (row_bound).
constexpr std::uint32_t kShortShown = sizeof tbl_group_entry::shown_short;
static_assert(kShortShown < static_cast<std::uint32_t>(kNameSize));

struct tbl_column {
  bool is_group = false;
  std::uint16_t id = 0;
  std::int32_t iob = 0;
  // The column's entry and width, for the rows (vec_tbl_list_shown_nodes).
  tbl_node_entry* node = nullptr;
  tbl_group_entry* group = nullptr;
  int width = 1;
  // The time the column changes next: its node's next change, or its
  // group's as its value was last read.
  const sca_time* next_at = nullptr;
};

// What a row's time text carries from row to row: the size of the last
// one and the bounds of its whole part (each row's time is mostly as long
// as the last's), and the first 16 bytes of the row of the last time
// written whole, the digits of its whole part above the last four, and
// where its text ended in the row (above is 0 for none: a time below
// 1,000.0 or a column wider than 16).
struct row_time_text {
  int size = 3;
  std::uint64_t low = 0, high = 10;
  std::uint64_t above = 0;
  sca_time base = 0;  // the steps of the digits above the last four: above * 100,000
  char image[16] = {};
  std::size_t end = 0;
};

// A column of the rows written from their image (tbl_writer::fast_rows):
// its node (null for a group), the column and where its value starts in the
// image.
struct tbl_fast_column {
  tbl_node_entry* node = nullptr;
  const tbl_column* column = nullptr;
  std::uint32_t at = 0;
};

struct tbl_writer {
  int handle = 0;
  vec_converter* conv = nullptr;  // the handle's converter, for the steps of progress
  sca_handle scf = SCA_NULL_ID;
  std::FILE* out = nullptr;
  std::string scf_path;
  sca_time end = 0;
  int time_width = 0;
  bool has_outputs = false;
  std::vector<vec_display_row> display;  // rows 1..N
  std::vector<std::unique_ptr<tbl_node_entry>> nodes;   // by id
  std::vector<std::unique_ptr<tbl_group_entry>> groups; // by id
  // The entry a group's member without a node entry reads: no cursor, X,
  // and no change before any time.
  tbl_node_entry absent = [] {
    tbl_node_entry e;
    e.change = SCA_TIME_MAX;
    return e;
  }();
  std::vector<tbl_column> columns;
  int machine_width = 1;
  // The nodes of the columns (a group's members in its place), for the
  // search for the next change, which runs at every row.
  std::vector<const tbl_node_entry*> shown;
  // The columns of each list in turn (inputs, outputs, buried), as the rows
  // write them.
  std::array<std::vector<const tbl_column*>, 4> columns_of;
  // Whether the next change is found among every shown node, not from the
  // columns' own next changes: a node shown in two groups moves for either,
  // and a column not written keeps no next change of its own.
  bool search_nodes = false;
  row_time_text time_text;
  // Reused from row to row: a group's member levels and a value's text.
  std::vector<std::int16_t> levels;
  std::string value;
  // The rows not yet written to the file, and the most bytes one row takes.
  // The room is not cleared when made: only bytes written are read, and a
  // short table file would otherwise fault in and clear a whole chunk.
  std::vector<char, ge_uncleared_allocator<char>> rows;
  std::size_t rows_used = 0;
  std::size_t row_bound = 0;
  // Where the chunk of rows being kept ends (from the front of rows), and
  // that plus row_bound: a row that starts before the end ends before this.
  std::size_t rows_to_chunk_end = 0;
  std::size_t rows_limit = 0;
  bool write_failed = false;  // a write of rows to the file failed
  // While every column's value has a size of its own (a node's level, a
  // group's digits), a row is the last row with the values of the columns
  // that change rewritten: fast_rows, the columns in row order, and the
  // image of the row after its time ("> " to the line end, rest_size
  // bytes, with room after them).
  bool fast_rows = false;
  std::vector<tbl_fast_column> fast_columns;
  // Where each list's columns end in fast_columns (inputs, outputs, buried;
  // [0] is 0), for the steps of progress taken list by list.
  std::array<std::size_t, 4> fast_list_end = {};
  std::vector<char> rest;
  std::size_t rest_size = 0;

  tbl_node_entry* node(std::uint16_t id) const { return id < nodes.size() ? nodes[id].get() : nullptr; }
  tbl_group_entry* group(std::uint16_t id) const { return id < groups.size() ? groups[id].get() : nullptr; }
  msg_id report(msg_id id, const char* text) const {
    vec_conv(handle)->message_callback(id, text);
    return id;
  }
};

inline constexpr msg_id VEC_E_TBL_GROUP_TOO_BIG = 0x45460038;   // channel file
inline constexpr msg_id VEC_E_TBL_GROUPED_MACHINE = 0x45460039; // channel file
inline constexpr msg_id VEC_E_TBL_BAD_LEVEL = 0x4546003A;       // channel file
inline constexpr msg_id VEC_E_TBL_BAD_VALUE = 0x4546003B;       // channel file

// A time in ns with one decimal ("50.0ns"), into text; without the unit
// when with_unit is false.  The length of the text.
std::size_t ns_text(sca_time t, bool with_unit, char (&text)[BM_TIME_TEXT_SIZE]) {
  bm_word w[BM_TIME_WORDS] = {static_cast<bm_word>(t), static_cast<bm_word>(t >> 16), static_cast<bm_word>(t >> 32)};
  bm_48_to_time(text, w, BM_UNIT_NS);
  std::size_t n = std::strlen(text);
  if (!with_unit && n >= 2 && text[n - 2] == 'n' && text[n - 1] == 's') text[n -= 2] = '\0';
  return n;
}

std::string ns_text(sca_time t, bool with_unit) {
  char text[BM_TIME_TEXT_SIZE];
  const std::size_t n = ns_text(t, with_unit, text);
  return std::string(text, n);
}

int digits_for(int bits, int radix) {
  const int per = radix == SCA_BINARY ? 1 : radix == SCA_HEX ? 4 : 3;
  return (bits + per - 1) / per;
}

bool vec_init_tbl_environment(tbl_writer& w, const scf_info& info) {
  w.end = info.end_time;
  vec_wed_envir envir;
  if (vec_read_wed_envir(w.scf, &envir)) {
    w.display.resize(static_cast<std::size_t>(envir.used_rows) + 1);
    if (!vec_read_wed_display_table(w.scf, w.display.data(), envir.used_rows + 1)) {
      vec_internal_error(VEC_I_SCA_FAILED, "vectbl", "vec_init_tbl_environment");
      return false;
    }
    return true;
  }
  // The default order: ungrouped channels, then groups, by id.
  w.display.assign(1, vec_display_row{});
  for (std::size_t id = 1; id < w.nodes.size(); ++id)
    if (w.nodes[id] != nullptr && !w.nodes[id]->grouped)
      w.display.push_back({1, static_cast<std::uint16_t>(id), 0});
  for (std::size_t id = 1; id < w.groups.size(); ++id)
    if (w.groups[id] != nullptr) w.display.push_back({3, static_cast<std::uint16_t>(id), 0});
  return true;
}

bool vec_create_tbl_node_table(tbl_writer& w, const scf_info& info) {
  w.nodes.resize(192 + 1);
  int visited = 0;
  for (std::uint32_t id = 1; visited < info.node_count && id <= 0xFFFF; ++id) {
    scf_node_info node{};
    const sca_error_code rc = sca_get_node_info(w.scf, static_cast<std::uint16_t>(id), &node);
    if (rc == SCA_NO_NODE) continue;
    if (rc != SCA_OK) {
      vec_internal_error(VEC_I_SCA_FAILED, "vectbl", "vec_create_tbl_node_table");
      return false;
    }
    ++visited;
    while (id >= w.nodes.size()) w.nodes.resize(w.nodes.size() + 192);
    auto e = std::make_unique<tbl_node_entry>();
    e->name = node.name;
    e->iob_type = node.iob_type;
    e->attributes = node.attributes;
    for (int i = 0; i < 3; ++i) e->secondary[static_cast<std::size_t>(i)] = node.secondary_names[i];
    if (node.iob_type == SCA_OUTPUT || node.iob_type == SCA_BURIED) w.has_outputs = true;
    sca_time start = 0;
    sca_trans_ref first;
    if (sca_goto_transition(w.scf, static_cast<std::uint16_t>(id), 0, &first, &start) != SCA_OK) {
      vec_internal_error(VEC_I_SCA_FAILED, "vectbl", "vec_create_tbl_node_table");
      return false;
    }
    e->cursor = sca_trans_walk(first);
    e->change = e->cursor ? start + e->cursor->duration() : w.end;
    if (e->cursor) e->level = e->cursor->level;
    w.nodes[id] = std::move(e);
  }
  return true;
}

bool vec_create_tbl_group_table(tbl_writer& w, const scf_info& info) {
  w.groups.resize(64 + 1);
  int visited = 0;
  std::uint16_t ids[SCA_MAX_LEVELS];
  for (std::uint32_t id = 1; visited < info.group_count && id <= 0xFFFF; ++id) {
    scf_group_info group{};
    group.members = ids;
    int found = 0;
    const sca_error_code rc = sca_get_group_info(w.scf, static_cast<std::uint16_t>(id), VEC_MAX_MEMBERS, &group, &found);
    if (rc == SCA_NO_GROUP || (rc == SCA_OK && !found)) continue;
    ++visited;
    if (rc == SCA_ARRAY_TOO_SMALL) {
      w.report(VEC_E_TBL_GROUP_TOO_BIG, w.scf_path.c_str());
      return false;
    }
    if (rc != SCA_OK) {
      vec_internal_error(VEC_I_SCA_FAILED, "vectbl", "vec_create_tbl_group_table");
      return false;
    }
    const int display = group.display;
    if (!((display >= 0 && display <= 3) || (display >= 8 && display <= 11))) continue;
    while (id >= w.groups.size()) w.groups.resize(w.groups.size() + 64);
    auto e = std::make_unique<tbl_group_entry>();
    e->name = group.name;
    e->radix = display & 3;
    e->members.assign(ids, ids + group.member_count);
    std::size_t longest = 0;
    char name[kNameSize] = "";
    int more = 0;
    while (sca_find_next_group_alias(w.scf, static_cast<std::uint16_t>(id), name, &more) == SCA_OK && more) {
      longest = std::max(longest, std::strlen(name));
      e->has_aliases = true;
    }
    e->width = std::max(digits_for(group.member_count, e->radix), static_cast<int>(longest));
    w.groups[id] = std::move(e);
  }
  return true;
}

bool vec_mark_tbl_nodes_in_group(tbl_writer& w) {
  for (auto& g : w.groups) {
    if (g == nullptr) continue;
    bool output = false, buried = false, input = false;
    for (std::uint16_t m : g->members) {
      tbl_node_entry* n = w.node(m);
      if (n == nullptr) continue;
      n->grouped = true;
      if (n->attributes == 2) {
        w.report(VEC_E_TBL_GROUPED_MACHINE, w.scf_path.c_str());
        return false;
      }
      output = output || n->iob_type == SCA_OUTPUT || n->iob_type == 0;
      buried = buried || n->iob_type == SCA_BURIED;
      input = input || n->iob_type == SCA_INPUT;
    }
    g->iob_type = output ? SCA_OUTPUT : buried ? SCA_BURIED : input ? SCA_INPUT : 0;
  }
  return true;
}

void vec_calc_tbl_max_machine_width(tbl_writer& w) {
  char name[kNameSize];
  std::int32_t value = 0;
  std::int32_t after = SCA_FIRST_STATE_VALUE - 1;
  int found = 0;
  std::size_t longest = 1;
  while (sca_find_next_node_alias(w.scf, after, name, &value, &found) == SCA_OK && found) {
    longest = std::max(longest, std::strlen(name));
    if (value <= after) break;
    after = value;
  }
  w.machine_width = static_cast<int>(longest);
  for (auto& n : w.nodes)
    if (n != nullptr && n->attributes == 2) n->width = w.machine_width;
}

bool vec_init_tbl_tables(tbl_writer& w) {
  scf_info info{};
  if (sca_get_scf_info(w.scf, &info) != SCA_OK) return false;
  w.end = info.end_time;
  if (!vec_create_tbl_node_table(w, info) || !vec_create_tbl_group_table(w, info) ||
      !vec_mark_tbl_nodes_in_group(w) || !vec_init_tbl_environment(w, info))
    return false;
  vec_calc_tbl_max_machine_width(w);
  w.time_width = static_cast<int>(ns_text(w.end, true).size());
  // The columns, in display order.
  for (std::size_t i = 1; i < w.display.size(); ++i) {
    const vec_display_row& row = w.display[i];
    if (row.type == 1 || row.type == 2) {
      const tbl_node_entry* n = w.node(row.id);
      if (n != nullptr && !n->grouped && n->iob_type >= 1 && n->iob_type <= 3)
        w.columns.push_back({false, row.id, n->iob_type});
    } else if (row.type == 3) {
      const tbl_group_entry* g = w.group(row.id);
      if (g != nullptr && g->iob_type >= 1 && g->iob_type <= 3) w.columns.push_back({true, row.id, g->iob_type});
    }
  }
  return true;
}

int column_width(const tbl_writer& w, const tbl_column& c) {
  return c.is_group ? w.group(c.id)->width : w.node(c.id)->width;
}
const std::string& column_name(const tbl_writer& w, const tbl_column& c) {
  return c.is_group ? w.group(c.id)->name : w.node(c.id)->name;
}

void vec_write_tbl_gc_i_o_u(tbl_writer& w) {
  for (std::size_t id = 1; id < w.groups.size(); ++id) {
    const tbl_group_entry* g = w.groups[id].get();
    if (g == nullptr) continue;
    bool repeated = false;
    for (std::size_t lower = 1; lower < id && !repeated; ++lower)
      repeated = w.groups[lower] != nullptr && vec_same_name(w.groups[lower]->name, g->name);
    if (repeated) continue;
    std::fprintf(w.out, "GROUP CREATE %s = ", g->name.c_str());
    for (std::uint16_t m : g->members) std::fprintf(w.out, "%s ", w.node(m) != nullptr ? w.node(m)->name.c_str() : "");
    std::fputs(";\n", w.out);
  }
  static const char* const kKeyword[4] = {"", "INPUTS ", "OUTPUTS ", "BURIED "};
  for (std::int32_t iob = SCA_INPUT; iob <= SCA_BURIED; ++iob) {
    bool any = false;
    for (const tbl_column& c : w.columns) {
      if (c.iob != iob) continue;
      if (!any) std::fputs(kKeyword[iob], w.out);
      any = true;
      if (!c.is_group) {
        std::fprintf(w.out, "%s ", column_name(w, c).c_str());
      } else {
        static const char* const kSuffix[4] = {"\\BIN", "\\OCT", "\\DEC", ""};
        std::fprintf(w.out, "%s%s ", column_name(w, c).c_str(), kSuffix[w.group(c.id)->radix]);
      }
    }
    if (any) std::fputs(";\n", w.out);
  }
  std::fputs("UNIT ns ;\nRADIX HEX ;\n", w.out);
}

void vec_write_tbl_types(tbl_writer& w) {
  for (const auto& n : w.nodes) {
    if (n == nullptr || (n->attributes != 2 && n->attributes != 3)) continue;
    std::fprintf(w.out, "%s %s ", n->attributes == 2 ? "MACHINE" : "REGISTER", n->name.c_str());
    static const char* const kClause[3] = {"CLOCK", "PRESET", "CLEAR"};
    for (int i = 0; i < 3; ++i)
      if (!n->secondary[static_cast<std::size_t>(i)].empty())
        std::fprintf(w.out, "%s = %s ", kClause[i], n->secondary[static_cast<std::size_t>(i)].c_str());
    std::fputs(";\n", w.out);
  }
}

bool vec_write_tbl_pattern_title(tbl_writer& w) {
  std::size_t longest = 0;
  for (const auto& n : w.nodes)
    if (n != nullptr && !n->grouped) longest = std::max(longest, n->name.size());
  for (const auto& g : w.groups)
    if (g != nullptr) longest = std::max(longest, g->name.size());
  const int m = static_cast<int>(longest);
  std::fputs("PATTERN\n", w.out);
  for (int k = 0; k < m; ++k) {
    std::string line = "%" + std::string(static_cast<std::size_t>(std::max(0, w.time_width - 1)), ' ');
    for (std::int32_t iob = SCA_INPUT; iob <= SCA_BURIED; ++iob) {
      if (iob == SCA_OUTPUT) line += "  ";
      for (const tbl_column& c : w.columns) {
        if (c.iob != iob) continue;
        const std::string& name = column_name(w, c);
        const int at = k + static_cast<int>(name.size()) - m;
        line += at >= 0 ? name[static_cast<std::size_t>(at)] : ' ';
        line += std::string(static_cast<std::size_t>(column_width(w, c)), ' ');
      }
    }
    line += "%\n";
    std::fputs(line.c_str(), w.out);
    if (!vec_yield(w.handle)) return false;
  }
  std::fputs("\n", w.out);
  return true;
}

// Moves a node's cursor to its next transition, whose level it keeps (X
// past the last).
void vec_advance_tbl_node(tbl_writer& w, tbl_node_entry& n) {
  if (!n.cursor) return;
  if (!n.cursor.next()) {
    n.change = w.end;
    n.level = SCA_LEVEL_X;
    return;
  }
  const scf_transition& next = *n.cursor;
  const sca_time d = next.duration();
  if (n.change + d > SCA_TIME_MAX) vec_internal_error(VEC_I_OVERFLOW, "vec_get_tbl_node_value");
  n.change += d;
  n.level = next.level;
}

// Level of a node at t, moving its cursor at most once.  A node without a
// cursor keeps X.
inline std::int16_t vec_get_tbl_node_value(tbl_writer& w, tbl_node_entry& n, sca_time t) {
  if (n.change <= t) vec_advance_tbl_node(w, n);
  return n.level;
}

// A group's value as shown in a row: its alias for these member levels, or
// the levels in the group's radix (decimal padded with zeros to its width).
bool group_text(const tbl_writer& w, const tbl_group_entry& g, std::uint16_t id,
                const std::vector<std::int16_t>& levels, std::string* text) {
  char name[kNameSize] = "";
  if (sca_alias_from_group_value(w.scf, id, levels.data(), name) == SCA_OK && name[0] != '\0') {
    *text = name;
    return true;
  }
  char value[SCA_LEVEL_TEXT_SIZE];
  if (levels.size() > static_cast<std::size_t>(SCA_MAX_LEVELS) ||
      !sca_level_to_string(levels.data(), value, g.radix, static_cast<int>(levels.size()))) {
    w.report(VEC_E_TBL_BAD_VALUE, w.scf_path.c_str());
    return false;
  }
  *text = value;
  if (g.radix == SCA_DECIMAL && static_cast<int>(text->size()) < g.width)
    text->insert(0, static_cast<std::size_t>(g.width) - text->size(), '0');
  return true;
}

// Two decimal digits for each number below 100.
struct digit_pairs {
  char of[200];
  constexpr digit_pairs() : of() {
    for (int k = 0; k < 100; ++k) {
      of[2 * k] = static_cast<char>('0' + k / 10);
      of[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
  }
};
constexpr digit_pairs kDigitPairs;

// The last four digits of a time's whole part, its point and its tenth,
// ending at end.
[[gnu::always_inline]] inline void put_last_time_digits(char* end, unsigned four, unsigned tenth) {
  const unsigned high = (four * 5243) >> 19;  // four / 100 for a number below 10,000
  std::memcpy(end - 6, &kDigitPairs.of[2 * high], 2);
  std::memcpy(end - 4, &kDigitPairs.of[2 * (four - high * 100)], 2);
  end[-2] = '.';
  end[-1] = static_cast<char>('0' + tenth);
}

// A row's time as ns_text gives it without the unit ("50.0"), right-aligned
// in the time column; the end of the text.  A time whose digits above the
// last four are those of the last time written whole takes that row's
// image and writes its last four digits, point and tenth.
char* put_whole_row_time(char* p, sca_time t, int time_width, row_time_text& s);
[[gnu::always_inline]] inline char* put_row_time(char* p, sca_time t, int time_width, row_time_text& s) {
  // The steps past those of the image's digits (a time before them wraps
  // round to far more than a block of them).
  const std::uint64_t low = t - s.base;
  if (s.above != 0 && low < 100000) {
    std::memcpy(p, s.image, sizeof s.image);
    char* const end = p + s.end;
    const auto steps = static_cast<unsigned>(low);
    const unsigned four = steps / 10;
    put_last_time_digits(end, four, steps - four * 10);
    return end;
  }
  return put_whole_row_time(p, t, time_width, s);
}

char* put_whole_row_time(char* const row, sca_time t, int time_width, row_time_text& s) {
  char* p = row;
  std::uint64_t whole = t / 10;
  int size = s.size;  // the digits, the point and the tenth
  if (whole >= s.high || whole < s.low) {
    size = 3;
    s.low = 0;
    s.high = 10;
    for (std::uint64_t rest = whole; rest >= 10; rest /= 10) {
      ++size;
      s.low = s.high;
      s.high *= 10;
    }
    s.size = size;
  }
  // The blanks before the digits: a column of up to 16 characters is filled
  // whole by two word stores (the digits then overwrite its end; a row has
  // room for them, see row_bound), a wider one by the loop.
  const int pad = time_width - 2 - size;
  if (time_width - 2 <= 16) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    std::memcpy(p, &kBlanks, sizeof kBlanks);
    std::memcpy(p + 8, &kBlanks, sizeof kBlanks);
    if (pad > 0) p += pad;
  } else {
    for (int k = pad; k > 0; --k) *p++ = ' ';
  }
  char* const end = p + size;
  char* d = end;
  *--d = static_cast<char>('0' + t % 10);
  *--d = '.';
  // Four digits at a time while more are left, each four as two pairs (a
  // number below 10,000 divided by 100 as (r * 5243) >> 19), then the first
  // one to four.
  while (whole >= 10000) {
    const std::uint64_t rest = whole / 10000;
    const auto four = static_cast<unsigned>(whole - rest * 10000);
    const unsigned high = (four * 5243) >> 19;
    d -= 4;
    std::memcpy(d, &kDigitPairs.of[2 * high], 2);
    std::memcpy(d + 2, &kDigitPairs.of[2 * (four - high * 100)], 2);
    whole = rest;
  }
  auto first = static_cast<unsigned>(whole);
  if (first >= 100) {
    const unsigned high = (first * 5243) >> 19;
    d -= 2;
    std::memcpy(d, &kDigitPairs.of[2 * (first - high * 100)], 2);
    first = high;
  }
  if (first >= 10) {
    d -= 2;
    std::memcpy(d, &kDigitPairs.of[2 * first], 2);
  } else {
    *--d = static_cast<char>('0' + first);
  }
  // The image for the next rows: a text of at least five digits before
  // the point within the first 16 bytes (then the column is at most 16
  // wide, and those bytes hold its blanks and digits).
  s.above = 0;
  if (t / 10 >= 10000 && time_width - 2 <= 16 && end - row <= 16) {
    s.above = t / 100000;
    s.base = s.above * 100000;
    std::memcpy(s.image, row, sizeof s.image);
    s.end = static_cast<std::size_t>(end - row);
  }
  return end;
}

// The digit that n levels make (n from 1 to 4), looked up by the levels
// packed two bits each, the least significant member lowest: Z when all are
// Z, X when any is X or Z, else the hexadecimal digit of their 0s and 1s.
struct level_digit_tables {
  char of[5][256];
  constexpr level_digit_tables() : of() {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (int n = 1; n <= 4; ++n)
      for (unsigned packed = 0; packed < (1u << (2 * n)); ++packed) {
        unsigned value = 0, unknown = 0, z = 0;
        for (int b = 0; b < n; ++b) {
          const unsigned l = (packed >> (2 * b)) & 3u;
          value |= (l & 1u) << b;
          unknown |= l >> 1;
          z += l == 3u;
        }
        of[n][packed] = z == static_cast<unsigned>(n) ? 'Z' : unknown != 0 ? 'X' : kHex[value];
      }
  }
};
constexpr level_digit_tables kLevelDigits;

// The hexadecimal digit of four levels as they lie in memory, the most
// significant member first and lowest: indexed by each level's two bits in
// that order (the reverse of kLevelDigits's).
struct memory_order_digits {
  char of[256];
  constexpr memory_order_digits() : of() {
    for (unsigned k = 0; k < 256; ++k) {
      unsigned packed = 0;
      for (int b = 0; b < 4; ++b) packed |= ((k >> (2 * b)) & 3u) << (2 * (3 - b));
      of[k] = kLevelDigits.of[4][packed];
    }
  }
};
constexpr memory_order_digits kMemoryOrderDigits;

// Member levels (element 0 the most significant) as the digits of `bits`
// bits each that sca_level_to_string gives (a digit with Z alone is Z, one
// with X or Z is X), *p moved past them; false, *p unmoved, for a level
// outside 0 to 3, which that function reports.
bool put_level_digits(const std::int16_t* levels, int count, int bits, char** p) {
  const int digits = (count + bits - 1) / bits;
  char* at = *p + digits;
  unsigned outside = 0;
  const std::int16_t* level = levels + count;  // the least significant member next
  const auto next = [&] {
    const unsigned l = static_cast<unsigned>(static_cast<std::uint16_t>(*--level));
    outside |= l;
    return l & 3u;
  };
  int left = count;
  if (bits == 4) {
    // Four levels read as one word: each level's two bits gathered, and any
    // other bit of them kept to tell a level outside 0 to 3.
    std::uint64_t others = 0;
    for (; left >= 4; left -= 4) {
      level -= 4;
      std::uint64_t four = 0;
      std::memcpy(&four, level, sizeof four);
      others |= four;
      const unsigned index = static_cast<unsigned>((four & 3u) | ((four >> 14) & 0xCu) | ((four >> 28) & 0x30u) |
                                                   ((four >> 42) & 0xC0u));
      *--at = kMemoryOrderDigits.of[index];
    }
    if ((others & ~std::uint64_t{0x0003000300030003}) != 0) outside |= 4u;
  }
  for (; left > 0; left -= bits) {
    const int n = std::min(bits, left);
    unsigned packed = 0;
    for (int b = 0; b < n; ++b) packed |= next() << (2 * b);
    *--at = kLevelDigits.of[n][packed];
  }
  if ((outside & ~3u) != 0) return false;
  *p += digits;
  return true;
}

// A node's value in a row at p: its level, or its state name.  The end of
// the value, or null after its message.  (The row's end is passed and
// given back rather than moved through a pointer, so that it stays in a
// register along the row.)
char* put_state_value(tbl_writer& w, std::int16_t level, char* p);
inline char* put_node_value(tbl_writer& w, tbl_node_entry& n, sca_time t, char* p) {
  const std::int16_t level = vec_get_tbl_node_value(w, n, t);
  if (level >= 0 && level <= 3) {
    *p = "01XZ"[level];
    return p + 1;
  }
  return put_state_value(w, level, p);
}

// The value of a node at a level not 0 to 3: its state name.
char* put_state_value(tbl_writer& w, std::int16_t level, char* p) {
  if (level >= SCA_FIRST_STATE_VALUE) {
    char name[kNameSize] = "";
    sca_alias_from_node_value(w.scf, level, name);
    const std::size_t size = std::strlen(name);
    std::memcpy(p, name, size);
    return p + size;
  }
  w.report(VEC_E_TBL_BAD_LEVEL, w.scf_path.c_str());
  return nullptr;
}

// A group's value in a row at p, the end of it given back: its last row's text
// while no member moves, else its members' levels as digits when the group
// has no state names and a binary, octal or hexadecimal radix, else its
// text through group_text (taken again while the member levels stay the
// same).  Null after the message.
char* read_group_value(tbl_writer& w, const tbl_column& c, sca_time t, char* p);

// A group's text as its last read left it, at p (kShortShown bytes taken
// for a short one); the end of the text.
inline char* put_shown_text(const tbl_group_entry& g, char* p) {
  if (g.shown_size <= kShortShown)
    std::memcpy(p, g.shown_short, kShortShown);
  else
    std::memcpy(p, g.shown.data(), g.shown_size);
  return p + g.shown_size;
}

inline char* put_group_value(tbl_writer& w, const tbl_column& c, sca_time t, char* p) {
  const tbl_group_entry& g = *c.group;
  // No member has moved since the last row, nor moves now: the same text.
  if (t < g.next_change) return put_shown_text(g, p);
  return read_group_value(w, c, t, p);
}

// The members of block b, from *first to *last.
void block_members(const tbl_group_entry& g, std::size_t b, std::size_t* first, std::size_t* last) {
  *last = g.member_change.size() - b * g.block_size;
  *first = *last > g.block_size ? *last - g.block_size : 0;
}

// The earliest next change of the members of block b.
sca_time block_earliest(const tbl_group_entry& g, std::size_t b) {
  std::size_t first = 0, last = 0;
  block_members(g, b, &first, &last);
  sca_time earliest = SCA_TIME_MAX;
  for (std::size_t i = first; i < last; ++i) earliest = std::min(earliest, g.member_change[i]);
  return earliest;
}

// The levels of a group's members at t read from each member's entry, as
// its next changes and levels, with each block's earliest change; the
// earliest of those changes.
sca_time read_group_members(tbl_writer& w, tbl_group_entry& g, sca_time t) {
  const std::size_t count = g.member_nodes.size();
  for (std::size_t i = 0; i < count; ++i) {
    tbl_node_entry& n = *g.member_nodes[i];
    g.member_level[i] = vec_get_tbl_node_value(w, n, t);
    g.member_change[i] = n.change;
  }
  sca_time next = SCA_TIME_MAX;
  for (std::size_t b = 0; b < g.block_change.size(); ++b) {
    g.block_change[b] = block_earliest(g, b);
    next = std::min(next, g.block_change[b]);
  }
  g.member_state_valid = !w.search_nodes;
  return next;
}

// The members of one block whose change has come at t moved; the block's
// earliest change.
sca_time move_block_members(tbl_writer& w, tbl_group_entry& g, std::size_t first, std::size_t last,
                            sca_time t) {
  sca_time* const change = g.member_change.data();
  sca_time earliest = SCA_TIME_MAX;
  for (std::size_t i = first; i < last; ++i) {
    if (change[i] <= t) {
      tbl_node_entry& n = *g.member_nodes[i];
      vec_advance_tbl_node(w, n);
      g.member_level[i] = n.level;
      change[i] = n.change;
    }
    earliest = std::min(earliest, change[i]);
  }
  return earliest;
}

// The digit of a block's member levels, from first to last, at *at (as
// put_level_digits gives it); false, nothing written, for a level outside
// 0 to 3.
bool put_block_digit(const std::int16_t* levels, std::size_t first, std::size_t last, char* at) {
  if (last - first == 4) {
    // Four levels read as one word, as put_level_digits reads them.
    std::uint64_t four = 0;
    std::memcpy(&four, levels + first, sizeof four);
    if ((four & ~std::uint64_t{0x0003000300030003}) != 0) return false;
    *at = kMemoryOrderDigits
              .of[(four & 3u) | ((four >> 14) & 0xCu) | ((four >> 28) & 0x30u) | ((four >> 42) & 0xC0u)];
    return true;
  }
  unsigned packed = 0, outside = 0;
  for (std::size_t i = last, shift = 0; i-- > first; shift += 2) {
    const unsigned l = static_cast<std::uint16_t>(levels[i]);
    outside |= l;
    packed |= (l & 3u) << shift;
  }
  if ((outside & ~3u) != 0) return false;
  *at = kLevelDigits.of[last - first][packed];
  return true;
}

// The same from the group's member state (member_state_valid): only the
// members whose change has come are moved, looked for in the blocks whose
// earliest change has come.  Where digits is given (the group's digits,
// one a block), each moved block's digit is written again there; *digits
// set to null where a level outside 0 to 3 has no digit.
sca_time move_group_members(tbl_writer& w, tbl_group_entry& g, sca_time t, char** digits) {
  sca_time* const block = g.block_change.data();
  const std::size_t blocks = g.block_change.size();
  sca_time next = SCA_TIME_MAX;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (block[b] <= t) {
      std::size_t first = 0, last = 0;
      block_members(g, b, &first, &last);
      block[b] = move_block_members(w, g, first, last, t);
      if (*digits != nullptr &&
          !put_block_digit(g.member_level.data(), first, last, *digits + (blocks - 1 - b)))
        *digits = nullptr;
    }
    next = std::min(next, block[b]);
  }
  return next;
}

// Puts the members of a group in order of their next change (by_change),
// each with the block its digit is in and its two bits in that block's
// packed levels, which are taken from the members' levels.  The order
// and the packed levels then hold while only move_group_digits moves the
// members.
void order_group_members(tbl_group_entry& g) {
  const std::size_t count = g.member_change.size(), size = g.block_size;
  g.by_change.resize(count);
  g.member_block.resize(count);
  g.member_shift.resize(count);
  g.block_levels.assign(g.block_change.size(), 0);
  g.block_count.assign(g.block_change.size(), 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from_low = count - 1 - i;
    const auto b = static_cast<std::uint16_t>(from_low / size);
    const auto shift = static_cast<std::uint8_t>(2 * (from_low % size));
    g.by_change[i] = static_cast<std::uint16_t>(i);
    g.member_block[i] = b;
    g.member_shift[i] = shift;
    g.block_levels[b] = static_cast<std::uint8_t>(g.block_levels[b] | ((g.member_level[i] & 3u) << shift));
    ++g.block_count[b];
  }
  const sca_time* const change = g.member_change.data();
  std::stable_sort(g.by_change.begin(), g.by_change.end(),
                   [change](std::uint16_t x, std::uint16_t y) { return change[x] < change[y]; });
  g.order_valid = true;
}

// The earliest change of each block again from the members' changes, after
// move_group_digits has moved members without keeping block_change.
void settle_block_changes(tbl_group_entry& g) {
  for (std::size_t b = 0; b < g.block_change.size(); ++b) g.block_change[b] = block_earliest(g, b);
  g.blocks_stale = false;
}

// A group shown as its digits, one a block, with its member state kept
// (member_state_valid and shown_digits) in a row written from the image:
// the members whose change has come at t (the first ones in by_change)
// moved and put back in order, and the digit of each block that moved
// written again both at `digits` (the group's text in the image, which
// holds its last digits) and in shown_short, so that the two stay the
// same, and next_change set.  False where a moved member's level has no
// digit: the members are moved and block_change holds again, and the
// group's value is left to put_moved_group_value, which reports it.
bool move_group_digits(tbl_writer& w, tbl_group_entry& g, sca_time t, char* digits) {
  if (!g.order_valid) order_group_members(g);
  sca_time* const change = g.member_change.data();
  std::int16_t* const level = g.member_level.data();
  std::uint16_t* const order = g.by_change.data();
  tbl_node_entry* const* const member = g.member_nodes.data();
  const std::uint16_t* const block_of = g.member_block.data();
  const std::uint8_t* const shift_of = g.member_shift.data();
  std::uint8_t* const packed = g.block_levels.data();
  const std::size_t count = g.by_change.size();
  unsigned outside = 0;
  std::size_t due = 0;
  for (; due < count; ++due) {
    const std::uint16_t i = order[due];
    if (change[i] > t) break;
    tbl_node_entry& n = *member[i];
    vec_advance_tbl_node(w, n);
    const auto l = static_cast<std::uint16_t>(n.level);
    level[i] = n.level;
    change[i] = n.change;
    outside |= l;
    const unsigned shift = shift_of[i];
    std::uint8_t& bits = packed[block_of[i]];
    bits = static_cast<std::uint8_t>((bits & ~(3u << shift)) | ((l & 3u) << shift));
  }
  g.blocks_stale = true;
  if ((outside & ~3u) != 0) {
    settle_block_changes(g);
    g.order_valid = false;
    return false;
  }
  // The digits of the moved members' blocks (a block with two of them
  // written twice alike), once every level is known to have one.
  const std::size_t top = g.block_change.size() - 1;
  for (std::size_t k = 0; k < due; ++k) {
    const std::size_t b = block_of[order[k]];
    const char digit = kLevelDigits.of[g.block_count[b]][packed[b]];
    digits[top - b] = digit;
    g.shown_short[top - b] = digit;
  }
  // The moved members back in order, the last first: after each, the
  // order holds from it on.
  for (std::size_t j = due; j-- > 0;) {
    const std::uint16_t x = order[j];
    const sca_time c = change[x];
    std::size_t k = j;
    for (; k + 1 < count && change[order[k + 1]] < c; ++k) order[k] = order[k + 1];
    order[k] = x;
  }
  g.next_change = count > 0 ? change[order[0]] : SCA_TIME_MAX;
  return true;
}

char* put_moved_group_value(tbl_writer& w, const tbl_column& c, char* start, char* digits, sca_time next);

char* read_group_value(tbl_writer& w, const tbl_column& c, sca_time t, char* const start) {
  tbl_group_entry& g = *c.group;
  // The last read's digits, of which those of the blocks that move are
  // written again (only the text's own bytes are copied: from a row's
  // image, the bytes after it are the next columns').
  char* digits = nullptr;
  if (g.blocks_stale) settle_block_changes(g);
  g.order_valid = false;
  if (g.member_state_valid && g.shown_digits) {
    std::memcpy(start, g.shown_short, g.shown_size);
    digits = start;
  }
  const sca_time next =
      g.member_state_valid ? move_group_members(w, g, t, &digits) : read_group_members(w, g, t);
  return put_moved_group_value(w, c, start, digits, next);
}

// A group's value at start once its members are moved, their earliest next
// change being `next`: its last text with the digits that moved rewritten
// (at digits, when not null), else its levels as digits or its text
// through group_text.  The end, or null after the message.
char* put_moved_group_value(tbl_writer& w, const tbl_column& c, char* const start, char* digits,
                            sca_time next) {
  tbl_group_entry& g = *c.group;
  char* p = start;
  const int count = static_cast<int>(g.member_nodes.size());
  const std::int16_t* const levels = g.member_level.data();
  const int bits = g.radix == SCA_BINARY ? 1 : g.radix == SCA_OCTAL ? 3 : 4;
  const bool in_digits = !g.has_aliases && g.radix != SCA_DECIMAL;
  bool from_digits = digits != nullptr;
  if (from_digits) {
    p += g.shown_size;
  } else if (in_digits && put_level_digits(levels, count, bits, &p)) {
    from_digits = true;
  } else {
    std::string& text = w.value;
    if (g.has_last && std::equal(levels, levels + count, g.last_levels.begin(), g.last_levels.end())) {
      text = g.last_text;
    } else {
      w.levels.assign(levels, levels + count);
      if (!group_text(w, g, c.id, w.levels, &text)) return nullptr;
      g.last_levels = w.levels;
      g.last_text = text;
      g.has_last = true;
    }
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  }
  // The row has room for kShortShown bytes from start, so a short text is
  // taken with what follows it.
  g.shown_size = static_cast<std::uint32_t>(p - start);
  // In octal and hexadecimal a block's members make one digit.
  g.shown_digits = from_digits && bits != 1 && g.shown_size <= kShortShown;
  if (g.shown_size <= kShortShown)
    std::memcpy(g.shown_short, start, kShortShown);
  else
    g.shown.assign(start, p);
  g.next_change = next;
  return p;
}

std::string dont_care(const tbl_writer& w, const tbl_column& c) {
  if (!c.is_group) return "X";
  const tbl_group_entry& g = *w.group(c.id);
  return std::string(static_cast<std::size_t>(digits_for(static_cast<int>(g.members.size()), g.radix)), 'X');
}

// Rows go to the file in chunks that end at multiples of kRowsChunk in it
// (the first, after the header, at the first such multiple).  The system
// keeps a file written so in large pages; chunks ending anywhere leave it
// in small ones, each taken, written back and freed on its own, which took
// about twice the system time to write and replace the table file.
constexpr std::size_t kRowsChunk = std::size_t{1} << 18;

// Writes the first count bytes of the rows kept to the file.  They go to
// its descriptor straight from the rows kept, after what the stream holds,
// instead of being copied through the stream's buffer; a failed write is
// kept in write_failed and reported as the stream's errors are.
void write_rows(tbl_writer& w, std::size_t count) {
  if (std::fflush(w.out) != 0) w.write_failed = true;
  const char* p = w.rows.data();
  std::size_t left = count;
  while (left > 0 && !w.write_failed) {
    const ssize_t n = ::write(fileno(w.out), p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      w.write_failed = true;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Writes all the rows kept to the file.
void flush_rows(tbl_writer& w) {
  if (w.rows_used == 0) return;
  write_rows(w, w.rows_used);
  w.rows_used = 0;
}

// Makes room for one more row: once the rows kept reach the next chunk's
// end, the chunk is written and the part of a row past its end moved to the
// front.  (Also at the first row, which finds the header's end.)
[[gnu::noinline]] void make_row_space(tbl_writer& w) {
  const std::size_t whole = std::min(w.rows_used, w.rows_to_chunk_end);
  write_rows(w, whole);
  if (w.rows_used > whole) std::memmove(w.rows.data(), w.rows.data() + whole, w.rows_used - whole);
  w.rows_used -= whole;
  const off_t at = ::lseek(fileno(w.out), 0, SEEK_CUR);
  w.rows_to_chunk_end = kRowsChunk - (at > 0 ? static_cast<std::size_t>(at) % kRowsChunk : 0);
  w.rows_limit = w.rows_to_chunk_end + w.row_bound;
  if (w.rows.size() < kRowsChunk + w.row_bound) w.rows.resize(kRowsChunk + w.row_bound);
}

// Room for one more row in the rows kept, a chunk written out first when
// full (at every row: the test inline, the writing apart).  The rows kept
// before a row end at most row_bound past the chunk's end.
inline char* row_space(tbl_writer& w) {
  if (w.rows_used + w.row_bound > w.rows_limit) make_row_space(w);
  return w.rows.data() + w.rows_used;
}

// The most bytes a row takes: the time, "> ", "= " and each column's value
// (at most a state name, a level text or its width) and blank, and the line
// end; and 16 more, as a row written from its image takes it in 16-byte pieces.
std::size_t row_bound(const tbl_writer& w) {
  std::size_t bound = static_cast<std::size_t>(std::max(w.time_width, BM_TIME_TEXT_SIZE)) + 8 + 16;
  for (const tbl_column& c : w.columns)
    bound += static_cast<std::size_t>(std::max({column_width(w, c), kNameSize, SCA_LEVEL_TEXT_SIZE})) + 1;
  return bound;
}

// A column's value from start to p padded with blanks to its width and
// followed by a blank; the end.
inline char* pad_value(const char* start, char* p, int width) {
  const int size = static_cast<int>(p - start);
  if (size < width) {
    std::memset(p, ' ', static_cast<std::size_t>(width - size));
    p += width - size;
  }
  *p++ = ' ';
  return p;
}

// The values of one list's columns in a row at *p, each padded to its
// width and followed by a blank, then a step of progress unless the row
// took its steps already (stepped): false after a message or a stop.
[[gnu::always_inline]] inline bool put_list_values(tbl_writer& w, const std::vector<const tbl_column*>& list,
                                                   sca_time t, bool last, bool stepped, char** at) {
  char* p = *at;
  for (const tbl_column* column : list) {
    const tbl_column& c = *column;
    char* const start = p;
    if (last) {
      const std::string value = dont_care(w, c);
      std::memcpy(p, value.data(), value.size());
      p += value.size();
    } else {
      p = c.is_group ? put_group_value(w, c, t, p) : put_node_value(w, *c.node, t, p);
      if (p == nullptr) return false;
    }
    p = pad_value(start, p, c.width);
  }
  *at = p;
  return stepped || vec_yield(w.conv) != 0;
}

// A row: the inputs, then (in a file with outputs) "= ", the outputs and
// the buried nodes.  Its step of progress for each list is taken at once
// while none of them would ask the callback (vec_yield counts them down),
// else list by list.
bool vec_write_tbl_pattern_row(tbl_writer& w, sca_time t, bool last) {
  const int steps = w.has_outputs ? 3 : 1;
  const bool stepped = w.conv != nullptr && w.conv->quiet_steps >= steps;
  if (stepped) w.conv->quiet_steps -= steps;
  char* p = row_space(w);
  p = put_row_time(p, t, w.time_width, w.time_text);
  *p++ = '>';
  *p++ = ' ';
  if (!put_list_values(w, w.columns_of[SCA_INPUT], t, last, stepped, &p)) return false;
  if (w.has_outputs) {
    *p++ = '=';
    *p++ = ' ';
    if (!put_list_values(w, w.columns_of[SCA_OUTPUT], t, last, stepped, &p) ||
        !put_list_values(w, w.columns_of[SCA_BURIED], t, last, stepped, &p))
      return false;
  }
  *p++ = '\n';
  w.rows_used = static_cast<std::size_t>(p - w.rows.data());
  return true;
}

// Lists the columns' nodes for the rows: the flat list of shown nodes and
// each group's member entries.
void vec_tbl_list_shown_nodes(tbl_writer& w) {
  w.shown.clear();
  for (auto& list : w.columns_of) list.clear();
  w.search_nodes = false;
  for (tbl_column& c : w.columns) {
    c.node = c.is_group ? nullptr : w.node(c.id);
    c.group = c.is_group ? w.group(c.id) : nullptr;
    c.width = column_width(w, c);
    c.next_at = c.is_group ? &c.group->next_change : &c.node->change;
    if (c.iob >= SCA_INPUT && c.iob <= SCA_BURIED) w.columns_of[static_cast<std::size_t>(c.iob)].push_back(&c);
    if (!w.has_outputs && c.iob != SCA_INPUT) w.search_nodes = true;
    if (c.is_group) {
      tbl_group_entry& g = *w.group(c.id);
      g.member_nodes.clear();
      g.next_change = 0;
      for (std::uint16_t m : g.members) {
        tbl_node_entry* n = w.node(m);
        g.member_nodes.push_back(n != nullptr ? n : &w.absent);
        if (n != nullptr) w.shown.push_back(n);
      }
      g.member_change.assign(g.member_nodes.size(), 0);
      g.member_level.assign(g.member_nodes.size(), SCA_LEVEL_X);
      g.block_size = g.radix == SCA_OCTAL ? 3 : 4;
      g.block_change.assign((g.member_nodes.size() + g.block_size - 1) / g.block_size, 0);
      g.shown_digits = false;
      g.member_state_valid = false;
      g.order_valid = false;
      g.blocks_stale = false;
    } else {
      w.shown.push_back(w.node(c.id));
    }
  }
  std::vector<const tbl_node_entry*> sorted = w.shown;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) w.search_nodes = true;
}

sca_time vec_tbl_find_next_change_time(const tbl_writer& w) {
  sca_time next = w.end;
  for (const tbl_node_entry* n : w.shown) next = std::min(next, n->change);
  return next;
}

// The same time from the columns after a row: a node column's next change,
// and a group's earliest member change as its value was last read (no
// member has moved since but through the group).
sca_time vec_tbl_next_row_time(const tbl_writer& w) {
  if (w.search_nodes) return vec_tbl_find_next_change_time(w);
  sca_time next = w.end;
  for (const tbl_column& c : w.columns) next = std::min(next, *c.next_at);
  return next;
}

// --- Rows written from the last row's image --------------------------------------------------
//
// Where every column's value has one size (a node's level and a group's
// digits in binary, octal or hexadecimal, as a channel file of nodes and
// buses mostly shows), a row is the last one with the values of the
// columns that change at its time rewritten, and its time: the row's image
// after the time is kept, its changed values written into it, and copied
// after the time text.  A column that changes to a value of another size
// (a state name or a level outside 0 to 3 at a node) ends this for the rest
// of the table.

// The lists a row writes, the inputs first.
std::size_t last_list(const tbl_writer& w) { return w.has_outputs ? SCA_BURIED : SCA_INPUT; }

// Whether a column's value always takes its width: a node that is not a
// state machine (a level), or a group without state names in binary, octal
// or hexadecimal (its digits).
bool has_value_of_its_width(const tbl_column& c) {
  if (!c.is_group) return c.node->attributes != 2 && c.width == 1;
  const tbl_group_entry& g = *c.group;
  return !g.has_aliases && g.radix != SCA_DECIMAL &&
         c.width == digits_for(static_cast<int>(g.members.size()), g.radix);
}

// The columns in row order with where their values start after the time
// ("> " first, "= " before the outputs); the size of the row from there.
// Zero when a column's value may take another size than its width.
std::size_t vec_list_fast_columns(tbl_writer& w) {
  w.fast_columns.clear();
  w.fast_list_end = {};
  std::size_t at = 2;
  for (std::size_t list = SCA_INPUT; list <= last_list(w); ++list) {
    if (list == SCA_OUTPUT) at += 2;
    for (const tbl_column* c : w.columns_of[list]) {
      if (!has_value_of_its_width(*c)) return 0;
      w.fast_columns.push_back({c->is_group ? nullptr : c->node, c, static_cast<std::uint32_t>(at)});
      at += static_cast<std::size_t>(c->width) + 1;
    }
    w.fast_list_end[list] = w.fast_columns.size();
  }
  return at + 1;
}

// Takes the row written from `begin` in the rows kept (the first row, at
// their front) as the image of the rows that follow; or ends the fast rows
// where a value in it took more than its width.
void vec_take_tbl_row_image(tbl_writer& w, std::size_t begin) {
  const char* const row = w.rows.data() + begin;
  const std::size_t size = w.rows_used - begin;
  const auto* const after_time = static_cast<const char*>(std::memchr(row, '>', size));
  if (after_time == nullptr || static_cast<std::size_t>(row + size - after_time) != w.rest_size) {
    w.fast_rows = false;
    return;
  }
  std::memcpy(w.rest.data(), after_time, w.rest_size);
}

// After the first row (the rows kept hold it alone): the rows that follow
// are written from its image where every column's value takes its width
// and the next row's time comes from the columns.
void vec_begin_fast_rows(tbl_writer& w) {
  w.fast_rows = false;
  if (w.search_nodes || w.conv == nullptr) return;
  w.rest_size = vec_list_fast_columns(w);
  if (w.rest_size == 0 || w.fast_columns.empty()) return;
  // Room for the copy in 16-byte pieces and for a value of any size
  // written at a column (read_group_value), which ends the fast rows.
  w.rest.assign(
      w.rest_size + 16 + static_cast<std::size_t>(std::max({kNameSize, SCA_LEVEL_TEXT_SIZE})) + kShortShown,
      ' ');
  w.fast_rows = true;
  vec_take_tbl_row_image(w, 0);
}

// A column's value as the row's reads so far left it, at p: its node's
// level or state name, or its group's text.  The end, or null after a
// message.
char* put_value_read(tbl_writer& w, const tbl_column& c, char* p) {
  if (c.is_group) return put_shown_text(*c.group, p);
  const std::int16_t level = c.node->level;
  if (level >= 0 && level <= 3) {
    *p = "01XZ"[level];
    return p + 1;
  }
  return put_state_value(w, level, p);
}

// A row whose first `read` columns were read for it, the last of them to a
// value of another size than its width, written as the rows' usual writer
// writes it: those columns from what they read, the others read now, and
// unless the row took its steps of progress already (stepped), a step
// after each list from the last column's on.  The fast rows end.  False
// after a message or a stop.
bool vec_write_tbl_row_after_change(tbl_writer& w, sca_time t, std::size_t read, bool stepped) {
  w.fast_rows = false;
  char* p = put_row_time(row_space(w), t, w.time_width, w.time_text);
  *p++ = '>';
  *p++ = ' ';
  std::size_t k = 0;
  for (std::size_t list = SCA_INPUT; list <= last_list(w); ++list) {
    if (list == SCA_OUTPUT) {
      *p++ = '=';
      *p++ = ' ';
    }
    for (const tbl_column* c : w.columns_of[list]) {
      char* const start = p;
      if (k++ < read)
        p = put_value_read(w, *c, p);
      else
        p = c->is_group ? put_group_value(w, *c, t, p) : put_node_value(w, *c->node, t, p);
      if (p == nullptr) return false;
      p = pad_value(start, p, c->width);
    }
    if (!stepped && w.fast_list_end[list] >= read && vec_yield(w.conv) == 0) return false;
  }
  *p++ = '\n';
  w.rows_used = static_cast<std::size_t>(p - w.rows.data());
  return true;
}

// The columns of one list of a row from the image, fast_columns from
// `first` to `last`: each column whose change has come at t read and its
// value written into the image, *next lowered to each column's next
// change.  The count of columns read in the row, all to `last`, or up to
// one that changed to a value of another size (then the image no longer
// holds the row), or 0 after a message.
[[gnu::always_inline]] inline std::size_t put_fast_values(tbl_writer& w, char* const rest,
                                                          const tbl_fast_column* const columns, sca_time t,
                                                          std::size_t first, std::size_t last,
                                                          sca_time* next) {
  sca_time earliest = *next;
  for (std::size_t k = first; k < last; ++k) {
    const tbl_fast_column& f = columns[k];
    if (f.node != nullptr) {
      tbl_node_entry& n = *f.node;
      if (n.change <= t) {
        vec_advance_tbl_node(w, n);
        if (static_cast<std::uint16_t>(n.level) > 3) return k + 1;
        rest[f.at] = "01XZ"[n.level];
      }
      earliest = std::min(earliest, n.change);
    } else {
      tbl_group_entry& g = *f.column->group;
      if (t >= g.next_change) {
        char* const at = rest + f.at;
        char* end = nullptr;
        if (!g.member_state_valid || !g.shown_digits) {
          end = read_group_value(w, *f.column, t, at);
        } else if (move_group_digits(w, g, t, at)) {
          earliest = std::min(earliest, g.next_change);
          continue;
        } else {
          sca_time next = SCA_TIME_MAX;
          for (const sca_time b : g.block_change) next = std::min(next, b);
          end = put_moved_group_value(w, *f.column, at, nullptr, next);
        }
        if (end == nullptr) return 0;
        if (end - at != f.column->width) return k + 1;
      }
      earliest = std::min(earliest, g.next_change);
    }
  }
  *next = earliest;
  return last;
}

// The values of a row from the image, list by list with a step of
// progress after each unless the row took its steps already (stepped):
// false after a message or a stop, or with *read short of the columns'
// count where a column changed to a value of another size.  *next is the
// earliest of the columns' next changes.
[[gnu::always_inline]] inline bool put_fast_row_values(tbl_writer& w, char* rest,
                                                       const tbl_fast_column* columns, std::size_t count,
                                                       sca_time t, bool stepped, std::size_t* read,
                                                       sca_time* next) {
  *next = w.end;
  if (stepped) {
    *read = put_fast_values(w, rest, columns, t, 0, count, next);
    return *read != 0;
  }
  for (std::size_t list = SCA_INPUT; list <= last_list(w); ++list) {
    const std::size_t end = w.fast_list_end[list];
    *read = put_fast_values(w, rest, columns, t, w.fast_list_end[list - 1], end, next);
    if (*read != end) return *read != 0;
    if (vec_yield(w.conv) == 0) return false;
  }
  return true;
}

// Rows from the image from *t on while the rows come one after another (no
// transition of no length ends at a row) and the image holds them: each
// row's changed values, then its time and the image.  *t is left at the
// last row written, *next at the row after it.  False after a message or a
// stop.
bool vec_write_tbl_fast_rows(tbl_writer& w, sca_time* t, sca_time* next) {
  const int steps = w.has_outputs ? 3 : 1;
  // What the rows from the image use and none of them changes, held apart
  // from the writer: the rows' bytes might be any of its fields to the
  // compiler, which would read each again after every byte written.
  const std::size_t columns = w.fast_columns.size();
  const tbl_fast_column* const fast = w.fast_columns.data();
  char* const rest = w.rest.data();
  const std::size_t size = w.rest_size;
  const sca_time end = w.end;
  vec_converter* const conv = w.conv;
  for (sca_time at = *t;;) {
    const bool stepped = conv->quiet_steps >= steps;
    if (stepped) conv->quiet_steps -= steps;
    std::size_t read = 0;
    sca_time after = end;
    if (!put_fast_row_values(w, rest, fast, columns, at, stepped, &read, &after)) return false;
    if (read != columns) {
      *t = at;
      if (!vec_write_tbl_row_after_change(w, at, read, stepped)) return false;
      *next = vec_tbl_next_row_time(w);
      return true;
    }
    char* const p = put_row_time(row_space(w), at, w.time_width, w.time_text);
    for (std::size_t k = 0; k < size; k += 16) std::memcpy(p + k, rest + k, 16);
    w.rows_used = static_cast<std::size_t>(p - w.rows.data()) + size;
    if (after <= at || after >= end) {
      *t = at;
      *next = after;
      return true;
    }
    at = after;
  }
}

// Rows from *t on, *t left at the last and *next at the row after it: from
// the image while the fast rows last, else one row as the rows' usual
// writer writes it.  False after a message or a stop.
bool vec_write_tbl_rows(tbl_writer& w, sca_time* t, sca_time* next) {
  if (w.fast_rows) return vec_write_tbl_fast_rows(w, t, next);
  if (!vec_write_tbl_pattern_row(w, *t, false)) return false;
  *next = vec_tbl_next_row_time(w);
  return true;
}

bool vec_write_tbl_pattern_body(tbl_writer& w) {
  vec_tbl_list_shown_nodes(w);
  w.row_bound = row_bound(w);
  sca_time t = 0;
  bool first = true;
  while (t < w.end) {
    sca_time next = w.end;
    if (!vec_write_tbl_rows(w, &t, &next)) return false;
    if (first) vec_begin_fast_rows(w);
    first = false;
    // Transitions of no length end at or before t: step past them.
    while (next <= t) {
      bool moved = false;
      for (auto& n : w.nodes)
        if (n != nullptr && n->cursor && n->change <= t) {
          vec_get_tbl_node_value(w, *n, t);
          moved = true;
        }
      // Members moved here, not through their groups, and nodes not
      // through their columns: the rows' image no longer holds their values.
      if (moved) {
        for (auto& g : w.groups)
          if (g != nullptr) g->member_state_valid = false;
        w.fast_rows = false;
      }
      next = moved ? vec_tbl_find_next_change_time(w) : w.end;
      if (!moved) break;
    }
    t = next;
  }
  if (!vec_write_tbl_pattern_row(w, w.end, true)) return false;
  flush_rows(w);
  std::fputs(";\n", w.out);
  return true;
}

}  // namespace

int vec_scf_to_tbl(int handle, const char* scf_path, const char* tbl_path) {
  tbl_writer w;
  w.handle = handle;
  w.conv = vec_conv(handle);
  w.scf_path = scf_path;
  if (sca_open_scf(nullptr, scf_path, 0, &w.scf, 0) != SCA_OK) return 0;
  if (sca_read_scf(w.scf) != SCA_OK) {
    sca_close_scf(w.scf);
    return 0;
  }
  if (sca_begin_read(w.scf) != SCA_OK) {
    w.report(VEC_S_NO_READ_LOCK, scf_path);
    sca_close_scf(w.scf);
    return 0;
  }
  // Written beside the target and renamed over it at the end, so that a
  // failed or stopped run leaves no partial table file and keeps an older one.
  const std::string temp = std::string(tbl_path) + ".tmp~";
  w.out = std::fopen(temp.c_str(), "wb");
  int result = 0;
  if (w.out == nullptr) {
    w.report(VEC_S_CANT_OPEN, tbl_path);
  } else {
    static char vec_tbl_vbuf[65536];
    std::setvbuf(w.out, vec_tbl_vbuf, _IOFBF, sizeof vec_tbl_vbuf);
    for (const char* line : kNotice) std::fprintf(w.out, "%% %s %%\n", line);
    std::fputs("\n", w.out);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[16], clock[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &tm);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &tm);
    std::fprintf(w.out, "%% %s %s   Date: %s %s %%\n", "Quellis", ge_pof_release_text(), date, clock);
    std::fprintf(w.out, "%% File Generated From: %s %%\n\n", scf_path);
    if (vec_yield(handle) && vec_init_tbl_tables(w) && vec_yield(handle)) {
      vec_write_tbl_gc_i_o_u(w);
      vec_write_tbl_types(w);
      if (vec_yield(handle) && vec_write_tbl_pattern_title(w) && vec_write_tbl_pattern_body(w)) result = 1;
    }
    const bool stream_error = std::ferror(w.out) != 0 || w.write_failed;
    if (std::fclose(w.out) != 0 || stream_error) {
      w.report(VEC_S_CANT_WRITE, tbl_path);
      result = 0;
    }
    if (result && mw_replace_file(temp.c_str(), tbl_path) != 0) {
      w.report(VEC_S_CANT_WRITE, tbl_path);
      result = 0;
    }
    if (!result) std::remove(temp.c_str());
  }
  sca_end_read(w.scf);
  sca_close_scf(w.scf);
  return result;
}
