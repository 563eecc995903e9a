// The simulation netlist in memory: loads the design's SNF through the SNF
// library, gives every node and device a private record, builds what the
// event loop needs (fan-out lists, each device's pin records, the model data
// of every device with its decision tables and look-up masks) and resets it
// between runs.  It also owns the simulator's read lock on the netlist.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_project.h"
#include "simw/sim_internal.h"

// Loads one netlist at a time and turns it into pointer tables, fan-out lists, pin spans and model
// blocks. sim_change_netlists unloads and loads; a load holds the read lock while it builds the
// tables, then lets it go. sim_initialize_netlist builds the run structures in a fixed order: the
// fan-out step checks the devices and totals the pins, and the later steps rely on both. The steps
// share the handle, the counts and the loaded and locked flags of sim_globals. The tables point to
// records obtained from the SNF library, so they are freed before the handle is unloaded.
sim_globals_rec sim_globals{};
sna_handle sim_snf_handle = SNA_NO_HANDLE;
const snf_header* sim_snf_header = nullptr;
char sim_netlist_file[SIM_PATH_SIZE] = "";
std::uint32_t sim_node_count = 0;
std::uint32_t sim_device_count = 0;
// Number of the next tag to try when a TDD device looks for its table; the search starts at 1.
int sim_ddm_tag = 1;
std::vector<sim_node_data*, sim_allocator<sim_node_data*>> sim_node_data_pointers;
// Indexed by device number. The device loops start at 1, so entry 0 is filled but takes no part in
// a run.
std::vector<sim_device_data*, sim_allocator<sim_device_data*>> sim_device_data_pointers;
std::vector<std::int32_t, sim_allocator<std::int32_t>> sim_active_links;

// Types 1 to 29: fixed inputs (0 where the count varies), outputs, buried
// pins and bytes of model data per device.
const sim_device_kind sim_procedure_reference[SIM_DEVICE_TYPES] = {
    {0, 0, 0, 0},                                                            // 0
    {0, 1, 0, 0},  {0, 1, 0, 0}, {4, 1, 4, 8}, {2, 1, 0, 8},  {0, 1, 0, 0},  // AND DELAY DFF LATCH NAND
    {0, 1, 0, 0},  {0, 1, 0, 0}, {2, 1, 2, 0}, {0, 1, 0, 0},  {0, 1, 0, 0},  // NOT OR TRI WAND XOR
    {0, 1, 0, 0},  {5, 1, 5, 8}, {0, 1, 0, 0}, {0, 1, 0, 0},  {2, 1, 0, 0},  // XOR3 DFFE NOR XNOR TRI_F
    {4, 1, 0, 8},  {5, 1, 0, 8}, {5, 1, 0, 8}, {6, 1, 0, 8},  {1, 1, 0, 0},  // DFF_F DFFEF JKFF JKFFE FILTER
    {1, 1, 1, 12}, {0, 1, 0, 8}, {0, 1, 0, 8}, {0, 1, 0, 8},  {0, 1, 0, 8},  // RFDLY BDD TDD CBDD CTDD
    {0, 1, 0, 1},  {0, 1, 0, 0}, {0, 1, 0, 0}, {18, 1, 4, 4},                // LUT3 MUX21 WIRE RAM
    {0, 0, 0, 0},                                                            // 30
};

namespace {

// The two pointer tables, the fan-out cells, the device-node cache and the
// model data of the run structures.
// The fan-out cells of all nodes in one block, each node's cells side by
// side so that walking a list reads neighbouring memory.
std::vector<sim_fanlist_cell, sim_allocator<sim_fanlist_cell>> sim_fanlist_pool;
// Each device's inputs, outputs and buried pointers lead into this array, so it must not
// reallocate once they are set.
std::vector<sim_node_data*, sim_allocator<sim_node_data*>> sim_device_node_pointers;
// All model blocks end to end. Each model_data pointer leads inside, so replacing this array
// leaves those pointers stale until they are set again.
std::vector<std::uint8_t, sim_allocator<std::uint8_t>> sim_device_model_data;

const char* const kUnit = "simnet";

// Fewest input pins a model reads, by device type.
int minimum_inputs(std::uint32_t type) {
  // The listed types have a count of 0 in the reference table or are stated outright; the rest
  // take the table's count, but at least 1. AND, with 0 in the table, thus needs one input and
  // JKFFE six.
  switch (type) {
    case SNF_XOR:
    case SNF_XNOR:
    case SNF_TRI:
    case SNF_TRI_F:
    case SNF_LATCH:
      return 2;
    case SNF_XOR3:
    case SNF_MUX21:
    case SNF_LUT3:
      return 3;
    case SNF_RAM:
      return 18;
    case SNF_TDD:
    case SNF_BDD:
    case SNF_COMPILED_BDD:
    case SNF_COMPILED_TDD:
      return 0;
    default:
      return std::max(1, sim_procedure_reference[type].inputs);
  }
}

// Bytes of the block a device's model keeps, a multiple of 8.
std::size_t model_block_bytes(std::uint32_t type) {
  // Blocks are packed without padding, so a size that is not a multiple of 8 would misalign the
  // devices after it. A type with size 0 gets no block and is passed over by the set-up and reset
  // loops.
  switch (type) {
    case SNF_DFF:
    case SNF_LATCH:
    case SNF_DFFE:
    case SNF_DFF_F:
    case SNF_DFFEF:
    case SNF_JKFF:
    case SNF_JKFFE:
      return sizeof(sim_edge_state);
    case SNF_RFDLY:
      return sizeof(sim_rise_fall_state);
    case SNF_BDD:
    case SNF_TDD:
    case SNF_COMPILED_BDD:
    case SNF_COMPILED_TDD:
      return sizeof(sim_diagram_state);
    case SNF_LUT3:
    case SNF_RAM:
      return 8;
    default:
      return 0;
  }
}

void fail_internal(const char* operation) { sim_report_internal(kUnit, operation); }

int invalid_netlist() {
  sim_error(SIM_F_INVALID_FILE, sim_netlist_file);
  return SIM_BAD_MODEL_DATA;
}

// Releases a handle whose load did not complete.
void drop_handle() {
  // The lock is given back while the handle is still valid, and the pointer tables go before the
  // unload that ends their records.
  if (sim_globals.netlist_locked) sna_end_read(sim_snf_handle);
  sim_globals.netlist_locked = 0;
  sim_free_pointer_tables();
  sim_destroy_ram();
  sim_grp_clear_group_state(1, 0);
  sna_unload_snf(sim_snf_handle);
  sim_snf_handle = SNA_NO_HANDLE;
  sim_snf_header = nullptr;
}

// Turns a library error into a simulator code and reports it. Quiet mode silences only the missing
// file; a bad argument is returned without a message in either mode.
int map_load_failure(sna_error_code code, int quiet) {
  switch (code) {
    case SNA_BAD_ARGUMENT:
      return SIM_LIBRARY_FAILED;
    case SNA_NO_MEMORY:
      sim_error(SIM_S_OUT_OF_MEMORY);
      return SIM_NETLIST_MEMORY;
    case SNA_NO_FILE:
      if (!quiet) sim_error(SIM_S_CANT_OPEN, sim_netlist_file);
      return SIM_NO_FILE;
    case SNA_BAD_VERSION:
      sim_error(SIM_F_BAD_VERSION, sim_netlist_file);
      return SIM_LIBRARY_FAILED;
    case SNA_BAD_FORMAT:
      sim_error(SIM_F_INVALID_FILE, sim_netlist_file);
      return SIM_BAD_MODEL_DATA;
    default:
      sim_error(SIM_S_CANT_OPEN, sim_netlist_file);
      return SIM_LIBRARY_FAILED;
  }
}

void set_netlist_kind(int type) {
  sim_globals.functional_netlist = type == SNF_LINKED_FUNCTIONAL_NETLIST || type == SNF_FUNCTIONAL_NETLIST;
  // A range test, so it depends on the linked types being numbered side by side between these two.
  sim_globals.linked_netlist = type >= SNF_LINKED_TIMING_NETLIST && type <= SNF_LINKED_FUNCTIONAL_NETLIST;
  sim_globals.mixed_netlist = type == SNF_LINKED_MIXED_NETLIST;
}

// Steps 6 to 8 of a load, with the read lock held.
int prepare_loaded_netlist() {
  sim_snf_header = sna_get_header(sim_snf_handle);
  if (sim_snf_header == nullptr) {
    fail_internal("sim_load_snf");
    return SIM_LIBRARY_FAILED;
  }
  // Nodes 1 and 2, the constants, are in every netlist the simulator runs.
  if (sim_snf_header->node_count < 3) return invalid_netlist();
  // The pointer tables come first, because node and device lookups go through them. On any failure
  // the caller drops the handle, which also clears what the finished steps built.
  if (int r = sim_build_pointers(); r != SIM_OK) return r;
  // Becomes 0 only when a channel file is loaded and its mappings are valid.
  const int channel_part = sim_globals.channel_loaded && sim_globals.mappings_valid ? 0 : 1;
  if (int r = sim_grp_setup_group_table(1, channel_part); r != SIM_OK) return r;
  if (int r = sim_create_rams(sim_snf_handle); r != SIM_OK) return r;
  sim_init_ram_slices();
  const int type = sna_get_snf_type(sim_snf_handle);
  if (type < SNF_TIMING_NETLIST || type > SNF_FUNCTIONAL_NETLIST) {
    fail_internal("sim_load_snf");
    return SIM_LIBRARY_FAILED;
  }
  set_netlist_kind(type);
  sim_setup_functional();
  // Set only after the checks above have passed, and before sim_reset_state runs.
  sim_globals.netlist_loaded = 1;
  sim_reset_state();
  return SIM_OK;
}

}  // namespace

// --- Loading and unloading -------------------------------------------------------------------

int sim_load_snf(int quiet) {
  // Expects the previous netlist to be unloaded already, as sim_change_netlists does, since the
  // handle is overwritten here. The file is checked against the project before loading, then
  // locked, prepared and unlocked. Quiet mode hides the out-of-date and missing-file messages, but
  // the result code is the same.
  sim_trace("sim_load_snf");
  const char* design = ge_get_design_name();
  if (design == nullptr || design[0] == '\0') return SIM_NO_FILE;
  char path[GE_PATH_SIZE];
  ge_get_src_path(path, design, ge_get_file_ext(SIM_FT_SNF));
  ge_strncpy(sim_netlist_file, path, sizeof sim_netlist_file);
  // A netlist that no longer describes the project is refused, saying why
  // (at start-up quietly: the run that needs it says so).
  const hrw_netlist_state state = hrw_netlist_currency(sim_netlist_file);
  if (state.kind != HRW_NETLIST_CURRENT) {
    if (!quiet)
        sim_error(state.kind == HRW_NETLIST_DESIGN_CHANGED ? SIM_S_NETLIST_OLDER : SIM_S_NETLIST_FAILED_COMPILE,
                sim_netlist_file, state.newer_file.c_str());
    return SIM_NO_FILE;
  }
  sim_status_text status("Loading SNF...");
  // The two sizes ask the library for a private record per node and per device; sim_build_pointers
  // collects their addresses.
  const sna_error_code code = sna_load_snf(sim_netlist_file, sizeof(sim_node_data), sizeof(sim_device_data),
                                           &sim_snf_handle, sim_current_window);
  if (code != SNA_OK) {
    // A failed load can still leave a handle behind, which has to be released here.
    if (sim_snf_handle != SNA_NO_HANDLE) drop_handle();
    return map_load_failure(code, quiet);
  }
  if (sna_begin_read(sim_snf_handle) != SNA_OK) {
    sim_error(SIM_S_NETLIST_IN_USE, sim_netlist_file);
    drop_handle();
    return SIM_LOCK_FAILED;
  }
  // Set only after the library granted the lock, because drop_handle uses this flag to decide
  // whether to end the read.
  sim_globals.netlist_locked = 1;
  const int r = prepare_loaded_netlist();
  if (r != SIM_OK) {
    sim_globals.netlist_loaded = 0;
    drop_handle();
    return r;
  }
  sna_end_read(sim_snf_handle);
  sim_globals.netlist_locked = 0;
  return SIM_OK;
}

// Returns 1 on success and also when nothing is loaded. It works with or without the read lock
// held by the caller, and gives back only a lock it took itself.
int sim_unload_snf() {
  sim_destroy_ram();
  if (!sim_globals.netlist_loaded) return 1;
  const bool took = !sim_globals.netlist_locked;
  if (took && sim_lock_netlist(1) != SIM_OK) return 1;
  sim_free_netlist_memory();
  // Must come before netlist_loaded is cleared, as sim_lock_netlist refuses to work without a
  // loaded netlist.
  if (took) sim_lock_netlist(0);
  sim_free_pointer_tables();
  sim_free_fanlist_pool();
  sim_grp_clear_group_state(1, 0);
  const int released = sna_unload_snf(sim_snf_handle);
  sim_snf_handle = SNA_NO_HANDLE;
  sim_snf_header = nullptr;
  sim_node_count = sim_device_count = 0;
  sim_globals.netlist_loaded = 0;
  sim_globals.netlist_initialised = 0;
  sim_globals.mappings_valid = 0;
  return released ? 1 : SIM_LIBRARY_FAILED;
}

int sim_change_netlists(int quiet) {
  // Closed first because sim_unload_snf clears mappings_valid, after which this test would no
  // longer find it.
  if (sim_globals.mappings_valid) sim_close_sc2();
  int r = SIM_OK;
  // While the read lock is held the current netlist stays in place and SIM_OK is returned.
  if (!sim_globals.netlist_locked) {
    sim_unload_snf();
    r = sim_load_snf(quiet);
  }
  if (sim_msg_handle != 0) msg_done(sim_msg_handle);
  return r;
}

// --- Pointer tables --------------------------------------------------------------------------

int sim_build_pointers() {
  // Frees the old tables before the counts change. Tables have at least one entry even for a count
  // of 0, so lookups have to compare with the count as well as the size.
  sim_free_pointer_tables();
  sim_node_count = sim_snf_header->node_count;
  sim_device_count = sim_snf_header->device_count;
  try {
    sim_node_data_pointers.resize(std::max<std::uint32_t>(sim_node_count, 1));
    sim_device_data_pointers.resize(std::max<std::uint32_t>(sim_device_count, 1));
    sim_active_links.assign(std::max<std::uint32_t>(sim_device_count, 1), 0);
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  for (std::uint32_t n = 0; n < sim_node_count; ++n)
    sim_node_data_pointers[n] = static_cast<sim_node_data*>(sna_get_node_data(n, sim_snf_handle));
  for (std::uint32_t d = 0; d < sim_device_count; ++d) {
    auto* data = static_cast<sim_device_data*>(sna_get_device_data(d, sim_snf_handle));
    sim_device_data_pointers[d] = data;
    // The record and type are copied next to the private data; sim_reset_devices fetches both
    // again before a repeated run.
    if (data != nullptr) data->record = sna_map_device(d, sim_snf_handle);
    if (data != nullptr && data->record != nullptr) data->type = data->record->type;
  }
  return SIM_OK;
}

void sim_free_pointer_tables() {
  // Shared devices are separated while the tables still exist.
  sim_unshare_devices();
  // Swapping with an empty temporary gives the memory back, which clear() would not do.
  decltype(sim_node_data_pointers)().swap(sim_node_data_pointers);
  decltype(sim_device_data_pointers)().swap(sim_device_data_pointers);
  decltype(sim_active_links)().swap(sim_active_links);
  decltype(sim_device_node_pointers)().swap(sim_device_node_pointers);
  // The event loop's table points into these.
  sim_forget_device_table();
}

// Forgets the tables without touching the records they point to, and calls
// sim_forget_shared_devices where the normal release unshares. netlist_loaded stays set, so a
// later sim_unload_snf still releases the handle.
void sim_drop_replaced_netlist() {
  if (!sim_globals.netlist_loaded) return;
  sim_forget_shared_devices();
  decltype(sim_node_data_pointers)().swap(sim_node_data_pointers);
  decltype(sim_device_data_pointers)().swap(sim_device_data_pointers);
  decltype(sim_active_links)().swap(sim_active_links);
  decltype(sim_device_node_pointers)().swap(sim_device_node_pointers);
  // No device left for the unload's walk over the devices' model data.
  sim_node_count = sim_device_count = 0;
}

// Ids from sim_node_count upward belong to the RAM's pseudo nodes. With a count of 0 the result is
// null for any id, which covers the time after an unload.
sim_node_data* sim_get_node_data(std::uint32_t id) {
  if (id < sim_node_data_pointers.size() && id < sim_node_count) return sim_node_data_pointers[id];
  if (id >= sim_node_count && sim_node_count != 0) return sim_ram_get_pseudo_node_data(id);
  return nullptr;
}

// --- The read lock ---------------------------------------------------------------------------

int sim_lock_netlist(int take) {
  if (!sim_globals.netlist_loaded) {
    sim_error(SIM_S_NO_NETLIST);
    return SIM_NO_NETLIST;
  }
  if (!take) {
    if (!sim_globals.netlist_locked) {
      fail_internal("sim_lock_netlist");
      return SIM_INTERNAL;
    }
    sim_globals.netlist_locked = 0;
    if (sna_end_read(sim_snf_handle) != SNA_OK) {
      fail_internal("sim_lock_netlist");
      return SIM_LIBRARY_FAILED;
    }
    return SIM_OK;
  }
  if (sim_globals.netlist_locked) {
    fail_internal("sim_lock_netlist");
    return SIM_INTERNAL;
  }
  // Only SNA_LOCKED is worth another try, with a yield between attempts; any other error ends at
  // once. A yield that returns zero gives SIM_CLOSING without a message.
  for (int attempt = 0; attempt < SIM_LOCK_TRIES; ++attempt) {
    const sna_error_code code = sna_begin_read(sim_snf_handle);
    if (code == SNA_OK) {
      sim_globals.netlist_locked = 1;
      return SIM_OK;
    }
    if (code != SNA_LOCKED) {
      fail_internal("sim_lock_netlist");
      return SIM_LIBRARY_FAILED;
    }
    if (!sim_yield()) return SIM_CLOSING;
  }
  sim_error(SIM_S_NETLIST_IN_USE, sim_netlist_file);
  return SIM_LOCK_FAILED;
}

// Takes the lock only if nobody holds it, so scopes can be nested and the outermost one releases.
// Taking can fail, so users have to ask held() before they touch the netlist.
sim_netlist_lock::sim_netlist_lock() {
  if (!sim_globals.netlist_locked) took_ = sim_lock_netlist(1) == SIM_OK;
}

sim_netlist_lock::~sim_netlist_lock() {
  if (took_) sim_lock_netlist(0);
}

// True also when an outer scope or a direct call owns the lock.
bool sim_netlist_lock::held() const { return sim_globals.netlist_locked != 0; }

// --- Run structures --------------------------------------------------------------------------

int sim_initialize_netlist() {
  sim_trace("sim_initialize_netlist");
  if (!sim_globals.netlist_loaded) sim_change_netlists(0);
  if (!sim_globals.netlist_loaded || !sim_yield()) return SIM_NO_NETLIST;
  // When the structures already exist only the model state is reset; fan-out lists and pin spans
  // are kept.
  if (sim_globals.netlist_initialised) return sim_reset_devices();
  int r = SIM_OK;
  std::uint32_t pin_total = 0;
  // pin_total is filled by this step and sizes the array of the next one, so the two cannot change
  // places.
  if (sim_yield()) r = sim_reverse_connectivity(&pin_total);
  if (r == SIM_OK && sim_yield()) r = sim_cache_device_nodes(pin_total);
  if (r == SIM_OK && sim_yield()) r = sim_initialize_devices();
  if (r == SIM_OK) sim_yield();
  return r;
}

// Replaces the old pool with empty cells. The size has to be final, because the lists are linked
// by cell addresses that a growing pool would invalidate.
int sim_alloc_fanlist_pool(std::uint32_t cells) {
  sim_free_fanlist_pool();
  try {
    sim_fanlist_pool.assign(cells, sim_fanlist_cell{nullptr, 0});
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  return SIM_OK;
}

void sim_free_fanlist_pool() {
  // Done before the pool goes, while the fan-out cells still exist.
  sim_unshare_devices();
  decltype(sim_fanlist_pool)().swap(sim_fanlist_pool);
}

namespace {

// A device the models can run: a known type with all the pins its model reads.
bool device_fits(const snf_device* device) {
  // Later steps index the pins without checking, so a device must pass here first. A DFF needs 1
  // output, 4 buried pins and 4 inputs, 9 pins in all; an XOR needs 1 + 0 + 2 = 3.
  if (device == nullptr) return false;
  if (device->type == 0 || device->type >= SIM_DEVICE_TYPES - 1) return false;
  const sim_device_kind& kind = sim_procedure_reference[device->type];
  const std::uint32_t pins = device->pin_count();
  return pins >= static_cast<std::uint32_t>(kind.outputs + kind.buried + minimum_inputs(device->type));
}

}  // namespace

int sim_reverse_connectivity(std::uint32_t* pin_total) {
  // Count each node's fan-out, then lay every node's cells out side by side;
  // a list holds its devices in descending order, as pushing each device's
  // pins at the heads of the lists from device 1 upward leaves them.
  *pin_total = 0;
  // One entry more than there are nodes: counts are stored one place up, so the running sum turns
  // entry n into the start of node n's cells. Counts 2, 0, 3 are stored as 0, 2, 0, 3 and become
  // 0, 2, 2, 5; the last entry is the size of the pool.
  std::vector<std::uint32_t> next(std::size_t{sim_node_count} + 1, 0);
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    if (!sim_yield()) return SIM_CLOSING;
    const snf_device* device = sim_get_device_data(d)->record;
    if (!device_fits(device)) return invalid_netlist();
    *pin_total += device->pin_count();
    // Output pins are skipped, but buried pins count as readers along with the inputs.
    for (std::uint32_t p = sim_procedure_reference[device->type].outputs; p < device->pin_count(); ++p)
      ++next[device->pins()[p] + 1];
  }
  for (std::uint32_t n = 1; n <= sim_node_count; ++n) next[n] += next[n - 1];
  if (sim_alloc_fanlist_pool(next[sim_node_count]) != SIM_OK) return SIM_OUT_OF_MEMORY;
  // Devices and pins are both taken downward while each node's cells fill upward, which gives the
  // descending order. This pass must visit exactly the pins counted above, or a node would write
  // into its neighbour's cells.
  for (std::uint32_t d = sim_device_count; d-- > 1;) {
    if (!sim_yield()) return SIM_CLOSING;
    const snf_device* device = sim_get_device_data(d)->record;
    for (std::uint32_t p = device->pin_count();
         p-- > static_cast<std::uint32_t>(sim_procedure_reference[device->type].outputs);) {
      const std::uint32_t node = device->pins()[p];
      sim_fanlist_cell& cell = sim_fanlist_pool[next[node]++];
      cell = sim_fanlist_cell{nullptr, d};
      sim_node_data* record = sim_get_node_data(node);
      // A node's first cell starts its list; a later one is linked from the cell just before it,
      // which belongs to the same node. This needs fanout to be null for all nodes at the start of
      // the pass.
      if (record->fanout == nullptr)
        record->fanout = &cell;
      else
        (&cell - 1)->next = &cell;
    }
  }
  return SIM_OK;
}

int sim_cache_device_nodes(std::uint32_t pin_total) {
  decltype(sim_device_node_pointers)().swap(sim_device_node_pointers);
  try {
    // Reserves a slot for every pin, so the push_back calls below never move the array and the
    // pointers returned by place stay valid.
    sim_device_node_pointers.reserve(std::max<std::uint32_t>(pin_total, 1));
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  if (!sim_yield()) return SIM_CLOSING;
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    if (!sim_yield()) return SIM_CLOSING;
    sim_device_data* data = sim_get_device_data(d);
    const snf_device* device = data->record;
    const sim_device_kind& kind = sim_procedure_reference[device->type];
    const std::uint32_t pins = device->pin_count();
    // Pins are ordered outputs, inputs, buried. For a DFF with 9 pins, pin 0 is the output, 1 to 4
    // are inputs and 5 to 8 are buried.
    const std::uint32_t inputs_end = pins - kind.buried;
    // Appends the node records of a range of pins and returns where they start. The three ranges
    // cover each pin once, which matches the reserved total.
    auto place = [&](std::uint32_t from, std::uint32_t to) {
      sim_node_data** start = sim_device_node_pointers.data() + sim_device_node_pointers.size();
      for (std::uint32_t p = from; p < to; ++p)
        sim_device_node_pointers.push_back(sim_get_node_data(device->pins()[p]));
      return start;
    };
    data->output_node = device->pins()[0];
    data->inputs = place(kind.outputs, inputs_end);
    data->outputs = place(0, kind.outputs);
    data->buried = kind.buried > 0 ? place(inputs_end, pins) : nullptr;
  }
  return SIM_OK;
}

// Looks the node records up again and writes them into the slots that sim_cache_device_nodes laid
// out. The pin ranges must stay the same as there, as nothing checks the length of a span. Devices
// without cached spans are skipped.
void sim_refresh_device_nodes() {
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    sim_device_data* data = sim_get_device_data(d);
    if (data == nullptr || data->record == nullptr || data->inputs == nullptr) continue;
    const snf_device* device = data->record;
    const sim_device_kind& kind = sim_procedure_reference[device->type];
    const std::uint32_t pins = device->pin_count();
    const std::uint32_t inputs_end = pins - kind.buried;
    const auto refresh = [device](sim_node_data** at, std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t p = from; p < to; ++p) at[p - from] = sim_get_node_data(device->pins()[p]);
    };
    refresh(data->inputs, kind.outputs, inputs_end);
    refresh(data->outputs, 0, kind.outputs);
    if (data->buried != nullptr) refresh(data->buried, inputs_end, pins);
  }
}

// Uses the first LUT tag only: a count word, then one mask byte per LUT3 device. No tag, or an
// unreadable one, leaves the count at 0 and still returns SIM_OK; sim_initialize_devices refuses
// the netlist only if a LUT3 device then asks for a mask.
int sim_initialize_lut3_data(std::uint32_t* count, const std::uint8_t** bytes) {
  *count = 0;
  *bytes = nullptr;
  const std::uint16_t tags = sna_tag_count(sim_snf_handle);
  for (std::uint32_t t = 1; t <= tags; ++t) {
    if (sna_get_tag_type(t, sim_snf_handle) != SNF_TAG_LUT_DATA) continue;
    std::uint16_t length = 0;
    if (sna_read_tag_word(t, 0, &length, sim_snf_handle) < 0) return SIM_OK;
    // The count is cut to the bytes present: a count of 40 in a tag of 34 bytes gives 32.
    const std::uint32_t available = sna_get_tag_length(t, sim_snf_handle);
    *count = std::min<std::uint32_t>(length, available >= 2 ? available - 2 : 0);
    *bytes = sna_map_tag_field(t, 2, sim_snf_handle);
    if (*bytes == nullptr) *count = 0;
    return SIM_OK;
  }
  return SIM_OK;
}

// Each call takes the next device-model tag, so TDD devices must be set up in ascending order,
// with sim_ddm_tag put back to 1 beforehand. Out of order, a device would be given another's
// table.
int sim_initialize_tdd(std::uint32_t device, void* model) {
  auto* table = static_cast<sim_diagram_state*>(model);
  const snf_device* record = sim_get_device_data(device)->record;
  const std::uint16_t tags = sna_tag_count(sim_snf_handle);
  std::uint32_t tag = static_cast<std::uint32_t>(sim_ddm_tag);
  while (tag <= tags && sna_get_tag_type(tag, sim_snf_handle) != SNF_TAG_DEVICE_MODEL) ++tag;
  sim_ddm_tag = static_cast<int>(tag) + 1;
  if (tag > tags) return invalid_netlist();
  std::uint16_t pin_count = 0, entries = 0;
  if (sna_read_tag_word(tag, 0, &pin_count, sim_snf_handle) < 0 ||
      sna_read_tag_word(tag, 2, &entries, sim_snf_handle) < 0)
    return invalid_netlist();
  // The tag must hold the two header words and 8 bytes per entry exactly, so 3 entries make 28
  // bytes.
  if (pin_count != record->pin_count() || entries == 0 ||
      sna_get_tag_length(tag, sim_snf_handle) != 4u + 8u * entries)
    return invalid_netlist();
  table->entry_count = entries;
  table->entries = sna_map_tag_field(tag, 4, sim_snf_handle);
  // The walk trusts the table: every test names an input of the device, a
  // successor lies before its entry (so every walk ends) and a terminal
  // holds a level.
  const std::uint32_t inputs = sim_device_input_count(record);
  // Entry 0 can only be a terminal, since no successor lies before it. The input number is
  // compared as unsigned only after it is known not to be negative.
  for (std::uint32_t i = 0; i < entries; ++i) {
    const tdd_entry e = sim_tdd_entry(*table, i);
    const bool fits = e.input == -1 ? e.on_zero <= SIM_LEVEL_X
                                    : e.input >= 0 && static_cast<std::uint32_t>(e.input) < inputs &&
                                          e.on_zero < i && e.on_one < i && e.on_unknown < i;
    if (!fits) return invalid_netlist();
  }
  return SIM_OK;
}

int sim_init_ram_device(std::uint32_t device, void* model) {
  *static_cast<std::uint32_t*>(model) = sim_map_device_id_to_slice_id(device);
  return SIM_OK;
}

// Runs over the devices twice: once to size the shared block, then to hand out the pieces and fill
// them. Both passes use model_block_bytes, so the pieces add up to the total. Device records must
// already have passed the check in sim_reverse_connectivity.
int sim_initialize_devices() {
  std::size_t total = 0;
  for (std::uint32_t d = 1; d < sim_device_count; ++d)
    total += model_block_bytes(sim_get_device_data(d)->record->type);
  decltype(sim_device_model_data)().swap(sim_device_model_data);
  if (total > 0) {
    try {
      sim_device_model_data.resize(total);
    } catch (const std::bad_alloc&) {
      return SIM_OUT_OF_MEMORY;
    }
  }
  sim_ddm_tag = 1;
  std::uint32_t lut_count = 0;
  const std::uint8_t* lut_bytes = nullptr;
  sim_initialize_lut3_data(&lut_count, &lut_bytes);
  // Masks carry no device number; the LUT3 devices take them in ascending device order.
  std::uint32_t lut_next = 0;
  std::size_t offset = 0;
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    sim_device_data* data = sim_get_device_data(d);
    sim_active_links[d] = 0;
    const std::uint32_t type = data->record->type;
    const std::size_t bytes = model_block_bytes(type);
    if (bytes == 0) continue;
    data->model_data = sim_device_model_data.data() + offset;
    offset += bytes;
    switch (type) {
      // These types have a block size only so that they get past the zero test above and are
      // refused here.
      case SNF_BDD:
      case SNF_COMPILED_BDD:
      case SNF_COMPILED_TDD:
        sim_error(SIM_F_UNSUPPORTED_DEVICE, sim_netlist_file);
        return SIM_BAD_MODEL_DATA;
      case SNF_TDD:
        if (int r = sim_initialize_tdd(d, data->model_data); r != SIM_OK) return r;
        break;
      case SNF_LUT3:
        if (lut_next >= lut_count) return invalid_netlist();
        *static_cast<std::uint8_t*>(data->model_data) = lut_bytes[lut_next++];
        break;
      case SNF_RAM:
        sim_init_ram_device(d, data->model_data);
        break;
      default:
        break;
    }
  }
  return SIM_OK;
}

// Brings an initialized netlist back to its starting state without rebuilding it. A device that
// should have a model block but has none is an internal error.
int sim_reset_devices() {
  sim_ddm_tag = 1;
  for (std::uint32_t d = 1; d < sim_device_count; ++d) {
    sim_device_data* data = sim_get_device_data(d);
    data->record = sna_map_device(d, sim_snf_handle);
    data->type = data->record->type;
    sim_active_links[d] = 0;
    const std::uint32_t type = data->record->type;
    const std::size_t bytes = model_block_bytes(type);
    if (bytes == 0) continue;
    if (data->model_data == nullptr) {
      fail_internal("sim_reset_devices");
      return SIM_INTERNAL;
    }
    // Diagram tables, LUT masks and RAM slice numbers are loaded data and must survive, as nothing
    // here would load them again. Edge and delay states are cleared. The range test depends on the
    // type numbering, with BDD at 22 through LUT3 at 26.
    const bool kept = (type >= SNF_BDD && type <= SNF_LUT3) || type == SNF_RAM;
    if (!kept) std::memset(data->model_data, 0, bytes);
  }
  return SIM_OK;
}

void sim_free_netlist_memory() {
  sim_ram_already_initialized = 1;
  sim_nodes_already_initialized = 0;
  if (sim_globals.netlist_loaded) {
    // Does not take the lock again when sim_unload_snf already holds it. Without the lock the loop
    // is skipped, and the model data below is released all the same.
    sim_netlist_lock lock;
    for (std::uint32_t d = 1; lock.held() && d < sim_device_count; ++d) {
      sim_device_data* data = sim_get_device_data(d);
      if (data == nullptr) break;
      // Cleared so that no device keeps a pointer into the block released below.
      data->model_data = nullptr;
    }
  }
  decltype(sim_device_model_data)().swap(sim_device_model_data);
}
