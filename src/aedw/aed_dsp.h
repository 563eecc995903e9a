// The floorplan displays: one record per Floorplan Editor window, in 19
// slots addressed by a display id (1 to 19, 0 none), and the services of
// the windows that the model calls.
//
// The record also holds what the control panel shows, so that the model
// reads no control: the current chip and the single node name chosen in the
// assignment field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aedw/aed_model.h"
#include "mw/mw_types.h"

inline constexpr int AED_MAX_DISPLAY_INSTANCES = 20;
inline constexpr int AED_FIRST_MEMBER = 1;
inline constexpr int AED_CHILD_WINDOWS = 32;
inline constexpr int AEDC_CHIP_NAME_SIZE = 256;
inline constexpr int AEDC_NODE_NAME_SIZE = 1025;

// View types of the display record.
inline constexpr int AEDC_DSP_DEVICE_VIEW = 1;
inline constexpr int AEDC_DSP_LAB_VIEW = 2;

// Child windows the model reaches.
inline constexpr int AEDC_CHILD_VIEWER = 1;
inline constexpr int AEDC_CHILD_LIST = 9;

struct aed_display;
// The width in logical units of a pin label as the display's viewer font
// draws it at the display's zoom level (vertical set for labels of top and
// bottom pins).
using aed_label_measure = int (*)(const aed_display* display, const char* text, int vertical);

struct aed_display {
  int printing = 0;
  int zoom_level = 4;
  int view_type = AEDC_DSP_LAB_VIEW;  // 1 device view, 2 LAB view
  HWND main_hwnd = nullptr;
  HWND child_hwnd[AED_CHILD_WINDOWS] = {};
  int last_compilation = 0;  // 1: the last compilation's fit, 0: the current assignments
  int full_screen = 0;
  int view_equation = 0;
  int moved_cell_gray = 0;
  aed_ddb* db_id = nullptr;               // device database of the current chip
  aed_name_table* name_table_id = nullptr;
  int name_db_id = -2;                    // the project's names database
  int free_slot = 1;
  int bubble_timer = 0;
  int scroll_timer = 0;
  int drag_mode = 0;
  POINT anchor_pt{};
  POINT band_pt{};
  int band_shown = 0;  // the area-selection frame is drawn on the viewer
  int button_down = 0;
  RECT client_rect{};
  POINT view_org{};
  int left_strip_width = 0, left_strip_bottom = 0, top_strip_right = 0, top_strip_height = 0;
  int vscroll_range = 0, vscroll_pos = 0, hscroll_range = 0, hscroll_pos = 0;
  RECT list_rect{};
  int list_vscroll_range = 0, list_top_row = 0, list_hscroll_range = 0, list_left_column = 0;
  // The list's row of the last press or the anchor of the last Shift range
  // (-1 none), and a sweep over its rows: anchor, end and mode (0 select, 1 deselect).
  std::int64_t list_anchor = -1;
  std::int64_t sweep_anchor = 0, sweep_end = 0;
  int sweep_mode = 0;
  std::uint8_t show_routing = 0;  // 1 fan-in, 2 fan-out, 8 path
  std::int16_t eqn_table_id = AEDC_NULL_EQDB_ID;
  void* history = nullptr;
  std::uint8_t eqv_flags = 0;
  int substitution = 0;
  aed_undo_db* undo_db = nullptr;
  aed_graphics_table* line_table = nullptr;
  // What the control panel shows.
  char current_chip[AEDC_CHIP_NAME_SIZE] = "";  // empty: no chip selected
  char assignment_name[AEDC_NODE_NAME_SIZE] = "";  // empty: all assignments of the selection
  aed_label_measure measure_label = nullptr;  // none: a label counts 4 units
  // The fitted ratio of zoom level 11 and its two fonts (horizontal,
  // turned): each window keeps its own, so that fitting one window leaves
  // the others as they are.
  std::uint16_t fit_num = 1, fit_den = 1;
  HFONT fit_fonts[2] = {};
};

// --- Display instances (aeddsp.cpp) --------------------------------------------------------

// Marks every slot free.
void aed_display_init();
// The first free slot from 1 up, cleared (equation table -1); 0 when all are used.
int aed_create_display_instance();
// A new slot holding a copy of the display (sharing its handles, owning none).
int aed_duplicate_display_instance(int dsp_id);
// Marks the slot free; frees nothing the record refers to.
void aed_delete_display_instance(int dsp_id);
// The record of a display id 1 to 19.
aed_display* aed_get_display(int dsp_id);

// The frame window that receives the floorplan's supervisor messages.
extern HWND aed_mdi_frame_window;

// The chip the control panel shows: 1 with its name, 0 when none is chosen.
int aed_get_current_chip_name(int dsp_id, char* buffer, int size);
// Chooses the chip (what the chip box does).
void aed_set_current_chip_name(int dsp_id, const char* chip);
// 1 when the selection means all assignments of the selected objects; 0
// with the single name shown copied into the buffer.
int aed_all_assignments_selected(aed_display* display, char* buffer, int size);
// Shows one name in the assignment field (empty or null: all assignments).
void aed_set_assignment_field(int dsp_id, const char* name);

// --- Location and object names (aedutil.cpp) ----------------------------------------------

// Prepends the display prefix of an object type unless the text begins with it.
void aed_add_prefix_to_object_name(int type, char* text);
// Removes it when the text begins with it.
void aed_strip_prefix_from_object_name(int type, char* text);
// The text of a bin built from a column and a row number.
void aed_get_bin_name_from_location(aed_ddb* db_id, int bin_kind, int column, int row, char* buffer, int size);
// Keeps what follows the first line break.
void aed_reduce_row_col_name(char* text);
// The row letters (row flag set) or the column digits of a LAB name.
void aed_get_row_col_name_from_lab_name(const char* lab_name, char* buffer, int size, int row_flag);
// Appends " @ ", the object's name with line breaks as blanks and, for a pin, its label.
void aed_append_object_name(aed_ddb* db_id, AEDS_OBJECT* object, char* text, int size);
// Prepends "|" unless the name begins with it.
void aed_create_full_node_name(char* name);
// Removes the leading "|" when it is the name's only one.
void aed_check_top_level_name(char* name);
// True when the text is a bus range; cuts it to its base.
bool aed_is_legal_bus_name(char* text, int* upper, int* lower);
// True when the display's device has row/column interconnect.
int aed_is_lattix(int dsp_id);
// The family code of the database's part.
int aed_get_current_device_family(aed_ddb* db_id);
// True for the look-up-table families (carry and cascade chains).
int aed_is_chain_part(int dsp_id);
// The 16-bit case-insensitive hash of a name.
std::uint16_t aed_get_hash_value(const char* text);

// --- Services of the windows that the model calls ------------------------------------------

void aed_invalidate_src_objects_rect(aed_display* display, aed_name* name);
void aed_select_object_in_viewer(int dsp_id, AEDS_OBJECT* object, int start_new, const char* name);
void aed_clear_selection_in_viewer(int dsp_id);
void aed_set_menus(aed_display* display);
void aed_clear_rout_lines(HWND viewer, aed_display* display);
void aed_update_rout_lines_for_object(HWND viewer, AEDS_OBJECT* object, int show_routing);
void aed_update_selected_asgn_display(aed_display* display);
void aed_set_list_vertical_scroll(aed_display* display);
void aed_get_physical_bounding_rect(aed_display* display, AEDS_OBJECT* object, RECT* rect);
void aed_get_selections_bounding_rect(aed_display* display, AEDS_OBJECT* object, RECT* rect);
void aed_get_visible_lines_bounding_rect(aed_display* display, AEDS_OBJECT* object, int flag, RECT* rect);
void aed_get_resource_bounding_rect(int dsp_id, RECT* rect);
void aed_invalidate_viewer_rect(aed_display* display, const RECT* rect, int erase);
// 1 when the segment crosses the rectangle.
int aed_line_intersect_rect(aed_point start, aed_point end, const RECT* rect);
