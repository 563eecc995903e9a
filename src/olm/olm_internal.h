// Inside the older router: its messages and checks, the device routing
// model (node records, their tables, the device counts and limits, the
// records read from the routing-architecture file, the device pool), the
// LAB, row and column entries, the router cells, and the functions of each
// area.  Other modules include olm/olm.h only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>

#include "fitrec/fit_types.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "msgw/msg_id.h"
#include "mux/mux.h"
#include "olm/olm.h"

// ---- Messages (module 97) ---------------------------------------------------------------
inline constexpr msg_id OLM_I_LABS = 0x49610003;        // I 97/3 (LAB count, 780)
inline constexpr msg_id OLM_I_TRIVIAL = 0x49610004;     // I 97/4: a cell needing no routing not placed
inline constexpr msg_id OLM_I_BUMP_IN_BUMP = 0x49610005;  // I 97/5 (text)
inline constexpr msg_id OLM_I_NOT_REPLACED = 0x49610006;  // I 97/6
inline constexpr msg_id OLM_I_METRIC = 0x49610007;      // I 97/7: a metric below -1
inline constexpr msg_id OLM_I_IO_TYPE = 0x49610008;     // I 97/8
inline constexpr msg_id OLM_I_NO_GH = 0x49610009;       // I 97/9
inline constexpr msg_id OLM_I_IO_USED = 0x4961000A;     // I 97/10
inline constexpr msg_id OLM_I_NO_GV = 0x4961000D;       // I 97/13
inline constexpr msg_id OLM_I_NO_GH_IN_LIST = 0x4961000E;  // I 97/14
inline constexpr msg_id OLM_I_NO_PIA = 0x4961000F;      // I 97/15
inline constexpr msg_id OLM_I_LAB_RANGE = 0x49610010;   // I 97/16 (LAB)
inline constexpr msg_id OLM_I_NO_OUTPUT_LINE = 0x49610012;  // I 97/18
inline constexpr msg_id OLM_I_TOTAL_GV = 0x49610014;    // I 97/20
inline constexpr msg_id OLM_I_TOTAL_GH = 0x49610015;    // I 97/21
inline constexpr msg_id OLM_I_PIA_FEED = 0x49610016;    // I 97/22
inline constexpr msg_id OLM_I_PIA_NOT_HELD = 0x49610017;  // I 97/23
inline constexpr msg_id OLM_I_COLUMN_RANGE = 0x49610018;  // I 97/24 (column)
inline constexpr msg_id OLM_I_ROW_RANGE = 0x49610019;   // I 97/25 (row)
inline constexpr msg_id OLM_I_PIA_COUNT = 0x4961001A;   // I 97/26
inline constexpr msg_id OLM_I_PIN_TAKEN = 0x4961001C;   // I 97/28 (cell name)
inline constexpr msg_id OLM_I_NO_LENDER = 0x4961001D;   // I 97/29
inline constexpr msg_id OLM_I_PIA_TWICE = 0x49610020;   // I 97/32
inline constexpr msg_id OLM_I_PIA_NO_ALTERNATE = 0x49610021;  // I 97/33
inline constexpr msg_id OLM_I_BUMP_OFF = 0x49610023;    // I 97/35
inline constexpr msg_id OLM_I_ELEMENT_TYPE = 0x49610024;  // I 97/36: unknown element type at load
inline constexpr msg_id OLM_I_TWO_OUTPUTS = 0x49610025;   // I 97/37 (driver name)
inline constexpr msg_id OLM_I_PERIPHERAL_TYPE = 0x49610026;  // I 97/38
inline constexpr msg_id OLM_I_STATE = 0x49610028;       // I 97/40 (source, line, description)
inline constexpr msg_id OLM_I_VALUE = 0x49610029;       // I 97/41 (value, expression, line, source)
inline constexpr msg_id OLM_I_CHECK = 0x4961002A;       // I 97/42 (expression, line, source)
inline constexpr msg_id OLM_I_CELL_CHECK = 0x4961002B;  // I 97/43 (expression, line, source, cell, numbers)
inline constexpr msg_id OLM_D_IMPROVED = 0x4461002C;    // D 97/44: a trial's pair placed, its rows next
inline constexpr msg_id OLM_D_BEST_FIT = 0x4461002D;    // D 97/45
inline constexpr msg_id OLM_D_FIRST_FIT = 0x4461002E;   // D 97/46
inline constexpr msg_id OLM_D_WORST_FIT = 0x4461002F;   // D 97/47
inline constexpr msg_id OLM_D_PLACED = 0x44610030;      // D 97/48: the LAB placement is legal
inline constexpr msg_id OLM_D_NOT_PLACED = 0x44610031;  // D 97/49: the LAB placement is not legal
inline constexpr msg_id OLM_D_DEBUG = 0x44610032;       // D 97/50 (text)
inline constexpr msg_id OLM_M_PRJ_SETTING = 0x4D610035; // M 97/53 (design, key, value)
inline constexpr msg_id OLM_M_INI_SETTING = 0x4D610036; // M 97/54 (key, value)
inline constexpr msg_id OLM_W_ON_OFF = 0x57610037;      // W 97/55 (key, value, default)
inline constexpr msg_id OLM_W_BAD_VALUE = 0x57610038;   // W 97/56 (key, value)
inline constexpr msg_id OLM_F_PIA_OVERFED = 0x46610034; // F 97/52 (PIA index, LAB)
inline constexpr msg_id OLM_F_NO_ARCHITECTURE = 0x46610039;  // F 97/57 (part, why)
inline constexpr msg_id OLM_F_OPEN = 0x460D0002;        // F 13/2 (path)
inline constexpr msg_id OLM_F_HEADER = 0x460D0007;      // F 13/7 (path)
inline constexpr msg_id OLM_F_READ = 0x460D0009;        // F 13/9 (path)
inline constexpr msg_id OLM_F_CLOSE = 0x460D000B;       // F 13/11 (path)
inline constexpr msg_id OLM_F_MEMORY = 0x460D0010;      // F 13/16

// Thrown after an internal or fatal error outside a compile's catch point:
// the router never carries on after a failed check.
struct olm_stopped : std::exception {
  const char* what() const noexcept override { return "older router stopped"; }
};

// ---- Module conventions (olm_root.cpp) --------------------------------------------------
// Reports a message of the module; an internal or fatal one does not return.
void olm_error(msg_id id, ...);
[[noreturn]] void olm_stop(msg_id id, ...);
// One debug line, 'D' 97/50.
void olm_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A failed check: 'I' 97/42 with the expression, line and unit; 97/43 adds
// the cell (its fitter cell's name and number, its own number).
[[noreturn]] void olm_check_failed(const char* expression, int line, const char* unit);
struct olm_cell;
[[noreturn]] void olm_cell_check_failed(const olm_cell* cell, const char* expression, int line, const char* unit);
#define OLM_CHECK(cond, unit)                                   \
  do {                                                          \
    if (!(cond)) olm_check_failed(#cond, __LINE__, unit);       \
  } while (0)
#define OLM_CELL_CHECK(cell, cond, unit)                                    \
  do {                                                                      \
    if (!(cond)) olm_cell_check_failed(cell, #cond, __LINE__, unit);        \
  } while (0)
// Settings: the project's, else the ini file's [system], else the default.
int olm_cfg_variable_is_on(const char* key, const char* default_value);
int olm_int_cfg_variable_value(const char* key, int default_value);
// The millisecond tick count, and the debug text of a span of ticks.
std::uint32_t olm_ticks();
void olm_report_time(const char* what, std::uint32_t milliseconds);

// The units named by internal errors.
inline constexpr const char* OLM_ROOT = "muxroot";
inline constexpr const char* OLM_DEV = "muxdev";
inline constexpr const char* OLM_UTIL = "muxutil";
inline constexpr const char* OLM_SORT = "muxsort";
inline constexpr const char* OLM_DUMP = "muxdump";
inline constexpr const char* OLM_PLACE = "muxplace";
inline constexpr const char* OLM_METRC = "muxmetrc";
inline constexpr const char* OLM_ASSGN = "muxassgn";
inline constexpr const char* OLM_2X2 = "mux2x2";
inline constexpr const char* OLM_LABPL = "muxlabpl";
// A piece of the router that is not built: reported as not available, and
// the run goes no further.
[[noreturn]] void olm_unbuilt(const char* service);

// ---- Limits -----------------------------------------------------------------------------
inline constexpr int MAX_ROW = 13;
inline constexpr int MAX_COL = 60;
inline constexpr int OLM_MAX_LABS = MAX_ROW * MAX_COL;
inline constexpr int MAX_GV_PER_COLUMN = 48;
inline constexpr int MAX_MCELLS_PER_LAB = 16;
inline constexpr int MAX_GH_FED_BY_SOURCE = 4;
inline constexpr int MAX_GV_FED_BY_SOURCE = 4;
inline constexpr int MAX_IO_FED_BY_SOURCE = 10;
inline constexpr int MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE = 10;
inline constexpr int MAX_PERIPHERAL_SIGNALS_PER_TYPE = 50;
inline constexpr int OLM_PERIPHERAL_TYPES = 4;  // OE, CLK, CLR, CE
inline constexpr int OLM_MCELLS_PER_GH = 4;
inline constexpr int OLM_PIAS_PER_COLUMN = 2;
inline constexpr int MAX_CELL = 12000;

// Element type codes.
enum olm_code : int {
  OLM_MCELL = 1, OLM_PIA = 4, OLM_ROW_IO = 6, OLM_COLUMN_IO = 7, OLM_GH = 8, OLM_FAST_GH = 9, OLM_GV = 13,
  OLM_PCLK = 15, OLM_PCLR = 16, OLM_POE = 17, OLM_PCE = 18, OLM_FAST_INPUT = 19, OLM_PIA_INPUT = 21
};
// Peripheral-signal type index.
enum olm_pt_type : int { OLM_PT_OE = 0, OLM_PT_CLK = 1, OLM_PT_CLR = 2, OLM_PT_CE = 3 };
// io_type of an I/O node.
enum olm_io_kind : int { OLM_COLUMN_IO_TYPE = 1, OLM_ROW_IO_TYPE = 2, OLM_FAST_INPUT_TYPE = 3 };

// Part-mask bits the router tests.
inline constexpr std::uint32_t OLM_PM_LOCAL_FEEDBACK = 0x80;
inline constexpr std::uint32_t OLM_PM_LOOM = 0x400000;
inline constexpr std::uint32_t OLM_PM_BASALT = 0x1000000;
inline constexpr std::uint32_t OLM_PM_HALF_ROWS = 0x4000000;
inline constexpr std::uint32_t OLM_PM_2X2 = 0x42000000;
inline constexpr std::uint32_t OLM_PM_COLUMN_TABLE = 0x25000000;
// Fitter cell bits.
inline constexpr std::uint32_t OLM_RDFPIN = 0x1, OLM_RDFOUT = 0x2, OLM_RDFINP = 0x4, OLM_RDFCLK = 0x8,
                               OLM_RDFMC = 0x10, OLM_RDFIO = 0x80, OLM_RDFGLOE_SOURCE = 0x2000000,
                               OLM_RDFGLCLR_SOURCE = 0x4000000, OLM_RDFGLPRE_SOURCE = 0x8000000,
                               OLM_RDFGLALOAD_SOURCE = 0x40000000, OLM_RDF_BIT31 = 0x80000000u;
inline constexpr std::uint32_t OLM_PIN_CAPABILITIES = 0xce1a88ffu;

// ---- Node records (Part of the device routing model) ------------------------------------
// Their first fields are those of the old-format records of mux/mux.h, in
// the same order, so that the fitter and the fit viewer read them through
// maf_device_data as they read the newer router's tables.
struct olm_gh;
struct olm_gv;
struct olm_io;
struct olm_mcell;
struct olm_pia;
struct olm_pia_input;
struct olm_peripheral_signal;

struct olm_gh {  // a row line or a fast row line
  std::int32_t row, index;
  olm_cell* source;
  olm_io* io[MAX_IO_FED_BY_SOURCE];
  olm_pia* pia[MAX_COL][OLM_PIAS_PER_COLUMN];
  olm_peripheral_signal* peripheral_signal[MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE];
  std::int32_t section;  // -1, or the one section of the columns whose PIAs it feeds
  olm_mcell* mcell[OLM_MCELLS_PER_GH];
  std::int32_t column, element, metric;
  olm_cell* required_source;
  std::int32_t io_metric, peripheral_metric, avoid, blocked, input_line, lab, pias_assigned, mux_record;
  olm_pia_input* pia_inputs[MAX_COL][OLM_PIAS_PER_COLUMN];
  std::int32_t uses_2x2, reserved_for_io, drivers_needed, label, number_of_sources;
};

struct olm_gv {  // a column line
  std::int32_t column, index;
  olm_cell* source;
  olm_io* io[MAX_IO_FED_BY_SOURCE];
  olm_gh* gh[MAX_ROW][MAX_GH_FED_BY_SOURCE];
  std::int32_t row, element, metric;
  olm_cell* required_source;
  std::int32_t io_metric, peripheral_metric, avoid, blocked, input_line, label, number_of_sources;
};

struct olm_io {  // a row I/O (io_type 2), column I/O (1) or dedicated fast input (3)
  std::int32_t row, column, index;
  olm_cell* source;
  std::int32_t io_type;
  olm_gh* gh[MAX_GH_FED_BY_SOURCE];
  olm_gv* gv[MAX_GV_FED_BY_SOURCE];
  olm_gh* gh_by_row[MAX_ROW][MAX_GH_FED_BY_SOURCE];
  std::int32_t vpin, element;
  olm_cell* required_source;
  std::int32_t avoid, blocked, dedicated_input;
  olm_io* alternate;
  std::int32_t number_which_can_feed;
  olm_peripheral_signal* peripheral_signal[MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE];
};

struct olm_mcell {
  std::int32_t row, column, index;
  olm_cell* source;
  olm_gv* gv[MAX_GV_FED_BY_SOURCE];
  olm_gh* gh[MAX_GH_FED_BY_SOURCE];
  std::int32_t element;
  olm_cell* required_source;
  std::int32_t avoid, blocked, vpin, binned;
};

struct olm_pia {  // a LAB input multiplexer
  std::int32_t row, column;
  olm_cell* source;
  std::int32_t index, element, avoid;
  olm_pia* alternate;
  std::int32_t number_which_can_feed;
  olm_gh* unused_gh;
  std::int32_t visited, lab;
  olm_pia_input* unused_pia_input;
};

struct olm_pia_input {  // an input of a 2x2 multiplexer in front of two PIAs
  std::int32_t row, column, index, element;
  olm_cell* source;
  olm_pia* pias[2];
  std::int32_t lab;
  olm_gh* unused_gh;
};

struct olm_peripheral_signal {
  std::int32_t row;  // row of the last row line found driving it while loading
  olm_cell* source;
  olm_cell* required_source;
  std::int32_t mark, column, index, element, pt_type, type, label;
};

// ---- Records read from the routing-architecture file ------------------------------------
using olm_element_type = maf_element_type;  // the 64-byte record as read
struct olm_bit_address_entry {
  std::int32_t bit_address;
  std::uint32_t packed;  // destination slot 31-22, bit count 21-12, setting 11-2
  int dest_slot() const { return static_cast<int>(packed >> 22); }
  int bits() const { return static_cast<int>((packed >> 12) & 0x3FF); }
  int setting() const { return static_cast<int>((packed >> 2) & 0x3FF); }
};
struct olm_maf_element {
  std::int32_t element_type, row, column, index, unread, dest_count, bit_address_count;
  std::int32_t* destinations;
  olm_bit_address_entry* bit_addresses;
};
struct olm_maf_header {
  std::int32_t rows, columns, element_types, elements, mappings;
};
// The device header handed to other modules (the layout of mux_old_maf_header).
struct olm_maf_header_record {
  std::int32_t rows, columns, gh_per_row, gv_per_column, io_per_row, io_per_column, fast_inputs, elements,
      mappings;
};
// One peripheral-signal mapping as read: element, count, codes.
struct olm_peripheral_signal_mapping {
  std::int32_t element, count;
  std::int32_t* codes;
};

// ---- LAB, row and column entries ---------------------------------------------------------
struct olm_lab_entry {
  std::int32_t lab, row, column, device_lab, total_gh, same_row_io;
  olm_lab_entry* lender;
  olm_lab_entry* borrower;
  std::int32_t cell_count;
  olm_cell* cells[MAX_MCELLS_PER_LAB];
  std::int32_t has_chain_cells, used_by_virtual_lab;
  std::int32_t gh_drivers_used, gh_from_mcell, gh_from_gv, gh_from_io, gv_drivers_used, mcells_used, local_mcells,
      gh_only_mcells, gv_only_mcells, gh_and_gv_mcells, output_cells, bidir_cells, pia_cells;
};
struct olm_row_entry {
  std::int32_t row, input_gh_lines_used, input_gh_lines, inputs_used, min_extra_gh_lines_used,
      max_extra_gh_lines_used, gh_used, io_used, io_inputs, io_outputs, io_bidirs;
};
struct olm_column_entry {
  std::int32_t column, total_gv, total_io, min_gv_lines_used, max_gv_lines_used;
  std::int32_t min_gh_drivers_used[MAX_ROW], max_gh_drivers_used[MAX_ROW];
  std::int32_t min_hh_drivers_used[MAX_ROW], max_hh_drivers_used[MAX_ROW];
  std::int32_t output_pins, vertical_pins, chain_cells, candidate_labs, section, gv_used, io_used, io_inputs,
      io_outputs, io_bidirs;
};

// ---- Router cells --------------------------------------------------------------------------
struct olm_cell {
  fit_cell* fitter_cell;
  olm_mcell* mcell;
  olm_io* io;
  std::int32_t number, is_input, blocked_by_gv, blocked_by_gh, blocked_by_pia, blocked_by_io, list_index;
  std::int32_t* llist;  // LABs the signal must reach, ascending, ended by -1
  olm_cell* dual;
  olm_cell* lender;
  olm_cell* borrower;
  olm_cell* peripheral_output;
  olm_cell* output_source;
  std::int32_t weight, lab, row, column, labs_fed, feeds_peripheral_signal, is_output, is_mcell, feeds_gv,
      feeds_gh, dual_feedback, chain_trial, io_orientation, temp;
  std::int32_t must_feed_row[MAX_ROW];
  std::int32_t gh_via_gv;
};

// ---- Module state ----------------------------------------------------------------------------
extern std::int32_t olm_part_record_id;
extern ddf* olm_ddf;
extern int olm_ignore_2x2_muxes;
extern fit_cell** olm_fitter_cell_list;
extern void* olm_fitter_bme_chip;
extern fit_periphery* olm_fitter_bme_periphery;
extern int olm_ignore_assigns_if_necessary;
extern int olm_dump_device_flag, olm_dump_design_flag;
extern char olm_loaded_device[9];
extern long olm_cumulative_memory;
extern std::FILE* dev_fp;
extern std::FILE* mafp;

// Device counts.
extern int olm_number_of_rows, olm_number_of_columns, olm_number_of_labs, olm_number_of_mcells_per_lab,
    olm_number_of_pia_per_lab, olm_pia_inputs_per_lab, olm_number_of_gh_per_row, olm_number_of_fast_gh_per_row,
    olm_number_of_gv_per_column, olm_number_of_io_per_row, olm_number_of_io_per_column, olm_number_of_fast_inputs,
    olm_num_elements, olm_peripheral_signal_mappings, olm_gh_drivers_per_lab, olm_hh_drivers_per_lab,
    olm_max_gh_node_sources, olm_max_gv_node_sources;

// Node tables.
extern olm_mcell*** olm_mcell_array;
extern olm_pia*** olm_pia_array;
extern olm_io*** olm_row_io_array;
extern olm_io*** olm_column_io_array;
extern olm_gh*** olm_gh_array;
extern olm_gh*** olm_fast_gh_array;
extern olm_gv*** olm_gv_array;
extern olm_peripheral_signal*** olm_peripheral_signal_array;
extern olm_pia_input*** olm_pia_input_array;
extern olm_io** olm_fast_input_array;

// What was read from the routing-architecture file.
extern olm_maf_header olm_maf_header_read;
extern olm_maf_header_record olm_maf_hdr;
extern olm_element_type* olm_element_type_array;
extern olm_maf_element** olm_element_list;
extern olm_peripheral_signal_mapping* olm_peripheral_signal_mapping_list;

// LAB, row and column entries.
extern olm_lab_entry* olm_lab_info;
extern olm_row_entry* olm_row_info;
extern olm_column_entry* olm_col_info;

// Router cells.
extern olm_cell** olm_cell_list;
extern int olm_number_of_cells;

// ---- The device description (Part of the neighbouring services) ------------------------------
std::uint32_t olm_part_mask();
bool olm_has_half_rows();  // part-mask bit 0x4000000
int olm_vpin_count();
const ddf_vp& olm_vp(int vpin);
int olm_vp_io_index(int vpin);  // the I/O index of a pin, -1 when it has no I/O
// The router LAB of a device-description LAB number (the LAB table), -1 when none.
int olm_router_lab_of_device_lab(int device_lab);
// Whether the part uses 2x2 multiplexers (mask 0x42000000 and at least 128 logic cells).
bool olm_part_has_2x2_muxes();

// ---- Memory and the model (olm_model.cpp) -------------------------------------------------
void* olm_alloc(std::size_t size);
template <class T>
T* olm_alloc_array(std::size_t count) {
  return static_cast<T*>(olm_alloc(sizeof(T) * (count > 0 ? count : 1)));
}
void olm_free_block(void** pointer);
template <class T>
void olm_free(T** pointer) {
  void* p = *pointer;
  olm_free_block(&p);
  *pointer = nullptr;
}
void* olm_device_alloc(std::size_t size);
void*** olm_alloc_2d_array_of_ptr(int count, int count2, std::size_t size);
void olm_alloc_device_structures();
// Releases the device pool; 0 bytes then remain in it.
void olm_free_device_pool();
int olm_row_col_to_lab(int row, int column);
int mux_int_cmp(const void* a, const void* b);
// The loaded model's guard: a query or dump with no model is an internal error.
void olm_check_device_loaded(const char* unit);
// Clears every table reference and count of the model (after a free).
void olm_clear_model_globals();

// ---- LAB, row and column entries (olm_lab.cpp) --------------------------------------------
void olm_alloc_info_structures();
void olm_setup_lab_info();
void olm_count_same_row_io_for_labs();
void olm_free_info_structures();

// ---- Loading (olm_load.cpp, olm_update.cpp) -----------------------------------------------
void olm_create_device(const char* name, int force_reload);
// The same from a routing-architecture image already in memory (tests, fuzzing).
void olm_create_device_from_image(const char* name, const std::uint8_t* data, std::size_t size, int force_reload);
void olm_read_maf(const char* name);
void olm_read_maf_image(const std::uint8_t* data, std::size_t size, const char* path);
void olm_update_mcell(int e);
void olm_update_pia(int e);
void olm_update_row_io(int e);
void olm_update_column_io(int e);
void olm_update_gh(int e);
void olm_update_fast_gh(int e);
// While one lives, the row lines' updates keep the PIA node each PIA
// element they name resolves to, so that the many lines feeding one PIA
// find it without its element, LAB and table again.  The node tables must
// stay as they are meanwhile.
class olm_row_line_links {
 public:
  olm_row_line_links();
  ~olm_row_line_links();
  olm_row_line_links(const olm_row_line_links&) = delete;
  olm_row_line_links& operator=(const olm_row_line_links&) = delete;
};
void olm_update_gv(int e);
void olm_update_peripheral_signal(int e);
void olm_update_fast_input(int e);
void olm_update_pia_input(int e);
void olm_mark_dedicated_inputs();
void olm_map_virtual_pins();
void olm_check_virtual_pins();
void olm_resolve_peripheral_signal_mappings();
void olm_remove_2x2_muxes();
void olm_set_assembler_info(std::int32_t mux_record_id, int element, int destination_element);
// The element type code of an element.
int olm_element_code(int element);
// The path of a part's routing-architecture file (program directory, folder olm).
void olm_maf_path(char* path, const char* name);

// ---- Lookups and device queries (olm_query.cpp) --------------------------------------------
olm_mcell* olm_find_mcell(int vpin);
olm_io* olm_find_io(int vpin);
olm_mcell* olm_find_lender_mcell(const olm_mcell* mcell);
olm_mcell* olm_find_borrower_mcell(const olm_mcell* mcell);
olm_io* olm_cell_output_io(const olm_cell* cell);
int olm_cell_has_legal_mcell_position(const olm_cell* cell);
int olm_mcell_is_legal_for_cell(const olm_cell* cell, const olm_mcell* mcell);
void olm_get_hio_gh_drivers(const olm_io* io, int* list);
void olm_get_vio_gh_drivers(const olm_io* io, int* list);
int olm_hio_feeds_every_row(const olm_io* io);
int olm_get_peripheral_signal_type_from_mux_type(int code);
std::FILE* olm_open_file(const char* path, const char* mode);
void olm_close_file(std::FILE* stream, const char* path);

// ---- Router cells (olm_cell.cpp, olm_sort.cpp) ---------------------------------------------
void olm_create_cell_list();
olm_cell* olm_create_cell(fit_cell* fitter_cell);
void olm_mark_peripheral_sources();
void olm_make_llist();
int olm_cell_feeds_row(const olm_cell* cell, int row);
int olm_cell_feeds_row_same_section(const olm_cell* cell, int row);
int olm_cell_feeds_row_other_section(const olm_cell* cell, int row);
void olm_set_cell_must_feed_row();
olm_cell* olm_find_chain_start(olm_cell* cell);
using olm_cell_condition = int (*)(olm_cell* cell);
using olm_cell_processor = void (*)(olm_cell* cell);
int olm_find_cell_condition_in_chain(olm_cell* cell, olm_cell_condition condition);
int olm_find_cell_condition_in_group(olm_cell* cell, olm_cell_condition condition);
void olm_process_cells_in_chain(olm_cell* cell, olm_cell_processor processor);
void olm_process_cells_in_group(olm_cell* cell, olm_cell_processor processor);
int olm_mcell_bidir_feed_same_lab(const olm_cell* cell);
void olm_sort_cells(int first);
int mux_cmp(const void* a, const void* b);
// The router cell of a fitter cell, or null.
olm_cell* olm_cell_of(const fit_cell* fitter_cell);
void olm_free_cell_list();

// ---- Routing state (olm_reset.cpp) ----------------------------------------------------------
void olm_reset_routing_info();
int olm_io_precheck_okay(const olm_io* io, const olm_cell* cell);

// ---- Peripheral signals (olm_periph.cpp, olm_periph_reach.cpp) ------------------------------
void olm_assign_peripheral_signals();
void olm_preassign_peripheral_signals();
int olm_recursively_set_periph(int mode, olm_cell* cell, int type);
olm_peripheral_signal* olm_find_preferred_periph(const olm_cell* cell, int type);
int olm_can_reuse_peripheral_signal(const olm_cell* cell, const olm_peripheral_signal* signal);
int olm_can_bump_peripheral_signal_source(const olm_peripheral_signal* signal, const olm_cell* cell, int mode);
int olm_gh_feeds_peripheral_signal(const olm_gh* gh, const olm_peripheral_signal* signal);
int olm_io_feeds_peripheral_signal(const olm_io* io, const olm_peripheral_signal* signal);
int olm_mcell_feeds_peripheral_signal(const olm_mcell* mcell, const olm_peripheral_signal* signal);
int olm_lab_feeds_peripheral_signal(int lab, const olm_peripheral_signal* signal);
int olm_io_cell_can_feed_peripheral_signal(const olm_cell* cell, const olm_peripheral_signal* signal);
int olm_feeds_peripheral_via_gv(const olm_cell* cell);
int olm_feeds_peripheral_via_gh(const olm_cell* cell, int row);
int olm_cell_feeds_periphery(const fit_cell* fitter_cell, int row);
int olm_gh_feeds_periphery(const olm_gh* gh);

// ---- Dumps (olm_dump.cpp) --------------------------------------------------------------------
void olm_dump_device(const char* base_name);
void olm_dump_design(const char* base_name);
void olm_print_cell(const olm_cell* cell);
void olm_print_pias(const olm_cell* cell);
void olm_print_gh_name(const olm_gh* gh);
void olm_print_gv_name(const olm_gv* gv);
void olm_print_mcell_name(const olm_mcell* mcell);
void olm_print_pia_name(const olm_pia* pia);
void olm_print_pia_input_name(const olm_pia_input* pia_input);
void olm_print_io_name(const olm_io* io);
void olm_print_peripheral_name(const olm_peripheral_signal* signal);
void olm_print_io_list(olm_io* const* list);
void olm_print_pia_list(olm_pia* const* list);
void olm_print_pia_input_list(olm_pia_input* const* list);
void olm_print_gv_list(olm_gv* const* list);
void olm_print_gh_list(olm_gh* const* list);
void olm_print_fast_gh_list(olm_gh* const* list);

// ---- Routing state (olm_place.cpp) ----------------------------------------------------------
inline constexpr int OLM_BUMP = 1;         // olm_routing_flags: an occupied node may be taken by moving its occupant
inline constexpr int OLM_DROP_PINS = 2;    // a bumped cell loses its pin assignment
extern int olm_routing_flags, olm_reassigning_cell, olm_level_of_assignment, olm_number_of_reassignments,
    olm_resort_cell_list, olm_no_recursion_limit, olm_potential_nodes, olm_output_reached, olm_exit_recursion,
    olm_required_sources_set;
extern int olm_cell_can_reach_lab[OLM_MAX_LABS];
inline bool olm_bumping() { return (olm_routing_flags & OLM_BUMP) != 0; }
// Bad-mux-LAB entry: value in bits 16-31, destination type 8-15, cause 0-7.
inline constexpr int OLM_DEST_LAB = 1, OLM_DEST_OUTPUT = 2, OLM_DEST_PERIPHERAL = 3, OLM_DEST_POSITION = 4;
inline constexpr int OLM_CAUSE_POSITION = 1, OLM_CAUSE_OTHER = 2, OLM_CAUSE_GV = 3, OLM_CAUSE_GH = 4,
                     OLM_CAUSE_PIA = 5;
int olm_assign_cells();
int olm_make_best_assignment(olm_cell* cell);
int olm_make_best_mcell_assignment(olm_cell* cell);
int olm_make_best_input_assignment(olm_cell* cell);
olm_mcell* olm_find_best_mcell(olm_cell* cell);
olm_mcell* olm_place_mcell(olm_cell* cell);
olm_io* olm_find_best_input(olm_cell* cell);
olm_io* olm_place_input(olm_cell* cell);
int olm_is_trivial_cell(const olm_cell* cell);
int olm_are_all_cells_placed();
void olm_check_pia_count();
void olm_set_required_sources();
int olm_set_required_sources_for_cell(olm_cell* cell);
int olm_label_potential_nodes(olm_cell* cell);
int olm_can_cell_reach_destinations(olm_cell* cell, int label, int marking);
void olm_init_lab_info_cell_list();
void olm_count_drivers();

// ---- Prechecks and metrics (olm_metric.cpp, olm_bins.cpp, olm_metric_out.cpp) ----------------
extern const int olm_feed_weight[14];
int olm_gh_precheck_okay(const olm_gh* gh, const olm_cell* cell);
int olm_gv_precheck_okay(const olm_gv* gv, const olm_cell* cell);
int olm_mcell_precheck_okay(const olm_mcell* mcell, const olm_cell* cell);
int olm_mcell_chain_precheck_okay(const olm_mcell* mcell, const olm_cell* cell);
int olm_pia_metric(olm_pia* const* pair, olm_cell* cell, int* taken);
int olm_gh_metric(olm_gh* const* lines, int row, olm_cell* cell, int whole_list, int from_input);
int olm_multi_row_gh_metric(olm_gh* const* lines, olm_cell* cell, int from_input);
int olm_gv_metric(olm_gv* const* lines, olm_cell* cell, int from_input);
int olm_fast_input_metric(olm_io* io, olm_cell* cell);
int olm_mcell_metric(olm_mcell* mcell, olm_cell* cell, int follow_chain, int verify_chain);
int olm_mcell_chain_metric(olm_mcell* mcell, olm_cell* cell, int verify_chain);
int olm_input_metric(olm_io* io, olm_cell* cell);
int olm_basalt_global_cell(const olm_cell* cell);
void olm_set_bad_mux_lab_list_for_row(olm_cell* cell, int row, int cause);
void olm_set_bad_mux_lab_list_for_all_labs(olm_cell* cell, int cause);
void olm_set_bad_mux_lab_list_for_io(olm_cell* cell, int cause);
void olm_set_bad_mux_lab_list_for_peripheral(olm_cell* cell, int cause);
void olm_set_bad_mux_lab_list_for_positional(olm_cell* cell);
// The peripheral signals whose required source is the cell, in table order.
template <class F>
void olm_each_signal_of(const olm_cell* cell, F&& f) {
  for (int t = 0; olm_peripheral_signal_array != nullptr && t < OLM_PERIPHERAL_TYPES; ++t)
    for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i)
      if (olm_peripheral_signal* s = olm_peripheral_signal_array[t][i])
        if (s->required_source == cell) f(s);
}
inline constexpr int OLM_MAX_BLOCKED_GV = 96;
int olm_io_metric(olm_cell* cell, olm_io* const* ios);
int olm_mcell_io_metric(olm_mcell* mcell, olm_cell* cell);
void olm_block_mcell_gv(const olm_mcell* mcell, olm_gv** list);
void olm_unblock_mcell_gv(olm_gv** list);
int olm_calculate_peripheral_metric_for_gh(olm_gh* gh, olm_cell* cell, int same_row_only);
int olm_gh_peripheral_metric(olm_gh* const* lines, olm_cell* cell, int same_row_only, int from_input);
int olm_calculate_peripheral_metric_for_gv(olm_gv* gv, olm_cell* cell, int from_input);
int olm_gv_peripheral_metric(olm_gv* const* lines, olm_cell* cell, int from_input);
int olm_mcell_peripheral_metric(olm_mcell* mcell, olm_cell* cell);
int olm_fast_inp_peripheral_metric(olm_io* io, olm_cell* cell);
int olm_io_peripheral_metric(olm_io* io, olm_cell* cell);
// Macrocell bins and the chain-group fit test.
int olm_cell_in_position_blocks_other_chains(olm_mcell* mcell, olm_cell* cell);
int olm_fill_in_mcell_bins(olm_mcell* mcell, olm_cell* cell, int* bins);
int olm_fill_in_cell_groups(olm_cell* cell, int* groups);
int olm_do_groups_fit_in_bins(int* bins, int* groups, int number_of_bins, int number_of_groups);
int olm_fit_try(int* bins, int* groups, int bins_length, int groups_length);
int olm_remove_small_bins(int* bins, int bins_length, int smallest_group);
void olm_remove_exact_fits(int* bins, int* groups, int* bins_length, int* groups_length);
void olm_place_groups_loc(int* bins, int* groups, int* bins_length, int* groups_length, int bin_index);
int olm_bin_cmp(const void* a, const void* b);

// ---- Assignment (olm_assign.cpp) --------------------------------------------------------------
void olm_assign_mcell(olm_mcell* mcell, olm_cell* cell, int follow_chain);
void olm_assign_input(olm_io* io, olm_cell* cell);
olm_gh* olm_assign_via_gh(olm_gh* const* lines, int row, olm_cell* cell);
void olm_assign_via_multi_row_gh(olm_gh* const* lines, olm_cell* cell);
olm_gv* olm_assign_via_gv(olm_gv* const* lines, olm_cell* cell);
void olm_assign_fast_input(olm_io* io, olm_cell* cell);
olm_pia* olm_assign_pia(olm_pia* const* pair);
void olm_assign_io(olm_io* io, olm_cell* cell);
void olm_unassign_io(olm_io* io);
olm_io* olm_assign_io_via_gvh(olm_cell* cell);
olm_io* olm_assign_output(olm_cell* cell, olm_io* const* ios);
void olm_set_assign_input_info(olm_io* io, olm_cell* cell);
void olm_assign_mcell_peripheral(olm_mcell* mcell, olm_cell* cell);
void olm_assign_io_peripheral(olm_io* io, olm_cell* cell);
void olm_assign_fast_inp_peripheral(olm_io* io, olm_cell* cell);
void olm_assign_peripheral_via_gh(olm_gh* const* lines, olm_cell* cell);
void olm_assign_peripheral_via_gv(olm_gv* const* lines, olm_cell* cell);
olm_cell* olm_unplace_cell(olm_cell* cell, int follow_chain);
void olm_unassign_gh(olm_gh* const* lines, olm_cell* cell, int keep_pias);
void olm_unassign_gv(olm_gv* const* lines, olm_cell* cell, int keep_pias);
void olm_unassign_pia(olm_pia* const* pair, olm_cell* cell);
void olm_unassign_output(olm_cell* cell);
void olm_unassign_fast_input(olm_io* io, olm_cell* cell);
int olm_check_unplace(const olm_cell* cell);

// ---- Reassignment (olm_reassign.cpp) ----------------------------------------------------------
void olm_reassign_cell(olm_cell* cell);
void olm_reassign_mcell(olm_mcell* mcell);
void olm_reassign_gh(olm_gh* gh);
void olm_reassign_gv(olm_gv* gv);
void olm_reassign_pia(olm_pia* pia);
void olm_reassign_io(olm_io* io);
void olm_switch_output(olm_io* from, olm_io* to);

// ---- 2x2 multiplexers (olm_2x2.cpp) -----------------------------------------------------------
void olm_init_permutation_info();
void olm_print_permutation_debug();
void olm_free_permutation_array();
int olm_2x2_gh_metric(olm_gh* gh, olm_cell* cell);
void olm_assign_2x2(olm_gh* gh, olm_cell* cell);
void olm_unassign_2x2(olm_gh* gh, olm_cell* cell);

// ---- Results (olm_results.cpp) ----------------------------------------------------------------
void olm_fill_in_pin_assignments();
void olm_validate_routing(olm_cell* cell);
int olm_check_bad_mux_lab_list(const olm_cell* cell);
int olm_remove_pin_assignment(olm_cell* cell);
void olm_create_mux_records();

// ---- Routing run (olm_root.cpp) -----------------------------------------------------------------
int olm_route_design(int place_labs, int ignore_assigns_if_necessary);
int olm_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip, fit_periphery* periphery,
              int ignore_assigns_if_necessary, int ignore_2x2);
// The same for a compile: the part is refused first when the older router
// has no routing architecture for it (olm_compile_init_device_info).
int olm_compile_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip,
                      fit_periphery* periphery, int ignore_assigns_if_necessary, int ignore_2x2);
int olm_place_all_virtual_labs();
void olm_free_virtual_lab_info();
void olm_kernighan_lin(int m);

// ---- Statistics (olm_stats.cpp) ---------------------------------------------------------------
void olm_dump_stats();
void olm_init_stats();
void olm_get_gh_stats();
void olm_get_gv_stats();
void olm_get_mcell_stats();
void olm_get_hio_stats();
void olm_get_vio_stats();
void olm_get_pia_stats();
void olm_get_unrouted_cell_stats();
void olm_dump_stats_to_file();
void olm_print_bmf_placed_debug();
void olm_print_bmf_unplaced_debug();

// ---- Test hooks ---------------------------------------------------------------------------------
// Told every message the module raises, with its formatted text.
using olm_report_observer = void (*)(msg_id id, const char* text);
olm_report_observer olm_set_report_observer(olm_report_observer observer);
// The millisecond clock (replaceable in tests).
using olm_tick_source = std::uint32_t (*)();
olm_tick_source olm_set_tick_source(olm_tick_source source);
