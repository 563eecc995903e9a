// Product-term allocation: what each of the sixteen product-term positions
// of every logic cell carries.  The control functions take their positions
// first, then each cell's sum of products is placed (keeping word lines and
// shareable expanders where it can, giving them up where it must, and in
// part mode spilling into its lender chain), the types are completed and
// checked, and the result is written into the RDF records.

#include <algorithm>
#include <map>
#include <set>

#include "cmpw/cmp.h"
#include "genlib/ge_ddf.h"
#include "logsyn/ls.h"
#include "ptaw/pta_internal.h"

// Works on a table of cells copied from the RDF records, with per-position arrays for what is
// taken and what is reserved. An entry point opens the device description, builds and links the
// table, runs the steps in allocate and lets pta_end drop everything. Control terms are marked
// before sums, since a sum avoids positions already claimed; types are completed only when both
// are placed. Whole-design and single-cell runs ignore lenders and compute pterms_required,
// whereas a part run lets sums overflow into lenders and leaves that field alone. The packing
// function at the end stands apart and edits the records directly.
ddf pta_ddf{};
// Cells are held by pointer because partner, lender and companion links are raw pointers between
// them, which must stay valid while the vector grows.
std::vector<std::unique_ptr<pta_cell>> pta_cells;
int pta_cell_cnt = 0;
// 0 only in part mode. Besides switching lending off, 1 lets unused sum positions of small cells
// be marked PTA_LENT.
int pta_ignore_lender = 1;
int pta_ddf_loaded = 0;

namespace {

// Called after the description is opened, so a hook can change it before any step reads it.
pta_device_hook device_hook = nullptr;

// PTA_T_OE is tested apart because it lies outside the contiguous range of the other control
// types.
bool is_control_type(int t) { return (t >= PTA_T_IN2 && t <= PTA_T_CLKEN) || t == PTA_T_OE; }
bool is_line_type(int t) { return t >= PTA_T_IO_FEEDBACK && t <= PTA_T_EXPANDER; }

db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }

// Opens the device description of a part name (the family's generic part
// when the name names no part); false when there is none.
bool open_device(const char* name) {
  const char* device = ls_device_name_or_family(name);
  if (device == nullptr) return false;
  ge_open_ddf(&pta_ddf, device);
  // Tells pta_end that there is a description to close.
  pta_ddf_loaded = 1;
  if (device_hook != nullptr) device_hook(&pta_ddf);
  return true;
}

const char* part_name(std::int32_t part) { return db_rec<db_part>(part)->part_name; }

int eq_pterms(std::int32_t eq) {
  // The sign only marks inversion, which does not change the number of terms. The record's count
  // is one above its number of terms, so a count of 5 gives 4. Ids below DB_FIRST_ID and records
  // that are no valid equation give 0.
  eq = DB_ABS(eq);
  return eq >= DB_FIRST_ID && db_is_valid_record(eq) && db_ptr(eq)->type == DBRT_DB_EQUATION
             ? db_rec<db_db_equation>(eq)->count - 1
             : 0;
}

// --- The cell table ---------------------------------------------------------------------------------

void pta_init_usage_arrays(pta_cell& c) {
  for (int p = 0; p < PTA_POSITIONS; ++p) {
    // In pt_taken and ctl_taken 0 means usable. free_position wants both at 0, so a sum can use
    // only positions that lie in PTA_T_SUM and in one of the types tested next.
    c.pt_taken[p] = pta_in_type(p, PTA_T_SUM) ? 0 : 1;
    bool control = false;
    for (int t : {1, 2, 3, 4, 5, 10}) control = control || pta_in_type(p, t);
    c.ctl_taken[p] = control ? 0 : 1;
    bool line = pta_in_type(p, PTA_T_EXPANDER);
    for (int t : {11, 12, 13, 14}) line = line || (pta_type_count(t) > 0 && pta_type_first(t) == p);
    // Runs the opposite way to its name's first impression: 0 means a word line or expander is
    // reserved here, 1 that there is none to protect.
    c.line_free[p] = line ? 0 : 1;
  }
}

void add_cell(std::int32_t id) {
  auto c = std::make_unique<pta_cell>();
  const db_rdf* r = rdf(id);
  c->rdf = id;
  c->bits = r->rdf_bits;
  c->mc = pta_rdf_mc(id);
  c->used_true = (db_ptr(id)->flags & PTA_USED_TRUE) ? 1 : 0;
  c->used_comp = (db_ptr(id)->flags & PTA_USED_COMP) ? 1 : 0;
  c->io = (r->rdf_bits & (RDFIO | RDFINP)) ? 1 : 0;
  c->n_pterms = eq_pterms(r->input_eqs[0]);
  // to_place counts down as terms find positions, while n_pterms keeps the full size of the sum
  // for later decisions.
  c->to_place = c->n_pterms;
  for (int k = 0; k < PTA_SLOTS; ++k) c->eqs[k] = r->input_eqs[k];
  pta_init_usage_arrays(*c);
  pta_cells.push_back(std::move(c));
  pta_cell_cnt = static_cast<int>(pta_cells.size());
}

// Cells at one pin: the macrocell and its I/O or input cell.  Cells
// without a virtual pin are at no pin and pair with nothing.
void link_partners() {
  std::map<std::int32_t, std::vector<pta_cell*>> at_pin;
  for (auto& c : pta_cells)
    if (rdf(c->rdf)->pin != 0) at_pin[rdf(c->rdf)->pin].push_back(c.get());
  for (auto& [pin, cells] : at_pin)
    for (std::size_t i = 0; i < cells.size(); ++i)
      for (std::size_t j = i + 1; j < cells.size(); ++j)
        if (cells[i]->io + cells[j]->io == 1) {
          // Exactly one of the two must be an I/O or input cell. With one macrocell and two I/O
          // cells at a pin, both I/O cells point to the macrocell, which points to the later one.
          cells[i]->partner = cells[j];
          cells[j]->partner = cells[i];
        }
}

void link_lenders() {
  std::map<std::int32_t, pta_cell*> by_rdf;
  for (auto& c : pta_cells) by_rdf.emplace(c->rdf, c.get());
  for (auto& c : pta_cells) {
    std::int32_t lender = rdf(c->rdf)->lender;
    if (lender == 0) continue;
    auto at = by_rdf.find(lender);
    if (at == by_rdf.end()) {
      // A lender that is not among this part's cells is reported and left unlinked, so the cell's
      // chain ends at once.
      pta_msg(PTA_I_PLACEMENT);
      continue;
    }
    c->lender_cell = at->second;
    // Marked on the lending cell, not the borrower; control marking and the placing of a single
    // term treat such a cell differently.
    at->second->is_lender = 1;
  }
}

void link_companions() {
  int n = pta_ddf.hdr.TotalMC;
  std::map<int, pta_cell*> by_mc;
  for (auto& c : pta_cells) by_mc.emplace(c->mc, c.get());
  for (auto& c : pta_cells) {
    // With TotalMC at 32, macrocell 5 is linked to 37. Numbers outside 1 to 32 get no companion,
    // and the link runs one way only.
    if (c->mc < 1 || c->mc > n) continue;
    auto at = by_mc.find(c->mc + n);
    c->companion = at != by_mc.end() ? at->second : nullptr;
  }
}

// --- Control product terms ------------------------------------------------------------------------------

// The cell bit of a register in an I/O cell.
constexpr std::uint32_t kIoCellRegister = 0x80000000u;

// Whether slot k of the cell needs a product term of its own.
bool pta_check_pterm_utilization(pta_cell& c, int k) {
  std::int32_t eq = DB_ABS(c.eqs[k]);
  if (eq == 0) return false;
  if (eq_pterms(eq) > 0) {
    std::int32_t first = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
    // Here placed is borrowed as a flag: it tells mark_secondary that a lender's equation starts
    // with a constant VCC literal. It counts terms only later, when the placing functions reset
    // it.
    if (db_tail<std::int32_t>(db_rec<db_pterm>(first))[0] == DB_VCC_ID && c.is_lender) c.placed = 1;
  }
  unsigned mask = k < pta_ddf.lc_port_count ? static_cast<std::uint16_t>(pta_ddf.lc_ports[k].w[5]) : 0;
  // A term is needed when the equation does not match what the port's mask admits. A slot beyond
  // the port table gets mask 0.
  return db_does_eq_match_mask(&pta_ddf, c.rdf, k, mask) == 0;
}

void take_control(pta_cell& c, int p) {
  c.ctl_taken[p] = 1;
  c.types[p] = PTA_CONTROL;
}

void mark_secondary(pta_cell& c) {
  // A register in an I/O cell takes its clock, clear and enables from the
  // periphery's control lines, never from product terms of a macrocell.
  const bool io_cell_register = (c.bits & kIoCellRegister) && !(c.bits & RDFMC);
  for (int k = PTA_T_CLK; k <= PTA_T_OE && !io_cell_register; ++k)
    if (pta_type_count(k) > 0 && pta_check_pterm_utilization(c, k)) take_control(c, pta_type_first(k));
  // Clears what the control slots above may have set, so that the test at the end reflects the IN2
  // slot alone.
  c.placed = 0;
  // On a companion device, more than one term to place claims the IN2 position even if the slot
  // itself needs no term.
  bool in2 = pta_type_count(PTA_T_IN2) > 0 &&
             (pta_check_pterm_utilization(c, PTA_T_IN2) || (pta_companion_device() && c.to_place > 1));
  if (in2) {
    if (pta_companion_device() || c.is_lender) {
      take_control(c, pta_type_first(PTA_T_IN2));
    } else {
      // Elsewhere all IN2 positions are claimed together, apart from those a shareable expander
      // could use.
      for (int p = 0; p < PTA_POSITIONS; ++p)
        if (pta_in_type(p, PTA_T_IN2) && !pta_in_type(p, PTA_T_EXPANDER)) take_control(c, p);
    }
  }
  // The lender's IN2 equation begins with VCC, so position 0 no longer holds back a line and the
  // reserving pass may use it.
  if (c.placed == 1) c.line_free[0] = 1;
}

// --- Placing the sums -----------------------------------------------------------------------------------

bool free_position(const pta_cell& c, int p) { return !c.pt_taken[p] && !c.ctl_taken[p]; }

void take_sum(pta_cell& host, int p, bool borrower) {
  host.pt_taken[p] = 1;
  // A borrowed position is typed PTA_LENT in the host, which keeps it distinct from the host's own
  // sum. The host's placed is counted, and place_into subtracts it from the borrower's to_place.
  host.types[p] = borrower ? PTA_LENT : PTA_SUM;
  ++host.placed;
}

// The first position of the sum that is free (and, when reserving, keeps
// no word line or expander); -1 when none.
int first_sum_position(const pta_cell& c, bool keep_lines) {
  for (int p = 0; p < PTA_POSITIONS; ++p)
    if (pta_in_type(p, PTA_T_SUM) && free_position(c, p) && (!keep_lines || c.line_free[p])) return p;
  return -1;
}

void pta_place_primary_reserve_exps(pta_cell& host, int count, bool borrower) {
  host.placed = 0;
  // A host with a one-term sum uses the single IN2 position for it. If that is taken, placed stays
  // 0 and place_into goes on to the destroying pass.
  if (host.n_pterms == 1 && pta_type_count(PTA_T_IN2) == 1) {
    int p = pta_type_first(PTA_T_IN2);
    if (free_position(host, p)) {
      host.pt_taken[p] = 1;
      host.types[p] = PTA_SUM;
      host.placed = 1;
    }
    return;
  }
  if (!borrower && count == 1 && pta_type_count(PTA_T_IN2) > 1 && host.is_lender) {
    // The term of a lender goes to the last IN2 position, leaving the other sum positions to
    // borrowers: with first 3 and count 2 that is position 4.
    int p = pta_type_first(PTA_T_IN2) + pta_type_count(PTA_T_IN2) - 1;
    if (free_position(host, p)) {
      host.pt_taken[p] = 1;
      host.types[p] = PTA_SUM;
      host.placed = 1;
    } else {
      pta_msg(PTA_I_PLACEMENT);
    }
    return;
  }
  // Takes the lowest position first and stops at the first failure; the caller learns from placed
  // how many went in.
  for (int k = 0; k < count; ++k) {
    int p = first_sum_position(host, true);
    if (p < 0) break;
    take_sum(host, p, borrower);
  }
}

void pta_place_primary_destroy_exps(pta_cell& host, int count, bool borrower) {
  host.placed = 0;
  for (int k = 0; k < count; ++k) {
    int p = first_sum_position(host, false);
    if (p < 0) break;
    take_sum(host, p, borrower);
  }
}

// Places `c`'s remaining terms into one host; the terms still left.
void place_into(pta_cell& c, pta_cell& host, bool borrower) {
  // Reserved lines are given up only for what does not fit otherwise. For 5 terms and a host with
  // 3 ordinary and 2 reserved free positions, the first pass places 3, leaves 2, and the second
  // takes both reserved ones.
  pta_place_primary_reserve_exps(host, c.to_place, borrower);
  c.to_place -= host.placed;
  if (c.to_place <= 0) return;
  pta_place_primary_destroy_exps(host, c.to_place, borrower);
  c.to_place -= host.placed;
}

// The rest of a sum goes to the cell's lender, its lender's lender and so
// on; a chain that ends, or comes back to a cell it passed, while terms
// remain is reported.
void place_into_lender_chain(pta_cell& c) {
  // Starting with the cell itself in the set also catches a chain that leads back to the borrower.
  // Each lender is tried once, so the loop ends.
  std::set<const pta_cell*> visited{&c};
  for (pta_cell* host = c.lender_cell; c.to_place > 0; host = host->lender_cell) {
    if (host == nullptr || !visited.insert(host).second) {
      pta_msg(PTA_I_LENDER_CHAIN, c.rdf);
      return;
    }
    place_into(c, *host, true);
  }
}

// --- Type completion ------------------------------------------------------------------------------------

void complete_sum_position(pta_cell& c, int p) {
  if (c.pt_taken[p]) {
    if (c.ctl_taken[p])
      pta_msg(PTA_I_SUM_AND_CONTROL);
    else if (c.types[p] != PTA_SUM && c.types[p] != PTA_LENT)
      pta_msg(PTA_I_SUM_TYPE);
    return;
  }
  // An expander position still reserved is left untyped here, so that complete_line_position can
  // make it PTA_LINE.
  bool kept_expander = pta_in_type(p, PTA_T_EXPANDER) && !c.line_free[p];
  // Without real lending, a cell with at most one term offers its unused sum positions;
  // pta_update_pterms_required then subtracts them.
  if (pta_ignore_lender && c.n_pterms <= 1 && c.types[p] == PTA_NONE && !kept_expander) c.types[p] = PTA_LENT;
}

void complete_control_position(pta_cell& c, int p) {
  // This function checks and reports only; the type itself was set by take_control.
  if (!c.ctl_taken[p]) return;
  if (c.pt_taken[p])
    pta_msg(PTA_I_SUM_AND_CONTROL);
  else if (c.types[p] != PTA_CONTROL && c.types[p] != PTA_NONE)
    pta_msg(PTA_I_CONTROL_TYPE);
}

void complete_line_position(pta_cell& c, int p) {
  // A position may be reached through several line types. After the first visit it reads PTA_LINE,
  // and the later ones return here.
  if (c.pt_taken[p] || c.ctl_taken[p] || c.line_free[p] || c.types[p] == PTA_LINE) return;
  if (c.types[p] == PTA_NONE)
    c.types[p] = PTA_LINE;
  else
    pta_msg(PTA_I_LINE_TYPE, p, c.rdf);
}

int count_types(const pta_cell& c, int a, int b) {
  int n = 0;
  // The two tests are joined by or, so passing the same type twice counts each position once.
  for (int p = 0; p < PTA_POSITIONS; ++p) n += c.types[p] == a || c.types[p] == b;
  return n;
}

void write_feedback_bits(const pta_cell& c) {
  struct Line {
    int type;
    std::uint32_t bit;
  };
  const Line lines[] = {{PTA_T_REG_FEEDBACK, DB_RDF_Q_FEEDBACK},
                        {PTA_T_REG_FEEDBACK_N, DB_RDF_QN_FEEDBACK},
                        {PTA_T_IO_FEEDBACK, DB_RDF_IO_FEEDBACK},
                        {PTA_T_IO_FEEDBACK_N, DB_RDF_ION_FEEDBACK}};
  std::uint32_t& mode = rdf(c.rdf)->mode_bits;
  for (const Line& l : lines) {
    // The bit is set when no line is reserved at the type's first position. It is cleared when one
    // is, and also when the device lacks that line type, so no old value survives.
    bool open = pta_type_count(l.type) > 0 && c.line_free[pta_type_first(l.type)];
    mode = open ? mode | l.bit : mode & ~l.bit;
  }
}

// --- Packing --------------------------------------------------------------------------------------------

bool packing_free(int value, bool strict) {
  // Lent positions may be overwritten only in a strict packing.
  return value == PTA_NONE || value == PTA_OTHER || value == PTA_LINE || (strict && value == PTA_LENT);
}

void check_packing_partners(std::int32_t from, std::int32_t to) {
  if (rdf(from)->packed_dual != to) pta_msg(PTA_I_PACKED_PARTNER, to, from, rdf(from)->packed_dual);
  if (rdf(to)->packed_dual != from) pta_msg(PTA_I_PACKED_PARTNER, from, to, rdf(to)->packed_dual);
}

// A control product term of `from` at position p moves into `to`.
void move_control_term(std::int32_t from, std::int32_t to, int p, bool strict) {
  std::int32_t* t = rdf(to)->pterm_types;
  if (packing_free(t[p], strict)) {
    t[p] = PTA_CONTROL;
    return;
  }
  // The occupant of p moves aside to the first free place among 1 to 4, and the control term keeps
  // its position. With p at 3, a sum there, position 1 taken and 2 a line, the sum goes to 2 and
  // control to 3.
  for (int v = 1; v <= 4; ++v) {
    if (!packing_free(t[v], strict)) continue;
    t[v] = t[p];
    t[p] = PTA_CONTROL;
    return;
  }
  pta_msg(PTA_I_PACKING_FULL, from, to, p);
}

// Allocation steps 6 to 10 on the table built.
void allocate(bool required) {
  // The order matters: sums skip positions claimed by control terms, completion needs both placed,
  // and the required count reads the completed types.
  pta_mark_secondary_pt_used();
  pta_optimize_primary_pt_used();
  pta_update_pterm_type();
  if (required) pta_update_pterms_required();
  pta_update_database_RDF_records();
}

void set_required_per_macrocell(std::int32_t id) {
  // Used when the device has no allocation: each macrocell simply has all its product terms.
  if (rdf(id)->rdf_bits & RDFMC) rdf(id)->pterms_required = pta_ddf.hdr.PTPerMC;
}

}  // namespace

// --- Device queries -----------------------------------------------------------------------------------

int pta_type_count(int type) {
  if (type < 0 || type >= pta_ddf.pterm_count || pta_ddf.pterm_tab == nullptr) return 0;
  int n = pta_ddf.pterm_tab[type].b;
  int first = pta_ddf.pterm_tab[type].a;
  // Ranges that would run past the last position count as absent. First 14 with count 3 would end
  // at 17, beyond 16, and gives 0; callers can therefore index the position arrays without a check
  // of their own.
  return n > 0 && first >= 0 && first + n <= PTA_POSITIONS ? n : 0;
}

// The -1 makes loops of the form "p >= 0 && ..." skip a type the device does not have.
int pta_type_first(int type) { return pta_type_count(type) > 0 ? pta_ddf.pterm_tab[type].a : -1; }

bool pta_in_type(int position, int type) {
  int n = pta_type_count(type);
  int first = pta_type_first(type);
  return n > 0 && position >= first && position < first + n;
}

bool pta_companion_device() { return (pta_ddf.hdr.flags & 0x4000) != 0; }

int pta_rdf_mc(std::int32_t id) {
  const db_rdf* r = rdf(id);
  // An assigned macrocell wins; otherwise the virtual pin's table entry is used, and 0 means the
  // cell has no place yet.
  if (r->mc != 0) return r->mc;
  if (r->pin > 0 && r->pin <= pta_ddf.hdr.VPNum && pta_ddf.vp != nullptr) return pta_ddf.vp[r->pin].mc;
  return 0;
}

void pta_set_device_hook(pta_device_hook hook) { device_hook = hook; }

// --- Entry points ----------------------------------------------------------------------------------------

void pta_pterm_alloc_db() {
  // Cleared before the device is opened, so old types do not remain even when there is no device.
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    for (std::int32_t& t : rdf(r)->pterm_types) t = 0;
  if (!open_device(nullptr)) {
    pta_msg(PTA_I_NO_PART);
    return pta_end();
  }
  if (pta_ddf.hdr.PTAllocNum <= 0) {
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) set_required_per_macrocell(r);
  } else {
    pta_init_cells(PTA_MODE_DB, 0);
    allocate(true);
  }
  pta_end();
}

void pta_pterm_alloc_part(std::int32_t part) {
  if (!open_device(part_name(part))) {
    pta_msg(PTA_I_NO_PART);
    return pta_end();
  }
  int allocation = 0, lines = 0;
  pta_init_rdf_pterm_type(part, &allocation, &lines);
  // When no position needs a decision, the defaults just written into the records are already the
  // answer.
  if (allocation) {
    if (lines) pta_mark_rdf(part);
    // New records must exist before pta_init_cells runs, because the table is filled from the
    // part's records at that moment. Marking word lines comes after it, since it needs the table.
    if (pta_companion_device()) pta_create_new_rdfs(part);
    pta_init_cells(PTA_MODE_PART, part);
    if (lines) pta_mark_wordlines_used();
    allocate(false);
  }
  pta_end();
}

void pta_pterm_alloc_rdf(std::int32_t id) {
  for (std::int32_t& t : rdf(id)->pterm_types) t = 0;
  // A cell without a part uses the design's part record, and when there is none either, the
  // family's generic device.
  std::int32_t part = rdf(id)->part != 0 ? rdf(id)->part : db_get_part_record();
  if (!open_device(part != 0 ? part_name(part) : nullptr)) {
    pta_msg(PTA_I_NO_PART);
    return pta_end();
  }
  if (pta_ddf.hdr.PTAllocNum > 0) {
    pta_init_cells(PTA_MODE_RDF, id);
    allocate(true);
  } else {
    set_required_per_macrocell(id);
  }
  pta_end();
}

void pta_end() {
  pta_cells.clear();
  pta_cell_cnt = 0;
  // The flag makes a second call, or one after a failed open, skip the closing.
  if (pta_ddf_loaded) ge_close_ddf(&pta_ddf);
  pta_ddf_loaded = 0;
}

// --- Steps --------------------------------------------------------------------------------------------------

void pta_init_rdf_pterm_type(std::int32_t part, int* allocation, int* lines) {
  int defaults[PTA_POSITIONS] = {};
  *allocation = *lines = 0;
  for (int f = 0; f < PTA_POSITIONS; ++f) {
    for (int p = pta_type_first(f); p >= 0 && p < pta_type_first(f) + pta_type_count(f); ++p) {
      bool shared = false;
      // Looks for a later type that starts at this position. Suppose one type covers 0 to 4 and a
      // control type starts at 4: position 4 is shared, and allocation becomes 1.
      for (int t = f + 1; t < PTA_POSITIONS; ++t) {
        if (pta_type_count(t) == 0 || pta_type_first(t) != p) continue;
        if (is_control_type(t) || t == PTA_T_EXPANDER) *allocation = 1;
        if (t >= PTA_T_IO_FEEDBACK && t <= PTA_T_REG_FEEDBACK_N) *lines = 1;
        if (is_control_type(t) || is_line_type(t)) {
          defaults[p] = 0;
          shared = true;
        }
      }
      // The first type that covers a position decides its default; later ones do not override it.
      if (shared || defaults[p] != 0) continue;
      defaults[p] = f == PTA_T_SUM ? PTA_SUM : is_control_type(f) ? PTA_CONTROL : is_line_type(f) ? PTA_LINE : 0;
    }
  }
  // As soon as one flag is set the defaults are all dropped, because untyped positions are what
  // the later steps expect to fill.
  for (int& d : defaults)
    if (*allocation || *lines) d = 0;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;) {
    bool typed = (rdf(r)->rdf_bits & (RDFMC | RDFIO)) != 0;
    for (int p = 0; p < PTA_POSITIONS; ++p) rdf(r)->pterm_types[p] = typed ? defaults[p] : 0;
  }
}

void pta_init_cells(pta_mode mode, std::int32_t part_or_rdf) {
  pta_cells.clear();
  pta_cell_cnt = 0;
  pta_ignore_lender = mode == PTA_MODE_PART ? 0 : 1;
  if (mode == PTA_MODE_RDF) {
    add_cell(part_or_rdf);
  } else {
    // Records marked as expanders stay out of the table. Links are made only after the loop, when
    // all cells they may point to exist.
    for (std::int32_t r = 0; (r = mode == PTA_MODE_PART ? db_find_next_rdf(r, part_or_rdf)
                                                          : db_find_next_record(r, DBRT_RDF)) != 0;)
      if (!(rdf(r)->more_bits & DB_RDF_EXP)) add_cell(r);
    link_partners();
  }
  if (mode == PTA_MODE_PART) link_lenders();
  if (pta_companion_device()) link_companions();
}

void pta_mark_secondary_pt_used() {
  for (auto& c : pta_cells) mark_secondary(*c);
}

void pta_optimize_primary_pt_used() {
  for (auto& c : pta_cells) {
    // Every cell places its own sum before the second loop lends anything, so a borrower cannot
    // displace terms of its lender.
    place_into(*c, *c, false);
    if (pta_companion_device() && c->to_place > 0) pta_msg(PTA_I_PLACEMENT);
  }
  if (pta_ignore_lender) return;
  for (auto& c : pta_cells)
    if (c->to_place > 0) place_into_lender_chain(*c);
}

void pta_update_pterm_type() {
  for (auto& cell : pta_cells) {
    pta_cell& c = *cell;
    for (int k = 0; k < PTA_POSITIONS; ++k) {
      // A position covered by several types is visited once for each of them, in type order, and
      // each visit checks the result of the earlier ones.
      for (int p = pta_type_first(k); p >= 0 && p < pta_type_first(k) + pta_type_count(k); ++p) {
        if (k == PTA_T_SUM) complete_sum_position(c, p);
        else if (is_control_type(k)) complete_control_position(c, p);
        else if (is_line_type(k)) complete_line_position(c, p);
      }
    }
  }
}

void pta_update_pterms_required() {
  for (auto& cell : pta_cells) {
    const pta_cell& c = *cell;
    if (!(c.bits & RDFMC)) continue;
    int required;
    if (c.n_pterms <= 1) {
      // With 5 terms per macrocell, two positions lent and one line, 2 are required.
      required = pta_ddf.hdr.PTPerMC - count_types(c, PTA_LENT, PTA_LINE);
    } else {
      if (count_types(c, PTA_LENT, PTA_LENT) > 0) pta_msg(PTA_I_LENT_POSITION);
      // 7 terms and 2 control terms need 9 even if a macrocell has 5; 3 terms and 1 control term
      // still count as the full 5.
      required = std::max<int>(c.n_pterms + count_types(c, PTA_CONTROL, PTA_CONTROL), pta_ddf.hdr.PTPerMC);
    }
    rdf(c.rdf)->pterms_required = required;
  }
}

void pta_update_database_RDF_records() {
  for (auto& cell : pta_cells) {
    const pta_cell& c = *cell;
    const int* types = c.types;
    static const int kZeros[PTA_POSITIONS] = {};
    if (c.bits & RDFMC) {
      types = c.types;
    } else if (c.bits & RDFIO) {
      // An I/O cell shows the types of the macrocell at its pin, since that is where the terms
      // are. Without such a partner it keeps its own.
      if (c.partner != nullptr && (c.partner->bits & RDFMC)) types = c.partner->types;
    } else if (c.bits != 0 && !pta_ignore_lender) {
      types = kZeros;
    }
    for (int p = 0; p < PTA_POSITIONS; ++p) rdf(c.rdf)->pterm_types[p] = types[p];
    // Written from the cell's own reservations, also when its types came from the partner or are
    // zeros.
    write_feedback_bits(c);
  }
}

void pta_modify_pt_types_for_packing(std::int32_t from, std::int32_t to, int strict) {
  // Both cells must be packed. If they name different partners, the next step reports it but the
  // move still takes place.
  if (rdf(from)->packed_dual == 0 || rdf(to)->packed_dual == 0) return;
  check_packing_partners(from, to);
  std::int32_t* f = rdf(from)->pterm_types;
  std::int32_t* t = rdf(to)->pterm_types;
  if (strict) {
    for (int p = 0; p < PTA_POSITIONS; ++p)
      if (p != 1 && t[p] == PTA_CONTROL) pta_msg(PTA_I_PACKING_TYPE, PTA_CONTROL, p, to);
  }
  for (int p = 0; p < PTA_POSITIONS; ++p) {
    if (f[p] == PTA_SUM) {
      if (strict && !packing_free(t[0], true)) pta_msg(PTA_I_PACKING_TYPE, t[0], p, to);
      // All sum positions of `from` collapse into position 0 of `to`, where the register's data
      // term counts as a control term.
      t[0] = PTA_CONTROL;
    } else if (f[p] == PTA_CONTROL) {
      move_control_term(from, to, p, strict != 0);
    } else {
      continue;
    }
    // Reached only for sum and control terms, which `to` now accounts for; other types keep their
    // value for the steps below.
    f[p] = PTA_PACKED;
  }
  // The register's data term now lies at position 0 of its partner: its
  // own position 0 reads as the pair's, where the sum lies elsewhere.
  if (t[0] == PTA_CONTROL) f[0] = PTA_PACKED;
  // The pair has one macrocell's product terms, and `to` holds their use: a
  // position `from` kept free for a shared expander while its partner's sum
  // or a control term takes it is no longer free.  Left as it was, the
  // fitter would host an expander there and the assembler would program the
  // expander's literals into the partner's term.
  for (int p = 0; p < PTA_POSITIONS; ++p)
    if (f[p] == PTA_LINE && t[p] != PTA_LINE) f[p] = PTA_PACKED;
  // Catches a `from` without any sum or a control term at position 0, in which case nothing was
  // put there.
  if (t[0] != PTA_CONTROL) pta_msg(PTA_I_PACKING_TYPE, t[0], 0, to);
}
