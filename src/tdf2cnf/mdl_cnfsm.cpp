// State machines in the netlist: per machine its state values, its states
// (with the transition conditions the logic network computed), its state
// bits, the list of its bits and the machine record with its clock, reset
// and enable; then a record for every state named in a comparison with a
// machine declared elsewhere.  Which bit holds what is left to the logic
// synthesizer that reads the netlist.

#include <new>

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_phases.h"

// Writes the records of a state machine bottom up, because a record can name another only by an id
// that is already known. write_machine walks the members once: states and state bits are written
// as they are met, while inputs go straight into the machine image held in memory. The bit list
// follows, and the machine record comes last and points to it. The transition conditions and input
// signals are read from prev_pass_value, which must be filled in before these functions run.
std::int32_t* mdl_machine_bits_ptr = nullptr;

namespace {

constexpr int kOutputStub = -1;

// Array symbols and symbols without a record type produce no record of their own.
bool is_machine_member(const mdl_symbol* s) { return !s->flags2.is_array && s->db_type != 0; }

int count_state_bits(const mdl_symbol* machine) {
  int bits = 0;
  for (const mdl_symbol* s = machine->next_sub_symbol; s != nullptr; s = s->next_sub_symbol) {
    if (is_machine_member(s) && s->db_type == DBRT_STATE_BIT) ++bits;
  }
  return bits;
}

// The width of the widest state encoding; 0 when no state has one.
int encoding_width(const mdl_symbol* machine) {
  int width = 0;
  for (const mdl_symbol* s = machine->next_sub_symbol; s != nullptr; s = s->next_sub_symbol) {
    if (!is_machine_member(s) || s->db_type != DBRT_STATE || s->value == nullptr) continue;
    const int w = mdl_constant_width(s->value->string.text);
    if (w > width) width = w;
  }
  return width;
}

// Takes the address of the symbol's own string, so the symbol has to stay in place during the
// call.
std::uint32_t pool_index(mdl_symbol* symbol) {
  return static_cast<std::uint32_t>(mdl_cnf_symbol_index(&symbol->string));
}

void fill_group_head(db_group* group, const mdl_symbol* owner, int count) {
  group->line = owner->def_location.line;
  group->col = owner->def_location.column;
  group->count = count;
}

void connect_machine_input(mdl_symbol* port, db_machine* machine) {
  const int k = db_stub_index(DBRT_MACHINE, port->string.text);
  // Rejects the output stub along with any lower index, which would otherwise write in front of
  // the source array.
  if (k <= kOutputStub) {
    mdl_internal_error();
    return;
  }
  machine->source[k] = port->prev_pass_value;
}

void write_machine(mdl_symbol* machine) {
  // Counted ahead of the walk, since the bit list is allocated at its final size. The test here
  // must stay the same as in the loop below, or entries would run past the end.
  const int bits = count_state_bits(machine);
  const int width = encoding_width(machine);
  const std::size_t words = sizeof(db_group) / 4 + static_cast<std::size_t>(bits) + 1;
  // The parentheses zero the block. The list is one entry longer than the number of bits, and that
  // last entry stays 0.
  mdl_machine_bits_ptr = new (std::nothrow) std::int32_t[words]();
  if (mdl_machine_bits_ptr == nullptr) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  auto* list = reinterpret_cast<db_group*>(mdl_machine_bits_ptr);
  list->h.type = DBRT_MACHINE_BITS;
  fill_group_head(list, machine, bits + 1);
  list->symbol = pool_index(machine);
  std::int32_t* entries = mdl_machine_bits_ptr + sizeof(db_group) / 4;
  mdl_cnf_image image(DBRT_MACHINE, sizeof(db_machine));
  auto* record = image.as<db_machine>();
  int next_bit = 0;
  for (mdl_symbol* s = machine->next_sub_symbol; s != nullptr; s = s->next_sub_symbol) {
    mdl_yield_step();
    if (!is_machine_member(s)) continue;
    if (s->db_type == DBRT_STATE) {
      const int id = mdl_write_cnf_state(s, width);
      // The first state written becomes the reset state, so the order of the members matters.
      if (record->reset_state == 0) record->reset_state = id;
    } else if (s->db_type == DBRT_STATE_BIT) {
      // The id is noted before the bit is written, which holds only while mdl_write_cnf_state_bit
      // writes exactly one record and the bit's comes first.
      entries[next_bit++] = mdl_next_cnf_record_id;
      mdl_write_cnf_state_bit(s);
    } else {
      connect_machine_input(s, record);
    }
  }
  // Set this late because the states and bits above used up record ids; the list takes the next
  // one.
  list->net_id = mdl_next_cnf_record_id;
  record->machine_bits = mdl_write_cnf_record(mdl_machine_bits_ptr, static_cast<int>(words * 4));
  mdl_cnf_node_head(image, machine->def_location);
  record->n.symbol = pool_index(machine);
  machine->cnf_id = image.write();
  delete[] mdl_machine_bits_ptr;
  mdl_machine_bits_ptr = nullptr;
}

}  // namespace

void mdl_write_cnf_state_machines() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    // A prototype only describes a machine, so it gets no records here.
    if (v->db_type == DBRT_MACHINE && !v->flags.prototype) write_machine(v);
  }
}

int mdl_write_cnf_state(mdl_symbol* state, int width) {
  // Encoded states are all widened to the machine's widest encoding: with widths 2 and 3 both get
  // 3 bits and a count of 4. A state without an encoding gets an empty value with a count of 1.
  const int bits = state->value != nullptr ? width : 0;
  mdl_cnf_image value(DBRT_STATE_VALUE, sizeof(db_group) + 4 * (static_cast<std::size_t>(bits) + 1));
  auto* group = value.as<db_group>();
  fill_group_head(group, state, bits + 1);
  group->symbol = pool_index(state);
  group->net_id = mdl_next_cnf_record_id;
  if (bits > 0) {
    mdl_id_list* ids = mdl_constant_id_list(state->value->string.text, bits);
    std::int32_t* entries = value.word(sizeof(db_group));
    for (int i = 0; i < bits && ids != nullptr; ++i) entries[i] = ids->id[i].cnf_id;
    mdl_free_id_list(&ids);
  }
  // The value record goes first because the state record stores its id; a state therefore takes
  // two record ids, and the second is the one returned.
  const int value_id = value.write();
  mdl_cnf_image image(DBRT_STATE, sizeof(db_state));
  auto* record = image.as<db_state>();
  mdl_cnf_node_head(image, state->def_location);
  record->n.symbol = pool_index(state);
  record->n.machine = state->parent != nullptr ? state->parent->cnf_id : 0;
  record->tran_eq = state->prev_pass_value;
  record->state_value = value_id;
  state->cnf_id = image.write();
  return state->cnf_id;
}

void mdl_write_cnf_state_bit(mdl_symbol* bit) {
  mdl_cnf_image image(bit->db_type, sizeof(db_state_bit));
  auto* record = image.as<db_state_bit>();
  mdl_cnf_node_head(image, bit->def_location);
  record->n.symbol = pool_index(bit);
  record->n.machine = bit->parent != nullptr ? bit->parent->cnf_id : 0;
  bit->cnf_id = image.write();
}

void mdl_write_cnf_state_refs() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    if (v->db_type != DBRT_STATE_REF) continue;
    mdl_cnf_image image(DBRT_STATE_REF, sizeof(db_state_ref));
    auto* record = image.as<db_state_ref>();
    mdl_cnf_node_head(image, v->def_location);
    record->n.symbol = pool_index(v);
    // The id of the parent is copied as it stands now, so it must be assigned before this function
    // runs.
    record->n.machine = v->parent != nullptr ? v->parent->cnf_id : 0;
    v->cnf_id = image.write();
  }
}

// After a normal run both pointers are already null and this does nothing. It releases whatever is
// left when a run stops halfway, and it can be called more than once.
void mdl_clean_up_state_tables() {
  delete[] mdl_machine_bits_ptr;
  mdl_machine_bits_ptr = nullptr;
  delete[] mdl_state_list;
  mdl_state_list = nullptr;
}
