// Internals of the design rule checker: message ids, module state, the
// shared services of the checks and every check's routines.  Only the
// module's own sources and tests include this header.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "database/db.h"
#include "drc/drc.h"
#include "genlib/ge_alloc.h"
#include "msgw/msg_id.h"

// --- Message ids (texts in drc_strings.cpp) ------------------------------------------------

inline constexpr msg_id DRC_X_RIPPLE_GROUP = 0x58490002;      // (register)
inline constexpr msg_id DRC_X_ALL_REGISTERS = 0x58490003;     // (word, root)
inline constexpr msg_id DRC_X_SOME_REGISTERS = 0x58490004;    // (word, root)
inline constexpr msg_id DRC_X_GATED = 0x58490005;             // (word, register, gating signals)
inline constexpr msg_id DRC_X_MULTI_LEVEL = 0x58490006;       // (word, root, word)
inline constexpr msg_id DRC_X_RIPPLE_MEET = 0x58490007;       // (gate)
inline constexpr msg_id DRC_X_OTHER_CLOCK = 0x58490008;       // (register, other register)
inline constexpr msg_id DRC_X_ASYNCH_INPUT = 0x58490009;      // (pin, clock, clock)
inline constexpr msg_id DRC_X_STATE_CONSTANT = 0x5849000A;    // (state, machine)
inline constexpr msg_id DRC_X_NO_MASTER_RESET = 0x5849000B;   // ()
inline constexpr msg_id DRC_X_MASTER_BY_WEIGHT = 0x5849000C;  // (pin)
inline constexpr msg_id DRC_X_OTHER_RESET_PIN = 0x5849000D;   // (root, master pin, pin)
inline constexpr msg_id DRC_X_HAZARD = 0x5849000E;            // (signal, level, conditions, variable, stage)
inline constexpr msg_id DRC_M_CONDITIONS = 0x4D49000F;        // (piece of the condition list)
inline constexpr msg_id DRC_X_RACE = 0x58490010;              // (register, word, gate)
inline constexpr msg_id DRC_X_DELAY_CHAIN = 0x58490011;       // (first, last)
inline constexpr msg_id DRC_X_INVERTING_CHAIN = 0x58490012;   // (first, last)
inline constexpr msg_id DRC_X_LIBRARY_LATCH = 0x58490013;     // (element)
inline constexpr msg_id DRC_X_LATCH = 0x58490014;             // (element)
inline constexpr msg_id DRC_X_LIBRARY_DFF = 0x58490015;       // (element)
inline constexpr msg_id DRC_X_DFF = 0x58490016;               // (element)
inline constexpr msg_id DRC_X_LOOP = 0x58490017;              // (element)
inline constexpr msg_id DRC_X_TOO_COMPLEX = 0x58490018;       // (signal)
inline constexpr msg_id DRC_S_NOT_RUN = 0x53490019;           // ()
inline constexpr msg_id DRC_S_RUNNING = 0x5349001A;           // ()
inline constexpr msg_id DRC_S_WARNINGS = 0x5349001B;          // (count, rule set)
inline constexpr msg_id DRC_M_WARNINGS = 0x4D49001C;          // (count, rule set)
inline constexpr msg_id DRC_S_CLEAN = 0x5349001D;             // (rule set)
inline constexpr msg_id DRC_M_CLEAN = 0x4D49001E;             // (rule set)
inline constexpr msg_id DRC_I_CHECK = 0x4949001F;             // (file, function, line)
inline constexpr msg_id DRC_I_MEMORY_LEFT = 0x49490020;       // (bytes, blocks)
inline constexpr msg_id DRC_I_UNEXPECTED = 0x49490021;        // (value, function)
inline constexpr msg_id DRC_I_REDUCTION_CLASS = 0x49490022;   // (class)
inline constexpr msg_id DRC_I_BAD_RECORD = 0x49490023;        // (id, function)
inline constexpr msg_id DRC_I_NO_CLOCK_GROUP = 0x49490024;    // (register)
inline constexpr msg_id DRC_D_STEP = 0x44490025;              // (step)
inline constexpr msg_id DRC_D_STAGE = 0x44490026;             // (stage)
inline constexpr msg_id DRC_D_SIGNAL = 0x44490027;            // (before id, after id)
inline constexpr msg_id DRC_D_NOTE = 0x44490028;              // (text)
inline constexpr msg_id DRC_A_TEXT = 0x41490029;              // (text)
inline constexpr msg_id DRC_D_VERSION = 0x4449002A;           // (version)
inline constexpr msg_id DRC_F_NO_MEMORY = 0x460D0010;         // F 13/16 ()

// A failed consistency test: I-73-31 naming the source file, the function and the line.
#define DRC_CHECK_FAILED(file) drc_internal_error(DRC_I_CHECK, file, __func__, __LINE__)

// --- Module state (drc_root.cpp, drc_misc.cpp) -------------------------------------------------

extern int drc_warning_count;      // warnings since drc_init or drc_reset
extern int drc_ran_on_project;     // a stage 2 completed for the project
extern int drc_initialized;        // from drc_init to drc_true_cleanup
extern int drc_selected_rule;      // rule set of the current or last run
extern int drc_rules[DRC_RULE_COUNT];
extern int drc_ignore_uif;         // rules from project settings, not the compiler options
extern int drc_debug_messages;
extern int drc_internal_to_debug;  // internal errors become debug text
extern std::int32_t drc_master_reset_pin;
inline constexpr int DRC_NAME_SIZE = 1025;
extern char drc_name_buffer[DRC_NAME_SIZE];
extern char drc_name_buffer2[DRC_NAME_SIZE];
extern ge_module_handle drc_memory_ptr;  // the checker's pool
extern long drc_total_mem;               // bytes asked of the pool and still held
extern long drc_num_allocs;              // blocks held

// --- drc_root.cpp: driver ---------------------------------------------------------------------

void drc_init();
void drc_read_cfg();
void drc_read_cmp_options();
void drc_true_cleanup();
// The display name of the selected rule set; "Custom Rules" when none is valid.
const char* drc_rule_set_name();

// --- drc_misc.cpp: services shared by every check ---------------------------------------------

// Messages.  Warnings count and switch the Logic Synthesizer box to the
// warnings icon before the first; debug messages go out only when enabled.
void drc_info(int log, msg_id id, ...);
void drc_warning(msg_id id, ...);
void drc_error(msg_id id, ...);
void drc_debug(msg_id id, ...);
void drc_internal_error(msg_id id, ...);
// Attaches the location of the record that stands for |id| to the next message.
void drc_locate(std::int32_t id);
// The name of a record (1 "VCC", -1 "GND") into a DRC_NAME_SIZE buffer.
void drc_get_name(std::int32_t id, char* buffer);
// The compile's heartbeat (mdp_AdvanceClock, or the hook a test installed).
// Compiler control yields at most every 100 ms; asking it at every step of
// a walk costs more than the step, so only every 64th step asks.  Inline:
// the walks take a step for nearly every record they meet.
extern void (*drc_installed_clock_hook)();
extern unsigned drc_clock_steps;
void drc_ask_compiler_clock();
inline void drc_advance_clock() {
  if (drc_installed_clock_hook != nullptr)
    drc_installed_clock_hook();
  else if ((drc_clock_steps++ & 63u) == 0)
    drc_ask_compiler_clock();
}
// Names the root into drc_name_buffer, locates it and sends warning id with
// (word, name), or with (word, name, word) for the multi-level warning.
void drc_warn_at_root(msg_id id, std::int32_t root, const char* word);
// The gated-logic warning (word "Clock", "Preset" or "Reset") at root, named
// after the register of groups that root drives and the named signals behind
// the first of sources that is neither a pin nor a register.
struct drc_group;
void drc_warn_gated(std::int32_t root, const char* word, const drc_group* groups, const std::int32_t* sources,
                    int count);

// Allocation from the checker's pool, zero-filled and counted by the sizes
// asked; a refused block is F-13-16 and gives null.
void* drc_alloc(std::size_t size);
void* drc_realloc(void* block, std::size_t size);
void drc_free_block(void** block);
template <class T>
inline void drc_free(T** block) {
  if (*block == nullptr) return;
  void* p = *block;
  drc_free_block(&p);
  *block = nullptr;
}
template <class T>
inline T* drc_alloc_array(std::size_t count) {
  return static_cast<T*>(drc_alloc(count * sizeof(T)));
}
// The size a block was asked with; 0 for null.
std::size_t drc_block_size(const void* block);
// Small blocks are cut from chunks of the pool and, freed during a stage,
// kept for the next small allocation of their size (trees are made and
// released node by node); this gives them and the chunks back to the pool,
// and forgets them after the pool went as a whole.
void drc_release_block_cache();
void drc_forget_block_cache();

// Records and their types.
// The records' types by id while a stage runs, one byte each: the checks ask
// a record's type far more often than anything else about it, and the
// checker makes no records and changes no record's type.  Ids outside the
// table, or marked DRC_NO_TYPE, are asked of the record itself.
inline constexpr std::uint8_t DRC_NO_TYPE = 0xFF;
extern const std::uint8_t* drc_type_table;
extern std::uint32_t drc_type_table_size;
// Fills the table from the database (the start of a stage) and empties it.
void drc_index_types();
void drc_forget_types();
inline std::int32_t drc_type(std::int32_t id) {
  const std::uint32_t i = static_cast<std::uint32_t>(DB_ABS(id));
  if (i < drc_type_table_size && drc_type_table[i] != DRC_NO_TYPE) return drc_type_table[i];
  return db_ptr(id)->type;
}
// While the table holds, a record exists where it gives a type.
inline bool drc_has_record(std::int32_t id) {
  if (id < DB_FIRST_ID) return false;
  if (static_cast<std::uint32_t>(id) < drc_type_table_size) return drc_type_table[id] != DRC_NO_TYPE;
  return db_is_valid_record(id) != 0;
}
// The next record after id, as db_next_record gives it, without a call per
// record: every check walks the whole design this way, some many times.
inline std::int32_t drc_next_record(std::int32_t id) {
  if (id >= db_next_record_id) return db_next_record(id);
  for (std::int32_t n = id + 1 < DB_FIRST_ID ? DB_FIRST_ID : id + 1; n < db_next_record_id; ++n)
    if (db_record_ptr[n] != nullptr) return n;
  return 0;
}
// The next record of a type after id, as db_find_next_record gives it (within
// the type's range of ids), read from the table where it holds.
std::int32_t drc_find_next_record(std::int32_t id, std::int32_t type);
// A signal id whose magnitude names an existing record (above 23).
inline bool drc_real(std::int32_t id) { return drc_has_record(DB_ABS(id)); }
// A copy of every logic element's, pin's and state's source words, made
// with the type table: the walks follow sources through the whole design
// many times over, and the records hold them behind their other fields, a
// hundred bytes and more apart.  By id, where the record's words start in
// the copy (DRC_NO_SOURCES for a record not copied, read itself).  Every
// word the record's block holds past its fixed fields is copied, so any
// read within the record reads the same value.
inline constexpr std::uint32_t DRC_NO_SOURCES = 0xFFFFFFFFu;
extern const std::uint32_t* drc_source_start;
extern const std::int32_t* drc_source_words;
extern std::uint32_t drc_source_table_size;
inline const std::int32_t* drc_sources(std::int32_t id) {
  const std::uint32_t i = static_cast<std::uint32_t>(DB_ABS(id));
  if (i < drc_source_table_size && drc_source_start[i] != DRC_NO_SOURCES) return drc_source_words + drc_source_start[i];
  return db_source(db_ptr(id), 0);
}
// Properties of each record type, for the predicates below.
inline constexpr std::uint8_t DRC_TYPE_LOGIC = 1, DRC_TYPE_SYNCHRONOUS = 2, DRC_TYPE_TEMP_PTR = 4,
                              DRC_TYPE_INPUT_PIN = 8, DRC_TYPE_BUFFER = 16;
// The table, made from the record-type table before the program starts
// (the walks ask it for nearly every record they meet, so no first-use
// test stands in front of it).
const std::uint8_t* drc_make_type_properties();
extern const std::uint8_t* const drc_type_property_table;
inline const std::uint8_t* drc_type_properties() { return drc_type_property_table; }
inline bool drc_type_has(std::int32_t id, std::uint8_t property) {
  return (drc_type_properties()[drc_type(DB_ABS(id))] & property) != 0;
}
inline bool drc_logic_element(std::int32_t id) { return drc_type_has(id, DRC_TYPE_LOGIC); }
inline bool drc_is_input_pin(std::int32_t id) { return drc_type_has(id, DRC_TYPE_INPUT_PIN); }  // INPUT or BIDIR
// SOFT WIRE GLOBAL NOT EXP SCLK MCELL
inline bool drc_is_buffer_type(std::int32_t type) { return (drc_type_properties()[type] & DRC_TYPE_BUFFER) != 0; }
inline int drc_synchronous_device(std::int32_t id) { return drc_type_has(id, DRC_TYPE_SYNCHRONOUS) ? 1 : 0; }
// The per-record word the checker borrows (db_node::scratch); only records
// that have one (drc_has_temp_ptr) may be asked.
inline std::int32_t& drc_temp_ptr(std::int32_t id) { return db_rec<db_node>(id)->scratch; }
// Logic elements, pins, STATE and STATE_BIT records carry the word.
inline bool drc_has_temp_ptr(std::int32_t id) { return drc_type_has(id, DRC_TYPE_TEMP_PTR); }
int drc_synchronous_ram(std::int32_t id);
// The number of inputs of a record by its type (buffers and TRI one, else
// the record-type table's), from a table made before the program starts.
int drc_type_pin_count(std::int32_t type);
const std::int32_t* drc_make_pin_counts();
extern const std::int32_t* const drc_pin_count_table;
inline int drc_get_input_pin_count(std::int32_t id) {
  const std::int32_t type = drc_type(DB_ABS(id));
  return type >= 0 && type < DB_NUMBER_OF_TYPES ? drc_pin_count_table[type] : drc_type_pin_count(type);
}
// Clears the per-record word of every logic element and pin.
void drc_clear_temp_ptrs();
// The same for every record that can own a graph node (STATE and STATE_BIT too).
void drc_clear_all_temp_ptrs();

// A temporary mark on records.  Each stands for one bit of the records'
// flags word that the checker borrows; it is kept as a visit stamp by record
// id, so that clearing it on every record costs nothing.  The bits a run
// used are cleared in the database once at the end of the stage.
class drc_mark {
 public:
  explicit drc_mark(std::uint32_t bit) : bit_(bit) {}
  bool test(std::int32_t id) const {
    const std::size_t i = static_cast<std::size_t>(id);
    return i < stamps_.size() && stamps_[i] == epoch_;
  }
  void set(std::int32_t id) {
    const std::size_t i = static_cast<std::size_t>(id);
    if (i >= stamps_.size()) grow(i);
    stamps_[i] = epoch_;
    used_ = true;
  }
  void clear(std::int32_t id) {
    const std::size_t i = static_cast<std::size_t>(id);
    if (i < stamps_.size()) stamps_[i] = 0;
  }
  void clear_all();
  std::uint32_t bit() const { return bit_; }
  bool used() const { return used_; }
  // Forgets every mark and that the mark was used, keeping the storage for
  // the next stage (a new epoch, as clear_all).
  void forget() {
    clear_all();
    used_ = false;
  }
  void release();  // forgets every mark and the storage

 private:
  void grow(std::size_t id);  // room for id and every record of the design
  std::vector<std::uint32_t> stamps_;
  std::uint32_t epoch_ = 1;
  std::uint32_t bit_;
  bool used_ = false;
};
extern drc_mark drc_mark_visited;  // 0x1
extern drc_mark drc_mark_path;     // 0x1000000
extern drc_mark drc_mark_checked;  // 0x2000000
extern drc_mark drc_mark_group;    // 0x4000000
extern drc_mark drc_mark_link;     // 0x8000000
inline constexpr std::uint32_t DRC_MARK_BITS = 0x0F000001u;
// Clears, on every record, the bits of the marks used since the last call
// (after a stage, on the records that held one when its table was made and
// on those made since), and forgets every mark; their storage stays for
// the next stage, as large as the largest design met.
void drc_flush_marks();
// Forgets every mark and clears all five bits on every record.
void drc_release_marks();

// Test seams: an observer of every message (id, arguments as text, the
// records located for it), a replacement of the heartbeat, and the
// allocation that is to be refused (the nth from now; 0 none).
struct drc_report {
  msg_id id;
  std::vector<std::string> args;
  std::vector<std::int32_t> locations;
};
using drc_report_observer = void (*)(const drc_report& report);
void drc_set_report_observer(drc_report_observer observer);
using drc_clock_hook = void (*)();
void drc_set_clock_hook(drc_clock_hook hook);
void drc_refuse_allocation(long nth);
// The text of a string of module 73 (its conversions say what the arguments are).
const char* drc_string_text(int number);

// Depth first through the inputs of the records behind root, each record
// once while the mark holds: visit(record, depth) handles a record met
// (root at depth 0) and answers whether its inputs are walked.
struct drc_walk_frame {
  const std::int32_t* sources;
  int next;
  int count;
};
// The stack of the walks: one kept for the outermost walk (a walk starts
// for every traced input), a fresh one for a walk started inside a visit.
struct drc_walk_stack {
  std::vector<drc_walk_frame> frames;
  bool busy = false;
};
inline drc_walk_stack drc_walk_kept_stack;
template <class Visit>
void drc_walk_inputs(std::int32_t root, drc_mark& mark, Visit&& visit) {
  if (!visit(root, 0)) return;
  drc_walk_stack own;
  drc_walk_stack& held = drc_walk_kept_stack.busy ? own : drc_walk_kept_stack;
  held.busy = true;
  std::vector<drc_walk_frame>& stack = held.frames;
  stack.clear();
  stack.push_back({drc_sources(root), 0, drc_get_input_pin_count(root)});
  while (!stack.empty()) {
    drc_walk_frame& f = stack.back();
    if (f.next >= f.count) {
      stack.pop_back();
      continue;
    }
    const std::int32_t s = DB_ABS(f.sources[f.next++]);
    if (!drc_has_record(s) || mark.test(s)) continue;
    mark.set(s);
    if (visit(s, static_cast<int>(stack.size()))) stack.push_back({drc_sources(s), 0, drc_get_input_pin_count(s)});
  }
  held.busy = false;
}

// --- drc_gate.cpp: gate reduction and gate sources ------------------------------------------------

std::int32_t drc_trivial_gate(std::int32_t id);
std::int32_t drc_reduce_gate(std::int32_t record, std::int32_t reduction_class, int input_count);
std::int32_t drc_find_gate(std::int32_t id);
bool drc_vcc_gnd_path(std::int32_t id);
// A pool array of the gate sources of record (null when none or refused);
// their number in count.
std::int32_t* drc_get_gate_sources(std::int32_t record, int* count);
// True when every id reduces to a pin or a constant; adds the registers met.
bool drc_analyze_one_gate(const std::int32_t* ids, int count, int* register_count);

// --- drc_clock.cpp: clock groups and clock rules ----------------------------------------------

struct drc_group_member {
  std::int32_t reg;     // register (or memory segment)
  std::int32_t source;  // source of the group it was first put in
  drc_group_member* next;
};
struct drc_group {
  std::int32_t source;  // first record on the traced path that is no buffer, or 1 / -1
  int ripple;           // ripple-clocked members were moved in
  int count;            // members (reset and preset groups)
  drc_group_member* members;
  drc_group* next;
};
extern drc_group* drc_clock_groups;
int drc_check_clocks();
int drc_mark_clock_groups();
int drc_add_clock_node(std::int32_t reg, std::int32_t clock);
drc_group* drc_find_clock_group(std::int32_t source);
std::int32_t drc_find_register_group(std::int32_t reg);
// True when the register is a member of some clock group.
bool drc_register_in_clock_group(std::int32_t reg);
int drc_reduce_ripple_clocks();
void drc_warn_about_ripple_clock(drc_group* group);
int drc_check_ripple_dependence(drc_group* group);
std::int32_t drc_recurse_on_primitive(std::int32_t id);
int drc_analyze_clock_group(drc_group* group, bool is_clock);
void drc_analyze_tree(const std::int32_t* sources, int count, std::int32_t root, bool is_clock);
void drc_analyze_single(const std::int32_t* sources, int count, std::int32_t root, bool is_clock);
void drc_report_clock_error(std::int32_t root, int register_count, const std::int32_t* sources, int source_count,
                            bool is_clock);
void drc_cleanup_clock_groups();
// The group of a source in a list, made at the list's head when there is
// none; null when refused.
drc_group* drc_find_group(drc_group** list, std::int32_t source);
// Frees the members and records of one group list and empties it.
void drc_free_group_list(drc_group** list);
// The trace of a clock, clear or preset input through buffers: the source
// (1 or -1 for a constant, VCC and GND records included), or 0 when it ends
// on nothing.
std::int32_t drc_trace_through_buffers(std::int32_t input);

// --- drc_asynch.cpp: asynchronous inputs and multiple clock networks ----------------------------

int drc_check_asynch_signals();
void drc_recurse_to_inputs(std::int32_t record);
void drc_add_dependant_to_input(std::int32_t pin);
void drc_scan_inputs();
void drc_cleanup_inputs();
// Drops the dependant lists without freeing (the pool went as a whole).
void drc_forget_inputs();

// --- drc_reset.cpp: preset and clear networks, master reset ------------------------------------

extern drc_group* drc_reset_groups;
extern drc_group* drc_preset_groups;
struct drc_input_pin {
  std::int32_t pin;
  std::int32_t weight;
  drc_input_pin* next;
};
int drc_check_preset_clear();
int drc_check_master_reset();
int drc_mark_reset_groups(int* device_count);
int drc_mark_clear_or_preset(std::int32_t reg, int position);
drc_group* drc_find_reset_group(std::int32_t source, bool is_reset);
void drc_cleanup_reset_groups();
int drc_generate_input_pin_list(drc_input_pin** list);
void drc_free_input_pin_list(drc_input_pin* list);
drc_input_pin* drc_find_pin_on_list(drc_input_pin* list, std::int32_t pin, drc_input_pin** predecessor);
void drc_insert_element(drc_input_pin** list, drc_input_pin* node);
void drc_generate_perspective_resets();
void drc_recurse_on_reset(std::int32_t record);
std::int32_t drc_max_pin(drc_input_pin* list);
int drc_analyze_reset_group(drc_group* group);
void drc_analyze_clear_tree(const std::int32_t* sources, int count, std::int32_t root);
void drc_analyze_gate_pin(std::int32_t gate, std::int32_t pin, std::int32_t root);
void drc_report_clear_error(std::int32_t root, const std::int32_t* sources, int source_count, int register_count);

// --- drc_graph.cpp: the gate graph ------------------------------------------------------------

struct drc_graph_node {
  std::int32_t* inputs;   // records driving this one, in input order (1 / -1 for constants)
  std::int32_t* outputs;  // records this one drives, one entry per input fed
  std::int32_t input_count;
  std::int32_t output_count;
  std::int32_t live_inputs;
  std::int32_t live_outputs;
};
// The lists of all nodes live in two blocks of the pool, one for the input
// lists and one for the output lists; removing a list's first entry moves
// the list's start (peeling a pin that feeds thousands of registers stays
// linear).
extern std::int32_t* drc_graph_input_block;
extern std::int32_t* drc_graph_output_block;
inline constexpr int DRC_GRAPH_BLOCK_NODES = 1024;
extern drc_graph_node** drc_graph_blocks;
extern int drc_graph_block_count;
// The node of a record (through its per-record word), or null.
// Each record's node by its id while the graph exists, beside the record's
// own word (which numbers the node): the walks over the graph find a
// neighbour's node without reading the neighbour's record.
extern drc_graph_node** drc_node_table;
extern std::int32_t drc_node_table_size;
inline drc_graph_node* drc_node_of(std::int32_t id) {
  if (drc_graph_blocks == nullptr) return nullptr;
  const std::int32_t i = DB_ABS(id);
  return i < drc_node_table_size ? drc_node_table[i] : nullptr;
}
// Whether the forward scan of the graph would peel every logic element
// that gets a node, found in one pass over the records in id order without
// building the graph: true only when every source of a record with an
// input list lies below it or starts a peel, and no record holds the path
// mark (false when it cannot tell).  Then no loop is left to report.
bool drc_graph_peels_every_logic_element();
int drc_allocate_graph_memory();
void drc_assign_pointer(std::int32_t id);
int drc_generate_input_lists();
int drc_generate_output_lists();
drc_graph_node* drc_remove_pin(drc_graph_node* node, std::int32_t id, int which);
void drc_push_pull_gate(std::int32_t id, int forward);
void drc_scan_forward();
void drc_scan_backwards();
void drc_cleanup_graph();

// --- drc_loops.cpp: latches, flip-flops and loops built from gates ----------------------------------

int drc_check_expanders();
void drc_check_for_loops();
void drc_find_end_of_chain(std::int32_t id);
void drc_analyze_chain();
int drc_latch_loop(std::int32_t id, std::int32_t* loop);
int drc_trace_latch_path(std::int32_t id, std::int32_t* loop, int depth);
int drc_test_latch_path(const std::int32_t* loop);
int drc_node_in_latch(std::int32_t id, const std::int32_t* loop);
int drc_dff_structure(std::int32_t id, std::int32_t* a, std::int32_t* b);
int drc_coupled_loops(const std::int32_t* a, const std::int32_t* b);
int drc_latch_pathname(std::int32_t id);
int drc_dff_pathname(std::int32_t id);
void drc_warn_about_latch(std::int32_t id, int from_library);
void drc_warn_about_dff(std::int32_t id, int from_library);
void drc_warn_about_chain(std::int32_t id);
std::int32_t drc_cleanup_latch(std::int32_t id);
std::int32_t drc_cleanup_dff(std::int32_t id);
void drc_mark_and_clear_chain(std::int32_t id);

// --- drc_race.cpp: race conditions and delay chains -------------------------------------------------

int drc_check_race();
int drc_check_function_for_race(std::int32_t source, std::int32_t reg, int port);
int drc_recurse_on_race(std::int32_t id);
void drc_warn_of_race(std::int32_t id);
int drc_check_delay_chains();
int drc_mark_small_gates();
void drc_collapse_chains();
void drc_check_chains();

// --- drc_tree.cpp: logic trees of signals ------------------------------------------------------------

enum drc_gate_code : std::int32_t {
  DRC_NO_GATE = 0,
  DRC_AND = 1,
  DRC_OR = 2,
  DRC_XOR = 3,
  DRC_NAND = 4,
  DRC_NOR = 5,
  DRC_XNOR = 6,
  DRC_NOT = 7,
  DRC_BUFFER = 8,
};
struct drc_tree_node {
  std::int32_t op;
  std::int32_t child_count;
  std::int32_t literal_count;
  std::int32_t* literals;
  drc_tree_node** children;
};
inline constexpr int DRC_MAX_TREE_NODES = 5000;
extern int drc_nodes_in_tree;
extern int drc_logic_too_complex;
extern int drc_running_out_of_memory;
extern long drc_machine_memory;
// Memory and node count still suffice (neither flag is set).
inline bool drc_tree_budget_ok() { return !drc_logic_too_complex && !drc_running_out_of_memory; }
// Sets drc_running_out_of_memory when the pool holds more than half the budget.
void drc_test_memory();
// Sets drc_logic_too_complex past the node limit.
void drc_test_node_count();
drc_tree_node* drc_alloc_node();
void drc_free_node(drc_tree_node** node);
void drc_cleanup_tree(drc_tree_node* node);
// Appends an operand, growing the array (null on a refused block).
bool drc_add_literal(drc_tree_node* node, std::int32_t literal);
bool drc_add_child(drc_tree_node* node, drc_tree_node* child);
// Releases the arrays whose count is 0.
void drc_trim_node(drc_tree_node* node);
drc_tree_node* drc_invert_op(drc_tree_node* node);
drc_tree_node* drc_invert_tree(drc_tree_node* node);
drc_tree_node* drc_copy_tree(drc_tree_node* node);
std::int32_t drc_gate_type(std::int32_t id);
int drc_pterm_is_vcc_or_gnd(std::int32_t ref, std::int32_t* value);
int drc_equation_is_vcc_or_gnd(std::int32_t ref, std::int32_t* value);
drc_tree_node* drc_trace_pterm(std::int32_t ref);
drc_tree_node* drc_trace_equation(std::int32_t ref);
drc_tree_node* drc_trace_rdf(std::int32_t ref);
// The tree of a gate-netlist signal, or null with the returned literal in
// *literal (0 for none).
drc_tree_node* drc_build_tree_from_prims(std::int32_t ref, std::int32_t* literal);

// --- drc_sop.cpp: sum-of-products normal form -------------------------------------------------------

inline constexpr int DRC_TERM_BUFFER_SIZE = 4096;
inline constexpr int DRC_MAX_CHILDREN = 75;
extern std::int32_t* drc_term_buffer;
void drc_create_sum_of_products(drc_tree_node** tree);
void drc_sort_tree(drc_tree_node* node);
void drc_sort_terms(std::int32_t* literals, int count);
void drc_remove_xors(drc_tree_node* node);
void drc_remove_nands_and_nors(drc_tree_node* node);
int drc_remove_stacked_gates(drc_tree_node* node);
int drc_remove_stuck_nodes(drc_tree_node* node);
drc_tree_node* drc_compress_tree(drc_tree_node* node);
int drc_compress_nodes(drc_tree_node* parent, drc_tree_node* child, int in_parent);
int drc_merge_terms(drc_tree_node* node, const std::int32_t* literals, int count);
drc_tree_node* drc_multiply_terms(std::int32_t a, std::int32_t b);
drc_tree_node* drc_multiply_node_by_terms(const drc_tree_node* term, const std::int32_t* literals, int count);
drc_tree_node* drc_multiply_tree_by_terms(const drc_tree_node* sum, const std::int32_t* literals, int count);
drc_tree_node* drc_multiply_trees(const drc_tree_node* sum1, const drc_tree_node* sum2);
drc_tree_node** drc_insert_node(drc_tree_node* term, drc_tree_node** list, int* count);
int drc_duplicate_terms(const drc_tree_node* a, const drc_tree_node* b);
int drc_term_covers(const drc_tree_node* a, const drc_tree_node* b);
drc_tree_node** drc_add_node_to_list(drc_tree_node** list, drc_tree_node* node, int index);
void drc_remove_node_from_list(drc_tree_node** list, int index, int* count);

// --- drc_hazard.cpp: the static-hazard test and its warnings -------------------------------------------

struct drc_hazard_error {
  int level;
  std::string variable_name;
  std::vector<std::string> conditions;
  std::vector<std::int32_t> signals;  // consensus literals, then the variable
  bool spent = false;
};
using drc_hazard_list = std::vector<drc_hazard_error>;
extern drc_tree_node* drc_star;
int drc_complementary_terms(const drc_tree_node* a, const drc_tree_node* b, std::int32_t* variable);
int drc_form_star_product(const drc_tree_node* a, const drc_tree_node* b);
int drc_hazard_covered(const drc_tree_node* star, const drc_tree_node* sum, int i, int j);
int drc_check_tree(const drc_tree_node* sum, drc_hazard_list* list, int level, std::int32_t signal);
int drc_generate_hazard_warning(drc_hazard_list* list, const drc_tree_node* term, std::int32_t variable, int level);
void drc_get_name_of_term(std::int32_t id, char* buffer);
void drc_report_error(drc_hazard_error* entry, std::int32_t signal, const char* stage_word);
void drc_report_errors(drc_hazard_list* list, std::int32_t signal, const char* stage_word);
int drc_errors_match(const drc_hazard_error* a, const drc_hazard_error* b);
void drc_compare_and_report_errors(drc_hazard_list* before, drc_hazard_list* after, std::int32_t signal);
void drc_cleanup_error(drc_hazard_error* entry);
void drc_check_trees(const drc_tree_node* before, const drc_tree_node* after, int level, std::int32_t signal);
void drc_report_logic_too_complex(std::int32_t signal);

// --- drc_hazard_check.cpp: the static-hazard check driver ------------------------------------------

extern long drc_initial_hazard_memory;
int drc_check_hazards(int before, int after);
void drc_check_function_for_hazards(std::int32_t before_id, std::int32_t after_id);
void drc_check_primitive_reg(std::int32_t id);
void drc_check_primitive_ram(std::int32_t id);
void drc_check_rdf_reg(std::int32_t id, int before);
void drc_check_rdf_ram(std::int32_t id, int before);
// Drops the check's scratch pointers (the pool went as a whole).
void drc_forget_hazard_scratch();
// Forgets the signal names the hazard warnings were given (names hold for
// one check of the hazards, while the design stands still).
void drc_forget_term_names();

// Vectors of scratch kept from call to call, one per call under way: a
// check makes thousands of short lists, and a fresh vector grew its block
// several times for each.  The deque keeps a call's vector in place while
// deeper (or hooked) calls add theirs.
template <class T>
struct drc_kept_vectors {
  std::deque<std::vector<T>> vectors;
  std::size_t in_use = 0;
};

// One of them, taken as a local: empty when taken, emptied when the call ends.
template <class T>
class drc_kept_vector {
 public:
  explicit drc_kept_vector(drc_kept_vectors<T>& kept)
      : kept_(kept),
        items(kept.in_use < kept.vectors.size() ? kept.vectors[kept.in_use] : kept.vectors.emplace_back()) {
    ++kept.in_use;
    items.clear();
  }
  ~drc_kept_vector() {
    items.clear();
    --kept_.in_use;
  }
  drc_kept_vector(const drc_kept_vector&) = delete;
  drc_kept_vector& operator=(const drc_kept_vector&) = delete;

 private:
  drc_kept_vectors<T>& kept_;

 public:
  std::vector<T>& items;
};
