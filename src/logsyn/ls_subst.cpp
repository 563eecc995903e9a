// Product-term substitution, within one pass of product-term processing:
// every product term's factors are replaced by what the final-result step
// found for them (a single signal, the factors of a single product term, or
// the complement of one product term used as an expander), held back by the
// fan-in limits and by one SOFT buffer per product term and pass.  A
// rebuilt product term replaces the old one in place when it fits, else a
// new or shared PTERM record takes its place; propagation then rewrites the
// product terms whose factors name moved product terms.

#include <algorithm>
#include <vector>

#include "logsyn/ls_internal.h"

namespace {

// Entries of a rebuilt factor list, its terminating 0 included.
constexpr std::size_t kMaxFactorList = 208;

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }

ls_ps_entry* lookup(std::int32_t id) {
  std::int32_t m = DB_ABS(id);
  if (m <= 1 || ls_ps_tab == nullptr) return nullptr;
  return ls_find_in_table(m, ls_ps_tab, 0);
}

bool is_pterm_record(std::int32_t id) { return DB_ABS(id) > 1 && ls_record_type(id) == DBRT_PTERM; }

std::vector<std::int32_t> factors_of(std::int32_t pterm) {
  std::vector<std::int32_t> list;
  for (const std::int32_t* f = ls_dbpt_factors(DB_ABS(pterm)); *f != 0; ++f) list.push_back(*f);
  return list;
}

// The factor list of one product term being rebuilt.
struct Rebuild {
  std::int32_t k;            // the product term
  ls_ps_entry* self;         // its entry
  std::vector<std::int32_t> list;
  bool changed = false;
  bool soft_used = false;
  bool overflow = false;

  bool holds(std::int32_t f) const { return std::find(list.begin(), list.end(), f) != list.end(); }
  // A factor already listed adds nothing to the product (a . a is a).
  void append(std::int32_t f) {
    if (overflow || holds(f)) return;
    list.push_back(f);
    if (list.size() + 1 > kMaxFactorList) overflow = true;
  }
  void substituted(const ls_ps_entry* u) {
    changed = true;
    if (u->is_soft) soft_used = true;
  }
  // Flattens the product term standing for factor t into the list; when its
  // factors would take the list past its bound, t is kept instead, so that the
  // bound holds a substitution back as the fan-in limits do.
  void flatten(std::int32_t t, std::int32_t pterm, const ls_ps_entry* u) {
    std::vector<std::int32_t> factors = factors_of(pterm);
    std::size_t added = 0;
    for (std::int32_t f : factors) added += holds(f) ? 0 : 1;
    if (list.size() + added + 1 > kMaxFactorList) return append(t);
    substituted(u);
    for (std::int32_t f : factors) append(f);
  }
  void stuck(std::int32_t prim, const ls_ps_entry* u) {
    ls_report_stuck_at_gnd(prim);
    append(DB_GND_ID);
    substituted(u);
  }
};

// Rule e: the factor's entry reduces to the single product term H.
void substitute_and_pterm(Rebuild& b, std::int32_t t, const ls_ps_entry* u) {
  std::int32_t h = u->and_pterm;
  if (h == 0) return b.append(t);
  std::int32_t p = DB_ABS(h);
  const ls_ps_entry* pe = lookup(p);
  if ((h > 0) == (t > 0)) {
    if (p == b.k) {
      std::int32_t prim = ls_find_prim_4_pterm(b.k);
      return b.stuck(prim != 0 ? prim : ls_find_prim_4_pterm(DB_ABS(t)), u);
    }
    if (u->is_soft && (pe == nullptr || (pe->fed_by_exp && b.self->used_as_exp))) return b.append(t);
    if (!ls_fan_in_ok(b.k, u, p)) return b.append(t);
    return b.flatten(t, p, u);
  }
  if (u->is_soft && (pe == nullptr || pe->fed_by_exp || b.self->used_as_exp)) return b.append(t);
  if (!ls_fan_in_ok(b.k, u, p)) return b.append(t);
  b.append(-p);
  b.substituted(u);
}

void substitute_factor(Rebuild& b, std::int32_t t) {
  const ls_ps_entry* u = lookup(t);
  if (u == nullptr || (u->is_soft && b.soft_used)) return b.append(t);
  std::int32_t v = u->final_id;
  if (v != 0 && ls_fan_in_ok(b.k, u, v)) {
    std::int32_t s = t < 0 ? -v : v;
    // A symbol that stands for itself is no substitution.
    if (s == t) return b.append(t);
    b.append(s);
    return b.substituted(u);
  }
  if (u->is_pterm && t > 0) {
    if (DB_ABS(t) == b.k) return b.stuck(ls_find_prim_4_pterm(b.k), u);
    return b.flatten(t, t, u);
  }
  if (u->exp_pterm) return b.append(t);
  substitute_and_pterm(b, t, u);
}

// The listed factors as a working-store product term; none when a factor
// could not be entered or the term was lost.
ls_pterm* make_node(const std::vector<std::int32_t>& list) {
  ls_pterm* node = ls_get_new_pt(static_cast<int>(list.size()) + 1);
  for (std::int32_t f : list) {
    if (node == nullptr) return nullptr;
    int index = ls_db_2_pt(f);
    if (index == 0) return nullptr;
    node = ls_add_fac_2_pt(index, node);
  }
  return node;
}

void mark_expander_factors(Rebuild& b) {
  for (std::int32_t f : b.list) {
    if (f >= 0 || f == DB_GND_ID || !is_pterm_record(f)) continue;
    b.self->fed_by_exp = 1;
    if (ls_ps_entry* x = lookup(f)) x->used_as_exp = 1;
  }
}

void follow_moved_pterm(const Rebuild& b, std::int32_t r) {
  b.self->new_pterm = r;
  ls_ps_entry* re = lookup(r);
  if (b.self->fed_by_exp && re != nullptr) re->fed_by_exp = 1;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k)
    if (ls_ps_tab[k].id != 0 && ls_ps_tab[k].and_pterm == b.k) ls_ps_tab[k].and_pterm = r;
}

// Rebuilds one product term; 1 when it was rewritten in its own record.
int substitute_pterm(ls_ps_entry& e) {
  Rebuild b{e.id, &e, {}};
  e.visited = 1;
  for (std::int32_t t : factors_of(e.id)) substitute_factor(b, t);
  // A term whose own factors already fill the list is kept as it is: the
  // substitution only simplifies, and the term stands for the same logic
  // without it.
  if (b.overflow) return 0;
  if (!b.changed) return 0;
  ls_free_equation();
  ls_eq->pt_limit = 1;
  int counted = 0;
  ls_pterm* node = make_node(b.list);
  mark_expander_factors(b);
  if (node != nullptr) {
    std::int32_t r = ls_replace_pterm(b.k, node);
    if (r == b.k)
      counted = 1;
    else
      follow_moved_pterm(b, r);
  }
  ls_free_equation();
  return counted;
}

// Propagation of one product term; 0 unchanged, 1 rebuilt, -1 when the
// term could not be rebuilt (the step stops).
int propagate_pterm(ls_ps_entry& e) {
  e.visited = 1;
  std::vector<std::int32_t> list;
  bool changed = false;
  for (std::int32_t t : factors_of(e.id)) {
    const ls_ps_entry* u = lookup(t);
    if (u == nullptr || u->new_pterm == 0) {
      list.push_back(t);
      continue;
    }
    std::int32_t v = u->new_pterm;
    bool constant = ls_dbpt(v)->count == 2 && DB_ABS(ls_dbpt_factors(v)[0]) == 1;
    int fed = ls_is_pt_fed_by_exp(v);
    if (t < 0 && !constant && (e.used_as_exp || (fed && !u->fed_by_exp))) {
      list.push_back(t);
      continue;
    }
    list.push_back(t > 0 ? v : -v);
    changed = true;
    if (fed) e.fed_by_exp = 1;
  }
  if (!changed) return 0;
  ls_pterm* node = make_node(list);
  if (node == nullptr) return -1;
  std::int32_t r = ls_replace_pterm(e.id, node);
  if (r != e.id && r != ls_pterm_vcc_id && r != ls_pterm_gnd_id) ls_msg(LS_I_PTERM_MOVED, e.id, r);
  ls_free_equation();
  ls_eq->pt_limit = 1;
  return 1;
}

}  // namespace

int ls_sub_in_pterms() {
  ls_clear_visited();
  int count = 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    ls_ps_entry& e = ls_ps_tab[k];
    if (e.id == 0 || !e.is_pterm || e.visited) continue;
    ls_advance_clock();
    count += substitute_pterm(e);
  }
  ls_cur_id_2_report = 0;
  return count;
}

std::int32_t ls_replace_pterm(std::int32_t pt, ls_pterm* node) {
  std::int32_t first = node->count > 0 ? ls_pt_2_db(node->factors()[0]) : DB_GND_ID;
  std::int32_t r;
  if (node->count == 1 && first == DB_VCC_ID) {
    r = ls_pterm_vcc_id;
  } else if (node->count == 1 && first == DB_GND_ID) {
    r = ls_pterm_gnd_id;
  } else if (ls_dbpt(pt)->count < node->count + 1) {
    r = ls_add_pterm(node, nullptr);
    if (r != 0) ls_dbpt(r)->dest_as_exp = ls_dbpt(pt)->dest_as_exp;
  } else {
    std::uint32_t bucket = ls_pterm_hash(pt);
    ls_dbpt(pt)->count = node->count + 1;
    std::int32_t* f = ls_dbpt_factors(pt);
    for (int k = 0; k < node->count; ++k) f[k] = ls_pt_2_db(node->factors()[k]);
    f[node->count] = 0;
    ls_sort_factor(pt);
    ls_move_pterm_in_hash_table(pt, bucket);
    r = pt;
  }
  flags_of(pt) |= LS_FLAG_REWRITTEN;
  if (ls_ps_entry* e = lookup(pt)) e->fan_in = ls_count_fan_in(pt, pt);
  if (r == pt || r == 0) return r;
  flags_of(r) |= LS_FLAG_REWRITTEN;
  if (ls_pterm_owner_prim(r) == 0 || r == ls_pterm_vcc_id || r == ls_pterm_gnd_id)
    ls_pterm_owner_prim(r) = ls_pterm_owner_prim(pt);
  if (ls_ps_entry* e = lookup(r)) e->fan_in = ls_count_fan_in(r, r);
  return r;
}

std::int32_t ls_report_stuck_at_gnd(std::int32_t prim) {
  if (prim == 0) {
    ls_msg(LS_W_STUCK_AT_GND, "-Unknown-");
    return prim;
  }
  if (flags_of(prim) & LS_FLAG_REDUCES_TO_GND) return prim;
  ls_msg(LS_W_STUCK_AT_GND, ls_setup_name(prim));
  flags_of(prim) |= LS_FLAG_REDUCES_TO_GND;
  return prim;
}

int ls_change_pterms() {
  ls_free_equation();
  ls_eq->pt_limit = 1;
  ls_clear_visited();
  int count = 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    ls_ps_entry& e = ls_ps_tab[k];
    if (e.id == 0 || !e.is_pterm || e.visited) continue;
    ls_advance_clock();
    int r = propagate_pterm(e);
    if (r < 0) break;
    count += r;
  }
  ls_free_equation();
  return count;
}

int ls_is_pt_fed_by_exp(std::int32_t pt) {
  for (const std::int32_t* f = ls_dbpt_factors(DB_ABS(pt)); *f != 0; ++f)
    if (DB_ABS(*f) != 1 && is_pterm_record(*f)) return 1;
  return 0;
}
