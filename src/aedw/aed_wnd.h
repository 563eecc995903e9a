// The Floorplan Editor's windows: the module's entry points for the shell,
// the drawing resources, the editor window with its control panel and
// viewer, the painting of the device and LAB views, and the commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aedw/aed_view.h"
#include "genlib/ge_module.h"

// --- Module entry points (aedroot.cpp) --------------------------------------------------------

int aed_DllEntry();
int aed_qls_attributes(mapp_attrib_rec* record);
int aed_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND aed_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int aed_qls_exit();
int aed_qls_debug(int value);

extern HWND aed_mdi_client_window;
extern HINSTANCE aed_current_instance;

// Supervisor messages the editor window answers and sends.
inline constexpr UINT AED_QLSM_CLOSE = 1026;
inline constexpr UINT AED_QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT AED_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT AED_QLSM_HELP = 1032;
inline constexpr UINT AED_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT AED_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT AED_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT AED_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT AED_QLSM_VERSION_TEXT = 1056;
inline constexpr UINT AED_QLSM_ISP_EDIT = 1064;
inline constexpr UINT AED_QLSM_FIT_UPDATE = 1074;
inline constexpr UINT AED_QLSM_NAMES_DB_UPDATE = 1077;
inline constexpr UINT AED_QLSM_FLOORPLAN_LOCATE = 1078;

// Command ids of the menus and buttons.
inline constexpr int AED_CMD_UNDO = 20481;
inline constexpr int AED_CMD_CUT = 20482;
inline constexpr int AED_CMD_COPY = 20483;
inline constexpr int AED_CMD_PASTE = 20484;
inline constexpr int AED_CMD_DELETE = 20485;
inline constexpr int AED_CMD_DEMOTE = 20577;
inline constexpr int AED_CMD_FIND_TEXT = 20545;
inline constexpr int AED_CMD_FIND_NODE = 20546;
inline constexpr int AED_CMD_FIND_NEXT = 20547;
inline constexpr int AED_CMD_FIND_NODE_BUTTON = 20550;
inline constexpr int AED_CMD_FIND_PREVIOUS = 20548;
inline constexpr int AED_CMD_ZOOM_IN = 20497;
inline constexpr int AED_CMD_ZOOM_OUT = 20498;
inline constexpr int AED_CMD_NORMAL_SIZE = 20499;
inline constexpr int AED_CMD_LARGEST_SIZE = 20500;
inline constexpr int AED_CMD_FIT = 20501;
inline constexpr int AED_CMD_VIEW_EQUATIONS = 20502;
inline constexpr int AED_CMD_FULL_SCREEN = 24689;
inline constexpr int AED_CMD_ROUTING_STATISTICS = 24690;
inline constexpr int AED_CMD_SHOW_PATH = 24691;
inline constexpr int AED_CMD_SHOW_FAN_IN = 24692;
inline constexpr int AED_CMD_SHOW_FAN_OUT = 24693;
inline constexpr int AED_CMD_DEVICE_VIEW = 24694;
inline constexpr int AED_CMD_LAB_VIEW = 24695;
inline constexpr int AED_CMD_CURRENT_ASSIGNMENTS = 24696;
inline constexpr int AED_CMD_LAST_COMPILATION = 24697;
inline constexpr int AED_CMD_LOCATE_IN_FLOORPLAN = 24705;
inline constexpr int AED_CMD_LOCATE_IN_FLOORPLAN_2 = 24706;
inline constexpr int AED_CMD_SHOW_ROUTING_IN_FLOORPLAN = 24709;
inline constexpr int AED_CMD_GRAY_MOVED_CELLS = 24710;
inline constexpr int AED_CMD_FIND_LAST_EDIT = 20549;
// The timing analyzer's requests: the selection's names as source,
// destination or cut-off, the delay prediction and clearing the nodes.
inline constexpr int AED_CMD_TIMING_SOURCE = 20551;
inline constexpr int AED_CMD_TIMING_DESTINATION = 20552;
inline constexpr int AED_CMD_TIMING_CUTOFF = 20553;
inline constexpr int AED_CMD_DELAY_ANALYSIS = 20560;
inline constexpr int AED_CMD_CLEAR_TIMING_NODES = 20561;
// The Assign menu: its dialogs (20513 to 20533) and the conversion of older
// assignments (20532), which the shell does.
inline constexpr int AED_CMD_ASSIGN_DEVICE = 20513;
inline constexpr int AED_CMD_ASSIGN_PIN_LOC_CHIP = 20514;
inline constexpr int AED_CMD_ASSIGN_TIMING = 20515;
inline constexpr int AED_CMD_ASSIGN_CLIQUE = 20516;
inline constexpr int AED_CMD_ASSIGN_LOGIC_OPTIONS = 20517;
inline constexpr int AED_CMD_ASSIGN_PROBE = 20518;
inline constexpr int AED_CMD_ASSIGN_CONNECTED_PINS = 20519;
inline constexpr int AED_CMD_ASSIGN_DEVICE_OPTIONS = 20520;
inline constexpr int AED_CMD_ASSIGN_GLOBAL_TIMING = 20521;
inline constexpr int AED_CMD_ASSIGN_GLOBAL_SYNTHESIS = 20528;
inline constexpr int AED_CMD_ASSIGN_IGNORE = 20529;
inline constexpr int AED_CMD_ASSIGN_CLEAR = 20530;
inline constexpr int AED_CMD_ASSIGN_BACK_ANNOTATE = 20531;
inline constexpr int AED_CMD_CONVERT_OLD = 20532;
inline constexpr int AED_CMD_ASSIGN_GLOBAL_PARAMETERS = 20533;
// The shell's question whether a background task runs (wParam 1: any).
inline constexpr UINT AED_QLSM_TA_SOURCE = 1049;
inline constexpr UINT AED_QLSM_TA_DESTINATION = 1050;
inline constexpr UINT AED_QLSM_TA_CUTOFF = 1051;
inline constexpr UINT AED_QLSM_TASK_RUNNING = 1053;
inline constexpr UINT AED_QLSM_CONVERT_OLD = 1076;

// --- Menu state (aedcmd.cpp) ----------------------------------------------------------------------

// Enabling (MF_GRAYED) and check marks (MF_CHECKED) of one command for a display.
struct aed_menu_item_state {
  bool enabled;
  bool checked;
};
aed_menu_item_state aed_menu_state_of(const aed_display* display, int command);
// Adds "Sh&ow Routing in Floorplan" before Show Node Fan-In when the ini
// key SHOW_ROUTING_IN_FLOORPLAN is "ON", removes it otherwise.
void aed_set_optional_menus(HMENU menu);
// Sets the frame menu's enabling and check marks from the display.
void aed_set_menu_state(int dsp_id);
// The same for another menu (the context menu).
void aed_set_menu_items(int dsp_id, HMENU menu);
// Runs a command on the display's window; 0 when the state refuses it.
int aed_process_command(int dsp_id, int command);
// Hands the names of the selection (or the one name chosen in the
// assignment field) to the assignment dialogs' selected-names list.
void aed_add_selected_names_to_dlg_box(int dsp_id);

// --- Windows (aedroot.cpp) ----------------------------------------------------------------------

// The display id of a Floorplan Editor window or of one of its children; 0 for any other.
int aed_get_display_id_from_window(HWND window);
void aed_set_title(int dsp_id);
// 1 when the project's fit file exists.
int aed_fit_file_exists();
void aed_resize_editor_window(HWND main, int width, int height);
void aed_init_viewer_window(int dsp_id);
void aed_delete_viewer_model(int dsp_id);
// A project or design was opened: names database, name table, controls and
// model anew, zoom level 4, the route-information mode kept.
void aed_process_design_change(int dsp_id);
// The assignments or the fit changed (or the floorplan was switched): the
// chip box refilled for the devices now assigned, the names, the device
// model and the assignments loaded anew, the viewer and the list repainted
// whole.
void aed_process_isp_edit(int dsp_id);
// The width of a pin label in logical units, measured in the viewer with
// the display's pin-label font (4 without one); the measure every editor
// window gives its display for the relayout of the pin labels.
int aed_measure_pin_label(const aed_display* display, const char* text, int vertical);
// The names database changed: a new name table and list, the assignments
// and lines loaded again on the same device model; the undo record stays.
void aed_process_names_update(int dsp_id);
void aed_position_view(int dsp_id);
void aed_set_view_horizontal_scroll(int dsp_id);
void aed_set_view_vertical_scroll(int dsp_id);
void aed_scroll_horizontal_view(HWND viewer, int code, int position);
void aed_scroll_vertical_view(HWND viewer, int code, int position);
void aed_update_color_legend(int dsp_id);
// 1 when a point of a Floorplan Editor window lies in a pinned selector strip.
int aed_is_in_clip_offset_area(HWND window, POINT point);
// Window coordinates of the window's display to logical units, and back.
void aed_convert_to_logical_point(HWND window, POINT* point);
void aed_convert_to_device_point(HWND window, POINT* point);

// --- Drawing resources (aedres.cpp) ---------------------------------------------------------------

inline constexpr int AED_MAX_PEN_TYPE = 7;
inline constexpr int AED_MAX_BRUSH_TYPE = 11;
inline constexpr int AED_VIEWER_FONTS = 22;
extern HPEN aed_pens[AED_MAX_PEN_TYPE];
extern HBRUSH aed_brushes[AED_MAX_BRUSH_TYPE];
extern HFONT aed_fonts[AED_VIEWER_FONTS];
extern HFONT aed_control_window_font, aed_control_panel_font, aed_legend_font;
extern HPEN aed_selection_pen, aed_selection_pen_thin, aed_chain_pen;
extern HPEN aed_fanin_pen, aed_fanout_pen, aed_path_pen, aed_area_select_pen;
extern int aed_line_height, aed_char_width, aed_min_selector_height;
// The black-and-white set (pen styles and hatch patterns), exchanged with
// the coloured one by aed_use_color; the hatch bitmaps; the drag cursors.
extern HPEN aed_alternate_pens[AED_MAX_PEN_TYPE];
extern HBRUSH aed_alternate_brushes[AED_MAX_BRUSH_TYPE];
extern HPEN aed_fanin_alternate_pen, aed_fanout_alternate_pen;
extern HBITMAP aed_hatch_bitmaps[6];
extern HCURSOR aed_drag_drop_cursor, aed_invalid_move_cursor;
extern int aed_mono_in_use;
void aed_create_resources();
// A caption and the size of the control that shows it (word-wrapped).
struct aed_caption_box {
  const char* caption;
  int width, height;
};
// Makes the control panel's font narrow enough for every caption to fit
// its box: the platform's faces may draw wider than the width asked for;
// from the asked width down, the first that fits is kept.
void aed_fit_control_panel_font(const std::vector<aed_caption_box>& captions);
// 1 the coloured set, 0 the black-and-white one; nothing when it is in use.
void aed_use_color(int use_colour);
// The module's pictures (aedpics.cpp): hatches "horz", "vert", "fdiag",
// "bdiag", "cross", "dcross" by hatch index, the name-type marks, the
// icon "icon" and the cursors "drag" and "no".
void aed_register_pictures(HINSTANCE instance);
bool aed_hatch_bit(int hatch, int x, int y);
const char* aed_hatch_name(int hatch);
// The list's bitmap of a name type: "input", "output", "buried", "ram", else "bidir".
const char* aed_name_type_bitmap(int name_type);
// The largest name-type bitmap painted so far (the list's mouse handling reads it).
extern SIZE aed_bit_map_size;
void aed_free_resources();
// The colour of a brush index, for the legend and the tests.
COLORREF aed_brush_color(int index);
// The font of a text (kind 5 pin texts, 7 labels); none when not drawn.
HFONT aed_map_get_font_handle(const aed_display* display, int kind, int clamps, int vertical);

// --- Lines (aedline.cpp) ---------------------------------------------------------------------------

// One line in the pen of its kind (routing lines by their display flags,
// by exclusive-or unless printing); nothing for an unplaced end point.
void aed_draw_line(aed_display* display, HDC dc, aed_line* line);
void aed_draw_all_visible_lines(aed_display* display, HDC dc);
// The client area without the pinned selector strips (nothing in the device view).
void aed_setup_clip_region_for_lines(aed_display* display, HDC dc);
// The same area as a new region, which the caller deletes.
HRGN aed_make_clip_region_for_lines(const aed_display* display);
// Refreshes the extents of the pinned selector strips of a row/column
// device's LAB view while painting: never beyond the client area.
void aed_setup_clip_offset(aed_display* display, HDC dc, AEDS_OBJECT* chip);
// Shows and hides the routing lines of a name or of an object's names by a
// request (1 fan-in, 2 fan-out, 8 path, 4 keep what another end holds, 0 hide).
void aed_draw_route_lines_for_name(aed_display* display, HDC dc, aed_name* name, int request);
void aed_draw_rout_lines_for_object(aed_display* display, HDC dc, AEDS_OBJECT* object, int request);
// The routing lines of every selected object by the display's setting, on the viewer.
void aed_update_rout_lines(HWND viewer);

// --- Painting (aeddraw.cpp) -------------------------------------------------------------------------

void aed_paint_viewer(HWND viewer, HDC dc, const RECT* update);
// Shows or (drawn again) hides the area-selection frame from anchor_pt to
// band_pt by exclusive-or, sparing the pinned selectors when it starts in them.
void aed_draw_area_border(HWND viewer);
// Takes the area-selection frame away when it is drawn (band_shown).
void aed_hide_area_border(HWND viewer);
void aed_draw_viewer(int dsp_id, HDC dc, const RECT* update);
// The usage bars of one object in route-information mode (none for a pin on no side).
void aed_draw_route_info(aed_display* display, HDC dc, AEDS_OBJECT* object);
void aed_paint_control_panel(HWND panel, HDC dc);
void aed_paint_list_window(HWND list, HDC dc);
// The colour samples of a legend, in the printed legend's units (the
// control panel's lie 10 right and 40 down): brush index, and the chain
// line of the LAB view's fourth row.
struct aed_legend_box {
  int x, y, brush_index;
  bool chain_line;
};
std::vector<aed_legend_box> aed_legend_boxes(int view_type, int row_col, int moved_cell_gray, int printed);
// The text the viewer shows when the chip has no floorplan.
std::string aed_no_floorplan_text(int last_compilation, int fit_file_exists);

// --- The viewer's pointer services (aedview.cpp) ---------------------------------------------------

// The object drawn under a window point of the display's viewer (pinned
// selectors where they are drawn), none near the client's edges; the
// second form measures the viewer's client rectangle first.
AEDS_OBJECT* aed_object_at_window_point(aed_display* display, POINT point);
AEDS_OBJECT* aed_viewer_object_under_pointer(HWND viewer, POINT point);
// The first output or bidirectional name of the pin connected to the object.
aed_name* aed_has_assignments_by_connection(aed_ddb* db_id, AEDS_OBJECT* object);
// The tool-tip lines of an object (each of two names ends in CR LF, then
// "etc." for more) and its count of names.
std::vector<std::string> aed_bubble_lines(aed_ddb* db_id, AEDS_OBJECT* object, int* names);
// Builds the module's tool-tip text for the object and measures it.
void aed_set_bubble_text(aed_ddb* db_id, AEDS_OBJECT* object, SIZE* size);
// Copies the tool-tip text (at most 1,024 characters and the end).
void aed_get_bubble_text(char* buffer);
struct aed_bubble_place {
  int x, y;
};
// Where the bubble of a size goes for a pointer: right of and below it,
// flipped left or up near the client's right or bottom edge.
aed_bubble_place aed_place_bubble(POINT point, SIZE size, const RECT& client);
void aed_paint_bubble_window(HWND bubble, HDC dc);
// Shows, moves or hides the bubble for the object under the pointer.
void aed_track_bubble(HWND viewer, AEDS_OBJECT* object, POINT point);
void aed_hide_bubble(aed_display* display);
// Forgets the object the pointer last rested on (its model is going).
void aed_forget_pointed_object();
// WM_TIMER of the viewer: timer 1 hides a bubble the pointer left, any
// other moves the mouse where it rests (the auto-scroll of a drag).
void aed_process_timer_message(HWND viewer, int timer_id);
// Double clicks: 1 when the point asks for the routing statistics (the
// object is selected), 1 when it asks for the other view.
int aed_show_routing_statistics_by_dblclk(HWND viewer, POINT point);
int aed_change_view_by_dblclk(HWND viewer, POINT point);
void aed_process_lbtn_dblclk_message(HWND viewer, WPARAM wparam, LPARAM lparam);
// Context help: the topic of a control id (none for controls without one)
// and of the empty viewer, and the help of a click (kind 2) or of the tool (kind 1).
const char* aed_control_help_topic(int control_id);
const char* aed_view_help_topic(int view_type);
void aed_cs_help_in_control_panel(int dsp_id, POINT screen);
void aed_cs_help_in_viewer(int dsp_id, POINT screen);
void aed_context_sensitive_help(HWND window, int kind, POINT point);

// --- The equation viewer's window side (aedeqv.cpp) ---------------------------------------------------

struct aed_eqv_layout {
  RECT fan_in_caption, fan_in, back, equations_caption, forward, equations, fan_out_caption, fan_out;
};
// The controls of an equation viewer client of a size, for the control
// font's line height and character width.
aed_eqv_layout aed_eqv_layout_of(int client_width, int client_height, int line_height, int char_width);
void aed_resize_eq_viewer_window(HWND eq_viewer);
// Empties the lists, disables the buttons and zeroes the count of equation lines.
void aed_eqv_reset(int dsp_id);
// The pieces a text wraps into at a width (each next piece starting with
// the blank it was cut at; a word wider than the width stays whole) and the widest piece.
std::vector<std::string> aed_eqv_wrap(const std::string& text, int width,
                                      const std::function<int(const std::string&)>& measure, int* widest);
// Shows a text in the equation list, wrapped to its extent.
void aed_eqv_display_message(int dsp_id, const char* text);
// The step buttons by what the fan lists hold, and the three captions.
void aed_eqv_setup_buttons(int dsp_id);
void aed_paint_eq_viewer(HWND eq_viewer, HDC dc);
// The View Equations command: shows or hides the viewer, reading the chip's equations first.
void aed_view_equations(int dsp_id);
// Frees the display's equation table (other displays keep theirs) and its path history.
void aed_eqv_drop_equations(int dsp_id);
// With the viewer shown: reads the chip's equations again and refills it.
void aed_eqv_reload(int dsp_id);
// WM_COMMAND of the equation viewer's lists and buttons.
LRESULT aed_eq_viewer_command(HWND eq_viewer, WPARAM wparam, LPARAM lparam);
// A raised edge: bottom and right black, top and left white.
void aed_draw_bump(HDC dc, const RECT& rect);

// --- The equation viewer's fill and history (aedeqvm.cpp) -------------------------------------------

// A step of a display's path: its node set (in order of the records'
// addresses, never empty), the step reached along the fan-out (next) and along the fan-in (prev).
struct aed_hist_node {
  std::vector<aed_name*> list;
  aed_hist_node* next = nullptr;
  aed_hist_node* prev = nullptr;
};
// Equation lines (statements) listed since the last reset.
extern int aed_eqv_eqn_count;
// Refills the viewer from the floorplan selection, recorded as the current step.
void aed_eqv_update(int dsp_id);
// The names of one object chosen for the viewer, added to it and to the list.
std::vector<aed_name*> aed_eqv_add(int dsp_id, AEDS_OBJECT* object, std::vector<aed_name*> list);
void aed_eqv_add_node(int dsp_id, aed_name* name, int fan_in, int fan_out);
void aed_eqv_add_eqn_for_name(int dsp_id, aed_name* name);
// A fan list item: prefix, a blank and the name (or its equation name and
// the name in parentheses); the names-database mask.
std::uint32_t aed_construct_eq_asg_text(aed_display* display, aed_name* name, char* buffer, int size);
// The node name an item shows, in place.
char* aed_retrieve_eq_node_name(char* item);
int aed_eqv_item_in_listbox(HWND list, const char* text);
// Adds an item unless the list holds it: its estimated width, 0 when present.
int aed_eqv_add_item_to_listbox(HWND list, const char* text);
// A step along the fan-in (0) or the fan-out (1).
void aed_eqv_advance_path(int dsp_id, int direction);
void aed_eqv_setup_selections(int dsp_id);
void aed_eqv_clear_visited_list();
int aed_eqv_add_to_visited_list(aed_name* name);
void aed_eqv_subs_eqn(int dsp_id);
int aed_eqv_is_buried_name(char* text);
void aed_eqv_remove_buried_names_in_listbox(HWND list);
void aed_eqv_remove_buried_names(int dsp_id);
void aed_hist_init(int dsp_id);
void aed_hist_add(int dsp_id, std::vector<aed_name*> list, int direction);
void aed_hist_update_current(int dsp_id, std::vector<aed_name*> list);
void aed_hist_truncate(int dsp_id, int direction);
void aed_hist_delete(int dsp_id);
const std::vector<aed_name*>* aed_hist_get_next_obj_list(int dsp_id, int direction);
int aed_hist_compare_asg_rec_list(int dsp_id, const std::vector<aed_name*>& list, int direction);
int aed_hist_compare_obj_list(const std::vector<aed_name*>& a, const std::vector<aed_name*>& b);
std::vector<aed_name*> aed_hist_add_obj_list_node(aed_name* name, std::vector<aed_name*> list);
int aed_hist_list_node_compare(const aed_name* a, const aed_name* b);
// The steps from the current one on in a direction, the current one included.
int aed_hist_length(int dsp_id, int direction);
// The state of the module's toolbar and palette buttons for a display:
// enabled, and for the toggle buttons pressed.
struct aed_button_state {
  int command;
  bool on, toggle, pressed;
};
inline constexpr std::uint16_t AED_MODULE_ID = 89;
std::vector<aed_button_state> aed_button_states(const aed_display* display);
// The frame menu's own text of the full-screen command (module-wide, made
// empty with the first window, freed with the last; none without windows).
inline constexpr int AED_FULL_SCREEN_TEXT_SIZE = 20;
extern char* aed_full_screen_menu_str;

// --- Printing (aedprint.cpp) -------------------------------------------------------------------------

inline constexpr std::uint8_t AED_PRINT_COLOUR = 1, AED_PRINT_HEADER = 2, AED_PRINT_LEGEND = 4;
struct aed_print_record {
  HDC dc = nullptr;
  std::uint8_t flags = 0;
  std::int32_t scale = 100;  // percent
  std::int32_t pages = 1;    // 1, 4 or 9
  std::int32_t copies = 1;
};
extern aed_print_record aed_print_info;
// The page grid of a print, in device units of the fitted view.
struct aed_page_grid {
  int step_x, step_y, offset_x, offset_y, columns, rows;
};
inline constexpr int AED_CMD_PRINT_SETUP = 24707;
inline constexpr int AED_CMD_PRINT = 24708;
inline constexpr int AED_CMD_PRINT_DIRECT = 24711;
// The Print command (with or without the dialog) and Print Setup.
void aed_print(HWND window, int dsp_id, int with_dialog);
void aed_print_setup(HWND window);
int aed_print_dialog(HWND window);
void aed_setup_print_dlg(HWND dialog, aed_print_record* record);
void aed_print_get_print_info(aed_print_record* out);
void aed_print_setup_print_info(const aed_print_record* in);
void aed_print_get_printer(char* buffer, int size);
// Settings in ("Floorplan Editor": PRINT_COPIES, PRINT_SCALE,
// PRINT_PAGE_HEADER, FLED_PRINT_LEGEND) and out; saving deletes the printer DC.
void aed_initialize_print_info();
void aed_save_print_info();
// PRINT_SCALE's code of a scale and page count, and back.
int aed_print_scale_code(int scale, int pages);
void aed_print_apply_scale_code(int code, aed_print_record* record);
HDC aed_create_printer_dc();
void aed_do_print(HWND window, int dsp_id);
int aed_print_drawing(int dsp_id, aed_print_record* record);
int aed_get_pages_per_row(int pages);
aed_page_grid aed_print_get_page_dimensions(int view_width, int view_height, int height_limited, int pages_per_row,
                                            int page_width, int page_height, int offset_x, int offset_y,
                                            int header_height);
void aed_print_set_extent(aed_display* copy, HDC dc, const RECT& page);
void aed_print_compute_viewport_org(aed_display* copy, HDC dc, const RECT& page, int width, int height);
// Page 0: the header's height in the high 16 bits; from 1 draws the header.
std::uint32_t aed_print_page_header(int dsp_id, HDC dc, int number);
void aed_draw_legend(int dsp_id, HDC dc);
// While a job runs, a notification is kept for its end (1); else 0.
int aed_print_hold_notification(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int aed_print_job_running();

// --- The Routing Statistics dialog (aedstat.cpp) ---------------------------------------------------------

void aed_routing_statistics_dialog(HWND window);
int aed_routing_statistics_dialog_box(HWND window);
// "used/total (percent%)", the percentage truncated; without it for a total of 0.
std::string aed_usage_ratio(std::int32_t used, std::int32_t total);
// The column number as the user sees it: 0xFFFF for the EAB column, one
// less right of it.
int aed_get_adjusted_column_number_for_object(int dsp_id, AEDS_OBJECT* object);
// 0 nothing, 1 to 4 one pin, I/O cell, logic or embedded cell, 5 one LAB's
// objects, 6 one EAB's, 7 one column's, 8 one row's, 9 anything else (10, 11 the bins).
int aed_get_type_of_selection(int dsp_id);
int aed_init_individual_routing_statistics(HWND dialog, int dsp_id);
void aed_init_global_routing_statistics(HWND dialog, int dsp_id);
void aed_calculate_most_congested_areas(HWND dialog, int dsp_id);
void aed_init_routing_statistics_dialog(HWND dialog, int dsp_id);
// The Locate in Floorplan command: the chosen name or every name of the
// selection to the assignment dialogs' locate dialog.
void aed_process_find_node_in_fled(int dsp_id, int direct);

// --- Assignment checks, the assignment field and the selection (aedchk.cpp) -------------------------------

int aed_is_single_object_selected(aed_ddb* db_id, int view_type);
// At most one name of the unassigned-node list selected.
int aed_is_single_name_selected(const aed_name_table* table);
// Some selected object holds a name.
int aed_assignments_selected(aed_ddb* db_id, int view_type);
// The list's selected names may go onto the target (several only onto a bin).
int aed_is_valid_assignment(int dsp_id, AEDS_OBJECT* target);
// The selection's assignments may be moved onto the target.
int aed_is_valid_move(int dsp_id, AEDS_OBJECT* target);
// Every selected object against the first: same row and column, same row
// or column, or (neither flag) the same or a matching type.
int aed_check_selections(int dsp_id, int row_or_column, int row_and_column);
// The cell name that takes a selected cell's place in the target's LAB
// ("LC3_A12" onto B5 gives "LC3_B5"; "LC%d" numbered through the device
// keeps its place in its LAB); empty when it cannot be built.
std::string aed_corresponding_cell_name(const std::string& selected, const std::string& selected_lab,
                                        const std::string& target_lab, int cells_per_lab);
AEDS_OBJECT* aed_get_corresponding_obj_rec_id(int dsp_id, AEDS_OBJECT* selected, AEDS_OBJECT* target);
// Repaints an object's area, or the selection's (none), with its chains and highlighted resources.
void aed_update_source_window(int dsp_id, AEDS_OBJECT* object);
void aed_update_area_move(int dsp_id, AEDS_OBJECT* target);
// One line of the assignment field: the name, " (UNROUTED)", " @ " and the object.
std::string aed_assignment_line(aed_ddb* db_id, aed_name* name, AEDS_OBJECT* object);
// The name a line of the field's list stands for ("<Multiple items>": none).
std::string aed_chosen_name_of_line(const std::string& line);
void aed_display_selected_assignments(int dsp_id, AEDS_OBJECT* object, int first, const char* chosen);
// The user chose a line of the field's list.
void aed_assignment_field_changed(int dsp_id);
// Selects or deselects an object with the pin a logic cell drives (returned); no repaint.
AEDS_OBJECT* aed_select_object(int dsp_id, AEDS_OBJECT* object);
AEDS_OBJECT* aed_deselect_object(int dsp_id, AEDS_OBJECT* object);
void aed_select_objects_in_area(HWND viewer);
void aed_list_deselect_all(int dsp_id);

// --- The viewer's mouse (aedmouse.cpp) ----------------------------------------------------------------

void aed_process_lbtn_down_in_viewer(HWND viewer, WPARAM keys, POINT point);
void aed_track_mouse_move_in_viewer(HWND viewer, WPARAM keys, POINT point);
void aed_process_lbtn_up_in_viewer(HWND viewer, WPARAM keys, POINT point);
void aed_process_rbtn_down_in_viewer(HWND viewer, WPARAM keys, POINT point);
// The scroll a drag asks for at a point of the viewer: the code and its
// message (-1 and 0 for none; a pointer more than 10 pixels above scrolls nothing).
int aed_auto_scroll_code(const RECT& client, POINT point, UINT* message);
// Auto-scroll, and the band of an area selection, during a drag.
void aed_scroll_view(HWND viewer, POINT point);
void aed_reset_drag_threshold();

// --- The unassigned-node list (aedlist.cpp) -------------------------------------------------------------

// The step of a scroll code for a position, range and page, limited to what the axis can move.
int aed_list_scroll_step(int code, int thumb, int position, int range, int page);
void aed_init_list_window(int dsp_id);
void aed_set_list_horizontal_scroll(aed_display* display);
void aed_scroll_vertical_list(HWND list, int code, int position);
void aed_scroll_horizontal_list(HWND list, int code, int position);
void aed_position_list(int dsp_id);
int aed_list_pt_in_bitmap(int top_row, int row, POINT point);
void aed_list_toggle_lines(HWND list, std::int64_t from, std::int64_t to, int mode);
void aed_list_toggle_selected_state(HWND list, POINT point, int mode);
void aed_list_select_range(HWND list, std::int64_t anchor, POINT point);
void aed_process_lbtn_down_in_list(HWND list, WPARAM keys, POINT point);
void aed_track_mouse_move_in_list(HWND list, WPARAM keys, POINT point);
// The release in the list; no point for the commands that remove the selection's assignments.
void aed_process_lbtn_up_in_list(HWND list, WPARAM keys, const POINT* point);
int aed_find_text_in_list(int dsp_id, const char* text, int direction);

// --- Locate (aedfind.cpp) --------------------------------------------------------------------------------

// The names a locate request tries: bus ranges as their members ("a[0..2]"
// gives a0, a1, a2), a range wider than limit left out.
std::vector<std::string> aed_locate_names(const char* const* names, int count, std::int64_t limit);
// Selects the objects that hold the names (QLSM_FLOORPLAN_LOCATE).
void aed_locate_with_text(int dsp_id, const char* const* names, int count);
// Resets the search positions of the object and name tables.
void aed_clear_find_text_info(int dsp_id);
// The options of the "Search/Replace" section: bit 1 whole word, 2 pause at
// end, 4 confirm, 8 pin and node names, 16 location names.
std::uint8_t aed_get_find_text_flags();
void aed_set_find_text_flags(std::uint8_t flags);
void aed_read_find_replace_options();
void aed_write_find_replace_options();
// The pattern of a typed text: itself for a whole word, else "*text*".
std::string aed_find_pattern(const std::string& text, int whole_word);
// The viewer's part of a search: a name on an object, then an object's name.
int aed_find_text_in_viewer(int dsp_id, const char* text, int direction);
// A search: kind 0 new (with the pattern), 1 Find Next, 2 Find Previous.
void aed_find_text(int dsp_id, const char* pattern, int kind);
int aed_multiple_chips(int dsp_id);
int aed_find_text_dialog(HWND window);
// Opens the design file of the selection's node at its source (the Find
// Object dialog first when asked or when several names count).
void aed_find_node(int dsp_id, int show_dialog);

// --- The Demote Assignments dialog (aeddlg.cpp) -----------------------------------------------------------

// The kinds (bit k: 0 LAB, 1 row, 2 column, 3 any row, 4 any column, 5 the
// device) the selection's assignments may be demoted to.
std::uint8_t aed_demote_mask(int dsp_id);
void aed_setup_demote_buttons(HWND dialog, int dsp_id);
// Runs the dialog for the window; 1 after OK.
int aed_demote_assignments_dialog(HWND window);

// --- The floorplan clipboard (aedclpbd.cpp) ----------------------------------------------------------------

struct aed_clip_entry {
  std::string name;
  std::string location;   // a cell's name (":" and its LAB when the name has no "_"), a bin's name; empty for pins
  int outside_kind = 0;   // 0 pin, 1 cell, 2 bin, 3 I/O cell
  int bin_kind = 6;       // a bin's kind, 6 for any other source
  std::int32_t name_type = 0;
  bool unrouted = false;
};
struct aed_clip_data {
  bool single_object = false;
  std::vector<aed_clip_entry> entries;  // the names last copied first
};
// The assignments format's block of a copy, read back only when every word and text checks.
std::vector<std::uint8_t> aed_clip_block(const aed_clip_data& clip);
bool aed_clip_parse(const std::uint8_t* data, std::size_t size, aed_clip_data* clip);
// The text format: the names a line each, in chain order.
std::string aed_clip_text(const aed_clip_data& clip);
// All copied entries share their LAB (by block) or their row letter or column number.
int aed_check_clipboard(const aed_clip_data& clip, int by_row_or_column, int by_block);
// The copy may be pasted on a target of an outside kind and bin kind.
int aed_is_valid_paste(const aed_clip_data& clip, int target_kind, int target_bin_kind);
// What Copy takes from the selection.
aed_clip_data aed_copy_selection(int dsp_id);
// Copy (the count of names put on the clipboard), Cut and Paste.
int aed_copy_to_clipboard(int dsp_id);
void aed_cut_to_clipboard(int dsp_id);
void aed_paste_from_clipboard(int dsp_id);
