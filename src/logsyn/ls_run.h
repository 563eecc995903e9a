// Logic synthesis: the synthesis run, its messages and module entry, and
// the expression operators.
// (One part of logsyn/ls.h, which includes them all.)
#pragma once

#include "logsyn/ls_store.h"

// --- The synthesis run (ls_run.cpp) ----------------------------------------------------

// A product-term symbol table entry (its fields belong to equation calculation
// and product-term processing).
struct ls_ps_entry {
  std::int32_t id;         // database id of the symbol, 0 for a free slot
  std::int32_t final_id;   // signal replacing the symbol in product terms
  std::int32_t and_pterm;  // single product term the symbol reduces to
  std::int32_t new_pterm;  // PTERM that replaced this product term in the pass
  std::int32_t soft_npt;
  std::int32_t fan_in;
  std::uint32_t is_pterm : 1, used_as_exp : 1, is_soft : 1, fed_by_exp : 1, counted : 1, resolved : 1,
      exp_pterm : 1, visited : 1;
};
static_assert(sizeof(ls_ps_entry) == 28);

// A product-term symbol table block: the chain link, then n entries and one
// ending entry whose id is 0.
struct ls_ps_tab_block {
  ls_ps_tab_block* link;
  std::int32_t entries_allocated;
  ls_ps_entry* entries() { return reinterpret_cast<ls_ps_entry*>(this + 1); }
};

// Automatic global input pins (filled by equation calculation): the limits,
// the per-pin array and the global pins taken so far.
struct ls_global_limits {
  std::int32_t clear, clock, preset, oe, total, clock_or_oe;
};
struct ls_global_pin {
  std::int32_t id;           // the INPUT record
  std::int32_t usage[4];     // clock, clear, preset, output enable
  std::int32_t polarity[4];  // 0 none, 1 true, 2 inverted, 3 both
  std::int32_t promotable;
  std::int32_t already_global;
};
struct ls_global_pin_info_rec {
  ls_global_limits* limits;
  ls_global_pin* pins;
  std::int32_t taken_clear, taken_clock, taken_preset, taken_oe;
  std::int32_t npins;  // entries of `pins`
  // Clock-or-enable pins kept from clocks for the design's output enables,
  // on a device whose output enables come from global pins alone.
  std::int32_t oe_reserved;
};

extern ls_eq_rec* ls_eq;
extern std::int32_t* ls_eq_buf;  // 16000 token slots
extern std::int32_t* mizer;      // the minimiser workspace
extern std::int32_t* ls_eq_table;
extern std::int32_t* ls_pterm_table;
extern std::int32_t ls_pterm_vcc_id, ls_pterm_gnd_id, ls_eq_vcc_id, ls_eq_gnd_id;
extern ddf ls_ddf;
extern ls_ps_tab_block* ls_ps_tab_chain_root;
extern int ls_num_ps_tab_entries;
extern ls_ps_entry* ls_ps_tab;
extern int ls_report_errors;
extern std::int32_t ls_cur_id_2_report;
extern std::int32_t ls_prim_id_being_calculated;
extern int ls_adv_clock_counter;
extern int ls_tot_prims, ls_prims_done;
extern std::int32_t ls_last_error;
extern int ls_eliminate_softs, ls_no_soft_bias, ls_softs_found;
extern int ls_can_do_auto_soft_insert;
extern int ls_force_clk_ena_synthesis;
extern int ls_bias_factor, ls_soft_sub_factor, ls_max_fan_in_allowed, ls_numb_pterms_1st_xor,
    ls_numb_pterms_2nd_xor, ls_1st_xor_pterms_vary, ls_pterm_alloc_limit;
extern ls_global_pin_info_rec* ls_global_pin_info;

inline constexpr int LS_EQ_BUF_SLOTS = 16000;
inline constexpr int LS_HASH_BUCKETS = 127;
inline constexpr int LS_PS_TAB_ENTRIES = 209;

int ls_begin(int arg);    // begins a synthesis run; returns arg
int ls_begin0(int arg);   // settings and the working store; returns arg
int ls_end(int arg);      // releases everything the run owns; returns arg
const char* ls_get_cfg(const char* key, int* value);  // numeric project setting; returns key
void* ls_alloc(std::size_t size);                 // zeroed; none after the report hook
void* ls_realloc(void* block, std::size_t size);  // none after freeing the old block
void* ls_free_ptr(void** pointer);                // frees and clears; returns the old value
template <class T>
inline T* ls_free_ptr(T** pointer) {
  void* p = *pointer;
  ls_free_ptr(&p);
  T* old = *pointer;
  *pointer = nullptr;
  return old;
}
ls_ps_tab_block* ls_new_ps_tab(int n);            // linked in front of the chain; none on failure
void ls_free_ps_tab(ls_ps_tab_block** table);     // unlinks, frees, clears the pointer
ls_ps_tab_block* ls_realloc_ps_tab(ls_ps_tab_block* table, int n);
std::int32_t ls_get_db_id(int type, int polarity);  // the constant records; 0 for others
int ls_setup_vcc_gnd_equ_pt(int arg);               // finds the constants; returns arg
int ls_get_report_errors();
int ls_set_report_errors(int value);
std::int32_t ls_get_cur_id_2_report();
std::int32_t ls_set_cur_id_2_report(std::int32_t id);
ddf** ls_get_ddf_ptr(ddf** out);
int ls_clear_global_input_assignments(int arg);
// The queries the synthesis run asks of primitive synthesis (primsyn/ps.h),
// which sits above this module and installs them when the program starts.
// Until then a record has no XOR source, reduces to itself and has no
// peripheral-register option (2), and ending primitive synthesis does
// nothing, and a register found held at 0 before the equations are built
// is not reported.
struct ls_primitive_queries {
  std::int32_t (*get_source)(std::int32_t id);   // ps_get_source
  std::int32_t (*reduce)(std::int32_t id);       // ps_reduce
  int (*assign_periph_attrib)(std::int32_t id);  // ps_assign_periph_attrib
  void (*end)();                                 // ps_end
  void (*held_register)(std::int32_t id);        // ps_report_held_register
};
// Installs the queries; returns the previous ones.
ls_primitive_queries ls_set_primitive_queries(const ls_primitive_queries& queries);
// The queries in use.
const ls_primitive_queries& ls_primitive();
// The name under which a family's device description opens: the family's
// name when its entry names a generic part, else its first part in the
// default list; none for an unknown family.
const char* ls_family_device_name(int family);
// The device description to open for a part name: the name itself when the
// part table knows it, else the compile family's (a project without a
// device, or "AUTO"); none when neither is known.
const char* ls_device_name_or_family(const char* name);

// --- Messages and the heartbeat (ls_msg.cpp) -----------------------------------------------

msg_id ls_msg(msg_id id, ...);        // issues a message under the message switch; returns id
msg_id ls_internal_error(msg_id id);  // debugging hook; returns id
const char* ls_setup_name(std::int32_t id);  // name of a record for a message
// One step of a long loop: every 11th step runs the compiler heartbeat.
void ls_advance_clock();
// Observer of every message ls_msg is asked to issue (tests); null for none.
using ls_report_observer = void (*)(msg_id id, bool issued);
void ls_set_report_observer(ls_report_observer observer);

// --- Module entry (ls_module.cpp) -----------------------------------------------------------

int ls_DllEntry();                                         // 1
int ls_qls_attributes(mapp_attrib_rec* record);            // module 17, library; 1
int ls_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void ls_register_string_table();                           // idempotent

// --- Expression operators (ls_ops.cpp) -----------------------------------------------------

int ls_expand(std::int32_t* tokens, int npt1, int npt2);
int ls_eliminate_nots(std::int32_t* tokens);
int ls_should_invert(const std::int32_t* tokens);
int ls_op_precedence(int code);
int ls_do_op(int code, int final);
int ls_do_and_op();
int ls_do_or_op();
int ls_do_xor_xnor(int code, int fit);
int ls_simple_xor_xnor(int code, int* done);
int ls_do_invert_op();
int ls_invert_1pterm(ls_expr* expr, const ls_pterm* term);
ls_pterm* ls_mult_pterms(const ls_pterm* a, const ls_pterm* b, int* ok);
int ls_is_coset(const ls_pterm* a, const ls_pterm* b);
