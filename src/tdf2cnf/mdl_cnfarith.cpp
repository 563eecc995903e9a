// Arithmetic and comparisons in the netlist: +, - and unary - become a
// ripple-carry adder of gates, >, >=, < and <= a serial comparator; or,
// when the design asks for library modules, additions, subtractions and all
// six comparisons are connected to the LPM_ADD_SUB and LPM_COMPARE instances
// semantic analysis made for them.  Soft buffers keep the carry and compare
// chains from collapsing into one large expression, except where an operand
// is (nearly) constant and the other consists of stored signals.

#include <cstring>

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"

namespace {

constexpr int kDontCare = 9;
// A carry or compare result is buffered once it holds this many terms.
constexpr int kChainTerms = 4;

// The terms a carry or compare result holds before it is buffered: 2 in
// the compile's run that cuts the chains (mdl_cut_carries_every_bit), so
// that each carry is one narrow sum over the bit's generate and propagate
// buffers and the carry below, which synthesis opens into its readers where
// they take it and keeps as a cell where they do not; else kChainTerms.
// Cut every fourth term, the carries between cuts are wide sums that every
// sum bit above copies, flattened into cells of their own (a 4-bit adder
// with its carry out once took 19 cells of a 16-macrocell Barrow part,
// where 14 do cut); but cut at every bit, the carry buffers that some
// reader cannot take stay cells of their own (a design filling a
// 48-macrocell part took 51, and a parity under a 4-bit comparison 27
// cells where 23 do uncut).  Neither form is the smaller for every design,
// so the compile weighs them.
int chain_terms() { return mdl_cut_carries_every_bit ? 2 : kChainTerms; }

// A chain holding `terms` terms at a bit: the cut form buffers it here and
// the long one does not, so the netlist depends on the form (noted in both).
void note_chain(int terms) {
  if (terms >= 2 && terms < kChainTerms) mdl_wrote_carry_chain = 1;
}

// The buffers of each bit of a sum (its generate, propagate and sum) and
// of a comparison (whether the bit keeps the result so far): written
// unless the compile's run leaves them out (mdl_operator_bits_unbuffered),
// where synthesis may fold the bits into their readers (a sum bit into
// the register it feeds, a propagate into the carry above) instead of
// giving each a cell of its own.  The carry and compare chains stay
// buffered as chain_terms() cuts them, so no chain grows without bound.
// Neither form is the smaller for every design: the compile weighs them.
bool bit_buffers() {
  mdl_wrote_operator_bits = 1;
  return mdl_operator_bits_unbuffered == 0;
}

bool is_dont_care(int id) { return DB_ABS(id) == kDontCare; }
bool is_fixed(int id) { return id == DB_VCC_ID || id == DB_GND_ID; }

int and2(int a, int b, mdl_location at) { return mdl_write_cnf_logic(DBRT_AND2, a, b, at); }
int or2(int a, int b, mdl_location at) { return mdl_write_cnf_logic(DBRT_OR2, a, b, at); }

// The operands are simple: one (nearly) constant, the other stored signals
// or constants.  A missing left operand (unary minus) is both.
bool operands_simple(const mdl_id_list* left, const mdl_id_list* right) {
  const bool left_mostly = left == nullptr || mdl_is_mostly_constant_ids(left);
  const bool left_stored = left == nullptr || mdl_is_buffered_or_constant_ids(left);
  return (left_mostly && mdl_is_buffered_or_constant_ids(right)) ||
         (left_stored && mdl_is_mostly_constant_ids(right));
}

// The buffer of a signal is always written; it replaces the signal when asked.
int buffered(int id, bool use, mdl_location at) {
  const int buffer = mdl_write_cnf_buffer(id, at);
  return use ? buffer : id;
}

// The first library module made for the operator's place and not taken yet
// in this pass; taken now.
mdl_symbol* take_module(const mdl_tree* node) {
  for (mdl_symbol* m = mdl_first_lpm_symbol; m != nullptr; m = m->next_lpm) {
    if (m->flags.referenced || m->def_location.line != node->location.line ||
        m->def_location.column != node->location.column) {
      continue;
    }
    m->flags.referenced = 1;
    return m;
  }
  return nullptr;
}

mdl_symbol* property_named(mdl_symbol* module, const char* name) {
  for (mdl_symbol* p = module->property; p != nullptr; p = p->property) {
    if (std::strcmp(p->string.cnf_name, name) == 0) return p;
  }
  return nullptr;
}

bool counts_are(const mdl_id_list* list, int n) { return list != nullptr && list->count == n; }

}  // namespace

bool mdl_is_constant_id(const mdl_id_elem& element) { return is_fixed(element.cnf_id); }

bool mdl_is_buffered_id(const mdl_id_elem& element) { return element.id_flags.buffered != 0; }

bool mdl_is_mostly_constant_ids(const mdl_id_list* list) {
  int others = 0;
  bool buffered_other = true;
  for (int i = 0; i < list->count; ++i) {
    if (mdl_is_constant_id(list->id[i])) continue;
    ++others;
    buffered_other = mdl_is_buffered_id(list->id[i]);
  }
  return others == 0 || (others == 1 && buffered_other);
}

bool mdl_is_buffered_or_constant_ids(const mdl_id_list* list) {
  for (int i = 0; i < list->count; ++i) {
    if (!mdl_is_constant_id(list->id[i]) && !mdl_is_buffered_id(list->id[i])) return false;
  }
  return true;
}

mdl_id_list* mdl_do_cnf_arith_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  const int type = node->type;
  if (type != PLUS_OP && type != MINUS_OP && type != UNARY_MINUS_OP) {
    mdl_unexpected_node(node);
    return nullptr;
  }
  const int n = node->width;
  if ((type == UNARY_MINUS_OP) != (left == nullptr) || (left != nullptr && !counts_are(left, n)) ||
      !counts_are(right, n)) {
    mdl_internal_error();
    return nullptr;
  }
  const mdl_location at = node->location;
  mdl_cnf_start_naming(node);
  int carry = type == PLUS_OP ? DB_GND_ID : DB_VCC_ID;
  const bool use = !operands_simple(left, right);
  const bool bits = use && bit_buffers();
  int terms = 1;
  mdl_id_list* result = mdl_alloc_id_list(n);
  for (int i = 0; i < n; ++i) {
    mdl_yield_step();
    const int x = left == nullptr ? DB_GND_ID : left->id[i].cnf_id;
    const int y = type == PLUS_OP ? right->id[i].cnf_id : -right->id[i].cnf_id;
    const int g = buffered(and2(x, y, at), bits, at);
    const int p = buffered(or2(x, y, at), bits, at);
    const int half = mdl_write_cnf_logic(DBRT_NOR2, g, -p, at);
    result->id[i].cnf_id = buffered(mdl_write_cnf_logic(DBRT_XOR, half, carry, at), bits, at);
    result->id[i].id_flags.buffered = bits ? 1 : 0;
    if (i == n - 1) break;
    carry = and2(carry, p, at);
    if (is_fixed(carry)) terms = 1;
    if (mdl_reduce_cnf_logic_id(DBRT_OR2, carry, g) == 0) ++terms;
    carry = or2(carry, g, at);
    if (use) note_chain(terms);
    if (terms >= chain_terms()) {
      carry = buffered(carry, use, at);
      terms = 1;
    }
  }
  mdl_cnf_stop_naming();
  return result;
}

mdl_id_list* mdl_do_cnf_arith_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  const int type = node->type;
  if (type != GE_OP && type != GT_OP && type != LT_OP && type != LE_OP) {
    mdl_unexpected_node(node);
    return nullptr;
  }
  if (left == nullptr || right == nullptr || left->count != right->count) {
    mdl_internal_error();
    return nullptr;
  }
  const mdl_location at = node->location;
  mdl_cnf_start_naming(node);
  int r = type == GE_OP || type == LE_OP ? DB_VCC_ID : DB_GND_ID;
  int terms = 1;
  const bool greater = type == GT_OP || type == GE_OP;
  const bool bits = bit_buffers();
  for (int i = 0; i < left->count; ++i) {
    mdl_yield_step();
    const int a = left->id[i].cnf_id;
    const int b = right->id[i].cnf_id;
    if (is_dont_care(a) || is_dont_care(b)) continue;
    const int x = greater ? a : -a;
    const int y = greater ? -b : b;
    const int decides = and2(x, y, at);
    const int keeps = bits ? mdl_write_cnf_buffered_logic(DBRT_OR2, x, y, at) : or2(x, y, at);
    r = and2(r, keeps, at);
    if (is_fixed(r)) terms = 1;
    if (mdl_reduce_cnf_logic_id(DBRT_OR2, r, decides) == 0) ++terms;
    r = or2(r, decides, at);
    note_chain(terms);
    if (terms >= chain_terms()) {
      r = mdl_write_cnf_buffer(r, at);
      terms = 1;
    }
  }
  mdl_cnf_stop_naming();
  mdl_id_list* result = mdl_alloc_id_list(node->width);
  for (int i = 0; i < result->count; ++i) {
    result->id[i].cnf_id = r;
    result->id[i].id_flags.buffered = terms == 1 ? 1 : 0;
  }
  return result;
}

mdl_id_list* mdl_do_cnf_lpm_arith_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  const int type = node->type;
  if (type != PLUS_OP && type != MINUS_OP) {
    mdl_unexpected_node(node);
    return nullptr;
  }
  const int n = node->width;
  if (!counts_are(left, n) || !counts_are(right, n)) {
    mdl_internal_error();
    return nullptr;
  }
  mdl_symbol* module = take_module(node);
  mdl_symbol* use_wires = module != nullptr ? property_named(module, "USE_WIRES") : nullptr;
  if (use_wires == nullptr) {
    mdl_internal_error();
    return nullptr;
  }
  use_wires->value = mdl_lookup_symbol(operands_simple(left, right) ? "ON" : "OFF");
  // Its name enters the pool now, in the counting pass, though the module's
  // property record writes it only in the next pass: both passes then name
  // the same strings, and the counted lengths hold for the written file.
  mdl_cnf_symbol_index(&use_wires->value->string);
  mdl_symbol* port = module->next_sub_symbol;
  for (int k = 0; k < 2 * n && port != nullptr; ++k, port = port->next_sub_symbol) {
    if (k < n) {
      port->accumulated_value = left->id[k].cnf_id;
    } else {
      const int b = right->id[k - n].cnf_id;
      port->accumulated_value = type == PLUS_OP ? b : -b;
    }
  }
  if (port == nullptr || std::strcmp(port->string.cnf_name, "CIN") != 0) {
    mdl_internal_error();
    return nullptr;
  }
  port->accumulated_value = type == PLUS_OP ? DB_GND_ID : DB_VCC_ID;
  mdl_id_list* result = mdl_alloc_id_list(n);
  for (int i = 0; i < n; ++i) {
    result->id[i].cnf_id = module->cnf_id + 2 * n + 2 + i;
    if (is_dont_care(result->id[i].cnf_id)) mdl_check_failed("DB_ABS(return_id->id[i].cnf_id) != DB_DONT_CARE_ID");
  }
  return result;
}

mdl_id_list* mdl_do_cnf_lpm_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  const int type = node->type;
  int offset = 0;
  bool complement = false;
  switch (type) {
    case EQ_OP: offset = 1; break;
    case NE_OP: offset = 1; complement = true; break;
    case LT_OP: offset = 2; break;
    case GE_OP: offset = 2; complement = true; break;
    case GT_OP: offset = 3; break;
    case LE_OP: offset = 3; complement = true; break;
    default:
      mdl_unexpected_node(node);
      return nullptr;
  }
  if (left == nullptr || right == nullptr || left->count != right->count) {
    mdl_internal_error();
    return nullptr;
  }
  const int n = left->count;
  mdl_symbol* module = take_module(node);
  if (module == nullptr) {
    mdl_check_failed("st_ptr != NULL");
    return nullptr;
  }
  mdl_symbol* port = module->next_sub_symbol;
  for (int k = 0; k < 2 * n && port != nullptr; ++k, port = port->next_sub_symbol) {
    const int i = k % n;
    const bool ignored = is_dont_care(left->id[i].cnf_id) || is_dont_care(right->id[i].cnf_id);
    port->accumulated_value = ignored ? DB_GND_ID : k < n ? left->id[i].cnf_id : right->id[i].cnf_id;
  }
  const int output = module->cnf_id + 2 * n + offset;
  mdl_id_list* result = mdl_alloc_id_list(node->width);
  for (int i = 0; i < result->count; ++i) result->id[i].cnf_id = complement ? -output : output;
  return result;
}
