// Internals of the assignment dialogs shared by their source files (and
// their tests): message ids, the module and dialog state, the selected names,
// the names database, bit vectors, the keyed array, the list box class and
// the services every dialog uses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "asgw/asg.h"
#include "genlib/ge_sort.h"
#include "hrw/hrw_project.h"
#include "msgw/msg_id.h"
#include "mw/mw_windows.h"
#include "nam/nam.h"

// --- Messages ------------------------------------------------------------------------------

inline constexpr msg_id kAsgProbeOnBus = 0x535C0009;         // S-92-9
inline constexpr msg_id kAsgIllegalBusName = 0x535C000A;     // S-92-10: the name
inline constexpr msg_id kAsgNamesDbEmpty = 0x535C0010;       // S-92-16
inline constexpr msg_id kAsgNothingChanged = 0x535C0012;     // S-92-18
inline constexpr msg_id kAsgNamesDbLocked = 0x535C0016;      // S-92-22
inline constexpr msg_id kAsgFieldEmpty = 0x535C0017;         // S-92-23: the field
inline constexpr msg_id kAsgNoNodeSelected = 0x535C0019;     // S-92-25
inline constexpr msg_id kAsgIllegalStyleName = 0x535C001A;   // S-92-26: the name
inline constexpr msg_id kAsgConfirmDelete = 0x435C001D;      // C-92-29
inline constexpr msg_id kAsgInternal = 0x495C0020;           // I-92-32: unit, function
inline constexpr msg_id kAsgNotCompleted = 0x535C0021;       // S-92-33: operation, assignment, node
inline constexpr msg_id kAsgSkipped = 0x535C0022;            // S-92-34: what, node
inline constexpr msg_id kAsgParamNameBlank = 0x535C0023;     // S-92-35: the name
inline constexpr msg_id kAsgOutOfMemory = 0x530D0011;        // S-13-17
inline constexpr msg_id kAsgBadTime = 0x532A0009;            // S-42-9: the value
inline constexpr msg_id kAsgSaveStyle = 0x502A0006;          // P-42-6: the style
inline constexpr msg_id kAsgReplaceStyle = 0x432A0007;       // C-42-7: the style
inline constexpr msg_id kAsgBadStyleName = 0x532A0010;       // S-42-16
inline constexpr msg_id kAsgDeleteStyle = 0x592A0011;        // Y-42-17: the style
inline constexpr msg_id kAsgBuiltInStyle = 0x532A0013;       // S-42-19: the style
inline constexpr msg_id kAsgBadGlobalTime = 0x53290009;      // S-41-9: kind, value, size
inline constexpr msg_id kAsgMaintainOn = 0x505C0002;         // P-92-2
inline constexpr msg_id kAsgMaintainOff = 0x505C0003;        // P-92-3
inline constexpr msg_id kAsgBadSlatesCode = 0x535C0007;      // S-92-7
inline constexpr msg_id kAsgBadWeaveCode = 0x535C0008;       // S-92-8
inline constexpr msg_id kAsgUnknownChipDevice = 0x535C000B;  // S-92-11: the device
inline constexpr msg_id kAsgNotInList = 0x535C0011;          // S-92-17
inline constexpr msg_id kAsgPercentNotDigits = 0x535C0014;   // S-92-20
inline constexpr msg_id kAsgPercentRange = 0x535C0015;       // S-92-21: lowest, highest

// Reports a message of the dialogs (their texts registered first); the answer.
int asg_msg(msg_id id, ...);
// Internal error I-92-32 naming the unit and the function.
void asg_internal_error(const char* unit, const char* function);
// The general out-of-memory statement.
void asg_out_of_memory();
// An ACF edit that did not complete, named with its node: "add", "TPD =
// 12ns", "|q0"; returns status.
int asg_report_not_completed(int status, const char* operation, const char* assignment, const char* node);
// The hook the dialogs pass an incomplete edit's status to; returns status.
int asg_assignment_not_completed_msg(int status);
// The assignment's text as the ACF shows it: "KEYWORD = value".
std::string asg_assignment_text(int variable, const char* value);

// Registers the string tables of modules 92 and 41 (once).
void asg_register_string_tables();

// The last assignment write of a logic-options dialog succeeded.
extern int asg_acf_ok;

// --- Texts the dialogs share ---------------------------------------------------------------

inline constexpr const char* ASG_MULTIPLE = "**-Multiple-**";
inline constexpr const char* ASG_MULTIPLE_ITEMS = "**--Multiple Items--**";
inline constexpr int ASG_NAME_SIZE = 1025;  // a node name: 1024 characters

// --- Module state (asg_module.cpp) -------------------------------------------------------

extern HWND asg_mdi_frame_window;
extern HINSTANCE asg_instance;
// The instance the dialog templates are registered under (the module's own
// when the shell did not start it); the templates are registered first.
HINSTANCE asg_dialog_instance();
// Registers every template of the module under the instance (once).
void asg_register_templates(HINSTANCE instance);

// --- Shared dialog state (asg_state.cpp) --------------------------------------------------

void asg_set_n_get_hrw_ids(int set, hrw_hnode_id* hnode, hrw_hnode_id* hier);
void asg_set_n_get_changes_made_to_acf(int set, int* changed);
int asg_set_n_get_default_flag(int set, int* flag);
void asg_set_n_get_selected_device(int set, char* device, int size);
void asg_set_n_get_selected_chip(int set, char* chip, int size);
void asg_set_n_get_selected_family(int set, char* family, int size);
void asg_set_n_get_selected_style(int set, char* style, int size);
std::string asg_selected_style();
void asg_set_selected_style(const std::string& style);
// The flag (1 the current project) and the path of the design a dialog acts on.
void asg_set_n_get_current_project_state(int set, int* flag, char* path, int size);
// Records the design a dialog acts on; 1 when its assignments may be edited.
int asg_set_hrw_ids_and_project_state(hrw_hnode_id hier);
// The instance node whose store the open dialog edits.
hrw_hnode_id asg_edited_node();
// Brackets an edit sequence; the end announces the kind (not 0) and sets the
// changes flag.  Returns begin.
int asg_log_edits_to_acf(int begin, int kind);
int asg_edit_log_running();

// --- Dialog services (asg_state.cpp) -------------------------------------------------------

void asg_red_file_path(HWND dialog);
HBRUSH asg_color_file_path(HWND dialog, UINT message, HDC dc, HWND control);
void asg_display_pin_types(HWND dialog, int combo, int with_multiple);
extern const char* const asg_pin_type_array[5];
// Trims text in place; 1 when empty or a valid time of the unit kind (the
// default unit appended to a bare number).
int asg_validate_time_string(char* text, int size, int unit_kind);
// 0 when the control's text is valid (written back normalised), else control.
int asg_validate_edit_field(HWND dialog, int control, int unit_kind, char* buffer, int size);
void asg_set_focus_to_default_button(HWND dialog);
void asg_set_button_enable(HWND dialog, int control, int enable);
void asg_set_ok_button_enable(HWND dialog, int enable);
int asg_find_checked_radio_button(HWND dialog, int first, int last);
// set: full = style + "." + family; else full split at its first ".".
void asg_set_n_get_full_style_name(int set, char* family, char* style, char* full);
int asg_is_hidden_style(const char* name);
int asg_hrwe_value_type_to_asge_hidden_style(int index);
int asg_current_family_is_timing_synthesis_family(hrw_hnode_id hnode);
int asg_get_maintain_stable_synthesis_value(hrw_hnode_id hnode);
void asg_set_maintain_stable_synthesis_value(hrw_hnode_id hnode, int check);
// Conversions between dialog codes and ACF codes.
int asg_asgt_check_value_to_hrwe_value_type(int check);
int asg_hrwe_value_type_to_asgt_check_value(int type);
int asg_hrwe_variable_type_to_asgt_pin_type(int variable);
int asg_asgt_pin_type_to_hrwe_variable_type(int pin_type);
int asg_asgt_pin_type_to_pin_type_index(int pin_type);
int asg_names_db_mask_to_asgt_pin_type(std::uint32_t mask);
int asg_names_db_mask_to_asgt_node_type(std::uint32_t mask);
// The check state of an ACF value text (absent or empty: 2).
int asg_check_value_of_text(const char* text);
// The ACF keyword of a check state (0 OFF, 1 ON, 3 TRI).
std::string asg_check_value_text(int check);
// Control texts.
std::string asg_get_text(HWND dialog, int control, int size = ASG_NAME_SIZE);
std::string asg_trimmed(const std::string& text);
// The text of a list box line.
std::string asg_get_list_text(HWND dialog, int control, int line);
bool asg_equal_nocase(const std::string& a, const std::string& b);
void asg_set_cancel_to_close(HWND dialog);
// The Add/Change button reads "Add" or "Change" (Alt+A for both).
void asg_set_add_caption(HWND dialog, bool change);
bool asg_add_caption_is_change(HWND dialog);
bool asg_cancel_reads_close(HWND dialog);
// Check states of a three-state box kept by the dialog itself: the window
// layer shows TRI as checked, so the dialog remembers what it set.
void asg_show_check(HWND dialog, int control, int check);

// --- Selected names, buses and the names database (asg_names.cpp) -------------------------

struct asg_node_name_rec {
  char name[ASG_NAME_SIZE];
  asg_node_name_rec* next;
};

extern char asg_bus_name[ASG_NAME_SIZE];
extern char asg_illegal_bus_name[ASG_NAME_SIZE];

// Operations 1 adopt *list, 2 head and count, 3 add a copy of name in
// front, 4 clear; 1, or 0 when no record could be made.
int asg_selected_names(int op, const char* name, asg_node_name_rec** list, int* count);
// The selected names in list order (the most recently added first).
std::vector<std::string> asg_selected_name_list();
int asg_selected_count();
// The same without repeated names (case ignored), the first of each kept.
std::vector<std::string> asg_unique_selected_names();
// Replaces the list by names (kept in that order).
int asg_set_selected_names(const std::vector<std::string>& names);
void asg_free_node_name_list(asg_node_name_rec** head);
// A new record with the name (cut to 1024 characters); null when memory ran out.
asg_node_name_rec* asg_new_node_name_rec(const char* name);
int asg_add_bus_names(const char* name);
// The names a user typed: the selected names become the text's names (a bus
// or a comma list as its members), each made absolute with the edited node's
// path; 1, or 0 when memory ran out.
int asg_add_typed_names(const std::string& text);
int asg_enumerated_bus_members(const char* name);
int ge_extract_base_name(char* name, char* base, int size);
int asg_null_resolve_function(const char* name, char* out);

int asg_get_hpath_prefix(hrw_hnode_id hnode, char* buffer, int size);
void asg_relative_to_full_hpath(const char** name, char* buffer, int prefix_length, int size);
// The name made absolute with the edited node's path prefix.
std::string asg_full_name(const std::string& name);
int asg_is_a_root_level_name(const char* name);
const char* asg_find_display_node_name(const char* name);
int asg_node_cmp(const void* a, const void* b);
const char* asg_find_node_name_ptr(const char* const* array, int count, const char* name);

void asg_set_n_get_names_db_id(int set, nam_db_id* id);
int asg_open_n_close_names_db(int open);
int asg_update_names_db(const char* name);

struct asg_bit_vector {
  int bit_count = 0;
  std::vector<std::uint32_t> words;
};
asg_bit_vector* asg_create_bit_vector(int n);
asg_bit_vector* asg_copy_bit_vector(const asg_bit_vector* v);
void asg_free_bit_vector(asg_bit_vector** v);
void asg_set_bit_on(asg_bit_vector* v, int i);
void asg_set_bit_off(asg_bit_vector* v, int i);
void asg_invert_one_bit(asg_bit_vector* v, int i);
int asg_is_bit_on(const asg_bit_vector* v, int i);
void asg_clear_bit_vector(asg_bit_vector* v);

// --- Keyed array (asg_array.cpp) ------------------------------------------------------------

struct ASGS_ARRAY_ELEMENT {
  char* key;
  void* data;
};
struct ASGS_ARRAY {
  int sorted;
  int capacity;
  int count;
  int growth;
  ASGS_ARRAY_ELEMENT** slots;
};
ASGS_ARRAY* asg_array_create(int initial, int growth, int sorted);
void asg_array_destroy(ASGS_ARRAY* array);
void asg_array_destroy_all_keys_and_array(ASGS_ARRAY* array);
void asg_array_destroy_all_keys_all_data_and_array(ASGS_ARRAY* array);
int asg_array_add_element(ASGS_ARRAY* array, const char* key, void* data);
int asg_array_find_element(ASGS_ARRAY* array, const char* key);
int asg_array_find_normal_element(ASGS_ARRAY* array, const char* key);
int asg_array_find_sorted_element(ASGS_ARRAY* array, const char* key);
void* asg_array_find_element_and_get_data(ASGS_ARRAY* array, const char* key);
void* asg_array_find_and_delete_element(ASGS_ARRAY* array, const char* key);
void* asg_array_delete_element(ASGS_ARRAY* array, int position);
void asg_array_destroy_element(ASGS_ARRAY* array, int position);
int asg_array_number_of_elements(ASGS_ARRAY* array);
int asg_array_is_valid_position(ASGS_ARRAY* array, int position);
const char* asg_array_get_key(ASGS_ARRAY* array, int position);
void* asg_array_get_data(ASGS_ARRAY* array, int position);
int asg_array_set_key(ASGS_ARRAY* array, const char* key, int position);
void asg_array_set_data(ASGS_ARRAY* array, void* data, int position);
int asg_array_set_element(ASGS_ARRAY* array, const char* key, void* data, int position);
void asg_array_convert_sorted_to_normal(ASGS_ARRAY* array);
void asg_array_convert_normal_to_sorted(ASGS_ARRAY* array);
void asg_array_sort_normal_array(ASGS_ARRAY* array);
int asg_array_compare(const void* a, const void* b);
// Copies a text into a block of the general library's allocator (data an
// array may free); null when memory ran out.
char* asg_array_text(const char* text);

// --- The list box class (asg_listbox.cpp) ------------------------------------------------------

inline constexpr const char* ASG_LISTBOX_CLASS = "asg_ovanti_listbox";
inline constexpr UINT ASG_LB_RESET = 5120;
inline constexpr UINT ASG_LB_ADDSTRING = 5121;
inline constexpr UINT ASG_LB_SETCOUNT = 5122;
inline constexpr UINT ASG_LB_GETSELCOUNT = 5123;
inline constexpr UINT ASG_LB_GETSELITEMS = 5124;
inline constexpr LRESULT ASG_LB_ERRSPACE = 5125;
inline constexpr UINT ASG_LB_SETHORIZONTALEXTENT = 5126;
inline constexpr UINT ASG_LB_GETCURSEL = 5127;
inline constexpr UINT ASG_LBN_SELCHANGE = 5128;
inline constexpr UINT ASG_LB_SETCURSEL = 5129;
inline constexpr UINT ASG_LBN_CHAR = 5130;
inline constexpr UINT ASG_LB_SETSEL = 5131;
inline constexpr UINT ASG_LB_GETCARETINDEX = 5132;
inline constexpr UINT ASG_LB_GETTOPINDEX = 5133;
inline constexpr UINT ASG_LB_SETTOPINDEX = 5134;

void asg_register_ovanti_listbox(HINSTANCE instance);
LRESULT CALLBACK asg_ovanti_listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void asg_set_ovanti_listbox_style(HWND window, int style);
HFONT asg_root_create_ovanti_listbox_font(HDC dc);
int asg_process_wm_measureitem(HWND dialog, int control, MEASUREITEMSTRUCT* measure);
void asg_ovanti_listbox_add_hscroll(HWND dialog, int control, int characters);

// --- Dialogs (one file each) ------------------------------------------------------------------

std::intptr_t asg_timing_specs_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_global_prj_parameters_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_gtime_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_ignore_assignments_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_clique_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_cpins_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_probe_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_logic_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_individual_logic_define_style_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_global_logic_synthesis_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_device_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Forgets the list and sort choices the Device dialog keeps for the run (tests).
void asg_chpdv_reset_run_state();
std::intptr_t asg_auto_device_selection_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Forgets the restricted-list choice the dialog keeps for the run (tests).
void asg_autop_reset_show_all();
// The percentage fields with their arrows (asg_spin.cpp).
void asg_spin_init_controls(HWND dialog);
void asg_spin_destroy_controls(HWND dialog);
void asg_spin_set_current_percent(HWND dialog, int field, int value);
void asg_spin_set_current_percentages(HWND dialog, int io_pins, int logic_cells);
void asg_spin_init_values_from_acf(HWND dialog, hrw_hnode_id node);
void asg_spin_get_current_percentages(HWND dialog, int* io_pins, int* logic_cells);
void asg_spin_button_change(HWND dialog, int field, int step);
void asg_spin_draw_buttons(HWND dialog, int control, const DRAWITEMSTRUCT* draw);
void asg_spin_timer(HWND dialog);
// The percentage a text holds, or -1 after reporting why not.
int asg_spin_check_final_percent(const char* text);
int asg_spin_get_final_percent(HWND dialog, int field);
int asg_spin_get_final_percentages(HWND dialog, int* io_pins, int* logic_cells);
std::intptr_t asg_spin_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The arrows' bitmaps, compiled in from their picture description.
void asg_register_pictures(HINSTANCE instance);

// Device options (asg_dvcop.cpp, asg_ltxop.cpp); the creation parameter of
// the product-term dialog is 1 for the SlateS family (its JTAG controls).
std::intptr_t asg_device_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_lattix_device_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The user code a text holds (-1 for none), or -2 when it is not one.
int asg_dvcop_parse_slates_code(const char* text);
int asg_ltxop_parse_weave_code(const char* text);

// Back-Annotate and Clear Assignments (asg_bkann.cpp, asg_clr.cpp).
std::intptr_t asg_back_annotate_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_clear_assignments_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Pin/Location/Chip (asg_plc.cpp, asg_plcdlg.cpp).
std::intptr_t asg_pin_loc_chip_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

std::intptr_t asg_search_node_db_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t asg_locate_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Runs the node search; *names gets the chosen names (each with "|"), or
// null.  Always 0.
int asg_search_node_db_dlg_box(HWND owner, asg_node_name_rec** names);
// The search dialog's result store: 1 store, 2 take, 3 clear.
void asg_selected_names_state(int op, asg_node_name_rec** list);
// The WM_DRAWITEM answer of the search dialog's list box.
int asg_process_wm_drawitem(HWND dialog, const DRAWITEMSTRUCT* draw);

// --- Template ids (asg_templates.cpp) ---------------------------------------------------------

// Controls whose ids the dialogs share.
inline constexpr int ASG_ID_PATH = 112;
inline constexpr int ASG_ID_NODE = 419;
inline constexpr int ASG_ID_LIST = 405;
inline constexpr int ASG_ID_SEARCH = 501;
inline constexpr int ASG_ID_ADD = 504;
inline constexpr int ASG_ID_DELETE = 505;

// Groups of members (the cliques, the connected pins): the two sorted views
// over the list of groups, by group and by member; false when memory runs
// out.
template <class Group, class Member>
bool asg_order_groups(const std::vector<std::unique_ptr<Group>>& groups, std::vector<Group*>& group_order,
                      std::vector<Member*>& member_order, ge_compare_func group_cmp, ge_compare_func member_cmp) {
  try {
    group_order.clear();
    member_order.clear();
    for (const auto& g : groups) {
      group_order.push_back(g.get());
      for (const auto& m : g->members) member_order.push_back(m.get());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  ge_sort(reinterpret_cast<void**>(group_order.data()), static_cast<int>(group_order.size()), group_cmp);
  ge_sort(reinterpret_cast<void**>(member_order.data()), static_cast<int>(member_order.size()), member_cmp);
  return true;
}

// Takes member m out of its group g; a group left empty goes from the list,
// unless it is `target`, the group the member moves to.
template <class Group, class Member>
void asg_remove_from_group(std::vector<std::unique_ptr<Group>>& groups, Group* g, const Member* m,
                           const Group* target) {
  std::erase_if(g->members, [m](const std::unique_ptr<Member>& p) { return p.get() == m; });
  if (g != target && g->members.empty())
    std::erase_if(groups, [g](const std::unique_ptr<Group>& p) { return p.get() == g; });
}
