// The conversion of the expander balancer: every product term in use is
// simplified (expanders of one factor dissolved, nested product terms
// flattened), oscillating product terms become macrocells, expanders used
// by exactly the same product terms form groups, and groups are converted
// into macrocells while a cell uses more expanders than a macrocell may or
// the design uses too many for its macrocells.

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "balancer/ba_internal.h"
#include "cmpw/cmp.h"

std::vector<ba_iso_entry> ba_iso_group;
int ba_last_index = 0;
long ba_macrocell_count = 0, ba_expander_count = 0;
std::int32_t ba_next_rdf_id = 0;
long ba_best_metric = 0;
int ba_best_index = 0;

namespace {

constexpr int kMaxTermsPerMacrocell = 11;

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(DB_ABS(id))->flags; }
std::int32_t& owner_of(std::int32_t pterm) { return ba_pterm(pterm)->unnamed; }
int factor_count(std::int32_t pterm) { return ba_pterm(pterm)->count - 1; }

template <class F>
void for_each_pterm(F&& f) {
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;) f(p);
}

void clear_pterm_temp_ids() {
  for_each_pterm([](std::int32_t p) { ba_pterm(p)->temp_id = 0; });
}

// The expanders one user counts: ceil(cells using it / per LAB), or 1.
long expander_weight(std::int32_t pterm) {
  int d = ba_pterm(pterm)->dest_as_exp;
  if (ba_max_expanders_per_lab == 0) return 1;
  return (d + ba_max_expanders_per_lab - 1) / ba_max_expanders_per_lab;
}

// A replacement for a factor naming a product term: the term that took its
// place, or its single factor.
std::int32_t replacement(std::int32_t f) {
  std::int32_t m = DB_ABS(f);
  std::int32_t r = ba_pterm(m)->temp_id;
  if (r == 0 && factor_count(m) == 1 && (!(flags_of(m) & BA_EXPANDER_PTERM) || ba_eliminate_expanders))
    r = ba_factors(m)[0];
  if (r == 0) return f;
  return f < 0 ? -r : r;
}

// Writes a list into a product term, into a bigger record when it does not
// fit; the record that holds the term now.
std::int32_t write_pterm(std::int32_t p, const std::vector<std::int32_t>& list) {
  std::int32_t n = static_cast<std::int32_t>(list.size());
  if (n + 1 > ba_pterm(p)->count) {
    std::int32_t q = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + sizeof(std::int32_t) * (n + 1));
    if (q == 0) return p;
    ba_pterm(p)->temp_id = q;
    owner_of(q) = owner_of(p);
    flags_of(p) &= ~BA_IN_USE;
    flags_of(q) |= BA_IN_USE;
    p = q;
  }
  std::copy(list.begin(), list.end(), ba_factors(p));
  ba_factors(p)[n] = 0;
  ba_pterm(p)->count = n + 1;
  return p;
}

// Moves a ring's members into the ring of group g (a ring is linked
// through hash_link and closed).
void make_ring(const std::vector<std::int32_t>& members, int g) {
  for (std::size_t k = 0; k < members.size(); ++k) {
    ba_pterm(members[k])->hash_link = members[(k + 1) % members.size()];
    ba_pterm(members[k])->index = g;
  }
}

std::vector<std::int32_t> ring_of(std::int32_t x) {
  std::vector<std::int32_t> members{x};
  for (std::int32_t y = ba_pterm(x)->hash_link; y != 0 && y != x; y = ba_pterm(y)->hash_link) members.push_back(y);
  return members;
}

// The expanders of a user that take part in grouping.
std::vector<std::int32_t> grouped_expanders(std::int32_t u) {
  std::vector<std::int32_t> xs;
  for (const std::int32_t* f = ba_factors(u); *f != 0; ++f) {
    std::int32_t x = -*f;
    if (*f >= 0 || x == 1 || !ba_is_type(x, DBRT_PTERM) || factor_count(x) <= 1) continue;
    if ((flags_of(x) & BA_EXPANDER_PTERM) && !ba_eliminate_expanders) continue;
    if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
  }
  return xs;
}

// Keeps in x's ring only the expanders the user u uses; the others form a
// group of their own.
void split_ring(std::int32_t x, std::int32_t u) {
  std::vector<std::int32_t> stay, move;
  for (std::int32_t y : ring_of(x)) (ba_pterm(y)->temp_id == u ? stay : move).push_back(y);
  if (move.empty()) return;
  int g = ba_pterm(x)->index;
  make_ring(stay, g);
  make_ring(move, ++ba_last_index);
}

void group_user(std::int32_t u) {
  std::vector<std::int32_t> xs = grouped_expanders(u);
  std::vector<std::int32_t> fresh;
  for (std::int32_t x : xs) {
    if (ba_pterm(x)->index == 0) fresh.push_back(x);
    ba_pterm(x)->temp_id = u;
  }
  if (!fresh.empty()) make_ring(fresh, ++ba_last_index);
  for (std::int32_t x : xs) split_ring(x, u);
}

// Takes up to the macrocell's limit of group g's members not yet converted.
std::vector<std::int32_t> take_group_members(int g) {
  std::vector<std::int32_t> taken;
  std::size_t limit = static_cast<std::size_t>(std::min(ba_pterms_1st_xor, kMaxTermsPerMacrocell));
  for (std::int32_t p = 0; taken.size() < limit && (p = db_find_next_record(p, DBRT_PTERM)) != 0;) {
    if (ba_pterm(p)->index != g || ba_pterm(p)->temp_id != 0) continue;
    ba_pterm(p)->index = 0;
    --ba_iso_group[static_cast<std::size_t>(g)].size;
    ba_expander_count -= expander_weight(p);
    taken.push_back(p);
  }
  return taken;
}

// The group metric of item 11: larger groups of widely used expanders first.
int best_global_group() {
  long best_metric = 0;
  int best_size = 1, best = 0;
  int limit = ba_ddf.hdr.MaxExp > ba_ddf.hdr.MaxMC ? ba_ddf.hdr.MaxExp : ba_pterms_1st_xor;
  for (int g = 1; g <= ba_last_index; ++g) {
    const ba_iso_entry& e = ba_iso_group[static_cast<std::size_t>(g)];
    if (e.size < ba_min_expanders_per_mcell) continue;
    long metric = static_cast<long>(e.size) * (e.fanout + ba_ddf.hdr.MaxMC);
    if ((metric > best_metric && best_size <= limit) || (metric >= best_metric && e.size >= best_size)) {
      best_metric = metric;
      best_size = e.size;
      best = g;
    }
  }
  return best;
}

bool design_is_balanced() {
  long a = ba_ratio[0], b = ba_ratio[1];
  if (ba_eliminate_expanders != 0 || a == 0) return false;
  return ba_expander_count * b <= a * ba_macrocell_count || ba_expander_count <= ba_max_expanders_per_lab;
}

}  // namespace

void ba_Convert_Expanders() {
  clear_pterm_temp_ids();
  ba_simplify_pterms();
  ba_Substitute_ID();
  ba_Zap_Expander_Oscilators();
  ba_Substitute_ID();
  ba_unmark_unread_pterms();
  ba_Find_Isomorphic_Expanders();
  ba_macrocell_count = ba_Count_Macrocells();
  ba_expander_count = ba_Count_Expanders();
  ba_Isomorphic_Group_Count();
  clear_pterm_temp_ids();
  db_clear_all_flags(BA_COUNTED | BA_EXPANDING);
  ba_next_rdf_id = db_find_next_record(0, DBRT_RDF);
  for (;;) {
    mdp_AdvanceClock();
    int g = ba_select_next_iso_group();
    if (g == 0) break;
    std::vector<std::int32_t> taken = take_group_members(g);
    // A group that yields nothing would be selected again for ever.
    if (taken.empty()) break;
    std::int32_t cell = ba_Make_Macrocell(static_cast<int>(taken.size()), taken.data());
    ba_expander_count += bal_expanders_eaten_by_mcell(cell);
    ++ba_macrocell_count;
  }
  ba_Substitute_ID();
}

// Simplifying writes product terms anew and reads single-factor terms
// through, so a term marked in use may be read now only by records no cell
// reads; a macrocell made from the expanders such a term reads would belong
// to no cell's logic.  The mark stays on the terms the cells' equations
// still reach.
void ba_unmark_unread_pterms() {
  std::set<std::int32_t> reached;
  std::vector<std::int32_t> work;
  const auto reach = [&](std::int32_t f) {
    const std::int32_t m = DB_ABS(ba_rdf_to_pterm_id(f));
    if (m > 1 && ba_is_type(m, DBRT_PTERM) && reached.insert(m).second) work.push_back(m);
  };
  for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;)
    for (std::int32_t eq : ba_rdf(c)->input_eqs) {
      if (!ba_is_type(eq, DBRT_DB_EQUATION)) continue;
      const db_db_equation* e = db_rec<db_db_equation>(DB_ABS(eq));
      for (int k = 0; k < e->count - 1; ++k) reach(db_tail<std::int32_t>(e)[k]);
    }
  while (!work.empty()) {
    const std::int32_t p = work.back();
    work.pop_back();
    for (const std::int32_t* f = ba_factors(p); *f != 0; ++f) reach(*f);
  }
  for_each_pterm([&](std::int32_t p) {
    if (reached.count(p) == 0) flags_of(p) &= ~BA_IN_USE;
  });
}

void ba_simplify_pterms() {
  db_clear_all_flags(BA_EXPANDING);
  for_each_pterm([](std::int32_t p) {
    if (flags_of(p) & BA_IN_USE) ba_process_pterm(p);
  });
}

std::int32_t ba_process_pterm(std::int32_t p) {
  std::vector<std::int32_t> list;
  ba_expand_pterm(p, list);
  return write_pterm(p, list);
}

// The list has no bound of its own: it holds each of the design's signals
// and product terms at most once, and whether the chip takes a term that
// wide is for the partitioner and the fitter to judge, by the resources
// it needs.
void ba_expand_pterm(std::int32_t p, std::vector<std::int32_t>& list) {
  flags_of(p) |= BA_EXPANDING;
  std::vector<std::int32_t> factors(ba_factors(p), ba_factors(p) + factor_count(p));
  for (std::int32_t f : factors) {
    if (DB_ABS(f) > 1 && ba_is_type(f, DBRT_PTERM)) f = replacement(f);
    if (f < 0 || DB_ABS(f) == 1 || !ba_is_type(f, DBRT_PTERM)) {
      ba_add_factor(list, f);
    } else if (flags_of(f) & BA_EXPANDING) {
      ba_add_factor(list, DB_GND_ID);
    } else {
      ba_expand_pterm(f, list);
    }
  }
  // The mark covers the expansion in progress only, so that a product term
  // reached again along another path is expanded again, not taken as a cycle.
  flags_of(p) &= ~BA_EXPANDING;
}

void ba_add_factor(std::vector<std::int32_t>& list, std::int32_t f) {
  if (list.size() == 1 && list[0] == DB_GND_ID) return;
  if (f == DB_VCC_ID && !list.empty()) return;
  if (f == DB_GND_ID || (list.size() == 1 && list[0] == DB_VCC_ID)) {
    list.assign(1, f);
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), f,
                             [](std::int32_t a, std::int32_t b) { return DB_ABS(a) < DB_ABS(b); });
  for (auto q = at; q != list.end() && DB_ABS(*q) == DB_ABS(f); ++q) {
    if (*q == f) return;
    list.assign(1, DB_GND_ID);
    return;
  }
  list.insert(at, f);
}

void ba_Substitute_ID() {
  for_each_pterm([](std::int32_t p) {
    std::vector<std::int32_t> list;
    for (const std::int32_t* f = ba_factors(p); *f != 0; ++f) {
      std::int32_t g = ba_rdf_to_pterm_id(*f);
      std::int32_t m = DB_ABS(g);
      if (m != 1 && ba_is_type(m, DBRT_PTERM) && ba_pterm(m)->temp_id != 0)
        g = g < 0 ? -ba_pterm(m)->temp_id : ba_pterm(m)->temp_id;
      if (std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
    }
    std::copy(list.begin(), list.end(), ba_factors(p));
    ba_factors(p)[list.size()] = 0;
    ba_pterm(p)->count = static_cast<std::int32_t>(list.size()) + 1;
  });
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_DB_EQUATION)) != 0;) {
    std::int32_t* terms = db_tail<std::int32_t>(db_rec<db_db_equation>(e));
    for (int k = 0; k < db_rec<db_db_equation>(e)->count - 1; ++k) {
      std::int32_t t = DB_ABS(terms[k]);
      if (!ba_is_type(t, DBRT_PTERM)) continue;
      std::int32_t r = ba_pterm(t)->temp_id;
      if (r != 0 && r != 1 && ba_is_type(r, DBRT_PTERM)) terms[k] = r;
    }
  }
}

void ba_Zap_Expander_Oscilators() {
  for_each_pterm([](std::int32_t p) {
    if (!(flags_of(p) & BA_IN_USE)) return;
    for (const std::int32_t* f = ba_factors(p); *f != 0; ++f)
      if (*f == -p) {
        ba_Make_Macrocell(1, &p);
        return;
      }
  });
}

void ba_Find_Isomorphic_Expanders() {
  ba_last_index = 0;
  for_each_pterm([](std::int32_t p) {
    db_pterm* t = ba_pterm(p);
    t->hash_link = t->temp_id = t->index = 0;
  });
  for_each_pterm([](std::int32_t u) {
    if (flags_of(u) & BA_IN_USE) group_user(u);
  });
}

long ba_Count_Macrocells() {
  long m = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if ((ba_rdf(r)->rdf_bits & RDFMC) && !(ba_rdf(r)->more_bits & DB_RDF_EXP)) ++m;
  return m;
}

long ba_Count_Expanders() {
  long e = 0;
  for_each_pterm([&](std::int32_t p) {
    if (ba_pterm(p)->index != 0) e += expander_weight(p);
  });
  int inputs = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    e += bal_expanders_eaten_by_mcell(r);
    if (ba_rdf(r)->rdf_bits & RDFINP) ++inputs;
  }
  if (inputs > ba_ddf.hdr.TotalDINum) e += static_cast<long>(inputs - ba_ddf.hdr.TotalDINum) * ba_ddf.hdr.ExpPerInput;
  return e;
}

int bal_expanders_eaten_by_mcell(std::int32_t cell) {
  const db_rdf* c = ba_rdf(cell);
  if (ba_ddf.hdr.PTAllocNum == 0 || !(c->rdf_bits & RDFMC) || (c->more_bits & DB_RDF_EXP) || ba_ddf.hdr.MaxMC <= 0)
    return 0;
  int lines = static_cast<int>(std::count(std::begin(c->pterm_types), std::end(c->pterm_types), 4));
  return ba_ddf.hdr.MaxExp / ba_ddf.hdr.MaxMC - lines;
}

void ba_Isomorphic_Group_Count() {
  std::size_t capacity = ba_ddf.hdr.TotalExpNum > 0 ? static_cast<std::size_t>(ba_ddf.hdr.TotalExpNum) : 0;
  ba_iso_group.assign(capacity + 1, ba_iso_entry{});
  for_each_pterm([](std::int32_t p) {
    std::size_t g = static_cast<std::size_t>(ba_pterm(p)->index);
    if (g == 0) return;
    if (g >= ba_iso_group.size()) ba_iso_group.resize(g + 64 + 1, ba_iso_entry{});
    ++ba_iso_group[g].size;
    ba_iso_group[g].fanout = ba_pterm(p)->dest_as_exp;
  });
  if (ba_iso_group.size() <= static_cast<std::size_t>(ba_last_index))
    ba_iso_group.resize(static_cast<std::size_t>(ba_last_index) + 1, ba_iso_entry{});
}

int ba_select_next_iso_group() {
  for (std::int32_t r = ba_next_rdf_id; r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    ba_next_rdf_id = r;
    if (int g = ba_rdf_has_too_many_expanders(r)) return g;
  }
  ba_next_rdf_id = 0;
  if (int g = ba_group_of_cells_beyond_the_labs()) return g;
  if (design_is_balanced()) return 0;
  return best_global_group();
}

namespace {

// The expanders a cell reads, directly or through other expanders, once
// each and sorted; `eaten` those its macrocell spends on its own terms.
struct cell_expanders {
  std::int32_t cell = 0;
  std::vector<std::int32_t> ids;
  int eaten = 0;
  int count() const { return static_cast<int>(ids.size()) + eaten; }
};

void collect_expanders(std::int32_t pterm, std::vector<std::int32_t>& ids) {
  for (const std::int32_t* f = ba_factors(pterm); *f != 0; ++f) {
    const std::int32_t m = DB_ABS(ba_rdf_to_pterm_id(*f));
    if (m == 1 || !ba_is_type(m, DBRT_PTERM) || ba_pterm(m)->temp_id != 0) continue;
    if (std::find(ids.begin(), ids.end(), m) != ids.end()) continue;
    ids.push_back(m);
    collect_expanders(m, ids);
  }
}

cell_expanders expanders_of(std::int32_t cell) {
  cell_expanders e{cell, {}, bal_expanders_eaten_by_mcell(cell)};
  for (std::int32_t eq : ba_rdf(cell)->input_eqs) {
    if (!ba_is_type(eq, DBRT_DB_EQUATION)) continue;
    const db_db_equation* q = db_rec<db_db_equation>(DB_ABS(eq));
    const std::int32_t* terms = db_tail<std::int32_t>(q);
    for (int k = 0; k < q->count - 1; ++k)
      if (ba_is_type(terms[k], DBRT_PTERM)) collect_expanders(terms[k], e.ids);
  }
  std::sort(e.ids.begin(), e.ids.end());
  return e;
}

// The expanders two cells in one LAB take together.
int together(const cell_expanders& a, const cell_expanders& b) {
  std::vector<std::int32_t> both;
  std::set_union(a.ids.begin(), a.ids.end(), b.ids.begin(), b.ids.end(), std::back_inserter(both));
  return static_cast<int>(both.size()) + a.eaten + b.eaten;
}

}  // namespace

// Cells that each use more than half of a LAB's shareable expanders, and
// together more than a LAB has, never share a LAB: where the design has
// more such cells, pairwise, than the part has LABs, no placement takes it,
// and the largest group of the cell that uses the most becomes a macrocell.
// Parts whose LABs hold no expanders of their own (Basalt, the row and
// column families) are left as they are.
int ba_group_of_cells_beyond_the_labs() {
  const ddf_hdr& h = ba_ddf.hdr;
  const int labs = h.LABNum - 1;  // LAB 1 holds the dedicated inputs
  if (h.MaxExp <= 0 || labs <= 0 || (h.flags & GE_DDF_BASALT) || GE_DDF_ROW_COL_ROUTING(&ba_ddf)) return 0;
  std::vector<cell_expanders> large;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    cell_expanders e = expanders_of(r);
    if (2 * e.count() > h.MaxExp) large.push_back(std::move(e));
  }
  if (static_cast<int>(large.size()) <= labs) return 0;
  std::stable_sort(large.begin(), large.end(),
                   [](const cell_expanders& a, const cell_expanders& b) { return a.count() > b.count(); });
  // Cells that exclude each other pairwise, the largest first.
  std::vector<const cell_expanders*> apart;
  for (const cell_expanders& e : large)
    if (std::all_of(apart.begin(), apart.end(), [&](const cell_expanders* o) { return together(e, *o) > h.MaxExp; }))
      apart.push_back(&e);
  if (static_cast<int>(apart.size()) <= labs) return 0;
  for (const cell_expanders* e : apart) {
    ba_rdf_expander_count(e->cell);
    if (ba_best_index != 0) return ba_best_index;
  }
  return 0;
}

int ba_rdf_has_too_many_expanders(std::int32_t cell) {
  return ba_rdf_expander_count(cell) > ba_max_expanders_per_mcell ? ba_best_index : 0;
}

int ba_rdf_expander_count(std::int32_t cell) {
  ba_best_index = 0;
  ba_best_metric = 0;
  int count = 0;
  for (int marking : {1, 0}) {
    for (std::int32_t eq : ba_rdf(cell)->input_eqs) {
      if (!ba_is_type(eq, DBRT_DB_EQUATION)) continue;
      const std::int32_t* terms = db_tail<std::int32_t>(db_rec<db_db_equation>(DB_ABS(eq)));
      for (int k = 0; k < db_rec<db_db_equation>(DB_ABS(eq))->count - 1; ++k) {
        int n = ba_is_type(terms[k], DBRT_PTERM) ? ba_expander_count_recurse(terms[k], marking) : 0;
        if (marking) count += n;
      }
    }
  }
  count += bal_expanders_eaten_by_mcell(cell);
  return count;
}

int ba_expander_count_recurse(std::int32_t pterm, int marking) {
  int n = 0;
  for (const std::int32_t* f = ba_factors(pterm); *f != 0; ++f) {
    std::int32_t m = DB_ABS(ba_rdf_to_pterm_id(*f));
    if (m == 1 || !ba_is_type(m, DBRT_PTERM) || ba_pterm(m)->temp_id != 0) continue;
    bool counted = (flags_of(m) & BA_COUNTED) != 0;
    if (marking == counted) continue;
    if (marking) {
      flags_of(m) |= BA_COUNTED;
      int g = ba_pterm(m)->index;
      if (g != 0 && ba_iso_group[static_cast<std::size_t>(g)].size > ba_best_metric) {
        ba_best_metric = ba_iso_group[static_cast<std::size_t>(g)].size;
        ba_best_index = g;
      }
    } else {
      flags_of(m) &= ~BA_COUNTED;
    }
    n += 1 + ba_expander_count_recurse(m, marking);
  }
  return n;
}
