// The CLOCK SIGNALS, CLEAR SIGNALS and CARRY CHAINS pages of row/column
// parts, and the reach check of secondary signals on the parts whose row
// lines reach only so many LABs either side of where a signal enters them.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"
#include "genlib/ge_part.h"
#include "genlib/ge_pinclass.h"
#include "genlib/ge_sort.h"

namespace {

// Lists clock signals, clear signals and carry chains, and checks how far a cell's secondary
// signals reach along the row lines. The three lists share Sort_Cell_List: each page refills it
// from Single_Cell_List, sorts it and prints it. The reach check shares secondary_source: for each
// cell the table is cleared, walk_secondarys marks it while following the routing, and
// fit_weave_out_secondarys reads the marks and reports the rows over the limit. Those three steps
// must stay in that order.
constexpr int kMCSWAP = 2, kPIA = 4, kRAMPIA = 5, kHIO = 6, kVIO = 7, kGH = 8, kFINPGH = 9, kDCLKGH = 10, kHHL = 11,
              kHHR = 12, kGV = 13, kRAMGV = 14;
// Rows and entries are counted from 0. Entries 0 to 35 are LAB columns and entry 36 is the row's
// RAM block, which is treated as sitting at column 18 when distances are measured.
constexpr int kRows = 10, kEntries = 37, kBlockEntry = 36, kBlockColumn = 18;

// Bits 0x01 and 0x02 mark a position whose secondary input the cell feeds over a global or a half
// line; 0x04 and 0x08 mark any position reached that way. Bits 0x10 and 0x20 mark the column where
// the signal enters such a line. source_column belongs to the first four bits and holds the latest
// entry column marked.
struct reach_entry {
  std::uint16_t flags;
  std::int32_t source_column;
};
reach_entry secondary_source[11][38];

void clear_reach() { std::memset(secondary_source, 0, sizeof secondary_source); }

// Overwrites the shared array in cell-list order. The array must have room for every cell plus the
// closing null, which is what fit_create_sort_array allocates.
int list_fill(bool (*wanted)(const fit_cell*)) {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (wanted(*p)) Sort_Cell_List[n++] = *p;
  Sort_Cell_List[n] = nullptr;
  return n;
}

bool is_chain_start(const fit_cell* c) {
  return c->lender == nullptr && c->borrower != nullptr && c->carry_partner != nullptr && fit_is_carry(c);
}

// Counts the non-empty cells along the borrower links: a chain of three whose last cell is empty
// has length 2.
int chain_length(const fit_cell* start) {
  int n = 0;
  for (const fit_cell* c = start; c != nullptr && n < 100000; c = c->borrower) n += !fit_is_empty(c);
  return n;
}

const char* signal_page(const char* chip, bool (*wanted)(const fit_cell*), const char* title) {
  if (Sort_Cell_List == nullptr) fit_create_sort_array();
  const int n = list_fill(wanted);
  // Sorted by the length of olist, largest first, while the printed column is the sum of two
  // fan-out counters.
  if (n > 1) ge_qsort(Sort_Cell_List, static_cast<unsigned>(n), sizeof(fit_cell*), fit_fanout_cmp);
  for (int k = 0; k < n; ++k) {
    const fit_cell* c = Sort_Cell_List[k];
    // The header waits for the first entry, so a chip with no such signal gets no page.
    if (k == 0) {
      Fit_Header(chip, title);
      fit_rpt("Type     Fan-out       Name\n");
    }
    // The pin test comes first, so a pin that also has a register bit is listed as INPUT.
    const char* type = (c->rdfbits & RDFPIN) ? "INPUT     " : (c->rdfbits & (RDFSYN | RDFASY)) ? "DFF       " : "LCELL     ";
    fit_rpt("%s%4d         %-s\n", type, c->input_fanouts + c->other_fanouts, top_name(c));
  }
  return chip;
}

}  // namespace

void fit_create_sort_array() {
  fit_free(&Sort_Cell_List);
  const int n = Single_Cell_List != nullptr ? fit_list_length(Single_Cell_List) : 0;
  // One extra slot holds the closing null, so even a chip without cells gets a valid empty list.
  Sort_Cell_List = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(n + 1) * sizeof(fit_cell*)));
}

bool fit_cell_is_clock(const fit_cell* c) {
  return c->bme != nullptr && std::any_of(std::begin(c->bme->clk), std::end(c->bme->clk), [](int v) { return v != 0; });
}
bool fit_cell_is_clear(const fit_cell* c) {
  return c->bme != nullptr && std::any_of(std::begin(c->bme->clr), std::end(c->bme->clr), [](int v) { return v != 0; });
}

// The sort passes pointers to array slots, hence the double indirection. The signs are reversed to
// put the longest list first.
int fit_fanout_cmp(const void* a, const void* b) {
  const fit_cell* x = *static_cast<fit_cell* const*>(a);
  const fit_cell* y = *static_cast<fit_cell* const*>(b);
  const int kx = fit_list_length(x->olist), ky = fit_list_length(y->olist);
  return kx < ky ? 1 : kx > ky ? -1 : 0;
}

int fit_carry_length_cmp(const void* a, const void* b) {
  const int x = chain_length(*static_cast<fit_cell* const*>(a)), y = chain_length(*static_cast<fit_cell* const*>(b));
  return x < y ? 1 : x > y ? -1 : 0;
}

const char* fit_print_clocks(const char* chip) { return signal_page(chip, fit_cell_is_clock, "** CLOCK SIGNALS **"); }
const char* fit_print_clears(const char* chip) { return signal_page(chip, fit_cell_is_clear, "** CLEAR SIGNALS **"); }

const char* fit_print_carry_chains(const char* chip) {
  if (Sort_Cell_List == nullptr) fit_create_sort_array();
  const int n = list_fill(is_chain_start);
  if (n > 1) ge_qsort(Sort_Cell_List, static_cast<unsigned>(n), sizeof(fit_cell*), fit_carry_length_cmp);
  int member = 0;
  for (int k = 0; k < n; ++k) {
    if (k == 0) {
      Fit_Header(chip, "** CARRY CHAINS **");
      fit_rpt("Type             Member Length   Member Name: SUM, (CARRY)\n");
    }
    int guard = 0;
    // The guard counts every step, empty cells included, so a loop in the borrower links can't
    // print forever.
    for (const fit_cell* c = Sort_Cell_List[k]; c != nullptr && guard < 100000; c = c->borrower, ++guard) {
      const fit_cell* S = c->carry_partner;
      const std::uint32_t mode = S != nullptr ? fit_rpt_rdf(S->rdf_id)->mode_bits : 0;
      if (fit_is_empty(c))
        fit_rpt("NORMAL            ");
      else if (!(mode & DB_RDF_COUNTER))
        fit_rpt("ARITHMETIC        ");
      else
        fit_rpt((mode & DB_RDF_SYNC_CLR) ? "CLEARABLE COUNTER " : "UP/DOWN COUNTER   ");
      ++member;
      // A cell whose partner is missing or empty shows only its carry. An empty cell with a real
      // partner shows only the sum, closes the chain and restarts the numbering. With an empty
      // first partner and an empty last cell, three cells print as 1 (carry), 2 sum and carry, 3
      // sum.
      if (S == nullptr || fit_is_empty(S)) {
        fit_rpt("    %2d                     (%s)\n", member, top_name(c));
      } else if (fit_is_empty(c)) {
        fit_rpt("    %2d         %s\n\n", member, top_name(S));
        member = 0;
      } else {
        fit_rpt("    %2d         %s, ", member, top_name(S));
        fit_rpt("(%s)\n", top_name(c));
      }
    }
  }
  return chip;
}

// ---- Secondary-signal reach ------------------------------------------------------------------------

namespace {

// Sets a flag only if row and entry are in range; otherwise it raises an internal error and leaves
// the table alone. A line mark does not store source_column, because its entry index already is
// that column.
bool mark(int row, int entry, std::uint16_t flag, int source_column, bool line_mark) {
  if (row < 0 || row >= kRows || entry < 0 || entry >= kEntries) {
    fit_internal(FIT_I_ASSERT,
                 line_mark ? "row>=0 && row<10 && source_col>=0 && source_col<37" : "row>=0 && row<10 && col>=0 && col<37",
                 __LINE__, fit_source_name(__FILE__));
    return false;
  }
  secondary_source[row][entry].flags |= flag;
  if (!line_mark) secondary_source[row][entry].source_column = source_column;
  return true;
}

// Counts the reached positions of one source column for one kind of line.
struct reach {
  int left = 0, right = 0, first = -1, last = -1;
};

// Finds the positions in row r fed from column t and counts them on both sides; a LAB at t itself
// counts on both. For t = 10 with LABs 7, 10 and 12 plus the RAM block, first is 7, last is 18,
// left is 2 and right is 3.
reach reached(int r, int t, std::uint16_t bit) {
  std::vector<int> positions;
  for (int h = 0; h < 36; ++h)
    if ((secondary_source[r][h].flags & bit) && secondary_source[r][h].source_column == t) positions.push_back(h);
  const bool block = (secondary_source[r][kBlockEntry].flags & bit) && secondary_source[r][kBlockEntry].source_column == t;
  reach out;
  std::vector<int> all = positions;
  if (block) all.push_back(kBlockColumn);
  if (all.empty()) return out;
  out.first = *std::min_element(all.begin(), all.end());
  out.last = *std::max_element(all.begin(), all.end());
  for (int h : positions) {
    if (h >= out.first && h <= t) ++out.left;
    if (h >= t && h <= out.last) ++out.right;
  }
  if (block && t >= kBlockColumn) ++out.left;
  if (block && t < kBlockColumn) ++out.right;
  return out;
}

int check_line(const fit_cell* cell, int kind, int r, int t) {
  // Nothing on one side gives count 0 there, which passes even though the distance may be
  // negative. The right side is tested only if the left raised no message.
  const reach x = reached(r, t, kind == 1 ? 0x01 : 0x02);
  if (fit_weave_gen_secondary_msg(cell, kind, r, x.left, t - x.first)) return 1;
  return fit_weave_gen_secondary_msg(cell, kind, r, x.right, x.last - t);
}

}  // namespace

int fit_weave_secondarys_msg(int value) {
  clear_reach();
  const std::size_t n = std::strlen(fit_part_name);
  // Only type 108 parts whose name ends in "es", in either case, are checked. The length test must
  // stand before the two index expressions, which would otherwise read before a short name.
  if (ge_generic_part_type(fit_part_name) != 108 || n < 2 || std::tolower(static_cast<unsigned char>(fit_part_name[n - 2])) != 'e' ||
      std::tolower(static_cast<unsigned char>(fit_part_name[n - 1])) != 's')
    return value;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    const std::int32_t mux = fit_rpt_rdf(c->rdf_id)->mux;
    if (c->bme == nullptr || !c->bme->secondary_source || mux == 0) continue;
    // Each cell starts from an empty table, so marks left by the previous one can't add to its
    // counts.
    clear_reach();
    fit_weave_set_secondarys(c, fit_weave_source_column(c), mux);
    fit_weave_out_secondarys(c);
  }
  return value;
}

// Gives the column where the cell's signal starts. A pin with no column lies at a row end, 35 for
// position 4 and otherwise 0. The result 0 also stands for a cell with no usable placement.
int fit_weave_source_column(const fit_cell* c) {
  if (c->pin <= 0 || c->pin > fit_hdr().VPNum) return 0;
  const ddf_vp& p = fit_ddf.vp[c->pin];
  if (p.row == -1 && p.col == -1) return 0;
  if (p.col == -1) return ge_get_pin_position(c->pin, &fit_ddf) == 4 ? 35 : 0;
  if (p.row == -1) return p.col;
  if (c->rdfbits & RDFMC) return p.section;
  if (c->rdfbits & RDFURAM) return kBlockColumn;
  return 0;
}

namespace {

// One step of the walk below a routing element; `walked` holds the elements
// the walk has entered, so that a routing cycle ends it.
void walk_secondarys(const fit_cell* cell, int source_column, std::int32_t element, std::set<std::int32_t>& walked) {
  if (!fit_is_record(element, DBRT_MUX_ELEMENT)) return;
  const auto* e = db_rec<db_mux_element>(element);
  const int type = e->info_type;
  const std::int32_t* dests = db_tail<std::int32_t>(e);
  // The walk ends at an I/O element, unless it is the cell's own element, where the walk begins.
  if (element != fit_rpt_rdf(cell->rdf_id)->mux && (type == kHIO || type == kVIO)) return;
  for (int k = 0; k < e->count; ++k) {
    const std::int32_t d = dests[k];
    if (!fit_is_record(d, DBRT_MUX_ELEMENT)) continue;
    const auto* de = db_rec<db_mux_element>(d);
    const int row = de->info_row;
    switch (de->info_type) {
      // The signal now enters the row from this element's column. The parameter is a copy, so the
      // change reaches deeper steps but not the caller.
      case kMCSWAP: case kGV: source_column = de->info_column; break;
      case kRAMGV: source_column = kBlockColumn; break;
      case kPIA: case kRAMPIA: {
        const int entry = de->info_type == kRAMPIA ? kBlockEntry : de->info_column;
        const bool half = type == kHHL || type == kHHR, global = type == kGH || type == kFINPGH || type == kDCLKGH;
        if (half || global) {
          // Only a step straight from a row line into a LAB or RAM block entry is marked.
          if (fit_cell_feeds_lab_secondary(cell, row, entry)) mark(row, entry, half ? 0x02 : 0x01, source_column, false);
          mark(row, entry, half ? 0x08 : 0x04, source_column, false);
        }
        break;
      }
      case kGH: case kFINPGH: case kDCLKGH: mark(row, source_column, 0x10, source_column, true); break;
      case kHHL: case kHHR: mark(row, source_column, 0x20, source_column, true); break;
      default: break;
    }
    // Marking happens before this test, so a destination reached from two elements is marked for
    // both, though the walk goes below it once.
    if (walked.insert(d).second) walk_secondarys(cell, source_column, d, walked);
  }
}

}  // namespace

void fit_weave_set_secondarys(const fit_cell* cell, int source_column, std::int32_t element) {
  // The start element counts as entered, so a routing loop back to it is not walked again.
  std::set<std::int32_t> walked{element};
  walk_secondarys(cell, source_column, element, walked);
}

bool fit_cell_feeds_lab_secondary(const fit_cell* cell, int row, int entry) {
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o) {
    const fit_cell* p = *o;
    if ((p->rdfbits & RDFPIN) || (p->rdfbits & RDFPERIPH) || p->bme == nullptr) continue;
    // A RAM cell can match only entry 36. Its global-signal exclusions are tested on the driving
    // cell, while the LAB case below tests them on the fan-out cell.
    if (p->ram_rdf != 0) {
      if (p->bme->row != row + 1 || entry != kBlockEntry) continue;
      const bool clock = !(cell->rdfbits & RDFCLK) && (fit_rdf1_feeds_eq_of_rdf2(cell->rdf_id, p->rdf_id, 12, 1) ||
                                                        fit_rdf1_feeds_eq_of_rdf2(cell->rdf_id, p->rdf_id, 13, 1));
      const bool write = !(cell->rdfbits & RDFGLWE_CELL) && fit_rdf1_feeds_eq_of_rdf2(cell->rdf_id, p->rdf_id, 14, 1);
      if (clock || write) return true;
      continue;
    }
    // Placement rows and columns count from 1 and the table from 0, so entry 4 of row 2 is
    // compared with column 5 of row 3.
    if (p->bme->row != row + 1 || p->bme->col != entry + 1) continue;
    if ((p->bme->clk_src == cell && !(p->rdfbits & RDFSYN)) || (p->bme->clr_src == cell && !(p->rdfbits & RDFGLCLR_CELL)) ||
        (p->bme->aload_src == cell && !(p->rdfbits & RDFGLALOAD_CELL)))
      return true;
  }
  return false;
}

void fit_weave_out_secondarys(const fit_cell* cell) {
  for (int r = 0; r < kRows; ++r) {
    std::vector<int> sources;
    for (int t = 0; t < 36; ++t) {
      if (!(secondary_source[r][t].flags & 0x30)) continue;
      // At most four entry columns are checked per row; a further one raises an internal error and
      // is left out.
      if (sources.size() >= 4) {
        fit_internal(FIT_I_ASSERT, "index < 4", __LINE__, fit_source_name(__FILE__));
        continue;
      }
      sources.push_back(t);
    }
    int flag = 0;
    for (int t : sources) {
      // The first message ends the row, so a cell gets at most one message per row; the next row
      // starts afresh.
      if (flag) break;
      if (secondary_source[r][t].flags & 0x10) flag = check_line(cell, 1, r, t);
      if (!flag && (secondary_source[r][t].flags & 0x20)) flag = check_line(cell, 2, r, t);
    }
  }
}

// Reports when more positions are fed than the distance to the farthest one allows. At distance
// 15, four positions pass for kind 1, whose limit is 4, but are reported for kind 2, whose limit
// is 3. Returns 1 if a message was raised; row 2 is named as 'C'.
int fit_weave_gen_secondary_msg(const fit_cell* cell, int kind, int row, int count, int distance) {
  if (kind != 1 && kind != 2) return 0;
  int limit;
  if (distance < 0) limit = 0;
  else if (distance <= 6) limit = 6;
  else if (distance <= 13) limit = 4;
  else if (distance <= 24) limit = kind == 1 ? 4 : 3;
  else if (distance <= 30) limit = 3;
  else limit = kind == 1 ? 2 : 3;
  if (count <= limit) return 0;
  fit_locate(cell->rdf_id);
  fit_msg(FIT_E_SECONDARY_REACH, cell->name != nullptr ? cell->name : "", 'A' + row);
  cmp_register_fitter_continue_msg(FIT_E_SECONDARY_REACH);
  return 1;
}
