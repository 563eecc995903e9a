// Internals of the timing netlist extractor: the module state of one run
// (per-part timing models and device descriptions, the resource table, the
// netlist being built), the records every tracer shares, and the steps of
// the run.  Only the extractor's own files and its tests include this header.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/db.h"
#include "genlib/ge_ddf.h"
#include "msgw/msg_id.h"
#include "simnet/sn.h"
#include "simnet/est/sn_dmf_keys.h"
#include "snfaccss/sna.h"

// --- Message ids (texts in sn_strings.cpp) ---------------------------------------------------

inline constexpr msg_id SN_D_VERSION = 0x443A0002;         // (version text)
inline constexpr msg_id SN_F_SNF_LOCKED = 0x463A0004;      // (snf path)
inline constexpr msg_id SN_W_PIN_SYMBOLS_FULL = 0x573A0005;  // (text)
inline constexpr msg_id SN_W_CHIP_SYMBOLS_FULL = 0x573A0006;
inline constexpr msg_id SN_W_OTHER_SYMBOLS_FULL = 0x573A0007;
inline constexpr msg_id SN_W_GROUP_TOO_WIDE = 0x573A0008;  // (group name)
inline constexpr msg_id SN_W_CHIP_NAMED_LIKE_DESIGN = 0x573A000A;  // (snf path)
inline constexpr msg_id SN_W_CONNECTED_INPUTS = 0x573A000B;        // (snf path)
inline constexpr msg_id SN_W_PRELIMINARY = 0x573A000D;             // (part name)
inline constexpr msg_id SN_D_ALLOCS = 0x443A000E;
inline constexpr msg_id SN_D_FREES = 0x443A000F;
inline constexpr msg_id SN_D_BYTES_ALLOCATED = 0x443A0010;
inline constexpr msg_id SN_D_BYTES_FREED = 0x443A0011;
inline constexpr msg_id SN_M_SETTING = 0x4D3A0012;        // (key, value)
inline constexpr msg_id SN_I_TRACE_FEEDBACK = 0x493A0015;  // 21 (call text)
inline constexpr msg_id SN_I_NO_TRACER = 0x493A0016;       // 22 (kind, call text)
inline constexpr msg_id SN_I_SYMBOL_KIND = 0x493A0017;     // 23 (kind)
inline constexpr msg_id SN_I_TABLE = 0x493A0018;           // 24 (call text)
inline constexpr msg_id SN_I_DRIVER_KIND = 0x493A0019;     // 25 (call text)
inline constexpr msg_id SN_I_HIERARCHY = 0x493A001B;       // 27 (function text)
inline constexpr msg_id SN_I_DUPLICATE = 0x493A001E;       // 30 (call text)
inline constexpr msg_id SN_I_DUP_PIN_SYMBOL = 0x493A0020;  // 32 (text)
inline constexpr msg_id SN_I_DUP_CHIP_SYMBOL = 0x493A0021;  // 33
inline constexpr msg_id SN_I_DUP_OTHER_SYMBOL = 0x493A0022;  // 34
inline constexpr msg_id SN_I_STATE_BIT_VALUE = 0x493A0024;  // 36 (value)
inline constexpr msg_id SN_I_NO_MODEL_NAME = 0x493A0025;   // 37 (part name)
inline constexpr msg_id SN_I_CANT_RELEASE = 0x493A0026;    // 38 (snf path)
inline constexpr msg_id SN_I_SNA_ARGUMENT = 0x493A0027;    // 39
inline constexpr msg_id SN_I_SNA_CODE = 0x493A0028;        // 40 (code)
inline constexpr msg_id SN_I_TRACE_INPUT = 0x493A002B;     // 43 (call text)
inline constexpr msg_id SN_I_PIN_WITHOUT_NODE = 0x493A002C;  // 44 (node name, pin name)
inline constexpr msg_id SN_I_PACKAGE = 0x493A002D;         // 45 (package type)
inline constexpr msg_id SN_I_TURBO = 0x493A002E;           // 46 (call text)
inline constexpr msg_id SN_I_NO_PATH = 0x493A002F;         // 47 (call text)
inline constexpr msg_id SN_I_NO_BUS = 0x493A0030;          // 48 (call text)
inline constexpr msg_id SN_I_TEXT = 0x493A0031;            // 49 (text)
inline constexpr msg_id SN_I_ASSERTION = 0x493A0032;       // 50 (condition, source, line)
inline constexpr msg_id SN_E_NOT_WRITTEN = 0x453A0033;   // 51 (snf path)
inline constexpr msg_id SN_F_OUT_OF_MEMORY = 0x460D0010;   // F/13/16
inline constexpr msg_id SN_F_NO_FILE = 0x460D0002;         // F/13/2 (path)
inline constexpr msg_id SN_F_BAD_VERSION = 0x460D0007;     // F/13/7 (path)
inline constexpr msg_id SN_F_BAD_FILE = 0x460D000D;        // F/13/13 (path)
inline constexpr msg_id SN_F_CANT_CREATE = 0x460D000B;     // F/13/11 (path)

// --- Timing model words ----------------------------------------------------------------------

// The word of a key in dmf_timing_model.
#define SN_W(key) sn_dmf::word_of(#key)
using dmf_timing_model = std::int32_t[sn_dmf::kWords];

// Part-mask bits the extractor tests.
inline constexpr std::uint32_t DDFPM_LOOM = 0x400000, DDFPM_BASALT = 0x1000000, DDFPM_WEAVE = 0x4000000;
inline constexpr std::uint32_t DDFPM_ROW_COLUMN = DDFPM_LOOM | DDFPM_BASALT | DDFPM_WEAVE;
inline constexpr std::uint32_t DDFPM_SAME_LAB = 0x80, DDFPM_FANOUT = 0x40, DDFPM_NO_INPUT_INTERCONNECT = 0x100;
inline constexpr std::uint32_t DDFPM_OE_DELAY = 0x2000000 | 0x40000000;
inline constexpr std::uint32_t DDFPM_IO_FEEDTHROUGH = 0x80000;

// rdf_bits the database does not name.
inline constexpr std::uint32_t RDFTFF = 0x20, RDFURAM = 0x8000, RDFPERIPH = 0x80000000u;

// --- Records -------------------------------------------------------------------------------------

enum resource_kind : std::int32_t {
  SN_NONE = 0, SN_CLOCK_INPUT = 1, SN_DEDICATED_INPUT = 2, SN_IO_INPUT = 3, SN_BURIED_COMB = 4,
  SN_BURIED_REGISTER = 5, SN_BURIED_LATCH = 6, SN_PIN_COMB = 7, SN_PIN_REGISTER = 8, SN_PIN_LATCH = 9,
  SN_SHARED_EXPANDER = 10, SN_IO_REGISTER_INPUT = 11, SN_MEMORY_SLICE = 12,
};

struct sn_resource_entry {
  std::int32_t kind = 0;
  std::int32_t rdf_id = 0;  // 0 marks a free slot
  std::int32_t part_id = 0;
  std::int32_t part_index = 0;
  std::int32_t lab = -1;
  std::uint32_t pad_feedback = 0;
  std::uint32_t register_feedback = 0;
  std::uint32_t comb_feedback = 0;
};

// The product-term cache of one netlist: the node a term was built into
// for a LAB and variant (expander or not).  Kept beside the database so
// that the fit the assembler reads stays as the fitter left it.
struct sn_pterm_cache_entry {
  std::uint32_t node = 0;
  std::int32_t lab = -1;
  std::int32_t variant = 0;
};

// A LAB record of a Loom part: its control and input signals.
struct sn_bme_lab {
  std::int32_t control[4][2];  // {signal, flag}
  std::int32_t input[37][2];   // {signal, load count}
};

// A group of the netlist being built: member names, the database's last
// member first.
struct sn_group_entry {
  std::string name;
  std::vector<std::string> members;
};

struct sn_state_entry {
  std::string name;
  std::vector<std::int16_t> levels;
  int group = 0;
};

// --- Module state -------------------------------------------------------------------------------

inline constexpr int SN_PATH_SIZE = 1025;
inline constexpr int SN_DEVICE_WORDS = 512;

extern std::int32_t sn_part_count;
extern std::vector<ddf*> sn_ddf;
extern std::vector<std::int32_t*> sn_timing_model;
extern std::vector<std::int32_t*> sn_fanout_model;
extern std::vector<std::int32_t*> sn_skew_gh_from_io_base, sn_skew_gh_from_lc_base, sn_skew_gh_from_io_gradient,
    sn_skew_gh_from_lc_gradient;
extern std::vector<std::int32_t*> sn_skew_gv_from_io_base, sn_skew_gv_from_lc_base, sn_skew_gv_from_io_gradient,
    sn_skew_gv_from_lc_gradient;
extern std::int32_t sn_rdf_count;
extern std::vector<sn_resource_entry> sn_resource;
extern std::int32_t sn_resource_count;
extern std::vector<std::pair<std::int32_t, std::int32_t>> sn_expander;
extern std::int32_t sn_expander_count;
extern std::vector<std::uint32_t> sn_hierarchy_look_up;
extern std::int32_t sn_hierarchy_count;
extern std::int32_t sn_total_pterms, sn_pterms_done;
extern int sn_percent_done;
extern sna_handle sn_snf_handle;
extern char sn_snf_filename[SN_PATH_SIZE];
extern int sn_snf_read, sn_snf_edit;
extern std::uint32_t sn_id;
extern const std::uint32_t sn_device_delays[SN_DEVICE_WORDS];
extern const std::uint32_t sn_device_pins[SN_DEVICE_WORDS];
extern int sn_multi_chip_snf;
extern int sn_split_big_pterms;
extern int sn_lut_enable;
extern std::vector<std::uint8_t> sn_lut3_data;
extern std::int32_t sn_lut3_count;
extern std::vector<sn_bme_lab*> sn_bme_labs;
// Per Weave part, per line type 0 to 5: the precalculated line-load tables.
extern std::vector<std::vector<std::vector<float>>> sn_ll_tlab_numerator_table, sn_ll_tlab_num_exp_table,
    sn_ll_coefficient_table;
extern int sn_prelim;
extern std::vector<std::string> sn_prelim_device_names;
extern std::vector<sn_group_entry> sn_groups;
extern int sn_group_count, sn_group_index;
extern std::vector<sn_state_entry> sn_state_values;
extern int sn_state_value_count, sn_state_value_index;
extern std::vector<char> sn_symbols;
extern std::int32_t sn_symbols_index;
extern std::vector<std::pair<std::uint32_t, std::int32_t>> sn_pins;
extern std::vector<std::pair<std::uint32_t, std::int32_t>> sn_mcells;
extern std::int32_t sn_num_allocs, sn_num_frees, sn_space_allocated, sn_space_freed;
extern char sn_timing_model_filename[SN_PATH_SIZE];
extern std::unordered_map<std::int32_t, sn_pterm_cache_entry> sn_pterm_cache;

// --- Services (sn_error.cpp) --------------------------------------------------------------------

void* sn_alloc(std::size_t size);
void sn_free_fnc(void* pointer_address);
template <class T>
inline void sn_free_fnc(T** pointer) { sn_free_fnc(static_cast<void*>(pointer)); }
const char* sn_call_string(const char* format, ...);
void sn_message(msg_id id, ...);
void sn_fatal_error(msg_id id, ...);
void sn_design_error(msg_id id, ...);
void sn_internal_error(msg_id id, ...);
// Reports a failed always-on check as internal error 50.
void sn_assertion_failed(const char* condition, int line);
int sn_sna_error(int code);
// The extractor's version text, with its release mark when FULL_VERSION is on.
const char* sn_version_text();
bool sn_setting_on(const char* key);
// True when this run has sent a message of kind E, F or I.
bool sn_error_reported();
void sn_forget_errors();
// Observer of every message the extractor sends (tests); null for none.
using sn_report_observer = void (*)(msg_id id);
void sn_set_report_observer(sn_report_observer observer);

// --- Driver (sn_root.cpp) -------------------------------------------------------------------

int sn_begin();
int sn_init();
int sn_open_ddf();
int sn_make_snf(std::int32_t part);
int sn_generate_network(std::int32_t part);
int sn_open_snf();
int sn_close_snf(std::int32_t part);
int sn_write_version_tag();
int sn_design_has_connected_inputs();
void sn_handle_preliminary_timing_parts();
void sn_add_prelim_device(const char* name);
void sn_free_lookup_tables();

// --- Timing models (sn_dmf.cpp) ---------------------------------------------------------------

int sn_read_timing_model();
int sn_read_timing_model_file(std::FILE* file, int part_index);
int sn_add_to_timing_model(std::FILE* file, int part_index, char* key, const char* value);
int sn_get_token_from_file(std::FILE* file, char* buffer);
int sn_fill_fanout_model(std::FILE* file, std::int32_t* words, int count, char* token);

// --- Part tables (sn_tables.cpp) ---------------------------------------------------------------

int sn_fill_resource_table();
int sn_fill_bme_labs();
int sn_bme_lab_control_index(const sn_bme_lab* lab, std::int32_t signal, std::int32_t flag);
int sn_add_bme_lab_control(sn_bme_lab* lab, std::int32_t rdf, int slot);
int sn_bme_lab_input_index(const sn_bme_lab* lab, std::int32_t signal);
int sn_add_bme_lab_input(sn_bme_lab* lab, std::int32_t signal);
int sn_in_same_lab(int a, int b);
// Address of a line-load word of the part's model (line type 0, 1, 3, 4, 5;
// parameter 101 to 120); null after an internal error.
std::int32_t* sn_get_ll_timing_parameter(int part_index, int line_type, int number);
// The precalculated line-load tables of one part and line type.
int sn_precalculate_ll_tlab_numerator(std::vector<float>& table, int part_index, int line_type);
int sn_precalculate_ll_tlab_num_exp(std::vector<float>& table, int part_index, int line_type);
int sn_precalculate_ll_distance_coefficients(std::vector<float>& table, int columns, int part_index, int line_type);
int sn_compare_expanders(const void* a, const void* b);
resource_kind sn_kind_of(std::int32_t rdf);

// --- Resources and names (sn_names.cpp) -----------------------------------------------------

int sn_resource_index(std::int32_t rdf);
int sn_add_resource(std::int32_t rdf, int kind);
int sn_get_lab(int mc, int part_index);
int sn_get_row(int resource);
int sn_get_column(int resource);
int sn_create_hierarchy_table();
int sn_add_hierarchy_to_table(const char* path, std::uint32_t offset);
int sn_find_hierarchy_in_table(const char* full, char* symbol, std::uint32_t* offset);
int sn_add_symbol_info_to_node(std::uint32_t node, std::int32_t source, std::int32_t primitive, int port, int suffix);
int sn_add_default_symbol_to_node(std::uint32_t node, std::int32_t primitive, int port, int suffix);
void sn_add_tff_name(int resource, std::uint32_t node);
void sn_add_probe_names();
int sn_add_not_push_back_name(std::uint32_t node, std::uint32_t named);
int sn_add_ram_node_name(int form, std::uint32_t node, int resource, int memory_port, int register_port);
int sn_get_pin_name(std::int32_t rdf, char* text);
int sn_remove_suffixes(char* out, const char* text);
int sn_calculate_fanout(std::int32_t element, int top);

// --- Netlist building blocks (sn_net.cpp) -------------------------------------------------------

std::uint32_t sn_new_node();
// A device with all delays and pins 0; 0 after an SNF error.
std::uint32_t sn_new_device(std::uint32_t type, std::uint32_t delay_count, std::uint32_t pin_count);
void sn_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node);
std::uint32_t sn_get_pin(std::uint32_t device, std::uint32_t pin);
void sn_set_delay(std::uint32_t device, std::uint32_t index, std::int32_t delay);
std::int32_t sn_get_delay(std::uint32_t device, std::uint32_t index);
// Device drives node: pin 0 and the node's device field.
void sn_drive(std::uint32_t device, std::uint32_t node);
std::uint32_t sn_driver_of(std::uint32_t node);
void sn_mark_node(std::uint32_t node, std::uint8_t type, std::uint8_t attribute);
// Nodes on pins first to last that the device itself drives (the internal
// nodes of tri-states and registers); stops at the first that cannot be made.
void sn_add_internal_nodes(std::uint32_t device, std::uint32_t first, std::uint32_t last);
// A new node driven by a new one-input device of the type and delay.
std::uint32_t sn_one_input(std::uint32_t type, std::uint32_t input, std::int32_t delay);
// The record of a resource slot and its part's tables.
db_rdf* sn_rdf(int resource);
const ddf* sn_ddf_of(int resource);
std::int32_t sn_tm(int resource, int word);
std::int32_t sn_tm_part(int part_index, int word);

// --- Product terms and inputs (sn_pterm.cpp) ----------------------------------------------------

std::uint32_t sn_trace_equation_input(int resource, int slot, int data_path);
std::uint32_t sn_trace_secondary_input(int resource, int slot, int port);
std::uint32_t sn_do_async_load_clr(int resource, int* built);
std::uint32_t sn_do_async_load_pre(int resource, int* built);
int sn_is_equation_vcc(std::int32_t rdf, int slot);
std::uint32_t sn_trace_pterm(int resource, std::int32_t term, int expander, int slot, int data_path);
std::uint32_t sn_do_pterm(int resource, std::int32_t term, int expander, int slot, std::uint32_t* device);
std::uint32_t sn_trace_feedback(int resource, std::int32_t factor, int slot, int data_path);
void sn_name_expander(std::uint32_t node, std::int32_t term);
std::uint32_t sn_check_rise_fall(int resource, std::uint32_t node, std::int32_t term, int expander);
int sn_check_turbo(int resource, std::int32_t term, int expander);
std::uint32_t sn_add_filter(int resource, std::uint32_t node, int word_a, int word_b);
std::int32_t sn_global_signal_delay(int resource, int slot);
// The equation of a slot of a cell (memory slices: of their memory record).
std::int32_t sn_slot_equation(int resource, int slot);

// --- Pins and dispatch (sn_pins.cpp) --------------------------------------------------------------

std::uint32_t sn_trace_resource(int resource, int kind);
std::uint32_t sn_get_source(int resource, int kind);
std::uint32_t sn_get_register_feedback(int resource);
std::uint32_t sn_get_pad_feedback(int resource);
std::uint32_t sn_generate_outputs_bidirs(int resource);
std::uint32_t sn_create_io_nodes(int resource, std::uint32_t bus, int first);
std::uint32_t sn_create_tri_state(int resource);
std::uint32_t sn_trace_tri_state(int resource);
std::uint32_t sn_trace_dedicated_input(int resource);
std::uint32_t sn_trace_io_input(int resource);
std::uint32_t sn_trace_off_chip(int resource);
std::uint32_t sn_add_connected_inputs(int resource, int count);
std::uint32_t sn_add_buried_input_pin(int resource, std::uint32_t source);

// --- Cells (sn_cells.cpp) ---------------------------------------------------------------------------

std::uint32_t sn_trace_buried_combinatorial(int resource);
std::uint32_t sn_generate_lut_model(int resource);
std::uint32_t sn_basic_lut_model(int resource, std::uint32_t* mux, std::uint32_t* lut);
std::uint32_t sn_trace_lut_input(int resource, int input);
std::uint32_t sn_trace_lut_chain(int resource, int second);
std::uint32_t sn_trace_lut_rdf_id(int resource, std::int32_t cell, int option);
std::uint32_t sn_do_buried_combinatorial(int resource, std::uint32_t* xor_device, std::uint32_t* or_device);
std::uint32_t sn_do_adjacent_resource(int resource, std::int32_t lender, int remaining, std::uint32_t* or_device);
std::uint32_t sn_do_sync_load(int resource, std::uint32_t node);
std::uint32_t sn_trace_cascade(int resource);
std::uint32_t sn_trace_flow_through_register(int resource);
std::uint32_t sn_trace_buried_register(int resource, int pin);
std::uint32_t sn_trace_buried_latch(int resource);
std::uint32_t sn_trace_input_latch(int resource);
std::uint32_t sn_trace_slatee_input_latch(int resource);
int sn_add_register_delays(int resource, std::uint32_t device);
void sn_add_comb_feedback_name(int resource, std::uint32_t node);
void sn_add_reg_feedback_name(int resource, std::uint32_t node);

// --- Delays (sn_delay.cpp) ---------------------------------------------------------------------------

struct sn_route_context {
  int source = 0;
  int destination = 0;
  int target = 0;
  std::int32_t element = 0;
  std::int32_t previous_element = 0;
  int from_dedicated_input = 0;
  std::int32_t parent = 0;
};

// The element a cell's output uses: its own, its packed partner's or its
// carry partner's; 0 when none.
std::int32_t sn_cell_element(std::int32_t rdf);
std::int32_t sn_calculate_feedback_delay(int destination, int source, int kind, int slot, int inverted, int data_path);
std::int32_t sn_interconnect_delay(int source, int destination, int from_dedicated_input, int slot, int inverted);
std::int32_t sn_bme_interconnect_delay(int source, int destination, int from_dedicated_input, int slot, int inverted);
int sn_trace_bme_mux(std::int32_t element, std::int32_t destination_element, int row, int target, int* previous_type,
                     std::int32_t* delay, sn_route_context* context, std::int32_t parent, int depth);
std::int32_t sn_bme_fast_input_delay(int source, int destination, std::int32_t row_element, int all_scaled);
std::int32_t sn_bmf_fast_input_delay(int resource, int part_index);
std::int32_t sn_logic_cell_delay(int source, int destination, int data, int slot);
int sn_lut_d_input(std::int32_t source, std::int32_t destination, int slot);
// --- Routing delay functions (sn_route.cpp) ------------------------------------------------------

// Routing element kinds (a MUX_ELEMENT's info_type).
enum sn_mux_kind : int {
  SN_MT_NONE = 0, SN_MT_MCELL = 1, SN_MT_MCSWAP = 2, SN_MT_RAMBIT = 3, SN_MT_PIA = 4, SN_MT_RAMPIA = 5, SN_MT_HIO = 6,
  SN_MT_VIO = 7, SN_MT_GH = 8, SN_MT_FINPGH = 9, SN_MT_DCLKGH = 10, SN_MT_HHL = 11, SN_MT_HHR = 12, SN_MT_GV = 13,
  SN_MT_RAMGV = 14, SN_MT_PCLK = 15, SN_MT_PCLR = 16, SN_MT_POE = 17, SN_MT_PCE = 18, SN_MT_FINP = 19,
  SN_MT_FINPBUF = 20, SN_MT_PIAINP = 21, SN_MT_SPOE = 22, SN_MT_SPCE = 23, SN_MT_UNKNOWN = 24,
  SN_MT_END = 26  // column only: no element after this one
};
inline constexpr int SN_MUX_KINDS = 25, SN_MUX_COLUMNS = 27;

// Fills the table of the first part's family (every extraction).
void sn_init_routing_delay_function_table();
// The delay of one hop of a routed connection: the routing-delay function
// of the element-type pair; an illegal pair is internal error 47.
std::int32_t sn_routing_delay_function(int type, int previous_type, sn_route_context* context);
// Tests of the interconnect search may supply the hop delays here; null in a compile.
using sn_routing_delay_hook = std::int32_t (*)(int type, int previous_type, sn_route_context* context);
extern sn_routing_delay_hook sn_routing_delay_for_tests;
// Tests may change a part's device data once the extractor has opened it
// (a test device offering what no shipped part does); null in a compile.
using sn_ddf_opened_hook = void (*)(ddf* part);
extern sn_ddf_opened_hook sn_ddf_opened_for_tests;

std::int32_t sn_illegal_routing_connection(sn_route_context* context);
// Whether the table allows a hop from an element of kind `type` into one of kind `next_type`.
bool sn_routing_connection_is_legal(int type, int next_type);
std::int32_t sn_add_routing_delay_no_delay(sn_route_context* context);
std::int32_t sn_add_routing_delay_mcell_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_mcell_to_hh(sn_route_context* context);
std::int32_t sn_add_routing_delay_mcell_to_gv(sn_route_context* context);
std::int32_t sn_add_routing_delay_vio_to_gv(sn_route_context* context);
std::int32_t sn_add_routing_delay_hio_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_gv_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_gh_to_pia(sn_route_context* context);
std::int32_t sn_add_routing_delay_gv_to_pia(sn_route_context* context);
std::int32_t sn_add_routing_delay_bme_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_bme_fast_input(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_gv(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_mcell_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_hio_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_gv_to_gh(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_mcell_to_gv(sn_route_context* context);
std::int32_t sn_add_routing_delay_bmg_vio_to_gv(sn_route_context* context);
// The Weave line models: the own delay of a row, column or fast line or a
// peripheral bus by its loads.
std::int32_t sn_ll_gh_or_hh(sn_route_context* context);
std::int32_t sn_ll_gv_or_ram_gv(sn_route_context* context);
std::int32_t sn_ll_fast_line(sn_route_context* context);
std::int32_t sn_ll_pbus(sn_route_context* context);
// The table variant of the row-line model (THUNDRED 1).
std::int32_t sn_ll_gh_hundred(sn_route_context* context);
// The load sum of one peripheral-bus segment; stores its distance coefficient.
float sn_calc_pbus_delay(sn_route_context* context, int start, int end, int across, int side_row, int clock,
                         float* coefficient);
// The final step of every line model for the part and line type (0 GH, 1 GV, 3 FL, 4 PB, 5 PC).
std::int32_t sn_ll_final_delay(int part, int type, float sum, float coefficient);
// Closes the routing architecture the peripheral-bus model keeps open.
void sn_close_maf_cache();

// --- Load distribution of Weave lines (sn_loads.cpp) -------------------------------------------

// The loads one line records: a count per position and where it is driven.
struct sn_load_distribution {
  std::int32_t size = 0;
  std::vector<std::int32_t> loads;
  std::int32_t fanin_position = 0;
  std::int32_t load_count = 0;
  std::int32_t global_only = 1;
};
struct sn_fanin_entry {
  std::int32_t source, global, mc;
};
struct sn_ram_fanin_entry {
  std::int32_t source, global;
};
// Per part, per element id minus sn_first_mux: the line's record (null until its first load).
extern std::vector<std::vector<std::unique_ptr<sn_load_distribution>>> sn_routing_load_distributions;
extern std::int32_t sn_first_mux, sn_last_mux;
extern int sn_pbus_tlx, sn_pbus_tly, sn_pbus_trx, sn_pbus_try, sn_pbus_blx, sn_pbus_bly, sn_pbus_brx, sn_pbus_bry;

// The whole pass (Weave parts); 1, or 0 after an internal error.
int sn_preprocess_load_information();
void sn_free_load_information();
// A line's record; null when it has none.
sn_load_distribution* sn_load_distribution_of(std::int32_t line, int part);
int sn_trace_mux(std::int32_t element, std::int32_t target, std::int32_t dest_rdf, int used_as, int global, int part,
                 std::int32_t* next, std::int32_t parent, int io, int depth);
int sn_add_routing_loads(std::int32_t line, std::int32_t next, std::int32_t dest_rdf, std::int32_t parent, int part,
                         int global);
int sn_create_load_distribution_table(std::int32_t line, int part);
int sn_get_fanout_position(std::int32_t line, std::int32_t dest_rdf, std::int32_t next, int part, int size);
int sn_get_fanin_position(std::int32_t line, std::int32_t parent, int part, int size);
int sn_record_pbus_spot(std::int32_t rdf, int part);
int sn_locate_in_fanin_list(const sn_fanin_entry* list, std::int32_t source, std::int32_t global, std::int32_t mc,
                            int slot);
int sn_add_to_fanin_list(sn_fanin_entry* list, std::int32_t source, std::int32_t global, std::int32_t mc);
int sn_locate_in_ram_fanin_list(const sn_ram_fanin_entry* list, std::int32_t source, std::int32_t global);
int sn_add_to_ram_fanin_list(sn_ram_fanin_entry* list, std::int32_t source, std::int32_t global);
int sn_rdfs_in_same_lab(std::int32_t a, std::int32_t b, int part);
// The SN_LOAD_DIST_DUMP picture of every line's loads.
void sn_dump_load_distribution_picture(const char* path);

// --- Groups, sections and dumps (sn_groups.cpp, sn_sections.cpp, sn_dump.cpp) ------------------

int sn_add_groups_and_state_values();
int sn_load_groups();
int sn_load_state_machines();
int sn_load_state_values();
int sn_write_groups_and_states();
std::vector<std::int16_t> sn_get_state_value(std::int32_t state_value, std::int32_t machine);
int sn_find_group_symbol(const char* name);
int sn_check_if_group_added(int group);
int sn_same_node_type(std::uint32_t a, std::uint32_t b);

int sn_add_pin_info_for_part(std::int32_t part);
int sn_add_pin_info(std::int32_t part);
int sn_get_chip_info(std::int32_t part, int* chip, int* device, int* package, int* pin_count);
int sn_get_package_pin_count(int part_index);
int sn_write_pin_info(int chip, int device, int package, int pin_count, int n);
int sn_add_mcell_info(std::int32_t part);
int sn_write_mcell_info(const char* chip_name, int n);
int sn_add_lut3_data_tag();
int sn_find_symbol(const char* text);
int sn_add_symbol(const char* text, int allow_duplicate, int kind);
int sn_get_pin_part_position(int pin, const ddf* device);
int sn_get_relative_loc_of_pin(int pin, const ddf* device);
// A cell's pin on its part: side (ge_get_pin_position), quadrant and
// location along its edge; 0 for a cell without a pin of the device.
int sn_pin_side(std::int32_t rdf, const ddf* device);
int sn_pin_quadrant(std::int32_t rdf, const ddf* device);
int sn_pin_location(std::int32_t rdf, const ddf* device);
// The device name a part name stands for (its base part cut after its
// letters and digits).
std::string sn_device_name_of(const char* part_name, bool weave);

int sn_dump_snf(const char* name);
// Writes "sn_t_est.dmp" (SN_TIME_EST_DUMP): every logic cell's template and paths.
void sn_create_time_est_dump();

// --- Memory blocks (sn_ram.cpp, sn_ram_tag.cpp) ---------------------------------------------------

// The memory device of a slice (kind 12) and its network; the slice's
// output node, built once.
std::uint32_t sn_trace_ram_slice(int resource);
std::uint32_t sn_trace_ram_input(int resource, int slot, std::uint32_t registered, std::uint32_t clock);
std::uint32_t sn_create_we_structure(int resource, std::uint32_t we, std::uint32_t be, std::uint32_t clock);
// Returns the device's data-out node and replaces *q by the end of the output path.
std::uint32_t sn_create_ram_output_structure(int resource, std::uint32_t* q);
int sn_is_synchronous(int resource);
int sn_node_is_namable(std::uint32_t node);
// Files a memory device under its logical memory; 1, or 0 after an internal error.
int sn_update_logical_ram_component_array(int resource, std::uint32_t device);
// Writes the netlist's memory table and releases the list; 1, or 0 after an SNF error.
int sn_generate_ram_tag();
void sn_free_logical_rams();
int sn_get_ram_row(std::int32_t slice_id);
int sn_get_ram_col(std::int32_t slice_id);
std::int32_t sn_raise_to_power_of_two(std::int32_t n);
int sn_ram_error(msg_id id, va_list args);
int sn_ram_locate_error(msg_location* location);
