// Routing load distribution of Weave parts: before any delay is computed,
// every connection of the fitted design is walked through the routing
// elements the fitter chose, and each line records how many loads hang at
// each position along it and where it is driven; the I/O pins set how far
// each corner's peripheral buses reach.  The line models read the records;
// SN_LOAD_DIST_DUMP prints them as a picture.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <map>

#include "cmpw/cmp.h"
#include "genlib/ge_pinclass.h"
#include "simnet/sn_internal.h"

// sn_preprocess_load_information drives the work: it clears old state, numbers the parts, sizes
// the tables, takes the peripheral-bus extents from the I/O cells and then goes through each
// resource's equations slot by slot. Literals become connections that are classified, checked
// against the fan-in lists and searched for by the recursive sn_trace_mux. As a found path
// unwinds, sn_add_routing_loads writes load and drive positions into the tables. The extents must
// be final before the first bus table is created, because they fix both its size and its
// positions. The state is shared at file level, so a new run frees the tables of the previous one.
std::vector<std::vector<std::unique_ptr<sn_load_distribution>>> sn_routing_load_distributions;
// Half-open id range: an element's table sits at id - sn_first_mux. Ids inside the range that are
// not elements keep a null entry.
std::int32_t sn_first_mux = 0, sn_last_mux = 0;
// Highest pin location seen on each side of each corner, shared by all parts. -1 means no pin
// there; 0 is a real location, so it cannot serve as the empty value.
int sn_pbus_tlx = -1, sn_pbus_tly = -1, sn_pbus_trx = -1, sn_pbus_try = -1, sn_pbus_blx = -1, sn_pbus_bly = -1,
    sn_pbus_brx = -1, sn_pbus_bry = -1;

namespace {

// Capacity of one fan-in list. A list that runs full raises an error and the connection is
// dropped, so these bounds must not be below what a LAB or memory row can take in.
constexpr int kLabSources = 41, kRamSources = 21;

// Per part: the fan-in list of each LAB and of each memory-block row.
std::vector<std::vector<std::array<sn_fanin_entry, kLabSources>>> lab_lists;
std::vector<std::vector<std::array<sn_ram_fanin_entry, kRamSources>>> ram_lists;
// Maps a part's record id to its position in database order, the index used for sn_ddf and the
// tables. It is filled only while preprocessing runs.
std::map<std::int32_t, int> part_indexes;

const db_mux_element* element(std::int32_t id) { return db_rec<db_mux_element>(id); }
int kind_of(std::int32_t id) { return id > 0 ? element(id)->info_type : SN_MT_NONE; }
const db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
const ddf* device(int part) { return sn_ddf[static_cast<std::size_t>(part)]; }

bool is_bus(int kind) {
  return (kind >= SN_MT_PCLK && kind <= SN_MT_PCE) || kind == SN_MT_SPOE || kind == SN_MT_SPCE;
}
bool is_row_line(int kind) { return kind == SN_MT_GH || kind == SN_MT_FINPGH || kind == SN_MT_DCLKGH || kind == SN_MT_FINP; }

int pin_side(std::int32_t rdf, int part) { return sn_pin_side(rdf, device(part)); }
int pin_quadrant(std::int32_t rdf, int part) { return sn_pin_quadrant(rdf, device(part)); }
int pin_location(std::int32_t rdf, int part) { return sn_pin_location(rdf, device(part)); }

int part_index_of(std::int32_t part_id) {
  const auto it = part_indexes.find(part_id);
  if (it != part_indexes.end()) return it->second;
  sn_internal_error(SN_I_TEXT, sn_call_string("Illegal Part Number: %d", part_id));
  return -1;
}

// The element of a cell; 0 after reporting that it has none.
std::int32_t cell_element(std::int32_t rdf) {
  const std::int32_t element = sn_cell_element(rdf);
  if (element == 0) sn_internal_error(SN_I_TEXT, sn_call_string("No mux for DBT ID:%d", rdf));
  return element;
}

// The start of each peripheral-bus segment (top-left, bottom-left,
// top-right, bottom-right).
std::array<int, 4> pbus_segments() {
  // An extent is a highest location, so each side takes extent + 1 places and a corner takes both
  // extents + 2. With tlx 3, tly 2, blx 1 and bly 0, the bottom-left segment starts at 7 and the
  // top-right one at 10.
  const int t = sn_pbus_tlx + sn_pbus_tly + 2;
  const int u = t + sn_pbus_blx + sn_pbus_bly + 2;
  const int v = u + sn_pbus_trx + sn_pbus_try + 2;
  return {0, t, u, v};
}

// One literal's path to be walked: source and dest are cell ids, slot is the input equation it
// came from, and part is an index, not a record id.
struct connection {
  std::int32_t source, dest;
  int slot, used_as, global, part;
};

// The use code and global flag of a connection into a slot.
void classify(connection& k, bool memory, bool inverted, bool single_literal) {
  // Memory connections take their global flag from the source cell and keep used_as 0, so they
  // never end on a peripheral bus. Logic connections take the flag from the destination cell, and
  // the use codes come in pairs, odd for true and even for inverted: an inverted slot 3 gives 6.
  const std::uint32_t dest_bits = cell(k.dest)->rdf_bits, source_bits = cell(k.source)->rdf_bits;
  k.used_as = 0;
  k.global = 0;
  if (memory) {
    if (k.slot == 1 || k.slot == 2) k.global = (source_bits & (RDFPIN | RDFINP | RDFCLK)) != 0;
    if (k.slot == 3) k.global = (source_bits & 0x800u) != 0;
  } else {
    switch (k.slot) {
      case 2: k.used_as = inverted ? 4 : 3; k.global = (dest_bits & RDFSYN) != 0; break;
      case 3: k.used_as = inverted ? 6 : 5; k.global = (dest_bits & RDFGLCLR_CELL) != 0; break;
      case 4: k.global = (dest_bits & RDFGLPRE_CELL) != 0; break;
      case 5: k.used_as = inverted ? 8 : 7; break;
      case 7: k.global = (dest_bits & RDFGLALOAD_CELL) != 0; break;
      case 10: k.used_as = inverted ? 2 : 1; k.global = (dest_bits & RDFGLOE_CELL) != 0; break;
      default: break;
    }
  }
  // A signal that is part of a larger expression cannot arrive on a global line, so the flag
  // survives only for a lone literal.
  if (!single_literal) k.global = 0;
}

// Whether the connection was counted already for this LAB or memory row;
// records it when not.  False after a full list was reported.
bool seen_before(const connection& k, const sn_resource_entry& e, bool memory, bool* full) {
  *full = false;
  if (memory) {
    const int row = element(cell(k.dest)->mux)->info_row;
    auto& lists = ram_lists[static_cast<std::size_t>(k.part)];
    // A row outside the table is not remembered, so such a connection counts as new each time.
    if (row < 0 || row >= static_cast<int>(lists.size())) return false;
    auto& list = lists[static_cast<std::size_t>(row)];
    if (sn_locate_in_ram_fanin_list(list.data(), k.source, k.global)) return true;
    if (!sn_add_to_ram_fanin_list(list.data(), k.source, k.global)) {
      sn_internal_error(SN_I_TEXT, sn_call_string("Unable to add ram load from %d", k.source));
      *full = true;
    }
    return false;
  }
  if (e.lab < 0) return false;
  auto& list = lab_lists[static_cast<std::size_t>(k.part)][static_cast<std::size_t>(e.lab)];
  const std::int32_t mc = cell(k.dest)->mc;
  if (sn_locate_in_fanin_list(list.data(), k.source, k.global, mc, k.slot)) return true;
  if (!sn_add_to_fanin_list(list.data(), k.source, k.global, mc)) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Unable to add load from %d", k.source));
    *full = true;
  }
  return false;
}

// Finds the path between two cells and lets sn_trace_mux record the loads. A global connection
// without a found path is charged straight to the source element; any other one is an error unless
// the two cells need no routing between them.
void trace_connection(const connection& k) {
  const std::int32_t dest_element = cell_element(k.dest);
  if (dest_element == 0) return;
  const std::int32_t source_element = cell_element(k.source);
  if (source_element == 0) return;
  const int io = (cell(k.dest)->rdf_bits & 0x80000001u) != 0;
  // The destination is the first "next" element, so a line at the very end of the path still has
  // something to be positioned against.
  std::int32_t next = dest_element;
  if (sn_trace_mux(source_element, dest_element, k.dest, k.used_as, k.global, k.part, &next, source_element, io, 0))
    return;
  if (k.global) {
    sn_add_routing_loads(source_element, dest_element, k.dest, source_element, k.part, 1);
    return;
  }
  const db_mux_element* s = element(source_element);
  const db_mux_element* d = element(dest_element);
  // No path is expected between a lending cell and its borrower, or between elements at the same
  // row and column.
  if ((cell(k.dest)->lender != 0 && cell(k.source)->borrower != 0) ||
      (s->info_row == d->info_row && s->info_column == d->info_column))
    return;
  sn_internal_error(SN_I_NO_PATH, sn_call_string("sn_trace_mux(%d->%d, %d->%d) path not found", k.source,
                                                 source_element, k.dest, dest_element));
}

// Every connection into one slot of a resource's cell.
void trace_slot(const sn_resource_entry& e, int slot, std::int32_t eq, bool memory) {
  // Ids up to DB_FIRST_ID are treated as an empty slot.
  if (eq <= DB_FIRST_ID) return;
  const db_db_equation* equation = db_rec<db_db_equation>(eq);
  for (int t = 0; t < equation->count; ++t) {
    const std::int32_t term = db_tail<std::int32_t>(equation)[t];
    if (!db_is_valid_record(DB_ABS(term))) continue;
    // A negative id stands for inversion. The signs of term and factor combine, so a negative
    // factor in a negative term counts as true.
    bool inverted = term < 0;
    const db_pterm* p = db_rec<db_pterm>(DB_ABS(term));
    for (int f = 0; f < p->count; ++f) {
      const std::int32_t factor = db_tail<std::int32_t>(p)[f];
      if (!db_is_valid_record(DB_ABS(factor)) || db_ptr(factor)->type != DBRT_RDF) continue;
      if (factor < 0) inverted = !inverted;
      connection k{DB_ABS(factor), e.rdf_id, slot, 0, 0, part_index_of(cell(e.rdf_id)->part)};
      if (k.part < 0) return;
      // Connections inside one LAB use no routing elements and put no load on a line.
      if (!memory && sn_rdfs_in_same_lab(k.source, k.dest, k.part)) continue;
      // Both counts must be exactly 2 for the connection to pass as a lone literal and keep its
      // global flag.
      classify(k, memory, inverted, equation->count == 2 && p->count == 2);
      bool full = false;
      // After a full list the error is already reported; the connection is skipped rather than
      // counted without a record.
      if (seen_before(k, e, memory, &full) || full) continue;
      trace_connection(k);
    }
  }
}

// Needs sn_part_count and the device data. Entries start zeroed, and source 0 is what marks a free
// place in a list.
void reset_lists() {
  lab_lists.assign(static_cast<std::size_t>(sn_part_count), {});
  ram_lists.assign(static_cast<std::size_t>(sn_part_count), {});
  for (int p = 0; p < sn_part_count; ++p) {
    const ddf* d = device(p);
    // One list per LAB, rows times columns of them; a resource's lab number indexes this directly.
    lab_lists[static_cast<std::size_t>(p)].assign(
        static_cast<std::size_t>(std::max(0, d->aux_hdr.rows * d->aux_hdr.columns)), {});
    ram_lists[static_cast<std::size_t>(p)].assign(static_cast<std::size_t>(std::max<int>(0, d->aux_hdr.rows)), {});
  }
}

}  // namespace

void sn_free_load_information() {
  sn_routing_load_distributions.clear();
  lab_lists.clear();
  ram_lists.clear();
  part_indexes.clear();
  sn_first_mux = sn_last_mux = 0;
  sn_pbus_tlx = sn_pbus_tly = sn_pbus_trx = sn_pbus_try = sn_pbus_blx = sn_pbus_bly = sn_pbus_brx = sn_pbus_bry = -1;
}

// Returns null for ids outside the element range, for unknown parts and for lines that carry no
// load. The table stays owned here, and the pointer dies with sn_free_load_information.
sn_load_distribution* sn_load_distribution_of(std::int32_t line, int part) {
  if (line < sn_first_mux || line >= sn_last_mux || part < 0 ||
      part >= static_cast<int>(sn_routing_load_distributions.size()))
    return nullptr;
  return sn_routing_load_distributions[static_cast<std::size_t>(part)][static_cast<std::size_t>(line - sn_first_mux)]
      .get();
}

int sn_preprocess_load_information() {
  sn_free_load_information();
  int index = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    part_indexes[p] = index++;
  for (std::int32_t m = db_find_next_record(0, DBRT_MUX_ELEMENT); m != 0; m = db_find_next_record(m, DBRT_MUX_ELEMENT)) {
    if (sn_first_mux == 0) sn_first_mux = m;
    // Relies on records coming in ascending id order, so that the last one visited ends the range.
    sn_last_mux = m + 1;
  }
  sn_routing_load_distributions.resize(static_cast<std::size_t>(sn_part_count));
  for (auto& per_part : sn_routing_load_distributions)
    per_part.resize(static_cast<std::size_t>(sn_last_mux - sn_first_mux));
  reset_lists();
  // This pass must come before any tracing: a bus table created earlier would be sized with
  // unfinished extents, and positions found later could fall outside it.
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* c = cell(r);
    if ((c->rdf_bits & 0x80000001u) == 0 || (c->mode_bits & (DB_RDF_UNUSED_INPUT | DB_RDF_IS_EMPTY)) || c->mux == 0)
      continue;
    // An element with neither row nor column has no place on the device, hence no pin location to
    // record.
    if (element(c->mux)->info_column == -1 && element(c->mux)->info_row == -1) continue;
    const int part = part_index_of(c->part);
    if (part >= 0) sn_record_pbus_spot(r, part);
  }
  for (const sn_resource_entry& e : sn_resource) {
    if (e.rdf_id == 0) continue;
    mdp_AdvanceClock();
    const db_rdf* c = cell(e.rdf_id);
    if (c->ram_rdf != 0) {
      const db_rdf_ram* ram = db_rec<db_rdf_ram>(c->ram_rdf);
      // Memory cells keep their 17 equations in a separate record instead of in input_eqs.
      for (int slot = 0; slot < 17; ++slot) trace_slot(e, slot, ram->source_eqs[slot], true);
    } else {
      for (int slot = 0; slot < DB_MAXIMUM_RESOURCE_EQS; ++slot) trace_slot(e, slot, c->input_eqs[slot], false);
    }
  }
  part_indexes.clear();
  // Errors do not stop the walk; they only turn the result to 0 at the end, so one run can report
  // several.
  return sn_error_reported() ? 0 : 1;
}

// Depth-first search from id through the fan-out lists. On success *next holds this element when
// the call returns, so the caller sees the element that follows it on the path. For source S, line
// L and destination P, the call for L records a load with next P and parent S, then hands L back
// to S.
int sn_trace_mux(std::int32_t id, std::int32_t target, std::int32_t dest_rdf, int used_as, int global, int part,
                 std::int32_t* next, std::int32_t parent, int io, int depth) {
  if (id <= DB_FIRST_ID) {
    sn_internal_error(SN_I_NO_PATH, sn_call_string("sn_trace_mux(%d, %d)  %d is illegal", id, target, id));
    return 0;
  }
  db_record* record = db_ptr(id);
  // The bit marks elements on the current path. Meeting one again means a loop, which would
  // otherwise recurse without end. The bit belongs to the outer call, so it is left set here.
  if (record->flags & 1u) {
    sn_internal_error(SN_I_NO_PATH, sn_call_string("sn_trace_mux(%d, %d)  tracing flags - illegal", id, target));
    return 0;
  }
  record->flags |= 1u;
  const db_mux_element* m = element(id);
  const db_mux_element* t = element(target);
  const bool same_row = m->info_row == t->info_row, same_column = m->info_column == t->info_column;
  const int kind = m->info_type;
  bool found = false;
  // These cases decide whether the path may end here. Many accept an element by row, column or use
  // code rather than by identity with the target.
  switch (kind) {
    case SN_MT_MCELL:
    case SN_MT_PIA: found = same_row && same_column; break;
    case SN_MT_RAMPIA: found = same_row && cell(dest_rdf)->ram_rdf != 0; break;
    case SN_MT_HIO:
    case SN_MT_VIO: found = used_as == 0 && id == target; break;
    case SN_MT_FINPGH:
    case SN_MT_DCLKGH: found = same_row && global && io == 0; break;
    case SN_MT_PCLK:
    case SN_MT_PCLR:
    case SN_MT_POE:
    case SN_MT_PCE: found = used_as != 0 && m->used_as == used_as && io != 0; break;
    case SN_MT_SPOE:
    case SN_MT_SPCE: {
      const int side = pin_side(dest_rdf, part);
      // A pin on side 3 or 4 is reached by a bus in its row, a pin on side 1 or 2 by one in its
      // column.
      found = used_as != 0 && m->used_as == used_as &&
              (((side == 3 || side == 4) && same_row) || ((side == 1 || side == 2) && same_column));
      break;
    }
    default: break;
  }
  // I/O elements are expanded only as the start of a path, so a route cannot run through one pin
  // to reach another.
  if (!found && !(depth > 0 && (kind == SN_MT_HIO || kind == SN_MT_VIO)))
    for (std::int32_t k = 0; k < m->count && !found; ++k)
      found = sn_trace_mux(db_tail<std::int32_t>(m)[k], target, dest_rdf, used_as, global, part, next, id, io,
                           depth + 1) != 0;
  if (found) {
    const bool line = kind == SN_MT_GH || kind == SN_MT_FINPGH || kind == SN_MT_DCLKGH || kind == SN_MT_HHL ||
                      kind == SN_MT_HHR || kind == SN_MT_GV || kind == SN_MT_RAMGV || kind == SN_MT_PCLK ||
                      kind == SN_MT_PCLR || kind == SN_MT_POE || kind == SN_MT_SPOE || kind == SN_MT_SPCE;
    // A PCE bus that leads into a FINPBUF is only passed through and gets no load of its own.
    if (line || (kind == SN_MT_PCE && kind_of(*next) != SN_MT_FINPBUF))
      sn_add_routing_loads(id, *next, dest_rdf, parent, part, global);
  }
  // Cleared on success and failure alike; a bit left set would make later searches through this
  // element report a loop.
  db_ptr(id)->flags &= ~1u;
  if (found) *next = id;
  return found ? 1 : 0;
}

// Adds one connection to a line's table, creating the table on first use. Returns 0 when the line,
// the table or a position is invalid, leaving the loads unchanged.
int sn_add_routing_loads(std::int32_t line, std::int32_t next, std::int32_t dest_rdf, std::int32_t parent, int part,
                         int global) {
  if (line < sn_first_mux || line >= sn_last_mux) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Mux %d is out of range in sn_add_routing_loads", line));
    return 0;
  }
  auto& slot = sn_routing_load_distributions[static_cast<std::size_t>(part)][static_cast<std::size_t>(line - sn_first_mux)];
  // The reference stays valid across this call, since only the pointer inside the slot is replaced
  // and the outer vectors keep their size.
  if (slot == nullptr && sn_create_load_distribution_table(line, part) <= 0) return 0;
  sn_load_distribution& r = *slot;
  const int f = sn_get_fanout_position(line, dest_rdf, next, part, r.size);
  const int s = sn_get_fanin_position(line, parent, part, r.size);
  if (f < 0 || f >= r.size) {
    sn_internal_error(SN_I_ASSERTION, "fanout >= 0 && fanout < size", "snmodel", __LINE__);
    return 0;
  }
  if (s < 0 || s >= r.size) {
    sn_internal_error(SN_I_ASSERTION, "fanin >= 0 && fanin < size", "snmodel", __LINE__);
    return 0;
  }
  const int next_kind = kind_of(next);
  // A driven routing line is one load however many connections pass through it, so its place is
  // set to 1. Other destinations add up, and load_count grows in both cases.
  if (next_kind >= SN_MT_GH && next_kind <= SN_MT_FINP)
    r.loads[static_cast<std::size_t>(f)] = 1;
  else
    ++r.loads[static_cast<std::size_t>(f)];
  ++r.load_count;
  r.fanin_position = s;
  // Starts at 1 and falls to 0 for good with the first connection that is not global.
  if (!global) r.global_only = 0;
  return 1;
}

// Positions on a row line are 0 for the left pin, 1 for the left bus, column + 2, then right bus,
// right pin and memory at the end. With 24 columns the size is 29: columns take 2 to 25, and 26,
// 27 and 28 follow. Column lines use rows in the same way, and half-row lines cover n / 2 columns.
int sn_create_load_distribution_table(std::int32_t line, int part) {
  const ddf* d = device(part);
  const int kind = kind_of(line), n = d->aux_hdr.columns;
  int size = 0;
  if (is_row_line(kind))
    size = n + 5;
  else if (kind == SN_MT_HHL || kind == SN_MT_HHR)
    size = n / 2 + 5;
  else if (kind == SN_MT_GV || kind == SN_MT_RAMGV)
    size = d->aux_hdr.rows + 5;
  else if (is_bus(kind))
    size = sn_pbus_tlx + sn_pbus_tly + sn_pbus_blx + sn_pbus_bly + sn_pbus_trx + sn_pbus_try + sn_pbus_brx +
           sn_pbus_bry + 8;
  else {
    sn_internal_error(SN_I_TEXT, sn_call_string("Illegal mux type in sn_create_load_distribution_table %d", line));
    return 0;
  }
  auto r = std::make_unique<sn_load_distribution>();
  r->size = size;
  r->loads.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
  r->global_only = 1;
  sn_routing_load_distributions[static_cast<std::size_t>(part)][static_cast<std::size_t>(line - sn_first_mux)] =
      std::move(r);
  return size;
}

int sn_get_fanout_position(std::int32_t line, std::int32_t dest_rdf, std::int32_t next, int part, int size) {
  const int kind = kind_of(line), n = device(part)->aux_hdr.columns;
  if (is_bus(kind)) {
    const int side = pin_side(dest_rdf, part), q = pin_quadrant(dest_rdf, part), r = pin_location(dest_rdf, part);
    const auto seg = pbus_segments();
    // The corner lies in the middle of its segment: one side counts down towards it, the other up
    // from it. With tlx 3, location 3 on side 1 goes to 0, location 0 to 3, and location 0 on side
    // 3 to 4.
    if (side == 1 && q == 1) return sn_pbus_tlx - r;
    if (side == 3 && q == 1) return sn_pbus_tlx + r + 1;
    if (side == 2 && q == 3) return seg[1] + sn_pbus_blx - r;
    if (side == 3 && q == 3) return seg[1] + sn_pbus_blx + 1 + r;
    if (side == 1 && q == 2) return seg[2] + sn_pbus_trx - r;
    if (side == 4 && q == 2) return seg[2] + sn_pbus_trx + 1 + r;
    if (side == 2 && q == 4) return seg[3] + sn_pbus_brx - r;
    if (side == 4 && q == 4) return seg[3] + sn_pbus_brx + 1 + r;
    sn_internal_error(SN_I_TEXT, sn_call_string("Finding fanout for pbus %d failed.", line));
    return 0;
  }
  const int next_kind = kind_of(next);
  if (next_kind == SN_MT_RAMPIA || next_kind == SN_MT_RAMBIT) return size - 1;
  if (next_kind == SN_MT_HIO || next_kind == SN_MT_VIO) {
    const int side = pin_side(dest_rdf, part);
    // Sides 1 and 3 are the top and left ends, which use place 0; the bottom and right ends use
    // size - 2.
    return side == 1 || side == 3 ? 0 : size - 2;
  }
  if (is_bus(next_kind)) {
    const int q = pin_quadrant(dest_rdf, part);
    // Quadrants 1 and 3 form the left half, so their buses hang next to the left pin place.
    if (q == 1 || q == 3) return 1;
    if (q == 2 || q == 4) return size - 3;
    sn_internal_error(SN_I_TEXT, sn_call_string("Bad pin position for periph mux %d, rdf %d", line, dest_rdf));
    return 0;
  }
  const db_mux_element* e = element(next);
  const int at = (kind == SN_MT_GV || kind == SN_MT_RAMGV ? e->info_row : e->info_column) + 2;
  // The right half-row line starts at column n / 2. With 8 columns, column 6 becomes 8 - 4 = 4.
  return kind == SN_MT_HHR ? at - n / 2 : at;
}

int sn_get_fanin_position(std::int32_t line, std::int32_t parent, int part, int size) {
  const int kind = kind_of(line), n = device(part)->aux_hdr.columns;
  // The drive position of a bus is not tracked; 0 only satisfies the range check in the caller.
  if (is_bus(kind)) return 0;
  const db_mux_element* p = element(parent);
  if (kind == SN_MT_GV) {
    if (p->info_row != -1) return p->info_row + 2;
    // A parent without a source cell falls to the far end, like a pin on any side but the top.
    return p->source_rdf != 0 && pin_side(p->source_rdf, part) == 1 ? 0 : size - 2;
  }
  // A RAMGV driver enters at the middle of the row, whatever its own column says, so it must be
  // tested before the column.
  if (p->info_type == SN_MT_RAMGV) return n / 2 + 2;
  // Column -1 marks a driver without a column (an I/O cell or a memory
  // bit); it is tested before an HHR line shifts the column to its half,
  // so a swap multiplexer in the left partner column n/2 - 1 enters the
  // right half-row line at position 1, as the line models read it, rather
  // than being taken for a pin.
  if (p->info_column != -1) return (kind == SN_MT_HHR ? p->info_column - n / 2 : p->info_column) + 2;
  if (p->info_type == SN_MT_RAMBIT) return size - 1;
  return p->source_rdf != 0 && pin_side(p->source_rdf, part) == 3 ? 0 : size - 2;
}

int sn_record_pbus_spot(std::int32_t rdf, int part) {
  const int side = pin_side(rdf, part), q = pin_quadrant(rdf, part), r = pin_location(rdf, part);
  int* extent = nullptr;
  if (side == 1 && q == 1) extent = &sn_pbus_tlx;
  if (side == 1 && q == 2) extent = &sn_pbus_trx;
  if (side == 3 && q == 1) extent = &sn_pbus_tly;
  if (side == 3 && q == 3) extent = &sn_pbus_bly;
  if (side == 2 && q == 3) extent = &sn_pbus_blx;
  if (side == 2 && q == 4) extent = &sn_pbus_brx;
  if (side == 4 && q == 2) extent = &sn_pbus_try;
  if (side == 4 && q == 4) extent = &sn_pbus_bry;
  if (extent == nullptr) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Recording p-bus spot for %d failed.", rdf));
    return 0;
  }
  *extent = std::max(*extent, r);
  return 1;
}

int sn_locate_in_fanin_list(const sn_fanin_entry* list, std::int32_t source, std::int32_t global, std::int32_t mc,
                            int slot) {
  // Control slots match on the source alone and count once per LAB. Other slots must also agree in
  // global flag and macrocell, so a source feeding two macrocells is counted for each.
  const bool control = slot == 2 || slot == 3 || slot == 7;
  for (int k = 0; k < kLabSources; ++k)
    if (list[k].source == source && (control || (list[k].global == global && list[k].mc == mc))) return 1;
  return 0;
}

int sn_add_to_fanin_list(sn_fanin_entry* list, std::int32_t source, std::int32_t global, std::int32_t mc) {
  // Fills the first free place, so used entries stay packed at the front. It does not look for
  // duplicates; the caller must locate first.
  for (int k = 0; k < kLabSources; ++k)
    if (list[k].source == 0) {
      list[k] = {source, global, mc};
      return 1;
    }
  return 0;
}

int sn_locate_in_ram_fanin_list(const sn_ram_fanin_entry* list, std::int32_t source, std::int32_t global) {
  for (int k = 0; k < kRamSources; ++k)
    if (list[k].source == source && list[k].global == global) return 1;
  return 0;
}

int sn_add_to_ram_fanin_list(sn_ram_fanin_entry* list, std::int32_t source, std::int32_t global) {
  for (int k = 0; k < kRamSources; ++k)
    if (list[k].source == 0) {
      list[k] = {source, global};
      return 1;
    }
  return 0;
}

int sn_rdfs_in_same_lab(std::int32_t a, std::int32_t b, int part) {
  const db_rdf* x = cell(a);
  const db_rdf* y = cell(b);
  if (x->ram_rdf != 0 || y->ram_rdf != 0 || (x->rdf_bits & 0x80000001u) || (y->rdf_bits & 0x80000001u)) return 0;
  // Guards the division below.
  const int per_lab = device(part)->hdr.MaxMC;
  if (per_lab <= 0) return 0;
  // Macrocell numbers start at 1. With 8 per LAB, 8 falls in LAB 0 and 9 in LAB 1.
  return (x->mc - 1) / per_lab == (y->mc - 1) / per_lab ? 1 : 0;
}

// --- The picture ------------------------------------------------------------------------------------

namespace {

constexpr int kLinesPerPage = 52;

void picture_header(std::FILE* f, int part, int w) {
  std::fprintf(f, "Part number %d\n\n", part + 1);
  std::fputs("ID\t\tTYPE\tROW/COL\tINDEX\tFAN-IN POS\tL/T Pin\t\tL-PBUS\t", f);
  for (int k = 0; k < w; ++k) std::fprintf(f, "%d\t", k);
  std::fputs("R-PBUS\tR/B Pin\t\tRAM\n\n", f);
}

void picture_line(std::FILE* f, std::int32_t id, const sn_load_distribution& r, int n, int w) {
  const db_mux_element* e = element(id);
  const int kind = e->info_type;
  std::fprintf(f, "%d\t", id);
  if (id < 1000) std::fputc('\t', f);
  // This string is used as the format, so every variant must take exactly two integers: the row or
  // column, then the index.
  const char* text = "GH\t\t%d\t\t%d\t\t";
  switch (kind) {
    case SN_MT_FINPGH: text = "FAST GH\t%d\t\t%d\t\t"; break;
    case SN_MT_DCLKGH: text = "CLK GH\t%d\t\t%d\t\t"; break;
    case SN_MT_HHL: text = "HHL\t\t%d\t\t%d\t\t"; break;
    case SN_MT_HHR: text = "HHR\t\t%d\t\t%d\t\t"; break;
    case SN_MT_GV: text = "GV\t\t%d\t\t%d\t\t"; break;
    case SN_MT_RAMGV: text = "RAM GV\t%d\t\t%d\t\t"; break;
    case SN_MT_FINP: text = "GL FINP\t%d\t\t%d\t\t"; break;
    default: break;
  }
  const bool column_line = kind == SN_MT_GV || kind == SN_MT_RAMGV;
  std::fprintf(f, text, column_line ? e->info_column : e->info_row, e->info_index);
  // The places of an HHR table begin at column n / 2, so its output is moved right by that much.
  const int o = kind == SN_MT_HHR ? n / 2 : 0;
  if (r.fanin_position == 0)
    std::fputs(kind == SN_MT_GV ? "TOP PIN\t\t\t" : "LEFT PIN\t\t", f);
  else if (r.fanin_position == r.size - 2)
    std::fputs(kind == SN_MT_GV ? "BOT PIN\t\t\t" : "RT PIN\t\t\t", f);
  else if (r.fanin_position == r.size - 1)
    std::fputs("RAM\t\t\t\t", f);
  else if (kind == SN_MT_FINPGH || kind == SN_MT_DCLKGH)
    std::fputs("FINP\t\t\t\t", f);
  else
    std::fprintf(f, "%d\t\t\t\t", r.fanin_position - 1 + o);
  auto load = [&r](int k) { return r.loads[static_cast<std::size_t>(k)]; };
  std::fprintf(f, "%d\t\t%d\t\t", load(0), load(1));
  for (int k = 0; k < o; ++k) std::fputc('\t', f);
  for (int k = 2; k <= r.size - 4; ++k) std::fprintf(f, "%d\t", load(k));
  for (int k = r.size - 3 + o; k <= w; ++k) std::fputc('\t', f);
  std::fprintf(f, "\t%d\t\t\t%d\t\t%d\n", load(r.size - 3), load(r.size - 2), load(r.size - 1));
}

void picture_bus(std::FILE* f, std::int32_t id, const sn_load_distribution& r) {
  std::fprintf(f, "%d\t", id);
  if (id < 1000) std::fputc('\t', f);
  switch (element(id)->info_type) {
    case SN_MT_PCLK: std::fputs("PCLK\t", f); break;
    case SN_MT_PCLR: std::fputs("PCLR\t", f); break;
    case SN_MT_POE: std::fputs("POE\t", f); break;
    case SN_MT_PCE: std::fputs("PCLK_EN ", f); break;
    case SN_MT_SPOE: std::fputs("SP OE\t", f); break;
    default: std::fputs("SP CE\t", f); break;
  }
  // The order must match pbus_segments, since the loads are read straight through the table from
  // one segment to the next.
  const char* const labels[] = {"  TOP_LEFT: ", "  BOT_LEFT: ", "  TOP_RT: ", "  BOT_RT: "};
  const int lengths[] = {sn_pbus_tlx + sn_pbus_tly + 2, sn_pbus_blx + sn_pbus_bly + 2, sn_pbus_trx + sn_pbus_try + 2,
                         sn_pbus_brx + sn_pbus_bry + 2};
  int at = 0;
  for (int s = 0; s < 4; ++s) {
    std::fputs(labels[s], f);
    for (int k = 0; k < lengths[s] && at < r.size; ++k, ++at) std::fprintf(f, "%d\t", r.loads[static_cast<std::size_t>(at)]);
  }
  std::fputc('\n', f);
}

}  // namespace

void sn_dump_load_distribution_picture(const char* path) {
  // The handle closes the file on every return, and the deleter is not run for a failed open.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "w"), std::fclose);
  if (file == nullptr) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Can't open %s for write", path));
    return;
  }
  int j = 0;
  // j counts parts in the same database order as preprocessing did, so it matches the table index.
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART), ++j) {
    if (j >= sn_part_count) break;
    const ddf* d = device(j);
    // Column lines have one place per row, so the width is the larger of the two dimensions.
    const int n = d->aux_hdr.columns, w = std::max<int>(d->aux_hdr.columns, d->aux_hdr.rows);
    int counter = 0;
    for (std::int32_t m = db_find_next_record(0, DBRT_MUX_ELEMENT); m != 0;
         m = db_find_next_record(m, DBRT_MUX_ELEMENT)) {
      if (element(m)->part != p) continue;
      const sn_load_distribution* r = sn_load_distribution_of(m, j);
      if (r == nullptr) continue;
      const int kind = element(m)->info_type;
      if (is_bus(kind)) {
        if (counter != 0) ++counter;
        picture_bus(file.get(), m, *r);
        continue;
      }
      // A count of 0 asks for a header before the next routing line.
      if (counter == 0) {
        picture_header(file.get(), j, w);
        counter = 1;
      } else if (++counter == kLinesPerPage) {
        counter = 0;
      }
      picture_line(file.get(), m, *r, n, w);
    }
    std::fputc(13, stdout);
  }
}
