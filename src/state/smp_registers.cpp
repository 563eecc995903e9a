// State registers and next-state equations: one D register per state bit
// that needs one, with its next-state equation (on the product-term route
// with encoded states the cheapest of a D or T register fed from the
// on-set or, inverted by the macrocell's XOR, the off-set, and where none
// of them fits one macrocell the OR below; with one-hot states an OR of the
// transition equations), one product term per state
// that recognises it from the registers, and the final codes written back
// into the machine's records.

#include <algorithm>

#include "logsyn/ls.h"
#include "state/smp_internal.h"

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

std::int32_t& slot(std::int32_t id, int k) { return *db_source(db_ptr(id), k); }

int bits() { return smp_number_of_state_bits; }

db_machine* machine() { return db_rec<db_machine>(smp_machine_id); }

// The realisations of a bit: register type, what is collected, second input.
enum Realisation { kDOffSet = 0, kTHold = 1, kDOnSet = 2, kTToggle = 3 };

bool is_toggle(int type) { return type == kTHold || type == kTToggle; }

std::int32_t make_state_bit_record() {
  const db_node* m = db_rec<db_node>(smp_machine_id);
  std::int32_t id = db_malloc_record(DBRT_STATE_BIT, static_cast<std::uint32_t>(db_record_info_array[DBRT_STATE_BIT].size));
  if (id == 0) {
    smp_msg(SMP_F_OUT_OF_MEMORY);
    return 0;
  }
  db_node* n = db_rec<db_node>(id);
  n->machine = n->synthesized_from = smp_machine_id;
  n->synthesis_suffix = ++db_rec<db_node>(smp_machine_id)->previous_synthesis_suffix;
  n->h.symbol_table = m->h.symbol_table;
  n->net_id = m->net_id;
  n->line = m->line;
  n->col = m->col;
  n->symbol = m->symbol;
  db_register_synthesized_prim(id);
  return id;
}

void connect_register(std::int32_t reg, bool inverted) {
  std::int32_t* from = db_source(db_ptr(smp_machine_id), 0);
  slot(reg, 2) = from[2];
  slot(reg, 5) = from[5];
  slot(reg, inverted ? 4 : 3) = from[3];
  slot(reg, inverted ? 3 : 4) = from[4];
}

// Whether a transition adds a product term to the realisation.
bool takes_part(int type, std::int32_t cp, std::int32_t cn) {
  if (cn == SMP_EITHER) return false;
  if (cp != SMP_EITHER && type == kTToggle && cn == cp) return false;
  if (cp != SMP_EITHER && type == kTHold && cn != cp) return false;
  if (type == kDOnSet && cn == SMP_ZERO) return false;
  if (type == kDOffSet && cn == SMP_ONE) return false;
  return true;
}

// The product term of one transition: its condition, the present state's
// value in the registers and, for a don't-care bit of a T realisation, the
// bit's own register.
ls_pterm* transition_term(ls_expr* expr, const smp_flow_entry* f, int b, int type) {
  ls_pterm* t = ls_make_1_fac_pt(DB_VCC_ID, expr);
  for (const std::int32_t* lit = f->group->literals.data(); t != nullptr && *lit != 0; ++lit) t = ls_add_db_2_pt(*lit, t);
  const smp_state_entry* p = f->present;
  for (int i = 0; i < bits() && t != nullptr; ++i) {
    if (smp_bit_info[at(i)].merged || p->value[at(i)] == SMP_EITHER) continue;
    std::int32_t reg = smp_bit_info[at(i)].reg;
    t = ls_add_db_2_pt(p->code[at(i)] == SMP_ONE ? reg : -reg, t);
  }
  std::int32_t cp = p->code[at(b)], cn = f->next_state->code[at(b)];
  if (t != nullptr && cp == SMP_EITHER && is_toggle(type)) {
    std::int32_t own = smp_bit_info[at(b)].reg;
    t = ls_add_db_2_pt((type == kTToggle) == (cn == SMP_ONE) ? -own : own, t);
  }
  return t;
}

struct Candidate {
  int type = -1;
  int cost = 0;
  int nfactors = 0;
};

bool better(const Candidate& now, const Candidate& best) {
  if (best.type < 0) return true;
  if (now.cost != best.cost) return now.cost < best.cost;
  return now.nfactors < best.nfactors;
}

// Tries the four realisations of bit b, messages off; the best.
Candidate best_realisation(int b) {
  Candidate best;
  int saved = ls_get_report_errors();
  for (int type = kDOffSet; type <= kTToggle; ++type) {
    ls_begin_expr();
    ls_set_report_errors(0);
    if (ls_eq_rec* eq = smp_synthesize_ff_ls_equ(b, type)) {
      Candidate now{type, eq->best_cost, eq->nfactors};
      if (better(now, best)) best = now;
      ls_free_synthesized_equation(eq);
    }
    ls_end_expr();
  }
  ls_set_report_errors(saved);
  return best;
}

// Synthesizes the chosen realisation again and writes its equations.
bool write_realisation(int b, int type) {
  smp_bit_entry& bit = smp_bit_info[at(b)];
  ls_begin_expr();
  ls_eq_rec* eq = smp_synthesize_ff_ls_equ(b, type);
  if (eq != nullptr) {
    const ls_best_fit_factors factors;
    std::int32_t e0 = ls_make_db_equation(&eq->best_expr1, &eq->best_exp1, bit.reg);
    std::int32_t e1 = ls_make_db_equation(&eq->best_expr2, &eq->best_exp2, bit.reg);
    slot(bit.reg, 0) = e0;
    slot(bit.reg, 1) = e1;
    bit.cost = eq->best_cost;
    ls_free_synthesized_equation(eq);
  }
  ls_end_expr();
  return eq != nullptr;
}

std::int32_t make_or2(std::int32_t reg, std::int32_t a, std::int32_t b) {
  std::int32_t id = db_malloc_record(DBRT_OR2, static_cast<std::uint32_t>(db_record_info_array[DBRT_OR2].size));
  if (id == 0) {
    smp_msg(SMP_F_OUT_OF_MEMORY);
    return 0;
  }
  slot(id, 0) = a;
  slot(id, 1) = b;
  db_node* n = db_rec<db_node>(id);
  n->synthesized_from = reg;
  n->synthesis_suffix = ++db_rec<db_node>(reg)->previous_synthesis_suffix;
  db_register_synthesized_prim(id);
  return id;
}

// The next state of bit b as gates: the OR of the transition equations of
// the states whose code has the bit at 1 (or, when more have it at 0, the
// complement of the OR of those); a D register, its second input GND.
void write_gate_equation(int b) {
  const smp_bit_entry& bit = smp_bit_info[at(b)];
  int ones = 0, zeros = 0;
  for (const smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    ones += s->code[at(b)] == SMP_ONE;
    zeros += s->code[at(b)] == SMP_ZERO;
  }
  bool invert = ones > zeros;
  std::int32_t collected = invert ? SMP_ZERO : SMP_ONE;
  std::int32_t chain = DB_GND_ID;
  for (const smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    smp_spend(2);
    if (s->code[at(b)] == collected) chain = make_or2(bit.reg, chain, db_rec<db_state>(s->state)->tran_eq);
  }
  db_change_type(bit.reg, DBRT_DFFE);
  slot(bit.reg, 0) = invert ? -chain : chain;
  slot(bit.reg, 1) = DB_GND_ID;
}

// A list record (STATE_VALUE or MACHINE_BITS) replacing `old` with the
// given elements; its fixed fields are copied from the old one.
std::int32_t replace_list(int type, std::int32_t old, const std::vector<std::int32_t>& elements) {
  std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_group) + sizeof(std::int32_t) * (elements.size() + 1));
  std::int32_t id = db_malloc_record(type, size);
  if (id == 0) {
    smp_msg(SMP_F_OUT_OF_MEMORY);
    return old;
  }
  db_group* g = db_rec<db_group>(id);
  if (old >= DB_FIRST_ID && db_is_valid_record(old)) {
    const db_group* o = db_rec<db_group>(old);
    g->h.symbol_table = o->h.symbol_table;
    g->net_id = o->net_id;
    g->line = o->line;
    g->col = o->col;
    g->symbol = o->symbol;
    g->unnamed = o->unnamed;
  }
  std::int32_t* e = db_tail<std::int32_t>(g);
  for (std::size_t k = 0; k < elements.size(); ++k) e[k] = elements[k];
  e[elements.size()] = 0;
  g->count = static_cast<std::int32_t>(elements.size() + 1);
  if (old >= DB_FIRST_ID && db_is_valid_record(old)) db_free_record(old);
  return id;
}

}  // namespace

bool smp_bit_has_register(const smp_bit_entry& bit) { return !bit.merged || bit.user; }

void smp_make_state_registers() {
  for (int i = 0; i < bits(); ++i) {
    smp_bit_entry& bit = smp_bit_info[at(i)];
    if (!smp_bit_has_register(bit)) continue;
    if (bit.reg == 0) bit.reg = make_state_bit_record();
    if (bit.reg == 0) continue;
    db_change_type(bit.reg, DBRT_DFFE);
    connect_register(bit.reg, bit.inverted != 0);
    // Its inversion is what makes the reset code all zeros: inverted once
    // more, the register would come up out of every state.
    if (bit.stored_inverted) db_ptr(bit.reg)->flags |= DBRF_NOT_INVERTIBLE;
    db_find_matching_assignment(bit.reg);
  }
}

int smp_choose_ls_ff_equations(int route) {
  for (int b = 0; b < bits(); ++b) {
    const smp_bit_entry& bit = smp_bit_info[at(b)];
    if (!smp_bit_has_register(bit) || bit.reg == 0) continue;
    ls_set_cur_id_2_report(bit.reg);
    Candidate best = best_realisation(b);
    if (route == 0) {
      ls_set_report_errors(1);
      // No realisation fits the bit's one macrocell (a part without an XOR
      // in its macrocells, whose transitions read wide logic): its next
      // state becomes the OR of its states' transition equations, which
      // the logic synthesizer spreads over cells as it does any logic.
      if (best.type < 0) {
        write_gate_equation(b);
        continue;
      }
    } else if (best.type < 0) {
      return 0;
    }
    if (!write_realisation(b, best.type)) return 0;
  }
  return 1;
}

ls_eq_rec* smp_synthesize_ff_ls_equ(int b, int type) {
  std::int32_t reg = smp_bit_info[at(b)].reg;
  if (reg == 0) return nullptr;
  ls_eq_rec* eq = nullptr;
  ls_expr* first = ls_gen_sop_expr(DB_GND_ID);
  if (first != nullptr && smp_synthesize_sop_expr(first, b, type)) {
    ls_expr* second = ls_gen_sop_expr(type == kDOffSet || type == kTHold ? DB_VCC_ID : DB_GND_ID);
    if (second != nullptr) {
      db_change_type(reg, is_toggle(type) ? DBRT_TFFE : DBRT_DFFE);
      eq = ls_synthesize_equation(first, second, reg, 0);
      ls_destroy_sop_expr(second);
    }
  }
  if (first != nullptr) ls_destroy_sop_expr(first);
  if (eq == nullptr && ls_get_report_errors()) smp_msg(SMP_M_NO_EQUATION);
  return eq;
}

int smp_synthesize_sop_expr(ls_expr* expr, int b, int type) {
  for (const smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
    smp_spend(3);
    if (!takes_part(type, f->present->code[at(b)], f->next_state->code[at(b)])) continue;
    ls_pterm* t = transition_term(expr, f, b, type);
    if (t == nullptr) return 0;
    ls_merge_pt_into_expr(t, expr);
  }
  return 1;
}

void smp_choose_mls_ff_equations() {
  for (int b = 0; b < bits(); ++b) {
    const smp_bit_entry& bit = smp_bit_info[at(b)];
    if (!smp_bit_has_register(bit) || bit.reg == 0) continue;
    write_gate_equation(b);
  }
}

void smp_make_state_pterms() {
  std::int32_t reset = machine()->reset_state;
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    smp_spend(2);
    std::vector<std::int32_t> factors;
    for (int i = 0; i < bits(); ++i) {
      if (smp_bit_info[at(i)].merged || s->value[at(i)] == SMP_EITHER) continue;
      std::int32_t reg = smp_bit_info[at(i)].reg;
      factors.push_back(s->code[at(i)] == SMP_ONE ? reg : -reg);
    }
    if (factors.empty()) factors.push_back(s->state == reset ? DB_VCC_ID : DB_GND_ID);
    // Factors are kept in ascending magnitude, as in every product term.
    std::sort(factors.begin(), factors.end(), [](std::int32_t x, std::int32_t y) { return DB_ABS(x) < DB_ABS(y); });
    std::size_t slots = std::max<std::size_t>(factors.size() + 1, 2);
    std::int32_t id = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * slots));
    if (id == 0) {
      smp_msg(SMP_F_OUT_OF_MEMORY);
      return;
    }
    std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(id));
    for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
    f[factors.size()] = 0;
    db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
    db_rec<db_state>(s->state)->pterm_id = id;
    s->state_pterm = id;
    ls_add_pterm_to_hash_table(id);
  }
}

void smp_update_state_values() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    std::vector<std::int32_t> elements;
    for (int i = 0; i < bits(); ++i) {
      if (!smp_bit_has_register(smp_bit_info[at(i)])) continue;
      std::int32_t c = s->code[at(i)];
      elements.push_back(c == SMP_ONE ? 1 : c == SMP_ZERO ? -1 : 9);
    }
    db_state* st = db_rec<db_state>(s->state);
    st->state_value = replace_list(DBRT_STATE_VALUE, st->state_value, elements);
  }
}

void smp_update_machine_bits() {
  std::vector<std::int32_t> elements;
  for (int i = 0; i < bits(); ++i)
    if (smp_bit_has_register(smp_bit_info[at(i)])) elements.push_back(smp_bit_info[at(i)].reg);
  machine()->machine_bits = replace_list(DBRT_MACHINE_BITS, machine()->machine_bits, elements);
}
