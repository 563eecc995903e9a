// Memory blocks and the RAM device model.  Each memory block of the netlist
// is cut into slices, one data bit over a range of addresses, each simulated
// by one RAM device.  This unit builds the blocks from the netlist's memory
// table, keeps their contents as levels, evaluates the RAM device (reads,
// writes, the data-through path, unknown addresses and write enables, timing
// checks), lets single memory cells be shown in the channel file like nodes,
// and moves contents by block name and through the memory section of the
// initialization file.

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simw/sim_model.h"

using namespace sim_model;

// Owns all block and slice storage. sim_slice_map_array holds raw pointers to the slices in here,
// so the slice vectors must not be resized or replaced once sim_create_rams has filled that map.
std::vector<sim_ram_block> sim_ram_bank;
// Indexed by slice_id. Ids are handed out from 0 in block, row, column order, so the id is also
// the position in this array.
std::vector<sim_slice_map_entry> sim_slice_map_array;
// One flag per block, indexed by block_index. A nonzero flag makes the next sim_init_ram_slices
// keep that block's contents instead of loading them from the netlist; that call then clears the
// flags, so they hold for one initialization.
std::vector<int> sim_user_initialized_ram_contents;
int sim_ram_already_initialized = 0;

namespace {

const char* const kUnit = "simram";
// The RAM device decodes 16 address lines: no slice covers more addresses.
constexpr std::uint32_t kMaxSliceAddresses = 1u << 16;
constexpr int kAddressLines = 16;
// Pins count from 1 while input() counts from 0: data is pin 1 and input(0), write enable is pin 2
// and input(1), and address line k is pin 3 + k and input(2 + k).
constexpr std::uint32_t kDataPin = 1, kWritePin = 2, kFirstAddressPin = 3;

int invalid_memory_table() {
  sim_error(SIM_F_INVALID_FILE, sim_netlist_file);
  return SIM_BAD_MODEL_DATA;
}

// Builds the slices of block b of the netlist.
int read_slices(sna_handle handle, std::uint16_t b, sim_ram_block& block, std::uint32_t* next_id) {
  int kind = 0, mode = 0, config = 0;
  std::uint16_t components = 0;
  if (sna_get_ram_component(handle, b, &kind) != SNA_OK ||
      sna_get_component_count(handle, b, &components) != SNA_OK ||
      sna_get_ram_mode(handle, b, &mode) != SNA_OK || sna_get_ram_config(handle, b, &config) != SNA_OK)
    return SIM_LIBRARY_FAILED;
  // A block of flip-flops is simulated by its flip-flops: it has no slices.
  if (kind != SNF_RAM_SLICES) return SIM_OK;
  // The components must form full rows of one slice per data bit: 16 components at width 8 give 2
  // rows, while 15 are rejected. The zero test comes first because the remainder by zero is
  // undefined.
  if (block.width == 0 || components % block.width != 0) return invalid_memory_table();
  block.slice_count = components;
  const std::uint32_t rows = components / block.width;
  block.slices.resize(rows);
  for (std::uint32_t row = 0; row < rows; ++row) {
    block.slices[row].resize(block.width);
    for (std::uint32_t column = 0; column < block.width; ++column) {
      snf_ram_slice info{};
      if (sna_get_slice_info(handle, b, row, column, &info) != SNA_OK) return SIM_LIBRARY_FAILED;
      // last < first is tested before the subtraction, which is unsigned and would wrap. A range
      // of 0 to 65535 differs by 65535 and passes; one address more is refused. Keeping last below
      // depth also means that loops running up to last cannot wrap around.
      if (info.last < info.first || info.last - info.first >= kMaxSliceAddresses ||
          info.last >= block.depth || info.device == 0 || info.device >= sim_device_count)
        return invalid_memory_table();
      sim_ram_slice& s = block.slices[row][column];
      s.slice_id = (*next_id)++;
      s.device = info.device;
      s.mode = mode;
      s.config = config;
      s.first = info.first;
      s.last = info.last;
      // The contents are indexed from the start of the slice, not of the block: in a slice
      // covering 256 to 511, block address 300 is index 44.
      s.contents.assign(info.last - info.first + 1, SIM_LEVEL_X);
      // One empty pointer per cell; a cell gets an object only when sim_mark_cell_as_observable
      // asks for it.
      s.observed.resize(info.last - info.first + 1);
    }
  }
  return SIM_OK;
}

std::uint32_t slice_size(const sim_ram_slice& s) { return s.last - s.first + 1; }

// Gives null for an id outside the map, which the read, write and evaluation functions turn into X
// or no action.
sim_ram_slice* slice_by_id(std::uint32_t id) {
  return id < sim_slice_map_array.size() ? sim_slice_map_array[id].slice : nullptr;
}

// Puts the slice in the state before any activity. write_phase is 0 before any write edge, 2 while
// a write is active and 1 after it ended; cycle_kind becomes 2 when a write ends and 1 at the next
// address change outside a write. The address last + 1 stands for an unknown one: it is never
// below the slice size, so it names no cell.
void reset_dynamic_state(sim_ram_slice& s) {
  s.write_phase = 0;
  s.cycle_kind = 0;
  s.address = s.last + 1;
  s.data_level = s.we_level = LX;
  s.r0_level = s.r1_level = s.r2_level = s.r3_level = LX;
  s.address_time = s.we_time = s.data_time = 0;
}

// Fills each slice from the netlist: all zeros, all ones or a value per cell. A slice whose
// contents cannot be fetched becomes X as a whole and does not stop the initialization.
void load_initial_contents(sna_handle handle, std::uint16_t b, sim_ram_block& block) {
  std::vector<std::int16_t> levels;
  for (std::uint32_t row = 0; row < block.slices.size(); ++row) {
    for (std::uint32_t column = 0; column < block.width; ++column) {
      sim_ram_slice& s = block.slices[row][column];
      // Refilled for each slice, so that a cell the library leaves unset reads as X and not as a
      // value of the slice before.
      levels.assign(slice_size(s), LX);
      int kind = 0;
      if (sna_get_slice_contents(handle, b, row, column, &kind, levels.data()) != SNA_OK) kind = -1;
      for (std::uint32_t i = 0; i < slice_size(s); ++i) {
        const logic_level stored = levels[i] == L0 || levels[i] == L1 ? levels[i] : LX;
        s.contents[i] = kind == SNF_RAM_ALL_ZEROS  ? L0
                        : kind == SNF_RAM_ALL_ONES ? L1
                        : kind == SNF_RAM_VALUES   ? stored
                                                   : LX;
      }
    }
  }
}

// The slice of a block's column whose addresses hold address.
sim_ram_slice* slice_holding(sim_ram_block& block, std::uint32_t address, std::uint32_t bit) {
  for (auto& row : block.slices)
    if (bit < row.size() && row[bit].first <= address && address <= row[bit].last) return &row[bit];
  return nullptr;
}

// The name every message of a RAM device shows for its memory.
std::string display_name(const sim_model_data_rec* m, const sim_ram_slice& s) {
  const std::string& block = sim_slice_map_array[s.slice_id].name;
  std::string name = sim_node_name_text(output_pin(m));
  if (name.empty()) return block;
  name.resize(name.size() >= 2 ? name.size() - 2 : 0);
  return name.find('|') == std::string::npos ? block + "|" + name : name;
}

// The context of one evaluation of a RAM device.
struct RamEval {
  sim_model_data_rec* m;
  sim_ram_slice& s;
  logic_level lines[kAddressLines];
  bool known_address;
  mutable std::string memory_name;  // made when a message needs it

  const char* memory() const {
    if (memory_name.empty()) memory_name = display_name(m, s);
    return memory_name.c_str();
  }
  std::string now_text() const { return sim_time_text(sim_current_time); }
  std::uint32_t line_pin(int line) const {
    return pin(m, kFirstAddressPin + static_cast<std::uint32_t>(line));
  }
  // Reports a RAM warning located at node.
  void warn_at(std::uint32_t node) const { sim_locate_node(node, sim_current_time, 0); }
  // True when less than interval has passed since then, so a true result means a timing violation.
  // With then at 100 and an interval of 25, time 120 gives true and time 125 gives false.
  bool since(sim_time then, sim_time interval) const {
    return !sim_ram_safe_diff(sim_current_time, then, interval);
  }
  // The address line the timing messages name.
  int changed_line() const { return sim_detect_addr_line_change(s.address, lines, s); }
  logic_level stored() const { return known_address ? sim_ram_perform_read(s.slice_id, s.address) : LX; }
  // Stores the current data level. Under an unknown write enable the write may or may not happen,
  // so the cell keeps its level only if the data equals it: a stored 1 with data 1 stays 1, with
  // data 0 it becomes X.
  void write(std::uint32_t address) const {
    logic_level level = s.data_level;
    if (s.we_level == LX && level != sim_ram_perform_read(s.slice_id, address)) level = LX;
    sim_ram_perform_write(s.slice_id, address, level, sim_current_time);
  }
};

void address_warning(const RamEval& e, msg_id id) {
  const int line = e.changed_line();
  const std::string number = " " + std::to_string(line);
  e.warn_at(e.line_pin(line));
  sim_model_message(id, e.now_text().c_str(), "address", number.c_str(),
                    sim_node_name_text(e.line_pin(line)).c_str(), e.memory());
}

void data_warning(const RamEval& e, msg_id id) {
  e.warn_at(pin(e.m, kDataPin));
  sim_model_message(id, e.now_text().c_str(), "data", "", sim_node_name_text(pin(e.m, kDataPin)).c_str(),
                    e.memory());
}

void write_during_write_warning(const RamEval& e, std::uint32_t at) {
  const int line = e.changed_line();
  e.warn_at(at);
  sim_model_message(SIM_W_RAM_ADDRESS_CHANGE, line, sim_node_name_text(e.line_pin(line)).c_str(),
                    e.now_text().c_str(), e.memory());
}

// Handles the write enable going to 0: checks the timing, stores the data and schedules the stored
// level on the R2 path. The time fields still hold the previous changes, because sim_eval_ram
// updates them last; we_time is therefore the start of the pulse here.
void end_of_write(RamEval& e, bool address_changed) {
  sim_model_data_rec* m = e.m;
  sim_ram_slice& s = e.s;
  const bool checks = (sim_options & SIM_OPT_SETUP_HOLD) && !sim_initializing;
  if (checks && e.since(s.data_time, param(m, 6))) data_warning(e, SIM_W_RAM_SETUP);
  // The pulse width and the address time before it are checked only in mode 0. The pulse width is
  // checked even without SIM_OPT_SETUP_HOLD, unlike the other checks here.
  if (s.mode == 0 && !sim_initializing) {
    if (e.since(s.we_time, param(m, 8))) {
      e.warn_at(pin(m, kWritePin));
      sim_model_message(SIM_W_RAM_WRITE_PULSE, e.now_text().c_str(), e.memory());
    }
    if (checks && e.since(s.address_time, param(m, 8) + param(m, 4)))
      write_during_write_warning(e, pin(m, kWritePin));
  }
  // During initialization the contents stay as loaded, and an unknown address names no cell to
  // write.
  if (!sim_initializing && e.known_address) e.write(s.address);
  s.cycle_kind = 2;
  s.write_phase = 1;
  // When the address changed at the same time, address_changed_step follows and, with write_phase
  // now 1, schedules the read of the new address through R1 instead.
  if (!address_changed) put(m, 3, buried_pin(m, 2), e.stored(), sim_current_time + param(m, 2));
}

// Step 5.2; true when R3 was given a result.
bool start_of_write(RamEval& e) {
  sim_model_data_rec* m = e.m;
  sim_ram_slice& s = e.s;
  s.write_phase = 2;
  if (s.cycle_kind == 0) s.cycle_kind = 1;
  if ((sim_options & SIM_OPT_SETUP_HOLD) && !sim_initializing && e.since(s.address_time, param(m, 4)))
    address_warning(e, SIM_W_RAM_SETUP);
  // Only config 1 has the data-through path, on which the data being written also appears at the
  // output.
  if (s.config != 1) return false;
  put(m, 4, buried_pin(m, 3), s.data_level, sim_current_time + param(m, 3));
  // Scheduled even when R3 already holds the level.
  if (known(s.data_level)) buried(3).projected_level = invert(s.data_level);
  return true;
}

void address_changed_step(RamEval& e) {
  sim_model_data_rec* m = e.m;
  sim_ram_slice& s = e.s;
  const bool checks = (sim_options & SIM_OPT_SETUP_HOLD) && !sim_initializing;
  // Outside a write an address change is a read: the stored level is scheduled on the R1 path
  // after param 1, and is X for an unknown address.
  if (s.write_phase != 2) {
    put(m, 2, buried_pin(m, 1), e.stored(), sim_current_time + param(m, 1));
    if (checks && s.cycle_kind == 2) {
      // The address must have stood for setup, pulse and hold together. With 5, 20 and 3 that is
      // 28: an address set at 100 and changed at 125 draws the warning, one changed at 128 does
      // not.
      if (e.since(s.address_time, param(m, 4) + param(m, 8) + param(m, 5))) {
        e.warn_at(e.line_pin(e.changed_line()));
        sim_model_message(SIM_W_RAM_CYCLE, "WRITE", e.now_text().c_str(), e.memory());
      }
      if (e.since(s.we_time, param(m, 5))) address_warning(e, SIM_W_RAM_HOLD);
    }
    // Ends the write cycle, so the two checks above run only for the first address change after a
    // write.
    s.cycle_kind = 1;
    return;
  }
  if (sim_initializing || !e.known_address) return;
  e.write(s.address);
  if (sim_options & SIM_OPT_SETUP_HOLD) write_during_write_warning(e, e.line_pin(e.changed_line()));
}

void data_changed_step(RamEval& e) {
  sim_model_data_rec* m = e.m;
  sim_ram_slice& s = e.s;
  const bool checks = (sim_options & SIM_OPT_SETUP_HOLD) && !sim_initializing && s.cycle_kind == 2;
  if (s.write_phase == 2) {
    // The new data is stored at once, not only when the write ends, so the cell follows the data
    // while the write is active.
    if (!sim_initializing && e.known_address) e.write(s.address);
    // With the data-through path the new data must also travel to the output, after the same delay
    // as at the start of the write.
    if (s.config == 1) put(m, 4, buried_pin(m, 3), s.data_level, sim_current_time + param(m, 3));
    if (checks && e.since(s.data_time, param(m, 6) + param(m, 7))) {
      e.warn_at(pin(m, kDataPin));
      sim_model_message(SIM_W_RAM_DATA_WINDOW, e.now_text().c_str(), e.memory());
    }
    return;
  }
  if (checks && e.since(s.we_time, param(m, 7))) data_warning(e, SIM_W_RAM_HOLD);
}

// A buried pin that changed now to a level it had not seen.
bool buried_changed(int k, logic_level* recorded) {
  const sim_node_data& r = buried(k);
  if (r.last_change != sim_current_time || r.level == *recorded) return false;
  *recorded = r.level;
  return true;
}

// Carries results through two stages: a change on R1, R2 or R3 schedules R0 after the common delay
// param 0, and a change on R0 drives the output pin without further delay.
void buried_step(RamEval& e, bool r3_given) {
  sim_model_data_rec* m = e.m;
  sim_ram_slice& s = e.s;
  const sim_time out = sim_current_time + param(m, 0);
  // buried_changed stands first in the condition so that the recorded R3 level is updated even
  // when the path is closed; with the tests swapped, short-circuiting would leave it behind.
  if (buried_changed(3, &s.r3_level) && s.config == 1 && s.write_phase == 2)
    put(m, 1, buried_pin(m, 0), s.r3_level, out);
  if (buried_changed(2, &s.r2_level)) put(m, 1, buried_pin(m, 0), s.r2_level, out);
  if (buried_changed(1, &s.r1_level)) put(m, 1, buried_pin(m, 0), s.r1_level, out);
  if (!buried_changed(0, &s.r0_level)) return;
  const logic_level level = s.r0_level;
  put(m, 0, output_pin(m), level, sim_current_time, &output());
  // Once the output has a new level, the path pins are drawn to it as well, so that the next
  // result on either path shows up as a change. Recording the level first keeps these changes from
  // being sent to R0 again.
  s.r1_level = s.r2_level = level;
  put(m, 2, buried_pin(m, 1), level, sim_current_time);
  put(m, 3, buried_pin(m, 2), level, sim_current_time);
  // R3 is left alone if this evaluation has just scheduled written data on it; the level set here
  // would compete with that result.
  if (s.config == 1 && !r3_given) {
    s.r3_level = level;
    put(m, 4, buried_pin(m, 3), level, sim_current_time);
  }
}

}  // namespace

// --- Building and life cycle -----------------------------------------------------------------

int sim_create_rams(sna_handle handle) {
  // Drops an earlier bank first, so a second call rebuilds from nothing and the ids start at 0
  // again.
  sim_destroy_ram();
  std::uint16_t count = 0;
  if (sna_get_ram_count(handle, &count) != SNA_OK) return SIM_LIBRARY_FAILED;
  if (count == 0) return SIM_OK;
  std::uint32_t next_id = 0;
  int r = SIM_OK;
  try {
    sim_ram_bank.resize(count);
    for (std::uint16_t b = 0; b < count && r == SIM_OK; ++b) {
      sim_ram_block& block = sim_ram_bank[b];
      char name[SNA_MAX_NAME + 1] = "";
      if (sna_get_ram_info(handle, b, name, &block.depth, &block.width) != SNA_OK) {
        r = SIM_LIBRARY_FAILED;
        break;
      }
      block.name = name;
      block.block_index = b;
      r = read_slices(handle, b, block, &next_id);
    }
    if (r == SIM_OK) {
      // The map is filled only after all blocks are built, when the slice vectors have their final
      // size and the number of ids is known.
      sim_slice_map_array.resize(next_id);
      for (sim_ram_block& block : sim_ram_bank)
        for (auto& row : block.slices)
          for (sim_ram_slice& s : row) sim_slice_map_array[s.slice_id] = sim_slice_map_entry{block.name, &s};
      sim_user_initialized_ram_contents.assign(count, 0);
    }
  } catch (const std::bad_alloc&) {
    r = SIM_OUT_OF_MEMORY;
  }
  // A failure leaves no partly built bank: the containers are all emptied before the code is
  // returned.
  if (r != SIM_OK) sim_destroy_ram();
  return r;
}

// Resets the running state of each slice, but loads contents only for blocks without a user flag.
// The library is read under the netlist lock.
int sim_init_ram_slices() {
  if (sim_ram_bank.empty()) return SIM_OK;
  {
    sim_netlist_lock lock;
    for (sim_ram_block& block : sim_ram_bank) {
      for (auto& row : block.slices)
        for (sim_ram_slice& s : row) reset_dynamic_state(s);
      if (!sim_user_initialized_ram_contents[block.block_index])
        load_initial_contents(sim_snf_handle, block.block_index, block);
    }
  }
  sim_set_user_init_ram_flags(0);
  sim_ram_already_initialized = 1;
  return SIM_OK;
}

// Prepares a new run without touching the contents. The change times return to 0, and each
// observed cell takes its level from the contents and starts its output buffer anew at
// sim_start_time.
int sim_reset_ram_state() {
  for (sim_ram_block& block : sim_ram_bank) {
    for (auto& row : block.slices) {
      for (sim_ram_slice& s : row) {
        s.address_time = s.we_time = s.data_time = 0;
        for (std::uint32_t i = 0; i < s.observed.size(); ++i) {
          sim_observed_cell* cell = s.observed[i].get();
          if (cell == nullptr) continue;
          cell->node_data.level = cell->node_data.projected_level = s.contents[i];
          cell->node_data.last_change = sim_start_time;
          const std::size_t buffer = static_cast<std::size_t>(cell->node_data.channel_index);
          // Buffer 0 means the cell has no output buffer. A negative channel_index becomes a huge
          // value in the conversion to size_t and is skipped by the upper bound.
          if (buffer == 0 || buffer >= sim_output_transitions.size()) continue;
          sim_output_buffer& out = sim_output_transitions[buffer];
          out.count = 0;
          out.segment_start = sim_start_time;
          out.transitions[0] = sca_transition(0, s.contents[i]);
        }
      }
    }
  }
  return SIM_OK;
}

// Swapping with empty vectors releases the memory, which clear() would not have to do. The map
// goes together with the bank because its pointers lead into it.
void sim_destroy_ram() {
  std::vector<sim_ram_block>().swap(sim_ram_bank);
  std::vector<sim_slice_map_entry>().swap(sim_slice_map_array);
  std::vector<int>().swap(sim_user_initialized_ram_contents);
}

int sim_ram_count() { return static_cast<int>(sim_ram_bank.size()); }

void sim_set_user_init_ram_flags(int flag) {
  std::fill(sim_user_initialized_ram_contents.begin(), sim_user_initialized_ram_contents.end(), flag);
}

// Searches the map from the start, so its cost grows with the number of slices. After an internal
// error it returns 0, which is also the id of the first slice.
std::uint32_t sim_map_device_id_to_slice_id(std::uint32_t device) {
  for (const sim_slice_map_entry& e : sim_slice_map_array)
    if (e.slice->device == device) return e.slice->slice_id;
  sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_map_device_id_to_slice_id");
  return 0;
}

// --- Cell access -----------------------------------------------------------------------------

logic_level sim_ram_perform_read(std::uint32_t slice, std::uint32_t index) {
  const sim_ram_slice* s = slice_by_id(slice);
  return s != nullptr && index < s->contents.size() ? s->contents[index] : LX;
}

void sim_ram_perform_write(std::uint32_t slice, std::uint32_t index, logic_level level, sim_time time) {
  sim_ram_slice* s = slice_by_id(slice);
  if (s == nullptr) return;
  // The unknown address (recorded as last + 1) writes nothing.
  if (index >= s->contents.size()) {
    if (index != s->last + 1 && index != s->contents.size())
      sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_ram_perform_write");
    return;
  }
  s->contents[index] = level;
  sim_observed_cell* cell = s->observed[index].get();
  if (cell == nullptr) return;
  sim_node_data& node = cell->node_data;
  // The output is recorded before node.level is overwritten, as the comparison needs the old
  // level. A write of the same level records no transition but still moves last_change.
  if (level != node.level) sim_record_output(&node, node.channel_index, level, time);
  node.level = node.projected_level = level;
  node.last_change = time;
}

bool sim_convert_address_to_decimal(const logic_level* levels, int count, std::uint32_t* address) {
  std::uint32_t value = 0;
  for (int k = 0; k < count; ++k) {
    if (!known(levels[k])) return false;
    if (levels[k] == L1) value |= 1u << k;
  }
  *address = value;
  return true;
}

// Returns the lowest line whose level is unknown, or -1 when all are known.
int sim_detect_x_on_addr(const logic_level* levels) {
  for (int k = 0; k < kAddressLines; ++k)
    if (!known(levels[k])) return k;
  return -1;
}

int sim_detect_addr_line_change(std::uint32_t address, const logic_level* levels,
                                const sim_ram_slice& slice) {
  if (address > slice.last) return 0;
  for (int k = 0; k < kAddressLines; ++k)
    if (levels[k] != static_cast<logic_level>((address >> k) & 1u)) return k;
  return 0;
}

bool sim_ram_safe_diff(sim_time t1, sim_time t0, sim_time interval) { return t1 - t0 >= interval; }

// --- The RAM device --------------------------------------------------------------------------

void sim_eval_ram(sim_model_data_rec* m) {
  sim_ram_slice* slice = slice_by_id(*static_cast<const std::uint32_t*>(m->model_data));
  if (slice == nullptr) return;
  sim_ram_slice& s = *slice;
  RamEval e{m, s, {}, false, ""};
  for (int k = 0; k < kAddressLines; ++k) e.lines[k] = input(2 + k).level;
  // 1. Nothing changes unless a later step says so.
  put(m, 0, output_pin(m), output().projected_level, sim_current_time, &output());
  for (int k = 0; k < 4; ++k)
    put(m, k + 1, buried_pin(m, static_cast<std::uint32_t>(k)), buried(k).projected_level, sim_current_time);
  // 2. Data.
  const logic_level data = input(0).level;
  const bool data_changed = data != s.data_level;
  if (data_changed) s.data_level = data;
  // 3. Write enable.
  const logic_level we = input(1).level;
  bool end_edge = false, start_edge = false;
  if (we != s.we_level) {
    end_edge = we == L0;
    // An unknown write enable counts as active. Going from 0 to X therefore starts a write, and a
    // later move from X to 1 continues it; only during initialization does X to 1 count as a
    // start. Any change to 0 ends the write.
    start_edge = we != L0 && (s.we_level == L0 || (s.we_level == LX && sim_initializing));
    if (we == LX && !sim_initializing) {
      e.warn_at(pin(m, kWritePin));
      sim_model_message(SIM_W_RAM_WRITE_ENABLE_X, e.now_text().c_str(), e.memory());
    }
    s.we_level = we;
  }
  // 4. Address.
  std::uint32_t decoded = 0;
  e.known_address = sim_convert_address_to_decimal(e.lines, kAddressLines, &decoded);
  if (!e.known_address) {
    decoded = s.last + 1;
    if (!sim_initializing) {
      const int line = sim_detect_x_on_addr(e.lines);
      e.warn_at(e.line_pin(line));
      sim_error(SIM_E_RAM_ADDRESS_X, e.now_text().c_str(), line, sim_node_name_text(e.line_pin(line)).c_str(),
                e.memory());
    }
  }
  // An unknown address counts as changed in each evaluation, since the lines may have moved
  // without the recorded value last + 1 showing it.
  const bool address_changed = decoded != s.address || !e.known_address;
  s.address = decoded;
  // A known address beyond the slice skips steps 5 to 7, while an unknown one goes through them
  // with X as the stored level. Example: a slice of 256 cells handles addresses 0 to 255 only.
  const bool in_range = !e.known_address || decoded < slice_size(s);
  // 5 to 7.
  bool r3_given = false;
  if (in_range && end_edge) end_of_write(e, address_changed);
  if (in_range && start_edge) r3_given = start_of_write(e);
  if (in_range && address_changed) address_changed_step(e);
  if (in_range && data_changed) data_changed_step(e);
  // 8. The buried pins.
  buried_step(e, r3_given);
  // 9. Times.
  if (end_edge || start_edge) s.we_time = sim_current_time;
  if (address_changed) s.address_time = sim_current_time;
  if (data_changed) s.data_time = sim_current_time;
}

// --- Contents by block name ------------------------------------------------------------------

sim_ram_block* sim_locate_ram(const char* name) {
  for (sim_ram_block& block : sim_ram_bank)
    if (block.name == name) return &block;
  return nullptr;
}

// Gives one row per address of the block, each as wide as the block. Returns 1 when found and 0
// when not, not a SIM_ code. Cells that no slice covers stay X, which for a flip-flop block means
// all of them.
int sim_get_ram_contents(const char* name, std::vector<std::vector<logic_level>>* rows, int msb_first) {
  sim_ram_block* block = sim_locate_ram(name);
  if (block == nullptr) return 0;
  rows->assign(block->depth, std::vector<logic_level>(block->width, LX));
  for (auto& row : block->slices) {
    for (std::uint32_t c = 0; c < row.size(); ++c) {
      const sim_ram_slice& s = row[c];
      // Column c is data bit c. With msb_first and width 8, bit 0 lands at position 7 and bit 7 at
      // position 0; sim_set_ram_contents uses the same mapping, so the two are inverse.
      const std::uint32_t position = msb_first ? block->width - 1 - c : c;
      for (std::uint32_t a = s.first; a <= s.last && a < block->depth; ++a)
        (*rows)[a][position] = s.contents[a - s.first];
    }
  }
  return 1;
}

// Cells outside the given rows keep their contents, so rows may be fewer or shorter than the
// block. The levels go straight into the slices, without sim_ram_perform_write; observed cells
// follow only at sim_reset_ram_state.
int sim_set_ram_contents(const char* name, const std::vector<std::vector<logic_level>>& rows, int msb_first) {
  sim_ram_block* block = sim_locate_ram(name);
  if (block == nullptr) return SIM_INTERNAL;
  for (auto& row : block->slices) {
    for (std::uint32_t c = 0; c < row.size(); ++c) {
      sim_ram_slice& s = row[c];
      const std::uint32_t position = msb_first ? block->width - 1 - c : c;
      for (std::uint32_t a = s.first; a <= s.last && a < rows.size(); ++a)
        if (position < rows[a].size()) s.contents[a - s.first] = rows[a][position];
    }
  }
  return SIM_OK;
}

// --- Observed cells --------------------------------------------------------------------------

bool sim_ram_cell(const char* name, std::string* block, std::uint32_t* address, std::uint32_t* bit) {
  const std::size_t length = std::strlen(name);
  for (const sim_ram_block& b : sim_ram_bank) {
    const std::size_t n = b.name.size();
    if (n == 0 || n >= length || b.name.compare(0, n, name, n) != 0 || name[n] < '0' || name[n] > '9')
      continue;
    std::uint64_t a = 0, c = 0;
    std::size_t i = n;
    // The bound on a stops the loop before the 64-bit value can overflow. A digit then left over
    // fails the test for '_', and a value too large for the block fails the depth test.
    for (; i < length && name[i] >= '0' && name[i] <= '9' && a <= 0xFFFFFFFFu; ++i)
      a = a * 10 + (name[i] - '0');
    if (i >= length || name[i] != '_' || i + 1 >= length) return false;
    for (++i; i < length && name[i] >= '0' && name[i] <= '9' && c <= 0xFFFFu; ++i)
      c = c * 10 + (name[i] - '0');
    if (i != length || a >= b.depth || c >= b.width) return false;
    *block = b.name;
    *address = static_cast<std::uint32_t>(a);
    *bit = static_cast<std::uint32_t>(c);
    return true;
  }
  return false;
}

// The cell object is owned by its slice and replaces one already there. Its number is counter + 1,
// so a counter of 0 gives pseudo node 1, and its level starts at the present contents.
int sim_mark_cell_as_observable(const std::string& block, std::uint32_t address, std::uint32_t bit,
                                int buffer, std::uint32_t counter) {
  sim_ram_block* b = sim_locate_ram(block.c_str());
  sim_ram_slice* s = b != nullptr ? slice_holding(*b, address, bit) : nullptr;
  if (s == nullptr) return SIM_INTERNAL;
  try {
    auto cell = std::make_unique<sim_observed_cell>();
    cell->pseudo_node = counter + 1;
    cell->node_data.channel_index = static_cast<std::int16_t>(buffer);
    cell->node_data.level = cell->node_data.projected_level = s->contents[address - s->first];
    s->observed[address - s->first] = std::move(cell);
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  return SIM_OK;
}

// Searches the cells of all slices, so it is slow on large memories. The pointer stays valid only
// until the cell is marked again, cleared or destroyed with the bank.
sim_node_data* sim_ram_get_pseudo_node_data(std::uint32_t pseudo_node) {
  for (sim_ram_block& block : sim_ram_bank)
    for (auto& row : block.slices)
      for (sim_ram_slice& s : row)
        for (auto& cell : s.observed)
          if (cell != nullptr && cell->pseudo_node == pseudo_node) return &cell->node_data;
  sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_ram_get_pseudo_node_data");
  return nullptr;
}

void sim_clear_observed_ram_cells() {
  for (sim_ram_block& block : sim_ram_bank)
    for (auto& row : block.slices)
      for (sim_ram_slice& s : row)
        for (auto& cell : s.observed) cell.reset();
}

// --- The initialization file's memory section ------------------------------------------------

int sim_write_ram_contents(std::FILE* file) {
  // The section's marker line. sim_read_ram_contents does not expect it and would take it for a
  // block name, so the file must stand behind this line when reading starts.
  std::fprintf(file, "* ***\n");
  std::vector<std::vector<logic_level>> rows;
  for (const sim_ram_block& block : sim_ram_bank) {
    // Words are written with the highest bit first: "0011" in a block of width 4 sets bits 1 and
    // 0.
    if (!sim_get_ram_contents(block.name.c_str(), &rows, 1)) {
      sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_write_ram_contents");
      return SIM_LIBRARY_FAILED;
    }
    std::fprintf(file, "%s\t%" PRIu32 "\t%u\n", block.name.c_str(), block.depth,
                 static_cast<unsigned>(block.width));
    for (const auto& word : rows) {
      std::string text;
      for (logic_level l : word) text += l == L0 ? '0' : l == L1 ? '1' : 'X';
      std::fprintf(file, "%s\n", text.c_str());
    }
  }
  return SIM_OK;
}

int sim_read_ram_contents(std::FILE* file) {
  // Each block of the file is matched with the netlist's block of its name;
  // one that the netlist lacks or holds at another size is skipped.
  for (;;) {
    char name[1025] = "";
    unsigned long depth = 0, width = 0;
    // The name may contain spaces, as it runs up to a tab or line end; 1024 characters leave room
    // for the terminator in the array. A tab in the format matches any white space.
    const int got = std::fscanf(file, " %1024[^\t\n]\t%lu\t%lu", name, &depth, &width);
    if (got == EOF || got == 0) break;
    if (got != 3) {
      sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_read_ram_contents");
      return SIM_LIBRARY_FAILED;
    }
    const sim_ram_block* block = nullptr;
    for (const sim_ram_block& b : sim_ram_bank)
      if (b.name == name) block = &b;
    const bool fits = block != nullptr && depth == block->depth && width == block->width;
    if (!fits) sim_warning(SIM_W_SIF_MEMORY_SKIPPED, name);
    // The rows are collected first and stored only when the block is complete, so a block cut
    // short leaves the memory of that name unchanged. Blocks read before it have already been
    // stored.
    std::vector<std::vector<logic_level>> rows;
    for (unsigned long a = 0; a < depth; ++a) {
      std::string word;
      int c = std::fgetc(file);
      while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = std::fgetc(file);
      for (; c != EOF && c != '\n' && c != '\r' && c != ' ' && c != '\t'; c = std::fgetc(file))
        word += static_cast<char>(c);
      // White space is skipped above, so an empty word means that the file ended before all rows
      // were read.
      if (word.empty()) {
        sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_read_ram_contents");
        return SIM_LIBRARY_FAILED;
      }
      // The words of a skipped block are still read, one per address, so that the next header is
      // found at the right place.
      if (!fits) continue;
      std::vector<logic_level> levels(width, LX);
      // A short word leaves its remaining bits at X, and characters beyond the width are ignored.
      for (std::size_t i = 0; i < width && i < word.size(); ++i)
        levels[i] = word[i] == '0' ? L0 : word[i] == '1' ? L1 : LX;
      rows.push_back(std::move(levels));
    }
    if (fits) {
      if (int r = sim_set_ram_contents(name, rows, 1); r != SIM_OK) return r;
    }
  }
  // Set for all blocks, and only after the whole section was read, so that the next
  // sim_init_ram_slices does not replace these contents with those of the netlist.
  sim_set_user_init_ram_flags(1);
  return SIM_OK;
}
