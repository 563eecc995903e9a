// Module entries of the Graphic Editor ("ged", module 14) and of the
// command layer ("gedmain", module 50), with the Graphic Editor's toolbar,
// combo-box and palette tables.

#include "gedw/main/gedc_internal.h"
#include "genlib/ge_string.h"

namespace {

constexpr std::uint32_t kCommand = 0x111;  // WM_COMMAND

// Clears the whole record before filling it, so fields that are not named here, such as the button
// tables, start out null. A caller that has tables must set them after this call, or they are
// wiped.
void fill_attributes(mapp_attrib_rec* record, std::int16_t id, std::int32_t type, std::int32_t editor_kind,
                     std::int32_t first_file, std::int32_t second_file, int copies, const char* menu, const char* bitmap) {
  *record = mapp_attrib_rec{};
  record->module_id = id;
  record->version = 1;
  record->module_type = type;
  record->editor_kind = editor_kind;
  record->file_types[0] = first_file;
  record->file_types[1] = second_file;
  record->several_copies = copies;
  record->init_priority = 32768;
  record->exit_priority = 32768;
  // The texts are copied with the size of their fields as the limit, so the caller's strings need
  // not outlive the call.
  ge_strncpy(record->menu_text, menu, sizeof record->menu_text);
  ge_strncpy(record->prefix, "GED", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, bitmap, sizeof record->bitmap_name);
}

}  // namespace

// The id is used twice, as the button's own id and as the command sent with WM_COMMAND, so a
// button acts like the menu item with the same number.
#define GED_BUTTON(id, bitmap, keyword, toggle) \
  tlm_tool_desc { id, bitmap, keyword, toggle, kCommand, id, 0 }

// The empty entry at the end marks the end of the table, as no count is handed over with it; new
// buttons go before it.
const tlm_tool_desc ged_buttons[] = {
    GED_BUTTON(0x4101, "def_sym", "GED File Create Default Symbol", 0),
    GED_BUTTON(0x4102, "edit_sym", "GED File Edit Symbol", 0),
    GED_BUTTON(0x4110, "undo", "GED Edit Undo", 0),
    GED_BUTTON(0x4111, "cut", "GED Edit Cut", 0),
    GED_BUTTON(0x4112, "copy", "GED Edit Copy", 0),
    GED_BUTTON(0x4113, "paste", "GED Edit Paste", 0),
    GED_BUTTON(0x4132, "asn_probe", "GED Assign Probe...", 0),
    GED_BUTTON(0x4133, "asn_locat", "GED Assign Pin/LC/Chip...", 0),
    GED_BUTTON(0x4134, "asn_clique", "GED Assign Clique...", 0),
    GED_BUTTON(0x4135, "asn_logic", "GED Assign Logic Options...", 0),
    GED_BUTTON(0x4139, "find_text", "GED Utilities Find Text...", 0),
    GED_BUTTON(0x4140, "find_node", "GED Utilities Find Node in Design File", 0),
    GED_BUTTON(0x4300, "find_fled", "GED Utilities Find Node in Floorplan", 0),
    GED_BUTTON(0x4146, "replace", "GED Utilities Search & Replace...", 0),
    GED_BUTTON(0x4168, "all_asn", "GED Options Show All", 1),
    GED_BUTTON(0x4116, "fliph", "GED Edit Flip Horizontal", 0),
    GED_BUTTON(0x4117, "flipv", "GED Edit Flip Vertical", 0),
    GED_BUTTON(0x410b, "fprint", "GED File Print", 0),
    tlm_tool_desc{},
};

// The six tools come first and are toggles, so that a button can show which tool is active. The
// others are plain commands, several of them with ids from the View and Edit menus. Ends with an
// empty entry too.
const tlm_tool_desc ged_palette[] = {
    GED_BUTTON(0x4200, "selectst", "GED Selection Tool", 1),
    GED_BUTTON(0x4201, "textst", "GED Text Tool", 1),
    GED_BUTTON(0x4202, "vhline", "GED Orthogonal Line Tool", 1),
    GED_BUTTON(0x4203, "dline", "GED Diagonal Line Tool", 1),
    GED_BUTTON(0x4204, "arc", "GED Arc Tool", 1),
    GED_BUTTON(0x4205, "circle", "GED Circle Tool", 1),
    GED_BUTTON(0x4123, "zoom_in", "GED View Zoom In", 0),
    GED_BUTTON(0x4124, "zoom_out", "GED View Zoom Out", 0),
    GED_BUTTON(0x4122, "view_fit", "GED View Fit in Window", 0),
    GED_BUTTON(0x4115, "conn_dot", "GED Edit Toggle Connection Dot", 0),
    GED_BUTTON(0x4206, "rub_on", "GED Rubberband On", 0),
    GED_BUTTON(0x4207, "rub_off", "GED Rubberband Off", 0),
    tlm_tool_desc{},
};

#undef GED_BUTTON

// As with the buttons, the third field is the keyword and the last pair the message and command id
// that a choice sends.
const tlm_cbox_desc ged_combo_boxes[] = {
    {10, 0, "GED Options Font", "Ovanti", {"Ovanti", ""}, 1, 1, kCommand, 0x4175},
    {11, 0, "GED Options Text Size", "10", {"7", "10", "12", ""}, 0, 1, kCommand, 0x4174},
    {12, 1, "GED Options Line Style", "", {""}, 0, 0, kCommand, 0x4173},
    tlm_cbox_desc{},
};

// --- The Graphic Editor -------------------------------------------------------------------------

int ged_DllEntry() { return 1; }

// The record gets pointers to the three tables, which have static lifetime and so stay valid after
// the call.
int ged_qls_attributes(mapp_attrib_rec* record) {
  fill_attributes(record, GED_MODULE_ID, MAPP_TYPE_EDITOR, 2, 9, 75, 1, "&Graphic Editor", "ged");
  record->toolbar_buttons = ged_buttons;
  record->combo_boxes = ged_combo_boxes;
  record->palette_buttons = ged_palette;
  return 1;
}

// Menus, instance, frame windows and module id are all set here, before ged_qls_entry creates a
// window that relies on them.
int ged_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  ged_c_register_menus(instance, GED_GRAPHIC);
  ged_c_sys_set_editor_instance(GED_GRAPHIC, instance);
  ged_c_sys_set_mdi_hwnd(frame, client);
  ged_c_sys_set_module_id(GED_MODULE_ID);
  return 1;
}

HWND ged_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  // Runs the set-up again, so the entry also works if the shell has not called ged_qls_init
  // itself; the menus are not registered a second time.
  ged_qls_init(frame, client, instance);
  return ged_c_sys_create_window(GED_GRAPHIC, 0);
}

int ged_qls_debug() { return 1; }

int ged_qls_get_help_topic(char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return 1;
}

// --- The command layer ------------------------------------------------------------------------------

int gedmain_DllEntry() { return 1; }

// A library has no menu text, bitmap or file types of its own, and its tables stay null.
int gedmain_qls_attributes(mapp_attrib_rec* record) {
  fill_attributes(record, 50, MAPP_TYPE_LIBRARY, 0, 0, 0, 0, "", "");
  return 1;
}

int gedmain_qls_init(HWND, HWND client, HINSTANCE instance) {
  // Set first because ged_c_proc_set_cursor loads the ged_ cursors from this instance, the same
  // one they are registered for in the next step.
  ged_main_instance = instance;
  ged_c_register_resources(instance);
  // In command line mode ged_c_sys_init is left out, while the instance and the cursors are still
  // set up.
  if (!ge_in_command_line_mode()) ged_c_sys_init(client);
  return 1;
}

int gedmain_qls_exit() {
  ged_c_opt_delete_tb_line_menu();
  ged_w_dlg_end();
  ged_o_isp_end();
  return 1;
}
