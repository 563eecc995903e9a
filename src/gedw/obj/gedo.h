// The editor instances of the Graphic Editor and the Symbol Editor, and the
// current-instance globals that every command and every object edit works
// on.  One instance per editor window lives in a global table (record 0
// holds the defaults); activation copies the active window's record into the
// globals and back.  Object editing (which changes drawings for the
// editors) builds on these globals; the command layer switches them.
#pragma once

#include <cstdint>

#include "gedw/dsp/gedd.h"
#include "giow/gio.h"
#include "mw/mw_types.h"

inline constexpr int GED_GRAPHIC = 0;
inline constexpr int GED_SYMBOL = 1;
inline constexpr std::int16_t GED_MODULE_ID = 14;   // the Graphic Editor
inline constexpr std::int16_t SED_MODULE_ID = 46;   // the Symbol Editor
inline constexpr int GED_LINE_STYLES = 6;

// Tool types.
inline constexpr int GED_TOOL_SELECT = 0;
inline constexpr int GED_TOOL_VHLINE = 1;
inline constexpr int GED_TOOL_DLINE = 2;
inline constexpr int GED_TOOL_TEXT = 3;
inline constexpr int GED_TOOL_ARC = 4;
inline constexpr int GED_TOOL_CIRCLE = 5;

class ged_catch_point;

// One editor instance (an element of ged_inst_list).  Fields up to
// line_style_bmp are copied to and from the current-instance globals.
struct ged_inst {
  std::int32_t editor;
  HWND window;
  gio_drawing_handle db_id;
  ged_dsp_id dsp_id;
  ged_io_id io_id;
  ged_mem_id mem_id;
  ged_err_id err_id;
  std::int32_t line_style;
  std::int32_t line_width;
  std::int32_t text_style;
  char font_string[64];
  std::int32_t rub_flag;
  std::int32_t tool_type;
  std::int32_t depth;  // nesting of the window procedure for this window
  std::int32_t isp_modified_flag;
  std::int32_t find_type;
  gio_point save_point;
  gio_point find_point;
  HBITMAP line_style_bmp[GED_LINE_STYLES];
  std::int32_t next_free;
  // The catch point of the outermost window-procedure frame of the window
  // (null outside one); never copied to the globals.
  void* frame;
};

// The current-instance globals.
extern int ged_editor;
extern std::int16_t ged_module_id;
extern HWND ged_main_hwnd;
extern gio_drawing_handle ged_db_id;
extern ged_dsp_id ged_dsp_id_current;
extern ged_io_id ged_io_id_current;
extern ged_mem_id ged_mem_id_current;
extern ged_err_id ged_err_id_current;
extern int ged_line_style;
extern int ged_line_width;
extern int ged_text_style;
extern char ged_font_string[64];
extern int ged_rub_flag;
extern int ged_tool_type;
extern int ged_isp_modified_flag;
extern int ged_find_type;
extern gio_point ged_save_point;
extern gio_point ged_find_point;
extern HBITMAP ged_line_style_bmp[GED_LINE_STYLES];

// The index of the instance whose state the globals hold (0: none yet), and
// the number of live instances.
extern std::uint16_t ged_ctrl_id;
extern int ged_instance_count;

// The instance table (global table 5): records 0 to count - 1.
ged_inst* ged_inst_list();
std::int32_t ged_inst_count();
// The record of an index (0 the defaults).
ged_inst& ged_inst_rec(std::uint16_t index);
// Grows the table by a block of ten records; the new count.
std::int32_t ged_inst_grow();
// Empties the table (no records, free list empty).
void ged_inst_clear();
// Head of the free list (0: empty) and setting it.
std::uint16_t ged_inst_free_head();
void ged_inst_set_free_head(std::uint16_t index);

// ---------------------------------------------------------------------------
// Object editing: the operations the command layer calls.  Their weak
// stand-ins (src/gedw/main/gedc_unbuilt_obj.cpp) act on a drawing that is
// never edited until the object-editing layer is built.
// ---------------------------------------------------------------------------

// Clears the move state and the editing state of lines, symbols and texts.
void ged_o_obj_init();
// Frees the records of the previous undo list that nothing refers to any more.
void ged_o_obj_clean_up_undo();
// Records a record in the current command's history; the history record.
gio_record_id ged_o_obj_record(gio_record_type type, gio_record_id id);
// Closes the current command for undo (nothing when it recorded nothing).
void ged_o_obj_save_last_command();
// After reading: the highest net id of the symbols, and every line's node id.
void ged_o_sym_update_max_net_id();
void ged_o_line_set_all_node_id();
// The selected symbol instance when exactly one is selected, else 0.
gio_record_id ged_o_sym_is_one_selected();
// Non-zero when exactly one line or arc is selected, with its type and id.
int ged_o_line_is_one_selected(gio_record_type* type, gio_record_id* id);
// The smallest rectangle holding the selected objects.
void ged_o_brd_get_sel_border(gio_rect* rect);
// 0 when every pin stub's name lies at its stub (or the user answered OK).
int ged_o_stub_check_names_loc();
// The assignment texts of a hierarchy node on the drawing.
void ged_o_isp_load(hdb_hid node, int flag);
void ged_o_isp_unload(hdb_hid node, int flag);
void ged_o_isp_convert_isp_data(hdb_hid node);
void ged_o_isp_change_hrw_id(hdb_hid old_id, hdb_hid new_id);
void ged_o_isp_set_modified_flag(int flag);
void ged_o_isp_end();
