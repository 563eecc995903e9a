// Registers equal at every step taken as one, after the parity rebuild
// (which then runs again), as the equal cells are (mpp_pre_equal.cpp).
// Synthesis builds each register the design wrote in a macrocell of its
// own, and where two load the same data under the same clock, clock
// enable, clear and preset (a bus copied, a state bit written twice) both
// take a cell, and so does the logic only one of them read.
//
// The classes are those the output-enable pass reads (mpp_pre_regeq.cpp):
// a greatest fixpoint over the registers' exact functions, so a register
// equal to another only through a loop of equal registers is found too.
// In each class one register is kept, and every product term that reads
// another reads the kept one instead; the others, and the cells only they
// read, are then read by nothing and freed (a product that read two of
// a class in opposite senses is 0 and is dropped from its sums first: read
// as one register it would read a signal and its complement).  Each
// register taken keeps its names: they join the kept register's names,
// which the simulation netlist gives its node, and a message names both.
//
// Only a design of one chip of a fixed part is merged: over several chips
// (or where chips may be added) copies of a register let each chip read its
// own, which saves the pins between them.
//
// A register keeps its cell where it is more than its logic: it drives a
// pin (its own, or a pin without a macrocell that reads it), the user
// assigned it a place (a chip, a pin, a cell, a LAB, a clique) or a timing
// requirement, it belongs to a state machine, its name carries a copy
// suffix, or a cell's field other than a product term names it; others may
// still take its cell.  A register is taken only into one of the same
// logic options, and one whose register optimization is off is left as
// written.  The merges are planned first, and one that would leave a
// register that is not taken read by nothing (a placed register whose
// only reader is taken) is dropped: that register would lose its cell.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "genlib/ge_logopt.h"
#include "genlib/ge_name.h"
#include "genlib/ge_style.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr int kOptionOff = 1;  // a synthesis option's value where it is off

// The register primitive (DFF, TFF, ...) of a register cell, else 0.
std::int32_t primitive_of(std::int32_t r) {
  const std::int32_t reg = mpp_rdf(r)->reg_id;
  if (reg < DB_FIRST_ID || !db_is_valid_record(reg) || mpp_is_type(reg, DBRT_RDF) ||
      mpp_is_type(reg, DBRT_PTERM))
    return 0;
  if (db_record_size(reg) < sizeof(db_node)) return 0;
  return reg;
}

// The cells that a pin without a macrocell reads (Basalt's pins take
// their cell's output as it is).
std::set<std::int32_t> cells_pins_read() {
  std::set<std::int32_t> out;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    if ((c->rdf_bits & RDFMC) != 0) continue;
    for (const std::int32_t eq : c->input_eqs) {
      std::vector<std::vector<std::int32_t>> sum;
      if (!mpp_read_plain_sum(eq, &sum)) continue;
      for (const auto& cube : sum)
        for (const std::int32_t f : cube) out.insert(DB_ABS(f));
    }
  }
  return out;
}

// The cells some cell's field other than its product terms names: a
// pair, a chain, a lender or borrower, a packed partner, a pin ring, or
// an input read directly.
std::set<std::int32_t> cells_named_by_fields() {
  std::set<std::int32_t> out;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    for (const std::int32_t f :
         {c->dualio_id, c->dual_carry_id, c->lender, c->borrower, c->packed_dual, c->pin_next})
      if (f != 0) out.insert(DB_ABS(f));
    for (const std::int32_t eq : c->input_eqs)
      if (mpp_is_rdf(eq)) out.insert(DB_ABS(eq));
  }
  return out;
}

bool user_placed(const db_rdf* c) {
  return c->userpin != 0 || c->userlab != 0 || c->userrow != 0 || c->usercolumn != 0;
}

// Whether the user's assignments tie the primitive to a place of its own:
// a chip, pin, cell, LAB, row, column or clique, or a timing requirement.  (A
// logic option the hierarchy above it gives every node is no such tie.)
bool assigned_in_place(std::int32_t reg) {
  if (db_assigned_a_place(reg)) return true;
  const std::int32_t assign = db_rec<db_node>(reg)->Assign;
  if (assign == 0) return false;
  for (int k = 0; k < db_rec<db_assign>(assign)->cnt; ++k) {
    const db_assign_entry* e = mpp_assign_entry(assign, k);
    if (e->Cut != 0) return true;
    for (const char* t : {e->Tpd, e->Tco, e->Tsu, e->Fmax})
      if (t[0] != '\0') return true;
  }
  return false;
}

// The logic options the primitive is synthesized with, from its own
// assignments, the hierarchy's and the project's.
at_struct options_of(std::int32_t reg) {
  at_struct options{};
  ge_init_attribute_struct(&options);
  db_get_attribute_struct(reg, &options);
  return options;
}

bool same_options(std::int32_t a, std::int32_t b) {
  const at_struct x = options_of(a), y = options_of(b);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// Whether the register cell is no more than its logic, so that another
// register equal to it may take its place.
bool may_be_taken(std::int32_t r, const std::set<std::int32_t>& pinned) {
  const db_rdf* c = mpp_rdf(r);
  if ((c->rdf_bits & (RDFOUT | RDFIO | RDFPIN | MPP_RDFPERIPH | RDFDUAL)) != 0 || user_placed(c))
    return false;
  if (pinned.count(r) != 0 || c->reg_sfx != 0) return false;
  const std::int32_t reg = primitive_of(r);
  if (reg == 0 || DB_ABS(db_rec<db_node>(reg)->rdf_id) != r) return false;
  return !assigned_in_place(reg) && db_rec<db_node>(reg)->machine == 0;
}

// Whether the register's synthesis may optimize it (an option the user
// turned off leaves it as written: it neither takes another's cell nor
// gives its own).
bool optimized(std::int32_t r) {
  const std::int32_t reg = primitive_of(r);
  return reg != 0 && db_get_synthesis_option(reg, GE_AT_REGISTER_OPTIMIZATIONS, 0) != kOptionOff;
}

// The names a primitive goes by, in the order of its table of names (its
// path name alone where it has no table).
std::vector<std::string> names_of(std::int32_t reg) {
  std::vector<std::string> out;
  char path[GE_MAXIMUM_HPATH_LENGTH + 2] = "";
  for (int at = db_get_next_hpath_synonym(0, path, reg, 0); at != 0;
       at = db_get_next_hpath_synonym(at, path, reg, 0))
    out.emplace_back(path);
  return out;
}

// Gives `keep` the names of `taken` after its own, which keep their
// places in its table (so the name it is known by stays).
bool add_names(std::int32_t keep, std::int32_t taken) {
  std::vector<std::string> names = names_of(keep);
  const std::size_t own = names.size();
  for (const std::string& s : names_of(taken))
    if (!s.empty() && std::find(names.begin(), names.end(), s) == names.end()) names.push_back(s);
  if (names.size() == own) return true;
  std::size_t size = 1;
  for (const std::string& s : names) size += s.size() + 1;
  const std::int32_t table =
      db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + size));
  if (table == 0) return false;
  auto* symbols = db_rec<db_symbols>(table);
  symbols->length = static_cast<std::int32_t>(size);
  char* text = db_tail<char>(symbols);
  text[0] = '\0';
  std::size_t at = 1;
  for (const std::string& s : names) {
    std::memcpy(text + at, s.c_str(), s.size() + 1);
    at += s.size() + 1;
  }
  db_node* node = db_rec<db_node>(keep);
  if (node->hpath_synonym_symbol_table == 0) node->hpath_of_primitive = 1;
  node->hpath_synonym_symbol_table = table;
  return true;
}

// The registers of each class: the register the map reads them as first.
std::map<std::int32_t, std::vector<std::int32_t>> classes_of(const mpp_register_map& map) {
  std::map<std::int32_t, std::vector<std::int32_t>> out;
  for (const auto& [r, first] : map) {
    if (first == 0) continue;  // held at 0: no class
    auto& members = out[first];
    if (members.empty()) members.push_back(first);
    members.push_back(r);
  }
  return out;
}

// The registers of one class that may be taken into the one kept (the
// first that may not, else the first), each with the one kept.
using merge_plan = std::map<std::int32_t, std::int32_t>;  // register taken: register kept

void plan_class(const std::vector<std::int32_t>& members, const std::set<std::int32_t>& pinned,
                const std::set<std::int32_t>& named, merge_plan* plan) {
  std::vector<std::int32_t> free_ones, kept_ones;
  for (const std::int32_t r : members)
    if (optimized(r)) (may_be_taken(r, pinned) && named.count(r) == 0 ? free_ones : kept_ones).push_back(r);
  if (free_ones.empty() || free_ones.size() + kept_ones.size() < 2) return;
  const std::int32_t keep = kept_ones.empty() ? free_ones.front() : kept_ones.front();
  const std::int32_t keep_reg = primitive_of(keep);
  if (keep_reg == 0 || mpp_rdf(keep)->reg_sfx != 0) return;
  for (const std::int32_t r : free_ones)
    if (r != keep && same_options(primitive_of(r), keep_reg)) (*plan)[r] = keep;
}

bool is_register_cell(std::int32_t r) { return (mpp_rdf(r)->rdf_bits & (RDFMC | RDFCOM)) == RDFMC; }

// The cells the pins would reach with the plan's registers read as the
// ones kept (the walk of db_cells_reached_from_pins); `from`, where given,
// starts the walk at that cell alone and stops at the registers it meets.
std::set<std::int32_t> cells_reached(const merge_plan& plan, std::int32_t from = 0) {
  std::set<std::int32_t> cells, terms;
  std::vector<std::int32_t> work;
  auto reach_cell = [&](std::int32_t id) {
    id = DB_ABS(id);
    if (const auto at = plan.find(id); at != plan.end() && from == 0) id = at->second;
    if (mpp_is_record(id, DBRT_RDF) && cells.insert(id).second && (from == 0 || !is_register_cell(id)))
      work.push_back(id);
  };
  std::vector<std::int32_t> term_work;
  auto reach_term = [&](std::int32_t id) {
    id = DB_ABS(id);
    if (mpp_is_record(id, DBRT_PTERM) && terms.insert(id).second) term_work.push_back(id);
  };
  if (from != 0) {
    cells.insert(from);
    work.push_back(from);
  } else {
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
      if ((mpp_rdf(r)->rdf_bits & RDFOUT) || (mpp_rdf(r)->mode_bits & DB_RDF_UNUSED_INPUT)) reach_cell(r);
  }
  while (!work.empty()) {
    const db_rdf* c = mpp_rdf(work.back());
    work.pop_back();
    const std::vector<std::int32_t> eqs =
        mpp_is_record(c->ram_rdf, DBRT_RDF_RAM)
            ? std::vector<std::int32_t>(std::begin(db_rec<db_rdf_ram>(DB_ABS(c->ram_rdf))->source_eqs),
                                        std::end(db_rec<db_rdf_ram>(DB_ABS(c->ram_rdf))->source_eqs))
            : std::vector<std::int32_t>(std::begin(c->input_eqs), std::end(c->input_eqs));
    for (const std::int32_t eq : eqs)
      if (mpp_is_record(DB_ABS(eq), DBRT_DB_EQUATION))
        for (const std::int32_t* t = mpp_eq_terms(DB_ABS(eq)); *t != 0; ++t) reach_term(*t);
    for (const std::int32_t f : {c->dualio_id, c->dual_carry_id, c->lender}) reach_cell(f);
    reach_term(c->expander);
    while (!term_work.empty()) {
      const std::int32_t t = term_work.back();
      term_work.pop_back();
      for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f) {
        reach_term(*f);
        reach_cell(*f);
      }
    }
  }
  return cells;
}

// Drops from the plan the registers whose taking would leave a register
// that is not taken read by nothing (one the user placed, read only by a
// register equal to another, say): it would lose its cell and its names.
void keep_registers_read(const std::set<std::int32_t>& reached, merge_plan* plan) {
  for (;;) {
    const std::set<std::int32_t> after = cells_reached(*plan);
    std::set<std::int32_t> orphans;
    for (const std::int32_t r : reached)
      if (after.count(r) == 0 && plan->count(r) == 0 && mpp_is_record(r, DBRT_RDF) && is_register_cell(r))
        orphans.insert(r);
    if (orphans.empty()) return;
    std::vector<std::int32_t> dropped;
    for (const auto& [taken, kept] : *plan) {
      const std::set<std::int32_t> read = cells_reached({}, taken);
      if (std::any_of(orphans.begin(), orphans.end(), [&](std::int32_t o) { return read.count(o) != 0; }))
        dropped.push_back(taken);
    }
    if (dropped.empty()) {
      plan->clear();
      return;
    }
    for (const std::int32_t r : dropped) plan->erase(r);
  }
}

// Whether any register cell may be optimized (Barrow's styles leave every
// register as written: the classes need not be computed).
bool any_register_optimized() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (is_register_cell(r) && optimized(r)) return true;
  return false;
}

// Whether the design goes into one chip of a fixed part, to which the
// compile may add no other (the chips are not set up yet: the parts of the
// database and the compile's options say so).
bool one_fixed_part() {
  const std::int32_t part = db_find_next_record(0, DBRT_PART);
  if (part == 0 || db_find_next_record(part, DBRT_PART) != 0) return false;
  if (cmp_get_options()->ask_before_adding_devices == 0) return false;
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  const int id = table != nullptr ? ge_part_id_of_part_name(db_rec<db_part>(part)->part_name) : 0;
  return id != 0 && table[id].generic_part_name[0] != '\0';
}

// The product terms that read cells `a` and `b` in opposite senses (in
// the same sense where `complement`: b is then a's complement).
std::set<std::int32_t> terms_reading_against(std::int32_t a, std::int32_t b, bool complement) {
  std::set<std::int32_t> out;
  for (std::int32_t t = 0; (t = db_find_next_record(t, DBRT_PTERM)) != 0;) {
    int sense_a = 0, sense_b = 0;
    for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f) {
      if (DB_ABS(*f) == a) sense_a = *f < 0 ? -1 : 1;
      if (DB_ABS(*f) == b) sense_b = *f < 0 ? -1 : 1;
    }
    if (sense_a != 0 && sense_a == (complement ? sense_b : -sense_b)) out.insert(t);
  }
  return out;
}

// Whether a cell the product reads is more than its logic (a place or a
// timing requirement the user gave it, a state machine's bit): dropped
// with the product, it could lose its cell, and the product stays.
bool reads_assigned_cell(std::int32_t t) {
  for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f)
    if (mpp_cell_tied_by_user(DB_ABS(*f))) return true;
  return false;
}

// Whether every reader of the products is a sum that reads them as they
// are: no product reads them (an expander), no cell's field names them,
// no sum reads one inverted, and none reads an assigned cell.
bool read_only_by_sums(const std::set<std::int32_t>& terms) {
  for (const std::int32_t t : terms) {
    const db_pterm* p = db_rec<db_pterm>(t);
    if (p->dest_as_exp != 0 || p->exp_id != 0 || reads_assigned_cell(t)) return false;
  }
  for (std::int32_t t = 0; (t = db_find_next_record(t, DBRT_PTERM)) != 0;)
    for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f)
      if (terms.count(DB_ABS(*f)) != 0) return false;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    if (terms.count(DB_ABS(c->expander)) != 0) return false;
    for (const std::int32_t eq : c->input_eqs)
      if (terms.count(DB_ABS(eq)) != 0) return false;
  }
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_DB_EQUATION)) != 0;)
    for (const std::int32_t* t = mpp_eq_terms(e); *t != 0; ++t)
      if (*t < 0 && terms.count(-*t) != 0) return false;
  return true;
}

// The product term of the GND equation, else 0.
std::int32_t gnd_term() {
  if (mpp_gnd_eq <= 0 || !mpp_is_record(mpp_gnd_eq, DBRT_DB_EQUATION)) return 0;
  const std::int32_t t = mpp_eq_terms(mpp_gnd_eq)[0];
  return mpp_is_record(t, DBRT_PTERM) ? t : 0;
}

// Removes the products from every sum that reads them; a sum left with
// none reads GND's product (the assembler writes a sum of no products as
// none at all).  Each product, read by nothing now, is left reading
// nothing too (the passes after this one walk every product term).
void drop_from_sums(const std::set<std::int32_t>& terms, std::int32_t gnd) {
  for (const std::int32_t t : terms) {
    db_pterm* p = db_rec<db_pterm>(t);
    std::int32_t* f = db_tail<std::int32_t>(p);
    for (int k = 0; k < p->count; ++k) f[k] = 0;
    p->count = 1;
  }
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_DB_EQUATION)) != 0;) {
    db_db_equation* eq = db_rec<db_db_equation>(e);
    std::int32_t* t = db_tail<std::int32_t>(eq);
    int n = 0;
    bool dropped = false;
    for (int k = 0; t[k] != 0; ++k) {
      if (terms.count(t[k]) != 0) {
        dropped = true;
        continue;
      }
      t[n++] = t[k];
    }
    if (!dropped) continue;
    if (n == 0) t[n++] = gnd;
    for (int k = n; k < eq->count - 1; ++k) t[k] = 0;
    eq->count = n + 1;
  }
}

// Takes each register of the plan into the one kept; the registers taken.
int apply_plan(const merge_plan& plan) {
  int taken = 0;
  for (const auto& [r, keep] : plan) {
    const std::int32_t reg = primitive_of(r), keep_reg = primitive_of(keep);
    if (!mpp_drop_products_against(r, keep, false) || !mpp_redirect_cell_reads(r, keep, false)) continue;
    if (!add_names(keep_reg, reg)) continue;
    char kept_name[GE_MAXIMUM_HPATH_LENGTH + 2] = "", taken_name[GE_MAXIMUM_HPATH_LENGTH + 2] = "";
    db_get_hpath_of_primitive(kept_name, keep_reg);
    db_get_hpath_of_primitive(taken_name, reg);
    db_locate(reg);
    mpp_log_info(MPP_M_REGISTER_MERGED, taken_name, kept_name);
    ++taken;
  }
  return taken;
}

}  // namespace

bool mpp_cell_tied_by_user(std::int32_t cell) {
  if (!mpp_is_record(cell, DBRT_RDF)) return false;
  if (user_placed(mpp_rdf(cell))) return true;
  const std::int32_t reg = primitive_of(cell);
  return reg != 0 && (assigned_in_place(reg) || db_rec<db_node>(reg)->machine != 0);
}

bool mpp_drop_products_against(std::int32_t taken, std::int32_t kept, bool complement) {
  const std::set<std::int32_t> zero = terms_reading_against(taken, kept, complement);
  if (zero.empty()) return true;
  const std::int32_t gnd = gnd_term();
  if (gnd == 0 || !read_only_by_sums(zero)) return false;
  drop_from_sums(zero, gnd);
  return true;
}

int mpp_merge_equal_registers() {
  // Over several chips a register's copies may be deliberate: each chip
  // that reads it holds its own and saves the pins between them.
  if (!one_fixed_part()) return 0;
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return 0;
  const int family = mpp_family_code();
  const bool applies = device.hdr.LUTInputs == 0 && device.hdr.PTPerMC > 0;
  constexpr int kRidge = 1, kSlate = 2;
  const bool macrocell_xor = device.hdr.MaxExp > 0 && (family == kRidge || family == kSlate);
  if (!applies) {
    ge_close_ddf(&device);
    return 0;
  }
  if (!any_register_optimized()) {
    ge_close_ddf(&device);
    return 0;
  }
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  mpp_register_map map;
  {
    mpp_eq_reader reader(macrocell_xor);
    map = mpp_equal_registers(reader, &device);
  }
  ge_close_ddf(&device);
  const std::set<std::int32_t> pinned = cells_pins_read();
  const std::set<std::int32_t> named = cells_named_by_fields();
  merge_plan plan;
  for (const auto& [first, members] : classes_of(map)) plan_class(members, pinned, named, &plan);
  if (plan.empty()) return 0;
  keep_registers_read(reached, &plan);
  if (apply_plan(plan) == 0) return 0;
  return mpp_count_cells_freed_left_unread(reached);
}
