// Two-level minimisation of network nodes: an AND or OR node read as a sum
// of products (or a product of sums, by duality) is coded into the
// minimiser's cube store, minimised there by the product-term synthesizer's
// minimiser, and rebuilt as an OR of AND cubes (or the dual) when the cover
// that comes back is smaller.

#include <array>

#include "genlib/ge_logopt.h"
#include "logsyn/ls.h"
#include "mls/mls_internal.h"

// Operator of the cubes in the sum being minimised. mls_minexp sets it to the dual of the node's
// operator, and the memo key and the rebuilt cubes both read it.
std::int32_t mls_src_exp_pterm_op = MLS_OP_AND;
// Maps a variable's scratch number back to its node. Numbers start at 1, so entry 0 stays null.
mls_node* mls_int_to_node[LS_MIN_VARIABLES];

namespace {

// A cube record is assembled here before it is stored: room for
// kMaxCubeLiterals literals and the record's four other words.
constexpr int kCubeBuffer = 275;
constexpr int kMaxCubeLiterals = kCubeBuffer - 4;
constexpr int kMaxVariables = LS_MIN_VARIABLES - 1;

// These three are words of the store itself, holding offsets into mizer: the first record, the
// position just past the last record, and the start of the last record.
std::int32_t& head() { return mizer[LS_MIN_HEAD]; }
std::int32_t& end() { return mizer[LS_MIN_END]; }
std::int32_t& tail() { return mizer[LS_MIN_TAIL]; }

bool is_literal_term(const mls_term& t) { return (t.term_flags & MLS_TF_MARKED) != 0; }

// The terms one term of the expression contributes: itself for a literal
// term, its cube's literals otherwise.
const mls_term* cube_terms(const mls_term& t, int* count) {
  if (is_literal_term(t)) {
    *count = 1;
    return &t;
  }
  *count = t.node->term_count;
  return t.node->terms;
}

// Appends the record to the store; false when the store would be full.
bool store_record(const std::int32_t* record) {
  // A record with n literals takes n + 4 words: link, literal count, positive count, the literals
  // and a closing 0. Stored at 20, a 3-literal record links to 27. The last link equals end(),
  // which is how walks over the list stop.
  const int n = record[1];
  const int at = end();
  const int next = at + n + 4;
  if (next >= LS_MIN_AREA) return false;
  tail() = at;
  for (int k = 0; k < n + 4; ++k) mizer[at + k] = record[k];
  mizer[at] = next;
  end() = next;
  return true;
}

void minimize_node(mls_node* n) {
  if (mls_option(n, GE_AT_MINIMIZATION) != MLS_OPTION_ON) return;
  mls_node* m = mls_minexp(n, 0);
  if (m == nullptr) return;
  // Fewer terms win outright; with equal term counts the expression complexity must drop. A result
  // that is no better is deleted here, since mls_minexp hands its node over to the caller.
  const bool better = m->term_count < n->term_count ||
                      (m->term_count == n->term_count &&
                       mls_get_expression_complexity(m) < mls_get_expression_complexity(n));
  if (better)
    mls_replace_node(n, &m);
  else
    mls_dlt_node(&m);
}

}  // namespace

void mls_minimize_all_nodes() {
  mls_check_all_fanins_absorption(0);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(5);
    minimize_node(n);
  }
}

// Returns a new node for the caller to use or delete, or null when the node does not qualify or
// nothing is gained. The input node keeps its terms, but flags and scratch counts change on the
// way.
mls_node* mls_minexp(mls_node* node, int flag) {
  if (node->op != MLS_OP_AND && node->op != MLS_OP_OR) return nullptr;
  mls_set_proper_node_reduce_flags(node);
  if (mls_node_reduced_to_vcc_or_gnd(node)) {
    // The constant is taken from new_term, so the node must be created before new_term is set back
    // to the node itself.
    mls_node* constant = mls_create_node(&node->new_term, 1, node);
    node->flags &= ~MLS_NF_CARRY_REDUCED;
    node->new_term = {0, node};
    return constant;
  }
  if (flag == 0)
    mls_mark_fanout_fanins(node, 2);
  else
    mls_set_cant_factor_flags(node);
  if (!mls_is_sop_or_pos(node)) return nullptr;
  int literals = 0;
  for (int i = 0; i < node->term_count; ++i)
    if (is_literal_term(node->terms[i])) ++literals;
  // At least two terms must be real cubes. Of five terms, four literals leave one cube and end
  // here, while three literals go on.
  if (literals >= node->term_count - 1) return nullptr;
  mls_src_exp_pterm_op = mls_dual_op(node->op);
  // A recall can succeed with kept still null, meaning this sum is remembered as giving nothing
  // smaller. The cube operator is part of the key, so it has to be set first.
  if (mls_node* kept = nullptr; mls_minexp_recall(node, &kept)) return kept;
  ls_min_clear_workspace();
  if (!mls_codify(node)) {
    mls_minexp_note(nullptr);
    return nullptr;
  }
  ls_min_reduce_list();
  mls_node* r = mls_recodify(node, mls_get_expression_complexity(node));
  if (r != nullptr) mls_check_fanins_absorption(r);
  // Noted after the absorption check, so a later recall gives the result as the check left it and
  // need not repeat the check.
  mls_minexp_note(r);
  return r;
}

int mls_codify(mls_node* node) {
  struct Load {
    // The destructor ends the load on each of the early returns below as well as at the normal
    // end.
    Load() { ls_min_begin_load(); }
    ~Load() { ls_min_end_load(); }
  } load;
  head() = end() = tail() = 0;
  mizer[0] = 0;
  if (!mls_set_id_to_variables(node)) return 0;
  std::array<std::int32_t, kCubeBuffer> record{};
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(2);
    ++mls_minexp_coded;
    int count = 0;
    const mls_term* terms = cube_terms(node->terms[i], &count);
    if (count > kMaxCubeLiterals) return 0;
    mls_build_pterm(terms, record.data(), count);
    // A cube for which newabs returns 0 is left out and coding carries on; a cube that is too long
    // or a full store makes the whole coding fail.
    if (!newabs(record.data(), 1)) continue;
    // store_record moves end(), so the record's offset is taken beforehand for ls_min_loaded.
    const int at = end();
    if (!store_record(record.data())) return 0;
    ls_min_loaded(at);
  }
  return 1;
}

// --- Variables ---------------------------------------------------------------------------------------

struct mls_fac_record {
  mls_node* node;
  mls_fac_record* next;
};

// Numbers the variables from 1 in list order and leaves the number in count, where mls_build_pterm
// reads it. Starting at 1 lets the sign of a literal carry its inversion. Returns 0 when there are
// more than kMaxVariables variables.
int mls_set_id_to_variables(mls_node* node) {
  for (auto& v : mls_int_to_node) v = nullptr;
  mls_fac_record* list = mls_build_fac_list(node);
  int id = 0;
  bool ok = true;
  for (mls_fac_record* r = list->next; r != nullptr; r = r->next) {
    if (++id > kMaxVariables) {
      ok = false;
      break;
    }
    r->node->count = id;
    mls_int_to_node[id] = r->node;
  }
  mls_free_fac_list(list);
  return ok ? 1 : 0;
}

// Lists each variable once behind an empty head record. The counts are zeroed over the whole sum
// before the first insertion, because a nonzero count means already listed and cubes share
// variables. The number of literal terms is left in work_count1.
mls_fac_record* mls_build_fac_list(mls_node* node) {
  node->work_count1 = 0;
  for (int i = 0; i < node->term_count; ++i) {
    int count = 0;
    const mls_term* terms = cube_terms(node->terms[i], &count);
    if (is_literal_term(node->terms[i])) ++node->work_count1;
    for (int k = 0; k < count; ++k)
      if (terms[k].node != nullptr) terms[k].node->count = 0;
  }
  mls_fac_record* list = mls_alloc_of<mls_fac_record>();
  for (int i = 0; i < node->term_count; ++i) {
    int count = 0;
    const mls_term* terms = cube_terms(node->terms[i], &count);
    mls_insert_nodes_to_fac_list(terms, count, list);
  }
  return list;
}

void mls_insert_nodes_to_fac_list(const mls_term* terms, int count, mls_fac_record* list) {
  if (list == nullptr) mls_internal_error("mlsmizer", __LINE__);
  // The search resumes from the last insertion and not from the head, so full rank order depends
  // on the terms arriving in rising rank. With ranks 2 and 7 listed, a variable of rank 5 goes
  // between them.
  mls_fac_record* at = list;
  for (int k = 0; k < count; ++k) {
    mls_charge(1);
    mls_node* v = terms[k].node;
    if (v == nullptr || v->count != 0) continue;
    v->count = 1;
    while (at->next != nullptr && at->next->node->rank < v->rank) at = at->next;
    mls_fac_record* r = mls_alloc_of<mls_fac_record>();
    r->node = v;
    r->next = at->next;
    at->next = r;
    at = r;
  }
}

void mls_free_fac_list(mls_fac_record* list) {
  while (list != nullptr) {
    mls_fac_record* next = list->next;
    mls_free(&list);
    list = next;
  }
}

// --- Cube records ---------------------------------------------------------------------------------------

void mls_build_pterm(const mls_term* terms, std::int32_t* record, int count) {
  int n = 0, positive = 0;
  for (int k = 0; k < count; ++k) {
    const mls_node* v = terms[k].node;
    if (v == nullptr || v->count == 0) continue;
    const std::int32_t id = v->count;
    // With numbers 1 and 2, the cube of variable 1 and inverted variable 2 gives the record -1, 2,
    // 1, 1, -2, 0. The leading -1 is replaced by the link when the record is stored.
    record[3 + n++] = mls_is_inverted(terms[k]) ? -id : id;
    mizer[LS_MIN_MARKS + id] = id;
    if (!mls_is_inverted(terms[k])) ++positive;
  }
  record[0] = -1;
  record[1] = n;
  record[2] = positive;
  record[3 + n] = 0;
}

mls_node* mls_recodify(mls_node* node, int complexity) {
  int cubes = 0, literals = 0;
  for (int c = head(); c != end(); c = mizer[c]) {
    ++cubes;
    literals += mizer[c + 1];
  }
  // For a node of 4 terms and complexity 9, a cover of 3 cubes is taken whatever its literals, one
  // of 4 cubes only with at most 8 literals, and an empty or larger one never.
  if (cubes == 0 || cubes > node->term_count || (cubes == node->term_count && literals >= complexity))
    return nullptr;
  // The sum is created before its cubes; mls_minexp_note records a result only if its sum was the
  // first node made.
  mls_node* r = mls_create_node(nullptr, cubes, node);
  r->work_count1 = 0;
  int slot = cubes;
  for (int c = head(); c != end(); c = mizer[c]) mls_convert_ptv_to_node(node, &mizer[c], &r->terms[--slot]);
  mls_sort_terms(r);
  return r;
}

void mls_convert_ptv_to_node(mls_node* node, const std::int32_t* record, mls_term* term) {
  const int n = record[1];
  if (n <= 0) mls_internal_error("mlsmizer", __LINE__);
  auto literal = [&](int k, mls_term* t) {
    const std::int32_t l = record[3 + k];
    mls_set_term(t, mls_int_to_node[l < 0 ? -l : l], l < 0 ? MLS_TF_INVERT : 0);
  };
  // A single literal needs no cube node: the term points at the variable and is marked as a
  // literal term.
  if (n == 1) {
    literal(0, term);
    term->term_flags |= MLS_TF_MARKED;
  } else {
    mls_node* cube = mls_create_node(nullptr, n, node);
    cube->op = mls_src_exp_pterm_op;
    for (int k = 0; k < n; ++k) {
      literal(k, &cube->terms[k]);
      ++cube->terms[k].node->fanout;
    }
    mls_sort_terms(cube);
    mls_set_term(term, cube, 0);
  }
  // Counts the sum as a reader of the variable or the new cube; the cube's own reads were counted
  // in the loop above.
  ++term->node->fanout;
}
