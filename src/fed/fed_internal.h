// Internals of the fit viewer shared by its source files: the device counts,
// the picture layout, the zoom and view origins, and the geometry operations
// that drawing, hit-testing and route marking share.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "mw/mw_ctl.h"
#include "mw/mw_win.h"

struct ddf;
struct fit_cell;

inline constexpr int FED_MODULE_ID = 78;

// Messages of module 78.
inline constexpr msg_id FED_I_INTERNAL = 0x494E0002;      // I 78/2 (source, line)
inline constexpr msg_id FED_S_CANT_PLACE = 0x534E0004;    // S 78/4 (cell, position, reason)
inline constexpr msg_id FED_Y_REROUTE_LABS = 0x594E0005;  // Y 78/5
inline constexpr msg_id FED_S_LABS_FAILED = 0x534E0006;   // S 78/6
inline constexpr msg_id FED_S_NO_SUCH_CELL = 0x534E0007;  // S 78/7 (name)
void fed_register_string_table();

// Toolbar command ids.
inline constexpr int FED_ID_ZOOM_IN = 4100, FED_ID_ZOOM_OUT = 4101;

// Zoom limits.
inline constexpr int FED_MIN_SCALE = 1, FED_MAX_SCALE = 32;

// Module handles stored at start-up.
extern HWND fed_mdi_frame_window;
extern HWND fed_mdi_client_window;
extern HINSTANCE fed_current_instance;

// Device counts (set on every full build of the chip model).
extern int fed_num_rows, fed_num_cols;
extern int fed_gh_max_width, fed_gv_max_width;
extern int fed_num_io_per_gh, fed_num_io_per_gv;
extern int fed_num_inputs, fed_num_mc_per_lab, fed_pia_max_width;
extern std::uint32_t fed_part_mask;  // the device's family flags (ddf.hdr.flags)

// Picture layout, in picture units.
extern int fed_gh_y, fed_gh_space_y, fed_gv_x, fed_mc_y, fed_mc_x, fed_mc_space_y;
extern int fed_lab_border, fed_pia_x, fed_gh_to_lab, fed_gv_to_lab_left, fed_gv_to_lab_right;
extern int fed_gh_gv_extra, fed_io_space, fed_io_short_side, fed_io_long_side;
extern int fed_io_bond_wire_gap;  // W: margin between the picture edge and the core
extern int fed_io_gh_mux_x, fed_io_gh_mux_y_ext, fed_io_gh_mux_y;
extern int fed_io_gv_mux_y, fed_io_gv_mux_x_ext, fed_io_gv_mux_x;
extern int fed_lab_x, fed_lab_y, fed_unit_x, fed_unit_y;
extern int fed_core_x, fed_core_y, fed_pict_x, fed_pict_y;
extern int fed_col_label_y, fed_row_label_x, fed_status_y;  // pixels
extern int fed_toolbar_height, fed_toolbar_left;

// Zoom and the two views' origins (entry 0 placed view, 1 unplaced view).
extern int fed_scale;
extern int fed_x0[2], fed_y0[2];
extern int fed_min_x0[2], fed_max_x0[2], fed_min_y0[2], fed_max_y0[2];
extern int fed_select_pen0_width, fed_select_pen1_width;

// fed_geom.cpp: layout and pin ends.
void fed_set_layout();                        // sets the layout variables from the device counts
int fed_p(int unit, int origin);              // a picture position in client pixels
int fed_l(int length);                        // a picture length in pixels
int fed_gv_t_b_end_from_io_ind(int index);    // 0 top, 1 bottom end of a column
int fed_gv_rel_ind_from_io_ind(int index);    // index within that end
int fed_gh_l_r_end_from_io_ind(int index);    // 0 left, 1 right end of a row
int fed_gh_rel_ind_from_io_ind(int index);    // index within that end
int fed_gh_a_b_end_from_io_ind(int index);    // row-line group beside a row pin's multiplexer
int fed_gh_a_b_end_from_gh_ind(int line);     // row-line group of a row line
int fed_class_from_row_col(int row, int col);  // position class 0..3

// fed_zoom.cpp: zoom steps, origin limits, clamping and scrolling.
int fed_zoom_new_scale(int id, int old_scale);  // the factor after a zoom command
bool fed_zoom_in_enabled(int scale);
bool fed_zoom_out_enabled(int scale);
void fed_compute_limits(int view, const RECT& client);  // origin limits from the client size
void fed_clamp_origin(int view);                        // origin into its limits
// Moves a view's origin for a change of factor; `selected` is the centre of the
// selected position in client pixels, or null.  Returns the limits recomputed.
void fed_zoom_origin(int view, const RECT& client, int old_scale, int new_scale, const POINT* selected);
// Moves a view's origin for a scroll request (code as in WM_HSCROLL) and
// clamps it; `extent` is the client width (x axis) or height (y axis) in
// pixels.  False for an unknown code, which changes nothing.
bool fed_scroll_origin(int view, bool x_axis, int code, int thumb, int extent);

// fed_rect.cpp: item rectangles and visible ranges, client pixels of a view.
void fed_get_unit_rect(int view, int row, int col, RECT* rect);
void fed_get_lab_rect(int view, int row, int col, RECT* rect);
void fed_get_mc_rect(int view, int row, int col, int index, RECT* rect);
void fed_get_gv_pin_rect(int view, int col, int pin, RECT* rect, int* wx, int* wy);
void fed_get_gh_pin_rect(int view, int row, int pin, RECT* rect, int* wx, int* wy);
void fed_get_pin_rect(int view, int row, int col, int pin, RECT* rect, int* wx, int* wy);
void fed_get_selected_rect(int view, int row, int col, int index, bool is_mc, RECT* rect);
void fed_get_row_range(int view, const RECT& rect, int* first, int* last);
void fed_get_col_range(int view, const RECT& rect, int* first, int* last);
// What a client point of a view is over: the unit's row and column and, when
// a macrocell or a pin (row pin, column pin or dedicated input) is hit, its index.
struct fed_hit {
  int row, col, index;
  bool is_mc, is_pin;
};
fed_hit fed_hit_test(int view, int x, int y);
void fed_interpolate_rect(const RECT& from, const RECT& to, RECT* out, int step, int steps);

// ---- The chip model (fed_model.cpp) ----------------------------------------------------------------

// Position classes.
enum fed_class : int { FED_MACROCELL = 0, FED_ROW_PIN = 1, FED_COL_PIN = 2, FED_INPUT = 3, FED_NO_POSITION = 4 };

// Display types of a position (also the index of its pen and brush).
inline constexpr int FED_TYPE_EMPTY_MC = 0, FED_TYPE_EMPTY_PIN = 9, FED_TYPE_INPUT = 10, FED_TYPE_OUTPUT = 11,
                     FED_TYPE_BIDIR = 12, FED_TYPE_UNROUTED = 13;

struct fed_cell {          // one position
  fit_cell* cell[2];       // shown here in the placed view, parked here in the unplaced view
  std::int32_t type;       // display type
  std::int32_t on_route;   // a source of the highlighted route, or a pin at either end of it
  std::int32_t is_dest;    // a destination of the highlighted route
  std::int32_t is_local;   // an end of a connection that stays inside one LAB
  std::int32_t is_illegal; // an end drawn as an illegal route
};

struct fed_lab_data {
  std::vector<fed_cell> mcells;  // one per macrocell
  std::int32_t gh_input[2];      // takes the highlighted route from a row line of the group
  std::int32_t lab_inputs[2];    // LAB inputs fed by a used row line of the group
};

struct fed_row_data {
  std::vector<fed_lab_data> labs;  // one per column
  std::vector<fed_cell> io;        // one per pin of the row
  std::int32_t gh_periph[2];       // the route leaves through a line of the group to a peripheral signal
  std::int32_t gh_used[2];         // a line of the group carries the highlighted route
  std::int32_t gh_min_col[2], gh_max_col[2];  // columns the route mark on the group reaches
  std::int32_t gh_count[2];        // lines of the group that carry a signal
};

struct fed_col_data {
  std::vector<fed_cell> io;  // one per pin of the column
  std::int32_t gv_used;      // a column line carries the highlighted route
  std::int32_t gv_min_row, gv_max_row;
  std::int32_t gv_count;     // column lines that carry a signal
};

struct fed_chip_data {
  std::vector<fed_row_data> rows;
  std::vector<fed_col_data> cols;
  std::vector<fed_cell> inputs;  // one per dedicated input
  std::int32_t input_bus_used;
  std::int32_t input_bus_min_row, input_bus_max_row;
};

extern fed_chip_data fed_data;
extern const ddf* fed_ddf;

void fed_alloc_chip_data_memory();   // sizes the arrays from the device counts, all zero
void fed_zero_all_chip_data();       // clears every position and record, keeps the arrays
void fed_free_chip_data_memory();
void fed_clear_route_ranges();       // every mark range empty: minimum = count, maximum = -1
// The position record of (row, col, index) by its class; null outside the arrays.
fed_cell* fed_get_fed_cell(int row, int col, int index);
// The fitter cell shown at a position in a view (0 placed, 1 unplaced); null when empty.
fit_cell* fed_get_cell(int view, int row, int col, int index);
// The device's virtual pin of a position, 0 when the part has no such position.
int fed_vpin_from_params(int row, int col, int index);
// Free positions: each returns the position found (and fills its place) or null.
fed_cell* fed_find_empty_mc(int* row, int* col, int* index);
fed_cell* fed_find_empty_input(int* index);
fed_cell* fed_find_empty_io_pin(int* row, int* col, int* index);
// Widen the route-mark ranges (a negative column: the dedicated-input bus).
void fed_set_min_max_col(int row, int group, int col);
void fed_set_min_max_row(int col, int row);

// ---- Opening state and the selection ------------------------------------------------------------------
inline constexpr int FED_MODE_NONE = 4099, FED_MODE_SOURCES = 4103, FED_MODE_DESTS = 4104;
inline constexpr int FED_ID_UNPLACE = 4107, FED_ID_MUXES = 4105, FED_ID_FIRST_BUTTON = 4100,
                     FED_ID_LAST_BUTTON = 4108;

struct fit_bme_chip_rec;
extern const fit_bme_chip_rec* fed_lattix_chip;
extern int fit_return_status;          // the fit result to return: 1 fitted, 2 not
extern int fed_needs_reroute;          // edited since the last reroute
extern int fed_num_unplaced_cells, fed_num_unrouted_cells;
extern int fed_btn_mode;               // FED_MODE_*
extern int fed_mux_connections;        // show multiplexer connections instead of sources or destinations
extern int fed_unplaced_visible;
extern int fed_selected;               // a position is selected
extern int fed_selected_view;          // its view: 0 placed, 1 unplaced
extern int fed_selected_row, fed_selected_col, fed_selected_mc_pin, fed_selected_is_mc;

// fed_text.cpp: the status line, the selection's descriptions and the labels.
inline constexpr std::size_t FED_TEXT_MAX = 4096;  // room of a status or information text, with its end

// A text built by appending, cut at FED_TEXT_MAX - 1 characters.
class fed_text {
 public:
  void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

std::string fed_status_text();
std::string fed_pin_name(int vpin);  // the package pin name of a virtual pin
// "Pin %s (Col %2d)", "Pin %s" or "Pin %s (Row %d)" by the position's kind; the
// status form ends in " = " (aligned as the status line shows it).
std::string fed_pin_position_text(int row, int col, int vpin, bool status_form);                               // the status line
void fed_selected_mc_name_string(fed_text& text, int short_form);  // the selection's description
void fed_other_cell_info(const fit_cell* cell, fed_text& text, int short_form);  // a cell's remarks
bool fed_col_label_shown(int col);                          // odd columns' labels are left out at scale 1
int fed_row_label_repeats(int scale);                       // a row letter's repetitions down its row
// The picture of a toolbar button (0 up, 1 down, 2 disabled) for an owner-draw
// item state; -1 for an id that is not a button.
int fed_button_picture_state(int id, unsigned item_state);

// ---- Counts, display types and route marks (fed_route.cpp) -----------------------------------------
struct maf_device_data;
struct mux_old_cell;
extern const maf_device_data* fed_device_data;  // the router's tables, read only

// Records the first inconsistency of the model (source file and line); the
// viewer reports it as an internal error once its window is closed.
void fed_model_fault(const char* file, int line);
// Reports a recorded inconsistency as an internal error of the compile (the
// fitter's, with the source file and line) and clears it; whether there was one.
bool fed_report_model_fault();
extern int fed_fault_line;            // 0: none
extern const char* fed_fault_file;

const mux_old_cell* fed_signal_of(const fit_cell* cell);  // the cell's routing record, or null
int fed_bme_lab_inputs(int row, int col, int group);     // LAB inputs fed by used lines (group 2: both)
int fed_bme_gh_row_count(int row, int group);            // used row lines of a row's group
int fed_bme_gv_col_count(int col);                       // used column lines of a column
int fed_get_cell_type_of_mcell(const fit_cell* cell);    // display type 1..8, or 13 unrouted
int fed_io_type_from_cell(const fit_cell* cell);         // display type of a pin position holding the cell
int fed_basic_io_type_from_cell(const fit_cell* cell);   // its pin shape: 9, 10, 11 or 12
void fed_convert_io_to_fed_row_col(int* row, int* col, int end);
// The viewer's position of a virtual pin (pins with their ends as row or
// column); false for a vpin outside the device record.
bool fed_params_from_vpin(int vpin, int* row, int* col, int* index);
void fed_set_gh_route(int row, int col, int source_col, int group);
void fed_set_gv_route(int col, int row, int source_row);
void fed_set_gh_route_out_for_io(int pin_row, int line_row, int pin_col, int pin, int group, int source_col);
void fed_set_gv_route_out_for_io(int pin_row, int col, int pin, int source_row);
// Marks the route of one connection (dest null: the source's peripheral
// signals); whether anything was found.
bool fed_set_route_out(const fit_cell* source, const fit_cell* dest);
void fed_do_mux_connections(int mode, int row, int col, int index);
// Clears every route flag and mark range; whether any mark was set before.
bool fed_clear_routing_flags();

// ---- Opening and the model's build (fed_open.cpp) ------------------------------------------------
// What the viewer asks of the router and the engine; tests put a fake in place.
struct fed_engine_services {
  maf_device_data* (*device_data)();                 // the router's tables of the device
  void (*unplace_cell)(fit_cell* cell, int whole);   // out of the engine's row and column
  void (*place_and_assign_pin)(fit_cell* cell, int vpin);
  void (*place_cell)(fit_cell* cell, int row, int col);       // into the engine's row and column (from 1)
  int (*cell_would_be_legal)(fit_cell* cell, int row, int col);
  int (*reroute)();                                           // the router on the current placement; 0 routed
  // A refusal (S 78/4): the cell's name, the target position and the reason.
  void (*cant_place)(const char* cell, const char* position, const char* reason);
  bool (*ask_reroute_labs)();                                 // (Y 78/5): reroute the LABs with unrouted cells?
  void (*labs_reroute_failed)();                              // (S 78/6)
};
extern fed_engine_services fed_engine;

extern int fed_allow_edit;
extern fit_cell** fed_single_cell_list;
extern int fed_num_inputs_used;
extern std::vector<std::string> fed_row_labels, fed_col_labels;  // "A", "B", ...; "1", "2", ...

inline constexpr std::uint32_t FED_RDF_PERIPHERY = 0x80000000u;  // the periphery bit of rdfbits
bool fed_is_group_cell(const fit_cell* cell);    // the fitter's group record, never shown
bool fed_is_periphery(const fit_cell* cell);     // RDFPIN or the periphery bit
bool fed_is_bidir_record(const fit_cell* cell);  // its database pin record is a BIDIR
std::string fed_location_text(int vpin);         // the macrocell name of a vpin ("" when none)
// How often the chip's periphery lists the cell as a source of the kind (output enable, clock, clear, clock enable).
int fed_periph_source_count(const fit_cell* cell, int kind);

// The position of a fitter cell; class FED_NO_POSITION for group and inconsistent cells.
int fed_class_row_col_ind_from_cell(const fit_cell* cell, int* row, int* col, int* index);
fed_cell* fed_cell_from_cell(const fit_cell* cell);  // the cell's position, null for none
void fed_init_chip_data(int full);  // builds (1) or refreshes (0) the model from the cells
// Takes the engine's structures for one opening and builds the model.
void fed_open_model(int allow_edit, int fit_result, const fit_bme_chip_rec* chip, fit_cell** cell_list,
                    const ddf* device);
int fed_close_result();  // frees the model; the fit result to return (2 while anything is left undone)

// ---- Moves, swaps and rerouting (fed_edit.cpp) ------------------------------------------------------
extern int fed_reroute_on_edit;  // rerun the router after every edit
// What a full reroute frees: pin cells, buried cells, each unless it has a user assignment and that is kept.
extern int fed_rip_pins, fed_keep_user_pins, fed_rip_burieds, fed_keep_user_burieds;
void fed_do_full_reroute();
// Marks the routes of the selection's sources (4103) or destinations (4104);
// whether a repaint with erasing is needed.
bool fed_do_sources_dests(int mode);
int fed_is_legal_move(fit_cell* cell, int row, int col, int index);
int fed_is_legal_swap(int in_unplaced_1, fit_cell* cell_1, int row_1, int col_1, int index_1, int in_unplaced_2,
                      fit_cell* cell_2, int row_2, int col_2, int index_2);
// Shows a legal exchange before it is made (the window's outline animation); null without a window.
extern void (*fed_swap_animation)(int view_1, int row_1, int col_1, int index_1, int view_2, int row_2, int col_2,
                                  int index_2);
// Exchanges the cells of two positions (views 0 placed, 1 unplaced); whether anything changed.
bool fed_swap_cells(int view_1, int row_1, int col_1, int index_1, int view_2, int row_2, int col_2, int index_2);
void fed_mux_reroute_bad_labs();
struct fed_position {
  int view, row, col, index;
};
// The end of a drag from `down` to `current`: macrocell onto macrocell or pin
// onto pin swaps them, anything else selects `down` again; whether a swap was done.
bool fed_drag_drop(const fed_position& down, const fed_position& current);
void fed_select_position(const fed_position& p);
// Selects the position of a cell (placed view when it has fed_pin, else the
// unplaced view) and, when it lies outside the view's client area, centres
// it there; whether the view scrolled.
bool fed_select_cell(const fit_cell* cell, const RECT& client);
void fed_check_database();  // the model against the cells' placement words

// ---- Finding a cell (fed_find.cpp) --------------------------------------------------------------------
std::string fed_get_cell_name(const fit_cell* cell);            // its entry in the find list
std::string fed_find_name_of_entry(const std::string& entry);  // the name an entry or typed text gives
fit_cell* fed_find_cell(const std::string& name);              // first non-group cell of that name, any case

// ---- The information panel (fed_info.cpp) ----------------------------------------------------------
inline constexpr std::size_t FED_INFO_MAX = 10240;  // characters of the panel's text
std::string fed_info_text();  // the panel's text for the current selection

// ---- Drawing (fed_draw.cpp) ---------------------------------------------------------------------------
inline constexpr int FED_TYPES = 15;  // display types, each with its colour, pen and brush
extern const COLORREF fed_cell_color[FED_TYPES];
extern const COLORREF fed_select_color0, fed_select_color1, fed_static_color, fed_lab_pen_color,
    fed_lab_brush_color, fed_gh_color, fed_gv_color, fed_error_color;

// The pens and brushes of one zoom factor, released with the object.
struct fed_pens {
  explicit fed_pens(int scale);
  ~fed_pens();
  fed_pens(const fed_pens&) = delete;
  fed_pens& operator=(const fed_pens&) = delete;
  int select_pen0_width, select_pen1_width;
  HPEN select_pen0, select_pen1, lab_pen, static_pen, gh_pen, gv_pen, error_pen;
  HBRUSH lab_brush, static_brush, gh_brush, gv_brush, error_brush;
  HPEN cell_pen[FED_TYPES];
  HBRUSH cell_brush[FED_TYPES];
};

// One LAB with its macrocells (the upper half from the top down, the lower
// half from the bottom up) and, in the placed view, their output stubs.
void fed_draw_lab(int view, HDC dc, const fed_pens& pens, int row, int col);
// One pin or dedicated input at a position (row pin: end column -1 or the
// column count; column pin: end row -1 or the row count; input: -1, -1) with
// its wire to (x, y).
void fed_draw_pin(int view, HDC dc, const fed_pens& pens, int row, int col, int pin, int x, int y);
// A column's line bar with its multiplexer boxes and pins at the visible
// ends; column 0 also draws the dedicated-input bus.
void fed_draw_gv_bus(int view, HDC dc, const fed_pens& pens, int col, int first_row, int last_row);
void fed_draw_input_bus(int view, HDC dc, const fed_pens& pens);
// A row's two line bars with the row pins and multiplexer boxes at the visible ends.
void fed_draw_gh_bus(int view, HDC dc, const fed_pens& pens, int row, int first_col, int last_row, int last_col);
void fed_draw_selected(HDC dc, const fed_pens& pens);  // the selection outline
// Everything of the picture that an update rectangle of a view touches: row
// buses, column buses, then the LABs over them.
void fed_paint(int view, HDC dc, const fed_pens& pens, const RECT& update);

// ---- The window (fed_window.cpp) ----------------------------------------------------------------------
inline constexpr int FED_BUTTONS = 9;
inline constexpr int FED_ID_TOOLBAR = 4001, FED_ID_COL_LABELS = 4002, FED_ID_ROW_LABELS = 4003, FED_ID_STATUS = 4004,
                     FED_ID_UNPLACED_COL_LABELS = 4005, FED_ID_UNPLACED_ROW_LABELS = 4006;
inline constexpr int FED_ID_REROUTE = 4102, FED_ID_FIND = 4106, FED_ID_INFO = 4108;
inline constexpr UINT FED_TIMER = 1, FED_TIMER_MS = 150;
extern const char* const fed_button_rsrc_name[FED_BUTTONS];
extern HWND fed_parent_hwnd, fed_placed_hwnd, fed_unplaced_parent_hwnd, fed_unplaced_hwnd, fed_toolbar_hwnd,
    fed_status_hwnd;
extern HWND fed_col_label_hwnd[2], fed_row_label_hwnd[2];
extern HWND fed_button_hwnd[FED_BUTTONS];
struct pict_info;
extern pict_info* fed_button_info[FED_BUTTONS];
extern int fed_window_up;
extern int fed_need_invalidate, fed_invalidate_erase;  // a delayed repaint: ticks left, and whether it erases
extern HPALETTE fed_hpalette;
extern int fed_can_do_animation;
extern int fed_illegal_routes_shown;
extern fed_pens* fed_pen_set;  // the pens and brushes of the current zoom, while the window is up

int fed_view_of(HWND window);       // 0 placed view, 1 unplaced view
HWND fed_view_hwnd(int view);       // the view window of an index
void fed_request_repaint(bool erase);  // a repaint on the third timer tick from now
void fed_wm_command(HWND view, int id);
void fed_zoom_in_out(HWND view, int id);
void fed_set_max_x0_y0(int view);
void fed_limit_x0_y0(int view, int set_bars);
void fed_show_hide_unplaced();
void fed_update_unplaced_count();
void fed_update_views();                 // repaints both views and their labels now
void fed_wm_vh_scroll(HWND view, UINT message, WPARAM request);

// ---- Painting, owner-drawn controls and illegal routes (fed_paint.cpp) ---------------------------------
void fed_create_palette();
void fed_delete_palette();
void fed_create_pens();                    // for fed_scale, with the selection-pen widths
void fed_delete_pens();
void fed_wm_paint(HWND view);
void fed_wm_drawitem(const DRAWITEMSTRUCT* item);
void fed_animate_palette();
// Connections that cannot be shown as routes, drawn over a view.
void fed_draw_illegal_routes(int view, HDC dc);
void fed_change_btn_mode_of_sel(int mode, bool erase);
void fed_erase_selected();

// ---- The mouse and the outlines drawn while dragging (fed_mouse.cpp) -----------------------------------
void fed_wm_lbuttondown(HWND view, LPARAM lparam, bool double_click);
void fed_wm_lbuttonup(HWND view, LPARAM lparam);
void fed_wm_lbuttondblclk(HWND view, LPARAM lparam);
void fed_wm_mousemove(HWND view, LPARAM lparam, bool from_timer);
extern int fed_mouse_state, fed_mouse_captured;
void fed_draw_xor_rect(HWND window, const RECT& rect);
void fed_xor_from_rect_to_rect(HWND window, const RECT& from, const RECT& to, int steps, bool both);
void fed_swap_cell_graphically(int view_1, int row_1, int col_1, int index_1, int view_2, int row_2, int col_2,
                               int index_2);

// ---- Dialogs, the information panel and the module's pictures (fed_dlg.cpp) ------------------------------
void fed_register_resources(HINSTANCE instance);
void fed_find_node_dialog(HWND owner);
void fed_reroute_dialog(HWND owner);
void fed_display_info();
