// Database preprocessing before the partitioner's model is built: the
// constant equations every pass uses, the equation rewrites the passes
// share (single-literal reduction, literal equations, the search for an
// identical equation, a logic cell inserted in front of an input
// equation), the pass for input pins that feed nothing, which runs for
// every family, and the driver that runs the passes of the compile's
// family in their order.

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "logsyn/ls_run.h"
#include "mpp/mpp_internal.h"
#include "primsyn/ps.h"

std::int32_t mpp_vcc_eq = 0, mpp_gnd_eq = 0;
int mpp_first_auto_pin_num = 1;
int mpp_missing_pass = 0;
int mpp_parity_rebuild_saved = 0;
int mpp_parity_pairs_left = 0;
int mpp_equal_cells_taken = 0;
int mpp_equal_registers_taken = 0;

namespace {

constexpr int kBasaltFamily = 10;

constexpr const char* kSlotNames[DB_MAXIMUM_RESOURCE_EQS] = {
    "IN1",        "IN2",        "CLOCK",     "CLEAR",     "PRESET",        "CLOCK ENABLE",
    "ASYNC DATA", "ASYNC LOAD", "SYNC CLEAR", "SYNC LOAD", "OUTPUT ENABLE"};

}  // namespace

std::int32_t mpp_single_term_equation(std::int32_t term) {
  const std::int32_t eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  if (eq == 0) return 0;
  db_db_equation* e = db_rec<db_db_equation>(eq);
  e->count = 2;
  db_tail<std::int32_t>(e)[0] = term;
  return eq;
}

const char* mpp_slot_name(int slot) { return slot >= 0 && slot < DB_MAXIMUM_RESOURCE_EQS ? kSlotNames[slot] : ""; }

const char* mpp_part_device_name(std::int32_t part) {
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  if (table == nullptr) return nullptr;
  const char* name = db_rec<db_part>(part)->part_name;
  const int id = ge_part_id_of_part_name(name);
  if (id != 0 && table[id].generic_part_name[0] != '\0') return name;
  // A chip left to the compiler has no part yet: the family's first part
  // says what its parts take.
  const int first = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, cmp_get_options()->family);
  return first != 0 ? table[first].part_name : nullptr;
}

std::int32_t mpp_open_first_part_ddf(ddf* device) {
  const std::int32_t part = db_find_next_record(0, DBRT_PART);
  const char* name = part != 0 ? mpp_part_device_name(part) : nullptr;
  if (name == nullptr) return 0;
  ge_open_ddf(device, name);
  return part;
}

bool mpp_first_part_oe_active_low() {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return false;
  const bool low = device.lc_port_count > 10 && device.lc_ports[10].w[GE_PORT_FORCE_INVERT] != 0;
  ge_close_ddf(&device);
  return low;
}

namespace {


// Whether candidate c has, for every product term of eq, a partner term
// not matched yet: same count and the same words from the first factor on.
bool same_terms(std::int32_t c, std::int32_t eq) {
  const db_db_equation* a = db_rec<db_db_equation>(eq);
  const db_db_equation* b = db_rec<db_db_equation>(c);
  if (a->count != b->count || a->count < 2) return false;
  const int n = a->count - 1;
  std::vector<char> used(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const std::int32_t t = db_tail<std::int32_t>(a)[i];
    const db_pterm* pt = db_rec<db_pterm>(t);
    bool found = false;
    for (int j = 0; j < n && !found; ++j) {
      if (used[static_cast<std::size_t>(j)]) continue;
      const std::int32_t u = db_tail<std::int32_t>(b)[j];
      const db_pterm* pu = db_rec<db_pterm>(u);
      if (pu->count != pt->count) continue;
      if (std::memcmp(db_tail<std::int32_t>(pt), db_tail<std::int32_t>(pu), static_cast<std::size_t>(pt->count) * 4) != 0)
        continue;
      used[static_cast<std::size_t>(j)] = 1;
      found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Gives an inserted cell the name of the consumer's register or pin; the
// consumer's text name for the debug line.
void name_inserted_cell(std::int32_t rdf, std::int32_t cell, char* text) {
  text[0] = '\0';
  const db_rdf* r = mpp_rdf(rdf);
  std::int32_t primitive = 0;
  if (r->reg_id != 0) {
    primitive = r->reg_id;
    db_get_rdf_hpath(text, rdf, 3);
  } else if (r->pin_id != 0) {
    primitive = r->pin_id;
    db_get_rdf_hpath(text, rdf, 1);
  }
  if (primitive == 0 || !db_is_valid_record(primitive)) return;
  const int suffix = ++db_rec<db_node>(primitive)->previous_synthesis_suffix;
  db_rdf* n = mpp_rdf(cell);
  n->reg_id = primitive;
  n->reg_sfx = suffix;
}

using pass_fn = void (*)();
struct family_passes {
  int family;
  pass_fn passes[5];
};

}  // namespace

int mpp_get_trivial_eq(std::int32_t eq) {
  if (eq == 0 || eq == 1 || eq == -1) return eq;
  if (!mpp_is_type(eq, DBRT_DB_EQUATION) || db_rec<db_db_equation>(eq)->count != 2) return eq;
  const std::int32_t p = mpp_eq_terms(eq)[0];
  if (!mpp_is_type(p, DBRT_PTERM) || db_rec<db_pterm>(p)->count != 2) return eq;
  const std::int32_t literal = mpp_factors(p)[0];
  const std::int32_t a = DB_ABS(literal);
  if (a == 1 || mpp_is_type(a, DBRT_RDF)) return literal;
  return eq;
}

std::int32_t mpp_create_literal_equation(std::int32_t literal) {
  const std::int32_t term = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
  if (term == 0) return 0;
  db_pterm* p = db_rec<db_pterm>(term);
  p->count = 2;
  db_tail<std::int32_t>(p)[0] = literal;
  return mpp_single_term_equation(term);
}

std::int32_t mpp_search_for_identical_eq(const std::int32_t* list, int count, std::int32_t eq) {
  for (int k = 0; k < count; ++k)
    if (mpp_is_type(list[k], DBRT_DB_EQUATION) && same_terms(list[k], eq)) return list[k];
  return 0;
}

std::int32_t mpp_insert_lcell_for_input_eq(std::int32_t rdf, int slot) {
  const bool low = mpp_first_part_oe_active_low();
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[slot];
  const std::int32_t p = mpp_is_type(e, DBRT_DB_EQUATION) ? mpp_eq_terms(e)[0] : 0;
  const std::int32_t lit = mpp_is_type(p, DBRT_PTERM) ? mpp_factors(p)[0] : 0;
  const std::int32_t n = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  const std::int32_t np = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
  const std::int32_t ne = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  if (n == 0 || np == 0 || ne == 0) return 0;
  db_rdf* cell = mpp_rdf(n);
  const db_rdf* consumer = mpp_rdf(rdf);
  cell->part = consumer->part;
  cell->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
  cell->resource = DBRT_SOFT;
  cell->input_eqs[10] = low ? mpp_vcc_eq : mpp_gnd_eq;
  cell->mode_bits |= consumer->mode_bits & (DB_RDF_TURBO_BIT | DB_RDF_SLOW_SLEW);
  if (slot == 10) cell->mode_bits |= DB_RDF_OE_SOURCE;
  // A shareable expander (the complement of a product) becomes the product
  // with the cell's data inverted through VCC on its second XOR input,
  // except on Basalt, whose second XOR input takes GND alone and whose
  // macrocells have no data inversion: there the cell's sum is the expander.
  const bool expander_term = mpp_is_type(e, DBRT_DB_EQUATION) && db_rec<db_db_equation>(e)->count == 2 &&
                             mpp_is_type(p, DBRT_PTERM) && db_rec<db_pterm>(p)->count == 2 && DB_ABS(lit) != 1 &&
                             mpp_is_type(DB_ABS(lit), DBRT_PTERM) && cmp_get_options()->family != kBasaltFamily;
  if (expander_term) {
    const std::int32_t own = mpp_single_term_equation(DB_ABS(lit));
    cell = mpp_rdf(n);
    cell->input_eqs[0] = own;
    cell->input_eqs[1] = mpp_vcc_eq;
    cell->rdf_bits |= 0x400;
  } else {
    cell->input_eqs[0] = e;
    cell->input_eqs[1] = mpp_gnd_eq;
  }
  char text[1025];
  name_inserted_cell(rdf, n, text);
  db_pterm* term = db_rec<db_pterm>(np);
  term->count = 2;
  db_tail<std::int32_t>(term)[0] = n;
  db_db_equation* eq = db_rec<db_db_equation>(ne);
  eq->count = 2;
  db_tail<std::int32_t>(eq)[0] = np;
  mpp_rdf(rdf)->input_eqs[slot] = ne;
  db_find_matching_assignment(n);
  mpp_allocate_new_cell_pterms(n);
  mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("LCELL inserted before %s of '%s' (rdf_id=%d)\n", kSlotNames[slot], text,
                                       static_cast<int>(rdf)));
  return n;
}

void mpp_pre_process_unused_inputs() {
  for (std::int32_t i = db_find_next_record(0, DBRT_INPUT); i != 0; i = db_find_next_record(i, DBRT_INPUT)) {
    mdp_AdvanceClock();
    if (db_rec<db_node>(i)->rdf_id != 0) continue;
    const std::int32_t assign = db_rec<db_node>(i)->Assign;
    bool pinned = false;
    for (int k = 0; mpp_is_type(assign, DBRT_ASSIGN) && k < db_rec<db_assign>(assign)->cnt && !pinned; ++k)
      pinned = mpp_assign_entry(assign, k)->pin_assignment != 0;
    if (!pinned) {
      char name[1025] = "";
      db_get_default_hpath_of_node(name, i);
      db_locate(i);
      mpp_warning(MPP_W_INPUT_DROPPED, name);
      continue;
    }
    const std::int32_t r = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    if (r == 0) return;
    db_rdf* x = mpp_rdf(r);
    x->resource = DBRT_INPUT;
    x->pin_id = i;
    x->rdf_bits |= RDFPIN | RDFINP;
    x->mode_bits |= DB_RDF_UNUSED_INPUT;
    db_rec<db_node>(i)->rdf_id = r;
  }
}

int mpp_free_cells_no_pin_reaches() {
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  std::vector<std::int32_t> unread;
  std::set<std::int32_t> packed;  // a packed cell's partner holds part of its logic
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (reached.count(r) == 0) unread.push_back(r);
    if (mpp_rdf(r)->packed_dual != 0) packed.insert(DB_ABS(mpp_rdf(r)->packed_dual));
  }
  std::set<std::int32_t> freed;
  for (const std::int32_t r : unread) {
    db_rdf* c = mpp_rdf(r);
    // A pin's cell, a bidirectional, paired or packed cell and an
    // expander's stay whatever reads them (placed, or reported by the
    // verification); an input pin no cell reads stays an input, as one no
    // cell read from the start.
    if ((c->rdf_bits & (RDFOUT | RDFIO | RDFDUAL)) || c->dualio_id != 0 || c->dual_carry_id != 0 ||
        c->packed_dual != 0 || packed.count(r) != 0 || (c->more_bits & DB_RDF_EXP))
      continue;
    if (c->rdf_bits & RDFPIN) {
      c->mode_bits |= DB_RDF_UNUSED_INPUT;
      continue;
    }
    db_free_cell(r);
    freed.insert(r);
  }
  // A cell that lent product terms to a freed one names it no more.
  for (std::int32_t r = 0; !freed.empty() && (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (freed.count(DB_ABS(mpp_rdf(r)->borrower)) != 0) mpp_rdf(r)->borrower = 0;
  return static_cast<int>(freed.size());
}

int mpp_macrocells_in_database() {
  int cells = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    cells += (mpp_rdf(r)->rdf_bits & RDFMC) != 0 ? 1 : 0;
  return cells;
}

namespace {

// The steps after cells and registers were taken as one (`taken` cells
// freed): where any were, the rebuild of parities runs again, and the
// cells it saves count with them; then wide cells and enabled outputs are
// split, and what is left unread is freed.
void finish_preprocessing(int taken) {
  if (taken > 0) mpp_parity_rebuild_saved += taken + std::max(0, mpp_rebuild_parities());
  mpp_preprocess_split_wide_cells();
  mpp_preprocess_split_enabled_outputs();
  mpp_fold_inserted_second_inputs();
  mpp_free_cells_no_pin_reaches();
}

// What the preprocessing counts for the weighing, and the database it
// left, for one way of taking copies.
struct preprocessed {
  int macrocells = 0, rebuild_saved = 0, cells_taken = 0;
  db_snapshot database;
  int pairs_left = 0, registers_taken = 0;
};

// What the preprocessing left, counted and kept as it stands.
preprocessed kept_as_it_stands() {
  preprocessed p{mpp_macrocells_in_database(), mpp_parity_rebuild_saved, mpp_equal_cells_taken,
                 db_take_snapshot()};
  p.pairs_left = mpp_parity_pairs_left;
  p.registers_taken = mpp_equal_registers_taken;
  return p;
}

preprocessed finish_and_keep(int taken) {
  finish_preprocessing(taken + mpp_equal_registers_taken);
  return kept_as_it_stands();
}

void restore_preprocessed(const preprocessed& p) {
  db_restore_snapshot(p.database);
  mpp_parity_rebuild_saved = p.rebuild_saved;
  mpp_equal_cells_taken = p.cells_taken;
  mpp_parity_pairs_left = p.pairs_left;
  mpp_equal_registers_taken = p.registers_taken;
}

// On Basalt the buried copies of cells that drive pins are taken into
// those cells too.  That frees the copies, but the cell then has readers
// besides the pin, and the rebuild that runs after finds fewer parities
// private to one reader in some designs (20 logic cells without those
// copies taken, 22 with them), while in others it finds parities over a
// cell and its copy only once they are one.  So where any such copy was
// taken the rest of the preprocessing runs both ways, and the database of
// fewer macrocells goes on (the one without them on a tie).
void finish_with_pin_copies_weighed() {
  const int taken = mpp_equal_cells_taken;
  const int saved = mpp_parity_rebuild_saved;
  const db_snapshot before = db_take_snapshot();
  const int pin_copies = mpp_merge_equal_cells(mpp_copies::of_pin_cells);
  if (pin_copies == 0) {
    db_restore_snapshot(before);
    finish_preprocessing(taken + mpp_equal_registers_taken);
    return;
  }
  mpp_equal_cells_taken = taken + pin_copies;
  const preprocessed with = finish_and_keep(taken + pin_copies);
  db_restore_snapshot(before);
  mpp_parity_rebuild_saved = saved;
  mpp_equal_cells_taken = taken;
  finish_preprocessing(taken + mpp_equal_registers_taken);
  if (mpp_macrocells_in_database() <= with.macrocells) return;
  db_restore_snapshot(with.database);
  mpp_parity_rebuild_saved = with.rebuild_saved;
  mpp_equal_cells_taken = with.cells_taken;
}

// The rebuild of parities on the database the family's passes left, the
// copies and equal registers taken, and the steps after.
void rebuild_and_finish(int family) {
  mpp_parity_pairs_left = 0;
  mpp_parity_rebuild_saved = std::max(0, mpp_rebuild_parities());
  mpp_equal_cells_taken = mpp_merge_equal_cells(mpp_copies::buried);
  mpp_equal_registers_taken = mpp_merge_equal_registers();
  if (family == kBasaltFamily)
    finish_with_pin_copies_weighed();
  else
    finish_preprocessing(mpp_equal_cells_taken + mpp_equal_registers_taken);
}

// The rest of the preprocessing again from `before`, with wide splits
// taken as `taken` says; the database it leaves goes on where it has
// fewer macrocells than `best`, which is then that one.
void weigh_wide_splits(int family, const db_snapshot& before, mpp_wide_splits taken, preprocessed* best) {
  db_restore_snapshot(before);
  mpp_wide_splits_taken = taken;
  rebuild_and_finish(family);
  if (mpp_macrocells_in_database() < best->macrocells)
    *best = kept_as_it_stands();
  else
    restore_preprocessed(*best);
}

// In the form with pairs on Basalt a parity XOR a gate wider than one cell
// may be split over several cells.  Whether that saves cells shows only
// once the copies are taken and the rebuild has run again: a design the
// first rebuild left a macrocell smaller with the splits (weighed within
// each rebuild) ended 49 logic cells against 48 with none, and another
// took 40 with none and 39 with them weighed within each rebuild.
// So where a rebuild found any to take, the rest of the preprocessing runs
// with the splits weighed within each rebuild, with none and with all,
// and the database of fewest macrocells goes on (on a tie, the first).
// Where the rebuilds weighed took none of them, or took them wherever
// they found any, the run with none or with all is that one again.
void rebuild_with_wide_splits_weighed(int family) {
  mpp_wide_splits_left = 0;
  mpp_wide_split_rebuilds_weighed = {};
  const bool weighed = family == kBasaltFamily && mpp_rebuild_takes_pairs();
  mpp_wide_splits_taken = weighed ? mpp_wide_splits::each_weighed : mpp_wide_splits::never;
  const db_snapshot before = weighed ? db_take_snapshot() : db_snapshot{};
  rebuild_and_finish(family);
  if (weighed && mpp_wide_splits_left > 0) {
    const mpp_wide_split_rebuilds rebuilds = mpp_wide_split_rebuilds_weighed;
    preprocessed best = kept_as_it_stands();
    if (rebuilds.taken > 0) weigh_wide_splits(family, before, mpp_wide_splits::never, &best);
    if (rebuilds.taken < rebuilds.found) weigh_wide_splits(family, before, mpp_wide_splits::always, &best);
  }
  mpp_wide_splits_taken = mpp_wide_splits::never;
}

using slot_eqs = std::array<std::int32_t, DB_MAXIMUM_RESOURCE_EQS>;

// The equations of every logic cell, by record id.
std::map<std::int32_t, slot_eqs> cell_equations() {
  std::map<std::int32_t, slot_eqs> eqs;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    std::copy(mpp_rdf(r)->input_eqs, mpp_rdf(r)->input_eqs + DB_MAXIMUM_RESOURCE_EQS, eqs[r].begin());
  return eqs;
}

// A cell whose equations the passes rewrote (the parity rebuild takes
// other sums) still has the product-term positions of the equations it
// had; register packing reads them, so such a cell takes them anew, as a
// cell the passes made does.
void allocate_rewritten_cell_pterms(const std::map<std::int32_t, slot_eqs>& before) {
  for (const auto& [r, eqs] : before)
    if (mpp_is_type(r, DBRT_RDF) && (mpp_rdf(r)->rdf_bits & RDFMC) &&
        !std::equal(eqs.begin(), eqs.end(), mpp_rdf(r)->input_eqs))
      mpp_allocate_new_cell_pterms(r);
}

}  // namespace

void mpp_preprocess_database() {
  const std::map<std::int32_t, slot_eqs> before = cell_equations();
  static const family_passes kPasses[] = {
      {2, {mpp_preprocess_db_slate_oe, nullptr, nullptr, nullptr}},
      {6, {mpp_preprocess_db_optimize_oe, mpp_preprocess_db_lut_oe, mpp_preprocess_db_constant_outputs, nullptr}},
      {10, {mpp_preprocess_db_basalt_oe, mpp_preprocess_db_basalt_periphery, mpp_preprocess_db_constant_outputs, nullptr}},
      {11, {mpp_preprocess_db_new_slate_oe, mpp_preprocess_db_new_slate_input_reg, nullptr, nullptr}},
      {15, {mpp_preprocess_db_open_drain, mpp_preprocess_db_new_slate_oe, mpp_preprocess_db_new_slate_input_reg,
            nullptr}},
      {16, {mpp_preprocess_db_optimize_oe, mpp_preprocess_db_open_drain, mpp_preprocess_db_lut_oe,
            mpp_preprocess_db_constant_outputs, mpp_preprocess_db_secondary_fanout}},
  };
  const int family = cmp_get_options()->family;
  mpp_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
  mpp_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
  mpp_first_auto_pin_num = 1;
  mpp_missing_pass = 0;
  mpp_parity_kept_cells = 0;
  // Logic no pin reaches feeds nothing the design shows: the passes do
  // not count it, and the model, built from the pins, would hold it on no
  // chip.  What the passes leave unread goes the same way at the end.
  mpp_free_cells_no_pin_reaches();
  mpp_pre_process_unused_inputs();
  for (const family_passes& f : kPasses) {
    if (f.family != family) continue;
    for (pass_fn pass : f.passes)
      if (pass != nullptr && !mpp_missing_pass) pass();
  }
  // The rebuild first reads the cells as synthesis left them; cells of
  // one function are then taken as one, and where any were, the rebuild
  // runs again, finding parities the copies hid (a parity over a cell and
  // its copy).  Taking copies first would also merge cells the rebuild
  // reads as private to one reader.  Copies are counted with the cells
  // the rebuild saves: the weighing judges a design by its cells as
  // synthesis left them.
  // Equal registers are taken as one after the first rebuild too (a
  // register read in more places changes what the rebuild takes as private
  // to one reader), and counted as saved cells but not as copies: where
  // any were taken the forms are weighed, as where the rebuild saved cells
  // (the first form that fits with them taken may be far from the best).
  rebuild_with_wide_splits_weighed(family);
  allocate_rewritten_cell_pterms(before);
}

void mpp_fold_inserted_second_inputs() {
  // The cells the passes insert invert with the XOR's second input (VCC);
  // where the part's macrocells take no VCC there, the inversion goes into
  // the sum of products.
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return;
  // Look-up-table cells have no XOR pair.  On Basalt, whose macrocells
  // lend no product terms, a fold wider than its macrocell takes the rest
  // through an expander, as in synthesis.
  if ((device.hdr.flags & 0x4400000u) == 0 && ps_fold_second_inputs(&device) > 0 &&
      (device.hdr.flags & GE_DDF_BASALT))
    ps_fit_sums_to_macrocells(&device);
  ge_close_ddf(&device);
}
