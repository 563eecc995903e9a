// The Symbol Editor's module entry: attributes, the toolbar, combo-box and
// palette tables, the menus and the string table of its message boxes.

#include "sedw/sed.h"

#include "gedw/main/gedc.h"
#include "genlib/ge_string.h"
#include "mw/mw_resource.h"

namespace {

constexpr std::uint32_t kCommand = 0x111;  // WM_COMMAND
constexpr int kSymbolEditor = 1;

// qls-string-table: module=46
const MwStringEntry kSedStrings[] = {
    {0, "Symbol Editor"},
    {1, "SED"},
    {2, "\1ISED 2\2%s"},
    {3, "\1SSED 3\2%s"},
    {4, "\1HSED 4\2%s"},
    {5, "\1QSED 5\2%s"},
    {6, "\1CSED 6\2%s"},
    {7, "\1PSED 7\2%s"},
    {8, "\1NSED 8\2%s"},
    {9, "\1YSED 9\2%s"},
};

}  // namespace

#define SED_BUTTON(id, bitmap, keyword, toggle) \
  tlm_tool_desc { id, bitmap, keyword, toggle, kCommand, id, 0 }

const tlm_tool_desc sed_buttons[] = {
    SED_BUTTON(0x4110, "undo", "SED Edit Undo", 0),
    SED_BUTTON(0x4111, "cut", "SED Edit Cut", 0),
    SED_BUTTON(0x4112, "copy", "SED Edit Copy", 0),
    SED_BUTTON(0x4113, "paste", "SED Edit Paste", 0),
    SED_BUTTON(0x410b, "fprint", "SED File Print", 0),
    SED_BUTTON(0x4139, "find_text", "SED Utilities Find Text...", 0),
    SED_BUTTON(0x4300, "find_fled", "SED Utilities Find Node in Floorplan", 0),
    SED_BUTTON(0x4146, "replace", "SED Utilities Search & Replace...", 0),
    SED_BUTTON(0x4140, "find_node", "SED Utilities Find Node in Design File", 0),
    SED_BUTTON(0x4170, "snap_grid", "SED Options Snap to Grid", 1),
    SED_BUTTON(0x4116, "fliph", "SED Edit Flip Horizontal", 0),
    SED_BUTTON(0x4117, "flipv", "SED Edit Flip Vertical", 0),
    tlm_tool_desc{},
};

const tlm_tool_desc sed_palette[] = {
    SED_BUTTON(0x4200, "selectst", "SED Selection Tool", 1),
    SED_BUTTON(0x4201, "textst", "SED Text Tool", 1),
    SED_BUTTON(0x4202, "vhline", "SED Orthogonal Line Tool", 1),
    SED_BUTTON(0x4203, "dline", "SED Diagonal Line Tool", 1),
    SED_BUTTON(0x4204, "arc", "SED Arc Tool", 1),
    SED_BUTTON(0x4205, "circle", "SED Circle Tool", 1),
    SED_BUTTON(0x4123, "zoom_in", "SED View Zoom In", 0),
    SED_BUTTON(0x4124, "zoom_out", "SED View Zoom Out", 0),
    SED_BUTTON(0x4122, "view_fit", "SED View Fit in Window", 0),
    SED_BUTTON(0x4115, "conn_dot", "GED Edit Toggle Connection Dot", 0),
    SED_BUTTON(0x4206, "rub_on", "GED Rubberband On", 0),
    SED_BUTTON(0x4207, "rub_off", "GED Rubberband Off", 0),
    tlm_tool_desc{},
};

#undef SED_BUTTON

const tlm_cbox_desc sed_combo_boxes[] = {
    {10, 0, "SED Options Font", "Ovanti", {"Ovanti", ""}, 1, 1, kCommand, 0x4175},
    {11, 0, "SED Options Text Size", "10", {"7", "10", "12", ""}, 0, 1, kCommand, 0x4174},
    {12, 1, "SED Options Line Style", "", {""}, 0, 0, kCommand, 0x4173},
    tlm_cbox_desc{},
};

int sed_DllEntry() { return 1; }

int sed_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = 46;
  record->version = 1;
  record->module_type = MAPP_TYPE_EDITOR;
  record->editor_kind = 3;
  record->file_types[0] = 54;
  record->several_copies = 1;
  record->init_priority = 32768;
  record->exit_priority = 32768;
  ge_strncpy(record->menu_text, "Sym&bol Editor", sizeof record->menu_text);
  ge_strncpy(record->prefix, "SED", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "sed", sizeof record->bitmap_name);
  record->toolbar_buttons = sed_buttons;
  record->combo_boxes = sed_combo_boxes;
  record->palette_buttons = sed_palette;
  return 1;
}

int sed_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  MwRegisterStringTable(MwModuleInstance("sed"), kSedStrings);
  ged_c_register_menus(instance, kSymbolEditor);
  ged_c_sys_set_editor_instance(kSymbolEditor, instance);
  ged_c_sys_set_mdi_hwnd(frame, client);
  ged_c_sys_set_module_id(46);
  return 1;
}

HWND sed_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  sed_qls_init(frame, client, instance);
  return ged_c_sys_create_window(kSymbolEditor, 0);
}

int sed_qls_debug() { return 1; }

int sed_qls_get_help_topic(char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return 1;
}
