// Declarations the colour module's files share: the palette, the object
// table, the dialog's state and the steps of deriving colours.
#pragma once

#include <cstdint>

#include "clrw/clr.h"
#include "mw/mw_types.h"

inline constexpr int CLR_PALETTE_SIZE = 19;   // colour ids 0..18
inline constexpr int CLR_FIXED_COLORS = 15;   // ids 0..14 are candidates for a nearest colour
inline constexpr int CLR_SYS_WINDOW_ID = 16;  // replaced by the system window colour's nearest
inline constexpr int CLR_SYS_WORKSPACE_ID = 17;
inline constexpr int CLR_SYS_TEXT_ID = 18;
inline constexpr const char* CLR_INI_SECTION = "Colors";
// The supervisor message by which the frame passes a colour change on to its windows.
inline constexpr UINT CLR_QLSM_SYSCOLORCHANGE = 1046;

// Colour-id constants of the palette used by the algorithms.
inline constexpr int CLR_ID_BLACK = 0;
inline constexpr int CLR_ID_WHITE = 1;
inline constexpr int CLR_ID_RED = 4;
inline constexpr int CLR_ID_DARK_GRAY = 14;
inline constexpr int CLR_ID_LIGHT_GRAY = 15;

// Dialog controls: one owner-drawn button a colour, the object list, and the
// Defaults and Apply buttons.
inline constexpr int CLR_DLG_FIRST_COLOR_BUTTON = 256;
inline constexpr int CLR_DLG_OBJECT_LIST = 275;
inline constexpr int CLR_DLG_DEFAULTS = 276;
inline constexpr int CLR_DLG_APPLY = 277;
inline constexpr const char* CLR_DLG_TEMPLATE = "CLR_DLG_OPTCOLOR";

// One screen object.
struct clr_object {
  const char* name;                // list text and ini key
  std::uint16_t draw_color_id;     // what the tools get
  std::uint16_t working_color_id;  // the user's choice, edited by the dialog
  std::uint16_t saved_color_id;    // what the ini file holds
  std::uint16_t default_color_id;
};

extern COLORREF clr_color_array[CLR_PALETTE_SIZE];
extern clr_object clr_object_tab[CLR_OBJECT_COUNT];
extern int clr_w_init_done;
extern HWND clr_mdi_frame_window;
extern HINSTANCE clr_current_instance;

// Dialog state.
extern int clr_active_dlgid;  // colour button marked active, 0 for none
extern int clr_did_apply;     // Apply or Defaults used in this dialog
extern std::uint16_t clr_dlg_save_color[CLR_OBJECT_COUNT];  // working ids when the dialog opened

// Registers the module's message texts (once).
void clr_register_string_table();

// ---------------------------------------------------------------------------
// clr_color.cpp
// ---------------------------------------------------------------------------

// One-time initialisation: system colours, then the ini file's choices.
void clr_w_dlg_init();
void clr_c_sys_init();
// Replaces palette ids 16..18 by the nearest fixed colours of the system's
// window, workspace and window-text colours and derives the draw colours.
void clr_w_dlg_init_color_tab();
// Reads the saved ids from the ini file (reset: start from the defaults
// without reading), writing back defaults for absent or bad values.
void clr_w_dlg_init_object_tab(int reset);
// The palette colour of an id; ids above 18 give black.
COLORREF clr_w_dlg_get_color(int color_id);
int clr_w_dlg_get_clrid_from_dlgid(int dlgid);
int clr_w_dlg_get_dlgid_from_clrid(int color_id);
// Weighted distance of two colours (green and red count four times, a
// channel that is 0 in one colour sixteen times more).
long clr_w_distance(COLORREF a, COLORREF b);
// The fixed colour (ids 0..14) nearest to color; the lower id on a tie.
int clr_w_get_nearest_color_id(COLORREF color);
COLORREF clr_w_get_nearest_color(COLORREF color);
// Whether a and b are one hue in different intensities.
int clr_only_differ_intensity(COLORREF a, COLORREF b);
// color_id when its colour is visible on back_a and back_b, else the
// candidate nearest to it and nearest to both backgrounds.
int clr_w_pick_best_color_id(int color_id, COLORREF back_a, COLORREF back_b, int allow_same_hue);
// Derives every object's draw id from the working ids.
void clr_w_update_colors();
