// Logic network to equation tokens: the logic feeding one input is walked
// backwards from its source and written as one infix token list.  The walk
// expands combinational gates (trees of like gates flattened into one level,
// repeated and complementary operands and exclusive states of one machine
// folded into constants), DB_EQUATION sums of products, PTERM products,
// STATE decoders and source EQUATION records, and stops at every record that
// stays a signal of its own.  SOFT buffers are substituted when their logic
// is small enough; loops are broken at SOFT buffers; when the equation
// strategy asks for it, automatic SOFT buffers are inserted into the
// database.  Insertions made inside an ls_auto_soft_trial are kept or undone
// with the trial.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "logsyn/ls_internal.h"

int ls_soft_buf_level = 1, ls_soft_buf_count = 0;
bool ls_flat_position_index = true;

namespace {

// For each record, the lowest stack position of a non-XOR entry whose value
// names it, kept for the stack whose epoch it carries.  A slot is trusted
// only while that position is below the stack's count and still holds such
// an entry for the record; otherwise no position below the count does
// (entries are only appended, cut off from the top, or rewritten by
// insert_at_gate, which re-enters what it writes).
struct FirstPosition {
  std::uint32_t epoch;
  std::int32_t position;
};
std::vector<FirstPosition> first_positions;
std::uint32_t last_epoch = 0;

std::uint32_t new_epoch() {
  if (++last_epoch == 0) {
    // Wrapped: every old slot is forgotten.
    first_positions.assign(first_positions.size(), FirstPosition{0, 0});
    last_epoch = 1;
  }
  return last_epoch;
}

bool names_at(const ls_flat_stack* stack, std::int32_t m, std::int32_t k) {
  return k < stack->count && stack->op[k] != LS_TOK_XOR && DB_ABS(stack->value[k]) == m;
}

// Entry k has just been written: it becomes its record's first position when
// it is lower than the one held.
void enter_position(const ls_flat_stack* stack, int k) {
  if (stack->epoch == 0 || stack->op[k] == LS_TOK_XOR) return;
  const std::int32_t m = DB_ABS(stack->value[k]);
  if (m < DB_FIRST_ID) return;
  if (static_cast<std::size_t>(m) >= first_positions.size())
    first_positions.resize(std::max<std::size_t>(static_cast<std::size_t>(m) + 1, 2 * first_positions.size()),
                           FirstPosition{0, 0});
  FirstPosition& f = first_positions[static_cast<std::size_t>(m)];
  if (f.epoch == stack->epoch && f.position < k && names_at(stack, m, f.position)) return;
  f.epoch = stack->epoch;
  f.position = k;
}

// The lowest position of a non-XOR entry naming record m, or -1.
int first_position(const ls_flat_stack* stack, std::int32_t m) {
  if (static_cast<std::size_t>(m) >= first_positions.size()) return -1;
  const FirstPosition& f = first_positions[static_cast<std::size_t>(m)];
  return f.epoch == stack->epoch && names_at(stack, m, f.position) ? f.position : -1;
}

constexpr int kMaxFactorsForSoft = 207;
constexpr int kSoftSubstitutionBudget = 1024;

bool is_logic_gate(std::int32_t id) {
  return (db_record_info_array[ls_record_type(id)].flags & DB_LOGIC_GATE) != 0;
}

// Records made by synthesis or reading a state never get an automatic SOFT.
bool is_protected(std::int32_t id) {
  return (db_ptr(id)->flags & (LS_FLAG_SYNTHESIZED | LS_FLAG_READS_STATE)) != 0;
}

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }

bool add(std::int32_t token, std::int32_t* list, int* position, int limit) {
  return ls_add_dbid_2_equ(token, list, position, limit) != 0;
}

void set_pending(msg_id id, std::int32_t record) {
  ls_net_err_msg = id;
  ls_net_err_dbid = record;
}

int swap_and_or(int op) { return op == LS_TOK_AND ? LS_TOK_OR : op == LS_TOK_OR ? LS_TOK_AND : op; }

// --- Journal of automatic SOFT buffers ------------------------------------------------------

// One insertion: the record r made a SOFT (or the product term r made the
// one-factor term of the new SOFT s), the copy c holding r's old contents,
// and what the insertion changed elsewhere.
struct Insertion {
  std::int32_t r, c, s;
  bool r_filed;  // the product term r was in the product-term hash table
  std::uint32_t r_flags;
  std::int32_t c_machine;
  std::int32_t owner;
  std::int32_t owner_suffix;
};

struct Journal {
  bool open = false;
  std::vector<Insertion> entries;
};
Journal journal;

void register_insertion(const Insertion& e) { db_register_synthesized_prim(e.s != 0 ? e.s : e.r); }

// Takes a product term out of the chain of the bucket of its factors;
// false when it is not there.
bool unfile_pterm(std::int32_t pterm) {
  if (ls_pterm_table == nullptr) return false;
  std::int32_t* link = &ls_pterm_table[ls_pterm_hash(pterm)];
  while (*link != 0 && *link != pterm) link = &ls_dbpt(*link)->hash_link;
  if (*link == 0) return false;
  *link = ls_dbpt(pterm)->hash_link;
  return true;
}

// Gives r back the contents its copy c kept (everything after the type and
// flags words); the synthesis mark goes back to what it was.
void restore_from_copy(const Insertion& e) {
  std::uint32_t mark = e.r_flags & LS_FLAG_SYNTHESIZED;
  std::uint32_t size = std::min(db_record_size(e.r), db_record_size(e.c));
  if (ls_record_type(e.r) != ls_record_type(e.c)) db_change_type(e.r, ls_record_type(e.c));
  auto* to = reinterpret_cast<unsigned char*>(db_ptr(e.r));
  const auto* from = reinterpret_cast<const unsigned char*>(db_ptr(e.c));
  std::memcpy(to + 8, from + 8, size - 8);
  flags_of(e.r) = (flags_of(e.r) & ~LS_FLAG_SYNTHESIZED) | mark;
}

void undo_insertion(const Insertion& e) {
  // The owner may be the copy itself: its counter goes back first.
  if (e.owner != 0 && db_is_valid_record(e.owner))
    db_rec<db_node>(e.owner)->previous_synthesis_suffix = e.owner_suffix;
  bool pterm = e.s != 0;
  if (pterm) {
    if (e.r_filed) unfile_pterm(e.r);
    unfile_pterm(e.c);
    restore_from_copy(e);
    if (e.r_filed) ls_add_pterm_to_hash_table(e.r);
    db_free_record(e.s);
  } else {
    restore_from_copy(e);
    db_rec<db_node>(e.r)->machine = e.c_machine;
  }
  db_free_record(e.c);
  --ls_tot_prims;
}

void record_insertion(const Insertion& e) {
  if (journal.open)
    journal.entries.push_back(e);
  else
    register_insertion(e);
}

// Copies the naming fields of the owner o into the new SOFT s.
void name_soft_after(std::int32_t s, std::int32_t o) {
  db_node* to = db_rec<db_node>(s);
  const db_node* from = db_rec<db_node>(o);
  to->h.symbol_table = from->h.symbol_table;
  to->net_id = from->net_id;
  to->line = from->line;
  to->col = from->col;
  to->symbol = from->symbol;
  to->instance_name = from->instance_name;
  to->machine = from->machine;
  to->hpath_synonym_symbol_table = from->hpath_synonym_symbol_table;
  to->hpath_of_primitive = from->hpath_of_primitive;
}

std::int32_t next_suffix(std::int32_t o) {
  if (o == 0 || !db_is_valid_record(o)) return 0;
  return ++db_rec<db_node>(o)->previous_synthesis_suffix;
}

void insert_at_pterm(std::int32_t r, std::int32_t c, Insertion* e) {
  std::int32_t o = ls_get_pterm_source(r);
  std::int32_t s = db_malloc_record(DBRT_SOFT, static_cast<std::uint32_t>(db_record_info_array[DBRT_SOFT].size));
  if (s == 0) return;
  e->r_filed = unfile_pterm(r);
  ++ls_tot_prims;
  flags_of(s) |= LS_FLAG_SYNTHESIZED;
  db_node* soft = db_rec<db_node>(s);
  if (o != 0 && db_is_valid_record(o)) {
    e->owner = o;
    e->owner_suffix = db_rec<db_node>(o)->previous_synthesis_suffix;
    name_soft_after(s, o);
    soft->synthesis_suffix = soft->previous_synthesis_suffix = next_suffix(o);
  }
  soft->synthesized_from = o;
  ls_source(s, 0) = c;
  ls_source(s, 1) = DB_GND_ID;
  e->s = s;
  ls_dbpt(r)->count = 2;
  ls_dbpt_factors(r)[0] = s;
  ls_dbpt_factors(r)[1] = 0;
  if (e->r_filed) ls_add_pterm_to_hash_table(r);
  ls_add_pterm_to_hash_table(c);
}

void insert_at_gate(std::int32_t r, std::int32_t c, ls_flat_stack* stack, Insertion* e) {
  db_change_type(r, DBRT_SOFT);
  ++ls_tot_prims;
  std::int32_t o = db_rec<db_node>(c)->synthesized_from;
  if (o == 0) o = c;
  e->owner = o;
  e->owner_suffix = db_rec<db_node>(o)->previous_synthesis_suffix;
  e->c_machine = db_rec<db_node>(c)->machine;
  db_node* soft = db_rec<db_node>(r);
  soft->synthesized_from = o;
  db_rec<db_node>(c)->machine = r;
  soft->synthesis_suffix = soft->previous_synthesis_suffix = next_suffix(o);
  ls_source(r, 0) = c;
  ls_source(r, 1) = DB_GND_ID;
  if (stack == nullptr) return;
  for (int k = 0; k < stack->count; ++k)
    if (DB_ABS(stack->value[k]) == r) {
      stack->value[k] = stack->value[k] < 0 ? -c : c;
      enter_position(stack, k);
    }
}

// --- Walking one id ---------------------------------------------------------------------------

// A record met again while its expansion is in progress: the loop is broken
// at a SOFT (silently, the walk fails) or at a gate that may take an
// automatic SOFT; 1 when the walk goes on with the record as an operand.
int break_loop(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  std::int32_t r = DB_ABS(id);
  if (ls_record_type(r) == DBRT_SOFT) {
    db_change_type(r, DBRT_MCELL);
    add(id, list, position, limit);
    return 0;
  }
  if (ls_add_auto_soft_buf && is_logic_gate(r) && !is_protected(r)) {
    ls_insert_auto_soft(r, stack);
    db_change_type(r, DBRT_MCELL);
    return 1;
  }
  set_pending(LS_F_LOOP, r);
  return 0;
}

int expand_db_equation(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  std::int32_t r = DB_ABS(id);
  int sign = id < 0 ? -1 : 1;
  if (!add(LS_TOK_OPEN, list, position, limit)) return 0;
  const std::int32_t* terms = ls_dbeq_pterms(r);
  for (int k = 0; terms[k] != 0; ++k) {
    if (k > 0 && !add(sign > 0 ? LS_TOK_OR : LS_TOK_AND, list, position, limit)) return 0;
    if (!ls_equ_net(sign * terms[k], stack, list, position, limit)) return 0;
  }
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int expand_pterm(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  std::int32_t r = DB_ABS(id);
  int sign = id < 0 ? -1 : 1;
  if (!add(LS_TOK_OPEN, list, position, limit)) return 0;
  int n = ls_dbpt(r)->count - 1;
  for (int k = 0; k < n; ++k) {
    if (k > 0 && !add(sign > 0 ? LS_TOK_AND : LS_TOK_OR, list, position, limit)) return 0;
    if (!ls_equ_net(sign * ls_dbpt_factors(r)[k], stack, list, position, limit)) return 0;
  }
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int expand_gate(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  int first = stack->count;
  stack->nmerged = 0;
  if (!ls_flatten_logic_gate(id, 0, stack, nullptr)) return 0;
  int end = stack->count;
  if (!add(LS_TOK_OPEN, list, position, limit)) return 0;
  for (int k = first; k < end; ++k) {
    if (k > first && !add(stack->op[k], list, position, limit)) return 0;
    if (!ls_equ_net(stack->value[k], stack, list, position, limit)) return 0;
  }
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int expand_source_equation(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  std::int32_t r = DB_ABS(id);
  int sign = id < 0 ? -1 : 1;
  if (!add(LS_TOK_OPEN, list, position, limit)) return 0;
  for (const std::int32_t* e = db_tail<std::int32_t>(db_rec<db_equation>(r)); *e != 0; ++e) {
    std::int32_t element = sign * *e;
    int ok = DB_ABS(element) >= DB_FIRST_ID ? ls_equ_net(element, stack, list, position, limit)
                                             : add(element, list, position, limit);
    if (!ok) return 0;
  }
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int append_operand(std::int32_t id, std::int32_t* list, int* position, int limit) {
  bool inverted = (db_record_info_array[ls_record_type(id)].flags & DB_INVERTED_OUTPUT) != 0;
  return add(inverted ? -id : id, list, position, limit) ? 1 : 0;
}

// Step 4 of the walk: by the type of the record.
int expand_record(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  std::int32_t r = DB_ABS(id);
  int sign = id < 0 ? -1 : 1;
  int type = ls_record_type(r);
  switch (type) {
    case DBRT_DB_EQUATION: return expand_db_equation(id, stack, list, position, limit);
    case DBRT_STATE: {
      std::int32_t pterm = db_rec<db_state>(r)->pterm_id;
      return pterm != 0 ? ls_equ_net(sign * pterm, stack, list, position, limit) : append_operand(id, list, position, limit);
    }
    case DBRT_PTERM:
      if (ls_add_auto_soft_buf && !is_protected(r)) {
        flags_of(r) &= ~LS_FLAG_ON_PATH;
        ls_insert_auto_soft(r, stack);
        return ls_equ_net(id, stack, list, position, limit);
      }
      return expand_pterm(id, stack, list, position, limit);
    case DBRT_SOFT:
      if (ls_test_sub_softs(id, stack, list, position, limit)) return 1;
      return append_operand(id, list, position, limit);
    case DBRT_EQUATION: return expand_source_equation(id, stack, list, position, limit);
    default: break;
  }
  if (!is_logic_gate(r)) return append_operand(id, list, position, limit);
  if (ls_add_auto_soft_buf && db_record_info_array[type].logic_class != 10 && !is_protected(r)) {
    flags_of(r) &= ~LS_FLAG_ON_PATH;
    ls_insert_auto_soft(r, stack);
    return ls_equ_net(id, stack, list, position, limit);
  }
  return expand_gate(id, stack, list, position, limit);
}

// --- Flattening a gate tree -------------------------------------------------------------------

bool is_merged_already(const ls_flat_stack* stack, std::int32_t id) {
  return std::find(stack->merged, stack->merged + stack->nmerged, id) != stack->merged + stack->nmerged;
}

void remember_merged(ls_flat_stack* stack, std::int32_t id) {
  if (stack->nmerged < LS_FLAT_CAPACITY) stack->merged[stack->nmerged++] = id;
}

// The constant an operand takes from the entries already on the stack (all
// levels except XOR levels), or 0 when none fixes it.
std::int32_t known_value(const ls_flat_stack* stack, std::int32_t s) {
  std::int32_t m = DB_ABS(s);
  std::int32_t machine = ls_record_type(m) == DBRT_STATE ? db_rec<db_node>(m)->machine : 0;
  if (machine == 0 && stack->epoch != 0 && m >= DB_FIRST_ID) {
    // Only an entry naming the record can fix it: the first one does.
    const int k = first_position(stack, m);
    if (k < 0) return 0;
    std::int32_t c = stack->op[k] == LS_TOK_AND ? DB_VCC_ID : DB_GND_ID;
    return stack->value[k] == -s ? -c : c;
  }
  for (int k = 0; k < stack->count; ++k) {
    if (stack->op[k] == LS_TOK_XOR) continue;
    std::int32_t v = stack->value[k];
    if (DB_ABS(v) == m) {
      std::int32_t c = stack->op[k] == LS_TOK_AND ? DB_VCC_ID : DB_GND_ID;
      return v == -s ? -c : c;
    }
    if (machine != 0 && stack->machine[k] == machine) return s > 0 ? DB_GND_ID : DB_VCC_ID;
  }
  return 0;
}

// A source met while its flattening is in progress: a SOFT (or a gate that
// takes an automatic SOFT) becomes a macrocell; else the loop is an error.
bool break_flatten_loop(std::int32_t rec, ls_flat_stack* stack) {
  if (ls_add_auto_soft_buf && is_logic_gate(rec) && ls_record_type(rec) != DBRT_SOFT && !is_protected(rec))
    ls_insert_auto_soft(rec, stack);
  if (ls_record_type(rec) == DBRT_SOFT) {
    db_change_type(rec, DBRT_MCELL);
    return true;
  }
  set_pending(LS_F_LOOP, rec);
  return false;
}

std::int32_t machine_of_entry(std::int32_t id, int level_op) {
  if (ls_record_type(id) != DBRT_STATE) return 0;
  bool asserted = (level_op == LS_TOK_AND && id > 0) || (level_op == LS_TOK_OR && id < 0);
  return asserted ? db_rec<db_node>(DB_ABS(id))->machine : 0;
}

struct SourceResult {
  bool ok = true;
  bool skip = false;
  std::int32_t constant = 0;
};

// The operand or constant one source of a merged gate gives.
SourceResult flatten_source(std::int32_t s, int level_op, ls_flat_stack* stack) {
  SourceResult out;
  if (DB_ABS(s) < DB_FIRST_ID) {
    if (s == DB_VCC_ID || s == DB_GND_ID) out.constant = s;
    else out.skip = true;
    return out;
  }
  std::int32_t rec = DB_ABS(s);
  if ((flags_of(rec) & LS_FLAG_ON_PATH) && !break_flatten_loop(rec, stack)) {
    out.ok = false;
    return out;
  }
  out.constant = known_value(stack, s);
  if (out.constant != 0) return out;
  if ((level_op == LS_TOK_AND || level_op == LS_TOK_OR) && is_merged_already(stack, s)) {
    out.skip = true;  // its operands are in this level already
    return out;
  }
  flags_of(rec) |= LS_FLAG_ON_PATH;
  out.ok = ls_flatten_logic_gate(s, level_op, stack, &out.constant) != 0;
  flags_of(rec) &= ~LS_FLAG_ON_PATH;
  return out;
}

}  // namespace

// --- Trials -----------------------------------------------------------------------------------

ls_auto_soft_trial::ls_auto_soft_trial() : open_(true) {
  journal.open = true;
  journal.entries.clear();
}

ls_auto_soft_trial::~ls_auto_soft_trial() {
  if (open_) drop();
}

void ls_auto_soft_trial::keep() {
  if (!open_) return;
  open_ = false;
  journal.open = false;
  std::vector<Insertion> kept;
  kept.swap(journal.entries);
  for (const Insertion& e : kept) register_insertion(e);
}

void ls_auto_soft_trial::drop() {
  if (!open_) return;
  open_ = false;
  journal.open = false;
  for (auto e = journal.entries.rbegin(); e != journal.entries.rend(); ++e) undo_insertion(*e);
  journal.entries.clear();
}

// --- The walk -----------------------------------------------------------------------------------

int ls_net_2_equ(std::int32_t source, std::int32_t* list, int* position, int limit) {
  ls_net_err_msg = 0;
  ls_net_err_dbid = 0;
  auto stack = std::make_unique<ls_flat_stack>();
  if (ls_flat_position_index) stack->epoch = new_epoch();
  ls_soft_buf_level = 1;
  ls_soft_buf_count = 0;
  int ok = ls_equ_net(source, stack.get(), list, position, limit);
  if (!ok && ls_net_err_msg != 0) {
    msg_id pending = ls_net_err_msg;
    std::int32_t record = ls_net_err_dbid;
    ls_net_err_msg = 0;
    ls_net_err_dbid = 0;
    ls_msg(pending, record != 0 ? ls_setup_name(record) : "");
  }
  return ok;
}

int ls_equ_net(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  id = ls_constant_source(id);
  if (id == DB_VCC_ID || id == DB_GND_ID) return add(id, list, position, limit) ? 1 : 0;
  std::int32_t r = DB_ABS(id);
  if (r < DB_FIRST_ID || !db_is_valid_record(r)) {
    ls_msg(LS_I_TEXT, "Bad id in ls_equ_net()");
    return 0;
  }
  if ((flags_of(r) & LS_FLAG_ON_PATH) && !break_loop(id, stack, list, position, limit)) return 0;
  flags_of(r) |= LS_FLAG_ON_PATH;
  int entry = stack->count;
  int ok = expand_record(id, stack, list, position, limit);
  stack->count = entry;
  flags_of(r) &= ~LS_FLAG_ON_PATH;
  return ok;
}

int ls_flatten_logic_gate(std::int32_t id, int level_op, ls_flat_stack* stack, std::int32_t* constant_out) {
  std::int32_t r = DB_ABS(id);
  // The gate at the top of a tree is being expanded: a SOFT in its place
  // would read itself, so only gates inside the tree take one here.
  if (level_op != 0 && is_logic_gate(r) && !is_protected(r) &&
      (ls_add_all_possible_auto_softs || (ls_add_auto_soft_buf && stack->count > LS_FLAT_CAPACITY / 2)))
    ls_insert_auto_soft(r, stack);
  const db_record_info_t& info = db_record_info_array[ls_record_type(r)];
  bool inv = id < 0;
  if (info.flags & DB_INVERTED_OUTPUT) inv = !inv;
  int op = inv ? swap_and_or(info.logic_class) : info.logic_class;
  bool merged = op != 0 && (level_op == 0 || level_op == 10 || op == 10 || (op == level_op && op != LS_TOK_XOR));
  std::int32_t leftover = 0;
  if (!merged) {
    int ok = push_id_op(stack, id, level_op, machine_of_entry(id, level_op));
    if (constant_out != nullptr) *constant_out = 0;
    return ok;
  }
  if (level_op == 0 || level_op == 10) level_op = op;
  if (level_op == LS_TOK_AND || level_op == LS_TOK_OR) remember_merged(stack, id);
  int entry = stack->count;
  int ok = 1;
  for (int k = info.inputs - 1; k >= 0 && ok; --k) {
    std::int32_t s = ls_stored_source(r, k);
    if (s == 0) continue;
    if (inv && (op != LS_TOK_XOR || k == 0)) s = -s;
    SourceResult got = flatten_source(s, level_op, stack);
    if (!got.ok) {
      ok = 0;
      break;
    }
    std::int32_t c = got.constant;
    if (got.skip || c == 0) continue;
    bool collapse = (level_op == LS_TOK_AND && c == DB_GND_ID) || (level_op == LS_TOK_OR && c == DB_VCC_ID);
    if (collapse) stack->count = entry;
    if (stack->count == entry || (level_op == LS_TOK_XOR && c == DB_VCC_ID)) {
      if (!push_id_op(stack, c, level_op, 0)) ok = 0;
    } else {
      leftover = c;
    }
    if (collapse) break;
  }
  if (constant_out != nullptr) *constant_out = leftover;
  return ok;
}

int push_id_op(ls_flat_stack* stack, std::int32_t value, int op, std::int32_t machine) {
  if (value == 0) ls_msg(LS_I_TEXT, "Bad id in push_id_op()");
  if (stack->count >= stack->capacity) {
    set_pending(LS_F_TOO_COMPLEX, ls_cur_id_2_report);
    return 0;
  }
  stack->value[stack->count] = value;
  stack->op[stack->count] = op;
  stack->machine[stack->count] = machine;
  ++stack->count;
  enter_position(stack, stack->count - 1);
  return 1;
}

// --- SOFT substitution -----------------------------------------------------------------------------

namespace {

struct TokenMeasure {
  int references = 0, depth = 0, operators = 0;
  bool names_self = false;
};

TokenMeasure measure_tokens(const std::int32_t* list, int from, int to, std::int32_t soft) {
  TokenMeasure m;
  int nesting = 0, deepest = 0, xors = 0;
  for (int k = from; k < to; ++k) {
    std::int32_t t = list[k];
    std::int32_t a = DB_ABS(t);
    if (a >= DB_FIRST_ID) {
      if (a == soft) m.names_self = true;
      ++m.references;
    } else if (t == LS_TOK_OPEN) {
      deepest = std::max(deepest, ++nesting);
    } else if (t == LS_TOK_CLOSE) {
      --nesting;
    } else if (a == LS_TOK_AND || a == LS_TOK_OR) {
      ++m.operators;
    } else if (a == LS_TOK_XOR) {
      m.operators += 2;
      ++xors;
    }
  }
  m.depth = deepest + xors;
  return m;
}

// The state a refused substitution goes back to.
struct SubstitutionMark {
  int position;
  int softs_found;
  int nfactors;
};

SubstitutionMark mark_substitution(int position) { return {position, ls_softs_found, ls_eq->nfactors}; }

// A refused substitution leaves no trace: the SOFT stays an operand and a
// failure met inside the substituted logic is no longer pending.
int refuse(const SubstitutionMark& mark, std::int32_t* list, int* position) {
  ls_net_err_msg = 0;
  ls_net_err_dbid = 0;
  *position = mark.position;
  list[mark.position] = 0;
  ls_eq->nfactors = mark.nfactors;
  ls_softs_found = mark.softs_found;
  return 0;
}

// Enters the SOFT in the factor table; false when the table cannot take it.
bool enter_soft_factor(std::int32_t soft) { return ls_db_2_pt(soft) != 0 && ls_eq->nfactors < kMaxFactorsForSoft; }

bool accepted_size(const TokenMeasure& m) {
  if (!ls_eliminate_softs) return m.references <= 1;
  int f = ls_soft_sub_factor, l = ls_soft_buf_level;
  return m.depth <= f / l && m.operators <= 2 * f / l && m.references <= 2 * f / l;
}

int substitute(std::int32_t id, std::int32_t src, bool general, ls_flat_stack* stack, std::int32_t* list,
               int* position, int limit) {
  std::int32_t soft = DB_ABS(id);
  std::int32_t signed_src = id < 0 ? -src : src;
  SubstitutionMark mark = mark_substitution(*position);
  if (!general) {
    if (!enter_soft_factor(soft)) return refuse(mark, list, position);
    if (!ls_equ_net(signed_src, stack, list, position, limit)) return refuse(mark, list, position);
    return 1;
  }
  if (ls_soft_buf_count >= kSoftSubstitutionBudget / ls_soft_buf_level) return 0;
  if (!enter_soft_factor(soft)) return refuse(mark, list, position);
  if (ls_add_all_possible_auto_softs && is_protected(soft)) return refuse(mark, list, position);
  ++ls_soft_buf_level;
  int ok = ls_equ_net(signed_src, stack, list, position, limit);
  --ls_soft_buf_level;
  if (!ok || (ls_add_auto_soft_buf && *position >= limit / 2)) return refuse(mark, list, position);
  TokenMeasure m = measure_tokens(list, mark.position, *position, soft);
  if (m.names_self || !accepted_size(m)) return refuse(mark, list, position);
  if (!(ls_eliminate_softs && m.references <= 1)) ++ls_softs_found;
  return 1;
}

}  // namespace

int ls_test_sub_softs(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit) {
  ls_advance_clock();
  int saved = ls_report_errors;
  ls_report_errors = 0;
  std::int32_t soft = DB_ABS(id);
  bool general = ls_add_auto_soft_buf || !is_protected(soft);
  if (general) ++ls_soft_buf_count;
  std::int32_t src = ls_stored_source(soft, 0);
  std::int32_t src2 = ls_stored_source(soft, 1);
  int result = 0;
  bool substitutable = (src2 == 0 || src2 == DB_GND_ID) && ls_record_type(src) != DBRT_DB_EQUATION && src != 0;
  if (substitutable) result = substitute(id, src, general, stack, list, position, limit);
  ls_report_errors = saved;
  return result;
}

void ls_insert_auto_soft(std::int32_t id, ls_flat_stack* stack) {
  std::int32_t r = DB_ABS(id);
  Insertion e{r, 0, 0, false, flags_of(r), 0, 0, 0};
  flags_of(r) |= LS_FLAG_SYNTHESIZED;
  std::int32_t c = db_duplicate_records(r, 1);
  if (c == 0) return;
  flags_of(c) = (flags_of(c) & ~LS_FLAG_ON_PATH) | LS_FLAG_SYNTHESIZED;
  e.c = c;
  if (ls_record_type(r) == DBRT_PTERM) {
    insert_at_pterm(r, c, &e);
    if (e.s == 0) {
      db_free_record(c);
      return;
    }
  } else if (is_logic_gate(c)) {
    insert_at_gate(r, c, stack, &e);
  } else {
    ls_msg(LS_I_TEXT, "Non-logic record in ls_insert_auto_soft()");
    return;
  }
  record_insertion(e);
}

std::int32_t ls_get_pterm_source(std::int32_t pterm) {
  std::int32_t owner = ls_record_type(pterm) == DBRT_PTERM ? ls_pterm_owner_prim(pterm) : 0;
  if (owner == 0) owner = ls_prim_id_being_calculated;
  if (owner == 0) owner = ls_cur_id_2_report;
  int type = ls_record_type(owner);
  if (owner == 0 || !(db_record_info_array[type].flags & (DB_PRIMITIVE | DB_STRUCTURAL)))
    ls_msg(LS_I_TEXT, "No synthesized source for ls_insert_auto_soft()");
  return owner;
}
