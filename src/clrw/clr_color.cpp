// The colour tables and what is derived from them: the palette of nineteen
// colours (three of them follow the system's colours), the twenty-five screen
// objects with the user's choice, the saved choice and the colour drawn, and
// the rules that keep a drawn colour visible on the window background.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "clrw/clr.h"
#include "clrw/clr_internal.h"
#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

// Turns the user's colour choices into the colours that tools draw with. Choices are palette ids:
// they are read from the ini file into the saved and working ids, and clr_w_update_colors derives
// the draw ids from the working ones, replacing colours that would vanish on the background. Tools
// are answered from the draw ids, adjusted to the device. Whoever changes a working id or a system
// entry of the palette must run clr_w_update_colors before the change shows.
COLORREF clr_color_array[CLR_PALETTE_SIZE] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 255),     RGB(0, 255, 0),   RGB(255, 0, 0),
    RGB(0, 255, 255),   RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(0, 0, 128),   RGB(0, 128, 0),
    RGB(128, 0, 0),     RGB(0, 128, 128),   RGB(128, 0, 128),   RGB(128, 128, 0), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0),
};

// The row number is the object id, so the order must follow the CLR_ object constants. The name is
// also the key in the ini file: renaming a row loses the user's stored choice for it.
clr_object clr_object_tab[CLR_OBJECT_COUNT] = {
    {"Active Module", 2, 2, 2, 2},
    {"Application Workspace", 17, 17, 17, 17},
    {"Area Marquis", 0, 0, 0, 0},
    {"Comments", 9, 9, 9, 9},
    {"Drawing Sheet Border", 11, 11, 11, 11},
    {"Grid & Guide Lines", 15, 15, 15, 15},
    {"Groups", 8, 8, 8, 8},
    {"Illegal Characters", 4, 4, 4, 4},
    {"Inactive Module", 5, 5, 5, 5},
    {"Mega/Macrofunctions", 10, 10, 10, 10},
    {"Messages (Error)", 4, 4, 4, 4},
    {"Message (Info)", 9, 9, 9, 9},
    {"Messages (Warning)", 2, 2, 2, 2},
    {"Nodes & Connection Dots", 0, 0, 0, 0},
    {"Predefined Functions", 12, 12, 12, 12},
    {"Reserved Identifiers", 10, 10, 10, 10},
    {"Reserved Keywords", 8, 8, 8, 8},
    {"Resource Assignments", 12, 12, 12, 12},
    {"State Machine Nodes", 11, 11, 11, 11},
    {"Strings", 9, 9, 9, 9},
    {"Symbol Name & Border", 11, 11, 11, 11},
    {"Symbol Pinstub Names", 2, 2, 2, 2},
    {"Text", 18, 18, 18, 18},
    {"Waveform Separator", 2, 2, 2, 2},
    {"Window Background", 16, 16, 16, 16},
};

int clr_w_init_done = 0;
HWND clr_mdi_frame_window = nullptr;
HINSTANCE clr_current_instance = nullptr;

namespace {

constexpr msg_id kUnknownObject = 0x493C0003;  // I/60/3

// Whether palette ids 16..18 follow the system colours yet.  Tools may draw
// before the frame's start-up call; they then get the system colours without
// the ini file being touched.
bool color_tab_ready = false;

// Sets up the system colours only and leaves clr_w_init_done at 0, so the later start-up call
// still reads the ini file.
void ensure_color_tab() {
  if (!color_tab_ready) clr_w_dlg_init_color_tab();
}

int red(COLORREF c) { return GetRValue(c); }
int green(COLORREF c) { return GetGValue(c); }
int blue(COLORREF c) { return GetBValue(c); }

// The green or red term of the distance: four times the squared difference,
// which first counts four times when the channel is 0 in one colour only.
long weighted_term(int a, int b) {
  long d = b - a;
  // Makes a channel that is off stand far apart from one that is on: 0 to 128 gives 4 * 512 * 512
  // = 1048576, while 64 to 192, the same step, gives 4 * 128 * 128 = 65536.
  if (d != 0 && (a == 0 || b == 0)) d *= 4;
  return 4 * d * d;
}

int zero_channels(COLORREF c) { return (red(c) == 0) + (green(c) == 0) + (blue(c) == 0); }

// A channel for the same-hue test: 255 counts as 256.
long intensity(int value) { return value == 255 ? 256 : value; }

// Whether every channel of a is at most b's and a's share of b is the same
// in all three channels.
bool scaled_down(COLORREF a, COLORREF b) {
  // Counting 255 as 256 keeps the shares even: dark grey against white gives 128 * 256 / 256 = 128
  // in each channel.
  const long as[3] = {intensity(red(a)), intensity(green(a)), intensity(blue(a))};
  const long bs[3] = {intensity(red(b)), intensity(green(b)), intensity(blue(b))};
  long q[3];
  for (int i = 0; i < 3; ++i) {
    if (as[i] > bs[i]) return false;
    // A zero divisor becomes 1; a's channel is then 0 too, having passed the test above, so the
    // share is 0.
    q[i] = as[i] * 256 / (bs[i] != 0 ? bs[i] : 1);
  }
  return q[0] == q[1] && q[1] == q[2];
}

bool hue_ok(COLORREF c, COLORREF back_a, COLORREF back_b, int allow_same_hue) {
  return allow_same_hue != 0 || (!clr_only_differ_intensity(c, back_a) && !clr_only_differ_intensity(c, back_b));
}

// The candidate that is nearest to the wanted colour and, among those as
// near, nearest to both backgrounds; -1 when every candidate was skipped.
int best_candidate(COLORREF wanted, COLORREF back_a, COLORREF back_b, int allow_same_hue) {
  int best = -1;
  long best_d1 = 0, best_d2 = 0;
  for (int id = 0; id < CLR_FIXED_COLORS; ++id) {
    const COLORREF c = clr_color_array[id];
    // A candidate equal to either background would be invisible there, so it is out however near
    // it is to the wanted colour.
    if (c == back_a || c == back_b || !hue_ok(c, back_a, back_b, allow_same_hue)) continue;
    const long d1 = clr_w_distance(c, wanted);
    const long d2 = clr_w_distance(c, back_a) + clr_w_distance(c, back_b);
    if (best < 0 || (d1 <= best_d1 && d2 < best_d2)) best = id, best_d1 = d1, best_d2 = d2;
  }
  return best;
}

// Compares with four palette entries only, so another grey such as RGB(64, 64, 64) does not count.
// Draw colours come from the palette, where the system entries are copies of fixed colours.
bool is_grey_scale(COLORREF c) {
  return c == clr_color_array[CLR_ID_BLACK] || c == clr_color_array[CLR_ID_WHITE] ||
         c == clr_color_array[CLR_ID_DARK_GRAY] || c == clr_color_array[CLR_ID_LIGHT_GRAY];
}

COLORREF draw_color(int object) { return clr_w_dlg_get_color(clr_object_tab[object].draw_color_id); }

// The saved id of one object from the ini file; an absent or bad value is
// replaced by the default, which is written back.
void read_object(clr_object& object) {
  // The default goes in first, so the branch that rejects the value has only the ini file left to
  // correct.
  object.saved_color_id = object.default_color_id;
  const char* value = ge_get_app_cfg(CLR_INI_SECTION, object.name);
  const long id = value != nullptr ? std::strtol(value, nullptr, 10) : -1;
  if (value != nullptr && id >= 0 && id < CLR_PALETTE_SIZE) {
    object.saved_color_id = static_cast<std::uint16_t>(id);
  } else {
    char text[16];
    std::snprintf(text, sizeof text, "%d", object.default_color_id);
    ge_put_app_cfg(CLR_INI_SECTION, object.name, text);
  }
  // The draw id is still the old one here; clr_w_dlg_init_object_tab updates the draw ids once,
  // after the last object.
  object.working_color_id = object.saved_color_id;
}

}  // namespace

// --- Palette ---------------------------------------------------------------------------------------------

COLORREF clr_w_dlg_get_color(int color_id) {
  return color_id >= 0 && color_id < CLR_PALETTE_SIZE ? clr_color_array[color_id] : RGB(0, 0, 0);
}

// Plain offset without a range check: the caller must know that the id is that of a colour button.
int clr_w_dlg_get_clrid_from_dlgid(int dlgid) { return dlgid - CLR_DLG_FIRST_COLOR_BUTTON; }
int clr_w_dlg_get_dlgid_from_clrid(int color_id) { return color_id + CLR_DLG_FIRST_COLOR_BUTTON; }

// A weighted sum of squares, meant for comparing and not as a length. Black to blue is 255 * 255 =
// 65025, but black to red is 4 * 1020 * 1020 = 4161600. The order of the two colours does not
// matter.
long clr_w_distance(COLORREF a, COLORREF b) {
  const long d_blue = blue(b) - blue(a);
  return d_blue * d_blue + weighted_term(green(a), green(b)) + weighted_term(red(a), red(b));
}

int clr_w_get_nearest_color_id(COLORREF color) {
  int best = 0;
  for (int id = 1; id < CLR_FIXED_COLORS; ++id) {
    // The strict comparison keeps the lowest id when two colours are equally near.
    if (clr_w_distance(clr_color_array[id], color) < clr_w_distance(clr_color_array[best], color)) best = id;
  }
  return best;
}

COLORREF clr_w_get_nearest_color(COLORREF color) { return clr_color_array[clr_w_get_nearest_color_id(color)]; }

int clr_only_differ_intensity(COLORREF a, COLORREF b) {
  // Black has no hue to compare, so it never counts as a darker shade of another colour.
  if (a == RGB(0, 0, 0) || b == RGB(0, 0, 0) || zero_channels(a) != zero_channels(b)) return 0;
  return scaled_down(a, b) || scaled_down(b, a) ? 1 : 0;
}

// Keeps the wanted id, even a system one, as long as it shows on both backgrounds. White wanted on
// white becomes light grey, at 3969 + 15876 + 15876 = 35721, ahead of yellow at 65025. If no
// candidate is left, the wanted id comes back unchanged.
int clr_w_pick_best_color_id(int color_id, COLORREF back_a, COLORREF back_b, int allow_same_hue) {
  const COLORREF wanted = clr_w_dlg_get_color(color_id);
  if (wanted != back_a && wanted != back_b && hue_ok(wanted, back_a, back_b, allow_same_hue)) return color_id;
  const int best = best_candidate(wanted, back_a, back_b, allow_same_hue);
  return best >= 0 ? best : color_id;
}

void clr_w_update_colors() {
  const COLORREF back = clr_w_dlg_get_color(clr_object_tab[CLR_WINDOW_BACKGROUND].working_color_id);
  // All draw ids are set before any is adjusted, because the active module is compared with the
  // inactive one, whose row comes later and would still hold its previous colour.
  for (clr_object& object : clr_object_tab) object.draw_color_id = object.working_color_id;
  for (int i = 0; i < CLR_OBJECT_COUNT; ++i) {
    clr_object& object = clr_object_tab[i];
    int id = object.working_color_id;
    // These two are drawn as chosen; the background compared with itself would always be replaced.
    if (i == CLR_APPLICATION_WORKSPACE || i == CLR_WINDOW_BACKGROUND) continue;
    // If both module colours are the same, the active one gives way here, and the inactive one,
    // checked later against that result, can keep its choice.
    if (i == CLR_ACTIVE_MODULE) id = clr_w_pick_best_color_id(id, back, draw_color(CLR_INACTIVE_MODULE), 1);
    else if (i == CLR_INACTIVE_MODULE) id = clr_w_pick_best_color_id(id, back, draw_color(CLR_ACTIVE_MODULE), 1);
    else id = clr_w_pick_best_color_id(id, back, back, 1);
    // Only the draw id changes, so the user's choice returns once a different background lets it
    // show.
    object.draw_color_id = static_cast<std::uint16_t>(id);
  }
}

// --- Initialisation --------------------------------------------------------------------------------------

void clr_w_dlg_init_color_tab() {
  color_tab_ready = true;
  // Rounding to a fixed colour lets the later tests for equal colours and greys work on system
  // entries too.
  clr_color_array[CLR_SYS_WINDOW_ID] = clr_w_get_nearest_color(GetSysColor(COLOR_WINDOW));
  clr_color_array[CLR_SYS_WORKSPACE_ID] = clr_w_get_nearest_color(GetSysColor(COLOR_APPWORKSPACE));
  clr_color_array[CLR_SYS_TEXT_ID] = clr_w_get_nearest_color(GetSysColor(COLOR_WINDOWTEXT));
  clr_w_update_colors();
}

void clr_w_dlg_init_object_tab(int reset) {
  for (clr_object& object : clr_object_tab) {
    // A reset changes the tables in memory only and leaves the ini file as it is.
    if (reset != 0) {
      object.saved_color_id = object.working_color_id = object.default_color_id;
    } else {
      read_object(object);
    }
  }
  clr_w_update_colors();
}

void clr_w_dlg_init() {
  if (clr_w_init_done != 0) return;
  clr_w_init_done = 1;
  clr_w_dlg_init_color_tab();
  clr_w_dlg_init_object_tab(0);
}

void clr_c_sys_init() { clr_w_dlg_init(); }

int clr_c_sys_color_change() {
  // After the first call only the system entries are read again, so choices applied but not yet
  // saved survive a system colour change.
  if (clr_w_init_done == 0) clr_w_dlg_init();
  else clr_w_dlg_init_color_tab();
  return 1;
}

void clr_c_sys_end() {}

// --- What tools ask for ----------------------------------------------------------------------------------

COLORREF clr_c_sys_get_color(HDC dc, int object) {
  ensure_color_tab();
  if (object < 0 || object >= CLR_OBJECT_COUNT) {
    clr_register_string_table();
    msg_msg(0, kUnknownObject, object);
    return RGB(0, 0, 0);
  }
  const COLORREF color = draw_color(object);
  if (dc == nullptr) return color;
  switch (GetDeviceCaps(dc, TECHNOLOGY)) {
    case DT_RASDISPLAY: return GetNearestColor(dc, color);
    // Printer output is black on white whatever the palette says, so pale colours do not get lost
    // on paper.
    case DT_RASPRINTER: return object == CLR_WINDOW_BACKGROUND ? RGB(255, 255, 255) : RGB(0, 0, 0);
    default: return color;
  }
}

COLORREF clr_c_get_xor_color(COLORREF a, COLORREF b) {
  const COLORREF dark = clr_color_array[CLR_ID_DARK_GRAY];
  const COLORREF light = clr_color_array[CLR_ID_LIGHT_GRAY];
  bool x[3] = {(red(a) != 0) != (red(b) != 0), (green(a) != 0) != (green(b) != 0), (blue(a) != 0) != (blue(b) != 0)};
  const auto top = [](COLORREF c) { return std::max({red(c), green(c), blue(c)}); };
  // Splits the palette at its half intensity: 255 and light grey's 192 count as bright, 128 does
  // not.
  bool bright = (top(a) > 128) != (top(b) > 128);
  // The greys have no channel at 0 and would pass for white in the channel test, so they are
  // corrected here and below. Dark grey with white starts with no channel set, is flipped to all
  // three, loses its brightness and ends as light grey.
  if ((a == dark) != (b == dark)) {
    for (bool& v : x) v = !v;
  }
  if (a == dark || a == light) bright = !bright;
  if (b == dark || b == light) bright = !bright;
  const int set = x[0] + x[1] + x[2];
  if (set == 0) return bright ? dark : RGB(0, 0, 0);
  if (set == 3) return bright ? RGB(255, 255, 255) : light;
  const int on = bright ? 255 : 128;
  return RGB(x[0] ? on : 0, x[1] ? on : 0, x[2] ? on : 0);
}

COLORREF clr_w_get_selected_node_color() {
  ensure_color_tab();
  const COLORREF back = draw_color(CLR_WINDOW_BACKGROUND);
  const COLORREF node = draw_color(CLR_NODES_AND_DOTS);
  // Between greys the XOR colour would be another grey, so red is used; the default black nodes on
  // a white window take this path.
  if (is_grey_scale(back) && is_grey_scale(node)) return clr_color_array[CLR_ID_RED];
  const int xor_id = clr_w_get_nearest_color_id(clr_c_get_xor_color(node, RGB(255, 255, 255)));
  // The last argument also rules out mere shades of the background or node colour. A blue node on
  // white gives RGB(128, 128, 0), palette id 13, which passes and is returned.
  return clr_w_dlg_get_color(clr_w_pick_best_color_id(xor_id, back, node, 0));
}
