// The Floorplan Editor's viewer without windows: the zoom-scale table and
// the conversions between the model's logical units and screen units, the
// fit of a view into a client area, the fonts a text gets at a zoom level,
// the fill of a pin, scroll steps and view placement, the zoom steps, the
// settings of the ini section, the window title's state text, the layouts
// of the editor window and of its control panel, the colour legend and the
// row letters of a pin grid.  Everything here is arithmetic on the display
// record and the model, so that the windows only draw what it decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aedw/aed_dsp.h"

inline constexpr int AED_MIN_ZOOM_LEVEL = 0;
inline constexpr int AED_MAX_ZOOM_LEVEL = 11;
inline constexpr int AED_FIT_ZOOM_LEVEL = 11;
inline constexpr int AED_ZOOM_IN = 0;
inline constexpr int AED_ZOOM_OUT = 1;

// Clamp bits of the conversions: a flagged coordinate is scaled as at
// level min(zoom, 3), except at the fitted level.
inline constexpr int AED_CLAMP_LEFT = 0x01;
inline constexpr int AED_CLAMP_TOP = 0x02;
inline constexpr int AED_CLAMP_RIGHT = 0x04;
inline constexpr int AED_CLAMP_BOTTOM = 0x08;
inline constexpr int AED_CLAMP_FONT = 0x10;
inline constexpr int AED_CLAMP_X = 0x20;
inline constexpr int AED_CLAMP_Y = 0x40;
inline constexpr int AED_CLAMP_HORIZONTAL = 0x65;
inline constexpr int AED_CLAMP_VERTICAL = 0x6A;
inline constexpr int AED_CLAMP_ANY_COLUMN = 0x6B;
inline constexpr int AED_CLAMP_ALL = 0x6F;

// Font kinds of aed_map_get_font_handle.
inline constexpr int AED_FONT_PIN_TEXT = 5;
inline constexpr int AED_FONT_LABEL = 7;

struct aed_ratio {
  std::uint16_t num;
  std::uint16_t den;
};

// The standard levels 0 to 10; entry 11 is the display's fitted ratio.
extern const aed_ratio aed_scale_info[AED_MAX_ZOOM_LEVEL + 1];

// --- Conversions (aedmap.cpp) ---------------------------------------------------------------

// The ratio one coordinate is converted with, for its clamp bit.
aed_ratio aed_map_ratio(const aed_display* display, int clamps, int bit);
int aed_map_to_physical(const aed_display* display, int clamps, int bit, int value);
int aed_map_to_logical(const aed_display* display, int clamps, int bit, int value);
void aed_map_logical_to_physical_rect(const aed_display* display, int clamps, RECT* rect);
void aed_map_physical_to_logical_rect(const aed_display* display, int clamps, RECT* rect);
void aed_map_logical_to_physical_pt(const aed_display* display, int clamps, POINT* point);
void aed_map_physical_to_logical_pt(const aed_display* display, int clamps, POINT* point);
// The clamp set of a selector-bearing object type (7 to 11), 0 for the others.
int aed_map_clamps_of_type(int type);

// The fitted ratio of a view in a client: 1 when the height limits it, 0
// when the width does, -1 (ratio untouched) for an empty view or client.
int aed_map_fit_ratio(const RECT& view, const RECT& client, aed_ratio* ratio);
// Fits the display's view into its client rectangle: level 11, its ratio
// and fonts.  An empty (minimised) client changes nothing and gives -1.
int aed_map_fit_view(aed_display* display);
// Heights of the viewer fonts: entry 0..21 at a resolution, and the fitted pair.
int aed_viewer_font_height(int index, int dpi);
int aed_fitted_font_height(aed_ratio ratio, int dpi);
// The index 0..21 of the font a text gets (20, 21 at level 11 are the
// display's fitted pair); -1 when such texts are not drawn.
int aed_map_font_index(int zoom_level, int kind, int clamps, int vertical);
// The brush index (1..10) a pin is filled with.
int aed_map_get_pin_brush_index(const aed_display* display, AEDS_OBJECT* pin);

// --- Placement and scrolling ----------------------------------------------------------------

// The screen size of the display's current view (no clamps); empty without a model.
SIZE aed_view_screen_size(const aed_display* display);
// Range and position of one axis from its viewport origin.
void aed_scroll_state(int has_model, int origin, int client_extent, int view_extent, int* range, int* position);
// The step of a scroll code, limited to what the axis can still move.
int aed_scroll_delta(int code, int thumb, int position, int range, int client_extent);
// Centres the view: the viewport origin for a client and a view size.
POINT aed_centred_origin(const RECT& client, SIZE view);
// Steps the zoom level in or out (from level 11 only in).
void aed_next_zoom_level(aed_display* display, int zoom_state);

// --- Settings, title and layouts (aedwsvc.cpp) -----------------------------------------------

struct aed_settings {
  int view_type = AEDC_DSP_LAB_VIEW;
  int moved_cell_gray = 0;
  std::uint8_t show_routing = 0;
  int view_equation = 0;
  int keep_last_compilation = 1;  // CURRENT_FLOORPLAN absent or "LAST_COMPILATION"
  int full_screen = 0;
};
// The settings from the ini values (null: the key is absent).
aed_settings aed_parse_settings(const char* current_view, const char* moved_cell_gray, const char* show_routing,
                                const char* view_equation, const char* current_floorplan, const char* full_screen);
// The text written for SHOW_ROUTING.
const char* aed_show_routing_text(std::uint8_t show_routing);
// Reads and writes the "Floorplan Editor" section of the ini file.
aed_settings aed_read_settings();
void aed_write_settings(const aed_display* display);

// The state part of the title: "(Current Assignments)" or a last compilation's.
std::string aed_title_state(int last_compilation, int project_fits, int chip_unsuccessful, int fit_file_exists);

struct aed_editor_layout {
  int panel_height;   // 0 in full-screen mode (the panel is not moved)
  RECT viewer;        // x, y, width, height as left, top, right, bottom
  RECT eq_viewer;
};
aed_editor_layout aed_layout_editor(int width, int height, int full_screen, int view_equation);

struct aed_panel_layout {
  int x0;     // where the list and the assignment field start
  bool wide;  // chip box and legend shown
  RECT list, list_caption, selection_caption;
  RECT field[3];  // "<none>", the single name, the list of names
};
aed_panel_layout aed_layout_control_panel(int width);

// Which of the legend entries (children 14 to 21) are shown.
struct aed_legend_state {
  bool shown[AED_CHILD_WINDOWS] = {};
};
aed_legend_state aed_legend_entries(int view_type, int has_model, int has_row_col, int chain_part, int moved_cell_gray,
                                    int wide);

// The row labels of a pin grid, from the bottom row up.
std::vector<std::string> aed_pga_row_labels(int rows);

// --- Geometry (aedgeom.cpp) ------------------------------------------------------------------

// The pinned strips in window coordinates: the top strip's end xc and
// height hc, the left strip's bottom yr and width wr.
void aed_strip_extents(const aed_display* display, int* xc, int* hc, int* yr, int* wr);
// Trims a window rectangle so that it spares the pinned strips.
void aed_util_clip_update_rect(const aed_display* display, RECT* rect);
// 1 when a window point lies in a pinned strip (right and bottom edges excluded).
int aed_point_in_strips(const aed_display* display, POINT point);
// Window coordinates to logical units and back (no clamps).
void aed_window_to_logical_point(const aed_display* display, POINT* point);
void aed_logical_to_window_point(const aed_display* display, POINT* point);
// 1 when the rectangle's top lies at or above the minimum selector height in screen units.
int aed_is_in_bounded_area(const aed_display* display, const RECT* rect);
// The outline of a pin on a side (1 top, 2 bottom, 3 left, 4 right) for the
// type of its first name (-1 none), d the screen size of 2 units: its count
// 4, 5 or 6 of points.
int aed_pin_outline(int side, int name_type, const RECT& rect, POINT d, POINT* points);
void aed_get_pin_dimensions(aed_display* display, AEDS_OBJECT* pin, const RECT* rect, POINT* points, int* count);
// The screen rectangle of a pin's label beside its screen rectangle; empty when none.
void aed_util_get_pin_text_physical_rect(aed_display* display, HDC dc, AEDS_OBJECT* pin, const RECT* pin_rect,
                                         RECT* rect);
// The window rectangle of the selection's chain lines and of selected embedded cells with their EAB.
void aed_get_selected_chains_bounding_rect(aed_display* display, RECT* rect);
