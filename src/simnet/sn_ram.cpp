// Memory block tracing: every fitted memory slice becomes one RAM device of
// the timing netlist with its part's memory timing, plus the delays, input
// and output registers and write-enable logic around it; each device is
// filed with its logical memory for the netlist's memory table.

#include <algorithm>

#include "simnet/sn_internal.h"

namespace {

// The RAM device has data on pin 1, write enable on pin 2, addresses on pins 3 to 18 and internal
// nodes on 19 to 22. Slots follow another numbering, with the first address in slot 6.
constexpr int kAddressPins = 16, kFirstAddressPin = 3, kFirstAddressSlot = 6;
// Masks for ram_bits. The code that files memories for the memory table tests 0x2 and 0x40 as
// plain numbers, so a change here must be made there too.
constexpr std::uint32_t kRom = 0x2, kDataRegistered = 0x10, kAddressRegistered = 0x20, kWriteRegistered = 0x40,
                        kOutputRegistered = 0x80;

sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }
const db_rdf_ram* ram_of(int resource) { return db_rec<db_rdf_ram>(sn_rdf(resource)->ram_rdf); }
std::uint32_t bits_of(int resource) { return ram_of(resource)->ram_bits; }
std::int32_t model_word(int resource, int word) { return sn_tm(resource, word); }

// Takes an index into the timing model, not a delay value, and looks the delay up for the
// resource's part.
std::uint32_t delay_after(int resource, std::uint32_t node, int word) {
  return sn_one_input(SNF_DELAY, node, model_word(resource, word));
}

// Leaves out nodes that carry no signal of their own, so callers can pass a traced node without
// testing it first.
void name(int form, std::uint32_t node, int resource, int slot, int role) {
  if (sn_node_is_namable(node)) sn_add_ram_node_name(form, node, resource, slot, role);
}

// A DFF of the memory's paths: memory register delays, clear and preset
// inactive, data `data`, clock pin `clock`; its new output node.
std::uint32_t memory_register(int resource, std::uint32_t data, std::uint32_t clock) {
  const std::uint32_t device = sn_new_device(SNF_DFF, 6, 9);
  sn_add_internal_nodes(device, 5, 8);
  sn_add_register_delays(resource, device);
  sn_set_pin(device, 1, data);
  sn_set_pin(device, 2, clock);
  // Both inputs are active low, so the constant 1 keeps them from acting.
  sn_set_pin(device, 3, 1);
  sn_set_pin(device, 4, 1);
  const std::uint32_t q = sn_new_node();
  sn_drive(device, q);
  return q;
}

// Fills the ten delays of the RAM device, whose positions are fixed by the order of the array.
void set_memory_delays(int resource, std::uint32_t device) {
  const std::int32_t taa = model_word(resource, SN_W(TAA)), tdd = model_word(resource, SN_W(TDD)), twr = model_word(resource, SN_W(TWR));
  // The part common to the three access paths goes into delay 0 and the others hold the excess
  // over it. With TAA 12, TWR 8 and TDD 10, m is 8 and the next three delays are 4, 0 and 2.
  // Taking the minimum keeps them from going negative.
  const std::int32_t m = std::min({taa, tdd, twr});
  const std::uint32_t bits = bits_of(resource);
  // A registered address or write control makes the address hold time 0. The data hold time drops
  // to 0 only if the data input is registered as well.
  const bool registered_control = (bits & (kAddressRegistered | kWriteRegistered)) != 0;
  const std::int32_t delays[10] = {m,
                                   taa - m,
                                   twr - m,
                                   tdd - m,
                                   model_word(resource, SN_W(TWASU)),
                                   registered_control ? 0 : model_word(resource, SN_W(TWAH)),
                                   model_word(resource, SN_W(TWDSU)),
                                   registered_control && (bits & kDataRegistered) ? 0 : model_word(resource, SN_W(TWDH)),
                                   model_word(resource, SN_W(TWP)),
                                   model_word(resource, SN_W(TRC))};
  for (std::uint32_t k = 0; k < 10; ++k) sn_set_delay(device, k, delays[k]);
}

// The address inputs: one pin each, the rest tied low; a segment wider
// than the device's 16 address pins is an internal error naming it.
void trace_address(int resource, std::uint32_t device, std::uint32_t clock) {
  // Without a slice record the width is 0 and all sixteen address pins are tied low. With a width
  // of 8, pins 3 to 10 are traced and pins 11 to 18 are tied low.
  const std::int32_t slice = ram_of(resource)->ram_slice_id;
  const int width = slice > 0 ? db_rec<db_ram_slice>(slice)->address_width : 0;
  if (width > kAddressPins) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Memory segment %d has %d address inputs; a RAM device has 16", slice,
                                                width));
    return;
  }
  const std::uint32_t registered = bits_of(resource) & kAddressRegistered;
  for (int i = 0; i < width; ++i) {
    const std::uint32_t a = sn_trace_ram_input(resource, kFirstAddressSlot + i, registered, clock);
    sn_set_pin(device, static_cast<std::uint32_t>(kFirstAddressPin + i), a);
    name(1, a, resource, kFirstAddressSlot + i, -2);
  }
  for (int pin = kFirstAddressPin + width; pin < kFirstAddressPin + kAddressPins; ++pin)
    sn_set_pin(device, static_cast<std::uint32_t>(pin), 2);
}

}  // namespace

int sn_node_is_namable(std::uint32_t node) {
  // The cast lets an all-ones node compare equal to -1. The result also decides whether an input
  // gets a register, in sn_trace_ram_input and sn_create_we_structure.
  const auto id = static_cast<std::int32_t>(node);
  return id != 0 && id != 1 && id != -1 ? 1 : 0;
}

// Synchronous here means that the write controls are registered; registers on data, address or
// output do not count.
int sn_is_synchronous(int resource) { return (bits_of(resource) & kWriteRegistered) != 0 ? 1 : 0; }

// Returns the node that readers of the memory use, behind the output register and output delay.
// The first call builds the device and stores that node; later calls return it.
std::uint32_t sn_trace_ram_slice(int resource) {
  std::uint32_t q = entry(resource).register_feedback;
  // A stored node counts only if something drives it. This keeps a slice with several readers from
  // being built, and filed with its memory, more than once.
  if (q != 0 && sn_driver_of(q) != 0) return q;
  const std::uint32_t be = sn_trace_secondary_input(resource, 4, 4);
  const std::uint32_t we = sn_trace_secondary_input(resource, 3, 3);
  q = sn_new_node();
  const std::uint32_t bits = bits_of(resource);
  std::uint32_t clock = 0;
  // Slot 1 is the input clock and is traced only if an input register needs it; otherwise clock
  // stays 0.
  if (bits & (kDataRegistered | kAddressRegistered | kWriteRegistered))
    clock = sn_add_filter(resource, sn_trace_secondary_input(resource, 1, 1), SN_W(TEABH), SN_W(TEABL));
  const std::uint32_t device = sn_new_device(SNF_RAM, 10, 23);
  if (device == 0) return 0;
  sn_drive(device, q);
  sn_add_internal_nodes(device, 19, 22);
  set_memory_delays(resource, device);
  sn_update_logical_ram_component_array(resource, device);
  if (bits & kRom) {
    // A read-only memory has its write enable held low by the GND node.
    sn_set_pin(device, 2, 2);
  } else {
    const std::uint32_t w = sn_create_we_structure(resource, we, be, clock);
    sn_set_pin(device, 2, w);
    name(1, w, resource, 3, -2);
  }
  // q goes in as the device's own output and comes back as the node behind the output register and
  // delay; d keeps the device's own output.
  const std::uint32_t d = sn_create_ram_output_structure(resource, &q);
  sn_drive(device, d);
  name(1, d, resource, -1, -2);
  // Must be stored before the data and address inputs are traced: a path from the memory's output
  // back to one of them then meets the check at the top and ends there.
  entry(resource).register_feedback = q;
  const std::uint32_t x = sn_trace_ram_input(resource, 0, bits & kDataRegistered, clock);
  name(1, x, resource, 0, -2);
  sn_set_pin(device, 1, x);
  trace_address(resource, device, clock);
  return q;
}

// Traces a data or address input. An unregistered input passes two delays, TIEABDATA1 and TREABFT;
// a registered one passes TIEABDATA2 and then the register.
std::uint32_t sn_trace_ram_input(int resource, int slot, std::uint32_t registered, std::uint32_t clock) {
  const std::uint32_t v = sn_trace_equation_input(resource, slot, 0);
  const std::uint32_t x = delay_after(resource, v, registered ? SN_W(TIEABDATA2) : SN_W(TIEABDATA1));
  name(0, v, resource, slot, -2);
  // An input that is not namable, such as the constant 1, gets no register, as it has no edge to
  // time; it falls through to the TREABFT delay.
  if (registered && sn_node_is_namable(x)) {
    // The clock is delayed afresh for this input, since the caller passes it without TIEABCLK.
    const std::uint32_t c = delay_after(resource, clock, SN_W(TIEABCLK));
    const std::uint32_t y = memory_register(resource, x, c);
    name(2, c, resource, slot, 2);
    name(2, x, resource, slot, 0);
    name(2, y, resource, slot, -1);
    return y;
  }
  return delay_after(resource, x, SN_W(TREABFT));
}

std::uint32_t sn_create_we_structure(int resource, std::uint32_t we, std::uint32_t be, std::uint32_t clock) {
  // One delayed clock serves both control registers and the gate below. Clock is 0 when no input
  // is registered, and then there is nothing to delay.
  if (clock != 0) clock = delay_after(resource, clock, SN_W(TIEABCLK));
  const bool registered = (bits_of(resource) & kWriteRegistered) != 0;
  const int word = registered ? SN_W(TIEABWE2) : SN_W(TIEABWE1);
  // Write enable is input 0 and block enable input 1, in the same order as the slots 3 and 4 used
  // for naming.
  std::uint32_t inputs[2] = {delay_after(resource, we, word), delay_after(resource, be, word)};
  if (registered) {
    const int slots[2] = {3, 4};
    for (int k = 0; k < 2; ++k) {
      if (!sn_node_is_namable(inputs[k])) continue;
      const std::uint32_t out = memory_register(resource, inputs[k], clock);
      name(2, clock, resource, slots[k], 2);
      name(2, inputs[k], resource, slots[k], 0);
      name(2, out, resource, slots[k], -1);
      inputs[k] = out;
    }
  }
  // In the synchronous case the gate has a third input, the inverted clock, so writing happens in
  // the low half of the clock: with both controls at 1 the gate gives 0 while the clock is 1 and 1
  // while it is 0.
  const bool synchronous = sn_is_synchronous(resource) != 0;
  const std::uint32_t gate = sn_new_device(SNF_AND, 1, synchronous ? 4 : 3);
  const std::uint32_t out = sn_new_node();
  sn_drive(gate, out);
  // TREABFT is the feed-through delay of unregistered controls; with registers the path goes
  // through them instead, so the gate adds nothing.
  sn_set_delay(gate, 0, synchronous ? 0 : model_word(resource, SN_W(TREABFT)));
  std::uint32_t pin = 1;
  if (synchronous) sn_set_pin(gate, pin++, sn_one_input(SNF_NOT, clock, 0));
  sn_set_pin(gate, pin++, inputs[0]);
  sn_set_pin(gate, pin, inputs[1]);
  return out;
}

// Replaces *q by the node behind the optional register and the output delay, and returns the node
// that the RAM device itself has to drive.
std::uint32_t sn_create_ram_output_structure(int resource, std::uint32_t* q) {
  const std::uint32_t d = *q;
  const bool registered = (bits_of(resource) & kOutputRegistered) != 0;
  if (registered) {
    const std::uint32_t device = sn_new_device(SNF_DFF, 6, 9);
    sn_add_register_delays(resource, device);
    sn_set_pin(device, 3, 1);
    sn_set_pin(device, 4, 1);
    sn_set_pin(device, 1, d);
    // The output register has its own clock in slot 2, apart from the input registers' clock in
    // slot 1.
    const std::uint32_t k = sn_add_filter(resource, sn_trace_secondary_input(resource, 2, 2), SN_W(TEABH), SN_W(TEABL));
    if (k == 0) sn_internal_error(SN_I_TEXT, "Ram CLKO is DB_NO_ID\n");
    sn_set_pin(device, 2, delay_after(resource, k, SN_W(TIEABCLK)));
    name(2, k, resource, -1, 2);
    name(2, d, resource, -1, 0);
    sn_add_internal_nodes(device, 5, 8);
    *q = sn_new_node();
    sn_drive(device, *q);
    name(2, *q, resource, -1, -1);
  }
  // Without a register the feed-through delay is added to the output delay: TEABOUT 5 and TREABFT
  // 2 make 7, while a registered output has 5.
  const std::int32_t out_delay = model_word(resource, SN_W(TEABOUT)) + (registered ? 0 : model_word(resource, SN_W(TREABFT)));
  *q = sn_one_input(SNF_DELAY, *q, out_delay);
  name(0, *q, resource, -1, -2);
  return d;
}
