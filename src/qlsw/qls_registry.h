// The module registry and the tool-instance registry with file
// classification.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_util.h"

// ---------------------------------------------------------------------------
// qls_mapp.cpp: the module registry.
// ---------------------------------------------------------------------------

struct mapp_attributes {
  std::uint16_t module_id;
  std::uint16_t version;
  std::int32_t mapp_type;
  std::int32_t editor_type;
  std::int32_t edits[5];
  std::int32_t multiple_copies;
  std::uint16_t init_priority;
  std::uint16_t exit_priority;
  qls_string_id menu_item_string_id;
  qls_string_id name_string_id;
  qls_string_id prefix_string_id;
  qls_string_id bitmap_string_id;
  const tlm_tool_desc* toolbar_buttons;
  const tlm_tool_desc* tool_palette_buttons;
  const tlm_cbox_desc* combo_boxes;
  const tlm_cbox_desc* bitmap_combo_boxes;  // nothing fills it
};

struct mapp_rec {
  qls_string_id pathname_string_id;
  HINSTANCE handle;
  std::uint16_t count;  // open windows of the module
  mapp_attributes attributes;
  qls_attributes_proc attributes_proc;
  qls_debug_proc debug_proc;
  qls_entry_proc entry_proc;
  qls_exit_proc exit_proc;
  qls_help_proc help_proc;
  qls_init_proc init_proc;
};

inline constexpr int QLS_MAPP_RECS_PER_BLOCK = 79;
inline constexpr int QLS_MAPP_BLOCKS = 830;

void qls_initialize_mapps();
// Frees the records and forgets every id (the special modules' too), so
// that qls_initialize_mapps may run again.
void qls_release_mapps();
// The record of an id, or null for 0 and ids not below the next id.
mapp_rec* qls_get_mapp_rec_ptr(std::uint16_t mapp_id);
mapp_attributes* qls_get_mapp_attrib_rec_ptr(mapp_rec* record);
// Allocates the next record; its mapp_id.
std::uint16_t qls_alloc_mapp_record();
// The next id to be assigned (also the records in use, id 0 included).
std::uint16_t qls_query_master_app_id();
std::uint16_t qls_assign_master_app_id();

// Record fields (a null record is an internal error naming the accessor).
mapp_rec* qls_set_mapp_pathname_string_id(mapp_rec* r, qls_string_id id);
qls_string_id qls_get_mapp_pathname_string_id(const mapp_rec* r);
mapp_rec* qls_set_mapp_handle(mapp_rec* r, HINSTANCE handle);
HINSTANCE qls_get_mapp_handle(const mapp_rec* r);
mapp_rec* qls_set_mapp_count(mapp_rec* r, std::uint16_t count);
std::uint16_t qls_get_mapp_count(const mapp_rec* r);
mapp_rec* qls_set_mapp_attributes_proc(mapp_rec* r, qls_attributes_proc proc);
qls_attributes_proc qls_get_mapp_attributes_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_debug_proc(mapp_rec* r, qls_debug_proc proc);
qls_debug_proc qls_get_mapp_debug_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_entry_proc(mapp_rec* r, qls_entry_proc proc);
qls_entry_proc qls_get_mapp_entry_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_exit_proc(mapp_rec* r, qls_exit_proc proc);
qls_exit_proc qls_get_mapp_exit_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_help_proc(mapp_rec* r, qls_help_proc proc);
qls_help_proc qls_get_mapp_help_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_init_proc(mapp_rec* r, qls_init_proc proc);
qls_init_proc qls_get_mapp_init_proc(const mapp_rec* r);

// Attribute fields.
mapp_attributes* qls_set_mapp_module_id(mapp_attributes* a, std::uint16_t id);
std::uint16_t qls_get_mapp_module_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_version(mapp_attributes* a, std::uint16_t version);
std::uint16_t qls_get_mapp_version(const mapp_attributes* a);
// Outside 1..13: internal error, field unchanged.
mapp_attributes* qls_set_mapp_type(mapp_attributes* a, std::int32_t type);
std::int32_t qls_get_mapp_type(const mapp_attributes* a);
// Outside 1..5: internal error, field unchanged.
mapp_attributes* qls_set_mapp_editor_type(mapp_attributes* a, std::int32_t type);
std::int32_t qls_get_mapp_editor_type(const mapp_attributes* a);
// Index above 4: internal error, nothing stored.
mapp_attributes* qls_set_mapp_edits(mapp_attributes* a, unsigned index, std::int32_t file_type);
std::int32_t qls_get_mapp_edits(const mapp_attributes* a, unsigned index);
mapp_attributes* qls_set_mapp_multiple_copies(mapp_attributes* a, std::int32_t flag);
std::int32_t qls_get_mapp_multiple_copies(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_init_priority(mapp_attributes* a, std::uint16_t priority);
std::uint16_t qls_get_mapp_init_priority(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_exit_priority(mapp_attributes* a, std::uint16_t priority);
std::uint16_t qls_get_mapp_exit_priority(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_menu_item_strng_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_menu_item_strng_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_name_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_name_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_prefix_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_prefix_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_bitmap_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_bitmap_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_toolbar_buttons(mapp_attributes* a, const tlm_tool_desc* list);
const tlm_tool_desc* qls_get_mapp_toolbar_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_tool_palette_buttons(mapp_attributes* a, const tlm_tool_desc* list);
const tlm_tool_desc* qls_get_mapp_tool_palette_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_combo_boxes(mapp_attributes* a, const tlm_cbox_desc* list);
const tlm_cbox_desc* qls_get_mapp_combo_boxes(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_bitmap_cboxes(mapp_attributes* a, const tlm_cbox_desc* list);
const tlm_cbox_desc* qls_get_mapp_bitmap_cboxes(const mapp_attributes* a);

// The modules that play the compiler, simulator, hierarchy display and timing analyzer.
void qls_set_compiler_mapp_id(std::uint16_t id);
std::uint16_t qls_get_compiler_mapp_id();
void qls_set_simulator_mapp_id(std::uint16_t id);
std::uint16_t qls_get_simulator_mapp_id();
void qls_set_hierarchy_mapp_id(std::uint16_t id);
std::uint16_t qls_get_hierarchy_mapp_id();
void qls_set_timing_analyzer_mapp_id(std::uint16_t id);
std::uint16_t qls_get_timing_analyzer_mapp_id();

// The instance handle of the module with that module id (1: the shell's own), or 0.
HINSTANCE qls_msg_get_instance(std::uint16_t module_id);

// ---------------------------------------------------------------------------
// qls_iapp.cpp: the tool-instance registry and file classification.
// ---------------------------------------------------------------------------

struct iapp_rec {
  HWND window;  // null: free record
  qls_string_id pathname_string_id;
  std::uint16_t mapp_id;
  std::intptr_t hierarchy_id;
  std::int32_t is_file_loaded;
};

inline constexpr int QLS_IAPP_RECS_PER_BLOCK = 499;
inline constexpr int QLS_IAPP_BLOCKS = 132;

void qls_initialize_iapps();
// Frees the records and forgets every id and the window count, so that
// qls_initialize_iapps may run again.
void qls_release_iapps();
// The lowest free record (cleared), else a new one; its iapp_id.
std::uint16_t qls_find_free_instance();
// The record of an id, or null for 0 and ids not handed out.
iapp_rec* qls_get_iapp_rec_ptr(std::uint16_t iapp_id);
// The next id to be handed out.
std::uint16_t qls_query_instance_app_id();
// Record fields (a null record is an internal error naming the accessor).
iapp_rec* qls_set_iapp_window(iapp_rec* r, HWND window);
HWND qls_get_iapp_window(const iapp_rec* r);
iapp_rec* qls_set_iapp_pathname_string_id(iapp_rec* r, qls_string_id id);
qls_string_id qls_get_iapp_pathname_string_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_mapp_id(iapp_rec* r, std::uint16_t mapp_id);
std::uint16_t qls_get_iapp_mapp_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_hierarchy_id(iapp_rec* r, std::intptr_t hierarchy_id);
std::intptr_t qls_get_iapp_hierarchy_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_is_file_loaded(iapp_rec* r, std::int32_t loaded);
std::int32_t qls_get_iapp_is_file_loaded(const iapp_rec* r);
// The lowest window id of a module of that type (4, 5, 6, 11, 12 or 13 only), 0 when none.
std::uint16_t qls_mapp_type_to_iapp_id(int module_type);
// The lowest editor window id holding the nonzero hierarchy id, 0 when none.
std::uint16_t qls_hid_to_editor_iapp_id(std::intptr_t hierarchy_id);
void qls_set_iapp_count(std::uint16_t count);
std::uint16_t qls_get_iapp_count();
// The lowest mapp_id whose module handle is instance, 0 when none.
std::uint16_t qls_instance_to_mapp_id(HINSTANCE instance);
// Loads a file into an editor window; the hierarchy id the editor holds, 0 on failure.
std::intptr_t qls_load_file(HWND editor, std::intptr_t hierarchy_id, const char* path, int load);
// Unloads the editor's file (and its hierarchy when with_hierarchy); 1, or 0 on failure.
int qls_unload_file(HWND editor, int with_hierarchy);
// Before an editor closes: unloads its file with its hierarchy when it has one loaded.
void qls_unload_loaded_file(HWND editor);
// The open window's registry id, 0 when the window is not registered.
std::uint16_t qls_window_to_iapp_id(HWND window);
// File-type index 1..102 of the path's whole extension, 0 when none.
int qls_get_file_type(const char* path);
// 1 when the path is a channel file in the temporary directory.
int qls_file_is_temp_scf(const char* path);
