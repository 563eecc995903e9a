// Registers whose data holds them at their power-up 0, folded before the
// equations are calculated.  A D or T register that loads GND, with no
// preset, never leaves 0: its readers read GND instead, so that the sums
// and parities over it simplify while they are built (found only later,
// by the product-term passes, the register is a signal of the parities
// already built).  Registers the user placed or kept are left as they
// are, and so are those that an equation, a product term or a state
// machine names.  A register that loads its own output is left to the
// late reduction (the held-register rule), which the compile weighs:
// folded here instead, a sweep of 1,163 designs took fewer cells in 12 and
// more in 4 (the parities over it were built in another form).

#include <vector>

#include "genlib/ge_logopt.h"
#include "logsyn/ls_internal.h"

namespace {

int type_of(std::int32_t r) { return ls_record_type(r); }

// Whether data `s` is GND (through wires and NOT gates).
bool loads_gnd(std::int32_t s) { return ls_through_wires(s) == DB_GND_ID; }

bool held_register(std::int32_t r) {
  const std::int32_t preset = ls_stored_source(r, 4), second = ls_stored_source(r, 1);
  if (preset != 0 && preset != DB_VCC_ID) return false;
  if (second != 0 && second != DB_GND_ID) return false;
  return !ls_register_kept_by_user(r) && loads_gnd(ls_stored_source(r, 0));
}

// Takes out of `held` the registers an equation, a product term or a
// state machine names: those lists stay as they are.
void keep_named(std::vector<char>* held) {
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id)) continue;
    const int type = type_of(id);
    const std::int32_t* list = nullptr;
    int n = 0;
    if (type == DBRT_EQUATION) {
      const db_equation* e = db_rec<db_equation>(id);
      list = db_tail<std::int32_t>(e);
      n = e->count;
    } else if (type == DBRT_PTERM) {
      list = ls_dbpt_factors(id);
      n = ls_dbpt(id)->count;
    } else if (type == DBRT_STATE || (db_ptr(id)->flags & LS_FLAG_READS_STATE) != 0) {
      for (int k = 0; k < ls_max_sources(type); ++k) {
        const std::int32_t s = DB_ABS(ls_source(id, k));
        if (s >= DB_FIRST_ID && static_cast<std::size_t>(s) < held->size()) (*held)[s] = 0;
      }
      continue;
    }
    if (list == nullptr) continue;
    for (int k = 0; k < n; ++k) {
      const std::int32_t s = DB_ABS(list[k]);
      if (s >= DB_FIRST_ID && static_cast<std::size_t>(s) < held->size()) (*held)[s] = 0;
    }
  }
}

// Every source that names a held register reads GND (VCC where it reads
// the register inverted).
void read_gnd_for_held(const std::vector<char>& held) {
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id)) continue;
    const int type = type_of(id);
    if (type == DBRT_EQUATION || type == DBRT_DB_EQUATION || type == DBRT_PTERM || type == DBRT_STATE)
      continue;
    for (int k = 0; k < ls_max_sources(type); ++k) {
      const std::int32_t s = ls_source(id, k);
      if (DB_ABS(s) < DB_FIRST_ID || !held[static_cast<std::size_t>(DB_ABS(s))]) continue;
      ls_source(id, k) = s > 0 ? DB_GND_ID : DB_VCC_ID;
    }
  }
}

}  // namespace

bool ls_register_kept_by_user(std::int32_t reg) {
  constexpr int kOptionOff = 1;
  return db_get_synthesis_option(reg, GE_AT_REGISTER_OPTIMIZATIONS, 0) == kOptionOff ||
         db_assigned_a_place(reg);
}

int ls_fold_held_registers() {
  if (ls_ddf.hdr.LUTInputs != 0) return 0;
  std::vector<char> held(static_cast<std::size_t>(db_get_last_record()) + 1, 0);
  int found = 0;
  for (int type : {DBRT_DFFE, DBRT_TFFE})
    for (std::int32_t r = 0; (r = db_find_next_record(r, type)) != 0;)
      held[static_cast<std::size_t>(r)] = held_register(r);
  keep_named(&held);
  for (char h : held) found += h != 0 ? 1 : 0;
  if (found == 0) return 0;
  read_gnd_for_held(held);
  for (std::size_t r = 0; r < held.size(); ++r)
    if (held[r] != 0) ls_primitive().held_register(static_cast<std::int32_t>(r));
  return found;
}
