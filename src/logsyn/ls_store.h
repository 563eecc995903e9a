// Logic synthesis: the working store of product terms, expressions and
// the equation record.
// (One part of logsyn/ls.h, which includes them all.)
#pragma once

#include <cstdarg>
#include <cstdint>

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// --- Working store: product terms, expressions, the equation record (ls_pterm.cpp) ---

struct ls_expr;

// A product term: the AND of `count` factors (factor indexes, negative for a
// complement), kept in ascending magnitude and ended by 0.  The factor array
// follows the header in the same block and grows by 10 slots at a time.
struct ls_pterm {
  ls_pterm* prev;   // previous term of the owning expression
  ls_pterm* next;   // next term
  ls_expr* owner;   // expression the term is linked into, none while unlinked
  std::int32_t count;
  std::int32_t npos;      // uncomplemented factors
  std::int32_t capacity;  // factor slots, a multiple of 10
  std::int32_t* factors() { return reinterpret_cast<std::int32_t*>(this + 1); }
  const std::int32_t* factors() const { return reinterpret_cast<const std::int32_t*>(this + 1); }
};

// An expression: the OR of a doubly linked list of product terms.
struct ls_expr {
  std::int32_t count;
  ls_pterm* first;
  ls_pterm* last;
};

inline constexpr int LS_MAX_FACTORS = 209;     // factor table entries (indexes 0 to 208)
inline constexpr int LS_STACK_SLOTS = 256;     // expression and operator stack slots
inline constexpr int LS_DEFAULT_PT_LIMIT = 64;

// The working equation record: the expression being synthesized, its stacks,
// its factor table and the candidate and best fits to a macrocell.
struct ls_eq_rec {
  std::int32_t nfactors;   // factor table entries in use, 2 after a reset
  std::int32_t npt1, npt2; // budgets of the first and second expression of a fit
  std::int32_t best_found;
  std::int32_t fit_done;
  std::int32_t best_nexp;
  std::int32_t best_cost;
  std::int32_t best_npt1, best_npt2;
  // The factor table entries when the best fit was kept: its expander
  // factors are numbered from there, though later expansions of the same
  // signal enter more factors before the fit is stored.
  std::int32_t best_nfactors;
  ls_expr best_expr1, best_expr2, best_exp1, best_exp2;
  ls_expr cur_expr1, cur_expr2, cur_exp1, cur_exp2;
  std::int32_t inverted;  // the expression built is the complement of the wanted signal
  ls_expr pool;           // every term not yet placed in another expression
  std::int32_t factor_id[LS_MAX_FACTORS];
  std::int32_t factor_machine[LS_MAX_FACTORS];
  std::int32_t pt_limit;
  std::int32_t pt_limit_fitted;
  ls_expr arg_stack[LS_STACK_SLOTS + 1];  // slots 1 to 256
  std::int32_t arg_depth;
  std::int32_t op_stack[LS_STACK_SLOTS + 2];  // entries 1 to op_depth, then a 0
  std::int32_t op_depth;
};

// Equation token codes.
enum : std::int32_t {
  LS_TOK_END = 0, LS_TOK_AND = 2, LS_TOK_OR = 3, LS_TOK_XOR = 4, LS_TOK_OPEN = 5, LS_TOK_CLOSE = 6,
  LS_TOK_NOT_PREFIX = 7, LS_TOK_NOT_POSTFIX = 8,
};

ls_pterm* ls_get_new_pt(int n);                       // new term in the pool, none on failure
ls_pterm* ls_alloc_pterm(int capacity);               // raw block, none on failure
ls_pterm* ls_realloc_pterm(ls_pterm* term);           // grows by 10 slots; new address or none
void ls_free_pterm(ls_pterm* term);
ls_expr* ls_insert_pterm(ls_expr* expr, ls_pterm* term, ls_pterm* before);  // returns expr
ls_expr* ls_unlink_pt(ls_expr* expr, ls_pterm* term);  // returns expr
ls_expr* ls_rem_pt(ls_expr* expr, ls_pterm* term);     // unlinks and frees; returns expr
ls_pterm* ls_add_fac_2_pt(int factor, ls_pterm* term); // ANDs a factor in; the term or none
ls_pterm* ls_add_last_fac_2_pt(int factor, ls_pterm* term);  // the same, quicker for a factor above all
ls_pterm* ls_dup_pterm(const ls_pterm* term);         // copy in the pool, none on failure
ls_pterm* ls_make_1_fac_pt(std::int32_t id, ls_expr* expr);  // one-factor term appended to expr
ls_pterm* ls_add_db_2_pt(std::int32_t id, ls_pterm* term);   // ANDs a database id in
ls_expr* ls_free_expr(ls_expr* expr);                 // frees every term; returns expr
ls_expr* ls_clear_expr(ls_expr* expr);                // forgets the terms; returns expr
ls_expr* ls_move_expr(ls_expr* dst, ls_expr* src);    // returns dst
int ls_dup_expr(ls_expr* dst, const ls_expr* src);    // appends copies of src's terms
int ls_make_1_fac_expr(ls_expr* expr, int factor);    // one-term expression in an empty expr
ls_pterm* ls_add_pt_2_expr(ls_pterm* term, ls_expr* expr);  // ORs with merging; returns term
int ls_merge_pt_into_expr(ls_pterm* term, ls_expr* expr);   // re-ORs a changed term; 1
void ls_free_equation();                              // resets the working equation record
void ls_begin_expr();
void ls_end_expr();
// 1 when the term is the constant [1] (true), respectively [-1] (false).
bool ls_pt_is_true(const ls_pterm* term);
bool ls_pt_is_false(const ls_pterm* term);
