// Logic implemented in an embedded array: once a subdesign instance and all
// its own subdesigns are in the database, an instance asked to go into an
// embedded array (IMPLEMENT_IN_EAB, or every instance in automatic mode)
// is checked (no bidirectional pins, registers only at its outputs or
// behind its inputs, at most 13 address inputs) and its logic evaluated for
// every combination of its address inputs into a truth table, which the
// memory instance of dbb_eab_mem.cpp then replaces it by.
//
// Registers are paired with the pins they are connected to: address bit k
// of the table is the register behind the k-th address input pin, and
// column j the register that drives the j-th output pin, so that the table
// reads back through the memory's ports as the logic did.

#include <strings.h>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"

// These lists and the table are shared by the steps of one conversion. dbb_eab_allocate_rom_space
// fills them and dbb_eab_cleanup empties them, so they must not be relied on between conversions.
std::vector<std::int32_t> dbb_eab_inputs;
std::vector<std::int32_t> dbb_eab_outputs;
// Indexed by output first, then by address: one column of 2^inputs entries for each connected
// output.
std::vector<std::vector<std::int32_t>> dbb_eab_rom;
// A null set means that side has no registers at all; the checks test the pointer, not an empty
// list.
std::unique_ptr<dbb_eab_register_set> dbb_eab_out_reg;
std::unique_ptr<dbb_eab_register_set> dbb_eab_in_reg;
// dbb_number_of_auto_eab adds up memory bits, not instances: each automatic conversion adds its
// table depth times its outputs.
int dbb_auto_eab = 0, dbb_number_of_auto_eab = 0, dbb_auto_eab_warning_displayed = 0;

namespace {

constexpr int kVarImplementInEab = 274;
constexpr int kMostAddressInputs = 13;
constexpr int kAutoFewestInputs = 7;
constexpr std::int64_t kAutoMostBits = 20480;

constexpr std::uint32_t kOnPath = 0x1;
constexpr std::uint32_t kControlPin = 0x200;
constexpr std::uint32_t kPortTrace = 0x02000000;
// Includes kOnPath and kControlPin but not kPortTrace, which dbb_eab_trace_through_ports takes off
// again before it returns.
constexpr std::uint32_t kCleanUpFlags = 0x1C00021D;

// Register inputs CLK, CLRN, PRN, ENA and the names of their ports.
constexpr int kControlInputs[4] = {2, 3, 4, 5};
// There is no entry for ENA, so the loops that print these names must stop at position 2.
constexpr const char* kControlNames[3] = {"CLK", "CLRN", "PRN"};

bool automatic() { return dbb_auto_eab != 0; }
bool has(std::int32_t id, std::uint32_t flag) { return (db_ptr(id)->flags & flag) != 0; }
void set(std::int32_t id, std::uint32_t flag) { db_ptr(id)->flags |= flag; }

bool is_d_register(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  // A negative id is an inverted reference. A register seen through an inversion therefore does
  // not count as one.
  return id > 0 && (type == DBRT_DFF || type == DBRT_DFFE);
}

std::int32_t netlist_of(std::int32_t desc) { return db_rec<db_net_desc>(desc)->first_record; }

// The pins of the subdesign: the first pin_count pin records after its NETLIST.
std::vector<std::int32_t> subdesign_pins(std::int32_t netlist) {
  std::vector<std::int32_t> pins;
  const std::int32_t wanted = db_rec<db_netlist>(netlist)->pin_count;
  // Stops at the wanted count or at the end of the records, so the list can be shorter than
  // pin_count.
  for (std::int32_t id = dbb_next(netlist); id != 0 && static_cast<std::int32_t>(pins.size()) < wanted;
       id = dbb_next(id))
    if (dbb_is_pin_type(db_ptr(id)->type)) pins.push_back(id);
  return pins;
}

bool connected(std::int32_t pin) { return dbb_is_valid(*db_source(db_ptr(pin), 0)); }

// --- Registers ------------------------------------------------------------------------------

// Adds a register to a set (made for `room` registers on first use); the
// set stays consistent while every register has the first's control pins,
// each an input pin or unconnected.
void join_set(std::unique_ptr<dbb_eab_register_set>& set_ptr, std::int32_t reg, std::size_t room) {
  std::int32_t pins[4] = {};
  bool by_pins = true;
  // The call stands to the left of && so that it runs for all four inputs. The other way round,
  // the first failure would leave the remaining pins at 0.
  for (int k = 0; k < 4; ++k) by_pins = dbb_eab_get_ff_pin(reg, kControlInputs[k], &pins[k]) && by_pins;
  if (!set_ptr) {
    set_ptr = std::make_unique<dbb_eab_register_set>();
    set_ptr->consistent = by_pins ? 1 : 0;
    for (int k = 0; k < 4; ++k) set_ptr->pins[k] = pins[k];
    set_ptr->registers.reserve(room);
  } else {
    // Later registers are compared with the first one only. A missing control input reads as 0, so
    // a register without CLRN does not match one that has it.
    for (int k = 0; k < 4; ++k)
      if (pins[k] != set_ptr->pins[k]) set_ptr->consistent = 0;
    if (!by_pins) set_ptr->consistent = 0;
  }
  set_ptr->registers.push_back(reg);
  // Counts connections, not distinct registers: one that drives two outputs is joined twice, which
  // the comparison with the number of outputs needs.
  set_ptr->ff_count = static_cast<std::uint16_t>(set_ptr->registers.size());
}

// Marks the set's control pins as no address inputs; the number of address
// inputs that remain.
int take_control_pins(const dbb_eab_register_set& set_ref, int inputs) {
  for (std::int32_t pin : set_ref.pins) {
    // The mark keeps a pin from being subtracted twice. With 10 connected inputs and one CLK pin
    // shared by both register sets, the output set leaves 9 and the input set still leaves 9.
    if (!dbb_is_valid(pin) || has(pin, kControlPin)) continue;
    set(pin, kControlPin);
    --inputs;
  }
  return inputs;
}

void locate_pins(const std::vector<std::int32_t>& pins, std::int32_t type) {
  for (std::int32_t pin : pins)
    if (db_ptr(pin)->type == type) db_locate(pin);
}

bool check_for_out_ffs(std::int32_t desc, int outputs) {
  const db_net_desc* nd = db_rec<db_net_desc>(desc);
  for (std::int32_t id = nd->first_record; id < nd->first_record + nd->record_count; ++id) {
    if (dbb_type(id) != DBRT_OUTPUT) continue;
    const std::int32_t reg = dbb_eab_trace_through_ports(*db_source(db_ptr(id), 0));
    // The trace starts at the pin's source, because the pin itself is marked as a boundary and
    // would end the trace at once.
    if (!is_d_register(reg)) continue;
    set(reg, DBB_FLAG_EAB_OUT_REGISTER);
    join_set(dbb_eab_out_reg, reg, static_cast<std::size_t>(outputs));
  }
  // A set whose first register has no connected clock is refused here, before the control pins are
  // compared with the input count.
  if (dbb_eab_out_reg && dbb_eab_out_reg->pins[0] == 0) {
    dbb_trace("Output registers have sourceless or illegal clk");
    return false;
  }
  return true;
}

bool check_for_in_ffs(std::int32_t netlist, int inputs) {
  for (std::int32_t id = dbb_next(netlist); id != 0; id = dbb_next(id)) {
    if (!is_d_register(id)) continue;
    const std::int32_t pin = dbb_eab_trace_through_ports(*db_source(db_ptr(id), 0));
    // Only a register fed straight from one of the subdesign's own inputs qualifies. An inverted
    // path gives a negative result and is left out, as is a register behind logic. DBRF_EAB_IO
    // must be set already, which dbb_eab_get_initial_netlist_size does.
    if (pin <= 0 || dbb_type(pin) != DBRT_INPUT || !has(pin, DBRF_EAB_IO)) continue;
    // One register more than there are remaining inputs means that some input feeds several. The
    // set is full at this point, so those already in it are located before the new one.
    if (dbb_eab_in_reg && dbb_eab_in_reg->ff_count >= inputs) {
      for (std::int32_t reg : dbb_eab_in_reg->registers) {
        db_locate(reg);
        db_locate(dbb_eab_trace_through_ports(*db_source(db_ptr(reg), 0)));
      }
      db_locate(id);
      db_locate(pin);
      dbb_message(kDbbEabInputRegisters);
      return false;
    }
    set(id, DBB_FLAG_EAB_IN_REGISTER);
    join_set(dbb_eab_in_reg, id, static_cast<std::size_t>(inputs));
  }
  if (dbb_eab_in_reg && dbb_eab_in_reg->pins[0] == 0) {
    dbb_trace("Input registers have sourceless or illegal clk");
    return false;
  }
  return true;
}

// The registers that fail one control input, located with what feeds them.
void warn_not_by_pin(const dbb_eab_register_set& s, int position) {
  bool any = false;
  for (std::int32_t reg : s.registers) {
    // The call also locates the offending register and its source, so the loop runs on after the
    // first hit to show them all.
    if (dbb_eab_ctrl_not_fed_by_pin(reg, kControlInputs[position]) == 0) continue;
    any = true;
  }
  if (any) dbb_message(kDbbEabControlNotPin, kControlNames[position]);
}

}  // namespace

// --- Tracing --------------------------------------------------------------------------------

std::int32_t dbb_eab_trace_through_ports(std::int32_t id) {
  std::vector<std::int32_t> marked;
  std::int32_t at = id;
  bool inverted = false;
  std::int32_t result = 0;
  while (true) {
    const std::int32_t a = dbb_abs(at);
    const std::int32_t type = dbb_type(a);
    const bool pin = dbb_is_pin_type(type);
    const bool passes = pin || dbb_is_port_type(type) || type == DBRT_WIRE || type == DBRT_MACHINE_REF;
    // Stops at logic, at an unconnected end, at a pin of the subdesign's boundary, or at a record
    // already passed. The last case ends a loop of wires.
    if (type == 0 || !passes || has(a, kPortTrace) || (pin && has(a, DBRF_EAB_IO))) {
      result = at;
      break;
    }
    set(a, kPortTrace);
    marked.push_back(a);
    // Inversions along the way are counted here, while the final reference keeps its own sign.
    // From -w, where wire w has source -r, one inversion is noted and the end is -r, so the two
    // cancel and r is returned.
    if (at < 0) inverted = !inverted;
    at = *db_source(db_ptr(a), 0);
  }
  // An input pin whose trace leads nowhere stands for itself.
  for (auto m = marked.rbegin(); m != marked.rend(); ++m) {
    db_ptr(*m)->flags &= ~kPortTrace;
    // Going backwards, the first match is the input pin passed last, the one nearest to the dead
    // end.
    if (result == 0 && db_ptr(*m)->type == DBRT_INPUT) result = *m;
  }
  return inverted ? dbb_negate(result) : result;
}

std::int32_t dbb_eab_get_ipin(std::int32_t id) {
  std::vector<std::int32_t> marked;
  std::int32_t at = dbb_abs(id);
  // Simpler than dbb_eab_trace_through_ports: signs are dropped at each step, so the result is a
  // plain id, and machine references end the walk.
  while (true) {
    const std::int32_t type = dbb_type(at);
    const bool pin = dbb_is_pin_type(type);
    const bool passes = pin || dbb_is_port_type(type) || type == DBRT_WIRE;
    if (type == 0 || !passes || has(at, kOnPath) || (pin && has(at, DBRF_EAB_IO))) break;
    set(at, kOnPath);
    marked.push_back(at);
    at = dbb_abs(*db_source(db_ptr(at), 0));
  }
  for (std::int32_t m : marked) db_ptr(m)->flags &= ~kOnPath;
  return at;
}

int dbb_eab_get_ff_pin(std::int32_t reg, int input, std::int32_t* pin) {
  // An input position the register type does not have is treated like an unconnected one.
  const std::int32_t found = input < dbb_input_count(reg) ? dbb_eab_get_ipin(*db_source(db_ptr(reg), input)) : 0;
  *pin = 0;
  // Gives three outcomes: 1 with *pin 0 for nothing connected, 0 with the driver's id when
  // something other than an input pin drives it, and 1 with the pin's id otherwise.
  if (!dbb_is_valid(found)) return 1;
  if (dbb_type(found) != DBRT_INPUT) {
    *pin = found;
    return 0;
  }
  // The walk only ends on an input pin that is marked as boundary; any other input pin would have
  // been passed, so this is a broken invariant.
  if (!has(found, DBRF_EAB_IO)) DBB_INTERNAL();
  // A boundary pin that nothing drives from outside counts as unconnected, and *pin stays 0.
  if (dbb_is_valid(*db_source(db_ptr(found), 0))) *pin = found;
  return 1;
}

int dbb_eab_ctrl_not_fed_by_pin(std::int32_t reg, int input) {
  const std::int32_t found = dbb_eab_get_ipin(*db_source(db_ptr(reg), input));
  if (!dbb_is_valid(found) || dbb_type(found) == DBRT_INPUT) return 0;
  db_locate(reg);
  db_locate(found);
  return 1;
}

int dbb_eab_not_fed_by_same_pin(const dbb_eab_register_set& s, int input) {
  if (s.registers.empty()) return 0;
  std::int32_t first = 0;
  // Without a usable pin on the first register there is nothing to compare with; a driver that is
  // no pin is reported by warn_not_by_pin instead.
  if (!dbb_eab_get_ff_pin(s.registers[0], input, &first) || first == 0) return 0;
  bool any = false;
  for (std::size_t k = 1; k < s.registers.size(); ++k) {
    std::int32_t pin = 0;
    // The return value is not needed: a driver that is no input pin has an id different from the
    // first pin's and so counts as a mismatch.
    dbb_eab_get_ff_pin(s.registers[k], input, &pin);
    if (pin == first) continue;
    db_locate(s.registers[k]);
    if (pin != 0) db_locate(pin);
    any = true;
  }
  if (any) db_locate(first);
  return any ? 1 : 0;
}

void dbb_eab_give_ff_warnings(const dbb_eab_register_set& s) {
  // In automatic mode a refused instance just stays as logic, so the user is not told why.
  if (automatic()) return;
  for (int position = 0; position < 3; ++position) warn_not_by_pin(s, position);
  for (int position = 0; position < 3; ++position)
    if (dbb_eab_not_fed_by_same_pin(s, kControlInputs[position])) dbb_message(kDbbEabControlPins, kControlNames[position]);
}

// --- The checks -----------------------------------------------------------------------------

int dbb_eab_get_initial_netlist_size(std::int32_t desc, int* inputs, int* outputs) {
  *inputs = *outputs = 0;
  bool bidirectional = false;
  for (std::int32_t pin : subdesign_pins(netlist_of(desc))) {
    const std::int32_t type = db_ptr(pin)->type;
    if (type == DBRT_BIDIR) {
      // The scan goes on after a bidirectional pin, so that all of them are located before the
      // refusal.
      db_locate(pin);
      bidirectional = true;
    }
    if (type != DBRT_INPUT && type != DBRT_OUTPUT) continue;
    set(pin, DBRF_EAB_IO);
    // The boundary mark is set before this test because the traces must stop at unconnected pins
    // as well; only the counts leave those out.
    if (!connected(pin)) continue;
    ++(type == DBRT_INPUT ? *inputs : *outputs);
  }
  if (!bidirectional) return 1;
  if (!automatic()) dbb_message(kDbbEabBidir);
  return 0;
}

int dbb_eab_check_for_ffs(std::int32_t desc, int* inputs, int outputs) {
  // Outputs come first because their control pins are taken off the input count, and the input
  // check below compares against that reduced count.
  if (!check_for_out_ffs(desc, outputs)) return 0;
  const std::vector<std::int32_t> pins = subdesign_pins(netlist_of(desc));
  if (dbb_eab_out_reg) {
    *inputs = take_control_pins(*dbb_eab_out_reg, *inputs);
    // Registers at the outputs are all or nothing: once one output has a register, each connected
    // output needs one. A mismatch is turned into an inconsistent set, which the next test
    // refuses.
    if (dbb_eab_out_reg->ff_count != outputs) {
      dbb_eab_out_reg->consistent = 0;
      if (!automatic()) {
        locate_pins(pins, DBRT_OUTPUT);
        dbb_message(kDbbEabNotRegistered, "outputs");
      }
    }
    if (!dbb_eab_out_reg->consistent) {
      dbb_eab_give_ff_warnings(*dbb_eab_out_reg);
      return 0;
    }
  }
  if (!check_for_in_ffs(netlist_of(desc), *inputs)) return 0;
  if (!dbb_eab_in_reg) return 1;
  *inputs = take_control_pins(*dbb_eab_in_reg, *inputs);
  // The same rule for the inputs, counted without control pins: if 2 of 11 connected inputs are
  // control pins, exactly 9 registers are needed.
  if (dbb_eab_in_reg->ff_count != *inputs) {
    if (!automatic()) {
      for (std::int32_t reg : dbb_eab_in_reg->registers) db_locate(reg);
      locate_pins(pins, DBRT_INPUT);
      dbb_message(kDbbEabNotRegistered, "inputs");
    }
    return 0;
  }
  if (!dbb_eab_in_reg->consistent) {
    dbb_eab_give_ff_warnings(*dbb_eab_in_reg);
    return 0;
  }
  return 1;
}

int dbb_eab_check_netlist_size(std::int32_t desc, int inputs) {
  if (inputs <= kMostAddressInputs) return 1;
  if (!automatic()) {
    locate_pins(subdesign_pins(netlist_of(desc)), DBRT_INPUT);
    dbb_message(kDbbEabTooManyInputs, inputs, kMostAddressInputs);
  }
  return 0;
}

int dbb_eab_check_size_for_auto(int inputs, int outputs) {
  if (!automatic()) return 1;
  if (inputs < kAutoFewestInputs) {
    dbb_trace("Too few inputs");
    return 0;
  }
  // A table is counted as at least 256 deep, even for 7 inputs. With 11 inputs, 10 outputs need
  // 2048 * 10 = 20480 bits and just fit, while 11 outputs need 22528 and are refused.
  if ((std::int64_t{1} << std::max(inputs, 8)) * outputs > kAutoMostBits) {
    dbb_trace("Too many Memory Bits");
    return 0;
  }
  return 1;
}

// Pairs each register of a set with the pin it is connected to, in the
// order of the pins; false when a pin has no register of its own.
bool pair_registers(dbb_eab_register_set& s, const std::vector<std::int32_t>& pins, bool outputs) {
  std::vector<std::int32_t> ordered;
  for (std::int32_t pin : pins) {
    std::int32_t found = 0;
    for (std::int32_t reg : s.registers) {
      const std::int32_t traced = outputs ? dbb_eab_trace_through_ports(*db_source(db_ptr(pin), 0))
                                          : dbb_eab_trace_through_ports(*db_source(db_ptr(reg), 0));
      // Compared with the sign, so an inverted connection does not match. One register may be
      // found for several outputs and then stands in the list once for each.
      if ((outputs && traced == reg) || (!outputs && traced == pin)) {
        found = reg;
        break;
      }
    }
    // Equal counts alone do not prove a pairing: two registers behind one pin leave another pin
    // with none, and that is caught here.
    if (found == 0) return false;
    ordered.push_back(found);
  }
  s.registers = ordered;
  return true;
}

int dbb_eab_allocate_rom_space(std::int32_t desc, int* inputs, int outputs) {
  dbb_eab_inputs.clear();
  dbb_eab_outputs.clear();
  for (std::int32_t pin : subdesign_pins(netlist_of(desc))) {
    const std::int32_t type = db_ptr(pin)->type;
    // The order of these lists fixes the address bits and the columns, so registers are paired
    // only after both lists are complete.
    if (type == DBRT_INPUT && connected(pin) && !has(pin, kControlPin)) dbb_eab_inputs.push_back(pin);
    if (type == DBRT_OUTPUT && connected(pin)) dbb_eab_outputs.push_back(pin);
  }
  // A pin that is also a register's control input reads as no address input.
  *inputs = static_cast<int>(dbb_eab_inputs.size());
  if (dbb_eab_in_reg && !pair_registers(*dbb_eab_in_reg, dbb_eab_inputs, false)) {
    if (!automatic()) dbb_message(kDbbEabNotRegistered, "inputs");
    return 0;
  }
  if (dbb_eab_out_reg && !pair_registers(*dbb_eab_out_reg, dbb_eab_outputs, true)) {
    if (!automatic()) dbb_message(kDbbEabNotRegistered, "outputs");
    return 0;
  }
  // Comes after the input count is final, and before the memory for the table is taken.
  if (!dbb_eab_check_size_for_auto(*inputs, outputs)) return 0;
  // The depth doubles with each input, up to 8192 entries per output at 13 inputs.
  // dbb_eab_check_netlist_size has to pass first, as it bounds the shift. All entries start at 0.
  dbb_eab_rom.assign(static_cast<std::size_t>(outputs),
                     std::vector<std::int32_t>(static_cast<std::size_t>(1) << *inputs, 0));
  return 1;
}

// --- Decision and conversion ------------------------------------------------------------------

int dbb_check_if_implement_in_eab(const std::string& path, std::int32_t desc, std::int32_t subnet) {
  // The top-level design, whose path is "|", is never converted as a whole.
  if (dbb_ignore_implement_in_eab || dbb_ignore_logic_options || path == "|") return 0;
  char value[DBB_PATH_SIZE] = "";
  const char* name = acf_sem_get_variable_string(kVarImplementInEab);
  if (name != nullptr) dbb_get_subnet_parameter_value(subnet, name, value);
  // In automatic mode an instance without a setting is converted too; only OFF keeps it out. If
  // the device has no such memory, control falls through, and just an explicit ON leads to the
  // message below.
  if (automatic() && strcasecmp(value, "OFF") != 0 && dbb_device_has_rom) return dbb_map_netlist_to_eab(desc);
  if (strcasecmp(value, "ON") != 0) return 0;
  if (!dbb_device_has_rom) {
    db_locate(subnet);
    dbb_message(kDbbEabNoMemory, dbb_device_family);
    return 0;
  }
  return dbb_map_netlist_to_eab(desc);
}

namespace {

// The steps of a conversion up to the new records; false when refused.
bool convert(std::int32_t desc, int* inputs, int* outputs) {
  // The order is fixed: the first step marks the boundary pins that the register traces stop at,
  // the register checks settle which inputs are addresses, and only then can the size be judged
  // and the table allocated.
  if (!dbb_eab_get_initial_netlist_size(desc, inputs, outputs)) return false;
  if (*outputs == 0) {
    dbb_trace("No connected output: not implemented in an embedded array");
    return false;
  }
  if (!dbb_eab_check_for_ffs(desc, inputs, *outputs)) return false;
  if (!dbb_eab_check_netlist_size(desc, *inputs)) return false;
  if (!dbb_eab_allocate_rom_space(desc, inputs, *outputs)) return false;
  dbb_trace_text("EAB: Computing ROM for inputs and outputs:",
                 (std::to_string(*inputs) + " " + std::to_string(*outputs)).c_str());
  return dbb_eab_compute_rom_contents(*inputs, *outputs) != 0;
}

}  // namespace

int dbb_map_netlist_to_eab(std::int32_t desc) {
  // The first factor is widened so that the whole product is computed in 64 bits.
  const std::int64_t capacity = std::int64_t{dbb_ddf.ram_hdr.ram_columns} * dbb_ddf.ram_hdr.ram_rows *
                                dbb_ddf.ram_hdr.max_bits;
  int inputs = 0, outputs = 0;
  const bool converted = convert(desc, &inputs, &outputs);
  if (converted) {
    // Must run before the cleanup below, which empties the table, the pin lists and the register
    // sets.
    dbb_eab_create_db_records_for_memory(inputs, outputs, desc);
    db_ptr(desc)->flags |= DBB_FLAG_IN_EAB;
    if (automatic()) {
      dbb_number_of_auto_eab += static_cast<int>((std::int64_t{1} << std::max(inputs, 8)) * outputs);
      // Running over the capacity does not undo the conversion; it only gives a warning, and that
      // just once.
      if (dbb_number_of_auto_eab > capacity && !dbb_auto_eab_warning_displayed) {
        dbb_auto_eab_warning_displayed = 1;
        dbb_message(kDbbEabCapacity);
      }
    }
  }
  // Runs after a refusal as well. Otherwise the next instance would join its registers to the old
  // sets and find control pins already marked.
  dbb_eab_cleanup();
  return converted ? 1 : 0;
}

void dbb_eab_cleanup(std::uint32_t also_clear) {
  dbb_eab_rom.clear();
  dbb_eab_inputs.clear();
  dbb_eab_outputs.clear();
  // The sets go back to null, not just empty, because join_set takes null as the sign to record
  // the first register's control pins.
  dbb_eab_out_reg.reset();
  dbb_eab_in_reg.reset();
  db_clear_all_flags(kCleanUpFlags | also_clear);
}
