// Declarations shared by the files of logic synthesis; other modules include
// ls.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_hash.h"
#include "logsyn/ls.h"
#include "logsyn/ls_msg_ids.h"

// The key of a result kept for the rest of a compile request (an XOR
// expansion, an opening trial): the words of everything it reads.
using ls_key_words = std::vector<std::int32_t>;

struct ls_key_words_hash {
  std::size_t operator()(const ls_key_words& w) const noexcept {
    GeFnv64 h;
    for (const std::int32_t x : w) h.mix(static_cast<std::uint32_t>(x));
    return static_cast<std::size_t>(h.value);
  }
};

// The device family code of the compile (compiler control's options).
inline int ls_compile_family() { return cmp_get_options()->family; }

// --- Product terms ---------------------------------------------------------------------------

// Number of complemented factors of a term.
inline int ls_pt_nneg(const ls_pterm* t) { return t->count - t->npos; }
// A term becomes the single factor f.
void ls_pt_set_single(ls_pterm* t, int f);
// Appends a term at the end of an expression (no merging).
inline ls_expr* ls_append_pt(ls_expr* e, ls_pterm* t) { return ls_insert_pterm(e, t, nullptr); }
// 1 when the expression is the single term [f] (f = 1 or -1).
bool ls_expr_is_const(const ls_expr* e, int f);

// --- Database records --------------------------------------------------------------------------

inline db_db_equation* ls_dbeq(std::int32_t id) { return db_rec<db_db_equation>(id); }
inline db_pterm* ls_dbpt(std::int32_t id) { return db_rec<db_pterm>(id); }
inline std::int32_t* ls_dbeq_pterms(std::int32_t id) { return db_tail<std::int32_t>(ls_dbeq(id)); }
inline std::int32_t* ls_dbpt_factors(std::int32_t id) { return db_tail<std::int32_t>(ls_dbpt(id)); }
// The owner-primitive word of a PTERM record.
inline std::int32_t& ls_pterm_owner_prim(std::int32_t id) { return ls_dbpt(id)->unnamed; }
// The record's type, 0 when the id names no record.
int ls_record_type(std::int32_t id);
// Source slot k of a primitive.
inline std::int32_t& ls_source(std::int32_t id, int k) { return *db_source(db_ptr(id), k); }
// A source as stored, its constants (9 and -9) as the database's GND and VCC.
inline std::int32_t ls_constant_source(std::int32_t s) {
  return s == 9 ? DB_GND_ID : s == -9 ? DB_VCC_ID : s;
}
// The state machine whose state the factor of the current equation is; 0
// where it is none, or no factor of the equation's table (a constant, an
// expander).
inline int ls_factor_machine(int factor) {
  const int m = factor < 0 ? -factor : factor;
  return m < ls_eq->nfactors && ls_eq->factor_id[m] != 0 ? ls_eq->factor_machine[m] : 0;
}
// Source slot k of a primitive, its constants as ls_constant_source gives them.
inline std::int32_t ls_stored_source(std::int32_t id, int k) { return ls_constant_source(ls_source(id, k)); }
// The signal a source names through wires and NOT gates, signed (negative:
// inverted), stopping at a gate `passes` refuses (none where null); 0
// where the chain loops or ends unconnected (ls_xorcancel.cpp).
std::int32_t ls_through_wires(std::int32_t s, bool (*passes)(std::int32_t) = nullptr);

// The slot table entry `value` of slot `slot` of the device (0 when the
// device has no such slot).
int ls_slot_value(int slot, int value);

// --- Indexes of the two hash tables (ls_stack.cpp) ---------------------------------------------

// The 127-bucket chains stay as they are; these indexes find an equation by
// its key and a product term by its factors without walking a chain, so
// that lookups do not grow with the design.  Every record filed in a chain
// is indexed; a lookup checks what it finds against the record.
void ls_index_equation(std::int32_t equation);
// The filed PTERM other than `pterm` with the same factors, or 0.
std::int32_t ls_find_identical_pterm(std::int32_t pterm);
void ls_clear_hash_indexes();

// --- Expansions of XOR operators kept (ls_xormemo.cpp) ------------------------------------------

// The deepest slot pushed since the last key was taken (ls_push_arg).
extern int ls_arg_high_water;
// What an expansion is kept by: the operator, the term limit, the stack
// depth and the two operand expressions on top of the stack.
struct ls_xor_expansion_key {
  std::vector<std::int32_t> words;
  int depth = 0;
};
ls_xor_expansion_key ls_xor_expansion_key_now(int code);
// Puts back the stack an expansion with this key left: 1 where it was
// built, -1 where it gave up (or a term could not be made), 0 where none is
// kept.
int ls_take_kept_xor_expansion(const ls_xor_expansion_key& key);
// Keeps what the expansion with this key just did (built or gave up) and
// the stack it left, for the rest of the compile request.
void ls_keep_xor_expansion(ls_xor_expansion_key&& key, bool built);
// Drops every kept expansion (at the end of a compile request).
void ls_forget_kept_xor_expansions();

// --- Complements kept (ls_xormemo.cpp) -----------------------------------------------------------

// What the complement of e on the top of the stack is kept by: the term
// limit, e's terms and the states of machines among its factors; none
// where the stack has no room for the operators.
ls_key_words ls_complement_key_now(const ls_expr* e);
// Puts the kept complement with this key in place of e, on the top of the
// stack, and leaves the slots above it as the operators do: 1 where it was
// built, -1 where it gave up (e then empty), 0 where none is kept.
int ls_take_kept_complement(const ls_key_words& key, ls_expr* e);
// Keeps the complement e that the operators just left (or that they gave
// up on), for the rest of the compile request.
void ls_keep_complement(ls_key_words&& key, const ls_expr* e, bool built);
// Drops every kept complement (at the end of a compile request).
void ls_forget_kept_complements();
// How many complements were taken back since the program started.
std::size_t ls_complements_reused();
