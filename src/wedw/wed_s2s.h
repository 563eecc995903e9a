// What the document model needs of the editor's window and display layers
// (the window's control data, dialog helpers in wedc_dlg.cpp, display
// services), Enter Nodes from SNF (weds2s.cpp, weds2s_dlg.cpp) and the
// ports of a waveform design file's default symbol (wedb_sym.cpp).
#pragma once

#include <cstdint>

#include "giow/gio.h"
#include "snfaccss/sna.h"
#include "wedw/wed_doc.h"

// ---------------------------------------------------------------------------
// The window and display layers
// ---------------------------------------------------------------------------

struct wed_dsp_inst;  // a window's display instance (the display layer's)

// The control instance of an editor window: its own handle on the
// document's file, the document and its display, its hierarchy id and
// interaction state, and the in-place edit it may have open.  Kept in the
// window's second extra word (the first is the shell's).
struct wed_ctrl_inst {
  HWND window;
  sca_handle scf_handle;  // 0 while no file is loaded
  wed_db_id db_id;
  wed_dsp_inst* dsp_id;
  std::intptr_t hrw_id;  // the file's hierarchy id, 0 until loaded
  int state;             // wed_ctrl_state
  HWND edit_hwnd;        // the in-place edit box, null when none
  int edit_row;
  int edit_warea;  // 1: the edit is a text of a text row
  sca_time edit_time;
  int rt_click_row;  // row of the last right press not on a selected object
  LONG main_wnd_proc;  // the edit box's own procedure while subclassed
  char orig_edit_name[SCA_MAX_NAME_LENGTH + 1];
  scf_change_notice* pending_notice;  // change notices gathered until their due message or timer
  int changes_handled;                // whether notices were handled, at changes_tick
  DWORD changes_tick;
};

// The window's control data.
sca_handle wed_c_inst_get_scf_handle(HWND window);
wed_db_id wed_c_inst_get_db_id(HWND window);
wed_dsp_inst* wed_c_inst_get_dsp_id(HWND window);

// Dialog helpers (wedc_dlg.cpp).
void wed_c_dlg_center_window(HWND dialog);
// Enables or disables a control, moving the focus on when it had it.
void wed_c_dlg_enable_control(HWND dialog, int control, int enable);
void wed_c_dlg_select_and_set_focus(HWND dialog, int control);
// Suspends and resumes the redrawing of a list (resuming repaints it).
void wed_c_dlg_disable_list_update(HWND dialog, int list);
void wed_c_dlg_enable_list_update(HWND dialog, int list);

// Services of the window and display layers; until those land they are
// stand-ins that have no window to act on (wed_unbuilt_wnd.cpp).
void wed_d_draw_paint(wed_dsp_inst* dsp_id, int flag);
void wed_d_map_get_dsp_end_time(wed_dsp_inst* dsp_id, sca_time* time);
int wed_d_text_warea_calc_begin_time(wed_dsp_inst* dsp_id, int row, std::uint16_t line, sca_time* time);
void wed_c_node_invalidate_new_node(wed_ctrl_inst* ctrl, int row, int previous_type);
// The new-node dialog: 1 when confirmed (node record and value text copied
// back, *is_group set when the name entered is a netlist group).
int wed_c_dlg_create_scf_new_node_dlg(wed_ctrl_inst* ctrl, std::uint16_t node_id, scf_node_info* node,
                                      char* value_text, int mode_1, int mode_2, int mode_3, int netlist_used,
                                      void* group_array, int* is_group);

// ---------------------------------------------------------------------------
// Enter Nodes from SNF (weds2s.cpp)
// ---------------------------------------------------------------------------

// Control ids of the Select Nodes dialog (WED_SELECT_NODES_DLG), shared with
// the window layer's new-node dialog.
enum wed_s2s_control : int {
  WED_S2S_SYNONYMS = 114,
  WED_S2S_PATTERN = 134,
  WED_S2S_LIST = 136,
  WED_S2S_AVAILABLE = 137,
  WED_S2S_CHOSEN = 138,
  WED_S2S_ADD = 139,
  WED_S2S_REMOVE = 140,
  WED_S2S_INPUTS = 141,
  WED_S2S_OUTPUTS = 142,
  WED_S2S_ALL_KINDS = 143,
  WED_S2S_REGISTERED = 144,
  WED_S2S_COMBINATORIAL = 145,
  WED_S2S_GROUPS = 147,
  WED_S2S_KEEP = 153,
  WED_S2S_CLEAR = 271,
  WED_S2S_MEMORY_BITS = 290,
  WED_S2S_MEMORY_WORDS = 291,
};

// Kinds of a listed node, group or memory element.
enum wed_s2s_kind : int { WED_S2S_INPUT = 1, WED_S2S_OUTPUT = 2, WED_S2S_BURIED = 3 };

struct s2s_node_choice {
  char name[WED_NAME_SIZE];
  int kind;
};
struct s2s_group_choice {
  char name[WED_NAME_SIZE];
  int input;
  int output;
  int buried;
};
// The Select Nodes dialog's parameter block.
struct s2s_dlg_param {
  s2s_node_choice* nodes;  // chosen nodes
  int node_count;
  s2s_group_choice* groups;  // one per netlist group
  int group_count;
  char** memory;  // chosen memory words and bits, null-terminated
  int spare;
  int replace;  // 1: the file's nodes are replaced
};

extern sna_handle wed_snf_handle;
extern int wed_snf_use_count;
extern int wed_snf_loaded;

// Fills the channel file of the window with nodes chosen from the design's
// netlist: 0 when cancelled or failed, else 1.
int wed_s2s_snf_to_scf(wed_ctrl_inst* ctrl, const char* fname);
// The new-node dialog with the netlist's names; a netlist group entered
// there is created with its members and states at row.  1 when confirmed.
int wed_s2s_create_scf_new_node(wed_ctrl_inst* ctrl, std::uint16_t node_id, scf_node_info* node,
                                char* value_text, int row, int* group_created, int mode_1, int mode_2, int mode_3);
void wed_s2s_fill_names_list(HWND dialog, s2s_dlg_param* param);
void wed_s2s_set_filter(HWND dialog, int control);
// 1 and the group's index when the loaded netlist has a group of that name.
int wed_s2s_get_snf_grp(const char* name, int* tag, int* group);

// ---------------------------------------------------------------------------
// Default symbol of a waveform design file (wedb_sym.cpp)
// ---------------------------------------------------------------------------

// Adds one port per input, output and bidirectional signal of the document
// to the symbol being generated.
wed_db_id wed_b_sym_create_symbol(wed_db_id db_id, sca_handle scf_handle, gio_drawing_handle drawing);
