// Building blocks of the timing netlist: new nodes and devices in the
// netlist being built, their pins, delays and drivers, and the records and
// tables of a resource slot.

#include "simnet/sn_internal.h"

// Node 0 stands for failure. The helpers below accept 0 as node or device and then do nothing, so
// callers can chain them without testing each result.
std::uint32_t sn_new_node() {
  std::uint32_t node = 0;
  if (!sn_sna_error(sna_add_node(&node, SNF_NODE_NONE, SNF_ATTR_BURIED, 0, sn_snf_handle))) return 0;
  return node;
}

std::uint32_t sn_new_device(std::uint32_t type, std::uint32_t delay_count, std::uint32_t pin_count) {
  std::uint32_t device = 0;
  if (!sn_sna_error(
          sna_add_device(type, delay_count, sn_device_delays, pin_count, sn_device_pins, &device, sn_snf_handle)))
    return 0;
  return device;
}

// A pin beyond the count given to sn_new_device is ignored without a message, so that count must
// already cover every pin set later.
void sn_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node) {
  if (device == 0) return;
  snf_device* d = sna_map_device(device, sn_snf_handle);
  if (d != nullptr && pin < d->pin_count()) d->pins()[pin] = node;
}

std::uint32_t sn_get_pin(std::uint32_t device, std::uint32_t pin) {
  if (device == 0) return 0;
  const snf_device* d = sna_map_device(device, sn_snf_handle);
  return d != nullptr && pin < d->pin_count() ? d->pins()[pin] : 0;
}

// Delays are stored unsigned; sn_get_delay casts them back, so a negative value survives the round
// trip.
void sn_set_delay(std::uint32_t device, std::uint32_t index, std::int32_t delay) {
  if (device == 0) return;
  snf_device* d = sna_map_device(device, sn_snf_handle);
  if (d != nullptr && index < d->delay_count) d->delays()[index] = static_cast<std::uint32_t>(delay);
}

std::int32_t sn_get_delay(std::uint32_t device, std::uint32_t index) {
  if (device == 0) return 0;
  const snf_device* d = sna_map_device(device, sn_snf_handle);
  return d != nullptr && index < d->delay_count ? static_cast<std::int32_t>(d->delays()[index]) : 0;
}

// Links both ways: pin 0 of the device is its output node, and the node records the device as its
// driver. sn_driver_of reads only the node's side, so setting pin 0 with sn_set_pin alone would
// leave the node looking undriven.
void sn_drive(std::uint32_t device, std::uint32_t node) {
  if (device == 0 || node == 0) return;
  sn_set_pin(device, 0, node);
  if (snf_node* n = sna_map_node(node, sn_snf_handle); n != nullptr) n->device = device;
}

std::uint32_t sn_driver_of(std::uint32_t node) {
  if (node == 0) return 0;
  const snf_node* n = sna_map_node(node, sn_snf_handle);
  return n != nullptr ? n->device : 0;
}

void sn_mark_node(std::uint32_t node, std::uint8_t type, std::uint8_t attribute) {
  if (snf_node* n = node != 0 ? sna_map_node(node, sn_snf_handle) : nullptr; n != nullptr) {
    n->node_type = type;
    n->node_attribute = attribute;
  }
}

// Pin 0 is the new output node and pin 1 the input, which is why two pins are asked for.
std::uint32_t sn_one_input(std::uint32_t type, std::uint32_t input, std::int32_t delay) {
  const std::uint32_t node = sn_new_node();
  const std::uint32_t device = sn_new_device(type, 1, 2);
  sn_drive(device, node);
  sn_set_pin(device, 1, input);
  sn_set_delay(device, 0, delay);
  return node;
}

db_rdf* sn_rdf(int resource) { return db_rec<db_rdf>(sn_resource[static_cast<std::size_t>(resource)].rdf_id); }

const ddf* sn_ddf_of(int resource) {
  return sn_ddf[static_cast<std::size_t>(sn_resource[static_cast<std::size_t>(resource)].part_index)];
}

std::int32_t sn_tm_part(int part_index, int word) { return sn_timing_model[static_cast<std::size_t>(part_index)][word]; }

std::int32_t sn_tm(int resource, int word) {
  return sn_tm_part(sn_resource[static_cast<std::size_t>(resource)].part_index, word);
}

// Both first and last are included. Each node names the device as its driver although it sits on a
// pin other than 0, so sn_drive, which would overwrite pin 0, is not used here.
void sn_add_internal_nodes(std::uint32_t device, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t pin = first; pin <= last; ++pin) {
    const std::uint32_t n = sn_new_node();
    if (n == 0) return;
    sn_set_pin(device, pin, n);
    if (snf_node* node = sna_map_node(n, sn_snf_handle); node != nullptr) node->device = device;
  }
}
