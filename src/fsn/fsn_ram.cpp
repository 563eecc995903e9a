// Memories of the functional netlist: each slice of a memory (one data bit
// of one block of addresses) becomes one RAM device with the registers its
// memory's options ask for (data, address, write enable and output), a
// write-enable gate, and names for every node around it.  The slices of each
// memory are gathered so that the netlist's memory table can describe the
// memory as a whole: name, depth, width, mode, configuration, contents and
// which device holds which slice.

#include <algorithm>
#include <cmath>

#include "fsn/fsn_internal.h"

namespace {

// Bits of a memory's ram_bits; they choose the registers, the write gate and the entries in the
// memory table.
constexpr std::uint32_t kRamRom = 0x02;
constexpr std::uint32_t kRamContents = 0x04;
constexpr std::uint32_t kRamDataRegistered = 0x10;
constexpr std::uint32_t kRamAddressRegistered = 0x20;
constexpr std::uint32_t kRamSynchronous = 0x40;
constexpr std::uint32_t kRamOutputRegistered = 0x80;
// Indices into a slice's source array. Address input i is at kSliceA0 + i, so the third address is
// in slot 8.
constexpr int kSliceD = 0, kSliceClki = 1, kSliceClko = 2, kSliceWe = 3, kSliceBe = 4, kSliceA0 = 6;
constexpr int kAddressInputs = 11;
// Pin 0 of the RAM device is its output, 1 the data, 2 the write enable and 3 to 18 the addresses,
// which is why the state pins start at 3 + 16 = 19.
constexpr std::uint32_t kRamPins = 23, kRamDelays = 10, kRamAddressPins = 16;
constexpr std::uint32_t kRamStatePins = 19;  // pins 19 to 22: the model's own state nodes
// kNoRegisterPin is -2 because -1 is already taken by kRegisterQ.
constexpr int kOutputPin = -1, kNoRegisterPin = -2;
constexpr int kRegisterQ = -1, kRegisterD = 0, kRegisterClk = 2;

const db_ram_slice* slice_of(std::int32_t segment) { return db_rec<db_ram_slice>(segment); }

// Null when the parent is not a valid RAM record. ram_bits then gives 0, and the slice is built
// without registers or a clocked write gate.
const db_ram* ram_of(std::int32_t segment) {
  const std::int32_t ram = slice_of(segment)->parent;
  return db_is_valid_record(ram) && db_ptr(ram)->type == DBRT_RAM ? db_rec<db_ram>(ram) : nullptr;
}

std::uint32_t ram_bits(std::int32_t segment) {
  const db_ram* r = ram_of(segment);
  return r != nullptr ? r->ram_bits : 0;
}

std::uint32_t trace_slice_input(std::int32_t segment, int slot) {
  return fsn_trace_source(slice_of(segment)->source[slot]);
}

// Kind 0 goes with nodes at the slice's own inputs and output, 1 with nodes at the RAM device, and
// 2 with the pins of a register.
void name_if_namable(int kind, std::uint32_t node, std::int32_t segment, int slice_pin, int register_pin) {
  if (fsn_node_is_namable(node)) fsn_add_ram_node_name(kind, node, segment, slice_pin, register_pin);
}

// W/67/7 when a memory clock is tied to a constant.
void check_clock(std::int32_t segment, std::uint32_t clock, int letter) {
  // Nodes 1 and 2 are the constants VCC and GND; any other node, or 0, passes without a message.
  if (clock != 1 && clock != 2) return;
  char name[FSN_PATH_SIZE] = "";
  db_get_next_hpath_synonym(0, name, segment, 0);
  fsn_message(FSN_W_RAM_CLOCK_CONSTANT, name, letter, clock == 1 ? "VCC" : "GND");
}

// A DFF_F with clear and preset inactive, clocked by clock, from d; its new
// output node.
std::uint32_t add_register(std::uint32_t d, std::uint32_t clock) {
  const std::uint32_t r = fsn_new_device(SNF_DFF_F, 5);
  // Clear and preset are tied to node 1, VCC, which keeps them inactive.
  fsn_set_pin(r, 3, 1);
  fsn_set_pin(r, 4, 1);
  fsn_set_pin(r, 2, clock);
  fsn_set_pin(r, 1, d);
  const std::uint32_t q = fsn_new_node();
  fsn_drive(r, q);
  return q;
}

std::uint32_t add_delay(std::uint32_t from) {
  const std::uint32_t d = fsn_new_device(SNF_DELAY, 2);
  const std::uint32_t node = fsn_new_node();
  fsn_drive(d, node);
  fsn_set_pin(d, 1, from);
  return node;
}

std::uint32_t new_ram_device() {
  std::uint32_t id = 0;
  // All 23 pins start at node 0 and are filled in by fsn_generate_ram_slice and
  // fsn_trace_ram_slice.
  const std::uint32_t pins[kRamPins] = {};
  if (!fsn_sna_error(sna_add_device(SNF_RAM, kRamDelays, fsn_device_delays, kRamPins, pins, &id, fsn_snf_handle)))
    return 0;
  fsn_id = id;
  return id;
}

// The pointer refers to an entry of the list itself and is dead once fsn_generate_ram_tag clears
// the list.
fsn_logical_ram* logical_ram_of(std::int32_t ram) {
  for (fsn_logical_ram& l : fsn_logical_ram_head)
    if (l.ram == ram) return &l;
  return nullptr;
}

// The slice's slot in its memory's slice array; -1 when outside it.
std::int64_t slot_of(const fsn_logical_ram& l, std::int32_t segment) {
  const std::int64_t row = fsn_get_ram_row(segment), col = fsn_get_ram_col(segment);
  const std::int64_t slot = row * l.width + col;
  // The array has one element more than the memory has slices, and that last one is refused. For 8
  // slices in an array of 9 with width 4, row 1 column 3 gives slot 7, which is accepted, while
  // row 2 column 0 gives slot 8, which is not.
  if (col < 0 || col >= l.width || row < 0 || slot < 0 || slot + 1 >= static_cast<std::int64_t>(l.slices.size()))
    return -1;
  return slot;
}

// The contents rows of a memory from its RAM_CONTENT record; the bytes a
// short record lacks read as 0.
std::vector<std::int16_t> decode_contents(const db_ram* ram, int* kind) {
  // Depth and width must both be positive, which write_contents checks before the call.
  const std::int32_t depth = ram->num_words, width = ram->data_width;
  std::vector<std::int16_t> rows(static_cast<std::size_t>(depth) * static_cast<std::size_t>(width), 0);
  const db_symbols* content = db_rec<db_symbols>(ram->initial_content);
  const std::uint8_t* bytes = db_tail<std::uint8_t>(content);
  // The record's length counts one byte more than is used as contents.
  const std::int64_t available = std::max<std::int64_t>(0, std::int64_t{content->length} - 1);
  // Each word starts on a new byte. At width 9 a word takes 2 bytes, so bit 8 of word 3 is bit 0
  // of byte 3 * 2 + 1 = 7.
  const std::int64_t per_word = (width + 7) / 8;
  // These note which values occur, so that uniform contents can be reported as all ones or all
  // zeros. Missing bytes count as zeros, so a short record is not reported as all ones.
  bool zero = false, one = false;
  for (std::int64_t w = 0; w < depth; ++w)
    for (std::int64_t b = 0; b < width; ++b) {
      const std::int64_t at = w * per_word + b / 8;
      const int v = at < available ? (bytes[at] >> (b % 8)) & 1 : 0;
      rows[static_cast<std::size_t>(w * width + b)] = static_cast<std::int16_t>(v);
      (v != 0 ? one : zero) = true;
    }
  *kind = !zero ? SNF_RAM_ALL_ONES : !one ? SNF_RAM_ALL_ZEROS : SNF_RAM_VALUES;
  return rows;
}

void write_contents(std::uint16_t block, const db_ram* ram) {
  // A memory without the contents bit is explicitly marked as having no values; the error returns
  // below leave the block's contents unset.
  if ((ram->ram_bits & kRamContents) == 0) {
    sna_set_ram_contents(fsn_snf_handle, block, SNF_RAM_NO_VALUES, nullptr);
    return;
  }
  if (ram->initial_content == 0 || !db_is_valid_record(ram->initial_content)) {
    fsn_internal_error(FSN_I_TEXT, "Ram has initialized bit set, but no initial contents");
    return;
  }
  if (db_rec<db_symbols>(ram->initial_content)->length == 0) {
    fsn_internal_error(FSN_I_TEXT, "Content record has a length of 0");
    return;
  }
  if (ram->num_words <= 0 || ram->data_width <= 0) {
    fsn_internal_error(FSN_I_ASSERTION, "ram_data != NULL", "fsnstate", 2018);
    return;
  }
  int kind = SNF_RAM_VALUES;
  const std::vector<std::int16_t> rows = decode_contents(ram, &kind);
  sna_set_ram_contents(fsn_snf_handle, block, kind, rows.data());
}

}  // namespace

// --- Slices ------------------------------------------------------------------------------------

std::uint32_t fsn_generate_ram_slice(std::int32_t segment, std::uint32_t* device) {
  std::int32_t* rdf = fsn_rdf_id_field(segment);
  if (*rdf != 0) {
    *device = fsn_get_device(static_cast<std::uint32_t>(*rdf), segment);
    return static_cast<std::uint32_t>(*rdf);
  }
  const std::uint32_t bits = ram_bits(segment);
  const std::uint32_t be = trace_slice_input(segment, kSliceBe);
  name_if_namable(0, be, segment, kSliceBe, kNoRegisterPin);
  const std::uint32_t we = trace_slice_input(segment, kSliceWe);
  name_if_namable(0, we, segment, kSliceWe, kNoRegisterPin);
  std::uint32_t clock = 0;
  // The input clock is traced when something uses it; otherwise it stays 0. The output register
  // has a clock of its own.
  if ((bits & (kRamDataRegistered | kRamAddressRegistered | kRamSynchronous)) != 0) {
    clock = trace_slice_input(segment, kSliceClki);
    check_clock(segment, clock, 'I');
    // Nodes up to 2 are no node or a constant, and get no name.
    if (clock > 2) fsn_add_ram_node_name(0, clock, segment, kSliceClki, kNoRegisterPin);
  }
  const std::uint32_t out = fsn_new_node();
  const std::uint32_t ram = new_ram_device();
  fsn_drive(ram, out);
  *device = ram;
  // Each state pin gets a new node whose device field is set directly to this RAM. The loop stops
  // at the first node that cannot be made.
  for (std::uint32_t pin = kRamStatePins; pin < kRamPins; ++pin) {
    const std::uint32_t state = fsn_new_node();
    if (state == 0) break;
    fsn_set_pin(ram, pin, state);
    if (snf_node* n = sna_map_node(state, fsn_snf_handle); n != nullptr) n->device = ram;
  }
  fsn_update_logical_ram_component_array(segment, ram);
  fsn_set_pin(ram, 2, fsn_create_we_structure(segment, we, be, clock));
  // Starts as the RAM's own output node and becomes the register's output if the memory has
  // registered outputs. That final node is what gets recorded for the slice.
  std::uint32_t output = out;
  fsn_create_ram_output_structure(segment, &output);
  *fsn_rdf_id_field(segment) = static_cast<std::int32_t>(output);
  return output;
}

int fsn_trace_ram_slice(std::int32_t segment) {
  std::uint32_t device = 0;
  const std::uint32_t out = fsn_generate_ram_slice(segment, &device);
  if (out == 0) return 0;
  const std::uint32_t bits = ram_bits(segment);
  // With an output register, the slice's output is driven by the flip-flop, so the RAM is found
  // one step further back, as the driver of the flip-flop's data pin. Without one it drives the
  // output directly.
  const std::uint32_t ram =
      (bits & kRamOutputRegistered) != 0 ? fsn_driver_of(fsn_get_pin(fsn_driver_of(out), 1)) : fsn_driver_of(out);
  const std::uint32_t clock =
      (bits & (kRamDataRegistered | kRamAddressRegistered)) != 0 ? trace_slice_input(segment, kSliceClki) : 0;
  fsn_set_pin(ram, 1, fsn_trace_ram_input(segment, kSliceD, bits & kRamDataRegistered, clock));
  // The clamp keeps the pins and source slots within range even if the record's width is not.
  const int width = std::clamp(slice_of(segment)->address_width, 0, kAddressInputs);
  for (int i = 0; i < width; ++i)
    fsn_set_pin(ram, static_cast<std::uint32_t>(3 + i),
                fsn_trace_ram_input(segment, kSliceA0 + i, bits & kRamAddressRegistered, clock));
  // Unused address pins are tied to node 2, GND. With 8 address inputs, pins 3 to 10 are traced
  // and 11 to 18 are grounded.
  for (std::uint32_t pin = 3 + static_cast<std::uint32_t>(width); pin < 3 + kRamAddressPins; ++pin) fsn_set_pin(ram, pin, 2);
  return 1;
}

// registered is a masked flag, so any nonzero value counts as set.
std::uint32_t fsn_trace_ram_input(std::int32_t segment, int input_index, int registered, std::uint32_t clock) {
  const std::uint32_t traced = trace_slice_input(segment, input_index);
  name_if_namable(0, traced, segment, input_index, kNoRegisterPin);
  std::uint32_t node = traced;
  // A node that cannot be named goes straight to the RAM, even when a register was asked for.
  if (registered != 0 && fsn_node_is_namable(traced)) {
    // Registered data and addresses reach the RAM through the register and two DELAY devices,
    // while the clock reaches the write enable through a NOT and an AND. Changing either path
    // shifts their timing relative to each other.
    node = add_delay(add_delay(add_register(traced, clock)));
    name_if_namable(2, clock, segment, input_index, kRegisterClk);
    name_if_namable(2, traced, segment, input_index, kRegisterD);
    name_if_namable(2, node, segment, input_index, kRegisterQ);
  }
  name_if_namable(1, node, segment, input_index, kNoRegisterPin);
  return node;
}

std::uint32_t fsn_create_we_structure(std::int32_t segment, std::uint32_t we, std::uint32_t be, std::uint32_t clock) {
  const bool synchronous = (ram_bits(segment) & kRamSynchronous) != 0;
  // The pointers let one loop replace both signals. They refer to this function's own copies, so
  // the caller's values stay as they were.
  std::uint32_t* signals[] = {&we, &be};
  const int slots[] = {kSliceWe, kSliceBe};
  for (int k = 0; synchronous && k < 2; ++k) {
    std::uint32_t& signal = *signals[k];
    if (!fsn_node_is_namable(signal)) continue;
    const std::uint32_t q = add_register(signal, clock);
    name_if_namable(2, clock, segment, slots[k], kRegisterClk);
    name_if_namable(2, signal, segment, slots[k], kRegisterD);
    name_if_namable(2, q, segment, slots[k], kRegisterQ);
    signal = q;
  }
  std::uint32_t gate = 0;
  if (synchronous) {
    // The inverted clock is one of the gate's inputs, so a synchronous memory writes only while
    // the clock is low and both enables are high.
    gate = fsn_new_device(SNF_AND, 4);
    const std::uint32_t inverter = fsn_new_device(SNF_NOT, 2);
    fsn_set_pin(inverter, 1, clock);
    const std::uint32_t low_clock = fsn_new_node();
    fsn_drive(inverter, low_clock);
    fsn_set_pin(gate, 1, low_clock);
    fsn_set_pin(gate, 2, we);
    fsn_set_pin(gate, 3, be);
  } else {
    // Without the synchronous option the two enables alone open the gate, with no register or
    // clock in their path.
    gate = fsn_new_device(SNF_AND, 3);
    fsn_set_pin(gate, 1, we);
    fsn_set_pin(gate, 2, be);
  }
  const std::uint32_t enable = fsn_new_node();
  fsn_drive(gate, enable);
  name_if_namable(1, enable, segment, kSliceWe, kNoRegisterPin);
  return enable;
}

// On entry *output is the RAM's output node; on return it is the node the rest of the design
// should see. The return value is still the RAM's own node.
std::uint32_t fsn_create_ram_output_structure(std::int32_t segment, std::uint32_t* output) {
  const std::uint32_t data = *output;
  // The register is built here step by step, not with add_register, and takes its clock from the
  // slice's output clock slot.
  if ((ram_bits(segment) & kRamOutputRegistered) != 0) {
    const std::uint32_t r = fsn_new_device(SNF_DFF_F, 5);
    fsn_set_pin(r, 3, 1);
    fsn_set_pin(r, 4, 1);
    fsn_set_pin(r, 1, data);
    name_if_namable(1, data, segment, kOutputPin, kNoRegisterPin);
    const std::uint32_t clko = trace_slice_input(segment, kSliceClko);
    fsn_set_pin(r, 2, clko);
    name_if_namable(0, clko, segment, kSliceClko, kNoRegisterPin);
    check_clock(segment, clko, 'O');
    name_if_namable(2, clko, segment, kOutputPin, kRegisterClk);
    name_if_namable(2, data, segment, kOutputPin, kRegisterD);
    const std::uint32_t q = fsn_new_node();
    fsn_drive(r, q);
    *output = q;
    name_if_namable(2, q, segment, kOutputPin, kRegisterQ);
  } else {
    name_if_namable(1, data, segment, kOutputPin, kNoRegisterPin);
  }
  // Without a register this is the same node as data, which is then named both as the RAM's output
  // and as the slice's.
  name_if_namable(0, *output, segment, kOutputPin, kNoRegisterPin);
  return data;
}

// --- The memory table --------------------------------------------------------------------------

std::int64_t fsn_raise_to_power_of_two(std::int64_t n) {
  std::int64_t p = 1;
  while (p < n) p *= 2;
  return p;
}

int fsn_ceiling(float value) {
  // The cast drops the fraction: 2.1 becomes 2, which is less than 2.1, so the result is 3. The
  // value must fit in an int.
  const int whole = static_cast<int>(value);
  return static_cast<float>(whole) < value ? whole + 1 : whole;
}

std::int64_t fsn_get_ram_col(std::int32_t segment) { return slice_of(segment)->bit_number; }

// The block of addresses a slice holds.  Its first address divided by the
// block size: the same row as the last address less one for blocks of two
// words or more, and a row of its own for blocks of one word.
std::int64_t fsn_get_ram_row(std::int32_t segment) {
  const db_ram* ram = ram_of(segment);
  if (ram == nullptr || ram->slices_per_bit <= 0) return 0;
  // With 600 words and 2 slices per bit, 300 is raised to a block size of 512, so a slice starting
  // at address 512 is in row 1.
  const std::int64_t p = fsn_raise_to_power_of_two(ram->num_words / ram->slices_per_bit);
  return std::max<std::int64_t>(0, slice_of(segment)->first_address / p);
}

int fsn_update_logical_ram_component_array(std::int32_t segment, std::uint32_t device) {
  const std::int32_t ram = slice_of(segment)->parent;
  fsn_logical_ram* l = logical_ram_of(ram);
  // The first slice of a memory to be built creates its entry, and later ones just fill in their
  // slot.
  if (l == nullptr) {
    const db_ram* r = ram_of(segment);
    if (r == nullptr || r->count <= 0) {
      fsn_internal_error(FSN_I_ASSERTION, "current->children != NULL", "fsnstate", 1896);
      return 1;
    }
    fsn_logical_ram fresh;
    fresh.ram = ram;
    fresh.mode = (r->ram_bits & kRamSynchronous) != 0 ? 1 : 0;
    fresh.configuration = (r->ram_bits & kRamRom) != 0 ? 2 : 1;
    fresh.depth = r->num_words;
    fresh.width = r->data_width;
    // -1 marks a slot whose device has not been built; fsn_generate_ram_tag looks for it. The size
    // is the record's count, which is one more than the number of slices.
    fresh.slices.assign(static_cast<std::size_t>(r->count), -1);
    fsn_logical_ram_head.push_back(std::move(fresh));
    // The local entry has been moved from, so the slot below must be filled in the stored one.
    l = &fsn_logical_ram_head.back();
  }
  const std::int64_t slot = slot_of(*l, segment);
  if (slot < 0)
    fsn_internal_error(FSN_I_TEXT, "Ram slice lies outside its memory's rows and columns.");
  else
    l->slices[static_cast<std::size_t>(slot)] = device;
  return 1;
}

// Must run after the slices have been built, since it reads their device ids from the gathered
// entries.
int fsn_generate_ram_tag() {
  const std::size_t count = fsn_logical_ram_head.size();
  if (count == 0) return 1;
  sna_create_ram_array(fsn_snf_handle, static_cast<std::uint16_t>(count));
  for (std::size_t j = 0; j < count; ++j) {
    const fsn_logical_ram& l = fsn_logical_ram_head[j];
    const db_ram* ram = db_rec<db_ram>(l.ram);
    const auto block = static_cast<std::uint16_t>(j);
    char name[FSN_PATH_SIZE] = "";
    db_get_default_hpath_of_node(name, l.ram);
    // A memory without a path name is called by its net id, so net 57 becomes \":57\".
    if (name[0] == '\0') std::snprintf(name, sizeof name, ":%d", ram->n.net_id);
    sna_set_ram_info(fsn_snf_handle, block, name, static_cast<std::uint32_t>(l.depth), static_cast<std::uint16_t>(l.width));
    sna_set_ram_component(fsn_snf_handle, block, SNF_RAM_SLICES);
    sna_set_ram_mode(fsn_snf_handle, block, l.mode);
    sna_set_ram_config(fsn_snf_handle, block, l.configuration);
    // The record's count is one more than the slices in its list.
    const std::int32_t slices = ram->count - 1;
    sna_create_component_array(fsn_snf_handle, block, static_cast<std::uint16_t>(slices), SNF_RAM_SLICES);
    write_contents(block, ram);
    const std::int32_t* list = db_tail<std::int32_t>(ram);
    for (std::int32_t n = 0; n < slices; ++n) {
      const std::int32_t s = list[n];
      if (!db_is_valid_record(s) || db_ptr(s)->type != DBRT_RAM_SLICE) continue;
      const std::int64_t slot = slot_of(l, s);
      // A slice outside the rows and columns gets no entry here; building it has already reported
      // the error.
      if (slot < 0) continue;
      const db_ram_slice* rec = slice_of(s);
      const snf_ram_slice info{static_cast<std::uint32_t>(l.slices[static_cast<std::size_t>(slot)]),
                               static_cast<std::uint16_t>(rec->bit_number), static_cast<std::uint32_t>(rec->first_address),
                               static_cast<std::uint32_t>(rec->last_address)};
      sna_set_slice_info(fsn_snf_handle, block, static_cast<std::uint32_t>(fsn_get_ram_row(s)),
                         static_cast<std::uint32_t>(fsn_get_ram_col(s)), &info);
    }
    // Reports a memory once if any slot was left unfilled. The spare last element stays -1 and is
    // kept out of the test.
    for (std::int32_t n = 0; n < slices && n + 1 < static_cast<std::int32_t>(l.slices.size()); ++n)
      if (l.slices[static_cast<std::size_t>(n)] == -1) {
        fsn_internal_error(FSN_I_TEXT, "Ram slice count and traced ram slices don't match.");
        break;
      }
  }
  // Empties the list so that memories already written are not described again by a later call.
  fsn_logical_ram_head.clear();
  return 1;
}
