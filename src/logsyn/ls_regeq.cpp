// Register, latch and enable equations: a macrocell holds one D register
// behind the XOR of two sums of products, so the data equation of every
// other storage primitive is rewritten into the next state of a D register
// before it is evaluated: T flip-flops toggle through the XOR with their own
// output, JK and SR flip-flops become a sum of J, K (S, R) and the output, a
// latch on a device without a latch mode becomes combinational feedback, and
// a clock enable the device cannot take on the register's ENA input is built
// into the data equation.

#include "genlib/ge_devname.h"
#include "logsyn/ls_internal.h"

namespace {

constexpr int kOnlyVcc = 0x2;  // the signal mask that accepts the constant VCC alone

bool add(std::int32_t token, std::int32_t* list, int* position, int limit) {
  return ls_add_dbid_2_equ(token, list, position, limit) != 0;
}

bool add_all(std::initializer_list<std::int32_t> tokens, std::int32_t* list, int* position, int limit) {
  for (std::int32_t t : tokens)
    if (!add(t, list, position, limit)) return false;
  return true;
}

bool is_equation(std::int32_t id) { return ls_record_type(id) == DBRT_DB_EQUATION; }

// The position of the first end token of the list.
int first_end(const std::int32_t* list) {
  int k = 0;
  while (list[k] != 0) ++k;
  return k;
}

// Removes the NOTs of the part of the list from `start` on, then resets the
// working store; *inverted tells whether that part was written complemented.
bool settle_part(std::int32_t* list, int* position, int start, bool* inverted) {
  list[*position] = 0;
  int before = ls_eq->inverted;
  if (!ls_eliminate_nots(list + start)) return false;
  *inverted = ls_eq->inverted != before;
  ls_free_equation();
  *position = first_end(list);
  return true;
}

// The rewrites a data pair needs.
struct Rewrites {
  bool latch = false;
  bool enable = false;
  std::int32_t gate = 0;    // the latch's gate
  std::int32_t enable_source = 0;
};

// The expression mask the clock enable must match to stay on the register's
// ENA input.  A device whose macrocells have no ENA input builds every
// enable but VCC into the data equation.
int enable_mask(std::int32_t prim) {
  std::uint32_t flags = ls_ddf.hdr.flags;
  bool no_input = ge_port_table_is_complete(&ls_ddf) && ge_port_terms(&ls_ddf, 5) <= 0;
  int mask = no_input ? kOnlyVcc : ls_slot_value(5, 4);
  if ((flags & 0x1000) && (!(flags & 0x80000) || ls_primitive().assign_periph_attrib(prim) != 0)) {
    std::int32_t clock = ls_source(prim, 2);
    int clock_mask = ls_slot_value(2, 5);
    bool direct = ls_does_eq_match_mask(clock, clock_mask, prim) != 0;
    if (is_equation(clock)) {
      if (!direct) mask = kOnlyVcc;
    } else if (direct) {
      ls_msg(LS_I_MATCHES_MASK, clock, prim);
    } else {
      mask = kOnlyVcc;
    }
  }
  if (ls_force_clk_ena_synthesis) mask = kOnlyVcc;
  return mask;
}

Rewrites decide_rewrites(std::int32_t prim) {
  Rewrites w;
  int type = ls_record_type(prim);
  if (type == DBRT_LATCH && (ls_ddf.hdr.flags & 0x2000)) {
    w.latch = true;
    w.gate = ls_source(prim, 2);
  }
  if (ls_max_sources(type) <= 5) return w;
  w.enable_source = ls_source(prim, 5);
  // An absent enable always enables: there is nothing to build.
  if (w.enable_source == 0) return w;
  int mask = enable_mask(prim);
  bool direct = ls_does_eq_match_mask(w.enable_source, mask, prim) != 0;
  if (is_equation(w.enable_source))
    w.enable = !direct;
  else if (direct)
    ls_msg(LS_I_MATCHES_MASK, w.enable_source, prim);
  else
    w.enable = true;
  return w;
}

// Appends the rewritten data pair; false when an append or conversion failed.
bool write_pair(std::int32_t prim, std::int32_t type1, std::int32_t source1, std::int32_t type2,
                std::int32_t source2, const Rewrites& w, std::int32_t* list, int* position, int limit) {
  bool toggle = (type1 & LS_EQ_T) != 0;
  bool jk = (type2 & LS_EQ_JK_SR) != 0;
  if (w.enable && !add(LS_TOK_OPEN, list, position, limit)) return false;
  if ((jk || w.latch) && !add(LS_TOK_OPEN, list, position, limit)) return false;
  int start = *position;
  if (!ls_net_2_equ(source1, list, position, limit)) return false;
  bool ok = true;
  if (toggle) {
    if (w.enable) ok = ls_make_enable_for_tff(w.enable_source, list, position, limit) != 0;
    ok = ok && ls_make_t_equ(prim, list, position, limit);
  } else if (jk) {
    ok = ls_make_jk_equ(prim, source2, list, position, start, limit) != 0;
  } else if (w.latch) {
    ok = ls_make_enable(prim, w.gate, list, position, limit, ls_avoid_static_hazard(prim)) != 0;
  } else if (source2 != 0) {
    ok = add(LS_TOK_XOR, list, position, limit) && ls_net_2_equ(source2, list, position, limit);
  }
  if (ok && w.enable && !toggle) ok = ls_make_enable(prim, w.enable_source, list, position, limit, 0) != 0;
  return ok;
}

}  // namespace

int ls_do_expand(std::int32_t primitive, std::int32_t type1, std::int32_t source1, std::int32_t type2,
                 std::int32_t source2, int* latch, int* enable) {
  std::int32_t prim = DB_ABS(primitive);
  std::int32_t* list = ls_eq_buf;
  int position = 0;
  list[0] = 0;
  Rewrites w;
  if ((type1 & LS_EQ_FIRST) && prim >= DB_FIRST_ID) w = decide_rewrites(prim);
  if (w.latch) *latch = 1;
  if (w.enable) *enable = 1;
  if (!write_pair(prim, type1, source1, type2, source2, w, list, &position, LS_EQ_BUF_SLOTS)) {
    if (ls_net_err_msg != 0) {
      msg_id pending = ls_net_err_msg;
      ls_net_err_msg = 0;
      ls_msg(pending, ls_setup_name(ls_net_err_dbid));
    }
    return 0;
  }
  return ls_expand(list, type1 & 0xFF, type2 & 0xFF);
}

int ls_make_t_equ(std::int32_t primitive, std::int32_t* list, int* position, int limit) {
  return add_all({LS_TOK_XOR, DB_ABS(primitive)}, list, position, limit) ? 1 : 0;
}

int ls_make_enable_for_tff(std::int32_t enable, std::int32_t* list, int* position, int limit) {
  if (!add_all({LS_TOK_CLOSE, LS_TOK_AND, LS_TOK_OPEN}, list, position, limit)) return 0;
  if (!ls_net_2_equ(enable, list, position, limit)) return 0;
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int ls_make_enable(std::int32_t primitive, std::int32_t gate, std::int32_t* list, int* position, int limit,
                   int hazard) {
  std::int32_t q = DB_ABS(primitive);
  if (!add_all({LS_TOK_CLOSE, LS_TOK_AND, LS_TOK_OPEN}, list, position, limit)) return 0;
  if (hazard && !add(LS_TOK_OPEN, list, position, limit)) return 0;
  if (!ls_net_2_equ(gate, list, position, limit)) return 0;
  if (!add(LS_TOK_CLOSE, list, position, limit)) return 0;
  if (hazard && !add_all({LS_TOK_OR, q, LS_TOK_CLOSE}, list, position, limit)) return 0;
  if (!add_all({LS_TOK_OR, q, LS_TOK_AND, LS_TOK_OPEN}, list, position, limit)) return 0;
  if (!ls_net_2_equ(-gate, list, position, limit)) return 0;
  return add(LS_TOK_CLOSE, list, position, limit) ? 1 : 0;
}

int ls_make_jk_equ(std::int32_t primitive, std::int32_t second, std::int32_t* list, int* position, int start,
                   int limit) {
  std::int32_t q = DB_ABS(primitive);
  bool inverted_j = false, inverted_k = false;
  if (!settle_part(list, position, start, &inverted_j)) return 0;
  if (!add_all({LS_TOK_AND, -q, LS_TOK_OR}, list, position, limit)) return 0;
  int second_start = *position;
  if (!ls_net_2_equ(second, list, position, limit)) return 0;
  if (!settle_part(list, position, second_start, &inverted_k)) return 0;
  if (!add_all({LS_TOK_AND, q, LS_TOK_CLOSE}, list, position, limit)) return 0;
  if (inverted_j == inverted_k) return add_all({LS_TOK_XOR, inverted_j ? -q : q}, list, position, limit) ? 1 : 0;
  if (inverted_j) return add(LS_TOK_NOT_POSTFIX, list, position, limit) ? 1 : 0;
  return 1;
}
