// The option unit of the command layer: the per-window drawing options
// (line style, text style, rubberbanding, the guideline grid, snap to grid
// and which assignment texts show), read from the ini file when a window is
// made and written back at every change, the line-style pictures of the
// Options menu and the toolbar, and the check marks of the Options menu.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "gedw/main/gedc_internal.h"
#include "gedw/main/gedc_dlg.h"
#include "tlmw/tlm.h"

namespace {

// Indexed by a flag, which callers must first reduce to 0 or 1.
constexpr const char* kOffOn[2] = {"OFF", "ON"};
constexpr int kLineBox = 12, kFaceBox = 10, kSizeBox = 11;
// Six consecutive ids, one for each line style; subtracting the first gives the index, so 16731 is
// index 5, the thick bus.
constexpr UINT kFirstLineCmd = 16726, kLastLineCmd = 16731;
// The order matters: ged_c_opt_init_inst pairs the first four with its ini keys, and
// ged_c_opt_init_menu pairs all five with menu ids. They stand for probes, chips, cliques, logic
// options and parameters.
constexpr int kIspAttrs[5] = {40, 42, 43, 44, 50};

// This unit owns these bitmaps. Their handles also identify the style shown in the toolbar's line
// box, so they must stay alive as long as the box uses them.
HBITMAP toolbar_bmp[GED_LINE_STYLES] = {};

const char* section_of(int editor) { return editor == GED_SYMBOL ? "Symbol Editor" : "Graphic Editor"; }

// A missing key arrives as null and matches neither word, so the default stays in force.
bool is_switch(const char* value, const char* word) { return value != nullptr && strcasecmp(value, word) == 0; }

void put(const char* key, const char* value) { ge_put_app_cfg(ged_c_section(), key, value); }

void repaint() { ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW); }

std::uint16_t module() { return static_cast<std::uint16_t>(ged_module_id); }

// Six pictures of a width and height: white, crossed by a line in the pen
// of each style (the last a thick bus).
void make_pictures(HWND window, int width, int height, HBITMAP* out) {
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  for (int i = 0; i < GED_LINE_STYLES; ++i) {
    // One plane and one bit per pixel make a monochrome bitmap. Where creation fails the slot
    // stays null, and both the deletion and the toolbar lookup pass over it.
    out[i] = CreateBitmap(width, height, 1, 1, nullptr);
    if (out[i] == nullptr) continue;
    HGDIOBJ old = SelectObject(dc, out[i]);
    // The bitmap was created without initial bits, so its contents are undefined until they are
    // painted.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    HPEN pen = i < 5 ? CreatePen(ged_d_line_get_pen_style(ged_dsp_id_current, i), 1, GetSysColor(COLOR_MENUTEXT))
                     : CreatePen(PS_SOLID, 3, GetSysColor(COLOR_MENUTEXT));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, 0, height / 2, nullptr);
    LineTo(dc, width, height / 2);
    // The old pen goes back first, because a GDI object must not be deleted while it is selected
    // into a device context. The bitmap is also taken out below, since it can be selected into
    // just one context at a time.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old);
  }
  // A context made by CreateCompatibleDC is deleted, while one obtained from GetDC is released.
  DeleteDC(dc);
  ReleaseDC(window, screen);
}

void delete_pictures(HBITMAP* pictures) {
  for (int i = 0; i < GED_LINE_STYLES; ++i) {
    if (pictures[i] != nullptr) DeleteObject(pictures[i]);
    // Clearing the slot means a second call finds nothing left to delete.
    pictures[i] = nullptr;
  }
}

// Reverses the split in ged_c_opt_line_style: style 0 with width 1 becomes 5, and style 2 with
// width 0 stays 2.
int line_index(int style, int width) { return style == 0 && width == 1 ? 5 : style; }

void check(HMENU menu, UINT id, bool on) {
  // With MF_BYCOMMAND the search also covers submenus, so callers can pass the menu bar itself.
  if (menu != nullptr) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void toggle_isp(int attr, const char* key) {
  // The display holds the current state; the ini file gets the new one so that the next window
  // starts with it.
  const int on = ged_d_text_get_isp_flag(ged_dsp_id_current, attr) != 0 ? 0 : 1;
  ged_d_text_set_isp_flag(ged_dsp_id_current, attr, on);
  put(key, kOffOn[on]);
  repaint();
}

}  // namespace

// --- Reading the options --------------------------------------------------------------------------

bool ged_c_opt_parse_line_style(const char* value, int* style, int* width) {
  // The results go into locals first, so a refused value leaves the caller's variables unchanged.
  // "0,1" is the bus and "4,0" the last thin style; "5,0" and a lone "3" are refused.
  int s = 0, w = 0;
  if (value == nullptr || std::sscanf(value, "%d,%d", &s, &w) != 2) return false;
  if (s < 0 || s > 4 || w < 0 || w > 1) return false;
  *style = s;
  *width = w;
  return true;
}

bool ged_c_opt_parse_spacing(const char* value, ged_size* size) {
  int x = 0, y = 0;
  if (value == nullptr || std::sscanf(value, "%d,%d", &x, &y) != 2) return false;
  // Both distances must lie in 1 to 999, so "0,10" is refused and *size keeps its value.
  if (x < 1 || x > 999 || y < 1 || y > 999) return false;
  *size = ged_size{x, y};
  return true;
}

// Reads two forms. "Arial,8" names a font: the result is 0 and font_string is filled. A plain
// number is a text style: the result is that number and font_string stays empty. A null value is
// read as "Arial,8".
int ged_c_opt_parse_text_size(const char* value, std::string* font_string) {
  const std::string text = value != nullptr ? value : "Arial,8";
  font_string->clear();
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    const std::string face = text.substr(0, comma);
    std::string size = text.substr(comma + 1);
    // For a value like "Arial," a size is fetched so that the lookup below has something to test;
    // the stored text itself is not altered.
    if (size.empty()) {
      char builtin_size[GED_FONT_STRING_SIZE] = "";
      ged_d_text_convert_font("", 1, nullptr, builtin_size);
      size = builtin_size;
    }
    const char* known = ged_d_text_get_font_facename(face.c_str());
    // An unknown face falls back to style 1 with an empty font string.
    if (known == nullptr) return 1;
    *font_string = ged_d_text_get_font_size(known, size.c_str()) != nullptr ? text : face;
    // Leaves room for the terminating null in a buffer of GED_FONT_STRING_SIZE characters.
    if (font_string->size() >= GED_FONT_STRING_SIZE) font_string->resize(GED_FONT_STRING_SIZE - 1);
    return 0;
  }
  int index = 1;
  if (std::sscanf(text.c_str(), "%d", &index) != 1) index = 1;
  // Styles 0 to 2 are accepted: "2" gives 2, while "7", "-1" and text that is no number give 1.
  return index < 0 || index > 2 ? 1 : index;
}

// Needs inst->editor and inst->dsp_id to be set already: the first picks the ini section, the
// second receives the display settings. The same inst is returned.
ged_inst* ged_c_opt_init_inst(ged_inst* inst) {
  const char* section = section_of(inst->editor);
  inst->rub_flag = 1;
  if (is_switch(ge_get_app_cfg(section, "RUBBERBANDING"), "OFF")) inst->rub_flag = ged_rub_flag = 0;
  inst->line_style = inst->line_width = 0;
  int style = 0, width = 0;
  // A missing or refused value leaves the instance at style 0, width 0 and the globals as they
  // were.
  if (ged_c_opt_parse_line_style(ge_get_app_cfg(section, "LINE_STYLE"), &style, &width)) {
    inst->line_style = ged_line_style = style;
    inst->line_width = ged_line_width = width;
  }
  std::string font;
  inst->text_style = ged_c_opt_parse_text_size(ge_get_app_cfg(section, "TEXT_SIZE"), &font);
  // When a font is named, the result is 0 with a filled font string, and the global style number
  // is left alone.
  if (inst->text_style != 0 || font.empty()) ged_text_style = inst->text_style;
  std::snprintf(inst->font_string, sizeof inst->font_string, "%s", font.c_str());
  std::snprintf(ged_font_string, sizeof ged_font_string, "%s", font.c_str());
  const ged_dsp_id d = inst->dsp_id;
  if (is_switch(ge_get_app_cfg(section, "SHOW_GUIDELINES"), "ON")) ged_d_grid_set_flag(d, 1);
  ged_size spacing{10, 10};
  if (ged_c_opt_parse_spacing(ge_get_app_cfg(section, "GUIDELINE_SPACING"), &spacing)) ged_d_grid_set_grid_size(d, spacing);
  if (inst->editor == GED_SYMBOL) {
    // The unit mode runs opposite to the ini word: mode 0 snaps, so "OFF" sets mode 1.
    // ged_c_opt_units_toggle writes it by the same rule.
    if (is_switch(ge_get_app_cfg(section, "SNAP_TO_GRID"), "OFF")) ged_d_map_set_unit_mode(d, 1);
  } else {
    // The order must match the first four entries of kIspAttrs. The fifth, the parameters, is read
    // below for both editors.
    const char* keys[4] = {"SHOW_PROBES", "SHOW_CHIPS", "SHOW_CLIQUES", "SHOW_LOGIC_OPTIONS"};
    for (int i = 0; i < 4; ++i)
      if (is_switch(ge_get_app_cfg(section, keys[i]), "OFF")) ged_d_text_set_isp_flag(d, kIspAttrs[i], 0);
  }
  if (is_switch(ge_get_app_cfg(section, "SHOW_PARAMETERS"), "OFF")) ged_d_text_set_isp_flag(d, 50, 0);
  return inst;
}

// --- Line-style pictures ----------------------------------------------------------------------------

void ged_c_opt_create_line_menu(HWND window, HBITMAP* bitmaps) {
  // The array must hold GED_LINE_STYLES handles. They belong to the caller, who gives them back
  // through ged_c_opt_delete_line_menu.
  make_pictures(window, 4 * GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYCAPTION), bitmaps);
}

void ged_c_opt_delete_line_menu(HBITMAP* bitmaps) { delete_pictures(bitmaps); }

// Overwrites the slots of toolbar_bmp, so earlier pictures must be deleted before this is called
// again.
void ged_c_opt_create_tb_line_menu(HWND window) { make_pictures(window, 60, 15, toolbar_bmp); }

void ged_c_opt_delete_tb_line_menu() { delete_pictures(toolbar_bmp); }

void ged_c_opt_update_tb_line_menu(std::uint16_t module_id) {
  // The bus comes second in the box, right after the thin solid line, so a position in the box is
  // not a style index. That is why the shown style is found by its bitmap handle.
  for (int index : {0, 5, 1, 2, 3, 4}) tlm_api_add_cbox_bitmap(module_id, kLineBox, toolbar_bmp[index]);
}

void ged_c_opt_select_tb_line_item(std::int16_t module_id, int index) {
  if (index < 0 || index >= GED_LINE_STYLES) return;
  tlm_api_set_cbox_default_bitmap(static_cast<std::uint16_t>(module_id), kLineBox, toolbar_bmp[index]);
}

int ged_c_opt_get_tb_line_style() {
  // Compares handles, not pictures. The null test keeps an empty box from matching a slot whose
  // bitmap could not be made; -1 means no style was found.
  HBITMAP shown = tlm_api_get_cbox_default_bitmap(module(), kLineBox);
  for (int i = 0; i < GED_LINE_STYLES; ++i)
    if (shown != nullptr && shown == toolbar_bmp[i]) return i;
  return -1;
}

// --- Line and text styles ----------------------------------------------------------------------------

void ged_c_opt_line_style(int index) {
  // Index 5 is the bus, kept as style 0 with width 1; the others are their own style with width 0.
  // The index is not checked here, so callers must pass 0 to 5.
  const int style = index == 5 ? 0 : index;
  const int width = index == 5 ? 1 : 0;
  const bool area = gio_db_get_ins_sel_point(ged_db_id, nullptr) == 5;
  // A result of 1 makes the choice the default for later lines and writes it to the ini file, for
  // example "0,1" for the bus. With another result the drawing is brought up to date below and the
  // default stays as it was.
  if (ged_o_line_set_style(style, width, area ? 1 : 0) == 1) {
    ged_line_style = style;
    ged_line_width = width;
    char value[32];
    std::snprintf(value, sizeof value, "%d,%d", style, width);
    put("LINE_STYLE", value);
    return;
  }
  ged_o_line_merge(0);
  if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  if (area) {
    // The area selection is dropped and defined anew after the merge, and before the paint so that
    // the screen shows the final state.
    ged_o_obj_clear_selections(0, 0);
    ged_o_area_define();
  }
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_obj_save_last_command();
}

void ged_c_opt_toolbar_line_style() {
  const int index = ged_c_opt_get_tb_line_style();
  // The lookup gives -1 when the box matches no picture, and ged_c_opt_line_style does not test
  // for that.
  ged_u_err_must(ged_err_id_current, index >= 0, GED_ST_INTERNAL_COMMAND,
                 "ged_c_opt_toolbar_line_style: the line box shows no line style");
  ged_c_opt_line_style(index);
}

void ged_c_opt_menu_line_style(UINT command) {
  ged_u_err_must(ged_err_id_current, command >= kFirstLineCmd && command <= kLastLineCmd, GED_ST_INTERNAL_COMMAND,
                 "ged_c_opt_menu_line_style: no such line style");
  // 16729 gives index 3.
  const int index = static_cast<int>(command - kFirstLineCmd);
  ged_c_opt_line_style(index);
  // A choice from the menu has to be copied into the toolbar's line box; one made in the box is
  // already shown there.
  ged_c_opt_select_tb_line_item(ged_module_id, index);
}

void ged_c_opt_text_style_change(const char* face, const char* size) {
  const int kind = gio_db_get_ins_sel_point(ged_db_id, nullptr);
  int unchanged = 1;
  // Kinds 1, 5 and 6 try the change on the selection. For the other kinds the result stays 1, and
  // the choice becomes the default instead.
  if (kind == 1 || kind == 5 || kind == 6) unchanged = ged_o_text_set_style(face, size);
  if (unchanged == 1) {
    // A default needs both a face and a size; with either one missing, nothing is stored.
    if (face != nullptr && face[0] != '\0' && size != nullptr && size[0] != '\0') {
      ged_text_style = ged_d_text_conv_font_string(face, size, ged_font_string);
      // The conversion leaves the font string empty for a numbered style. The ini file then gets
      // the number, otherwise the font string; ged_c_opt_parse_text_size reads both forms back.
      if (ged_font_string[0] != '\0') {
        put("TEXT_SIZE", ged_font_string);
      } else {
        char value[16];
        std::snprintf(value, sizeof value, "%d", ged_text_style);
        put("TEXT_SIZE", value);
      }
    }
    return;
  }
  if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_obj_save_last_command();
}

namespace {

// The text of the first checked item of a range of the frame's menu.
const char* first_checked(UINT first, UINT last, bool sizes) {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  // Returns an empty string rather than null, so the callers can assign the result to a
  // std::string directly.
  if (menu == nullptr) return "";
  for (UINT id = first; id <= last; ++id) {
    if ((GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) == 0) continue;
    const char* text = sizes ? ged_d_text_size_item_to_str(ged_dsp_id_current, id) : ged_d_text_font_item_to_str(id);
    return text != nullptr ? text : "";
  }
  return "";
}

}  // namespace

void ged_c_opt_mn_text_style_change(UINT command) {
  std::string face, size;
  // A menu choice gives one half of the style; the other half is taken from the item checked in
  // the other list.
  if (command >= GED_CMD_FIRST_SIZE_ITEM && command <= GED_CMD_LAST_SIZE_ITEM) {
    const char* s = ged_d_text_size_item_to_str(ged_dsp_id_current, command);
    size = s != nullptr ? s : "";
    face = first_checked(GED_CMD_BUILTIN_FACE_ITEM, GED_CMD_BUILTIN_FACE_ITEM + GED_MAX_FONTFACES, false);
  } else {
    const char* f = ged_d_text_font_item_to_str(command);
    face = f != nullptr ? f : "";
    size = first_checked(GED_CMD_FIRST_SIZE_ITEM, GED_CMD_LAST_SIZE_ITEM, true);
  }
  if (face.empty() && size.empty()) return;
  ged_c_opt_text_style_change(face.c_str(), size.c_str());
  if (!face.empty()) {
    tlm_api_set_cbox_default_string(module(), kFaceBox, face.c_str());
    // The size box depends on the face, since the builtin face has its own sizes, so it is updated
    // after the face box and just when a size is known.
    if (!size.empty())
      ged_d_text_update_tb_font_sizes(module(), strcasecmp(face.c_str(), GED_BUILTIN_FACE) == 0 ? 1 : 0, size.c_str());
  }
}

void ged_c_opt_tb_text_style_change(UINT command) {
  char face_text[GED_FONT_STRING_SIZE] = "", size_text[GED_FONT_STRING_SIZE] = "";
  tlm_api_get_cbox_default_string(module(), kFaceBox, face_text);
  tlm_api_get_cbox_default_string(module(), kSizeBox, size_text);
  // Ends both texts within their buffers, even if a box text fills one completely.
  face_text[GED_FONT_STRING_SIZE - 1] = size_text[GED_FONT_STRING_SIZE - 1] = '\0';
  bool builtin = strcasecmp(face_text, GED_BUILTIN_FACE) == 0;
  const char* known = ged_d_text_get_font_facename(face_text);
  std::string face;
  if (known == nullptr) {
    if (face_text[0] != '\0') {
      // A face that was typed but is not known is reported, and nothing is changed.
      ged_u_err_ask_user(ged_err_id_current, GED_ST_FONT_UNAVAILABLE, face_text);
      return;
    }
    // With a blank face box the face stays empty and just the size is passed on. The style of the
    // selected text then decides which sizes are valid.
    int selected_builtin = 0;
    ged_o_text_get_style(nullptr, nullptr, nullptr, nullptr, &selected_builtin);
    builtin = selected_builtin != 0;
  } else {
    face = known;
  }
  // Runs before the size is looked up, so the update takes place even when that size is then
  // refused.
  if (command == 16757) ged_d_text_update_tb_font_sizes(module(), builtin ? 1 : 0, size_text);
  std::string size;
  const char* known_size = ged_d_text_get_font_size(builtin ? GED_BUILTIN_FACE : face.c_str(), size_text);
  if (known_size == nullptr) {
    // Follows the rule for the face: a blank size is passed on as empty, an unknown one is
    // reported and ends the command.
    if (size_text[0] != '\0') {
      ged_u_err_ask_user(ged_err_id_current, builtin ? GED_ST_BUILTIN_SIZE : GED_ST_FONT_SIZE);
      return;
    }
  } else {
    size = known_size;
  }
  ged_c_opt_text_style_change(face.c_str(), size.c_str());
}

// --- Switches -----------------------------------------------------------------------------------------

void ged_c_opt_grid_toggle() {
  const int on = ged_d_grid_get_flag(ged_dsp_id_current) != 0 ? 0 : 1;
  ged_d_grid_set_flag(ged_dsp_id_current, on);
  put("SHOW_GUIDELINES", kOffOn[on]);
  repaint();
}

void ged_c_opt_rubberband_toggle() {
  const int on = ged_c_obj_get_rub_flag() != 0 ? 0 : 1;
  ged_c_obj_set_rub_flag(on);
  put("RUBBERBANDING", kOffOn[on]);
}

void ged_c_opt_units_toggle() {
  const int mode = ged_d_map_get_unit_mode(ged_dsp_id_current) == 0 ? 1 : 0;
  ged_d_map_set_unit_mode(ged_dsp_id_current, mode);
  // Turning snap off moves mode 0 to 1 and writes "OFF"; turning it on goes back to mode 0 and
  // writes "ON".
  put("SNAP_TO_GRID", kOffOn[mode == 0 ? 1 : 0]);
}

// The number and the key of each switch must agree with the pairing that ged_c_opt_init_inst uses
// when it reads them.
void ged_c_opt_show_probes_toggle() { toggle_isp(40, "SHOW_PROBES"); }
void ged_c_opt_show_chips_toggle() { toggle_isp(42, "SHOW_CHIPS"); }
void ged_c_opt_show_cliques_toggle() { toggle_isp(43, "SHOW_CLIQUES"); }
void ged_c_opt_show_attrib_toggle() { toggle_isp(44, "SHOW_LOGIC_OPTIONS"); }
void ged_c_opt_show_params_toggle() { toggle_isp(50, "SHOW_PARAMETERS"); }

void ged_c_opt_show_all_toggle() {
  bool all = true;
  // If even one of the five is hidden, all are shown; they are hidden just when all are showing.
  // Four on and one off therefore gives five on.
  for (int attr : kIspAttrs) all = all && ged_d_text_get_isp_flag(ged_dsp_id_current, attr) != 0;
  const int on = all ? 0 : 1;
  for (int attr : kIspAttrs) ged_d_text_set_isp_flag(ged_dsp_id_current, attr, on);
  // There is no key for the combined switch, so the five separate ones are written. Setting the
  // flags directly instead of through toggle_isp needs a single repaint.
  for (const char* key : {"SHOW_PROBES", "SHOW_CHIPS", "SHOW_CLIQUES", "SHOW_LOGIC_OPTIONS", "SHOW_PARAMETERS"})
    put(key, kOffOn[on]);
  repaint();
}

void ged_c_opt_grid_size() {
  ged_size spacing = ged_d_grid_get_grid_size(ged_dsp_id_current);
  gio_point asked{spacing.width, spacing.height};
  // With a result other than 1 the grid, the ini file and the screen stay as they are.
  if (ged_w_dlg_get_grid_size(&asked) != 1) return;
  spacing.width = asked.x;
  spacing.height = asked.y;
  ged_d_grid_set_grid_size(ged_dsp_id_current, spacing);
  char value[32];
  std::snprintf(value, sizeof value, "%d,%d", spacing.width, spacing.height);
  put("GUIDELINE_SPACING", value);
  repaint();
}

// --- The Options menu ------------------------------------------------------------------------------------

void ged_c_opt_init_menu(HWND window) {
  if (ged_frame_hwnd == nullptr || ged_dsp_id_current == 0) return;
  HMENU bar = GetMenu(ged_frame_hwnd);
  // The Options menu is found by position, so the offset for this window is added: with an offset
  // of 1 it is submenu 8. Inserting a menu ahead of it means changing the 7.
  HMENU options = bar != nullptr ? GetSubMenu(bar, 7 + ged_c_menu_offset(window)) : nullptr;
  if (options == nullptr) return;
  HMENU fonts = GetSubMenu(options, 0);
  // A font menu with a single item has not been filled yet; once it holds more, the list is not
  // built again.
  if (fonts != nullptr && GetMenuItemCount(fonts) == 1) ged_d_text_update_font_menu(fonts);
  char face[GED_FONT_STRING_SIZE] = "", size[GED_FONT_STRING_SIZE] = "";
  char cur_face[GED_FONT_STRING_SIZE] = "", cur_size[GED_FONT_STRING_SIZE] = "";
  int builtin = 0;
  // When no style is reported for the selection, the current face and size are shown instead. An
  // empty global font string then means the builtin font is current.
  if (!ged_o_text_get_style(face, size, cur_face, cur_size, &builtin)) {
    std::snprintf(face, sizeof face, "%s", cur_face);
    std::snprintf(size, sizeof size, "%s", cur_size);
    builtin = ged_font_string[0] == '\0' ? 1 : 0;
  }
  if (fonts != nullptr) ged_d_text_check_font_menu(fonts, face);
  if (HMENU sizes = GetSubMenu(options, 1); sizes != nullptr)
    ged_d_text_check_size_menu(ged_dsp_id_current, sizes, face, size, builtin);
  const int kind = gio_db_get_ins_sel_point(ged_db_id, nullptr);
  // While a text is being typed or partly selected, its font and size cannot be chosen from this
  // menu.
  const UINT text_state = kind == 3 || kind == 4 ? MF_GRAYED : MF_ENABLED;
  EnableMenuItem(options, 0, MF_BYPOSITION | text_state);
  EnableMenuItem(options, 1, MF_BYPOSITION | text_state);
  // Style 7 means there is no single style to show, and then none of the six line items is
  // checked.
  int style = 7, width = 0, sel_style = 7, sel_width = 0;
  const bool lines = ged_o_line_get_style(&style, &width, &sel_style, &sel_width) != 0;
  int show_style = lines ? sel_style : ged_line_style;
  int show_width = lines ? sel_width : ged_line_width;
  for (UINT id = kFirstLineCmd; id <= kLastLineCmd; ++id) {
    const int index = static_cast<int>(id - kFirstLineCmd);
    // With MF_BITMAP the text argument carries a bitmap handle. Modifying an item also resets its
    // check mark, so the mark has to be set afterwards.
    ModifyMenu(bar, id, MF_BYCOMMAND | MF_BITMAP, id,
               reinterpret_cast<LPCSTR>(ged_line_style_bmp[index]));
    // Style 0 with width 1 checks just 16731, and style 2 with width 0 just 16728.
    const bool on = show_style != 7 && line_index(show_style, show_width) == index &&
                    (index != 0 || show_width == 0);
    check(bar, id, on);
  }
  check(bar, 16739, ged_c_obj_get_rub_flag() != 0);
  // Both editors snap while the unit mode is 0, and both show it.
  check(bar, 16752, ged_d_map_get_unit_mode(ged_dsp_id_current) == 0);
  if (ged_editor == GED_SYMBOL) {
    check(bar, 16745, ged_d_text_get_isp_flag(ged_dsp_id_current, 50) != 0);
  } else {
    bool all = true;
    // Paired with kIspAttrs by position. 16744 is left out because it is the combined switch, so
    // attribute 50 belongs to 16745.
    const UINT ids[5] = {16740, 16741, 16742, 16743, 16745};
    for (int i = 0; i < 5; ++i) {
      const bool on = ged_d_text_get_isp_flag(ged_dsp_id_current, kIspAttrs[i]) != 0;
      all = all && on;
      check(bar, ids[i], on);
    }
    // This mark is worked out from the five flags rather than stored, by the same test that
    // ged_c_opt_show_all_toggle uses.
    check(bar, 16744, all);
  }
  check(bar, 16753, ged_d_grid_get_flag(ged_dsp_id_current) != 0);
}

// --- Commands ---------------------------------------------------------------------------------------------

bool ged_c_opt_command(UINT id) {
  // The result tells the caller whether the id belongs to this unit; true does not mean that an
  // option was changed. Ranges are tested before the single ids.
  if (id >= kFirstLineCmd && id <= kLastLineCmd) {
    ged_c_opt_menu_line_style(id);
    return true;
  }
  if ((id >= GED_CMD_FIRST_SIZE_ITEM && id <= GED_CMD_LAST_SIZE_ITEM) ||
      (id >= GED_CMD_BUILTIN_FACE_ITEM && id <= GED_CMD_BUILTIN_FACE_ITEM + GED_MAX_FONTFACES)) {
    ged_c_opt_mn_text_style_change(id);
    return true;
  }
  switch (id) {
    case 16739: ged_c_opt_rubberband_toggle(); return true;
    case 16740: ged_c_opt_show_probes_toggle(); return true;
    case 16741: ged_c_opt_show_chips_toggle(); return true;
    case 16742: ged_c_opt_show_cliques_toggle(); return true;
    case 16743: ged_c_opt_show_attrib_toggle(); return true;
    case 16744: ged_c_opt_show_all_toggle(); return true;
    case 16745: ged_c_opt_show_params_toggle(); return true;
    case 16752: ged_c_opt_units_toggle(); return true;
    case 16753: ged_c_opt_grid_toggle(); return true;
    case 16754: ged_c_opt_grid_size(); return true;
    case 16755: ged_c_opt_toolbar_line_style(); return true;
    case 16756:
    case 16757: ged_c_opt_tb_text_style_change(id); return true;
    case 16902:
      // 16902 asks for rubberbanding on and 16903 for off. Each toggles just when the state
      // differs, so repeating one changes nothing and does not write the ini file again.
      if (ged_c_obj_get_rub_flag() == 0) ged_c_opt_rubberband_toggle();
      return true;
    case 16903:
      if (ged_c_obj_get_rub_flag() != 0) ged_c_opt_rubberband_toggle();
      return true;
    default: return false;
  }
}
