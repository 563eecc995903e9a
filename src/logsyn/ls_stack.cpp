// The small operations every part of logic synthesis uses on the working
// equation record and on PTERM and DB_EQUATION records: the expression and
// operator stacks, the factor table, token lists, expanders by factor index,
// the two hash tables, factor sorting and expander references.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "genlib/ge_sort.h"
#include "logsyn/ls_internal.h"

// Keeps the working state that synthesis reaches through ls_eq: an expression stack, an operator
// stack and a table that turns signed record ids into small signed factor indexes and back.
// Equations and product terms are filed twice, in bucket chains linked through the records and in
// in-memory indexes where lookups start. Index entries are not withdrawn when a record changes, so
// lookups compare the record again before returning it. Factors must be in sorted order before a
// term is filed, and its old bucket must be computed before they are edited. The last part
// replaces expander primitives by their product terms and finds the primitive behind a term.
msg_id ls_net_err_msg = 0;
std::int32_t ls_net_err_dbid = 0;

// --- Expression stack ---------------------------------------------------------------------------

ls_expr* ls_push_arg(ls_expr* expr) {
  // The depth is raised before the limit is checked and stays raised when the push is refused, so
  // a caller that unwinds to a saved depth pops the refused push too.
  int depth = ++ls_eq->arg_depth;
  if (depth > ls_arg_high_water) ls_arg_high_water = depth;
  if (depth >= LS_STACK_SLOTS) {
    ls_msg(LS_F_STACK_FULL, ls_setup_name(ls_cur_id_2_report));
    return nullptr;
  }
  ls_expr* slot = &ls_eq->arg_stack[depth];
  // A slot can still hold the expression of an earlier pop, because ls_pop_arg leaves the popped
  // contents in place; they are released here before reuse.
  ls_free_expr(slot);
  if (expr != nullptr) ls_move_expr(slot, expr);
  return slot;
}

// Gives access to the n slots above the top without changing the depth. The slots are not emptied
// first, and the next push takes the first of them.
ls_expr* ls_alloc_arg_stack(int n) {
  if (ls_eq->arg_depth + n < LS_STACK_SLOTS) return &ls_eq->arg_stack[ls_eq->arg_depth + 1];
  ls_msg(LS_F_STACK_FULL, ls_setup_name(ls_cur_id_2_report));
  return nullptr;
}

// Counts down from the top: k = 0 is the newest expression, and at depth 3, k = 1 gives slot 2.
ls_expr* ls_get_arg_stack(int k) {
  // After a refused push the depth counts a slot that does not exist.
  if (ls_eq->arg_depth < k + 1 || ls_eq->arg_depth - k > LS_STACK_SLOTS) {
    ls_msg(LS_I_UNDERFLOW);
    return nullptr;
  }
  return &ls_eq->arg_stack[ls_eq->arg_depth - k];
}

ls_expr* ls_pop_arg() {
  int depth = ls_eq->arg_depth;
  // Frees the slot above the top, not the popped one, so the caller can still read the result.
  // Popping at depth 3 frees slot 4 and returns slot 3, whose contents last until the next push or
  // pop.
  if (depth + 1 <= LS_STACK_SLOTS) ls_free_expr(&ls_eq->arg_stack[depth + 1]);
  if (--ls_eq->arg_depth < 0) {
    ls_eq->arg_depth = 0;
    ls_msg(LS_I_UNDERFLOW);
    return nullptr;
  }
  return depth <= LS_STACK_SLOTS ? &ls_eq->arg_stack[depth] : nullptr;
}

int ls_push_1factor_arg(std::int32_t id) {
  ls_expr* slot = ls_push_arg(nullptr);
  if (slot == nullptr) return 0;
  return ls_make_1_fac_expr(slot, ls_db_2_pt(id));
}

// --- Operator stack --------------------------------------------------------------------------------

void ls_push_operator(int op) {
  ls_eq->op_stack[ls_eq->op_depth + 1] = op;
  // Unlike ls_push_arg, a refused push is undone completely: the slot is cleared and the depth
  // restored. The caller gets no return value to tell it so.
  if (++ls_eq->op_depth >= LS_STACK_SLOTS) {
    ls_msg(LS_F_OPERATORS_FULL, ls_setup_name(ls_cur_id_2_report));
    ls_eq->op_stack[ls_eq->op_depth] = 0;
    --ls_eq->op_depth;
    return;
  }
  // Keeps a 0 just above the top operator, so code reading upward finds an end; ls_pop_operator
  // preserves this by zeroing the slot it leaves.
  ls_eq->op_stack[ls_eq->op_depth + 1] = 0;
}

void ls_pop_operator() {
  if (ls_eq->op_depth <= 0) {
    ls_msg(LS_I_OPERATOR_UNDERFLOW);
    return;
  }
  ls_eq->op_stack[ls_eq->op_depth--] = 0;
}

// --- Factor table ------------------------------------------------------------------------------------

namespace {
// By record, the factor table slot it was last entered at (-1: never).
std::vector<std::int32_t> factor_slot;
}  // namespace

// Returns the factor index of a record, entering it when new, with the sign of the id carried
// over: if record 50 sits in slot 7, -50 gives -7. A full table gives 0, which is also the index
// of id 0.
int ls_db_2_pt(std::int32_t id) {
  ls_eq_rec* eq = ls_eq;
  // Slots 0 and 1 are reserved for ids 0 and 1, so these constants have the same index in every
  // table.
  if (eq->nfactors < 2) {
    eq->factor_id[0] = 0;
    eq->factor_id[1] = 1;
    eq->factor_machine[0] = eq->factor_machine[1] = 0;
    eq->nfactors = 2;
  }
  std::int32_t m = DB_ABS(id);
  // After an overflow nfactors equals LS_MAX_FACTORS although the last slot was never filled; the
  // scan stops before it, and records entered earlier are still found.
  int n = eq->nfactors < LS_MAX_FACTORS ? eq->nfactors : LS_MAX_FACTORS - 1;
  int index = -1;
  // A record past the first two slots is entered once, so the slot it was
  // last entered at, when it still holds it, is its only one; otherwise the
  // table is scanned.
  const bool remembered = m >= 2 && static_cast<std::size_t>(m) < factor_slot.size();
  if (remembered) {
    const std::int32_t k = factor_slot[static_cast<std::size_t>(m)];
    // The remembered slot may date from another equation or an emptied table, so it counts only if
    // it lies in the used range and still holds this record.
    if (k >= 0 && k < n && eq->factor_id[k] == m) index = k;
  }
  for (int k = 0; index < 0 && k < n; ++k) {
    if (eq->factor_id[k] == m) {
      index = k;
      if (remembered) factor_slot[static_cast<std::size_t>(m)] = k;
      break;
    }
  }
  if (index < 0) {
    if (eq->nfactors + 1 >= LS_MAX_FACTORS) {
      eq->nfactors = LS_MAX_FACTORS;
      ls_msg(LS_F_TOO_COMPLEX, ls_setup_name(ls_cur_id_2_report));
      return 0;
    }
    index = eq->nfactors++;
    eq->factor_id[index] = m;
    if (m >= 2) {
      if (static_cast<std::size_t>(m) >= factor_slot.size())
        factor_slot.resize(std::max<std::size_t>(static_cast<std::size_t>(m) + 1, 2 * factor_slot.size()), -1);
      factor_slot[static_cast<std::size_t>(m)] = index;
    }
    eq->factor_machine[index] = ls_record_type(m) == DBRT_STATE ? db_rec<db_node>(m)->machine : 0;
  }
  return id < 0 ? -index : index;
}

// The reverse of ls_db_2_pt. Indexes from nfactors upward stand for expanders, not records, and
// give 0.
std::int32_t ls_pt_2_db(int index) {
  int m = index < 0 ? -index : index;
  if (m >= ls_eq->nfactors || m >= LS_MAX_FACTORS) return 0;
  return index < 0 ? -ls_eq->factor_id[m] : ls_eq->factor_id[m];
}

// --- Token lists -------------------------------------------------------------------------------------

int ls_add_dbid_2_equ(std::int32_t token, std::int32_t* list, int* position, int limit) {
  // Tokens -8 to -5 are stored without their sign, so -6 goes in as 6; other negative values are
  // kept.
  if (token >= -8 && token <= -5) token = -token;
  int result = 1;
  list[(*position)++] = token;
  if (*position >= limit) {
    // The position steps back so that the closing 0 overwrites the token that did not fit. With a
    // limit of 4 the list holds three tokens and the 0. The error is left in ls_net_err_msg and
    // ls_net_err_dbid for the caller to report.
    --*position;
    ls_net_err_msg = LS_F_TOO_COMPLEX;
    ls_net_err_dbid = ls_cur_id_2_report;
    result = 0;
  }
  list[*position] = 0;
  return result;
}

ls_pterm* ls_get_expander(int index, const ls_expr* expanders) {
  // Expanders are numbered on from the factor table, and the sign only marks a complement: with 10
  // factors, index -12 gives k = 2, the third term of the list.
  int k = (index < 0 ? -index : index) - ls_eq->nfactors;
  ls_pterm* t = expanders != nullptr ? expanders->first : nullptr;
  int left = k;
  if (k >= 0) {
    while (left > 0 && t != nullptr) {
      t = t->next;
      --left;
    }
  }
  if (k < 0 || t == nullptr) {
    ls_msg(LS_I_BAD_EXPANDER, index, left, ls_eq->nfactors);
    return nullptr;
  }
  return t;
}

// --- Hash tables ---------------------------------------------------------------------------------------

std::uint32_t ls_eq_hash(std::int32_t eq_type, std::int32_t src1, std::int32_t src2) {
  // The sum is taken unsigned, so negative sources wrap instead of giving a negative bucket.
  // Swapped sources share a bucket and the output is not included, so a chain walk must compare
  // the whole key.
  return (static_cast<std::uint32_t>(eq_type) + static_cast<std::uint32_t>(src1) +
          static_cast<std::uint32_t>(src2)) %
         LS_HASH_BUCKETS;
}

namespace {

struct EquationKey {
  std::int32_t type, src1, src2, output;
  friend bool operator==(const EquationKey&, const EquationKey&) = default;
};

struct EquationKeyHash {
  std::size_t operator()(const EquationKey& k) const noexcept {
    std::uint64_t h = static_cast<std::uint32_t>(k.type);
    for (std::int32_t v : {k.src1, k.src2, k.output}) h = h * 0x100000001B3ull ^ static_cast<std::uint32_t>(v);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// The newest filed equation of each key, and the filed product terms by
// the hash of their factors (newest last).
std::unordered_map<EquationKey, std::int32_t, EquationKeyHash> equation_index;
// A vector per hash is needed because different terms can collide and because moved terms leave
// their old entries behind.
std::unordered_map<std::uint64_t, std::vector<std::int32_t>> pterm_index;

EquationKey key_of(std::int32_t id) {
  const db_db_equation* e = ls_dbeq(id);
  return {e->eq_type, e->src1, e->src2, e->output};
}

bool has_key(std::int32_t id, const EquationKey& k) {
  // The type is tested first, since the record may have become something else after it was indexed
  // and key_of reads equation fields.
  return ls_record_type(id) == DBRT_DB_EQUATION && key_of(id) == k;
}

// Depends on the order of the factors as well as their signs, so equal terms meet only when both
// are sorted the same way.
std::uint64_t factor_hash(std::int32_t pterm) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f)
    h = (h ^ static_cast<std::uint32_t>(*f)) * 0x100000001B3ull;
  return h;
}

bool same_factors(std::int32_t a, std::int32_t b) {
  if (ls_dbpt(a)->count != ls_dbpt(b)->count) return false;
  const std::int32_t* fa = ls_dbpt_factors(a);
  const std::int32_t* fb = ls_dbpt_factors(b);
  // The count includes the closing 0, hence one less to compare.
  for (int k = 0; k < ls_dbpt(a)->count - 1; ++k)
    if (fa[k] != fb[k]) return false;
  return true;
}

// The chain walk, for an indexed equation that no longer holds its key.
std::int32_t walk_equation_chain(const EquationKey& k) {
  for (std::int32_t id = ls_eq_table[ls_eq_hash(k.type, k.src1, k.src2)]; id != 0; id = ls_dbeq(id)->hash_link)
    if (key_of(id) == k) return id;
  return 0;
}

}  // namespace

// The key is read from the record now, so its type, sources and output must already be set. A
// newer equation with the same key displaces the older one, which then stays reachable only
// through its bucket chain.
void ls_index_equation(std::int32_t equation) { equation_index[key_of(equation)] = equation; }

// Leaves the bucket tables and chains alone. Since lookups begin in the indexes, an equation still
// in a chain is not found again until its key is indexed anew.
void ls_clear_hash_indexes() {
  equation_index.clear();
  pterm_index.clear();
}

std::int32_t ls_find_identical_pterm(std::int32_t pterm) {
  if (ls_pterm_table == nullptr) return 0;
  auto at = pterm_index.find(factor_hash(pterm));
  if (at == pterm_index.end()) return 0;
  const std::vector<std::int32_t>& candidates = at->second;
  // Searches newest first and skips the term itself. The type and factors are checked afresh,
  // which rejects entries left over from before a term was changed.
  for (auto p = candidates.rbegin(); p != candidates.rend(); ++p)
    if (*p != pterm && ls_record_type(*p) == DBRT_PTERM && same_factors(*p, pterm)) return *p;
  return 0;
}

std::int32_t ls_find_equation(std::int32_t eq_type, std::int32_t src1, std::int32_t src2, std::int32_t output) {
  if ((eq_type & LS_EQ_PRIVATE) || ls_eq_table == nullptr) return 0;
  const EquationKey k{eq_type, src1, src2, output};
  auto at = equation_index.find(k);
  if (at == equation_index.end()) return 0;
  // When the newest equation has since changed its key, an older one with the wanted key may still
  // be in the chain.
  return has_key(at->second, k) ? at->second : walk_equation_chain(k);
}

// A plain sum, so sorting the factors does not change the bucket, but replacing one generally
// does.
std::uint32_t ls_pterm_hash(std::int32_t pterm) {
  std::uint32_t sum = 0;
  for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f) sum += static_cast<std::uint32_t>(*f);
  return sum % LS_HASH_BUCKETS;
}

void ls_add_pterm_to_hash_table(std::int32_t pterm) {
  if (ls_pterm_table == nullptr) return;
  std::int32_t& head = ls_pterm_table[ls_pterm_hash(pterm)];
  ls_dbpt(pterm)->hash_link = head;
  head = pterm;
  pterm_index[factor_hash(pterm)].push_back(pterm);
}

// Refiles a term whose factors were edited. The caller passes the bucket computed before the edit,
// because the present factors would lead to the wrong chain. A term not found there is reported
// and not filed again.
void ls_move_pterm_in_hash_table(std::int32_t pterm, std::uint32_t old_bucket) {
  if (ls_pterm_table == nullptr) return;
  std::int32_t* link = &ls_pterm_table[old_bucket];
  while (*link != 0 && *link != pterm) link = &ls_dbpt(*link)->hash_link;
  if (*link == 0) {
    ls_msg(LS_I_NOT_IN_BUCKET, pterm);
    return;
  }
  *link = ls_dbpt(pterm)->hash_link;
  ls_add_pterm_to_hash_table(pterm);
}

// --- Factors of PTERM records ---------------------------------------------------------------------------

int ls_factor_compare(const void* a, const void* b) {
  // Signs are ignored, so a signal and its complement compare equal and end up side by side.
  std::int32_t x = DB_ABS(*static_cast<const std::int32_t*>(a));
  std::int32_t y = DB_ABS(*static_cast<const std::int32_t*>(b));
  return x < y ? -1 : x > y ? 1 : 0;
}

void ls_sort_factor(std::int32_t pterm) {
  // The closing 0 is left out of the sort; it would otherwise move to the front and make the term
  // look empty.
  int n = ls_dbpt(pterm)->count - 1;
  if (n > 1) ge_qsort(ls_dbpt_factors(pterm), static_cast<unsigned>(n), sizeof(std::int32_t), ls_factor_compare);
}

namespace {

// The first product term of an expander primitive whose equations are
// calculated, or 0.
std::int32_t calculated_expander_pterm(std::int32_t id) {
  if (id < DB_FIRST_ID || ls_record_type(id) != DBRT_EXP) return 0;
  if (!(db_ptr(id)->flags & LS_FLAG_CALCULATED)) return 0;
  std::int32_t eq = DB_ABS(ls_source(id, 0));
  if (ls_record_type(eq) != DBRT_DB_EQUATION || ls_dbeq(eq)->count < 2) return 0;
  return ls_dbeq_pterms(eq)[0];
}

}  // namespace

void ls_eliminate_exp_primitives() {
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_PTERM)) != 0;) {
    // Must be taken before the loop changes the factors, as it locates the chain that holds the
    // term.
    std::uint32_t bucket = ls_pterm_hash(id);
    bool replaced = false;
    for (std::int32_t* f = ls_dbpt_factors(id); *f != 0; ++f) {
      std::int32_t p = calculated_expander_pterm(DB_ABS(*f));
      if (p == 0) continue;
      // An expander computes the complement of its term, so the sign flips on replacement: if
      // expander 50 has term 80, factor 50 becomes -80 and -50 becomes 80.
      db_ptr(p)->flags |= LS_FLAG_EXPANDER_PTERM;
      *f = *f > 0 ? -p : p;
      replaced = true;
    }
    if (!replaced) continue;
    // The new ids can break the order, and sorting must come before refiling because the index
    // hash depends on it.
    ls_sort_factor(id);
    ls_move_pterm_in_hash_table(id, bucket);
  }
}

namespace {

bool is_exp_or_soft(std::int32_t id) {
  int type = ls_record_type(id);
  return type == DBRT_EXP || type == DBRT_SOFT;
}

// The first equation of one product term that is the id, in source `slot`.
bool single_pterm_equation_is(std::int32_t eq, std::int32_t pterm) {
  eq = DB_ABS(eq);
  // A count of 2 means one product term plus the closing 0.
  return ls_record_type(eq) == DBRT_DB_EQUATION && ls_dbeq(eq)->count == 2 && ls_dbeq_pterms(eq)[0] == pterm;
}

std::int32_t expander_with_pterm(std::int32_t id) {
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_EXP)) != 0;) {
    if (!(db_ptr(e)->flags & LS_FLAG_CALCULATED)) continue;
    std::int32_t eq = DB_ABS(ls_source(e, 0));
    if (ls_record_type(eq) == DBRT_DB_EQUATION && ls_dbeq(eq)->count >= 2 && ls_dbeq_pterms(eq)[0] == id) return e;
  }
  return 0;
}

std::int32_t soft_with_pterm(std::int32_t id) {
  for (std::int32_t s = 0; (s = db_find_next_record(s, DBRT_SOFT)) != 0;) {
    if (!(db_ptr(s)->flags & LS_FLAG_CALCULATED)) continue;
    // Either source may carry the term, so both are tried.
    if (single_pterm_equation_is(ls_source(s, 0), id) || single_pterm_equation_is(ls_source(s, 1), id)) return s;
  }
  return 0;
}

std::int32_t table_entry_with_pterm(std::int32_t id) {
  if (ls_ps_tab == nullptr) return 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    const ls_ps_entry& e = ls_ps_tab[k];
    if (e.id == 0 || !is_exp_or_soft(e.id)) continue;
    if (DB_ABS(e.final_id) == id || DB_ABS(e.and_pterm) == id || DB_ABS(e.new_pterm) == id) return e.id;
  }
  return 0;
}

}  // namespace

// Tries the recorded owner first, then scans the calculated expanders, the calculated soft buffers
// and finally the ls_ps_tab entries, each only if the step before found nothing. The result is 0
// when none of them matches.
std::int32_t ls_find_prim_4_pterm(std::int32_t id) {
  if (is_exp_or_soft(id)) return id;
  std::int32_t found = ls_record_type(id) == DBRT_PTERM ? ls_pterm_owner_prim(id) : 0;
  if (found == 0) found = expander_with_pterm(id);
  if (found == 0) found = soft_with_pterm(id);
  if (found == 0) found = table_entry_with_pterm(id);
  return found;
}
