// Expression operators: an equation token list becomes a sum of products on
// the expression stack.  NOT operators are pushed down to the operands, an
// estimate chooses between building the function and its complement, and the
// list is evaluated with operator precedence by AND, OR, XOR/XNOR and
// complement operators on the two top expressions of the stack.

#include <cstdlib>
#include <utility>

#include "logsyn/ls_internal.h"

namespace {

using Tokens = std::int32_t*;

int magnitude(int t) { return t < 0 ? -t : t; }
bool is_binary_op(int t) { return magnitude(t) >= LS_TOK_AND && magnitude(t) <= LS_TOK_XOR; }
int list_length(const std::int32_t* tokens) {
  int n = 0;
  while (tokens[n] != 0) ++n;
  return n;
}
int top_operator() { return ls_eq->op_stack[ls_eq->op_depth]; }

// Dumps an unbalanced token list around position `at` and reports it.
void report_unbalanced(const std::int32_t* tokens, int pass, int at) {
  int n = list_length(tokens);
  ls_msg(LS_D_UNBALANCED);
  for (int k = 0; k < at && k < n; ++k) ls_msg(LS_A_DUMP_TOKEN, tokens[k]);
  ls_msg(LS_A_DUMP_HERE);
  for (int k = at; k < n; ++k) ls_msg(LS_A_DUMP_TOKEN, tokens[k]);
  ls_msg(LS_A_DUMP_END);
  ls_msg(LS_I_UNBALANCED, pass, at);
}

// Pass 1 of NOT elimination: backwards, applying postfix NOTs and entering
// every operand in the factor table.
bool eliminate_postfix_nots(Tokens tokens, int n) {
  std::int32_t* entry = ls_eq->op_stack;
  int pol = 1, k = 0;
  entry[0] = 1;
  for (int i = n - 1; i >= 0; --i) {
    std::int32_t t = tokens[i];
    if (ls_is_operand(t)) {
      if (ls_db_2_pt(t) == 0) return false;
      if (pol == -1) tokens[i] = -t;
      pol = entry[k];
    } else if (is_binary_op(t)) {
      pol = entry[k];
      if (pol == -1) tokens[i] = -t;
    } else if (t == LS_TOK_NOT_POSTFIX) {
      pol = -pol;
    } else if (t == LS_TOK_NOT_PREFIX) {
    } else if (t == LS_TOK_CLOSE) {
      if (++k >= LS_STACK_SLOTS) {
        ls_msg(LS_F_OPERATORS_FULL, ls_setup_name(ls_cur_id_2_report));
        return false;
      }
      entry[k] = pol;
    } else if (t == LS_TOK_OPEN) {
      if (--k < 0) {
        report_unbalanced(tokens, 1, i);
        return false;
      }
      pol = entry[k];
    } else {
      ls_msg(LS_I_BAD_TOKEN, t);
    }
  }
  return true;
}

// Pass 2: forwards, applying prefix NOTs and removing both NOT tokens.
bool eliminate_prefix_nots(Tokens tokens, int n) {
  std::int32_t* entry = ls_eq->op_stack;
  int pol = 1, k = 0, w = 0;
  entry[0] = 1;
  for (int i = 0; i < n; ++i) {
    std::int32_t t = tokens[i];
    if (ls_is_operand(t)) {
      tokens[w++] = pol == -1 ? -t : t;
      pol = entry[k];
    } else if (is_binary_op(t)) {
      pol = entry[k];
      tokens[w++] = pol == -1 ? -t : t;
    } else if (t == LS_TOK_NOT_PREFIX) {
      pol = -pol;
    } else if (t == LS_TOK_NOT_POSTFIX) {
    } else if (t == LS_TOK_OPEN) {
      tokens[w++] = t;
      if (++k >= LS_STACK_SLOTS) {
        ls_msg(LS_F_OPERATORS_FULL, ls_setup_name(ls_cur_id_2_report));
        return false;
      }
      entry[k] = pol;
    } else if (t == LS_TOK_CLOSE) {
      tokens[w++] = t;
      if (--k < 0) {
        report_unbalanced(tokens, 2, i);
        return false;
      }
      pol = entry[k];
    } else {
      ls_msg(LS_I_BAD_TOKEN, t);
    }
  }
  tokens[w] = 0;
  return true;
}

// --- The size estimate ---------------------------------------------------------------------------

struct Estimate {
  long long p = 1, n = 1;
};
constexpr long long kEstimateLimit = 16383;

class EstimateStack {
 public:
  bool overflow = false, underflow = false, stopped = false;
  Estimate last;

  void push_operand() {
    if (depth_ >= LS_STACK_SLOTS - 1) {
      overflow = stopped = true;
      return;
    }
    values_[depth_++] = Estimate{};
    last = Estimate{};
  }
  void reduce(int code) {
    if (depth_ < 2) {
      underflow = stopped = true;
      return;
    }
    Estimate r = values_[--depth_];
    Estimate l = values_[depth_ - 1];
    Estimate v;
    switch (code) {
      case LS_TOK_AND: case -LS_TOK_OR: v = {l.p * r.p, l.n + r.n}; break;
      case LS_TOK_OR: case -LS_TOK_AND: v = {l.p + r.p, l.n * r.n}; break;
      case LS_TOK_XOR: v = {l.p * r.n + l.n * r.p, l.p * r.p + l.n * r.n}; break;
      case -LS_TOK_XOR: v = {l.p * r.p + l.n * r.n, l.p * r.n + l.n * r.p}; break;
      default:
        ls_msg(LS_I_BAD_ESTIMATE_OP, code);
        stopped = true;
        return;
    }
    values_[depth_ - 1] = last = v;
    if (v.p > kEstimateLimit || v.n > kEstimateLimit) stopped = true;
  }

 private:
  Estimate values_[LS_STACK_SLOTS];
  int depth_ = 0;
};

void evaluate_estimate(const std::int32_t* tokens, EstimateStack& s) {
  ls_eq->op_depth = 0;
  ls_eq->op_stack[1] = 0;
  for (int i = 0; !s.stopped; ++i) {
    std::int32_t t = tokens[i];
    if (ls_is_operand(t)) {
      s.push_operand();
      continue;
    }
    if (t == LS_TOK_OPEN) {
      ls_push_operator(t);
      continue;
    }
    while (!s.stopped && ls_eq->op_depth > 0 && top_operator() != LS_TOK_OPEN &&
           ls_op_precedence(t) <= ls_op_precedence(top_operator())) {
      s.reduce(top_operator());
      ls_pop_operator();
    }
    if (t == LS_TOK_CLOSE) {
      if (ls_eq->op_depth > 0 && top_operator() == LS_TOK_OPEN)
        ls_pop_operator();
      else
        ls_msg(LS_I_NO_OPEN_PAREN, t);
    } else if (t != 0) {
      ls_push_operator(t);
    }
    if (t == 0) break;
  }
}

// --- Evaluation ------------------------------------------------------------------------------------

// Pushes an operator, keeping `outer`, the position of the outermost pending
// two-operand operator.
void push_keeping_outer(int op, int* outer) {
  int position = ls_eq->op_depth + 1;
  if (op == LS_TOK_OPEN) {
    if (position == *outer) *outer = LS_STACK_SLOTS;
  } else if (position < *outer) {
    *outer = position;
  }
  ls_push_operator(op);
}

// Moves the lower expression to the top, minimises it and moves it back.
void minimize_lower(ls_expr* lower) {
  ls_expr* slot = ls_push_arg(lower);
  if (slot != nullptr) {
    ls_minimize_top_stack(0);
    ls_move_expr(lower, slot);
  }
  ls_pop_arg();
}

// Pushes a minimised complement of expr; false when it could not be built.
bool push_minimized_complement(const ls_expr* expr) {
  ls_expr* slot = ls_push_arg(nullptr);
  if (slot == nullptr || !ls_dup_expr(slot, expr) || !ls_do_invert_op()) return false;
  ls_minimize_top_stack(0);
  return true;
}

// Offers the operand pair of an XOR and its complemented pair to the fitter.
void offer_xor_operands(int code) {
  ls_expr* l = ls_get_arg_stack(1);
  ls_expr* r = ls_get_arg_stack(0);
  int inv = code == LS_TOK_XOR ? ls_eq->inverted : !ls_eq->inverted;
  ls_minimize_top_stack(0);
  minimize_lower(l);
  ls_fit_expr(r, l, inv);
  int depth = ls_eq->arg_depth;
  if (push_minimized_complement(l) && push_minimized_complement(r))
    ls_fit_expr(ls_get_arg_stack(0), ls_get_arg_stack(1), inv);
  while (ls_eq->arg_depth > depth) ls_pop_arg();
}

// A factor that is a state of a state machine: a product with it may drop
// or refuse factors (two states of a machine are never both active).
bool machine_factor(int f) { return ls_factor_machine(f) != 0; }

// Whether every term of e has factors and none of them is a state of a
// machine.
bool plain_terms(const ls_expr* e) {
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
    if (t->count == 0) return false;
    for (int k = 0; k < t->count; ++k)
      if (machine_factor(t->factors()[k])) return false;
  }
  return true;
}

bool holds(const ls_pterm* t, int f) {
  for (int k = 0; k < t->count; ++k)
    if (t->factors()[k] == f) return true;
  return false;
}

// Whether r is one literal that ANDs into the terms of s in place: a
// factor that is no constant, over terms with no state of a machine.  The
// product of such a literal with a term is the term with the literal put
// in, so the term itself becomes the product and no copy is made.
bool literal_goes_in_place(const ls_expr* r, const ls_expr* s) {
  if (ls_eq == nullptr || r->count != 1 || r->first->count != 1) return false;
  const int f = r->first->factors()[0];
  return f != 1 && f != -1 && !machine_factor(f) && plain_terms(s);
}

// The literal f ANDed into the terms of s, into l (l empty) in the order
// the general products below give: first the terms that hold the literal
// (they absorb their product with it), then the others with the literal
// put in, but for those that hold its complement.
bool and_literal_in_place(ls_expr* l, ls_expr* s, int f) {
  for (ls_pterm* st = s->first; st != nullptr;) {
    ls_pterm* snext = st->next;
    if (holds(st, f)) ls_add_pt_2_expr(st, l);
    st = snext;
  }
  for (ls_pterm* st = s->first; st != nullptr;) {
    ls_pterm* snext = st->next;
    if (!holds(st, -f)) {
      ls_unlink_pt(s, st);
      ls_pterm* p = ls_add_fac_2_pt(f, st);
      if (p == nullptr) return false;
      ls_add_pt_2_expr(p, l);
      if (l->count > ls_eq->pt_limit) return false;
    }
    st = snext;
  }
  return true;
}

// The products of the terms of r and s into l (l empty): absorbed pairs first.
bool and_products(ls_expr* l, ls_expr* r, ls_expr* s) {
  if (literal_goes_in_place(r, s)) return and_literal_in_place(l, s, r->first->factors()[0]);
  for (ls_pterm* rt = r->first; rt != nullptr;) {
    ls_pterm* rnext = rt->next;
    for (ls_pterm* st = s->first; st != nullptr;) {
      ls_pterm* snext = st->next;
      if (rt->npos <= st->npos && ls_pt_nneg(rt) <= ls_pt_nneg(st) && ls_absorbs(rt, st)) {
        ls_add_pt_2_expr(st, l);
      } else if (st->npos <= rt->npos && ls_pt_nneg(st) <= ls_pt_nneg(rt) && ls_absorbs(st, rt)) {
        ls_add_pt_2_expr(rt, l);
        break;
      }
      st = snext;
    }
    rt = rnext;
  }
  for (ls_pterm* rt = r->first; rt != nullptr; rt = rt->next) {
    for (ls_pterm* st = s->first; st != nullptr; st = st->next) {
      int ok = 1;
      ls_pterm* p = ls_mult_pterms(rt, st, &ok);
      if (!ok) return false;
      if (p == nullptr) continue;
      ls_add_pt_2_expr(p, l);
      if (l->count > ls_eq->pt_limit) return false;
    }
  }
  return true;
}

}  // namespace

// --- NOT elimination and the inversion decision ------------------------------------------------------

int ls_eliminate_nots(std::int32_t* tokens) {
  int n = list_length(tokens);
  if (!eliminate_postfix_nots(tokens, n)) return 0;
  if (!eliminate_prefix_nots(tokens, n)) return 0;
  if (ls_should_invert(tokens)) {
    for (std::int32_t* t = tokens; *t != 0; ++t)
      if (*t != LS_TOK_OPEN && *t != LS_TOK_CLOSE) *t = -*t;
    ls_eq->inverted = !ls_eq->inverted;
  }
  return 1;
}

int ls_should_invert(const std::int32_t* tokens) {
  EstimateStack s;
  evaluate_estimate(tokens, s);
  long long p = s.last.p, n = s.last.n;
  int invert = p <= n ? 0 : 1;
  long long e = invert ? n : p;
  long long other = invert ? p : n;
  long long expansion = 20 * e, fitted = 4 * e;
  if (other > kEstimateLimit) {
    expansion = 1024;
    fitted = 128;
  }
  if (expansion > 1024) expansion = 1024;
  if ((ls_can_do_auto_soft_insert || ls_eliminate_softs) && expansion > 128) expansion = 128;
  if (fitted > 128) fitted = 128;
  ls_eq->pt_limit_fitted = static_cast<int>(fitted);
  ls_eq->pt_limit = ls_eq->best_found ? static_cast<int>(fitted) : static_cast<int>(expansion);
  if (s.overflow) ls_msg(LS_F_STACK_FULL, ls_setup_name(ls_cur_id_2_report));
  if (s.underflow) ls_msg(LS_I_UNDERFLOW);
  return invert;
}

// --- Evaluation --------------------------------------------------------------------------------------------

int ls_op_precedence(int code) {
  switch (magnitude(code)) {
    case LS_TOK_AND: return 4;
    case LS_TOK_XOR: return 3;
    case LS_TOK_OR: return 2;
    case LS_TOK_OPEN: return 1;
    default: return 0;
  }
}

int ls_expand(std::int32_t* tokens, int npt1, int npt2) {
  ls_eq->npt1 = npt1;
  ls_eq->npt2 = npt2;
  if (!ls_eliminate_nots(tokens)) return 0;
  ls_eq->op_depth = 0;
  ls_eq->op_stack[1] = 0;
  ls_eq->arg_depth = 0;
  int last_operand = -1;
  for (int i = 0; tokens[i] != 0; ++i)
    if (ls_is_operand(tokens[i])) last_operand = i;
  int outer = LS_STACK_SLOTS;
  for (int i = 0;; ++i) {
    std::int32_t t = tokens[i];
    if (ls_is_operand(t)) {
      if (!ls_push_1factor_arg(t)) return 0;
      continue;
    }
    if (t == LS_TOK_OPEN) {
      push_keeping_outer(t, &outer);
      continue;
    }
    while (ls_eq->op_depth > 0 && top_operator() != LS_TOK_OPEN &&
           ls_op_precedence(t) <= ls_op_precedence(top_operator())) {
      int final = outer >= ls_eq->op_depth && i > last_operand ? 1 : 0;
      if (!ls_do_op(top_operator(), final)) return 0;
      ls_pop_operator();
    }
    if (t == LS_TOK_CLOSE) {
      if (ls_eq->op_depth > 0 && top_operator() == LS_TOK_OPEN)
        ls_pop_operator();
      else
        ls_msg(LS_I_NO_OPEN_PAREN, t);
    } else if (t != 0) {
      push_keeping_outer(t, &outer);
    }
    if (t == 0) break;
  }
  return 1;
}

int ls_do_op(int code, int final) {
  switch (code) {
    case LS_TOK_AND: case -LS_TOK_OR: return ls_do_and_op();
    case LS_TOK_OR: case -LS_TOK_AND: return ls_do_or_op();
    case LS_TOK_XOR: case -LS_TOK_XOR: return ls_do_xor_xnor(code, final);
    default: ls_msg(LS_I_BAD_OPERATOR, code); return 0;
  }
}

// --- The operators ------------------------------------------------------------------------------------------

int ls_do_and_op() {
  ls_expr* s = ls_push_arg(nullptr);
  if (s == nullptr) {
    ls_pop_arg();
    return 0;
  }
  ls_expr* r = ls_get_arg_stack(1);
  ls_expr* l = ls_get_arg_stack(2);
  ls_move_expr(s, l);
  if (ls_expr_is_const(r, 1))
    ls_move_expr(l, s);
  else if (ls_expr_is_const(r, -1))
    ls_move_expr(l, r);
  else if (ls_expr_is_const(s, 1))
    ls_move_expr(l, r);
  else if (ls_expr_is_const(s, -1))
    ls_move_expr(l, s);
  bool ok = l->count != 0 || and_products(l, r, s);
  ls_pop_arg();
  ls_pop_arg();
  if (!ok) return 0;
  if (l->count == 0) {
    ls_pop_arg();
    return ls_push_1factor_arg(-1);
  }
  return 1;
}

int ls_do_or_op() {
  ls_expr* r = ls_get_arg_stack(0);
  ls_expr* l = ls_get_arg_stack(1);
  bool ok = true;
  for (ls_pterm* t = r->first; t != nullptr;) {
    ls_pterm* next = t->next;
    ls_add_pt_2_expr(t, l);
    if (l->count > ls_eq->pt_limit) {
      ok = false;
      break;
    }
    t = next;
  }
  ls_pop_arg();
  return ok ? 1 : 0;
}

int ls_invert_1pterm(ls_expr* expr, const ls_pterm* term) {
  for (int k = 0; k < term->count; ++k) {
    ls_pterm* t = ls_get_new_pt(1);
    if (t == nullptr) return 0;
    ls_pt_set_single(t, -term->factors()[k]);
    ls_append_pt(expr, t);
  }
  return 1;
}

namespace {

// The complement of the sum on the top of the stack, in its place: the
// product of its terms' complements, multiplied out term by term.
int invert_top() {
  ls_expr* c = ls_push_arg(nullptr);
  if (c == nullptr) {
    ls_pop_arg();
    return 0;
  }
  ls_expr* t = ls_get_arg_stack(1);
  if (t->count == 0) {
    ls_pop_arg();
    return 1;
  }
  ls_pterm* done = t->first;
  bool ok = ls_invert_1pterm(c, done) != 0;
  for (ls_pterm* ti = done->next; ti != nullptr && ok; ti = ti->next) {
    ls_rem_pt(t, done);
    done = ti;
    ls_expr* d = ls_push_arg(nullptr);
    if (d == nullptr || !ls_invert_1pterm(d, ti)) {
      ls_pop_arg();
      ok = false;
    } else {
      ok = ls_do_and_op() != 0;
    }
  }
  ls_rem_pt(t, done);
  if (!ok) ls_free_expr(t);
  ls_move_expr(t, c);
  if (!ok) ls_free_expr(t);
  ls_pop_arg();
  return ok ? 1 : 0;
}

}  // namespace

int ls_do_invert_op() {
  ls_key_words key;
  const int depth = ls_eq->arg_depth;
  if (depth >= 1 && depth < LS_STACK_SLOTS && ls_eq->arg_stack[depth].count > 0) {
    ls_expr* e = &ls_eq->arg_stack[depth];
    key = ls_complement_key_now(e);
    if (const int taken = key.empty() ? 0 : ls_take_kept_complement(key, e); taken != 0)
      return taken > 0 ? 1 : 0;
  }
  const int built = invert_top();
  if (!key.empty()) ls_keep_complement(std::move(key), ls_get_arg_stack(0), built != 0);
  return built;
}

int ls_simple_xor_xnor(int code, int* done) {
  int c1 = code == LS_TOK_XOR ? 1 : -1;
  int c0 = -c1;
  ls_expr* l = ls_get_arg_stack(1);
  ls_expr* r = ls_get_arg_stack(0);
  *done = 1;
  if (ls_expr_is_const(r, c1)) {
    ls_pop_arg();
    return ls_do_invert_op();
  }
  if (ls_expr_is_const(r, c0)) {
    ls_pop_arg();
    return 1;
  }
  bool l_one = ls_expr_is_const(l, c1);
  if (l_one || ls_expr_is_const(l, c0)) {
    ls_free_expr(l);
    ls_move_expr(l, r);
    ls_pop_arg();
    return l_one ? ls_do_invert_op() : 1;
  }
  *done = 0;
  return 1;
}

namespace {

// The two top expressions become their XOR (or XNOR) as a sum of products
// in the lower one's slot; false where it could not be built.
bool expand_xor_xnor(int code) {
  ls_expr* l = ls_get_arg_stack(1);
  ls_expr* r = ls_get_arg_stack(0);
  bool xor_op = code == LS_TOK_XOR;
  ls_expr* a = ls_push_arg(nullptr);
  ls_expr* b = a != nullptr && ls_dup_expr(a, l) ? ls_push_arg(nullptr) : nullptr;
  bool ok = b != nullptr && ls_dup_expr(b, r) && ls_do_and_op();
  if (ok && xor_op) ok = ls_do_invert_op() != 0;
  ls_expr* c = ok ? ls_push_arg(l) : nullptr;
  ls_expr* d = c != nullptr ? ls_push_arg(r) : nullptr;
  ok = d != nullptr && ls_do_or_op();
  if (ok) ok = xor_op ? ls_do_and_op() != 0 : ls_do_invert_op() && ls_do_or_op();
  if (!ok) return false;
  ls_move_expr(l, ls_get_arg_stack(0));
  ls_pop_arg();
  ls_pop_arg();
  return true;
}

}  // namespace

int ls_do_xor_xnor(int code, int fit) {
  if (fit) offer_xor_operands(code);
  int done = 0;
  int simple = ls_simple_xor_xnor(code, &done);
  if (done) return simple;
  ls_xor_expansion_key key = ls_xor_expansion_key_now(code);
  if (const int taken = ls_take_kept_xor_expansion(key); taken != 0) return taken > 0 ? 1 : 0;
  const bool built = expand_xor_xnor(code);
  ls_keep_xor_expansion(std::move(key), built);
  return built ? 1 : 0;
}

ls_pterm* ls_mult_pterms(const ls_pterm* a, const ls_pterm* b, int* ok) {
  const std::int32_t* fa = a->factors();
  const std::int32_t* fb = b->factors();
  for (int i = 0, j = 0; i < a->count || j < b->count;) {
    if ((i < a->count && fa[i] == -1) || (j < b->count && fb[j] == -1)) return nullptr;
    if (i >= a->count) { ++j; continue; }
    if (j >= b->count) { ++i; continue; }
    int ma = magnitude(fa[i]), mb = magnitude(fb[j]);
    if (ma == mb) {
      if (fa[i] != fb[j]) return nullptr;
      ++i;
      ++j;
    } else if (ma < mb) {
      ++i;
    } else {
      ++j;
    }
  }
  ls_pterm* t = ls_get_new_pt(a->count > b->count ? a->count : b->count);
  if (t == nullptr) {
    *ok = 0;
    return nullptr;
  }
  int i = a->count > 0 && fa[0] == 1 ? 1 : 0;
  int j = b->count > 0 && fb[0] == 1 ? 1 : 0;
  bool added = false;
  while (i < a->count || j < b->count) {
    int f;
    if (j >= b->count || (i < a->count && magnitude(fa[i]) < magnitude(fb[j]))) {
      f = fa[i++];
    } else if (i >= a->count || magnitude(fb[j]) < magnitude(fa[i])) {
      f = fb[j++];
    } else {
      f = fa[i++];
      ++j;
    }
    t = ls_add_last_fac_2_pt(f, t);
    if (t == nullptr) {
      *ok = 0;
      return nullptr;
    }
    added = true;
  }
  if (!added) ls_pt_set_single(t, 1);
  return t;
}

int ls_is_coset(const ls_pterm* a, const ls_pterm* b) {
  const std::int32_t* fa = a->factors();
  const std::int32_t* fb = b->factors();
  for (int i = 0, j = 0; i < a->count && j < b->count;) {
    int ma = magnitude(fa[i]), mb = magnitude(fb[j]);
    if (ma == mb) {
      if (fa[i] != fb[j]) return 1;
      ++i;
      ++j;
    } else if (ma < mb) {
      ++i;
    } else {
      ++j;
    }
  }
  return 0;
}
