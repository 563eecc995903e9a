// Primitive reduction: whether one primitive has become a constant or a
// plain buffer now that every source is an equation.  A register whose
// preset is always active is VCC, a latch that is always transparent is a
// buffer, a tri-state buffer that is always enabled is a SOFT buffer.
// Types change in place and the answer is kept in the record's flags.

#include "genlib/ge_logopt.h"
#include "logsyn/ls.h"
#include "primsyn/ps_internal.h"

namespace {

bool is_signal(std::int32_t v) { return v != 0 && v != DB_VCC_ID && v != DB_GND_ID; }

bool held_registers_allowed = true;

// Issues a reduction message once per primitive.
void report_once(msg_id id, std::int32_t prim) {
  if (ps_flags(prim) & PS_MESSAGE_GIVEN) return;
  ps_flags(prim) |= PS_MESSAGE_GIVEN;
  ps_locate_error(id, prim, 0);
}

std::int32_t reduce_to(std::int32_t prim, std::uint32_t flag, msg_id message, std::int32_t result) {
  ps_flags(prim) |= flag;
  report_once(message, prim);
  return result;
}

// The simple value of a slot, complemented when the device inverts the input.
std::int32_t device_value(std::int32_t id, int slot, int input) {
  std::int32_t v = ps_simple_eq(id, slot);
  return ls_ddf_force_invert(input) ? -v : v;
}

// The value of a clock equation while register `reg` holds 0: 1 or -1
// when it is a constant then (every product term reads the register's
// output true, or one reads only its complement and constants), 0 when
// some other signal decides it.
std::int32_t clock_while_clear(std::int32_t reg, std::int32_t eq) {
  eq = DB_ABS(eq);
  if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) return 0;
  bool open = false;
  for (int k = 0; k < ps_eq_pterms(eq); ++k) {
    const std::int32_t term = ps_eq_terms(eq)[k];
    if (term == DB_VCC_ID) return DB_VCC_ID;
    if (term == DB_GND_ID) continue;
    if (!ps_is_type(term, DBRT_PTERM)) {
      open = true;
      continue;
    }
    bool zero = false, known = true;
    for (const std::int32_t* f = ps_pt_factors(term); *f != 0 && !zero; ++f) {
      if (*f == DB_GND_ID || *f == reg) zero = true;
      else if (*f != DB_VCC_ID && *f != -reg) known = false;
    }
    if (zero) continue;
    if (known) return DB_VCC_ID;
    open = true;
  }
  return open ? 0 : DB_GND_ID;
}

std::int32_t clock_equation(std::int32_t reg) {
  return PS_CLK < ps_source_count(ps_type(reg)) ? ps_source(reg, PS_CLK) : 0;
}

// Whether the data of a D or T register is 0 while the register holds 0:
// both equations of its XOR pair are then the same constant (its own
// output, GND, or product terms that all read its output true).
bool data_zero_while_clear(std::int32_t reg) {
  int type = ps_type(reg);
  if (type != DBRT_DFFE && type != DBRT_TFFE) return false;
  if (ps_source(reg, PS_IN1) < 0 || ps_source(reg, PS_IN2) < 0) return false;
  std::int32_t v0 = clock_while_clear(reg, ps_source(reg, PS_IN1));
  std::int32_t v1 = clock_while_clear(reg, ps_source(reg, PS_IN2));
  return v0 != 0 && v0 == v1;
}

bool change_type(std::int32_t id, int type) {
  if (db_change_type(id, type)) return true;
  ps_handle_error(PS_I_CHANGE_TYPE, id);
  return false;
}

}  // namespace

int ps_registers_held_at_zero = 0;

void ps_allow_held_registers(bool allow) { held_registers_allowed = allow; }

void ps_report_held_register(std::int32_t id) { report_once(PS_W_REGISTER_GND, id); }

std::int32_t ps_get_vcc_gnd_source(std::int32_t id) {
  std::int32_t s0 = ps_simple_eq(id, 0), s1 = ps_simple_eq(id, 1);
  bool c0 = s0 == DB_VCC_ID || s0 == DB_GND_ID, c1 = s1 == DB_VCC_ID || s1 == DB_GND_ID;
  if (!c0 || !c1) return 0;
  return s0 != s1 ? DB_VCC_ID : DB_GND_ID;
}

std::int32_t ps_reduce(std::int32_t id) {
  if (DB_ABS(id) <= 1) return id;
  std::uint32_t f = ps_flags(id);
  if (f & PS_TO_GND) return DB_GND_ID;
  if (f & PS_TO_VCC) return DB_VCC_ID;
  if (f & PS_REDUCED) return id;
  int type = ps_type(id);
  if (type == DBRT_INPUT) return id;
  if (ps_is_register(type)) {
    std::int32_t r = ps_reduce_register(id);
    ps_flags(id) |= PS_REDUCED;
    return r;
  }
  std::int32_t r = id;
  if (type == DBRT_LATCH) r = ps_reduce_latch(id);
  if (type == DBRT_TRI) r = ps_reduce_tristate(id);
  if (type == DBRT_OPNDRN) r = ps_reduce_opndrn(id);
  std::int32_t rec = r >= DB_FIRST_ID ? r : id;
  int now = ps_type(rec);
  if (now == DBRT_MCELL || now == DBRT_SOFT) r = ps_reduce_buffer(rec);
  ps_flags(rec) |= PS_REDUCED;
  return r;
}

std::int32_t ps_reduce_register(std::int32_t id) {
  std::int32_t p = device_value(id, PS_PRE, PS_PRE);
  std::int32_t q = device_value(id, PS_CLR, PS_CLR);
  std::int32_t k = ps_simple_eq(id, PS_CLK);
  std::int32_t e = ps_simple_eq(id, PS_CLKEN);
  std::int32_t d = ps_get_vcc_gnd_source(id);
  if (p == DB_GND_ID && q == DB_GND_ID) return reduce_to(id, PS_TO_VCC, PS_E_PRESET_AND_CLEAR, DB_VCC_ID);
  if (p == DB_GND_ID && (q == DB_VCC_ID || is_signal(q))) return reduce_to(id, PS_TO_VCC, PS_W_REGISTER_VCC, DB_VCC_ID);
  if ((q == DB_GND_ID && (p == DB_VCC_ID || is_signal(p))) || (p == DB_VCC_ID && d == DB_GND_ID))
    return reduce_to(id, PS_TO_GND, PS_W_REGISTER_GND, DB_GND_ID);
  if (p == DB_VCC_ID && (k == DB_VCC_ID || k == DB_GND_ID))
    return reduce_to(id, PS_TO_GND, PS_W_REGISTER_FROZEN, DB_GND_ID);
  // A register powers up at 0, and with no preset only a rising clock
  // edge can load a 1.  A clock that its own 0 holds still (the register
  // clocks itself) never gives that edge: the register stays at GND.
  if (p == DB_VCC_ID && clock_while_clear(id, clock_equation(id)) != 0)
    return reduce_to(id, PS_TO_GND, PS_W_REGISTER_SELF_CLOCKED, DB_GND_ID);
  if (e == DB_GND_ID && p == DB_VCC_ID) return reduce_to(id, PS_TO_GND, PS_W_REGISTER_GND, DB_GND_ID);
  // Nor does a data input that its own 0 holds at 0 (a D register loading
  // its own output, a T register whose T is GND): it keeps its power-up 0.
  // (One the user placed or kept stays a register.)
  // Found only as the product-term passes run, after the equations were
  // built with the register as a signal: the compile may weigh the
  // design without this step (ps_allow_held_registers).
  if (held_registers_allowed && p == DB_VCC_ID && data_zero_while_clear(id) &&
      !ls_register_kept_by_user(id)) {
    ++ps_registers_held_at_zero;
    return reduce_to(id, PS_TO_GND, PS_W_REGISTER_GND, DB_GND_ID);
  }
  if (e == DB_GND_ID && is_signal(p)) report_once(PS_W_REGISTER_FROZEN, id);
  return id;
}

std::int32_t ps_reduce_latch(std::int32_t id) {
  std::int32_t e = ps_simple_eq(id, 2);
  if (e == DB_VCC_ID) {
    if (!change_type(id, DBRT_MCELL)) return id;
    ps_source(id, 2) = 0;
    report_once(PS_W_LATCH_TRANSPARENT, id);
    return id;
  }
  if (e == DB_GND_ID) return reduce_to(id, PS_TO_GND, PS_W_LATCH_NEVER_ENABLED, DB_GND_ID);
  // A latch powers up at 0: an enable that its own 0 holds off never
  // opens it.
  if (clock_while_clear(id, ps_source(id, 2)) == DB_GND_ID)
    return reduce_to(id, PS_TO_GND, PS_W_LATCH_NEVER_ENABLED, DB_GND_ID);
  return id;
}

std::int32_t ps_reduce_tristate(std::int32_t id) {
  std::int32_t e = device_value(id, 2, PS_OE);
  if (e == DB_VCC_ID && !(ps_flags(id) & PS_DRIVES_BIDIR)) {
    if (change_type(id, DBRT_SOFT)) ps_source(id, 2) = 0;
  } else if (e == DB_GND_ID) {
    report_once(PS_W_TRI_NEVER_ENABLED, id);
  }
  return id;
}

std::int32_t ps_reduce_opndrn(std::int32_t id) {
  std::int32_t s0 = ps_simple_eq(id, 0), s1 = ps_simple_eq(id, 1);
  if (s0 != s1 || s0 == 0 || (ps_flags(id) & PS_DRIVES_BIDIR)) return id;
  if (!change_type(id, DBRT_SOFT)) return id;
  ps_source(id, 0) = ps_source(id, 1) = ps_gnd_eq();
  return id;
}

std::int32_t ps_reduce_buffer(std::int32_t id) {
  std::int32_t v = ps_get_vcc_gnd_source(id);
  return v != 0 ? v : id;
}
