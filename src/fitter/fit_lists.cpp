// The relations between cells, derived from the synthesised logic: for
// every cell the sources that must be routed to it (ilist), those that
// reach it without routing (direct_ilist), the expanders it uses, and the
// reverse lists.  Records are marked through their temp_id with the RDF of
// the cell being processed, so that each list is built in one walk.

#include <cstring>
#include <type_traits>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

int Expander_Index = 0;

namespace {

// Calls f with the list kind (0 the input lists, 1 the direct lists, 2 the
// shared expander lists) as a compile-time constant, so that each kind's
// walk is made for it alone.
template <class F>
void with_list_kind(int kind, F&& f) {
  if (kind == 0) {
    f(std::integral_constant<int, 0>{});
  } else if (kind == 1) {
    f(std::integral_constant<int, 1>{});
  } else {
    f(std::integral_constant<int, 2>{});
  }
}

// The temporary lists of the cell being processed; they grow with the
// design (a cell may have more sources than the part has pins).
std::vector<fit_cell*> temp_inputs, temp_direct;
std::vector<std::int32_t> temp_shared;

int percent(int part, int whole) { return whole > 0 ? part / whole : part; }

// Set while the input lists are built when a walk reached a product term
// through a factor (an expander) or met a record that is not a product
// term: only then has the expander walk anything to find or report.  The
// walks of every kind visit the same terms, as the factors and expander
// links do not change between them.
bool nested_term_met = false;

// While the input lists are built, the sources each call of the logic-record
// step is given, in the order of the calls, and where each cell's calls
// begin.  The direct walk takes the same path through the same equations and
// terms (the term marks it follows are cleared before each walk and set only
// by the cell walking), so where the input walk met no nested term its calls
// are these, made again without walking the records.  A source is kept as
// the direct step would take it: the record it stands for (the packed
// partner where the pair is packed locally), or, for an id that is no
// logic record, the id itself with kBadSource set, so that the step
// reports it again.  A source whose record is on the cell's input list is
// dropped once the cell's walk is done: the direct step passes over such a
// source without a change.
constexpr std::int64_t kBadSource = std::int64_t{1} << 32;
std::vector<std::int64_t>* recorded_sources = nullptr;
std::vector<std::int64_t> sources_seen;
std::vector<std::size_t> sources_of_cell;

std::int32_t source_id(std::int64_t entry) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(entry)); }

// Drops the recorded sources of the cell just walked whose records are on
// its input list (the cells in `inputs`).
void drop_sources_on_input_list(const std::vector<fit_cell*>& inputs) {
  std::size_t keep = sources_of_cell.back();
  for (std::size_t k = keep; k < sources_seen.size(); ++k) {
    const std::int64_t entry = sources_seen[k];
    bool listed = false;
    if ((entry & kBadSource) == 0)
      for (const fit_cell* input : inputs)
        if (input->rdf_id == source_id(entry)) {
          listed = true;
          break;
        }
    if (!listed) sources_seen[keep++] = entry;
  }
  sources_seen.resize(keep);
}

// The direct step for source s, taken as the step takes it (the packed
// partner already in its place): a source met already by this cell or on
// its input list is passed over; otherwise its cell joins the direct list.
// `listed_checked`: s is known not to be on the cell's input list.
void direct_source(fit_cell* owner, std::int32_t s, bool listed_checked) {
  db_rdf* r = fit_rdf(s);
  if (r->temp_id == owner->rdf_id || (!listed_checked && fit_cell_in_ilist(owner, s))) return;
  fit_cell* cell = fit_cell_of_rdf(s);
  if (cell == nullptr) return;
  r->temp_id = owner->rdf_id;
  temp_direct.push_back(cell);
  ++cell->direct_olist_count;
}

template <int Kind>
void walk_equation(fit_cell* owner, fit_cell* f, int slot, std::int32_t eq);

// The slots of cell c walked for lists of kind `Kind`.
template <int Kind>
void walk_slots(fit_cell* c) {
  if (c->ram_rdf != 0 && fit_is_record(c->ram_rdf, DBRT_RDF_RAM)) {
    const db_rdf_ram* ram = db_rec<db_rdf_ram>(c->ram_rdf);
    for (int k = 0; k < 17; ++k) walk_equation<Kind>(c, c, 11 + k, ram->source_eqs[k]);
    return;
  }
  // A cell with neither partner walks its own slots; an empty slot (id 0)
  // holds no equation.
  if (c->carry_partner == nullptr && c->packed_dual == nullptr) {
    for (int k = 0; k < FIT_SLOTS; ++k)
      if (c->input_eqs[k] != 0) walk_equation<Kind>(c, c, k, c->input_eqs[k]);
    return;
  }
  for (int k = 0; k < FIT_SLOTS; ++k) {
    walk_equation<Kind>(c, c, k, c->input_eqs[k]);
    if (c->carry_partner != nullptr) walk_equation<Kind>(c, c, k, c->carry_partner->input_eqs[k]);
    if (c->packed_dual != nullptr)
      walk_equation<Kind>(c, c->packed_dual, k, c->packed_dual->input_eqs[k]);
  }
}

}  // namespace

int fit_eq_terms(std::int32_t equation, const std::int32_t** terms) {
  if (!fit_is_record(equation, DBRT_DB_EQUATION)) return 0;
  const auto* e = db_rec<db_db_equation>(DB_ABS(equation));
  *terms = db_tail<std::int32_t>(e);
  return e->count > 0 ? e->count - 1 : 0;
}

int fit_pterm_factors(std::int32_t pterm, const std::int32_t** factors) {
  if (!fit_is_record(pterm, DBRT_PTERM)) return 0;
  const auto* p = db_rec<db_pterm>(DB_ABS(pterm));
  *factors = db_tail<std::int32_t>(p);
  return p->count > 0 ? p->count - 1 : 0;
}

std::int32_t fit_eq_single_literal(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  if (fit_eq_terms(eq, &terms) != 1) return 0;
  const std::int32_t* factors = nullptr;
  if (fit_pterm_factors(DB_ABS(terms[0]), &factors) != 1) return 0;
  return factors[0];
}

std::int32_t fit_eq_first_literal(std::int32_t eq) {
  if (eq == 1 || eq == -1) return eq;
  const std::int32_t* terms = nullptr;
  if (fit_eq_terms(eq, &terms) < 1) return 0;
  const std::int32_t* factors = nullptr;
  if (fit_pterm_factors(DB_ABS(terms[0]), &factors) < 1) return 0;
  return factors[0];
}

namespace {

// Whether source s (its record `src`) goes on the input list of cell c at
// the slot: the whole of fit_put_cell_on_ilist, given the record at hand.
int goes_on_ilist(const fit_cell* c, int slot, std::int32_t s, const db_rdf* src) {
  int r = 1;
  if (s == c->rdf_id && c->ram_rdf == 0 && !(c->rdfbits & RDFIO)) {
    if (!fit_mask_any(0x80)) {
      r = ((c->rdfbits & 0x20u) && slot == 1) ? 0 : 1;
    } else {
      r = 0;
    }
    if (r == 0) r = (c->packed_dual != nullptr && !fit_is_packed(c)) ? 1 : 0;
  }
  // Refused: a carry source at any slot, and at some slots a source the
  // cell's or the source's kind keeps off the list.
  if (src->mode_bits & DB_RDF_CARRY) return 0;
  const std::uint32_t b = c->rdfbits;
  bool refused = false;
  switch (slot) {
    case 0:
      refused = fit_mask_any(0x42000000) && (b & FIT_RDF_IOREG);
      break;
    case 2:
      refused = (b & RDFSYN) != 0;
      break;
    case 3:
      refused = (b & RDFGLCLR_CELL) != 0;
      break;
    case 4:
      refused = (b & RDFGLPRE_CELL) != 0;
      break;
    case 7:
      refused = (b & RDFGLALOAD_CELL) != 0;
      break;
    case 10:
      refused = (b & RDFGLOE_CELL) || (c->cell_flags & FIT_CELL_USE_OE);
      break;
    case 12:
    case 13:
      refused = (src->rdf_bits & RDFCLK) != 0;
      break;
    case 14:
      refused = (src->rdf_bits & 0x800u) != 0;
      break;
    case 16:
      refused = (src->rdf_bits & RDFGLOE_SOURCE) != 0;
      break;
    default:
      break;
  }
  if (slot != 0 && fit_mask_any(0x80000) && (b & (RDFPIN | RDFOUT | FIT_RDF_IOREG))) refused = true;
  return refused ? 0 : r;
}

// The cell of logic record s (its record `r`): the one its index names
// when that is it, else the one fit_cell_of_rdf finds.
fit_cell* cell_of_record(std::int32_t s, const db_rdf* r) {
  const int index = r->index;
  if (Single_Cell_List != nullptr && index >= 0 && index < fit_single_cell_list_size) {
    fit_cell* c = Single_Cell_List[index];
    if (c != nullptr && c->rdf_id == s) return c;
  }
  return fit_cell_of_rdf(s);
}

// The logic-record step of fit_build_list_from_rdf for a source s known to
// be a logic record (`r` its record), s as the caller gave it.  Inline in
// the walk of each kind: the input walk takes it for nearly every factor.
template <int Kind>
[[gnu::always_inline]] inline void rdf_step(fit_cell* owner, fit_cell* f, int slot, std::int32_t s, db_rdf* r) {
  if constexpr (Kind == 2) return;
  const std::int32_t p = r->packed_dual;
  const bool packed_local = p != 0 && (r->mode_bits & DB_RDF_PACKED_LOCAL);
  if constexpr (Kind == 1) {
    direct_source(owner, packed_local ? p : s, false);
    return;
  }
  if (recorded_sources != nullptr) recorded_sources->push_back(static_cast<std::uint32_t>(packed_local ? p : s));
  if (r->temp_id == owner->rdf_id) return;
  fit_cell* cell = cell_of_record(s, r);
  if (cell == nullptr) return;
  if (p != 0 && fit_rdf(p)->temp_id == owner->rdf_id) {
    r->temp_id = owner->rdf_id;
    if (fit_rdf(p)->mode_bits & DB_RDF_PACKED_LOCAL) {
      fit_cell* partner = fit_cell_of_rdf(p);
      for (fit_cell*& entry : temp_inputs)
        if (entry == partner) entry = cell;
    }
  } else if (goes_on_ilist(f, slot, s, r)) {
    r->temp_id = owner->rdf_id;
    temp_inputs.push_back(cell);
    ++cell->olist_count;
  }
  if (s == owner->rdf_id) owner->feeds_itself = 1;
}

}  // namespace

int fit_put_cell_on_ilist(const fit_cell* c, int slot, std::int32_t s) { return goes_on_ilist(c, slot, s, fit_rdf(s)); }

int fit_cell_in_ilist(const fit_cell* cell, std::int32_t rdf) {
  for (fit_cell** p = cell->ilist; p != nullptr && *p != nullptr; ++p)
    if ((*p)->rdf_id == rdf) return 1;
  return 0;
}

namespace {

template <int Kind>
void walk_pterm(fit_cell* owner, fit_cell* f, int slot, std::int32_t pt);

template <int Kind>
void walk_equation(fit_cell* owner, fit_cell* f, int slot, std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  const int n = fit_eq_terms(eq, &terms);
  for (int k = 0; k < n && terms[k] != 0; ++k) walk_pterm<Kind>(owner, f, slot, DB_ABS(terms[k]));
}

// The walk of fit_build_list_from_pterm for lists of kind `Kind`.
template <int Kind>
void walk_pterm(fit_cell* owner, fit_cell* f, int slot, std::int32_t pt) {
  constexpr int kind = Kind;
  if (pt == DB_NO_ID) {
    if (owner != nullptr) {
      fit_internal(FIT_I_ASSERT_CELL, "pt_id != DB_NO_ID", __LINE__, fit_source_name(__FILE__), owner->name);
    } else {
      FIT_ASSERT(pt != DB_NO_ID);
    }
    return;
  }
  if (!fit_is_record(pt, DBRT_PTERM)) {
    nested_term_met = true;
    fit_internal(FIT_I_ASSERT_CELL, "DB_RECORD_TYPE(pt_id) == DBRT_PTERM", __LINE__, fit_source_name(__FILE__),
                 owner != nullptr ? owner->name : "");
    return;
  }
  db_rec<db_pterm>(pt)->exp_id = 0;
  const std::int32_t* factors = nullptr;
  const int n = fit_pterm_factors(pt, &factors);
  for (int k = 0; k < n && factors[k] != 0; ++k) {
    std::int32_t v = DB_ABS(factors[k]);
    bool inverted = factors[k] < 0;
    if (v == 1) continue;
    if (fit_is_rdf(v)) {
      db_rdf* r = fit_rdf(v);
      const std::int32_t e = r->expander;
      if (e == 0) {
        rdf_step<Kind>(owner, f, slot, v, r);
        continue;
      }
      v = DB_ABS(e);
      if (e < 0) inverted = !inverted;
    }
    if (!fit_is_record(v, DBRT_PTERM)) continue;
    nested_term_met = true;
    db_pterm* p = db_rec<db_pterm>(v);
    if (p->temp_id == owner->rdf_id) continue;
    if (inverted && kind == 2) {
      if (p->dest_as_exp < 2) {
        ++owner->exp_count;
      } else {
        if (p->index == 0) p->index = ++Expander_Index;
        temp_shared.push_back(p->index);
        ++owner->shared_exp_count;
      }
    } else if (inverted && kind == 0) {
      ++p->dest_as_exp;
    }
    p->temp_id = owner->rdf_id;
    walk_pterm<Kind>(owner, f, slot, v);
  }
}

}  // namespace

void fit_build_list_from_equation(int kind, fit_cell* owner, fit_cell* f, int slot, std::int32_t eq) {
  with_list_kind(kind, [&](auto k) { walk_equation<decltype(k)::value>(owner, f, slot, eq); });
}

void fit_build_list_from_pterm(int kind, fit_cell* owner, fit_cell* f, int slot, std::int32_t pt) {
  with_list_kind(kind, [&](auto k) { walk_pterm<decltype(k)::value>(owner, f, slot, pt); });
}

void fit_build_list_from_rdf(int kind, fit_cell* owner, fit_cell* f, int slot, std::int32_t s) {
  if (s == DB_NO_ID || !fit_is_rdf(s)) {
    if (kind == 0 && recorded_sources != nullptr) recorded_sources->push_back(kBadSource | static_cast<std::uint32_t>(s));
    fit_internal(FIT_I_ASSERT_CELL, s == DB_NO_ID ? "rdf_id != DB_NO_ID" : "DB_RECORD_TYPE(rdf_id) == DBRT_RDF",
                 __LINE__, fit_source_name(__FILE__), owner != nullptr ? owner->name : "");
    return;
  }
  with_list_kind(kind, [&](auto k) { rdf_step<decltype(k)::value>(owner, f, slot, s, fit_rdf(s)); });
}

void fit_build_ilist_from_lut(fit_cell* c) {
  for (std::int32_t input : fit_rdf(c->rdf_id)->lut_inputs) {
    const std::int32_t v = DB_ABS(input);
    if (v == 0 || v == 1 || v == c->rdf_id || !fit_is_rdf(v)) continue;
    db_rdf* r = fit_rdf(v);
    if (r->temp_id == c->rdf_id) continue;  // met already: its cell is not read
    fit_cell* cell = fit_cell_of_rdf(v);
    if (cell == nullptr) continue;
    r->temp_id = c->rdf_id;
    temp_inputs.push_back(cell);
    ++cell->olist_count;
  }
}

void fit_heartbeat_now() { mdp_AdvanceClock(); }

bool fit_lists_walk_every_kind = false;

namespace {

// A list of the pass in the pool; the empty lists of one walk share one
// ending zero (the lists are only read, as the empty lists of cells made
// elsewhere are).
template <class T>
T* pass_list(const std::vector<T>& items, T*& empty) {
  if (!items.empty()) return fit_pool_copy(items);
  if (empty == nullptr) empty = static_cast<T*>(fit_mem_alloc(sizeof(T)));
  return empty;
}

// Builds the lists of one kind for every cell; `walk` false leaves the
// slots unwalked (the lists come out empty) but keeps the progress calls.
// `terms_clear`: the caller has just cleared every product term's mark.
void build_list(int kind, bool walk, bool terms_clear = false) {
  // Unwalked, the terms keep the marks the last walk cleared: only terms
  // reached through a factor are ever marked.
  if (walk && !terms_clear)
    for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM))
      db_rec<db_pterm>(pt)->temp_id = 0;
  int position = 0;
  fit_cell** no_cells = nullptr;
  std::int32_t* no_expanders = nullptr;
  // Unwalked, a pass writes two fields of each cell and reads no record of it.
  fit_cell_lookahead ahead(walk ? Single_Cell_List : nullptr);
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp, ++position) {
    fit_cell* c = *cp;
    ahead.step();
    fit_heartbeat(position);
    if (kind != 1 && position % 16 == 0)
      mdp_AdvanceMeter(kind == 0 ? percent(12 * position, fit_hdr().TotalMC)
                                 : 12 + percent(13 * position, fit_hdr().TotalMC));
    if (kind == 0) {
      c->exp_count = c->exp_base = (c->rdfbits & (RDFIO | RDFINP)) ? fit_hdr().ExpPerInput : 0;
      c->shared_exp_count = 0;
      temp_inputs.clear();
      c->ilist_count = 0;
    } else if (kind == 1) {
      temp_direct.clear();
      c->direct_ilist_count = 0;
    } else {
      temp_shared.clear();
      c->shared_exp_count = 0;
    }
    if (kind == 0 && recorded_sources != nullptr) sources_of_cell.push_back(recorded_sources->size());
    if (walk) with_list_kind(kind, [&](auto k) { walk_slots<decltype(k)::value>(c); });
    if (kind == 0 && !(c->rdfbits & FIT_RDF_IOREG)) fit_build_ilist_from_lut(c);
    if (kind == 0 && recorded_sources != nullptr) drop_sources_on_input_list(temp_inputs);
    if (kind == 0) {
      c->ilist = fit_pool_copy(temp_inputs);
      c->ilist_count = static_cast<int>(temp_inputs.size());
    } else if (kind == 1) {
      c->direct_ilist = pass_list(temp_direct, no_cells);
      c->direct_ilist_count = static_cast<int>(temp_direct.size());
    } else {
      c->shared_exps = pass_list(temp_shared, no_expanders);
      c->shared_exp_count = static_cast<int>(temp_shared.size());
    }
  }
  temp_inputs = {};
  temp_direct = {};
  temp_shared = {};
}

// The direct lists from the sources the input walk recorded: the calls the
// direct walk would make, cell by cell in list order, with its progress
// calls.  The term marks are left as the input walk left them, cleared, as
// the direct walk leaves them where no nested term is met.
void replay_direct_lists() {
  int position = 0;
  fit_cell** no_cells = nullptr;
  std::size_t k = 0;
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp, ++position) {
    fit_cell* c = *cp;
    fit_heartbeat(position);
    temp_direct.clear();
    c->direct_ilist_count = 0;
    const std::size_t end = static_cast<std::size_t>(position) + 1 < sources_of_cell.size()
                                ? sources_of_cell[static_cast<std::size_t>(position) + 1]
                                : sources_seen.size();
    for (; k < end; ++k) {
      const std::int64_t entry = sources_seen[k];
      if (entry & kBadSource) {
        fit_build_list_from_rdf(1, c, c, 0, source_id(entry));
      } else {
        direct_source(c, source_id(entry), true);
      }
    }
    c->direct_ilist = pass_list(temp_direct, no_cells);
    c->direct_ilist_count = static_cast<int>(temp_direct.size());
  }
  temp_direct = {};
}

}  // namespace

void fit_build_list(int kind) { build_list(kind, true); }

void fit_build_input_and_exp_lists() { fit_build_input_and_exp_lists(fit_part_rdfs()); }

void fit_clear_term_marks(db_pterm* p) { p->temp_id = p->index = p->dest_as_exp = 0; }

void fit_clear_every_term_marks() {
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM))
    fit_clear_term_marks(db_rec<db_pterm>(pt));
}

void fit_build_input_and_exp_lists(const std::vector<std::int32_t>& part_rdfs) {
  fit_build_input_and_exp_lists(part_rdfs, false);
}

void fit_build_input_and_exp_lists(const std::vector<std::int32_t>& part_rdfs, bool terms_cleared) {
  if (!terms_cleared) fit_clear_every_term_marks();
  for (std::int32_t rdf : part_rdfs) fit_rdf(rdf)->temp_id = 0;
  Expander_Index = 0;
  nested_term_met = false;
  const bool replay = !fit_lists_walk_every_kind;
  if (replay) {
    sources_seen.clear();
    sources_of_cell.clear();
    recorded_sources = &sources_seen;
  }
  build_list(0, true, true);
  recorded_sources = nullptr;
  if (replay && !nested_term_met) {
    replay_direct_lists();
  } else {
    build_list(1, true);
  }
  sources_seen = {};
  sources_of_cell = {};
  // Expanders are product terms reached through a factor: where the input
  // walk met none, the expander walk would find none (every cell's shared
  // list stays empty, its counts as the input walk left them).
  build_list(2, nested_term_met || fit_lists_walk_every_kind);
}

namespace {

void append_fanout(fit_cell* h, fit_cell* reader, int reads_self) {
  h->olist[h->olist_count] = reader;
  if (h->olist_reads_self != nullptr) h->olist_reads_self[h->olist_count] = static_cast<std::uint8_t>(reads_self);
  ++h->olist_count;
}

}  // namespace

namespace {

// The sizes of a cell's reverse lists (each with its ending zero), of its
// marks of readers that read their own cell, and of each of its two lists
// of LABs a source must not reach.
struct fanout_sizes {
  int olist, direct, reads_self, bad_labs;
};

fanout_sizes fanout_sizes_of(const fit_cell* c) {
  fanout_sizes s{c->olist_count + 1, c->direct_olist_count + 1, 0, c->olist_count + c->direct_olist_count + 2};
  if (fit_cell* q = c->packed_dual; q != nullptr && !fit_is_packed(c)) {
    s.olist += q->olist_count;
    s.direct += q->direct_olist_count;
    s.bad_labs += q->olist_count + q->direct_olist_count;
    s.reads_self = s.olist;
  }
  if (fit_mask_any(0x4400000) && (c->rdfbits & RDFINP) && !(c->rdfbits & FIT_RDF_IOREG)) s.direct += s.olist;
  return s;
}

}  // namespace

void fit_make_olist() {
  // Every cell's arrays lie in one cleared block: the lists of cells first,
  // then the lists of LABs, then the marks, so that each stays aligned.
  std::size_t cells = 0, pointers = 0, words = 0, bytes = 0;
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp, ++cells) {
    const fanout_sizes s = fanout_sizes_of(*cp);
    pointers += static_cast<std::size_t>(s.olist + s.direct);
    words += 2 * static_cast<std::size_t>(s.bad_labs);
    bytes += static_cast<std::size_t>(s.reads_self);
  }
  char* block = static_cast<char*>(
      fit_mem_alloc_apart(pointers * sizeof(fit_cell*) + words * sizeof(std::int32_t) + bytes));
  auto* next_pointer = reinterpret_cast<fit_cell**>(block);
  auto* next_word = reinterpret_cast<std::int32_t*>(next_pointer + pointers);
  auto* next_byte = reinterpret_cast<std::uint8_t*>(next_word + words);
  fit_cell_lookahead sizes(Single_Cell_List);
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp) {
    sizes.step();
    fit_cell* c = *cp;
    const fanout_sizes s = fanout_sizes_of(c);
    c->olist = next_pointer;
    c->direct_olist = next_pointer + s.olist;
    next_pointer += s.olist + s.direct;
    c->olist_reads_self = s.reads_self > 0 ? next_byte : nullptr;
    next_byte += s.reads_self;
    c->bad_mux_lab_list = next_word;
    c->saved_bad_mux_lab_list = next_word + s.bad_labs;
    next_word += 2 * s.bad_labs;
    c->bad_mux_lab_list_size = c->saved_bad_mux_lab_list_size = s.bad_labs;
  }
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp) (*cp)->olist_count = (*cp)->direct_olist_count = 0;
  fit_cell_lookahead readers(Single_Cell_List);
  for (fit_cell** cp = Single_Cell_List; *cp != nullptr; ++cp) {
    readers.step();
    fit_cell* r = *cp;
    if (fit_is_packed(r)) continue;
    fit_heartbeat(static_cast<int>(cp - Single_Cell_List));
    for (fit_cell** hp = r->ilist; *hp != nullptr; ++hp) {
      fit_cell* h = *hp;
      fit_cell* counting = h;
      if (h->packed_dual == nullptr) {
        append_fanout(h, r, 0);
      } else if (fit_is_packed(h)) {
        fit_cell* p = h->packed_dual;
        *hp = p;
        append_fanout(p, r, r == p ? 1 : 0);
        counting = p;
      } else {
        append_fanout(h, r, 1);
      }
      if (r->rdfbits & RDFINP) {
        ++counting->input_fanouts;
      } else {
        ++counting->other_fanouts;
      }
    }
    for (fit_cell** hp = r->direct_ilist; *hp != nullptr; ++hp) (*hp)->direct_olist[(*hp)->direct_olist_count++] = r;
  }
}

int fit_num_expanders_in_database() {
  int n = 0;
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM))
    if (db_rec<db_pterm>(pt)->dest_as_exp > 0) ++n;
  return n;
}
