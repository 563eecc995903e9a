// Primitive marking, pin checks, secondary inputs and pin drivers: every
// node is marked by the primitive it stands for; the use of tri-state and
// open-drain primitives is checked with located messages; register,
// latch, tri-state and RAM inputs fed through GLOBAL primitives are checked
// against the device's dedicated signals; every pin gets a driver of its
// own (a copy of a shared driver, or a buffer cell), and every module's
// cone is made private.  Also the messages' locations and names.

#include <algorithm>
#include <vector>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

bool is_type(const mls_node* n, std::initializer_list<std::int32_t> types) {
  if (n == nullptr) return false;
  for (std::int32_t t : types)
    if (n->db_type == t) return true;
  return false;
}

void set_suffix(mls_node* n, char suffix) {
  if (n->name_suffix == 0) n->name_suffix = suffix;
}

void make_hard(mls_node* n, std::uint32_t more) {
  n->flags &= ~MLS_NF_SOFT;
  mls_set_node_flags(n, MLS_NF_HARD | more);
}

// --- Messages naming nodes ------------------------------------------------------------------------

struct Names {
  char text[3][MLS_NAME_BUFFER];
};

// Located names of up to three nodes, for one message.
void name_all(Names& names, std::initializer_list<mls_node*> nodes) {
  int k = 0;
  for (mls_node* n : nodes) {
    names.text[k][0] = '\0';
    if (n != nullptr) mls_locate_name(n, names.text[k]);
    ++k;
  }
}

// --- Primitive marks ----------------------------------------------------------------------------------

void mark_register(mls_node* n) {
  make_hard(n, MLS_NF_BOUNDARY | MLS_NF_FIXED | MLS_NF_KEEP);
  set_suffix(n, 'q');
  if (mls_option(n, GE_AT_REGISTER_OPTIMIZATIONS) == MLS_OPTION_OFF)
    mls_set_option(n, GE_AT_DUPLICATE_LOGIC_EXTRACTION, MLS_OPTION_OFF);
}

void mark_by_type(mls_node* n, bool lut) {
  constexpr std::uint32_t kPinMarks = MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_PIN;
  switch (n->db_type) {
    case DBRT_CARRY:
      if (lut) make_hard(n, MLS_NF_CARRY | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP);
      break;
    case DBRT_CASCADE:
      if (lut) make_hard(n, MLS_NF_CASCADE | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP);
      break;
    case DBRT_DFFE:
    case DBRT_JKFFE:
    case DBRT_SRFFE:
    case DBRT_TFFE:
      mark_register(n);
      n->is_register = 1;
      break;
    case DBRT_LATCH:
      mark_register(n);
      break;
    case DBRT_EXP:
      if (!lut) make_hard(n, MLS_NF_KEEP);
      break;
    case DBRT_MCELL:
      make_hard(n, MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP);
      break;
    case DBRT_BIDIR:
    case DBRT_OUTPUT:
    case DBRT_TRI:
    case DBRT_OPNDRN:
      make_hard(n, kPinMarks);
      if (mls_is_tri_or_opndrn(n)) set_suffix(n, 't');
      break;
    case DBRT_INPUT:
      make_hard(n, kPinMarks | MLS_NF_BOUNDARY);
      break;
    case DBRT_SCLK:
    case DBRT_GLOBAL:
      n->flags |= MLS_NF_KEEP | MLS_NF_NO_DUP;
      break;
    case DBRT_SOFT:
      if (lut && mls_option(n, GE_AT_IGNORE_SOFT_BUFFERS) == MLS_OPTION_ON) break;
      n->flags |= MLS_NF_KEEP;
      if (!(n->flags & MLS_NF_HARD)) n->flags |= MLS_NF_SOFT;
      break;
    case DBRT_STATE:
      n->flags |= MLS_NF_KEEP;
      set_suffix(n, 'V');
      break;
    case DBRT_RAM_SLICE:
      make_hard(n, MLS_NF_BOUNDARY | MLS_NF_FIXED | MLS_NF_KEEP);
      set_suffix(n, 'r');
      mls_set_option(n, GE_AT_DUPLICATE_LOGIC_EXTRACTION, MLS_OPTION_OFF);
      mls_set_option(n, GE_AT_CARRY_CHAIN, MLS_OPTION_THIRD);
      break;
    default:
      break;
  }
}

// --- Tri-state checks ----------------------------------------------------------------------------------

bool drives_always(const mls_node* d) {
  if (!mls_is_vcc(d->terms[2])) return false;
  return d->db_type == DBRT_TRI || mls_is_gnd(d->terms[0]);
}

// A tri-state or open-drain that always drives and feeds logic becomes a
// plain buffer of its input.
void make_plain_buffer(mls_node* d) {
  for (int i = 1; i < d->term_count; ++i) mls_replace_term_node(&d->terms[i], nullptr);
  mls_truncate_terms(d, 1);
  d->flags &= ~(MLS_NF_PERIPHERAL | MLS_NF_PIN);
  if (d->flags & MLS_NF_BOUNDARY) {
    d->db_type = DBRT_MCELL;
    return;
  }
  d->flags &= ~(MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP);
  d->db_type = DBRT_SOFT;
  d->op = MLS_OP_BUFFER;
  if (!mls_is_lut_device()) d->flags |= MLS_NF_SOFT | MLS_NF_KEEP;
}

void check_inverted_open_drains() {
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if (!mls_is_output_pin(p) || !mls_is_inverted(p->terms[0])) continue;
    mls_node* d = p->terms[0].node;
    if (!is_type(d, {DBRT_OPNDRN}) && !(d != nullptr && mls_is_tri_node_from_opndrn(d))) continue;
    Names names;
    name_all(names, {d, p});
    mls_msg(MLS_E_INVERTED_OPEN_DRAIN, names.text[0], names.text[1]);
  }
}

void check_bidir_drivers() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (n->db_type == DBRT_TRI && mls_is_gnd(n->terms[2])) mls_msg_node(MLS_W_TRI_NEVER_ENABLED, n);
    if (n->db_type != DBRT_BIDIR || n->terms[0].node == nullptr) continue;
    mls_node* d = n->terms[0].node;
    Names names;
    if (!mls_is_tri_or_opndrn(d)) {
      name_all(names, {n, d});
      mls_msg(MLS_E_BIDIR_NOT_TRI, names.text[0], names.text[1]);
    } else if (d->flags & MLS_NF_MARK) {
      name_all(names, {d, d->fanout_list, n});
      mls_msg(MLS_E_TRI_TWO_PINS, names.text[0], names.text[1], names.text[2]);
    } else {
      d->flags |= MLS_NF_MARK;
      d->fanout_list = n;
    }
  }
}

// An output pin that reads a tri-state buffer driving a bidirectional pin
// shows the pin's read-back (logic that read the pin reduced to the pin
// alone; the database builder has refused a buffer wired to both pins):
// a cell of its own reads it, as any other logic reading the pin.
void read_back_through_cell(mls_node* output, int i) {
  mls_node* tri = output->terms[i].node;
  const mls_term term{0, tri};
  mls_node* cell = mls_create_node(&term, 1, output);
  cell->db_type = mls_is_lut_device() ? DBRT_LCELL : DBRT_MCELL;
  cell->op = MLS_OP_BUFFER;
  cell->flags &= ~(MLS_NF_PERIPHERAL | MLS_NF_PIN);
  make_hard(cell, MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP);
  mls_clear_support_table(&cell->support);
  mls_add_node_to_support(tri, &cell->support);
  mls_replace_term_node(&output->terms[i], cell);
}

void check_tri_users() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type == DBRT_BIDIR) continue;
    for (int i = 0; i < n->term_count; ++i) {
      mls_charge(1);
      mls_node* d = n->terms[i].node;
      if (!mls_is_tri_or_opndrn(d)) continue;
      Names names;
      if (n->db_type == DBRT_OUTPUT) {
        if (d->flags & MLS_NF_MARK) read_back_through_cell(n, i);
        continue;
      }
      if (d->flags & (MLS_NF_MARK | MLS_NF_DONE)) continue;
      d->flags |= MLS_NF_DONE;
      if (drives_always(d)) {
        make_plain_buffer(d);
        continue;
      }
      name_all(names, {d, n});
      mls_msg(MLS_E_TRI_FEEDS_LOGIC, names.text[0], names.text[1]);
    }
  }
}

// --- Secondary inputs ---------------------------------------------------------------------------------

struct SecondaryBits {
  std::uint32_t on_register;
  std::uint32_t on_pin;
};

SecondaryBits secondary_bits(const mls_node* r, int i) {
  if (r->db_type == DBRT_RAM_SLICE) {
    if (i == 2 || i == 3) return {0, 0x8};
    if (i == 4) return {0, 0x800};
    return {0, 0};
  }
  if (r->db_type == DBRT_TRI) return i == 2 ? SecondaryBits{0x400000, 0x2000000} : SecondaryBits{0, 0};
  switch (i) {
    case 2:
      return {0x100, 0x8};
    case 3:
      return r->db_type == DBRT_LATCH ? SecondaryBits{0, 0} : SecondaryBits{0x800000, 0x4000000};
    case 4:
      return r->db_type == DBRT_LATCH ? SecondaryBits{0, 0} : SecondaryBits{0x1000000, 0x8000000};
    case 7:
      return r->db_type == DBRT_LATCH ? SecondaryBits{0, 0} : SecondaryBits{0x20000000, 0x40000000};
    default:
      return {0, 0};
  }
}

// The device's dedicated-signal entry for input i of r.
const ddf_port* dedicated_entry(const mls_node* r, int i) {
  if (r->db_type == DBRT_RAM_SLICE) {
    const int row = i - 1;
    return row >= 0 && row < mls_ddf.ec_port_count && mls_ddf.ec_ports != nullptr ? &mls_ddf.ec_ports[row]
                                                                                  : nullptr;
  }
  const int row = r->db_type == DBRT_TRI && i == 2 ? MLS_OE : i;
  return row < mls_ddf.lc_port_count && mls_ddf.lc_ports != nullptr ? &mls_ddf.lc_ports[row] : nullptr;
}

// Replaces the term naming a GLOBAL by the GLOBAL's input, moving the use.
void bypass_global(mls_term* t) {
  mls_node* g = t->node;
  mls_term in = g->terms[0];
  if (mls_is_inverted(*t)) mls_invert(&in);
  --g->fanout;
  *t = {in.term_flags & MLS_TF_INVERT, in.node};
  if (in.node != nullptr) ++in.node->fanout;
}

// Follows the GLOBAL primitives of one input; the input pin when the term
// is a dedicated-input candidate, else none.
mls_node* follow_globals(mls_term* t) {
  bool candidate = false;
  while (t->node != nullptr && t->node->db_type == DBRT_GLOBAL) {
    mls_charge(1);
    mls_node* g = t->node;
    bypass_global(t);
    mls_node* s = t->node;
    if (g->flags & MLS_NF_MARK) continue;
    if (is_type(s, {DBRT_INPUT})) {
      candidate = true;
    } else if (!is_type(s, {DBRT_GLOBAL})) {
      g->flags |= MLS_NF_MARK;
      Names names;
      name_all(names, {g, s});
      mls_msg(MLS_E_GLOBAL_FROM_LOGIC, names.text[0]);
      return nullptr;
    } else if (g->flags & MLS_NF_BOUNDARY) {
      mls_msg_node(MLS_E_GLOBAL_FROM_GLOBAL, g);
      return nullptr;
    }
  }
  return candidate && is_type(t->node, {DBRT_INPUT}) ? t->node : nullptr;
}

// An input pin that synthesis promoted to a global line by itself (its
// copy under the GLOBAL names the promoted record), not one the design
// routes through a GLOBAL primitive.
bool promoted_by_synthesis(const mls_node* s) {
  const std::int32_t id = s->src_id;
  return id >= DB_FIRST_ID && db_is_valid_record(id) && db_ptr(id)->type == DBRT_INPUT &&
         db_rec<db_node>(id)->machine != 0;
}

// The pin's marks of the global lines it drives: clock, output enable,
// clear and preset.
constexpr std::uint32_t kLineClock = 0x8, kLineOe = 0x2000000, kLineClear = 0x4000000, kLinePreset = 0x8000000;
constexpr std::uint32_t kLineKinds = kLineClock | kLineOe | kLineClear | kLinePreset;

// The order in which uses of a pin take its line: a clock first, then a
// clear, a preset and an output enable; other inputs after them.
int line_order(std::uint32_t on_pin) {
  switch (on_pin & kLineKinds) {
    case kLineClock: return 0;
    case kLineClear: return 1;
    case kLinePreset: return 2;
    case kLineOe: return 3;
    default: return 4;
  }
}

// Whether the input takes logic: product terms of its own, or any form.
bool takes_logic(const ddf_port* e) { return e->w[GE_PORT_TERMS] > 0 || (e->w[4] & 0x1) != 0; }

// Whether the device takes a dedicated input at input i of r in the
// polarity r's term gives it.
bool takes_dedicated_polarity(const mls_node* r, int i, const ddf_port* e) {
  const int flags = e->w[5];
  const int p = (mls_is_inverted(r->terms[i]) ? 1 : 0) ^ (e->w[3] != 0 ? 1 : 0);
  return (p == 0 && (flags & 0x20)) || (p == 1 && (flags & 0x40));
}

void check_dedicated_input(mls_node* r, int i, mls_node* s) {
  const ddf_port* e = dedicated_entry(r, i);
  const int flags = e != nullptr ? e->w[5] : 0;
  if (flags & 0x60) {
    if (!takes_dedicated_polarity(r, i, e)) {
      // The line delivers the pin's level in the other polarity only.  A
      // pin synthesis promoted for other uses (the promotion counted the
      // inputs as written; this one came to name the pin only after
      // simplification, !(a & a) for !a) is read here as any pin is, as
      // logic, where the input takes logic: the term keeps naming the pin.
      if (promoted_by_synthesis(s) && takes_logic(e)) return;
      Names names;
      name_all(names, {s, r});
      mls_msg(mls_is_inverted(r->terms[i]) ? MLS_E_GLOBAL_POLARITY_INV : MLS_E_GLOBAL_POLARITY, names.text[0],
              names.text[1]);
    } else {
      const SecondaryBits bits = secondary_bits(r, i);
      // One dedicated pin drives one kind of line.  A promoted pin already
      // on another kind's line (the uses come in the order clock, clear,
      // preset, output enable) is read here as logic, as above.
      if ((s->rdf_flags & kLineKinds & ~bits.on_pin) != 0 && (bits.on_pin & kLineKinds) != 0 &&
          promoted_by_synthesis(s) && takes_logic(e))
        return;
      r->rdf_flags |= bits.on_register;
      s->rdf_flags |= bits.on_pin;
    }
  }
  make_hard(s, 0);
  set_suffix(s, 's');
}

bool has_secondary_inputs(const mls_node* n) {
  return is_type(n, {DBRT_DFFE, DBRT_JKFFE, DBRT_LATCH, DBRT_SRFFE, DBRT_TFFE, DBRT_TRI, DBRT_RAM_SLICE});
}

// --- Cones --------------------------------------------------------------------------------------------

// Clears a chain link on both of its ends.
void cut_chain_links(mls_node* n) {
  if (mls_node* c = n->cascade_in) {
    if (c->cascade_out == n) c->cascade_out = nullptr;
    n->cascade_in = nullptr;
  }
  if (mls_node* c = n->cascade_out) {
    if (c->cascade_in == n) c->cascade_in = nullptr;
    n->cascade_out = nullptr;
  }
  if (mls_node* c = n->carry_in) {
    if (c->carry_out == n) c->carry_out = nullptr;
    if (c->sum_out == n) c->sum_out = nullptr;
    n->carry_in = nullptr;
  }
  if (mls_node* c = n->carry_out) {
    if (c->carry_in == n) c->carry_in = nullptr;
    n->carry_out = nullptr;
  }
}

// Moves the chain links of the pin to its buffer cell.
void move_chain_links(mls_node* pin, mls_node* buffer) {
  if (mls_node* c = pin->cascade_in) {
    buffer->cascade_in = c;
    c->cascade_out = buffer;
    pin->cascade_in = nullptr;
  }
  if (mls_node* c = pin->carry_in) {
    buffer->carry_in = c;
    if (c->sum_out == pin) c->sum_out = buffer;
    if (c->carry_out == pin) c->carry_out = buffer;
    pin->carry_in = nullptr;
  }
  if (mls_node* c = pin->carry_dual) {
    buffer->carry_dual = c;
    c->carry_dual = buffer;
    pin->carry_dual = nullptr;
  }
}

mls_node* insert_pin_buffer(mls_node* pin, mls_node* m) {
  const mls_term in{0, m};
  mls_node* b = mls_create_node(&in, 1, pin);
  --m->fanout;  // the pin's use of m moves to the buffer
  b->op = MLS_OP_NONE;
  b->db_type = DBRT_MCELL;
  pin->terms[0].node = b;
  b->fanout = 1;
  mls_clear_support_table(&b->support);
  mls_add_node_to_support(m, &b->support);
  const mls_term replacement{0, b};
  mls_change_tree(pin, m, &replacement);
  move_chain_links(pin, b);
  return b;
}

}  // namespace

void mls_move_dedicated_clear_and_preset(mls_node* r) {
  if (r->db_type != DBRT_DFFE) return;
  const SecondaryBits clr = secondary_bits(r, MLS_CLR), pre = secondary_bits(r, MLS_PRE);
  const bool clear_was_dedicated = (r->rdf_flags & clr.on_register) != 0;
  const bool preset_was_dedicated = (r->rdf_flags & pre.on_register) != 0;
  r->rdf_flags &= ~(clr.on_register | pre.on_register);
  // The dedicated signal now at input i stays dedicated where the device
  // takes one there in its polarity; elsewhere it is an ordinary input
  // (the push was allowed only where that input takes logic).
  auto mark = [r](int i, const SecondaryBits& bits) {
    mls_node* s = r->terms[i].node;
    const ddf_port* e = dedicated_entry(r, i);
    if (s == nullptr || s->db_type != DBRT_INPUT || e == nullptr || !(e->w[5] & 0x60) ||
        !takes_dedicated_polarity(r, i, e))
      return;
    r->rdf_flags |= bits.on_register;
    s->rdf_flags |= bits.on_pin;
  };
  if (clear_was_dedicated) mark(MLS_PRE, pre);
  if (preset_was_dedicated) mark(MLS_CLR, clr);
}

// --- Locations and names -------------------------------------------------------------------------------

mls_node* mls_locate(mls_node* node) {
  const std::int32_t id = node->src_id;
  if (db_is_valid_record(id) && db_get_net_desc(id) != 0) db_locate(id);
  return node;
}

char* mls_node_name(char* buffer, const mls_node* node) {
  buffer[0] = '\0';
  if (db_is_valid_record(node->src_id)) db_get_hpath_of_primitive(buffer, node->src_id);
  if (buffer[0] == '\0') mls_short_name(node, buffer);
  return buffer;
}

char* mls_locate_name(mls_node* node, char* buffer) {
  mls_locate(node);
  return mls_node_name(buffer, node);
}

void mls_msg_node(msg_id id, mls_node* node) {
  char name[MLS_NAME_BUFFER];
  mls_msg(id, mls_locate_name(node, name));
}

void mls_msg_nodes(msg_id id, mls_node* first, mls_node* second, mls_node* third) {
  Names names;
  name_all(names, {first, second, third});
  mls_msg(id, names.text[0], names.text[1], names.text[2]);
}

void mls_set_support_flags(const mls_support_set* support, std::uint32_t flags) {
  for (int i = 0; i < support->count; ++i)
    if (support->nodes[i] != nullptr) support->nodes[i]->flags |= flags;
}

void mls_clear_support_flags(const mls_support_set* support, std::uint32_t flags) {
  for (int i = 0; i < support->count; ++i)
    if (support->nodes[i] != nullptr) support->nodes[i]->flags &= ~flags;
}

// --- Marking --------------------------------------------------------------------------------------------

int mls_mark_io_pins(int value) {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (is_type(n, {DBRT_BIDIR, DBRT_OUTPUT, DBRT_TRI, DBRT_OPNDRN})) n->flags |= MLS_NF_PIN;
  return value;
}

int mls_mark_hard_buffers(int value) {
  const bool lut = mls_is_lut_device();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    mark_by_type(n, lut);
  }
  return value;
}

int mls_io_no_duplicate(int value) {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN)) || n->db_type == DBRT_INPUT) continue;
    if (n->term_count > 0 && n->terms[0].node != nullptr) n->terms[0].node->flags |= MLS_NF_NO_DUP;
  }
  return value;
}

// --- Checks ---------------------------------------------------------------------------------------------

void mls_check_network() { mls_check_tri_buffers(); }

void mls_check_tri_buffers() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~(MLS_NF_MARK | MLS_NF_DONE);
    n->fanout_list = nullptr;
  }
  check_inverted_open_drains();
  check_bidir_drivers();
  check_tri_users();
}

void mls_read_back_bidir_pins() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (n->db_type == DBRT_BIDIR && mls_is_tri_or_opndrn(n->terms[0].node)) n->terms[0].node->flags |= MLS_NF_MARK;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type != DBRT_OUTPUT) continue;
    for (int i = 0; i < n->term_count; ++i) {
      mls_charge(1);
      const mls_node* d = n->terms[i].node;
      if (mls_is_tri_or_opndrn(d) && (d->flags & MLS_NF_MARK)) read_back_through_cell(n, i);
    }
  }
  mls_clear_all_node_flags(MLS_NF_MARK);
}

void mls_push_back_not_on_tri() {
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if (!mls_is_output_pin(p) || !mls_is_inverted(p->terms[0]) || p->terms[0].node == nullptr) continue;
    mls_node* d = p->terms[0].node;
    if (d->db_type == DBRT_OPNDRN || mls_is_tri_node_from_opndrn(d)) {
      Names names;
      name_all(names, {d, p});
      mls_msg(MLS_E_INVERTED_OPEN_DRAIN, names.text[0], names.text[1]);
    } else if (d->db_type == DBRT_TRI) {
      d->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
    }
  }
  mls_resolve_active_low_nodes();
}

void mls_mark_secondary_inputs() {
  struct Use {
    mls_node* r;
    int i;
    mls_node* s;
  };
  mls_clear_all_node_flags(MLS_NF_MARK);
  std::vector<Use> uses;
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!has_secondary_inputs(r)) continue;
    for (int i = 1; i < r->term_count; ++i) {
      mls_charge(2);
      if (mls_node* s = follow_globals(&r->terms[i])) uses.push_back({r, i, s});
    }
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
    return line_order(secondary_bits(a.r, a.i).on_pin) < line_order(secondary_bits(b.r, b.i).on_pin);
  });
  for (const Use& u : uses) check_dedicated_input(u.r, u.i, u.s);
}

// --- Pin drivers ------------------------------------------------------------------------------------------

int mls_buffer_io_pins(int value) {
  mls_compute_module_fanout();
  mls_point_tri_to_pin();
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next)
    if ((p->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN)) && p->db_type != DBRT_INPUT) mls_buffer_io_pin(p);
  return value;
}

void mls_buffer_io_pin(mls_node* pin) {
  mls_charge(8);
  if ((pin->flags & MLS_NF_DONE) || pin->term_count == 0 || pin->terms[0].node == nullptr) return;
  const mls_node* ref = mls_is_tri_or_opndrn(pin) ? pin->tri_pin : pin;
  mls_node* m = pin->terms[0].node;
  const bool own =
      (ref != nullptr && m->dual_io == ref) ||
      (mls_is_tri_or_opndrn(m) && m->tri_pin != nullptr && (m->tri_pin == pin || m->tri_pin == pin->dual_io));
  const bool needs_buffer = !own && (is_type(m, {DBRT_INPUT, DBRT_BIDIR, DBRT_OUTPUT}) ||
                                     (m->flags & (MLS_NF_PERIPHERAL | MLS_NF_MARK)) ||
                                     (mls_is_tri_or_opndrn(m) && m->db_type == pin->db_type));
  if (needs_buffer) m = insert_pin_buffer(pin, m);
  m->flags |= MLS_NF_MARK;
  if (mls_is_lut_device()) {
    set_suffix(m, 'o');
    make_hard(m, MLS_NF_KEEP | MLS_NF_NO_DUP);
    mls_set_term_flags(&pin->terms[0], MLS_TF_LUT_INPUT);
    mls_clear_support_table(&pin->support);
    mls_add_node_to_support(m, &pin->support);
  }
  pin->flags |= MLS_NF_DONE;
}

void mls_duplicate_io_fanin() {
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_MARK2);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_duplicate_io_node(n);
  mls_push_back_not_on_tri();
}

void mls_duplicate_io_node(mls_node* pin) {
  mls_charge(4);
  if (!(pin->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN)) || pin->db_type == DBRT_INPUT) return;
  if (pin->term_count == 0 || pin->terms[0].node == nullptr) return;
  mls_node* m = pin->terms[0].node;
  const bool kept = is_type(m, {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR, DBRT_RAM_SLICE}) ||
                    (m->flags & MLS_NF_ABSORB) || m->cascade_in != nullptr || m->carry_in != nullptr ||
                    m->carry_out != nullptr || m->cascade_out != nullptr ||
                    (!mls_is_output_pin(pin) && ((m->flags & MLS_NF_PERIPHERAL) || mls_is_tri_or_opndrn(m)));
  // Every macrocell register powers up low: a copy of a register or latch
  // for a pin that reads it in the other polarity than another pin would
  // be inverted by push-back and power up apart from the first (the pin
  // shows the complement wrong until the register loads).  Such a pin
  // reads the register itself.
  const bool apart = !mls_is_lut_device() && (mls_is_a_ff(m) || m->db_type == DBRT_LATCH) &&
                     mls_pin_reads(m, !mls_is_inverted(pin->terms[0]));
  if (!kept && !apart) {
    if (m->flags & MLS_NF_MARK) {
      mls_node* d = nullptr;
      if (mls_is_lut_device()) {
        d = mls_duplicate_node(m);
        mls_duplicate_cone(d);
        const mls_term replacement{0, d};
        mls_change_tree(d, m, &replacement);
        mls_change_tree(pin, m, &replacement);
        d->flags &= ~MLS_NF_PERIPHERAL;
      } else {
        d = mls_duplicate_term_node(&pin->terms[0]);
      }
      if (mls_is_tri_or_opndrn(d)) d->tri_pin = pin;
      mls_duplicate_io_node(d);
      d->flags |= MLS_NF_NO_DUP;
    }
    m->flags |= MLS_NF_MARK;
  }
  set_suffix(m, 'o');
  m->flags |= MLS_NF_NO_DUP;
}

int mls_duplicate_all_lut_cones(int value) {
  mls_sort_by_dag_order();
  mls_clear_all_node_flags(MLS_NF_MARK2);
  std::vector<mls_node*> order;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) order.push_back(n);
  for (auto n = order.rbegin(); n != order.rend(); ++n)
    if (mls_is_module(*n)) mls_duplicate_cone(*n);
  return value;
}

void mls_duplicate_cone(mls_node* node) {
  mls_set_support_flags(&node->support, MLS_NF_MARK2);
  if (node->cascade_in != nullptr) node->cascade_in->flags |= MLS_NF_MARK2;
  mls_duplicate_cone_recurse(node, 0);
  mls_clear_support_flags(&node->support, MLS_NF_MARK2);
  node->flags &= ~MLS_NF_MARK2;
  if (node->cascade_in != nullptr) node->cascade_in->flags &= ~MLS_NF_MARK2;
}

void mls_duplicate_cone_recurse(mls_node* node, int copying) {
  struct Frame {
    mls_node* node;
    int next;
    int copying;
  };
  std::vector<Frame> stack{{node, 0, copying}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= mls_terms_followed(f.node)) {
      stack.pop_back();
      continue;
    }
    mls_charge(2);
    mls_term* t = &f.node->terms[f.next++];
    mls_node* n = t->node;
    if (n == nullptr || (n->flags & MLS_NF_MARK2)) continue;
    if (n->flags & MLS_NF_FIXED) mls_internal_error("mlsdup", __LINE__);
    if (n->fanout > 1 || mls_is_module(n)) f.copying = 1;
    mls_node* reached = f.copying ? mls_duplicate_term_node(t) : n;
    reached->flags &= ~(MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE | MLS_NF_CARRY | MLS_NF_CARRY_REDUCED);
    cut_chain_links(reached);
    stack.push_back({reached, 0, f.copying});
  }
}
