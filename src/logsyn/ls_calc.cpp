// Equation calculation: from the output and bidirectional pins backwards,
// every input of every primitive the outputs depend on gets its minimised,
// fitted equation.  A small product-term symbol table per record finds the
// records its equations refer to.  Before the passes, on parts with
// shareable expanders, parities nested with other logic that would flatten
// past a macrocell get SOFT buffers, and where the compile asks for it,
// so does deep logic that several inputs read.  The first pass walks on
// only through SOFT buffers, tri-state buffers and pins; the second walks
// through everything and recalculates the records the first pass marked
// (feeders of tri-state buffers, NOT-gate push-back candidates); finally
// the buffers synthesis inserted on the way are calculated, and global
// signals used inside product terms are reported.

#include <vector>

#include "logsyn/ls_internal.h"

namespace {

constexpr std::uint32_t kStartMarks = 0x2D000027;
constexpr std::uint32_t kPassMarks = LS_FLAG_PASS_VISITED | LS_FLAG_ON_PATH;
constexpr int kTraceSteps = 8;

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }

bool walks_on_in_first_pass(int type) {
  return type == DBRT_SOFT || type == DBRT_TRI || type == DBRT_OPNDRN || type == DBRT_OUTPUT || type == DBRT_BIDIR;
}

void for_each_record(int type, void (*action)(std::int32_t)) {
  for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) action(id);
}

void first_pass(std::int32_t id) { ls_calc_equations(id, 0); }
void second_pass(std::int32_t id) { ls_calc_equations(id, 1); }

// Records the first pass marked are calculated again in the second.
void unmark_for_recalculation() {
  std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id)) continue;
    if (flags_of(id) & (LS_FLAG_FEEDS_TRI | LS_FLAG_PUSHBACK)) flags_of(id) &= ~LS_FLAG_CALCULATED;
  }
}

// The SOFT and MCELL records synthesis inserted that no pass reached.
int calculate_inserted_records() {
  int calculated = 0;
  for (int type : {DBRT_SOFT, DBRT_MCELL}) {
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) {
      std::uint32_t f = flags_of(id);
      if (!(f & LS_FLAG_SYNTHESIZED) || (f & LS_FLAG_PASS_VISITED)) continue;
      ls_calc_equations(id, 0);
      ++calculated;
    }
  }
  return calculated;
}

// --- One record ------------------------------------------------------------------------------

// The symbols of the record's equations, in a shrunk table (none when no
// table could be made).  A record whose equations refer to more symbols
// than the usual table holds (a parity of many signals under other logic,
// flattened into hundreds of product terms, that the partitioner rebuilds
// as a cascade of XOR cells) has them collected again into larger tables
// until they fit; only beyond the largest is the compile refused.  A
// record within the usual table is collected exactly as before.
ls_ps_tab_block* collect_record(std::int32_t id, int pass) {
  const int usual = ls_num_ps_tab_entries;
  ls_ps_tab_block* table = ls_new_ps_tab(usual);
  if (table == nullptr) {
    ls_msg(LS_F_NO_MEMORY_RUN, ls_setup_name(ls_cur_id_2_report), "for a primitives symbols");
    return nullptr;
  }
  ls_ps_tab_may_grow = true;
  ls_ps_tab_ran_full = false;
  ls_do_calc_equations(id, table->entries());
  while (ls_ps_tab_ran_full) {
    const int grown = ls_grown_ps_tab_entries(ls_num_ps_tab_entries);
    ls_free_ps_tab(&table);
    ls_ps_tab_ran_full = false;
    if (grown == 0) {
      // Beyond the largest table: collected once more, into the usual one,
      // so that the full table is reported as ever.
      ls_ps_tab_may_grow = false;
      ls_num_ps_tab_entries = usual;
    } else {
      ls_num_ps_tab_entries = grown;
    }
    table = ls_new_ps_tab(ls_num_ps_tab_entries);
    if (table == nullptr) {
      ls_ps_tab_may_grow = false;
      ls_num_ps_tab_entries = usual;
      ls_msg(LS_F_NO_MEMORY_RUN, ls_setup_name(ls_cur_id_2_report), "for a primitives symbols");
      return nullptr;
    }
    ls_collect_calculated_symbols(id, table->entries());
  }
  ls_ps_tab_may_grow = false;
  ls_cur_id_2_report = id;
  int used = ls_shrink_sym_table(id, table->entries());
  table = ls_realloc_ps_tab(table, used);
  ls_num_ps_tab_entries = usual;
  if (pass == 0) {
    ls_mark_feeders_of_tri(id);
    ls_mark_maybe_not_pushback(id);
  }
  return table;
}

// Enters a record: false when it is not calculated now (already visited in
// this pass, or an input pin).
bool enter_record(std::int32_t id) {
  ls_report_errors = 1;
  if (id < DB_FIRST_ID || !db_is_valid_record(id)) return false;
  if ((flags_of(id) & LS_FLAG_PASS_VISITED) || ls_record_type(id) == DBRT_INPUT) return false;
  flags_of(id) |= LS_FLAG_PASS_VISITED;
  if (id != 0) ls_cur_id_2_report = id;
  return true;
}

struct Frame {
  std::int32_t id;
  ls_ps_tab_block* table;
  int next;
};

void leave_record(Frame* f) {
  ls_free_ps_tab(&f->table);
  ls_cur_id_2_report = 0;
}

// The next record the frame's table names that is not a product term, or 0.
std::int32_t next_symbol(Frame* f) {
  if (f->table == nullptr) return 0;
  ls_ps_entry* entries = f->table->entries();
  while (entries[f->next].id != 0) {
    std::int32_t id = entries[f->next++].id;
    if (ls_record_type(id) != DBRT_PTERM) return id;
  }
  return 0;
}

// --- Tri-state feeders and push-back candidates ------------------------------------------------

void mark_feeder(std::int32_t s) {
  if (s < DB_FIRST_ID || !db_is_valid_record(s)) return;
  if (flags_of(s) & LS_FLAG_FEEDS_TRI) return;
  flags_of(s) |= LS_FLAG_FEEDS_TRI;
  flags_of(s) &= ~LS_FLAG_CALCULATED;
}

void search_equation(std::int32_t eq) {
  int n = ls_dbeq(eq)->count - 1;
  const std::int32_t* terms = ls_dbeq_pterms(eq);
  if (n < 1 || ls_record_type(terms[0]) != DBRT_PTERM) return;
  if (n > 1 || ls_dbpt(terms[0])->count > 2) {
    for (int k = 0; k < n; ++k) ls_search_global_on_pterm(terms[k]);
    return;
  }
  std::int32_t f = DB_ABS(ls_dbpt_factors(terms[0])[0]);
  if (ls_dbpt(terms[0])->count == 2 && f >= DB_FIRST_ID && ls_record_type(f) == DBRT_PTERM)
    ls_search_global_on_pterm(f);
}

}  // namespace

void ls_calc_all_equations() {
  ls_global_input_assignments();
  ls_convert_carry_cascade();
  ls_fold_held_registers();
  ls_cancel_xor_operands();
  ls_xor_operand_buffers_made = ls_keep_xor_operands();
  ls_keep_shared_logic();
  db_clear_all_flags(kStartMarks);
  ls_hash_all_pterms();
  for_each_record(DBRT_OUTPUT, first_pass);
  for_each_record(DBRT_BIDIR, first_pass);
  db_clear_all_flags(kPassMarks);
  unmark_for_recalculation();
  for_each_record(DBRT_OUTPUT, second_pass);
  for_each_record(DBRT_BIDIR, second_pass);
  while (calculate_inserted_records() > 0) {
  }
  ls_check_global_feeding_logic();
}

// The walk of the recursive definition, with an explicit stack: a record is
// calculated, then the records its table names are walked in order (all of
// them in the second pass, only through buffers and pins in the first).
std::int32_t ls_calc_equations(std::int32_t id, int second) {
  if (!enter_record(id)) return id;
  std::vector<Frame> stack;
  auto open = [&](std::int32_t rec) {
    ls_ps_tab_block* table = collect_record(rec, second);
    bool walk = second == 1 || walks_on_in_first_pass(ls_record_type(rec));
    stack.push_back({rec, table, walk ? 0 : -1});
    if (table == nullptr) ls_cur_id_2_report = 0;
  };
  open(id);
  while (!stack.empty()) {
    Frame& f = stack.back();
    std::int32_t child = f.next >= 0 ? next_symbol(&f) : 0;
    if (child != 0) {
      std::int32_t parent = f.id;
      if (enter_record(child)) open(child);
      ls_cur_id_2_report = parent;
      continue;
    }
    leave_record(&f);
    stack.pop_back();
    if (!stack.empty()) ls_cur_id_2_report = stack.back().id;
  }
  ls_cur_id_2_report = 0;
  return id;
}

std::int32_t ls_do_calc_equations(std::int32_t id, ls_ps_entry* entries) {
  std::int32_t m = DB_ABS(id);
  int type = ls_record_type(m);
  int n = ls_max_sources(type);
  ls_report_errors = 1;
  if (!(flags_of(m) & LS_FLAG_CALCULATED) && type != DBRT_INPUT) {
    flags_of(m) |= LS_FLAG_CALCULATED;
    if ((db_record_info_array[type].flags & DB_LOGIC_BOUNDARY) || type == DBRT_OUTPUT || type == DBRT_BIDIR) {
      int percent = ls_prims_done * 80 / ls_tot_prims;
      mdp_AdvanceMeter(percent > 80 ? 80 : percent);
      ++ls_prims_done;
    }
    if (type != DBRT_STATE) {
      for (int i = 2; i < n; ++i) {
        std::int32_t s = ls_source(m, i);
        if (s == 0) continue;
        ls_report_errors = 1;
        std::int32_t t1 = ls_get_equ_type(m, i, 1), t0 = ls_get_equ_type(m, i, 0);
        int kind = type == DBRT_TRI && i == 2 ? 10 : i;
        if (ls_ddf_force_invert(kind) && ls_record_type(s) != DBRT_DB_EQUATION) s = -s;
        ls_cur_id_2_report = ls_trace_id_2_report(s, m);
        ls_gen_equations(m, i, t1, s, 0, t0, 0);
        ls_cur_id_2_report = m;
      }
      ls_report_errors = 1;
      std::int32_t t1 = ls_get_equ_type(m, 0, 1), t0 = ls_get_equ_type(m, 0, 0);
      if (ls_ddf_force_invert(0) || ls_ddf_force_invert(1)) ls_msg(LS_I_DATA_INVERTED, 0, 0);
      std::int32_t s0 = n > 0 ? ls_source(m, 0) : 0, s1 = n > 1 ? ls_source(m, 1) : 0;
      if (s0 != 0 || s1 != 0) {
        ls_cur_id_2_report = ls_trace_id_2_report(s0, m);
        ls_gen_equations(m, 0, t1, s0, 1, t0, s1);
        ls_cur_id_2_report = m;
      }
    }
  }
  ls_report_errors = 1;
  if (type == DBRT_BIDIR) {
    std::int32_t s = DB_ABS(ls_primitive().get_source(m));
    if (s >= DB_FIRST_ID && db_is_valid_record(s)) flags_of(s) |= LS_FLAG_BIDIR_SIGNAL;
  }
  if (entries == nullptr) return id;
  ls_collect_calculated_symbols(id, entries);
  return id;
}

void ls_collect_calculated_symbols(std::int32_t id, ls_ps_entry* entries) {
  std::int32_t m = DB_ABS(id);
  int type = ls_record_type(m);
  int n = ls_max_sources(type);
  if (type == DBRT_STATE) {
    std::int32_t pterm = db_rec<db_state>(m)->pterm_id;
    if (pterm != 0)
      ls_get_syms_pterm(pterm, entries, 0, 0);
    else
      ls_msg(LS_I_STATE_NO_PTERM, ls_setup_name(m));
    return;
  }
  for (int i = 0; i < n; ++i)
    if (ls_source(m, i) != 0) ls_get_syms_eq(ls_source(m, i), entries, 0);
}

std::int32_t ls_trace_id_2_report(std::int32_t id, std::int32_t fallback) {
  std::int32_t m = DB_ABS(id);
  for (int steps = 0; m >= DB_FIRST_ID && ls_record_type(m) == DBRT_DB_EQUATION; ++steps) {
    if (steps == kTraceSteps) return fallback;
    m = DB_ABS(ls_dbeq(m)->src1);
  }
  return m >= DB_FIRST_ID && db_is_valid_record(m) ? m : fallback;
}

int ls_ddf_force_invert(int input) { return ls_slot_value(input, 3); }

std::int32_t ls_mark_feeders_of_tri(std::int32_t id) {
  if (!(ls_ddf.hdr.flags & 0x400)) return id;
  std::int32_t r = DB_ABS(id);
  int type = ls_record_type(r);
  bool chained = type == DBRT_SOFT || (flags_of(r) & LS_FLAG_FEEDS_TRI);
  if (!chained && type != DBRT_TRI) return id;
  if (!chained && ls_does_eq_match_mask(ls_source(r, 2), ls_slot_value(10, 5), r)) return id;
  mark_feeder(DB_ABS(ls_primitive().get_source(r)));
  return id;
}

std::int32_t ls_mark_maybe_not_pushback(std::int32_t id) {
  if (!(ls_ddf.hdr.flags & 0x200) || ls_slot_value(3, 5) == ls_slot_value(4, 5)) return id;
  std::int32_t s = ls_primitive().get_source(DB_ABS(id));
  bool lacks = !(flags_of(DB_ABS(id)) & LS_FLAG_PUSHBACK);
  if ((s < 0) == lacks && DB_ABS(s) >= DB_FIRST_ID && db_is_valid_record(DB_ABS(s)))
    flags_of(DB_ABS(s)) |= LS_FLAG_PUSHBACK;
  return id;
}

void ls_convert_carry_cascade() {
  for (int type : {DBRT_CARRY, DBRT_CASCADE})
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) db_change_type(id, DBRT_WIRE);
}

void ls_hash_all_pterms() {
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_PTERM)) != 0;) {
    ls_pterm_owner_prim(id) = 0;
    if (ls_pterm_table == nullptr) continue;
    std::int32_t p = ls_pterm_table[ls_pterm_hash(id)];
    while (p != 0 && p != id) p = ls_dbpt(p)->hash_link;
    if (p == 0) ls_add_pterm_to_hash_table(id);
  }
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_STATE)) != 0;) {
    std::int32_t pterm = db_rec<db_state>(id)->pterm_id;
    if (ls_record_type(pterm) == DBRT_PTERM) ls_pterm_owner_prim(pterm) = id;
  }
}

void ls_check_global_feeding_logic() {
  db_clear_all_flags(LS_FLAG_GLOBAL_SEEN);
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_DB_EQUATION)) != 0;) search_equation(id);
}

std::int32_t ls_search_global_on_pterm(std::int32_t pterm) {
  std::int32_t p = DB_ABS(pterm);
  if (p < DB_FIRST_ID || ls_record_type(p) != DBRT_PTERM || (flags_of(p) & LS_FLAG_GLOBAL_SEEN)) return pterm;
  flags_of(p) |= LS_FLAG_GLOBAL_SEEN;
  for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) {
    std::int32_t g = DB_ABS(*f);
    if (g < DB_FIRST_ID) continue;
    int type = ls_record_type(g);
    if (type == DBRT_PTERM) {
      ls_search_global_on_pterm(g);
    } else if (type == DBRT_GLOBAL && !(flags_of(g) & LS_FLAG_GLOBAL_SEEN)) {
      flags_of(g) |= LS_FLAG_GLOBAL_SEEN;
      ls_msg(LS_W_GLOBAL_IN_LOGIC, ls_setup_name(g));
    }
  }
  return pterm;
}
