// The waveform editor's menus: the module's menu bar and keys, the map from
// every command id to its operation, Find Next and Previous, and the menu
// state (enabled items, check marks, the Undo and Compare texts) set from
// the document each time a menu opens.

#include <cstring>
#include <string>

#include "genlib/ge_search.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_query.h"
#include "mw/mw_menu.h"
#include "mw/mw_resource.h"
#include "mw/mw_rsrc.h"
#include "wedw/wed_edit.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedcmenu";

// The menu below is one flat list. kPopup opens a submenu and the items after it belong to that
// submenu, until an item with kEnd closes the level. After the last Overwrite item, for example,
// the list is back in Edit, where Insert follows. A new last item must take kEnd over from the old
// one.
constexpr UINT kPopup = MF_POPUP;
constexpr UINT kEnd = MF_END;
constexpr UINT kString = MF_STRING;
constexpr MwMenuItemDef kSep{MF_SEPARATOR, 0, nullptr};

// The supervisor messages the menus send the frame.
constexpr UINT kQlsmIsTaskRunning = 1053;
constexpr UINT kQlsmConvertAssignments = 1076;

// The Undo item names the command it would undo, by the document's last command.
constexpr const char* kUndoText[41] = {
    "Undo",
    "End Time",
    "Cut",
    "",
    "",
    "Paste",
    "Delete",
    "Overwrite",
    "Insert",
    "Move",
    "Align to Grid",
    "Repeat",
    "Grow or Shrink",
    "Stitch in Time",
    "Insert Node",
    "Edit Node",
    "Enter Group",
    "Ungroup",
    "Enter Separator",
    "Assign Device",
    "Assign Chip",
    "Assign Timing",
    "Assign Clique",
    "Assign Options",
    "Assign Probe",
    "Assign Connected Pins",
    "Assign Global Device Options",
    "Assign Global Project Parameters",
    "Assign Global Timing",
    "Assign Global Synthesis",
    "Enter Assignments",
    "Replace",
    "",
    "",
    "Change Grid Size",
    "Change Node",
    "Change Group",
    "Sort Names",
    "Enter Text",
    "Clear",
    "Delete",
};

// These two share the numbering of the document's last command, which also indexes kUndoText. They
// don't name edits: wed_c_menu_find_next and the Utilities menu read them to decide what Find Next
// and Find Previous repeat.
constexpr int kLastCmdFind = 32;
constexpr int kLastCmdTransition = 33;

// By command means that Windows searches the submenus too, so the setters below can pass the whole
// menu bar and needn't find the popup that holds an item.
UINT enabled(bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); }
UINT checked(bool on) { return MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED); }

// The window's document and file handle, fetched once at the start of a menu setter and used for
// all its queries.
struct menu_ctx {
  HWND window;
  HMENU bar;
  wed_db_id db_id;
  sca_handle h;
};

// An id of 0 means the window has no hierarchy entry; it is tested first, so the query never
// receives a null one.
bool in_design_tree(HWND window) {
  const std::intptr_t id = wed_c_inst_get_hrw_id(window);
  return id != 0 && hrw_is_in_design_tree(reinterpret_cast<hdb_hid>(id)) != 0;
}

// File type 1 is the one that the symbol, hierarchy, separator and snap rules below treat
// differently.
bool is_wdf(wed_db_id db_id) { return wed_b_inst_get_file_type(db_id) == 1; }

}  // namespace

// --- Resources ---------------------------------------------------------------------------------------

void wed_c_menu_register_resources(HINSTANCE instance) {
  // A menu already present in the module is used as it is. The return also skips the accelerators
  // registered at the end, so both come from the module or both from here.
  if (FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  MwRegisterMenu(instance, "qlsmenu",
                 {{kPopup, 0, "&File"},
                  {kString, 0x4002, "&End Time..."},
                  {kString, 0x4003, "Co&mpare..."},
                  kSep,
                  {kString, 0x400D, "Import Vector &File..."},
                  {kString, 0x400E, "Create Ta&ble File..."},
                  {kString, 0x400C, "Create Default Channel File"},
                  kSep,
                  {kString, 0x4005, "Create Default Symbo&l"},
                  {kString, 0x4007, "Create &Default Include File"},
                  {kString, 0x4006, "Edit S&ymbol"},
                  kSep,
                  {kString, 0x4008, "Hierarchy &Up"},
                  {kString, 0x4009, "Hierarchy Do&wn"},
                  {kString, 0x400A, "&Hierarchy Top"},
                  {kString, 0x400B, "Hierarchy Project &Top"},
                  kSep,
                  {kString, 0x4001, "&Print..."},
                  {kString | kEnd, 0x4000, "P&rint Setup..."},
                  {kPopup, 0, "&Edit"},
                  {kString, 0x4200, "&Undo \tCtrl+Z"},
                  {kString, 0x4201, "Cu&t\tCtrl+X"},
                  {kString, 0x4202, "&Copy\tCtrl+C"},
                  {kString, 0x4203, "&Paste\tCtrl+V"},
                  {kString, 0x4204, "&Delete\tDel"},
                  {kPopup, 0, "&Overwrite"},
                  {kString, 0x4205, "Low (&0)"},
                  {kString, 0x4206, "High (&1)"},
                  {kString, 0x4207, "Undefined (&X)"},
                  {kString, 0x4208, "High Impedance (&Z)"},
                  {kString, 0x4209, "&Invert"},
                  {kString, 0x420A, "&Clock..."},
                  {kString, 0x420B, "Cou&nt Value..."},
                  {kString, 0x420C, "&Group Value..."},
                  {kString | kEnd, 0x420D, "&State Name..."},
                  {kPopup, 0, "&Insert"},
                  {kString, 0x420E, "Low (&0)"},
                  {kString, 0x420F, "High (&1)"},
                  {kString, 0x4210, "Undefined (&X)"},
                  {kString, 0x4211, "High Impedance (&Z)"},
                  {kString, 0x4212, "&Clock..."},
                  {kString, 0x4213, "Cou&nt Value..."},
                  {kString, 0x4214, "&Group Value..."},
                  {kString | kEnd, 0x4215, "&State Name..."},
                  kSep,
                  {kString, 0x4216, "&Align to Grid"},
                  {kString, 0x4217, "&Repeat..."},
                  {kString | kEnd, 0x4218, "&Grow or Shrink..."},
                  {kPopup, 0, "&View"},
                  {kString, 0x4100, "&Fit in Window\tCtrl+W"},
                  {kString, 0x4101, "&Time Range..."},
                  kSep,
                  {kString, 0x4103, "Zoom &In\tCtrl+Space"},
                  {kString, 0x4104, "Zoom &Out\tCtrl+Shift+Space"},
                  {kString, 0x4105, "&Normal Size\tCtrl+1"},
                  {kString | kEnd, 0x4106, "&Maximum Size\tCtrl+2"},
                  {kPopup, 0, "&Node"},
                  {kString, 0x4300, "&Insert Node..."},
                  {kString, 0x4301, "&Edit Node..."},
                  kSep,
                  {kString, 0x4302, "Enter &Group..."},
                  {kString, 0x4303, "&Ungroup"},
                  kSep,
                  {kString, 0x4304, "&Sort Names..."},
                  {kString | kEnd, 0x4305, "Enter Se&parator"},
                  {kPopup, 0, "&Assign"},
                  {kString, 0x4400, "&Device..."},
                  {kString, 0x4401, "&Pin/Location/Chip..."},
                  {kString, 0x4402, "&Timing Requirements..."},
                  {kString, 0x4403, "&Clique..."},
                  {kString, 0x4404, "Logic &Options..."},
                  {kString, 0x4405, "Pro&be..."},
                  {kString, 0x4406, "Co&nnected Pins..."},
                  kSep,
                  {kString, 0x4407, "&Global Project Device Options..."},
                  {kString, 0x4408, "G&lobal Project Parameters..."},
                  {kString, 0x4409, "Global Project Timing &Requirements..."},
                  {kString, 0x4410, "Global Project Logic &Synthesis..."},
                  kSep,
                  {kString, 0x4411, "&Ignore Project Assignments..."},
                  {kString, 0x4412, "Cl&ear Project Assignments..."},
                  {kString, 0x4413, "Bac&k-Annotate Project..."},
                  kSep,
                  {kString | kEnd, 0x4414, "Convert Obsolete Assignment &Format"},
                  {kPopup, 0, "&Utilities"},
                  {kString, 0x4500, "&Go To..."},
                  {kString, 0x4501, "&Edit Time Range..."},
                  kSep,
                  {kString, 0x4502, "&Find Text..."},
                  {kString, 0x4503, "Find &Node in Design File"},
                  {kString, 0x4510, "Find Node in Fl&oorplan"},
                  {kString, 0x4504, "Next &Transition\tRight"},
                  {kString, 0x4505, "Pre&vious Transition\tLeft"},
                  kSep,
                  {kString, 0x4506, "Find Ne&xt"},
                  {kString, 0x4507, "Find &Previous"},
                  {kString, 0x4508, "Find &Last Edit"},
                  kSep,
                  {kString, 0x4509, "Search && &Replace..."},
                  kSep,
                  {kString, 0x450A, "Timing Analysis &Source"},
                  {kString, 0x450B, "Timing Analysis &Destination"},
                  {kString, 0x450C, "Timing Analysis &Cutoff"},
                  {kString, 0x450D, "Anal&yze Timing"},
                  {kString | kEnd, 0x450E, "Cle&ar Timing Analysis Nodes"},
                  {kPopup | kEnd, 0, "&Options"},
                  {kString, 0x4600, "S&nap to Grid"},
                  {kString, 0x4601, "Show &Grid"},
                  {kString | kEnd, 0x4602, "Grid Si&ze..."}});
  // Only these four shortcuts are accelerators. The others shown in the menu texts, such as
  // Ctrl+W, Ctrl+1, Ctrl+Space, Del and the arrows, are handled as key messages by
  // wed_c_proc_accel_keys; changing one means changing its text here and its case there.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'Z', 0x4200},
                          {FVIRTKEY | FCONTROL, 'X', 0x4201},
                          {FVIRTKEY | FCONTROL, 'C', 0x4202},
                          {FVIRTKEY | FCONTROL, 'V', 0x4203}});
}

// --- Commands -----------------------------------------------------------------------------------------

int wed_c_menu_is_command_handled(WPARAM wparam) {
  // The high word of a WM_COMMAND wParam isn't part of the id: Windows sets it to 1 for an
  // accelerator, so Ctrl+X can arrive as 0x00014201 and must still match 0x4201.
  const unsigned id = static_cast<unsigned>(wparam) & 0xFFFF;
  if (id >= 0x4000 && id <= 0x400F) return 1;
  // The list also accepts ids that no item in the menu bar sends, such as 0x4107, 0x4306, 0x4511
  // and the 0x48xx, 0x49xx and 0x51xx groups. 0x4102 is a gap and is refused.
  if (id >= 0x4100 && id <= 0x4107) return id != 0x4102 ? 1 : 0;
  if (id >= 0x4200 && id <= 0x4218) return 1;
  if (id >= 0x4300 && id <= 0x4306) return 1;
  // After 0x4409 the numbering goes on at 0x4410, so 0x440A to 0x440F are not commands. The
  // Utilities ids do use 0x450A to 0x450E.
  if (id >= 0x4400 && id <= 0x4409) return 1;
  if (id >= 0x4410 && id <= 0x4414) return 1;
  if (id >= 0x4500 && id <= 0x450E) return 1;
  if (id == 0x4510 || id == 0x4511) return 1;
  if (id >= 0x4600 && id <= 0x4602) return 1;
  if (id >= 0x4800 && id <= 0x4802) return 1;
  if (id >= 0x4900 && id <= 0x4902) return 1;
  return id == 0x5100 || id == 0x5101 ? 1 : 0;
}

namespace {

// Each of the four run_ functions covers one range of ids, as split by wed_c_menu_command. An id
// without a case does nothing, yet the command still counts as handled.
void run_file(HWND w, unsigned id) {
  switch (id) {
    case 0x4000: wed_c_prt_setup(w); break;
    case 0x4001: wed_c_prt_print(w, 1); break;
    case 0x4002: wed_c_file_end_time(w); break;
    case 0x4003: wed_c_file_compare(w); break;
    case 0x4004: break;
    case 0x4005: wed_c_file_auto_symbol(w); break;
    case 0x4006: wed_c_file_symbol_edit(w); break;
    case 0x4007: wed_c_file_auto_inc(w); break;
    case 0x4008: wed_c_file_hrw_up(w); break;
    case 0x4009: wed_c_file_hrw_down(w); break;
    case 0x400A: wed_c_file_hrw_top(w); break;
    case 0x400B: wed_c_file_hrw_prj_top(w); break;
    case 0x400C: wed_c_file_default_channel(w); break;
    case 0x400D: wed_c_vec_convert_to_scf(w); break;
    case 0x400E: wed_c_vec_convert_scf_to_tbl(w); break;
    case 0x400F: wed_c_prt_print(w, 0); break;
    default: break;
  }
}

void run_view_edit(HWND w, unsigned id) {
  switch (id) {
    case 0x4100: wed_c_view_whole_scf(w, 1); break;
    case 0x4101: wed_c_view_fit_time_range(w, 1); break;
    case 0x4103: wed_c_view_vzoom_in(w, 1); break;
    case 0x4104: wed_c_view_vzoom_out(w, 1); break;
    case 0x4105: wed_c_view_normal_size(w); break;
    case 0x4106: wed_c_view_max_size(w); break;
    case 0x4107: wed_c_view_fit_time_range(w, 0); break;
    case 0x4200: wed_c_edit_undo(w); break;
    case 0x4201: wed_c_edit_cut(w); break;
    case 0x4202: wed_c_edit_copy(w); break;
    case 0x4203: wed_c_edit_paste(w); break;
    case 0x4204: wed_c_edit_delete(w); break;
    case 0x4205:
    case 0x4206:
    case 0x4207:
    // The distance from the first id is the value to write: 0x4205 gives 0 for low, 0x4206 gives 1
    // for high, 0x4207 gives 2 for undefined and 0x4208 gives 3 for high impedance. The four ids
    // must therefore stay adjacent and in this order.
    case 0x4208: wed_c_edit_overwrite_waveform(w, static_cast<int>(id - 0x4205)); break;
    case 0x4209: wed_c_edit_overwrite_invert(w); break;
    // The first flag is 1 to overwrite and 0 to insert, the second 1 for a count and 0 for a
    // clock. So 0x420B passes 1, 1 and the Insert menu's clock, 0x4212, passes 0, 0.
    case 0x420A: wed_c_edit_insert_overwrite_count_clock(w, 1, 0); break;
    case 0x420B: wed_c_edit_insert_overwrite_count_clock(w, 1, 1); break;
    case 0x420C: wed_c_edit_insert_overwrite_group(w, 1); break;
    case 0x420D: wed_c_edit_insert_overwrite_machine(w, 1); break;
    case 0x420E:
    case 0x420F:
    case 0x4210:
    // Same scheme as for overwriting, counted from 0x420E: 0x4211 gives 3, high impedance.
    case 0x4211: wed_c_edit_insert_waveform(w, static_cast<int>(id - 0x420E)); break;
    case 0x4212: wed_c_edit_insert_overwrite_count_clock(w, 0, 0); break;
    case 0x4213: wed_c_edit_insert_overwrite_count_clock(w, 0, 1); break;
    case 0x4214: wed_c_edit_insert_overwrite_group(w, 0); break;
    case 0x4215: wed_c_edit_insert_overwrite_machine(w, 0); break;
    case 0x4216: wed_c_edit_align_grid(w); break;
    case 0x4217: wed_c_edit_repeat(w); break;
    case 0x4218: wed_c_edit_grow_shrink(w); break;
    default: break;
  }
}

void run_node_assign(HWND w, unsigned id) {
  switch (id) {
    case 0x4300: wed_c_node_insert_node(w, 1); break;
    case 0x4301: wed_c_node_edit_node(w); break;
    case 0x4302: wed_c_grp_enter_group(w); break;
    case 0x4303: wed_c_grp_uncombine(w); break;
    case 0x4304: wed_c_node_sort_names(w); break;
    case 0x4305: wed_c_node_create_separator(w); break;
    // Runs the same operation as Insert Node, but passes the row of the right click where the menu
    // item passes 1.
    case 0x4306: wed_c_node_insert_node(w, wed_c_inst_get_rt_click_row(w)); break;
    case 0x4400: wed_c_isp_asg_device(w); break;
    case 0x4401: wed_c_isp_asg_pin_lc_chip(w); break;
    case 0x4402: wed_c_isp_asg_timing(w); break;
    case 0x4403: wed_c_isp_asg_clique(w); break;
    case 0x4404: wed_c_isp_asg_logic_opt(w); break;
    case 0x4405: wed_c_isp_asg_probe(w); break;
    case 0x4406: wed_c_isp_asg_connected_pins(w); break;
    case 0x4407: wed_c_isp_asg_global_device_opt(w); break;
    case 0x4408: wed_c_isp_asg_global_prj_parameters(w); break;
    case 0x4409: wed_c_isp_asg_global_timing(w); break;
    case 0x4410: wed_c_isp_asg_global_synthesis(w); break;
    case 0x4411: wed_c_isp_asg_ignore(w); break;
    case 0x4412: wed_c_isp_asg_clear(w); break;
    case 0x4413: wed_c_isp_asg_back_annotate(w); break;
    // Conversion isn't done by the editor: the request goes to the frame window, and SendMessage
    // waits until it has been answered.
    case 0x4414: SendMessage(wed_mdi_frame_window, kQlsmConvertAssignments, 0, 0); break;
    default: break;
  }
}

void run_util_rest(HWND w, unsigned id) {
  switch (id) {
    case 0x4500: wed_c_view_goto_time(w, 1); break;
    case 0x4501: wed_c_sel_edit_time_range(w); break;
    case 0x4502: wed_c_opt_find_text(w); break;
    case 0x4503: wed_c_node_find_node_or_symbol(w); break;
    case 0x4504:
      wed_c_view_move_cursor(w, 2);
      // Recorded after the move, so that Find Next and Find Previous step through transitions from
      // now on. The arrow keys send this same command and so have the same effect.
      wed_b_inst_set_last_cmd(wed_c_inst_get_db_id(w), kLastCmdTransition);
      break;
    case 0x4505:
      wed_c_view_move_cursor(w, 1);
      wed_b_inst_set_last_cmd(wed_c_inst_get_db_id(w), kLastCmdTransition);
      break;
    // The flag is the direction: 1 searches forward, 0 backward.
    case 0x4506: wed_c_menu_find_next(w, 1); break;
    case 0x4507: wed_c_menu_find_next(w, 0); break;
    case 0x4508: wed_c_node_find_last_edit(w); break;
    case 0x4509: wed_c_opt_replace_text(w); break;
    case 0x450A: wed_c_dlay_source(w); break;
    case 0x450B: wed_c_dlay_dest(w); break;
    case 0x450C: wed_c_dlay_cutoff(w); break;
    case 0x450D: wed_c_dlay_predict(w); break;
    case 0x450E: wed_c_dlay_clear(w); break;
    case 0x4510: wed_c_node_find_fled_locate(w, 0); break;
    case 0x4511: wed_c_node_find_fled_locate(w, 1); break;
    case 0x4600: wed_c_opt_snap_grid(w); break;
    case 0x4601: wed_c_opt_show_grid(w); break;
    case 0x4602: wed_c_opt_grid_size(w); break;
    // The three tool choices. wed_c_proc_wm_keydown calls the same functions directly for Escape,
    // F3 and F2.
    case 0x4800: wed_c_btn_basic_selection(w); break;
    case 0x4801: wed_c_btn_wave(w); break;
    case 0x4802: wed_c_btn_text(w); break;
    // The same view functions as the View menu's items, but called with 0 where those pass 1.
    case 0x4900: wed_c_view_whole_scf(w, 0); break;
    case 0x4901: wed_c_view_vzoom_in(w, 0); break;
    case 0x4902: wed_c_view_vzoom_out(w, 0); break;
    case 0x5100: wed_c_edit_edit_text(w); break;
    case 0x5101: wed_c_edit_enter_text(w); break;
    default: break;
  }
}

}  // namespace

int wed_c_menu_command(HWND window, WPARAM wparam) {
  // Returning 0 tells the caller that the id isn't one of the editor's. This happens before any
  // open edit is ended, so a foreign command doesn't disturb it.
  if (!wed_c_menu_is_command_handled(wparam)) return 0;
  const unsigned id = static_cast<unsigned>(wparam) & 0xFFFF;
  // Undo, Cut, Copy and Paste act on an open in-place edit; every other
  // command ends it first.
  if (id < 0x4200 || id > 0x4203) wed_c_text_end_cleanup(window);
  // The filter has already refused the gaps, so upper bounds are enough: 0x4216 is below 0x4300
  // and goes to run_view_edit, and 0x5100 falls through to run_util_rest. A new command needs its
  // id in the filter as well as a case in the matching function.
  if (id < 0x4100)
    run_file(window, id);
  else if (id < 0x4300)
    run_view_edit(window, id);
  else if (id < 0x4500)
    run_node_assign(window, id);
  else
    run_util_rest(window, id);
  return 1;
}

void wed_c_menu_find_next(HWND window, int forward) {
  switch (wed_b_inst_get_last_cmd(wed_c_inst_get_db_id(window))) {
    case kLastCmdFind: wed_c_opt_cont_find_text(window, forward); break;
    // Uses the direction codes of the arrow keys, 2 for next and 1 for previous. The last command
    // already says transition, so it needn't be recorded again.
    case kLastCmdTransition: wed_c_view_move_cursor(window, forward ? 2 : 1); break;
    // The menu grays both items after any other command; a key or button
    // that still sends one finds nothing to repeat.
    default: break;
  }
}

// --- Menu state ------------------------------------------------------------------------------------

void wed_c_menu_set_file_menu(HWND window, HMENU bar) {
  const menu_ctx m{window, bar, wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window)};
  const bool wdf = is_wdf(m.db_id);
  if (wed_b_inst_get_cmp_mode(m.db_id)) {
    // ModifyMenu replaces the item's state along with its text, so the check mark has to be set
    // after it. The id is passed twice: once to find the item and once as its new id.
    ModifyMenu(bar, 0x4003, MF_BYCOMMAND | MF_STRING, 0x4003, "Co&mpare");
    CheckMenuItem(bar, 0x4003, checked(true));
  } else {
    ModifyMenu(bar, 0x4003, MF_BYCOMMAND | MF_STRING, 0x4003, "Co&mpare...");
    CheckMenuItem(bar, 0x4003, checked(false));
  }
  EnableMenuItem(bar, 0x400C, enabled(wed_b_menu_enable_enter_snf_nodes(m.db_id, m.h) != 0));
  // The symbol and include commands need a file of type 1 that shows at least one row and has a
  // real name; an untitled file grays all three.
  const bool symbol = wdf && wed_b_env_get_dsp_rows(m.db_id) > 0 && !ge_is_untitled_name(wed_b_inst_get_fname(m.db_id));
  EnableMenuItem(bar, 0x4005, enabled(symbol));
  EnableMenuItem(bar, 0x4006, enabled(symbol));
  EnableMenuItem(bar, 0x4007, enabled(symbol));
  // Hierarchy Up follows the file type alone, while Hierarchy Top stays available for every
  // document.
  EnableMenuItem(bar, 0x4008, enabled(wdf));
  EnableMenuItem(bar, 0x4009, enabled(false));
  EnableMenuItem(bar, 0x400A, enabled(true));
}

void wed_c_menu_set_edit_menu(HWND window, HMENU bar) {
  const menu_ctx m{window, bar, wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window)};
  // The text is rebuilt each time from the last command: with 2 it becomes "&Undo Cut" followed by
  // the shortcut. When nothing can be undone no name is added, and the item reads as it was
  // registered.
  std::string undo = "&Undo ";
  const bool can_undo = wed_b_menu_enable_undo(m.db_id) != 0;
  if (can_undo) {
    const int last = wed_b_inst_get_last_cmd(m.db_id);
    // While the undo flag is set, entry 0 is used in place of the last command's name, so the item
    // reads "Undo Undo".
    if (wed_b_inst_get_undo_flag(m.db_id))
      undo += kUndoText[0];
    else if (last >= 0 && last <= 40)
      undo += kUndoText[last];
  }
  undo += "\tCtrl+Z";
  ModifyMenu(bar, 0x4200, MF_BYCOMMAND | MF_STRING, 0x4200, undo.c_str());
  // Must follow ModifyMenu, which would otherwise bring a grayed item back enabled.
  EnableMenuItem(bar, 0x4200, enabled(can_undo));
  // One answer serves two items: Align to Grid is available exactly when Cut is.
  const bool cut = wed_b_menu_enable_cut(m.db_id, m.h) != 0;
  EnableMenuItem(bar, 0x4201, enabled(cut));
  EnableMenuItem(bar, 0x4216, enabled(cut));
  EnableMenuItem(bar, 0x4202, enabled(wed_b_menu_enable_copy(m.db_id, m.h) != 0));
  EnableMenuItem(bar, 0x4204, enabled(wed_b_menu_enable_delete(m.db_id, m.h) != 0));
  // Whether pasting is possible also depends on an in-place edit being open, so the query is told.
  // The edit box's own Shift+Insert passes a fixed 1 for the same reason.
  const int in_edit = wed_c_inst_get_state(window) == WED_TEXT_EDIT_STATE ? 1 : 0;
  EnableMenuItem(bar, 0x4203, enabled(wed_b_menu_enable_paste(m.db_id, m.h, in_edit) != 0));
  EnableMenuItem(bar, 0x4217, enabled(wed_b_menu_enable_repeat(m.db_id, m.h) != 0));
  const bool values = wed_b_menu_enable_ovr_ins_values(m.db_id, m.h) != 0;
  // The four plain values of Overwrite and the four of Insert share a single answer.
  for (UINT id : {0x4205u, 0x4206u, 0x4207u, 0x4208u, 0x420Eu, 0x420Fu, 0x4210u, 0x4211u})
    EnableMenuItem(bar, id, enabled(values));
  EnableMenuItem(bar, 0x4209, enabled(wed_b_menu_enable_ovr_invert(m.db_id, m.h) != 0));
  const bool group = wed_b_menu_enable_ovr_ins_group(m.db_id, m.h) != 0;
  EnableMenuItem(bar, 0x420C, enabled(group));
  EnableMenuItem(bar, 0x4214, enabled(group));
  const bool mach = wed_b_menu_enable_ovr_ins_mach(m.db_id, m.h) != 0;
  EnableMenuItem(bar, 0x420D, enabled(mach));
  EnableMenuItem(bar, 0x4215, enabled(mach));
  EnableMenuItem(bar, 0x4218, enabled(wed_b_menu_enable_grow_shrink(m.db_id, m.h) != 0));
  int overwrite = 0, insert = 0;
  // One call answers for both menus through its two outputs. The clock query below reuses the same
  // variables, so the count items must be set before it runs.
  wed_b_menu_enable_ovr_ins_count(m.db_id, m.h, &overwrite, &insert);
  EnableMenuItem(bar, 0x420B, enabled(overwrite != 0));
  EnableMenuItem(bar, 0x4213, enabled(insert != 0));
  wed_b_menu_enable_ovr_ins_clock(m.db_id, m.h, &overwrite, &insert);
  EnableMenuItem(bar, 0x420A, enabled(overwrite != 0));
  EnableMenuItem(bar, 0x4212, enabled(insert != 0));
  // Overwrite and Insert are popups without a command id and can only be reached by position
  // inside the Edit menu.
  HMENU edit = GetSubMenu(bar, ge_get_menu_index(window, 2));
  if (edit != nullptr) {
    const bool ins = wed_b_menu_enable_insert_menu(m.db_id, m.h) != 0;
    const bool ovr = wed_b_menu_enable_overwrite_menu(m.db_id, m.h) != 0;
    // Counted from 0, Undo to Delete take positions 0 to 4, Overwrite is 5 and Insert is 6. An
    // item added above them in the registered menu shifts these numbers.
    EnableMenuItem(edit, 6, MF_BYPOSITION | (ins ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(edit, 5, MF_BYPOSITION | (ovr ? MF_ENABLED : MF_GRAYED));
  }
}

void wed_c_menu_set_view_menu(HWND window, HMENU bar) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (d == nullptr) return;
  // At the coarsest scale there is nothing left to zoom out to, so Fit in Window and Zoom Out are
  // grayed together.
  const bool fits = wed_d_map_over_max_scale(d, &d->scale_time, d->scale_pixel) != 0;
  EnableMenuItem(bar, 0x4100, enabled(!fits));
  EnableMenuItem(bar, 0x4104, enabled(!fits));
  // The opposite limit, which grays Maximum Size and Zoom In. wed_c_qls_locate uses the same test
  // to stop its zooming.
  const bool finest = wed_d_map_under_min_scale(d, &d->scale_time, d->scale_pixel) != 0;
  EnableMenuItem(bar, 0x4106, enabled(!finest));
  EnableMenuItem(bar, 0x4103, enabled(!finest));
}

void wed_c_menu_set_node_menu(HWND window, HMENU bar) {
  const menu_ctx m{window, bar, wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window)};
  EnableMenuItem(bar, 0x4300, enabled(wed_b_menu_enable_insert_node(m.db_id, m.h) != 0));
  EnableMenuItem(bar, 0x4301, enabled(wed_b_find_enable_node_edit(m.db_id, m.h) != 0));
  EnableMenuItem(bar, 0x4303, enabled(wed_b_menu_enable_ungroup(m.db_id, m.h) != 0));
  EnableMenuItem(bar, 0x4302, enabled(wed_b_menu_enable_group(m.db_id, m.h) != 0));
  // Sorting is offered for two or more selected signals, or when neither a wave nor a marker is
  // selected, which includes no selection at all. A wave interval on one signal grays it.
  const bool sort = wed_b_sel_get_signal_count(m.db_id, m.h) > 1 ||
                    (!wed_b_sel_is_wave(m.db_id, m.h) && !wed_b_sel_is_marker(m.db_id, m.h));
  EnableMenuItem(bar, 0x4304, enabled(sort));
  EnableMenuItem(bar, 0x4305, enabled(is_wdf(m.db_id)));
}

void wed_c_menu_set_assign_menu(HWND window, HMENU bar) {
  const bool tree = in_design_tree(window);
  // Only the project-wide items depend on the design tree. The assignments for single nodes,
  // 0x4400 to 0x4406, are not touched here.
  for (UINT id : {0x4414u, 0x4407u, 0x4408u, 0x4409u, 0x4410u, 0x4411u, 0x4412u, 0x4413u})
    EnableMenuItem(bar, id, enabled(tree));
}

void wed_c_menu_set_util_menu(HWND window, HMENU bar) {
  const menu_ctx m{window, bar, wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window)};
  // Find Text and Replace need at least one displayed row to search.
  const bool rows = wed_b_env_get_dsp_rows(m.db_id) > 0;
  EnableMenuItem(bar, 0x4502, enabled(rows));
  EnableMenuItem(bar, 0x4509, enabled(rows));
  sca_time ref = 0, start = 0, end = 0;
  wed_b_inst_get_ref_cursor(m.db_id, &ref);
  wed_b_inst_get_start_time(m.db_id, &start);
  wed_b_inst_get_end_time(m.db_id, &end);
  const int last = wed_b_inst_get_last_cmd(m.db_id);
  bool next = false, previous = false;
  // A text search can go on in both directions. Transitions stop at the file's ends: with the
  // reference cursor at the end time only Find Previous stays enabled, and at the start time only
  // Find Next.
  if (last == kLastCmdFind) {
    next = previous = true;
  } else if (last == kLastCmdTransition) {
    next = ref != end;
    previous = ref != start;
  }
  EnableMenuItem(bar, 0x4506, enabled(next));
  EnableMenuItem(bar, 0x4507, enabled(previous));
  bool name_left = false, name_right = false;
  if (wed_b_sel_is_nodename(m.db_id, m.h)) {
    wed_sel_name* first = wed_b_sel_get_first_nodename(m.db_id, m.h);
    if (first != nullptr) {
      // In a selected node name the arrows can also move by characters. For the name "clk", a
      // start position of 0 leaves room only to the right, 1 leaves room both ways, and 3 only to
      // the left. Only the first selected name is looked at.
      const int at = wed_b_sel_get_nodename_start_char(m.db_id, m.h, first);
      name_left = at > 0;
      const char* edited = wed_b_sel_get_nodename_new_name(m.db_id, m.h, first);
      name_right = edited != nullptr && at < static_cast<int>(std::strlen(edited));
    }
  }
  // Either kind of room is enough: the reference cursor not yet at that end of the file, or
  // characters left on that side of the name.
  EnableMenuItem(bar, 0x4505, enabled(ref != start || name_left));
  EnableMenuItem(bar, 0x4504, enabled(ref != end || name_right));
  EnableMenuItem(bar, 0x4508, enabled(wed_b_sel_is_last_edit(m.db_id, m.h) != 0));
  const bool tree = in_design_tree(window);
  // Asked afresh each time the menu state is set, because a task can start or stop between two
  // openings. Analyzing and clearing are both blocked while one runs.
  const bool compiling = SendMessage(wed_mdi_frame_window, kQlsmIsTaskRunning, 1, 0) != 0;
  EnableMenuItem(bar, 0x450D, enabled(tree && !compiling));
  EnableMenuItem(bar, 0x450E, enabled(tree && !compiling));
  // The design tree answer is passed in as 0 or 1 and isn't tested here; the query weighs it
  // together with the selection.
  const bool points = wed_b_menu_enable_src_dest_cutoff(m.db_id, m.h, tree ? 1 : 0) != 0;
  EnableMenuItem(bar, 0x450A, enabled(points));
  EnableMenuItem(bar, 0x450B, enabled(points));
  EnableMenuItem(bar, 0x450C, enabled(points));
}

void wed_c_menu_set_option_menu(HWND window, HMENU bar) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  // For this file type, snapping is shown as checked and can't be changed, whatever the stored
  // setting says. For other files the check mark follows the setting.
  if (is_wdf(db_id)) {
    CheckMenuItem(bar, 0x4600, checked(true));
    EnableMenuItem(bar, 0x4600, enabled(false));
  } else {
    CheckMenuItem(bar, 0x4600, checked(wed_b_env_get_snap_grid(db_id) != 0));
    EnableMenuItem(bar, 0x4600, enabled(true));
  }
  // Showing the grid stays a free choice for both file types.
  CheckMenuItem(bar, 0x4601, checked(wed_b_env_get_show_grid(db_id) != 0));
}

void wed_c_menu_set_menu(HWND window) {
  if (!WED_MUST(wed_c_inst_get_ctrl_id(window) != WED_NULL_INST, kUnit)) return;
  // The bar belongs to the MDI frame and is shared by its child windows, so it still shows the
  // state of whichever window set it last. All seven setters therefore run again for this window.
  HMENU bar = GetMenu(wed_mdi_frame_window);
  if (bar == nullptr) return;
  wed_c_menu_set_file_menu(window, bar);
  wed_c_menu_set_edit_menu(window, bar);
  wed_c_menu_set_view_menu(window, bar);
  wed_c_menu_set_node_menu(window, bar);
  wed_c_menu_set_assign_menu(window, bar);
  wed_c_menu_set_util_menu(window, bar);
  wed_c_menu_set_option_menu(window, bar);
}
