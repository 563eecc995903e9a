// Schematic extractor internals: utilities, error reporting, the driver
// and the steps of its phases.
// (One part of g2cw/g2c_internal.h, which includes them all.)
#pragma once

#include "g2cw/g2c_internal_nets.h"

// ===========================================================================
// Utilities (g2c_ugen.cpp, g2c_uio.cpp)
// ===========================================================================

void g2c_u_gen_init(int is_root);
int g2c_u_gen_is_top_level_design();
void g2c_u_gen_move_clock();
int g2c_u_gen_str_equal(const char* a, const char* b);
int g2c_u_gen_point_equal(g2c_point p, g2c_point q);
std::int32_t g2c_u_gen_find_cnf_record_type(const char* name);
int g2c_u_gen_find_comp_type(std::int32_t record_type);
void g2c_u_gen_sort_bus_range(const g2c_bus_range& range, std::int32_t low_high[2]);
int g2c_u_gen_is_intersect(const g2c_bus_range& a, const g2c_bus_range& b);
// Writes base[from..to][from2..to2] into out (at most out_size - 1 characters).
void g2c_u_gen_restore_name(const char* base, const char* from, const char* to, const char* from2, const char* to2,
                            char* out, std::size_t out_size);
int g2c_u_gen_is_flag_name(const char* text);
// The ge_parse_names parser with indexes over parameters: 1 when another
// name of a list follows.  base G2C_NAME_SIZE, the indexes G2C_INDEX_SIZE.
int g2c_u_gen_parse_name_size(const char* text, int* position, int* kind, char* base, char* msb, char* lsb,
                              char* msb2, char* lsb2);

// CNF output.  The netlist goes to a temporary file beside its path, which
// replaces the path only when the file was closed complete.
void g2c_u_io_init();
void g2c_u_io_set_cnf_file_name(const char* path);
const char* g2c_u_io_get_cnf_file_name();
void g2c_u_io_open_cnf_file();
void g2c_u_io_write_cnf_file(const void* data, std::size_t length);
void g2c_u_io_close_cnf_file();
// Closes an open file and removes the unfinished temporary file; resets.
void g2c_u_io_end();

// ===========================================================================
// Error reporting (g2c_err.cpp)
// ===========================================================================

// Thrown by the fatal class when the compiler message layer returned (no
// compile is running): g2c_root catches it and reports failure.
struct g2c_stopped : std::exception {
  const char* what() const noexcept override { return "schematic extraction stopped"; }
};

void g2c_u_err_init();
int g2c_u_err_should(int condition, int code, ...);
int g2c_u_err_haveto(int condition, int code, ...);
int g2c_u_err_must(int condition, int code, ...);
int g2c_u_err_is_after_error();
int g2c_u_err_error_count();
int g2c_u_err_warning_count();
// Pin descriptions: buffers of G2C_DESC_SIZE bytes.
inline constexpr int G2C_DESC_SIZE = 1024;
void g2c_u_err_name_error(std::int32_t stub, const char* text, char* description);
void g2c_u_err_two_stubs(std::int32_t stub1, std::int32_t stub2, char* description1, char* description2, char* name1,
                         char* name2);
void g2c_u_err_tied_buses(const std::int32_t* stubs, int count, char* first_description, char* first_name);
void g2c_u_err_orcad_warning(const char* text);
void g2c_u_err_assertion_fail(const char* expression, const char* source_file, int line);

// ===========================================================================
// Driver and drawing access (g2c_root.cpp)
// ===========================================================================

extern gio_drawing_handle g2c_db_idx;
extern int g2c_is_root;
extern HINSTANCE g2c_instance;

void g2c_c_root_init(const char* design_file, int is_root, const char* cnf_file);
void g2c_d_db_init();
void g2c_d_db_put_draw_name(const char* name);
const char* g2c_d_db_get_draw_name();
gio_drawing_handle g2c_d_db_read_gdf();
void g2c_d_db_end();
void g2c_d_db_error(ged_status status);
// Ends the extraction with the fatal message that the drawing file is
// damaged, and why: what the drawing editor never writes is no internal
// error of the extractor.
[[noreturn]] void g2c_d_db_damaged(const char* reason);
int g2c_d_db_get_source_id();

// ===========================================================================
// Net construction (g2c_snet.cpp)
// ===========================================================================

extern int g2c_use_aux_table;

void g2c_c_snet(gio_drawing_handle h);
void g2c_c_snet_make_wire_table(gio_drawing_handle h);
std::int32_t g2c_c_snet_make_wire_entry(gio_drawing_handle h, gio_record_type line_type, gio_record_id line,
                                        int direction);
void g2c_c_snet_make_comp_stub_table(gio_drawing_handle h);
std::int32_t g2c_c_snet_make_stub_entry(gio_drawing_handle h, int stub_type, const char* name_text,
                                        gio_record_id port_text, gio_record_id symbol, std::int32_t comp);
std::int32_t g2c_c_snet_enter_stub_name(std::int32_t stub, const char* text);
std::int32_t g2c_c_snet_create_bus_name(int name_type, std::int32_t owner, const char* written_text, const char* base,
                                        const char* index1, const char* index2, const char* index2_1,
                                        const char* index2_2);
void g2c_c_snet_enter_wire_names(gio_drawing_handle h);
void g2c_c_snet_make_wire_name_entry(gio_drawing_handle h, std::int32_t wire, const char* line_text);

// ===========================================================================
// Node marking (g2c_node.cpp)
// ===========================================================================

void g2c_c_node(gio_drawing_handle h);
void g2c_c_node_set_node_type(std::int32_t wire, int kind, int set_mark);

// ===========================================================================
// Drawing checks (g2c_chk.cpp)
// ===========================================================================

// The driving and the receiving stubs of one bit of one node and of the
// nodes joined to it by name; they grow to hold every stub of the bit.
extern std::vector<std::int32_t> g2c_output_stubs_array;
extern std::vector<std::int32_t> g2c_input_stubs_array;

void g2c_c_chk(gio_drawing_handle h);

// ===========================================================================
// CNF output (g2c_wcnf.cpp)
// ===========================================================================

void g2c_c_wcnf();
int g2c_c_wcnf_is_port_invert(int bit, const char* text, std::size_t length);

// ===========================================================================
// Name utilities (g2c_parse.cpp, g2c_nutil.cpp)
// ===========================================================================

std::int32_t g2c_n_util_get_name_width(std::int32_t name);
std::int32_t g2c_n_util_get_name_size(std::int32_t name);
int g2c_n_util_get_name_bit_id(std::int32_t* name, std::int32_t bit, g2c_bus_range* first, g2c_bus_range* second);
int g2c_n_util_get_bus_bit_id(std::int32_t name, std::int32_t* row, std::int32_t x);
int g2c_n_util_get_size_bit_id(std::int32_t name, std::int32_t* column, std::int32_t y);
void g2c_n_util_get_full_bus_range(std::int32_t name, g2c_bus_range* range);
int g2c_n_util_equal_names(std::int32_t a, std::int32_t b, int compare_types, int compare_owners);
int g2c_n_util_is_name_superset(std::int32_t a, std::int32_t b);
int g2c_n_util_is_pname_intersect(std::int32_t a, std::int32_t b);
int g2c_n_util_find_same_pbname(std::int32_t name);
std::int32_t g2c_n_util_get_node_name_id(std::int32_t wire, int pin_switch);
std::int32_t g2c_n_util_find_stub(std::int32_t wire);
int g2c_n_util_is_vcc_gnd_connect(std::int32_t wire);
// Object kinds of g2c_n_util_get_name.
inline constexpr int G2C_OBJ_COMP = 1;
inline constexpr int G2C_OBJ_STUB = 2;
inline constexpr int G2C_OBJ_WIRE = 6;
inline constexpr int G2C_OBJ_NAME = 7;
const char* g2c_n_util_get_name(int object_kind, std::int32_t id, int written);
void g2c_n_util_init_restore_name();
const char* g2c_n_util_restore_name(std::int32_t name);
void g2c_n_util_restore_number(std::int32_t value, int digits);
int g2c_n_util_delete_last_name(std::int32_t name);
std::int32_t g2c_n_util_del_name_from_nlist(std::int32_t name);
int g2c_n_util_get_val(const char* name, char* value);
std::int32_t g2c_n_util_eval_expr(const char* text);

// ===========================================================================
// Stub and source utilities (g2c_sutil.cpp)
// ===========================================================================

void g2c_n_util_clear_wire_flags(int kind);
void g2c_n_util_clear_stub_flags();
std::int32_t g2c_n_util_get_stub_count(std::int32_t comp);
std::int32_t g2c_n_util_get_stub_count_of_type(int stub_type, std::int32_t comp);
void g2c_n_util_count_node_stubs(std::int32_t wire, int side, std::vector<std::int32_t>& list);
int g2c_n_util_count_stubs(std::int32_t stub, std::int32_t bit, int side, std::vector<std::int32_t>& list);
int g2c_n_util_find_output_stub(std::int32_t wire, std::int32_t row, std::int32_t column, std::int32_t size,
                                std::int32_t* source);
std::int32_t g2c_n_util_get_source_record_id(std::int32_t wire, std::int32_t row, std::int32_t column,
                                             std::int32_t size);
int g2c_n_util_find_cnt_pins(std::int32_t wire, std::int32_t bit, std::uint8_t* seen, std::uint8_t* found,
                             std::int32_t* other);
int g2c_n_util_find_all_cnt_pins(std::int32_t stub, std::int32_t bit, std::uint8_t* seen, std::uint8_t* found,
                                 std::int32_t* other);
// Sets the length of the seen and found arrays of the connected-pin search.
void g2c_n_util_set_cnt_pin_limit(std::int32_t limit);
std::int32_t g2c_n_util_get_dest_node_name(std::int32_t stub, std::int32_t bit);
int g2c_n_util_get_prim_stub_idx(std::int32_t stub);
std::int32_t g2c_n_util_find_tri_bus_source(std::int32_t wire, std::int32_t row, std::int32_t column,
                                            std::int32_t size);
std::int32_t g2c_n_util_get_tri_bus_sources(std::int32_t wire, std::int32_t row, std::int32_t column,
                                            std::int32_t size);

// ===========================================================================
// Wire tracing (g2c_ntrc.cpp)
// ===========================================================================

// The wires found at a point (every one, however many), ended by 0;
// overwritten by the next lookup.
const std::int32_t* g2c_n_trc_find_wire_at_loc(gio_drawing_handle h, int kind_mask, int direction, g2c_point point,
                                               int mid_mode, int mark);
std::int32_t g2c_n_trc_connect_stub_to_wire(gio_drawing_handle h, std::int32_t stub, g2c_point point);
void g2c_n_trc_connect_wires(std::int32_t a, std::int32_t b);

// ===========================================================================
// Parameters (g2c_param.cpp)
// ===========================================================================

struct g2c_mem_table {
  std::size_t capacity;
  std::size_t length;
  char* buffer;
};

struct g2c_param_entry {
  std::uint32_t name;   // string offset
  std::uint32_t value;  // string offset; 0 the empty value
  std::uint8_t flags;   // G2C_PARAM_*
  std::int32_t location;
};

inline constexpr std::uint8_t G2C_PARAM_CONSTANT = 1;
inline constexpr std::uint8_t G2C_PARAM_FINAL = 2;
// Longest value text handled, with its terminator.
inline constexpr int G2C_VALUE_SIZE = 1025;

struct g2c_param_table {
  std::uint32_t count;
  g2c_mem_table strings;
  g2c_mem_table entries;
};

extern g2c_param_table g2c_parameter_table;
extern g2c_param_table g2c_aux_param_table;

void g2c_mem_table_init(g2c_mem_table* table, std::size_t capacity);
void g2c_mem_table_realloc(g2c_mem_table* table, std::size_t capacity);
void g2c_mem_table_exit(g2c_mem_table* table);
void g2c_parameter_table_init(g2c_param_table* table);
void g2c_parameter_table_exit(g2c_param_table* table);
void g2c_parameter_table_add(g2c_param_table* table, std::int32_t location, const char* name, const char* value,
                             int flags, int expected);
// value holds G2C_VALUE_SIZE bytes.
int g2c_parameter_table_lookup(g2c_param_table* table, const char* name, char* value, int* flags, int ask_dbb,
                               int expected);
int g2c_param_query(const char* name, char* value);
void g2c_parameter_table_resolve_variables(g2c_param_table* table, g2c_param_table* aux, int stop_when_stuck);
void g2c_parameter_table_get_values_from_dbb(g2c_param_table* table);
void g2c_n_comp_set_prop_value_ctxt_id(std::int32_t comp, g2c_param_table* table);

// ===========================================================================
// Symbol arrays (g2c_symar.cpp) and tri-state buses (g2c_tribs.cpp)
// ===========================================================================

void g2c_process_symbol_arrays(gio_drawing_handle h);
std::int32_t g2c_create_dummy_wire(gio_drawing_handle h, g2c_point p1, g2c_point p2, std::int32_t name);

int g2c_ok_to_generate_tri_bus(const std::int32_t* sources, int n_sources, const std::int32_t* dests, int n_dests);
int g2c_buses_tied_together(const std::int32_t* sources, int n_sources);
void g2c_process_tri_bus_node(gio_drawing_handle h, const std::int32_t* sources, int n_sources,
                              const std::int32_t* dests, int n_dests);
