// Internals of the simulator (module 25): the run-state record, the per-node
// and per-device records, the event queue, the input table and output
// buffers, the memory blocks, the initial-value and group tables, message
// ids and the globals every unit of the module shares.  Other modules include
// sim.h only.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "pargen/pg_parser.h"
#include "scaw/sca.h"
#include "simw/sim.h"
#include "snfaccss/sna.h"
#include "vec/vec.h"

// ---------------------------------------------------------------------------
// Levels, times and sizes
// ---------------------------------------------------------------------------

inline constexpr logic_level SIM_LEVEL_0 = 0;
inline constexpr logic_level SIM_LEVEL_1 = 1;
inline constexpr logic_level SIM_LEVEL_X = 2;
inline constexpr logic_level SIM_LEVEL_Z = 3;

inline constexpr sim_time SIM_TIME_MASK = 0xFFFFFFFFFFFFull;  // 48 bits
inline constexpr int SIM_PATH_SIZE = 1025;
inline constexpr int SIM_GROUP_WIDTH = 256;  // slots of a group level vector
inline constexpr int SIM_MAX_RESULTS = 128;  // results one model may report
inline constexpr int SIM_OSCILLATION_PASSES = 4000;
inline constexpr int SIM_LOCK_TRIES = 10;
inline constexpr std::uint32_t SIM_POINTER_PAGE = 4096;
inline constexpr std::uint32_t SIM_MODEL_PAGE_BYTES = 16384;
inline constexpr int SIM_NODE_TRANSITIONS = 20;    // capacity of one output buffer
inline constexpr int SIM_INPUTS_PER_CHANNEL = 10;  // input batch before a run is prepared
inline constexpr int SIM_WRITE_BACK_TRANSITIONS = 1024;
// A batch run shows no results while it runs: its output buffers hold more
// and are written back less often, in fewer and larger edits of the
// channel file, which ends the same.
inline constexpr int SIM_BATCH_NODE_TRANSITIONS = 512;
inline constexpr int SIM_BATCH_WRITE_BACK_TRANSITIONS = 16384;

// Allocation counted in sim_total_mem: standard containers of the run
// structures use it through sim_allocator.
template <class T>
struct sim_allocator {
  using value_type = T;
  sim_allocator() = default;
  template <class U>
  sim_allocator(const sim_allocator<U>&) {}
  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t) { sim_free_func(&p); }
  template <class U>
  bool operator==(const sim_allocator<U>&) const {
    return true;
  }
};
template <class T>
T* sim_allocator<T>::allocate(std::size_t n) {
  void* p = sim_alloc(n * sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// The run states (sim_state).
inline constexpr int SIM_STATE_RUNNING = 0;
inline constexpr int SIM_STATE_PAUSED = 1;
inline constexpr int SIM_STATE_STOPPED = 2;
inline constexpr int SIM_STATE_STARTING = 3;
inline constexpr int SIM_STATE_ABANDONED = 4;  // a design change was accepted while starting
inline constexpr int SIM_STATE_CLOSING = 5;
inline constexpr int SIM_STATE_DISABLED = 6;
inline constexpr int SIM_STATE_CONVERTING = 7;

// Option bits of sim_options.
inline constexpr int SIM_OPT_GLITCH = 0x01;
inline constexpr int SIM_OPT_OSCILLATION = 0x02;
inline constexpr int SIM_OPT_SETUP_HOLD = 0x04;
inline constexpr int SIM_OPT_CHECK_OUTPUTS = 0x10;
inline constexpr int SIM_OPT_HARDWARE = 0x20;

// File-type indexes of the general library's table.
inline constexpr int SIM_FT_CMD = 15;
inline constexpr int SIM_FT_LOG = 16;
inline constexpr int SIM_FT_HST = 17;
inline constexpr int SIM_FT_SNF = 18;
inline constexpr int SIM_FT_TBL = 20;
inline constexpr int SIM_FT_VEC = 22;
inline constexpr int SIM_FT_SCF = 23;

// Supervisor messages the simulator sends (the shell's numbers).
inline constexpr UINT SIM_QLSM_LOAD_FILE = 1033;
inline constexpr UINT SIM_QLSM_SAVE_FILE = 1040;
inline constexpr UINT SIM_QLSM_YIELD = 1042;
inline constexpr UINT SIM_QLSM_QUERY_FILE_SAVE = 1065;
inline constexpr UINT SIM_WM_MDIDESTROY = 0x0221;

// Background task kind of the simulator (ge_rt_begin_background).
inline constexpr int SIM_BACKGROUND_TASK = 2;

// ---------------------------------------------------------------------------
// Message ids.  Module 25 is the simulator's; module 13 the shared file texts.
// ---------------------------------------------------------------------------

inline constexpr msg_id SIM_I_INTERNAL = 0x49190002;             // source, operation
inline constexpr msg_id SIM_I_PARSER = 0x49190004;               // text
inline constexpr msg_id SIM_I_GRAMMAR = 0x49190005;              // text
inline constexpr msg_id SIM_I_PARSER_RESTORE = 0x49190006;
inline constexpr msg_id SIM_I_PARSER_SAVE = 0x49190007;
inline constexpr msg_id SIM_I_BAD_RADIX = 0x49190008;            // function
inline constexpr msg_id SIM_I_BAD_STATE = 0x49190009;            // state, function
inline constexpr msg_id SIM_F_PARSER = 0x4619000B;               // text
inline constexpr msg_id SIM_F_NETLIST_COMMAND = 0x4619000C;      // "NETLIST"
inline constexpr msg_id SIM_F_UNSUPPORTED_DEVICE = 0x4619000D;   // netlist path
inline constexpr msg_id SIM_F_COMMAND_ITSELF = 0x4619000E;       // path
inline constexpr msg_id SIM_E_TIME_UNIT = 0x45190014;            // text, unit
inline constexpr msg_id SIM_E_SYNTAX = 0x45190016;               // the syntax-error line
inline constexpr msg_id SIM_W_OBSOLETE = 0x5719001F;             // command words
inline constexpr msg_id SIM_W_SIF_UNKNOWN_NODE = 0x5719001C;     // name
inline constexpr msg_id SIM_W_SIF_MEMORY_SKIPPED = 0x57190060;   // memory name
inline constexpr msg_id SIM_W_NO_MATCH = 0x57190020;             // pattern
inline constexpr msg_id SIM_W_TOO_LONG = 0x57190021;             // command
inline constexpr msg_id SIM_E_CHANNEL_IN_USE = 0x45190010;       // path
inline constexpr msg_id SIM_E_OUTPUTS_NOT_CLEARED = 0x45190011;  // path
inline constexpr msg_id SIM_E_BAD_INTERVAL = 0x45190013;         // option name, text
inline constexpr msg_id SIM_E_UNKNOWN_CONDITION = 0x45190012;    // name
inline constexpr msg_id SIM_E_OUTPUT_MISMATCH = 0x45190017;      // actual, expected, channel, time
inline constexpr msg_id SIM_E_RAM_ADDRESS_X = 0x45190018;        // time, line, node, memory
inline constexpr msg_id SIM_W_GLITCH = 0x57190019;               // time, node
inline constexpr msg_id SIM_W_OSCILLATION = 0x5719001A;          // time, " name" or "s names"
inline constexpr msg_id SIM_W_BAD_SETTING = 0x5719001B;          // key, value
inline constexpr msg_id SIM_W_NO_NODE = 0x5719001D;              // "input"/"output"/"buried", channel
inline constexpr msg_id SIM_W_SETUP = 0x57190023;                // time, node
inline constexpr msg_id SIM_W_END_BEFORE_STIMULI = 0x57190063;   // end time, input file's end
inline constexpr msg_id SIM_W_HOLD = 0x57190024;                 // time, node
inline constexpr msg_id SIM_W_PRESET_CLEAR = 0x57190025;         // time, node
inline constexpr msg_id SIM_W_CONTENTION = 0x57190026;           // time, node
inline constexpr msg_id SIM_W_PULSE_WIDTH = 0x57190027;          // kind text, time, node
inline constexpr msg_id SIM_W_DUPLICATE_CHANNEL = 0x57190028;    // channel, channel
inline constexpr msg_id SIM_W_RAM_SETUP = 0x57190029;            // time, kind, number, node, memory
inline constexpr msg_id SIM_W_RAM_HOLD = 0x5719002A;             // time, kind, number, node, memory
inline constexpr msg_id SIM_W_RAM_WRITE_PULSE = 0x5719002B;      // time, memory
inline constexpr msg_id SIM_W_RAM_CYCLE = 0x5719002C;            // "WRITE", time, memory
inline constexpr msg_id SIM_W_RAM_ADDRESS_CHANGE = 0x5719002D;   // line, node, time, memory
inline constexpr msg_id SIM_W_RAM_DATA_WINDOW = 0x5719002E;      // time, memory
inline constexpr msg_id SIM_W_RAM_WRITE_ENABLE_X = 0x5719002F;   // time, memory
inline constexpr msg_id SIM_W_UNUSED_INPUT = 0x57190030;         // node
inline constexpr msg_id SIM_D_TRACE = 0x44190031;                // text
inline constexpr msg_id SIM_A_TEXT = 0x41190032;                 // text
inline constexpr msg_id SIM_D_INJECT = 0x44190033;               // entry
inline constexpr msg_id SIM_H_SUCCESS = 0x4819003D;              // stable, end, coverage, errors, warnings
inline constexpr msg_id SIM_H_DONE_WITH_MESSAGES = 0x4819003E;   // the same
inline constexpr msg_id SIM_H_CANCELED = 0x4819003F;             // time, coverage, errors, warnings
inline constexpr msg_id SIM_N_OSCILLATION = 0x4E190042;          // time
inline constexpr msg_id SIM_W_GROUP_IGNORED = 0x5719001E;       // group
inline constexpr msg_id SIM_M_GROUPS_REPAIRED = 0x4D190037;     // group names
inline constexpr msg_id SIM_M_BREAKPOINT = 0x4D190035;          // name, time
inline constexpr msg_id SIM_M_OSCILLATIONS = 0x4D190064;        // oscillations found, loops warned about
inline constexpr msg_id SIM_S_BREAKPOINT = 0x53190036;          // name, time
inline constexpr msg_id SIM_S_NO_NETLIST = 0x53190047;
inline constexpr msg_id SIM_S_NO_INPUT = 0x53190048;
inline constexpr msg_id SIM_S_NOTHING_LOADED = 0x53190049;
inline constexpr msg_id SIM_S_EDIT_LOCK = 0x5319004F;        // file
inline constexpr msg_id SIM_S_NETLIST_IN_USE = 0x53190050;   // path
inline constexpr msg_id SIM_S_NETLIST_OLDER = 0x53190061;    // netlist path, design file
inline constexpr msg_id SIM_S_NETLIST_FAILED_COMPILE = 0x53190062;  // netlist path, report
inline constexpr msg_id SIM_S_NOTHING_MAPPED = 0x53190051;   // input file, netlist file
inline constexpr msg_id SIM_S_START_CORRECTED = 0x53190056;  // start, file end
inline constexpr msg_id SIM_S_NOT_AVAILABLE = 0x5319005D;    // what
inline constexpr msg_id SIM_W_GROUP_TOO_WIDE = 0x5719005E;   // group
inline constexpr msg_id SIM_W_MEMORY_HELD = 0x5719005F;      // bytes, blocks
inline constexpr msg_id SIM_I_HARDWARE_REQUEST = 0x49190003;
inline constexpr msg_id SIM_W_NO_PIN = 0x57190022;             // channel
inline constexpr msg_id SIM_S_HARDWARE_UNSUITED = 0x5319004A;
inline constexpr msg_id SIM_S_TESTER_17 = 0x5319004B;
inline constexpr msg_id SIM_S_CONTINUITY = 0x5319004C;         // pin label, pin name
inline constexpr msg_id SIM_S_PART_NOT_TESTABLE = 0x5319004D;  // part
inline constexpr msg_id SIM_S_TESTER_19 = 0x5319004E;
inline constexpr msg_id SIM_S_TESTER_20 = 0x53190052;
inline constexpr msg_id SIM_S_TESTER_21 = 0x53190053;          // part
inline constexpr msg_id SIM_S_TESTER_22 = 0x53190054;
inline constexpr msg_id SIM_S_TESTER_23 = 0x53190055;
inline constexpr msg_id SIM_S_NOT_CONFIGURED = 0x53190059;

inline constexpr msg_id SIM_F_CANT_CREATE = 0x460D0002;   // path
inline constexpr msg_id SIM_S_CANT_OPEN = 0x530D0003;     // path
inline constexpr msg_id SIM_S_CANT_READ = 0x530D000A;     // path
inline constexpr msg_id SIM_F_CANT_WRITE_FILE = 0x460D000B;  // path
inline constexpr msg_id SIM_F_BAD_VERSION = 0x460D0007;   // path
inline constexpr msg_id SIM_S_DAMAGED = 0x530D0008;       // path
inline constexpr msg_id SIM_S_CANT_WRITE = 0x530D000C;    // path
inline constexpr msg_id SIM_F_INVALID_FILE = 0x460D000D;  // path
inline constexpr msg_id SIM_S_OUT_OF_MEMORY = 0x530D0011;
inline constexpr msg_id SIM_F_FILE_NOT_FOUND = 0x460D0009;  // path

// Registers the module's string table (idempotent).
void sim_register_string_table();

// ---------------------------------------------------------------------------
// Records of the netlist in memory (sim_netlist.cpp)
// ---------------------------------------------------------------------------

// The run-state record every unit consults.
struct sim_globals_rec {
  int design_changed;
  int netlist_initialised;
  int mappings_valid;
  int channel_changed;
  int netlist_loaded;
  int channel_loaded;
  int netlist_locked;
  int channel_locked;
  int hardware_active;
  int expected_open;
  sca_handle channel_handle;
  sca_handle expected_handle;
  int functional_netlist;
  int linked_netlist;
  int mixed_netlist;
};

struct sim_device_data;

// One cell of a node's fan-out list.
struct sim_fanlist_cell {
  sim_fanlist_cell* next;
  std::uint32_t device;
};

// The simulator's record of one netlist node (kept in the SNF handle's
// private per-node space).
struct sim_node_data {
  sim_time last_change;
  logic_level level;
  logic_level projected_level;  // level once the pending events are applied
  std::int16_t channel_index;   // >0 output buffer, <0 minus the input entry, 0 none
  // The kind of the node's one reader when the event loop evaluates it
  // itself and takes a pass of such nodes apart (set with the loop's
  // table of the devices): SIM_SOLE_FILTER, SIM_SOLE_FLIP_FLOP,
  // SIM_SOLE_FLIP_FLOPS, SIM_SOLE_FUNCTIONAL_FLIP_FLOPS; SIM_COUNTED_READERS
  // on an input of a gate whose inputs the loop counts; SIM_PIN_OF_CHAIN on
  // the pin an output-pin chain the loop takes as one device ends on (no
  // device reads that pin); else 0.
  std::uint8_t sole_reader;
  // What else the loop knows of the readers (set with the table): on a
  // SIM_SOLE_FLIP_FLOP node, 1 when it is a delayed copy of its DFF's
  // input stage whose nodes only the event loop and the writes
  // sim_note_node_writes counts change, so that at the copy's landing the
  // loop may run the DFF's core without its stage, and 2 plus the pin when
  // it is that DFF's input on that pin alone, so that at its change the
  // loop may follow that pin's copy alone; on a SIM_SOLE_FLIP_FLOPS or
  // SIM_SOLE_FUNCTIONAL_FLIP_FLOPS node, its readers' group in the loop's
  // table, plus one; on a SIM_PIN_OF_CHAIN node, its chain, plus one.
  std::uint8_t reader_note;
  sim_fanlist_cell* fanout;
};
static_assert(sizeof(sim_node_data) % 8 == 0, "records of the private space stay aligned");
inline constexpr std::uint8_t SIM_SOLE_FILTER = 1;     // a pulse filter, as its input
inline constexpr std::uint8_t SIM_SOLE_FLIP_FLOP = 2;  // a timing DFF, on one of its pins
// Timing DFFs alone, each once (a clock read by many flip-flops).
inline constexpr std::uint8_t SIM_SOLE_FLIP_FLOPS = 3;
// Read by a gate whose inputs the loop counts (among any other readers).
inline constexpr std::uint8_t SIM_COUNTED_READERS = 4;
// Functional DFF_Fs and DFFEFs alone, at least two fan-out cells (a clock
// of a functional netlist); reader_note is their group plus one.
inline constexpr std::uint8_t SIM_SOLE_FUNCTIONAL_FLIP_FLOPS = 5;
// The pin of an output-pin chain (a tristate buffer and the wired AND of
// the pin) that the loop evaluates as one device; reader_note is the chain
// plus one.
inline constexpr std::uint8_t SIM_PIN_OF_CHAIN = 6;

// The simulator's record of one device (private per-device space).
struct sim_device_data {
  void* model_data;
  std::uint32_t type;         // the record's device type
  std::uint32_t output_node;  // the node of pin 0, read with the pin records
  sim_node_data** inputs;
  sim_node_data** outputs;
  sim_node_data** buried;
  const snf_device* record;  // the device's SNF record, refreshed with the run structures
};
static_assert(sizeof(sim_device_data) % 8 == 0);

// A row of the device-type table: fixed inputs, outputs, buried pins, model bytes.
struct sim_device_kind {
  int inputs;
  int outputs;
  int buried;
  int model_bytes;
};
inline constexpr int SIM_DEVICE_TYPES = 31;
extern const sim_device_kind sim_procedure_reference[SIM_DEVICE_TYPES];

extern sim_globals_rec sim_globals;
extern sna_handle sim_snf_handle;
extern const snf_header* sim_snf_header;
extern char sim_netlist_file[SIM_PATH_SIZE];
extern std::uint32_t sim_node_count;  // copies of the header's counts
// The private records of the nodes by id (sim_get_node_data checks the id).
extern std::vector<sim_node_data*, sim_allocator<sim_node_data*>> sim_node_data_pointers;
extern std::uint32_t sim_device_count;
extern int sim_ddm_tag;  // tag cursor of the decision-table pass

// The private records of the devices by id.
extern std::vector<sim_device_data*, sim_allocator<sim_device_data*>> sim_device_data_pointers;
// The links of the active list by device id: the next device listed, -1 at
// the end of the list, 0 for a device not listed.  They are kept apart from
// the device records, in one small array, so that listing the devices a
// node feeds reads no device record.
extern std::vector<std::int32_t, sim_allocator<std::int32_t>> sim_active_links;

sim_node_data* sim_get_node_data(std::uint32_t id);
// The record of device id, null beyond the netlist.
inline sim_device_data* sim_get_device_data(std::uint32_t id) {
  return id < sim_device_data_pointers.size() ? sim_device_data_pointers[id] : nullptr;
}
int sim_build_pointers();
void sim_free_pointer_tables();
// The netlist the simulator loaded was emptied and built anew under it
// (another tool wrote the design's netlist while it was loaded): the
// records its tables, sharing and devices point at are gone.  Drops them
// without reading or writing through them, so that the unload that follows
// touches none of them.
void sim_drop_replaced_netlist();
// The block of the fan-out cells of every node.
int sim_alloc_fanlist_pool(std::uint32_t cells);
void sim_free_fanlist_pool();
int sim_reverse_connectivity(std::uint32_t* pin_total);
int sim_cache_device_nodes(std::uint32_t pin_total);
// Points every device's node pointers at the records the pointer table
// gives for its pins (after shared delays were made or undone).
void sim_refresh_device_nodes();
int sim_initialize_devices();
int sim_initialize_tdd(std::uint32_t device, void* model);
int sim_initialize_lut3_data(std::uint32_t* count, const std::uint8_t** bytes);
int sim_init_ram_device(std::uint32_t device, void* model);
int sim_reset_devices();
int sim_lock_netlist(int take);
// Takes the netlist read lock unless the run holds it; the guard releases
// it only when it took it.
class sim_netlist_lock {
 public:
  sim_netlist_lock();
  ~sim_netlist_lock();
  bool held() const;
  sim_netlist_lock(const sim_netlist_lock&) = delete;
  sim_netlist_lock& operator=(const sim_netlist_lock&) = delete;

 private:
  bool took_ = false;
};
int sim_unload_snf();
// The number of a device's input pins.
inline std::uint32_t sim_device_input_count(const snf_device* device) {
  const sim_device_kind& kind = sim_procedure_reference[device->type];
  return device->pin_count() - kind.outputs - kind.buried;
}
// Parameter k of a device as a time (its low 16 bits); 0 when it has fewer.
inline sim_time sim_param(const snf_device* device, std::uint32_t k) {
  return k < device->delay_count ? (device->delays()[k] & 0xFFFFu) : 0;
}

// ---------------------------------------------------------------------------
// Shared delays and pulse filters (sim_share.cpp)
// ---------------------------------------------------------------------------

// Takes side-by-side delays (or pulse filters) of one node with the same
// parameters, whose outputs nothing else writes, as one device and one node
// (a prepared run's last step; nothing in models-only, hardware or
// debug-dump runs): a result code.
int sim_share_devices();
// Gives every shared member its own record, fan-out and queued events back:
// SIM_OK, or SIM_OUT_OF_MEMORY (reported) when the events could not be
// given back, and the queue is dropped so that nothing wrong is simulated.
int sim_unshare_devices();
// Forgets the sharing without giving anything back: for a netlist whose
// records are gone (sim_drop_replaced_netlist).
void sim_forget_shared_devices();
// Undoes the sharing when node is a member of a shared group (a value is
// about to be given to it alone).
void sim_unshare_node(std::uint32_t node);
// True while devices are shared.
bool sim_devices_shared();
// The devices taken out of fan-outs by sharing.
std::size_t sim_shared_device_count();
// The output nodes an event or result on node stands for, in the order
// their events came (node first), or null when node is no group's
// representative.
const std::vector<std::uint32_t>* sim_shared_members(std::uint32_t node);
// The device of node's first fan-out cell as the netlist gave it, 0 for none.
std::uint32_t sim_first_reader(std::uint32_t node);

// ---------------------------------------------------------------------------
// Event queue and stepping (sim_queue.cpp)
// ---------------------------------------------------------------------------

// One event: a node's next level.
struct sim_event_cell {
  logic_level level;
  std::uint32_t node;
  sim_node_data* data;  // the node's record, so that applying the event needs no lookup
};

// The cells a header holds in its own record before its events need an
// array apart.  The header and its first cell share a cache line, so that
// a pass of one event (an input's change, queued long before its time) is
// written and read in that line alone; the rest fill four more lines, as
// many events as most passes have (a clock's copies to a 16-bit register
// among them), so that the loop finds a pass's events in the header it
// reads anyway.
inline constexpr std::size_t SIM_HEADER_CELLS = 17;

// The events of one pass of a time point, in the order they came: in the
// header's own cells, or in an array the queue lends it once they are more,
// so that queueing an event is a store at the end and applying them a walk
// along it.
struct alignas(64) sim_event_header {
  sim_time time;
  // The events from first up to end, in an array ending at limit (the
  // header's own cells, or a lent array): queueing one is a store at end.
  sim_event_cell* first;
  sim_event_cell* end;
  sim_event_cell* limit;
  int input;  // an input event went into this header
  // Nonzero when the cells are exactly the clock copies that the event
  // loop's fan-out pass of a clock scheduled, in its readers' order, each
  // to the level that clock changed to: that
  // group of the loop's table plus one (the loop's own note, cleared when
  // the table is made again).
  std::uint32_t clock_copies;
  sim_event_header* next;
  sim_event_cell cells[SIM_HEADER_CELLS];  // the header's own cells
};
static_assert(sizeof(sim_event_header) == 320, "a header and its own cells fill five cache lines");

// The end of a header's events.
inline const sim_event_cell* sim_events_end(const sim_event_header* header) { return header->end; }

struct sim_result {
  logic_level level;   // -1 while free
  std::uint32_t node;  // 0 ends the results
  sim_time time;
  sim_node_data* data;  // the node's record when the model knows it, else null
};

struct sim_model_data_rec {
  sim_time time;
  const snf_device* device;
  void* model_data;
  sim_result* results;
  int mode;  // 8 during initialisation steps
};
inline constexpr int SIM_MODE_INIT = 8;

using sim_model_proc = void (*)(sim_model_data_rec*);
extern const sim_model_proc sim_proc_table[SIM_DEVICE_TYPES];

extern sim_time sim_current_time;
extern sim_time sim_start_time;
extern sim_time sim_end_time;
extern sim_time sim_last_injection;
extern sim_time sim_glitch_interval;
extern sim_time sim_oscillation_interval;
extern int sim_options;
extern int sim_initializing;
extern int sim_state;
extern std::uint32_t sim_transitions;
extern int sim_update_channel;
extern int sim_first_eheader;
extern int sim_success;
extern sim_event_header* sim_event_list;
extern sim_event_header* old_elist;
extern sim_result* sim_results;
extern sim_model_data_rec sim_model_data;
extern sim_node_data** sim_input_node_data;
extern sim_node_data** sim_output_node_data;
extern sim_node_data** sim_buried_node_data;
extern std::int32_t sim_first_active_device;
extern std::uint64_t sim_event_count;  // events applied since the program began

int sim_schedule_transition(const sim_result* result, int input);
int sim_schedule_input(sim_result* result);
// Schedules level on node at time as an input event.
int sim_schedule_input_at(std::uint32_t node, logic_level level, sim_time time);
// An input node's data as sim_schedule_input_at finds it at each call: the
// record its events carry and the one whose projected level it sets.  An
// input's run of changes takes them once (sim_inject_inputs).
struct sim_input_node {
  std::uint32_t node;
  sim_node_data* queued;
  sim_node_data* projected;
};
// sim_schedule_input_at for a node whose data is looked up already.
int sim_schedule_input_of(const sim_input_node& input, logic_level level, sim_time time);
// One change of an input's run: its level and time.
struct sim_input_change {
  logic_level level;
  sim_time time;
};
// Schedules an input's changes, in order of time, as sim_schedule_input_of
// would one after the other, and returns how many were scheduled (fewer
// only when there is no memory).  *previous is the header the run's last
// change joined (null before its first): a change after it mostly goes
// right after that header, found without a search.
std::size_t sim_schedule_input_run(const sim_input_node& input, const sim_input_change* changes,
                                   std::size_t count, sim_event_header** previous);
int sim_generate_active_list(sim_event_header* header);
int sim_gen_init_active_list(sim_event_header* header);
int sim_evaluate_active_devices(int init);
// The event loop's table of the devices, made again from the device records
// at the next evaluation (a run's start, a resumed run).
void sim_forget_device_table();
// Counts a write of node levels from outside the event loop (a value set by
// name, a reset, an initialisation, the hardware, an oscillation dropped):
// what the loop knows of the flip-flops' input stages no longer holds.
void sim_note_node_writes();
// The output-pin chains (a tristate buffer and its pin's wired AND) the
// loop's table, when it was last made, takes as one device each.
std::size_t sim_pin_chains_taken();
// The clock falls a batch run's loop kept off the queue and landed without
// a step of their own, since the simulator was loaded.
std::uint64_t sim_kept_falls_landed();
// Nonzero hands every device to its model, as the loop did before it
// evaluated the common ones itself (the tests compare both ways).
extern int sim_models_only;
int sim_step_simulation(int init);
int sim_init_step();
int sim_simulate();
// Gives the user interface a turn: 1 to go on, 0 when the simulator is closing.
int sim_yield();
void sim_chk_glitch_violation();
void sim_chk_osc_violation();
int sim_clear_oscillation();
void sim_generate_oscillation_names(const std::vector<std::uint32_t>& nodes, std::string* text);
// The run's count of oscillations (when more than one was found), then
// the count and the nodes named are forgotten for the next run.
void sim_report_oscillations();
void sim_forget_oscillations();
int sim_alloc_eheader_pool();
void sim_destroy_event_queue(sim_event_header* header);
// A new empty header at time made the whole queue (the old queue is left alone).
int sim_new_queue_at(sim_time time);
// Replaces each queued event on a shared group's representative by one
// event per member, in the group's order (the sharing being undone: the
// pointer table already gives each member its own record): SIM_OK, or
// SIM_OUT_OF_MEMORY with the queue unchanged.
int sim_expand_shared_events();
// Drops the cached insertion hint (after the list was cut or rebuilt).
void sim_forget_queue_hint();
// Returns every header of the queue to the pools.
void sim_drop_queue();
// Frees every pool block and forgets the queue.
void sim_free_event_pools();

// ---------------------------------------------------------------------------
// Channel file and inputs (sim_channel.cpp)
// ---------------------------------------------------------------------------

struct sim_input_channel {
  std::uint16_t channel;
  std::uint32_t node;
  sca_trans_walk cursor;  // the last transition scheduled; null when none remain
  std::uint32_t pending;
};

extern char sim_input_file[SIM_PATH_SIZE];
extern char sim_scf_file[SIM_PATH_SIZE];
extern scf_info sim_scf_info;
extern std::uint16_t sim_scf_nodes;
extern std::uint16_t sim_scf_inputs;
extern std::uint16_t sim_scf_outputs;
extern std::uint16_t sim_scf_burieds;
extern std::vector<sim_input_channel, sim_allocator<sim_input_channel>> sim_input_nodes;
extern std::uint32_t sim_inputs_per_channel;

int sim_load_scf();
int sim_read_scf();
int sim_unload_scf();
int sim_set_start_end(int from_load);
int sim_lock_files();
int sim_unlock_files();
// Waits up to sim_edit_lock_wait_ms for the edit lock: 1 when taken; a
// refusal is reported (S-25-79) when report is set.
int sim_request_edit(sca_handle handle, const char* file_name, bool report = true);
int sim_generate_mappings();
int sim_map_inputs();
void sim_detect_unused_inputs();
void sim_reset_mappings();
int sim_initialize_inputs();
void sim_inject_inputs(int entry);
int sim_initialize_channel();
// Takes a read lock on a channel file, yielding between up to ten tries
// while another handle edits it: 0, 2 still refused, or the library's code.
int sim_read_lock_channel(sca_handle handle);

// ---------------------------------------------------------------------------
// Output buffers (sim_output.cpp)
// ---------------------------------------------------------------------------

struct sim_channel_cell {
  sim_channel_cell* next;
  std::uint16_t channel;
};

struct sim_output_buffer {
  sim_channel_cell* channels = nullptr;
  std::uint32_t node = 0;
  std::uint16_t count = 0;  // closed transitions; slot count is the open one
  sim_time segment_start = 0;
  // The slots, at least sim_node_transitions; they grow only while a
  // write-back is refused, so that no result is ever lost.
  std::vector<scf_transition, sim_allocator<scf_transition>> transitions;
};

struct sim_compare_cell {
  std::uint16_t channel;
  sca_trans_ref expected;
  logic_level level;
  sim_time end;
  sim_compare_cell* next;
};

struct sim_compare_entry {
  std::uint32_t node;
  int reported;
  sim_compare_cell* first;
};

extern std::vector<sim_output_buffer, sim_allocator<sim_output_buffer>> sim_output_transitions;
extern int sim_node_transitions;
extern int sim_batch_run;  // 1 while a command-line simulation runs
// The capacity of a new output buffer, and the buffered transitions that
// make a write-back due, for the run at hand.
inline int sim_buffer_slots() { return sim_batch_run ? SIM_BATCH_NODE_TRANSITIONS : SIM_NODE_TRANSITIONS; }
inline std::uint32_t sim_write_back_transitions() {
  return sim_batch_run ? SIM_BATCH_WRITE_BACK_TRANSITIONS : SIM_WRITE_BACK_TRANSITIONS;
}
extern std::uint32_t sim_write_back_limit;  // buffered transitions that make a write-back due
extern int sim_edit_lock_wait_ms;           // how long a write-back waits for the edit lock
extern sim_time sim_last_scf_update;
extern std::vector<sim_compare_entry, sim_allocator<sim_compare_entry>> sim_compare_array;

int sim_create_transition_blocks();
// Maps the output (outputs set) or buried channels; count carries the next
// buffer number, pseudo the last pseudo node id handed to a memory cell.
int sim_map_outputs(int outputs, std::uint16_t* count, std::uint32_t* pseudo);
int sim_write_outputs(int final_write);
void sim_remove_output_glitches();
int sim_move_marker(sim_time time);
int sim_reset_marker();
int sim_clear_outputs();
int sim_clear_sca_node(std::uint16_t channel);
int sim_initialize_compare_array();
// Records a change of a node (or observed memory cell) with buffer index b.
void sim_record_output(sim_node_data* node, int buffer, logic_level level, sim_time now);
// Frees the buffers' channel lists, the buffers, the blocks and the compare table.
void sim_free_output_buffers();

// ---------------------------------------------------------------------------
// Run preparation and conversions (sim_prepare.cpp)
// ---------------------------------------------------------------------------

extern int sim_percent_done;
extern int sim_old_percent_done;
extern int sim_meter_state;

int sim_initialize_simulator();
int sim_initialize_hardware_sim();
int sim_vec_to_scf(const char* vector_path);
// The same, leaving the converted file's model open on *kept when converted
// (SCA_NULL_ID otherwise), for the caller to close once the simulator holds
// that model itself.
int sim_vec_to_scf_kept(const char* vector_path, sca_handle* kept);
// As sim_vec_to_scf_kept, for a batch run that simulates the converted file
// and writes it with its results: the file is held back instead of written
// now.  Until it is written it reads as there, stamped when it was
// converted (sim_channel_held_back).
int sim_vec_to_scf_held_back(const char* vector_path, sca_handle* kept);
// Whether path is the channel file held back; *modified (when given) is the
// time its write at the conversion would have stamped it with.
bool sim_channel_held_back(const char* path, std::int64_t* modified = nullptr);
// The channel file at path was written: it is no longer held back.
void sim_channel_file_written(const char* path);
// Writes the channel file still held back, if any, from the model of
// handle: 1 when none is left held back, 0 when its write failed (reported).
int sim_write_held_back_channel(sca_handle handle);
int sim_scf_to_tbl(const char* channel_path, const char* table_path);
msg_id sim_vec_error(msg_id id, ...);
int sim_vec_location(const msg_location* location);
void sim_vec_update_meter(int percent);
int sim_vec_yield(int percent);
int sim_add_default_time_unit(char* text, const char* unit);

// ---------------------------------------------------------------------------
// Device models (sim_gates.cpp, sim_flipflops.cpp, sim_tables.cpp, sim_ram.cpp)
// ---------------------------------------------------------------------------

void sim_eval_and(sim_model_data_rec* m);
void sim_eval_delay(sim_model_data_rec* m);
void sim_eval_nand(sim_model_data_rec* m);
void sim_eval_not(sim_model_data_rec* m);
void sim_eval_or(sim_model_data_rec* m);
void sim_eval_tristate(sim_model_data_rec* m);
void sim_eval_wired_and(sim_model_data_rec* m);
void sim_eval_xor2(sim_model_data_rec* m);
void sim_eval_xor3(sim_model_data_rec* m);
void sim_eval_nor(sim_model_data_rec* m);
void sim_eval_xnor2(sim_model_data_rec* m);
void sim_eval_functional_tristate(sim_model_data_rec* m);
void sim_eval_filter(sim_model_data_rec* m);
void sim_eval_rise_fall(sim_model_data_rec* m);
void sim_eval_mux21(sim_model_data_rec* m);
void sim_eval_wire(sim_model_data_rec* m);

// The level a pulse filter passes on at once; a pulse of the output
// shorter than the filter's limit for its level is reported.
logic_level sim_filter_level(const snf_device* device, const sim_node_data& in, const sim_node_data& out);

struct sim_rise_fall_state {
  sim_time pending_rise;
  sim_time pending_fall;
};

void sim_eval_dff(sim_model_data_rec* m);
void sim_eval_enabled_dff(sim_model_data_rec* m);
void sim_eval_latch(sim_model_data_rec* m);
void sim_eval_functional_dff(sim_model_data_rec* m);
void sim_eval_functional_dffe(sim_model_data_rec* m);
void sim_eval_functional_jkff(sim_model_data_rec* m);
void sim_eval_functional_jkffe(sim_model_data_rec* m);
void sim_eval_ideal_dff(sim_model_data_rec* m, int enabled);
void sim_eval_func_dff_root(sim_model_data_rec* m, int enabled);
void sim_eval_func_jkff_root(sim_model_data_rec* m, int enabled);
void sim_check_sh(sim_model_data_rec* m, int reg, int enabled);
void sim_check_func_sh(sim_model_data_rec* m, int kind);

// The edge state of a flip-flop or latch (its model block).
struct sim_edge_state {
  logic_level previous_level;
  sim_time edge_time;
};

void sim_eval_bdd(sim_model_data_rec* m);
void sim_eval_tdd(sim_model_data_rec* m);
void sim_eval_compiled_bdd(sim_model_data_rec* m);
void sim_eval_compiled_tdd(sim_model_data_rec* m);
void sim_eval_lut3(sim_model_data_rec* m);

struct tdd_entry {
  std::int16_t input;  // -1 for a terminal
  std::uint16_t on_zero;
  std::uint16_t on_one;
  std::uint16_t on_unknown;
};
static_assert(sizeof(tdd_entry) == 8);

// The decision-table model block: entries inside the netlist's tag data.
struct sim_diagram_state {
  std::uint16_t entry_count;
  const std::uint8_t* entries;  // entry_count entries of four little-endian words
};
// Entry index of a table, its words read as little-endian values.
tdd_entry sim_tdd_entry(const sim_diagram_state& table, std::uint32_t index);

void sim_eval_ram(sim_model_data_rec* m);

// ---------------------------------------------------------------------------
// Memory blocks (sim_ram.cpp)
// ---------------------------------------------------------------------------

struct sim_observed_cell {
  std::uint32_t pseudo_node;
  sim_node_data node_data;
};

struct sim_ram_slice {
  std::uint32_t slice_id;
  std::uint32_t device;
  int mode;
  int config;
  std::uint32_t first;
  std::uint32_t last;
  std::vector<logic_level> contents;
  std::vector<std::unique_ptr<sim_observed_cell>> observed;
  int write_phase;
  int cycle_kind;
  std::uint32_t address;
  logic_level data_level;
  logic_level we_level;
  logic_level r0_level, r1_level, r2_level, r3_level;
  sim_time address_time;
  sim_time we_time;
  sim_time data_time;
};

struct sim_ram_block {
  std::string name;
  std::uint32_t depth;
  std::uint16_t width;
  std::uint16_t slice_count;
  std::uint16_t block_index;
  std::vector<std::vector<sim_ram_slice>> slices;  // rows of width slices
};

struct sim_slice_map_entry {
  std::string name;
  sim_ram_slice* slice;
};

extern std::vector<sim_ram_block> sim_ram_bank;
extern std::vector<sim_slice_map_entry> sim_slice_map_array;
extern std::vector<int> sim_user_initialized_ram_contents;
extern int sim_ram_already_initialized;

int sim_create_rams(sna_handle handle);
int sim_init_ram_slices();
int sim_reset_ram_state();
void sim_destroy_ram();
int sim_ram_count();
void sim_set_user_init_ram_flags(int flag);
std::uint32_t sim_map_device_id_to_slice_id(std::uint32_t device);
logic_level sim_ram_perform_read(std::uint32_t slice, std::uint32_t index);
void sim_ram_perform_write(std::uint32_t slice, std::uint32_t index, logic_level level, sim_time time);
bool sim_convert_address_to_decimal(const logic_level* levels, int count, std::uint32_t* address);
int sim_detect_x_on_addr(const logic_level* levels);
int sim_detect_addr_line_change(std::uint32_t address, const logic_level* levels, const sim_ram_slice& slice);
bool sim_ram_safe_diff(sim_time t1, sim_time t0, sim_time interval);
sim_ram_block* sim_locate_ram(const char* name);
int sim_get_ram_contents(const char* name, std::vector<std::vector<logic_level>>* rows, int msb_first);
int sim_set_ram_contents(const char* name, const std::vector<std::vector<logic_level>>& rows, int msb_first);
bool sim_ram_cell(const char* name, std::string* block, std::uint32_t* address, std::uint32_t* bit);
int sim_mark_cell_as_observable(const std::string& block, std::uint32_t address, std::uint32_t bit,
                                int buffer, std::uint32_t counter);
sim_node_data* sim_ram_get_pseudo_node_data(std::uint32_t pseudo_node);
void sim_clear_observed_ram_cells();
int sim_write_ram_contents(std::FILE* file);
int sim_read_ram_contents(std::FILE* file);

// ---------------------------------------------------------------------------
// Initial values (sim_init.cpp)
// ---------------------------------------------------------------------------

using sim_level_vector = std::vector<logic_level, sim_allocator<logic_level>>;
extern sim_level_vector sim_init_table;  // one entry per node, -1 for none
extern sim_level_vector sim_init_copy;
extern sim_level_vector sim_net_copy;
extern bool sim_init_table_exists;
extern bool sim_init_copy_exists;
extern bool sim_net_copy_exists;
extern int sim_nodes_already_initialized;

int sim_setup_init_table();
int sim_clear_init_table();
void sim_destroy_init_table();
int sim_power_on();
int sim_two_phase_init();
int sim_phase_one_init();
int sim_phase_two_init();
int sim_check_two_phase();
int sim_cleanup_two_phase();
// The user's initial value of a node, -1 when none.
logic_level sim_init_value(std::uint32_t node);

// ---------------------------------------------------------------------------
// Groups (sim_group.cpp)
// ---------------------------------------------------------------------------

struct sim_group_entry {
  std::string name;
  std::uint16_t member_count = 0;
  std::vector<std::uint32_t> members;
  int invalid = 0;
};

struct sim_state_entry {
  std::string name;
  std::uint32_t group;
  std::uint16_t bit_count;
  std::vector<logic_level> levels;
};

struct sim_group_state_rec {
  std::vector<sim_group_entry> channel_groups;
  bool channel_part = false;  // the channel part was read
  std::vector<sim_group_entry> netlist_groups;
  std::vector<sim_state_entry> netlist_states;
};
extern sim_group_state_rec sim_group_state;

int sim_grp_read_group_state_tag();
int sim_grp_read_groups(sna_handle handle, std::uint32_t* total_states);
int sim_grp_read_states(sna_handle handle, std::uint32_t total_states);
int sim_grp_read_channel_groups();
int sim_grp_compare_levels(const logic_level* a, const logic_level* b, int n);
void sim_grp_group_logic_level(int is_channel, int index, logic_level* levels);
int sim_grp_match_states(int index, int is_channel, std::string* name);
// Copies two lists of texts into arrays of the simulator's allocator (each
// text in a block of at least its size or the given size): 1, or 0 with
// nothing handed out.  sim_free_lists frees them.
int sim_make_lists(const std::vector<std::string>& names, const std::vector<std::string>& texts,
                   std::size_t name_size, std::size_t text_size, char*** name_list, char*** text_list,
                   int* count);

// ---------------------------------------------------------------------------
// Messages and locations (sim_msg.cpp)
// ---------------------------------------------------------------------------

extern msg_handle sim_msg_handle;
extern std::uint32_t sim_error_count;
extern std::uint32_t sim_warning_count;
// Messages reported before the run that the run's result line counts too
// (a batch run's vector file conversion); the report takes them.
extern std::uint32_t sim_carried_error_count, sim_carried_warning_count;
extern int sim_debug_messages;
extern int sim_internal_to_debug;

void sim_log_message(msg_id id, va_list args);
void sim_log_debug(msg_id id, va_list args);
// Debug trace D-25-49 "Entering <name>()".
void sim_trace(const char* name);
// Reports internal error I-25-2 of the unit's operation; returns code.
int sim_report_internal(const char* unit, const char* operation, int code = SIM_INTERNAL);
std::uint32_t sim_find_node_with_netid(std::uint32_t node);
std::uint16_t sim_locate_channel(std::uint16_t channel, sim_time time);
std::uint32_t sim_locate_node(std::uint32_t node, sim_time time, int design_first);
std::uint32_t sim_locate_contention(std::uint32_t node, sim_time time);
std::uint32_t sim_locate_prn_clrn(std::uint32_t node);
std::uint32_t sim_locate_sh(std::uint32_t node, sim_time data_time, sim_time message_time, int setup);
std::uint32_t sim_locate_tch(std::uint32_t node, int high);
// The full name of a node (empty when it has none).
std::string sim_node_name_text(std::uint32_t node);
// A time as the messages show it (automatic unit).
std::string sim_time_text(sim_time time);
// Parses a time text: 1 and the time, or 0.
int sim_parse_time(const char* text, sim_time* time);

// ---------------------------------------------------------------------------
// Run control (sim_run.cpp)
// ---------------------------------------------------------------------------

extern int sim_user_stopped;
extern std::uint32_t sim_run_errors;  // errors the reports of the runs counted
extern std::uint32_t sim_total_mem;
extern std::uint16_t sim_num_allocs;
extern int sim_command_mode;

int sim_begin_simulation();
int sim_do_simulation();
int sim_end_simulation();
int sim_terminate_simulation();
void sim_report_results();
std::uint16_t sim_calculate_coverage();
int sim_clear_structures();
void sim_cleanup_user_structs();
void sim_clear_net_structures();
void sim_free_netlist_memory();

// ---------------------------------------------------------------------------
// Log and history (sim_log.cpp)
// ---------------------------------------------------------------------------

extern char sim_log_file[SIM_PATH_SIZE];
extern char sim_history_file[SIM_PATH_SIZE];
extern int sim_logging_active;
extern int sim_history_active;

// Appends a line to the log and the history, each when it is on.
void sim_append_both(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// Input file and options (sim_input.cpp)
// ---------------------------------------------------------------------------

extern char sim_orig_input[SIM_PATH_SIZE];
extern int sim_newest_input_file;
extern int sim_input_taken_from_acf;
// 1 while a batch run whose command line names its input starts the
// simulator: the channel file start-up loads by default is then read
// without its waveforms (its times, channels, groups and tags are what the
// start and a vector file's conversion take from it), since the named
// input replaces it before any run reads a waveform.
extern int sim_default_channel_replaced;

// ---------------------------------------------------------------------------
// Window state a run uses without a window (sim_window.cpp)
// ---------------------------------------------------------------------------

extern HWND sim_current_window;
extern HWND sim_mdi_frame_window;
extern HWND sim_mdi_client_window;
extern sim_time sim_clock_time;

void sim_enable_simulator_window();
void sim_update_meters(sim_time time);
// As sim_info for a message shown in a box, whose text is also listed in the
// Message Processor (as information), where it stays once the box is closed.
int sim_info_listed(msg_id id, ...);
// Repaints the meter (or the icon) from sim_percent_done.
void sim_repaint_meter();
// Shows text in the state line; the previous text goes to old when given.
void sim_set_state_text(const char* text, std::string* old);
void sim_display_input_file(const char* path);
void sim_set_start_time(sim_time time);
void sim_set_end_time(sim_time time);
void sim_setup_functional();
// The window's part of reading the options (nothing without a window).
void sim_show_check_option(int glitch, int on, const char* text);
int sim_shown_option(int bit);  // the box's check mark; 0 without a window
void sim_show_option(int bit, int on);
void sim_show_time_setting(const char* key, const char* text);
// Shows or hides the glitch and oscillation boxes and fields.
void sim_show_interval_fields(bool shown);
void sim_init_options();
void sim_set_default_channel();
int sim_qlsm_button(HWND window);
extern int sim_end_dialog_present;
extern HWND sim_end_dialog_window;
// The end-of-simulation dialog of a completed hardware run and its procedure.
void sim_success_dlg(const char* stable, const char* stop);
std::intptr_t sim_success_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Restores the state text shown before a long step when it ends.
class sim_status_text {
 public:
  explicit sim_status_text(const char* text) { sim_set_state_text(text, &old_); }
  ~sim_status_text() { sim_set_state_text(old_.c_str(), nullptr); }
  sim_status_text(const sim_status_text&) = delete;
  sim_status_text& operator=(const sim_status_text&) = delete;

 private:
  std::string old_;
};

// ---------------------------------------------------------------------------
// Subsystems not built yet (sim_standins.cpp)
// ---------------------------------------------------------------------------

int sim_init_check_outputs();
int sim_close_sc2();
int sim_end_check_outputs();
int sim_check_outputs(int final_check);
// The path with its extension replaced by (or given) ext.
std::string sim_path_with_ext(const std::string& path, const char* ext);
// The path of the expected-output copy (the input file with extension SC2).
std::string sim_check_copy_path();
int sim_begin_command_file(const char* path);

// ---------------------------------------------------------------------------
// Command files (sim_cmd.cpp) and initialization files (sim_sif.cpp)
// ---------------------------------------------------------------------------

extern char sim_pg_source_file[SIM_PATH_SIZE];
extern int sim_parsing_error;
extern int parser_radix;

// Attaches a location in the command file being run to the next message; returns line.
std::uint32_t sim_add_file_location(std::uint32_t line, const char* text);
int sim_process_commands(const pg_tree* first);
void sim_pg_init_functions();
// Completes a command's file name against the project directory (in place,
// 1024 characters); 1 when the file exists.
int sim_resolve_path(char* name, int file_type);
int sim_decode_radix(const char* text);
int sim_decode_condition(int code);
// Reads an initialization file into the user initial values: a result code.
int sim_restore_initial_state(const char* path);
// Writes the user initial values and memory contents to path: a result code.
int sim_save_initial_state(const char* path, int file_type);
// Whether node next is the companion of output pin `pin` (it carries the pin's name).
bool sim_is_companion(std::uint32_t pin, std::uint32_t next);
// Writes one node line of an initialization file.
void sim_write_node_value(std::FILE* file, std::uint32_t node, logic_level level);
int sim_grp_check_group_state();
int sim_breakpoints_exist();

// ---------------------------------------------------------------------------
// Breakpoints (sim_break.cpp)
// ---------------------------------------------------------------------------

enum : std::int32_t {
  SIM_BREAK_EQUAL = 0,
  SIM_BREAK_NOT_EQUAL = 1,
  SIM_BREAK_GREATER = 2,
  SIM_BREAK_GREATER_EQUAL = 3,
  SIM_BREAK_LESS = 4,
  SIM_BREAK_LESS_EQUAL = 5,
  SIM_BREAK_BECOMES = 6,
};
enum : std::int32_t { SIM_BREAK_NODE = 0, SIM_BREAK_GROUP = 1, SIM_BREAK_TIME = 2 };

struct sim_break_condition {
  std::int32_t op;
  std::int32_t kind;
  // Node: the node and the name id it was given by; group: the index and 1
  // for the channel-group table, 0 for the netlist's; time: time words.
  std::uint32_t target;
  std::uint32_t group_table;
  std::uint16_t time[3];
  logic_level node_value;     // -1 when the value text named no level
  logic_level node_previous;  // the level at the last evaluation
  logic_level* group_value;     // 256 levels, the group's last W
  logic_level* group_previous;  // 256 levels
};

struct sim_breakpoint {
  sim_breakpoint* next;
  sim_break_condition* conditions;
  std::int32_t condition_count;
  char name[1024];
  std::int32_t hit;
  std::int32_t enabled;
};

extern sim_breakpoint* sim_breakpoints;

// Operator text with its blanks (" = ", " >-> " ...), "?" for another code.
const char* sim_operator_to_char(int op);
// values[i] is a value text, or for ".TIME" a pointer to three time words.
int sim_add_breakpoint(const char* name, int count, const char* const* names, const int* operators,
                       const void* const* values, const int* radixes);
int sim_check_conditions(sim_break_condition* conditions, int count, const char* const* names, const int* operators,
                         const void* const* values, const int* radixes);
void sim_delete_breakpoint(const char* name);
void sim_dispose_breakpoints();
// Frees every breakpoint without a log line (a netlist change).
void sim_free_breakpoints();
int sim_list_breakpoints(const char* pattern);
int sim_check_breakpoint(sim_break_condition* conditions, int count, int* all_true);
int sim_evaluate_breakpoints(int* fired);
// --- Hardware simulation (sim_hardware.cpp) ---
// A tester code as the simulator's message and result code.
int sim_report_tst_error(int code, const char* name = nullptr, const char* pin = nullptr);
// Opens the tester context (unless the last run's is kept) and powers the device up.
int sim_hardware_init();
// Opens the tester context and registers the input and output channels' nodes.
int sim_init_hardware();
int sim_power_up_hardware();
// Applies one time point's inputs and records the outputs read back.
int sim_hardware_apply();
// Releases the tester context; clears hardware_active.
int sim_cleanup_hardware();
int sim_power_down_hardware();
// The tester's check of the hardware: 0 when usable, else a tester code.
int sim_check_test_hardware();
struct tst_info;
extern tst_info sim_tst_info;
