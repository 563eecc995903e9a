// State machine processing: the driver over the machines of the database
// and the first steps for one machine.  The state bits are counted, the
// states listed with the codes the user gave, the transition equations
// expanded into a flow table of (present state, next state, condition), and
// unreachable and never-left states reported; assignment, reduction and the
// registers follow in the other files of this module.

#include <algorithm>
#include <memory>
#include <new>

#include "logsyn/ls.h"
#include "state/smp_internal.h"

// The machine being worked on. The id is set before each attempt, and the state walk, the message
// path and the reset lookup all read it.
std::int32_t smp_machine_id = 0;
std::int32_t smp_number_of_state_bits = 0;
std::int32_t smp_number_of_states = 0;
// 1 when the run takes the multi-level route and began encoded. A failed encoded attempt is then
// silent and leads to a one-hot retry. It is set once per run, so it stays 1 after the switch to
// one-hot.
int smp_do_mls_epld = 0;
std::vector<smp_bit_entry> smp_bit_info;
smp_state_entry* smp_state_list = nullptr;
std::vector<smp_state_entry*> smp_state_table;
smp_flow_entry* smp_state_flow_table = nullptr;
smp_face_group* smp_face_group_list = nullptr;
int smp_search_bits = 1 << 30;

namespace {

// A product term with more factors than this fails the flow table of its machine; exactly 298
// still pass.
constexpr int kMaxTransitionFactors = 298;
// The element by which a state value leaves a bit open. It does not count as giving the bit a
// value, so the bit can stay free for the assignment.
constexpr std::int32_t kNoValue = 9;

// The records of the lists, owned here; the lists link into them.
std::vector<std::unique_ptr<smp_state_entry>> owned_states;
// The records are held by pointer so that their addresses stay fixed while these vectors grow; the
// lists and the flow entries keep raw pointers to them.
std::vector<std::unique_ptr<smp_flow_entry>> owned_flows;
std::vector<std::unique_ptr<smp_face_group>> owned_groups;

db_machine* machine() { return db_rec<db_machine>(smp_machine_id); }

// The elements of a STATE_VALUE or MACHINE_BITS record (none for id 0).
std::vector<std::int32_t> group_elements(std::int32_t id) {
  if (id < DB_FIRST_ID || !db_is_valid_record(id)) return {};
  const db_group* g = db_rec<db_group>(id);
  const std::int32_t* e = db_tail<std::int32_t>(g);
  // The record's count is one higher than the number of elements taken, so a count of 0 or 1 gives
  // an empty result.
  return std::vector<std::int32_t>(e, e + std::max(0, g->count - 1));
}

// Calls f for the current machine's states in database order. Counting and listing both use this
// walk, so the number of states agrees with the table positions.
template <class F>
void for_each_state_record(F f) {
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_STATE)) != 0;)
    if (db_rec<db_node>(id)->machine == smp_machine_id) f(id);
}

std::int32_t code_of_element(std::int32_t element) {
  switch (element) {
    case 1: return SMP_ONE;
    case -1: return SMP_ZERO;
    case kNoValue: return SMP_EITHER;
    default: return SMP_UNSET;
  }
}

// The result lies in a static buffer that the next call overwrites; it is empty for a state
// without a symbol. smp_machine_path has its own buffer, so one message can use both.
const char* state_name(std::int32_t state) {
  static char name[1025];
  name[0] = '\0';
  const db_node* n = db_rec<db_node>(state);
  if (n->symbol != 0 && n->h.symbol_table != 0) db_get_string(name, state, n->symbol);
  return name;
}

// Reports, in table order, every state whose flag is clear.
void report_states_without(std::int32_t smp_state_entry::*flag, msg_id id) {
  for (std::size_t k = 1; k < smp_state_table.size() && smp_state_table[k] != nullptr; ++k) {
    const smp_state_entry* s = smp_state_table[k];
    if (s->*flag) continue;
    db_locate(s->state);
    smp_msg(id, state_name(s->state), smp_machine_path());
  }
}

// Adds a transition once. Comparing group pointers is enough because smp_look_up_face_group gives
// equal conditions the same group.
void add_flow(smp_state_entry* present, smp_state_entry* next, smp_face_group* group) {
  for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next)
    if (f->present == present && f->next_state == next && f->group == group) return;
  owned_flows.push_back(std::make_unique<smp_flow_entry>());
  smp_flow_entry* f = owned_flows.back().get();
  *f = {present, next, group, smp_state_flow_table};
  smp_state_flow_table = f;
}

// The transitions into `next` that one expanded transition equation holds;
// false when a product term is too wide.
bool read_transitions(smp_state_entry* next, const ls_expr* expr) {
  for (const ls_pterm* t = expr->first; t != nullptr; t = t->next) {
    smp_spend(5);
    if (t->count > kMaxTransitionFactors) {
      db_locate(smp_machine_id);
      smp_msg(SMP_F_TERM_TOO_WIDE, smp_machine_path());
      return false;
    }
    // A term that is never true (two states of the machine at once, already
    // folded to the constant 0) holds no transition.
    if (ls_pt_is_false(t)) continue;
    std::vector<smp_state_entry*> present;
    std::vector<std::int32_t> condition;
    if (!smp_extract_base_pterm(t->factors(), t->count, &present, &condition)) continue;
    smp_face_group* group = smp_look_up_face_group(condition);
    for (smp_state_entry* p : present) add_flow(p, next, group);
  }
  return true;
}

// One attempt at a machine; true when it asks to be redone one-hot.
bool process_machine(int* one_hot, int route) {
  smp_init();
  smp_calc_number_of_state_bits(*one_hot);
  smp_create_states_list();
  if (smp_do_mls_epld) smp_report_errors = 0;
  // Ends an encoded attempt that failed. On the multi-level route it switches to one-hot and asks
  // for a retry; otherwise the machine is given up after its messages were issued.
  auto fall_back = [&] {
    if (!smp_do_mls_epld) return false;
    *one_hot = 1;
    return true;
  };
  if (!*one_hot && !smp_create_state_flow_table()) return fall_back();
  smp_report_errors = 1;
  if (!*one_hot) {
    smp_delete_unreachable_states();
    smp_report_unexitable_states();
  }
  // Runs before any assignment, while free bits are still unset in most codes, so it judges the
  // codes the user gave. Its result is not needed here; the step only reports.
  smp_state_assignment_is_unique();
  if (*one_hot)
    smp_do_one_hot_assignment();
  else
    smp_check_user_state_codes();
  // Messages are held back again because a failed search on this route is answered by the one-hot
  // retry, not by an error.
  if (smp_do_mls_epld) smp_report_errors = 0;
  if (!*one_hot && !smp_do_auto_state_assignment()) return fall_back();
  smp_report_errors = 1;
  smp_merge_isomorphic_columns();
  smp_make_state_code_values();
  smp_mark_redundant_bits();
  // The expansion runs when the setting is absent as well; only a value other than ON, 1 or TRUE
  // turns it off.
  if (smp_cfg_is_on("SMP_EXPAND_STATE_CODES", 1)) smp_expand_state_code_values();
  smp_mark_inverted_state_bits();
  smp_make_state_registers();
  // Stays true for one-hot, so a one-hot attempt never asks for another retry.
  bool made = true;
  if (*one_hot)
    smp_choose_mls_ff_equations();
  else
    made = smp_choose_ls_ff_equations(route) != 0;
  if (made) {
    smp_make_state_pterms();
    smp_update_state_values();
    smp_update_machine_bits();
    return false;
  }
  if (route == 0) return false;
  *one_hot = 1;
  return true;
}

// Runs one attempt and cleans up after it; true when it asks for a retry.
bool run_attempt(int* one_hot, int route) {
  bool retry = false;
  try {
    retry = process_machine(one_hot, route);
  } catch (const std::bad_alloc&) {
    // Frees the machine's records first, so that issuing the message has memory to work with. The
    // machine is then skipped and the run goes on with the next one.
    smp_clean_up();
    smp_msg(SMP_F_OUT_OF_MEMORY);
    return false;
  }
  smp_clean_up();
  return retry;
}

}  // namespace

void smp_process_state_machines(int one_hot, int route) {
  smp_machine_id = smp_number_of_state_bits = smp_number_of_states = 0;
  smp_report_errors = 1;
  smp_do_mls_epld = one_hot == 0 && route != 0 ? 1 : 0;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_MACHINE)) != 0;) {
    // A machine without a reset state is not processed.
    if (db_rec<db_machine>(id)->reset_state == 0) continue;
    smp_machine_id = id;
    // Runs at most twice: a retry is requested only by an encoded attempt, which sets one_hot
    // first. Because one_hot lives outside the loop, the choice carries over to later machines.
    while (run_attempt(&one_hot, route)) {
    }
  }
}

void smp_clean_up() {
  // The lists and the table only borrow their records, so they are emptied before the owning
  // vectors free them.
  smp_state_list = nullptr;
  smp_state_table.clear();
  smp_state_flow_table = nullptr;
  smp_face_group_list = nullptr;
  smp_bit_info.clear();
  owned_states.clear();
  owned_flows.clear();
  owned_groups.clear();
  ls_end_expr();
}

// --- Bits and states ------------------------------------------------------------------------

int smp_bits_to_write(int n) {
  int bits = 0;
  while (n > 0) {
    ++bits;
    n >>= 1;
  }
  return bits;
}

// Chooses the bit count so that the free bits alone can tell the states apart. With 2 declared
// bits, one of them given values, and 5 states encoded, 3 free bits are needed and 1 exists, so
// the result is 2 + 3 - 1 = 4. Surplus declared bits are kept.
void smp_calc_number_of_state_bits(int one_hot) {
  int declared = static_cast<int>(group_elements(machine()->machine_bits).size());
  int states = 0;
  std::vector<std::vector<std::int32_t>> values;
  for_each_state_record([&](std::int32_t s) {
    ++states;
    values.push_back(group_elements(db_rec<db_state>(s)->state_value));
    declared = std::max(declared, static_cast<int>(values.back().size()));
  });
  smp_number_of_states = states;
  int needed = one_hot ? states : smp_bits_to_write(states - 1);
  // Sized for the worst case, where no declared bit is free; the bits added past the declared ones
  // start out free.
  std::vector<bool> free(static_cast<std::size_t>(declared + needed), true);
  for (const auto& v : values)
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] != kNoValue) free[i] = false;
  int free_declared = static_cast<int>(std::count(free.begin(), free.begin() + declared, true));
  int bits = declared + std::max(needed, free_declared) - free_declared;
  smp_make_bit_info(bits, free);
}

// Expects at least `bits` entries in free. The declared registers fill the lowest bits up to the
// first 0 element, and the remaining bits have no register yet.
void smp_make_bit_info(int bits, const std::vector<bool>& free) {
  smp_number_of_state_bits = bits;
  smp_bit_info.assign(static_cast<std::size_t>(bits + 1), smp_bit_entry{});
  for (int i = 0; i < bits; ++i) smp_bit_info[static_cast<std::size_t>(i)].free = free[static_cast<std::size_t>(i)];
  std::vector<std::int32_t> declared = group_elements(machine()->machine_bits);
  for (std::size_t i = 0; i < declared.size() && declared[i] != 0 && i < smp_bit_info.size(); ++i) {
    smp_bit_info[i].reg = declared[i];
    smp_bit_info[i].user = 1;
  }
}

void smp_create_states_list() {
  // Position 0 stays empty so that indexes start at 1; the empty entry added at the end stops the
  // loops over the table.
  smp_state_table.assign(1, nullptr);
  int bits = smp_number_of_state_bits;
  for_each_state_record([&](std::int32_t s) {
    smp_spend(2);
    owned_states.push_back(std::make_unique<smp_state_entry>());
    smp_state_entry* e = owned_states.back().get();
    e->state = s;
    e->index = static_cast<std::int32_t>(smp_state_table.size());
    // The record keeps its table position, which lets smp_entry_of find the entry without a
    // search.
    db_rec<db_state>(s)->index = e->index;
    smp_state_table.push_back(e);
    e->next = smp_state_list;
    smp_state_list = e;
    e->code.assign(static_cast<std::size_t>(bits + 1), 0);
    // A free bit starts unset for the assignment to fill. A bit that some other state gives a
    // value starts as either, so a state silent about it is not bound to 0 or 1.
    for (int i = 0; i < bits; ++i) e->code[static_cast<std::size_t>(i)] = smp_bit_info[static_cast<std::size_t>(i)].free ? 0 : SMP_EITHER;
    std::vector<std::int32_t> given = group_elements(db_rec<db_state>(s)->state_value);
    for (std::size_t k = 0; k < given.size() && static_cast<int>(k) < bits; ++k) {
      // Elements 1, 9, -1 become one, either, zero. An unknown element is reported and the bit
      // keeps its starting value.
      std::int32_t c = code_of_element(given[k]);
      if (c == SMP_UNSET) {
        db_locate(s);
        smp_msg(SMP_I_BAD_STATE_VALUE);
        continue;
      }
      e->code[k] = c;
    }
  });
  smp_state_table.push_back(nullptr);
}

smp_state_entry* smp_entry_of(std::int32_t state) {
  if (state < DB_FIRST_ID || !db_is_valid_record(state) || db_ptr(state)->type != DBRT_STATE) return nullptr;
  std::int32_t index = db_rec<db_state>(state)->index;
  if (index < 1 || index > smp_number_of_states) return nullptr;
  smp_state_entry* e = smp_state_table[static_cast<std::size_t>(index)];
  // An index may belong to a state of another machine, since each machine numbers its states from
  // 1; comparing the record id rules that out.
  return e != nullptr && e->state == state ? e : nullptr;
}

const char* smp_machine_path() {
  static char path[1025];
  path[0] = '\0';
  db_get_hpath_of_primitive(path, smp_machine_id);
  return path;
}

// --- The flow table ---------------------------------------------------------------------------

int smp_create_state_flow_table() {
  int saved = ls_get_report_errors();
  if (smp_do_mls_epld) ls_set_report_errors(0);
  smp_state_flow_table = nullptr;
  smp_face_group_list = nullptr;
  owned_flows.clear();
  owned_groups.clear();
  int ok = 1;
  for (std::size_t k = 1; k < smp_state_table.size() && smp_state_table[k] != nullptr && ok; ++k) {
    smp_state_entry* next = smp_state_table[k];
    ls_set_cur_id_2_report(next->state);
    // A state without a transition equation is entered only by the reset.
    std::int32_t tran = db_rec<db_state>(next->state)->tran_eq;
    if (tran == 0) continue;
    ls_expr* expr = ls_gen_sop_expr(tran);
    if (expr == nullptr) {
      ok = 0;
      break;
    }
    if (!read_transitions(next, expr)) ok = 0;
    ls_destroy_sop_expr(expr);
  }
  // Reached on failure too, so the reporting flag of the logic synthesis layer is put back either
  // way.
  ls_set_report_errors(saved);
  return ok;
}

// With states A, B and C, the term A & x gives present A and condition x; !A & x gives B and C; x
// alone gives all three. An asserted state outweighs complemented ones, and two different asserted
// states make the term impossible.
bool smp_extract_base_pterm(const std::int32_t* factors, int count, std::vector<smp_state_entry*>* present,
                            std::vector<std::int32_t>* condition) {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->candidate = 1;
  smp_state_entry* asserted = nullptr;
  bool several = false;
  for (int k = 0; k < count; ++k) {
    std::int32_t id = ls_pt_2_db(factors[k]);
    smp_state_entry* s = DB_ABS(id) >= DB_FIRST_ID ? smp_entry_of(DB_ABS(id)) : nullptr;
    if (s == nullptr) {
      condition->push_back(id);
    } else if (id < 0) {
      s->candidate = 0;
    } else if (asserted == nullptr) {
      asserted = s;
    } else if (asserted != s) {
      several = true;
    }
  }
  // A term made of states only gets the constant VCC as its condition, so all unconditional
  // transitions share one group.
  if (condition->empty()) condition->push_back(DB_VCC_ID);
  condition->push_back(0);
  if (several) return false;
  if (asserted != nullptr) {
    present->push_back(asserted);
    return true;
  }
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next)
    if (s->candidate) present->push_back(s);
  return true;
}

smp_face_group* smp_look_up_face_group(const std::vector<std::int32_t>& literals) {
  for (smp_face_group* g = smp_face_group_list; g != nullptr; g = g->next) {
    smp_spend(1);
    if (g->literals == literals) return g;
  }
  return smp_add_face_group_to_list(literals);
}

smp_face_group* smp_add_face_group_to_list(const std::vector<std::int32_t>& literals) {
  owned_groups.push_back(std::make_unique<smp_face_group>());
  smp_face_group* g = owned_groups.back().get();
  g->literals = literals;
  // Face and behaviour start at 0, meaning nothing seen yet; smp_assign_state_code ORs values into
  // them as states get codes.
  g->face.assign(static_cast<std::size_t>(smp_number_of_state_bits + 1), 0);
  g->behaviour.assign(static_cast<std::size_t>(smp_number_of_state_bits + 1), 0);
  g->next = smp_face_group_list;
  smp_face_group_list = g;
  return g;
}

// --- Reachability and uniqueness ------------------------------------------------------------

void smp_delete_unreachable_states() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->reachable = 0;
  smp_state_entry* reset = smp_entry_of(machine()->reset_state);
  if (reset != nullptr) reset->reachable = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
      smp_spend(1);
      if (!f->present->reachable || f->next_state->reachable) continue;
      f->next_state->reachable = 1;
      changed = true;
    }
  }
  report_states_without(&smp_state_entry::reachable, SMP_M_UNREACHABLE);
}

void smp_report_unexitable_states() {
  // Unreachable states count as exitable here so that they are not reported a second time, which
  // is why reachability must be worked out first.
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->exitable = !s->reachable;
  for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next)
    if (f->present != f->next_state) f->present->exitable = 1;
  report_states_without(&smp_state_entry::exitable, SMP_M_UNEXITABLE);
}

int smp_state_assignment_is_unique() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    for (smp_state_entry* t = s->next; t != nullptr; t = t->next) {
      smp_spend(1);
      // Only a bit that is one in one code and zero in the other separates two states; either and
      // unset match anything.
      if (smp_dist(s->code, t->code) >= 1) continue;
      bool any_given = false;
      for (int i = 0; i < smp_number_of_state_bits; ++i) any_given = any_given || !smp_bit_info[static_cast<std::size_t>(i)].free;
      // With every bit free no code was given and all pairs look alike, which is normal before
      // assignment, so nothing is reported.
      if (any_given) {
        db_locate(smp_machine_id);
        smp_msg(SMP_M_CODES_NOT_UNIQUE, smp_machine_path());
      }
      return 0;
    }
  }
  return 1;
}
