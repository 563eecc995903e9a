// Source-equation expansion: every EQUATION record (an infix token list as
// the designer wrote it) becomes a tree of two-input gates (AND2, OR2, XOR,
// XNOR) by an operator-precedence evaluation that emits gates instead of
// values; the EQUATION record itself becomes a WIRE fed by the root.

#include "logsyn/ls_internal.h"

std::int32_t* ls_exp_equ_arg_stack = nullptr;

namespace {

constexpr int kExpStackWords = 258;
constexpr int kExpStackLimit = 256;

const std::int32_t* elements_of(std::int32_t equation) { return db_tail<std::int32_t>(db_rec<db_equation>(equation)); }

// Copies the equation's elements into the token buffer.
bool copy_elements(std::int32_t equation, std::int32_t* tokens) {
  int position = 0;
  tokens[0] = 0;
  for (const std::int32_t* e = elements_of(equation); *e != 0; ++e) {
    if (!ls_add_dbid_2_equ(*e, tokens, &position, LS_EQ_BUF_SLOTS)) {
      ls_net_err_msg = 0;
      ls_net_err_dbid = 0;
      return false;
    }
  }
  return true;
}

// The first element that names no record, or 0.
std::int32_t invalid_operand(std::int32_t equation) {
  for (const std::int32_t* e = elements_of(equation); *e != 0; ++e)
    if (DB_ABS(*e) >= DB_FIRST_ID && !db_is_valid_record(DB_ABS(*e))) return *e;
  return 0;
}

bool list_names(const std::int32_t* list, int n, std::int32_t id) {
  for (int k = 0; k < n; ++k)
    if (DB_ABS(list[k]) == id) return true;
  return false;
}

// 1 when some other record reads record id as a source or names it in its
// equation.
bool is_referenced(std::int32_t id) {
  for (std::int32_t r = 0; (r = db_next_record(r)) != 0;) {
    if (r == id) continue;
    int type = db_ptr(r)->type;
    if (type == DBRT_EQUATION) {
      const db_equation* e = db_rec<db_equation>(r);
      if (list_names(db_tail<std::int32_t>(e), e->count, id)) return true;
      continue;
    }
    int n = type == DBRT_STATE ? 0 : ls_max_sources(type);
    if (n > 0 && list_names(db_source(db_ptr(r), 0), n, id)) return true;
  }
  return false;
}

// An equation naming a record that no longer exists: reported; freed unless
// another record still reads it, which then reads a wire without a source.
void drop_equation(std::int32_t equation, std::int32_t operand) {
  ls_msg(LS_E_BAD_OPERAND, ls_setup_name(equation), static_cast<int>(DB_ABS(operand)));
  if (!is_referenced(equation)) {
    db_free_record(equation);
    return;
  }
  if (db_change_type(equation, DBRT_WIRE)) ls_source(equation, 0) = 0;
}

int gate_type(int op) {
  switch (op) {
    case LS_TOK_AND: case -LS_TOK_OR: return DBRT_AND2;
    case LS_TOK_OR: case -LS_TOK_AND: return DBRT_OR2;
    case LS_TOK_XOR: return DBRT_XOR;
    case -LS_TOK_XOR: return DBRT_XNOR;
    default: return 0;
  }
}

void fill_gate(std::int32_t gate, std::int32_t equation, std::int32_t right, std::int32_t left) {
  db_node* g = db_rec<db_node>(gate);
  db_node* e = db_rec<db_node>(equation);
  ls_source(gate, 0) = right;
  ls_source(gate, 1) = left;
  g->machine = equation;
  g->net_id = e->net_id;
  g->line = e->line;
  g->col = e->col;
  g->symbol = e->symbol;
  g->h.symbol_table = e->h.symbol_table;
  g->synthesized_from = equation;
  g->synthesis_suffix = ++e->previous_synthesis_suffix;
}

int top_operator() { return ls_eq->op_stack[ls_eq->op_depth]; }

// The shunting-yard evaluation of the NOT-free token list.
bool emit_gates(std::int32_t equation, const std::int32_t* tokens) {
  ls_eq->op_depth = 0;
  ls_eq->op_stack[1] = 0;
  ls_exp_equ_arg_stack[0] = 0;
  int last_top = 1;
  for (int i = 0;; ++i) {
    std::int32_t t = tokens[i];
    if (ls_is_operand(t)) {
      if (!ls_exp_src_equ_push_arg(t)) return false;
      continue;
    }
    if (DB_ABS(t) == LS_TOK_OPEN) {
      ls_push_operator(t);
      continue;
    }
    while (ls_eq->op_depth > 0) {
      last_top = top_operator();
      if (ls_op_precedence(last_top) < ls_op_precedence(t) || DB_ABS(last_top) == LS_TOK_OPEN) break;
      if (!ls_exp_src_equ_do_op(last_top, equation)) return false;
      ls_pop_operator();
    }
    if (DB_ABS(t) == LS_TOK_CLOSE) {
      if (DB_ABS(last_top) != LS_TOK_OPEN)
        ls_msg(LS_I_NO_OPEN_PAREN, LS_TOK_CLOSE);
      else
        ls_pop_operator();
    } else if (t != 0) {
      ls_push_operator(t);
    }
    if (t == 0) return true;
  }
}

}  // namespace

int ls_is_operand(std::int32_t token) { return DB_ABS(token) >= DB_FIRST_ID || token == 1 || token == -1 ? 1 : 0; }

int ls_exp_src_equ_push_arg(std::int32_t operand) {
  std::int32_t& depth = ls_exp_equ_arg_stack[0];
  if (depth + 1 >= kExpStackLimit) {
    ls_msg(LS_F_STACK_FULL, ls_setup_name(ls_cur_id_2_report));
    return 0;
  }
  ls_exp_equ_arg_stack[++depth] = operand;
  return 1;
}

std::int32_t ls_exp_src_equ_pop_arg() {
  std::int32_t& depth = ls_exp_equ_arg_stack[0];
  if (depth <= 0) {
    ls_msg(LS_I_UNDERFLOW);
    return 0;
  }
  return ls_exp_equ_arg_stack[depth--];
}

int ls_exp_src_equ_do_op(int op, std::int32_t equation) {
  std::int32_t right = ls_exp_src_equ_pop_arg();
  std::int32_t left = ls_exp_src_equ_pop_arg();
  int type = gate_type(op);
  if (type == 0) {
    ls_msg(LS_I_BAD_OPERATOR, op);
    return 0;
  }
  std::int32_t gate = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
  if (gate == 0) {
    ls_msg(LS_I_UNDERFLOW);
    return 0;
  }
  fill_gate(gate, equation, right, left);
  db_register_synthesized_prim(gate);
  return ls_exp_src_equ_push_arg(gate);
}

int ls_expand_one_src_equation(std::int32_t equation, std::int32_t* tokens) {
  if (std::int32_t bad = invalid_operand(equation)) {
    drop_equation(equation, bad);
    return 1;
  }
  if (!ls_eliminate_nots(tokens) || !emit_gates(equation, tokens)) {
    ls_msg(LS_F_TOO_COMPLEX, ls_setup_name(ls_cur_id_2_report));
    return 0;
  }
  std::int32_t root = ls_exp_src_equ_pop_arg();
  // The root goes into the WIRE's source only when the record did become a
  // WIRE: in an EQUATION that word is its token count.
  if (!db_change_type(equation, DBRT_WIRE))
    ls_msg(LS_F_TOO_COMPLEX, ls_setup_name(ls_cur_id_2_report));
  else
    ls_source(equation, 0) = ls_eq->inverted ? -root : root;
  return 1;
}

int ls_expand_all_src_equations() {
  ls_exp_equ_arg_stack = static_cast<std::int32_t*>(ls_alloc(sizeof(std::int32_t) * kExpStackWords));
  if (ls_exp_equ_arg_stack == nullptr) {
    ls_msg(LS_F_NO_MEMORY_RUN, ls_setup_name(0), "for the expansion stack");
    return 0;
  }
  int result = 1;
  for (std::int32_t id = 0; result && (id = db_find_next_record(id, DBRT_EQUATION)) != 0;) {
    ls_free_equation();
    ls_cur_id_2_report = id;
    ls_report_errors = 1;
    if (!copy_elements(id, ls_eq_buf)) {
      ls_msg(LS_F_TOO_COMPLEX, ls_setup_name(id));
      result = 0;
      break;
    }
    result = ls_expand_one_src_equation(id, ls_eq_buf);
  }
  ls_free_equation();
  ls_free_ptr(&ls_exp_equ_arg_stack);
  return result;
}
