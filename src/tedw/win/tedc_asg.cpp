// The Assign menu and the delay-location commands of the text window: the
// assignment dialogs opened with the selected name offered (a bus name as
// its members), the project's assignment file rewritten and offered for
// reloading when this window shows it, and the selected node handed to the
// Timing Analyzer through the shell as a delay source, target or cut-off.

#include <cstring>
#include <string>
#include <strings.h>

#include "asgw/asg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_proj_find.h"
#include "tedw/win/tedc_asg.h"

// Carries out a menu command by its id: the find and delay commands in a switch, the others
// through a table that pairs each id with a dialog and a way of ending. Commands work on the text
// selected in the window's document and on the hierarchy id kept in the window record. When a
// dialog reports a change, the assignment file is written again, but just when the window shows
// such a file. Hierarchy services are called through ted_hierarchy, so replacing its entries
// redirects them.
#define TED_UNIT "tedcasg"

namespace {

constexpr UINT kDelaySource = 1049, kDelayTarget = 1050, kDelayCut = 1051, kDelayPredict = 1052,
               kDelayClear = 1054;
// The check code of a name the dialogs' list cannot take (none of the
// message service's own codes).
constexpr int kNameRefused = 99;

// Both wrappers supply the extra middle argument, so that these dialogs fit the two-argument
// signature of the command table.
int device_dialog(void* hier, HWND owner) { return asg_device_dlg_box(hier, 1, owner); }
int device_options_dialog(void* hier, HWND owner) { return asg_device_options_dlg_box(hier, 1, owner); }

// Shared between two functions: ted_c_dly_create_location_name fills it with the whole selected
// name, and ted_c_assign_command then cuts it in place and sends its address. Each delay command
// with a selection overwrites it.
char node_name[129] = {};

}  // namespace

// Searched by id from end to end, so the order of entries is free but each id should stand here
// once: with a duplicate the later entry would win. An id handled by the switch in
// ted_c_assign_command never reaches the table.
ted_assign_command ted_assign_commands[] = {
    {0x5000, asg_pin_loc_chip_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5002, asg_cpins_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5009, asg_probe_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5010, asg_logic_options_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5011, asg_clique_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5012, asg_timing_specs_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5014, asg_global_prj_parameters_dlg_box, TED_ASSIGN_WITH_NAME},
    {0x5013, device_dialog, TED_ASSIGN_PLAIN},
    {0x5008, device_options_dialog, TED_ASSIGN_PLAIN},
    {0x5007, asg_gtime_dlg_box, TED_ASSIGN_PLAIN},
    {0x5001, asg_global_logic_synthesis_dlg_box, TED_ASSIGN_PLAIN},
    {0x5006, asg_ignore_assignments_dlg_box, TED_ASSIGN_RESULT},
    {0x5005, asg_clear_assignments_dlg_box, TED_ASSIGN_RESULT},
    {0x5004, asg_back_annotate_dlg_box, TED_ASSIGN_RESULT},
};
const int ted_assign_command_count = sizeof ted_assign_commands / sizeof ted_assign_commands[0];

ted_hierarchy_calls ted_hierarchy = {hrw_hid_to_hpath, hrw_hpath_to_location, hrw_acf_write_file};

// Does nothing unless the window's file has the assignment file extension, compared without regard
// to case. A document without a name counts as having no extension.
void ted_c_text_update_acf(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const char* name = ted_b_get_filename(r->db_id);
  char ext[GE_EXT_SIZE + 1] = {};
  ge_splitpath(name != nullptr ? name : "", nullptr, nullptr, nullptr, ext);
  // The split extension keeps its dot, so the comparison starts one character after it.
  if (ext[0] != '.' || strcasecmp(ext + 1, ge_get_file_ext(GE_FT_ACF)) != 0) return;
  ted_hierarchy.acf_write_file(reinterpret_cast<hdb_hid>(r->hrw_id), 1, nullptr);
  ted_c_sys_file_later(window);
}

void ted_c_dly_create_location_name(HWND window, hrw_location* location) {
  const ted_window_record* r = ted_c_rec(window);
  *location = hrw_location{};
  location->line = 1;
  location->column = 1;
  if (r == nullptr) return;
  ted_b_get_sel_phrase_or_line(r->db_id, node_name);
  location->hierarchy_node = reinterpret_cast<void*>(r->hrw_id);
  ted_hierarchy.hid_to_hpath(location);
  // The location gets a shortened name, while node_name keeps the full selection for the caller.
  char cut[33] = {};
  ge_strncpy(cut, node_name, sizeof cut);
  ge_strncpy(location->node_name, cut, sizeof location->node_name);
  ted_hierarchy.hpath_to_location(reinterpret_cast<hdb_hid>(r->hrw_id), location);
}

// The name in the selected text, or "" without a selection.
std::string ted_get_path(ted_doc_id db) {
  const int mode = ted_b_get_insert_mode(db);
  // Modes 1 and 2 are the ones with a selection.
  if (mode != 1 && mode != 2) return std::string();
  char text[129] = {}, name[130] = {};
  ted_b_get_sel_phrase_or_line(db, text);
  ted_u_util_extract_path(text, name);
  return name;
}

// Without a selection the node name is empty and the request is still made, with the window's
// hierarchy as its place.
int ted_c_find_object(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  hrw_location location{};
  ge_strncpy(location.node_name, ted_get_path(r->db_id).c_str(), sizeof location.node_name);
  location.hierarchy_node = reinterpret_cast<void*>(r->hrw_id);
  ted_hierarchy.hid_to_hpath(&location);
  return hrw_find_object(reinterpret_cast<hdb_hid>(r->hrw_id), &location, 1);
}

void ted_c_find_object_in_fled(HWND window, int direct) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  std::string name = ted_get_path(r->db_id);
  void* hier = reinterpret_cast<void*>(r->hrw_id);
  if (name.empty()) {
    asg_locate_node_in_fled(hier, 0, nullptr, direct);
    return;
  }
  // A name not from the root gets the window's hierarchy path in front.
  if (name[0] != '|') {
    hrw_location location{};
    location.hierarchy_node = hier;
    ted_hierarchy.hid_to_hpath(&location);
    std::string path = location.hierarchy_path;
    // The separator is added just when missing: path "|top" and name "q" give "|top|q", and an
    // empty path gives "|q".
    if (path.empty() || path.back() != '|') path += '|';
    name = path + name;
  }
  // The array points into name, which therefore has to stay unchanged until the call returns.
  const char* names[] = {name.c_str()};
  asg_locate_node_in_fled(hier, 1, names, direct);
}

// Returns 1 once the id is recognised, even if the command could not be carried out, and 0 for an
// unknown id or a window without a record.
int ted_c_assign_command(HWND window, UINT id) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const int mode = ted_b_get_insert_mode(r->db_id);
  switch (id) {
    case 0x4403:
      ted_c_find_object(window);
      return 1;
    case 0x4410:
    case 0x4411:
      ted_c_find_object_in_fled(window, id == 0x4411 ? 1 : 0);
      return 1;
    case 0x4501:
    case 0x4502:
    case 0x4503: {
      if (mode != 1 && mode != 2) {
        TED_MUST(0, TED_MUST_GENERAL);
        return 1;
      }
      hrw_location location{};
      // Has to come before the cut below, since this call is what fills node_name.
      ted_c_dly_create_location_name(window, &location);
      // The source goes by its full hierarchical name, target and cut-off
      // by the selected name cut to 32 characters.
      node_name[32] = '\0';
      const UINT message = id == 0x4501 ? kDelaySource : id == 0x4502 ? kDelayTarget : kDelayCut;
      const char* text = id == 0x4501 ? location.node_path : node_name;
      // SendMessage returns after the receiver has handled the message, so a pointer into the
      // local location is good for the whole call. A posted message would arrive after it had
      // gone.
      SendMessage(ted_mdi_frame_window, message, 0, reinterpret_cast<LPARAM>(text));
      return 1;
    }
    case 0x4504:
      SendMessage(ted_mdi_frame_window, kDelayPredict, 0, 0);
      return 1;
    case 0x4505:
      SendMessage(ted_mdi_frame_window, kDelayClear, 0, 0);
      return 1;
    default:
      break;
  }
  const ted_assign_command* c = nullptr;
  for (int i = 0; i < ted_assign_command_count; ++i)
    if (ted_assign_commands[i].id == id) c = &ted_assign_commands[i];
  if (c == nullptr) return 0;
  if (c->kind == TED_ASSIGN_WITH_NAME) {
    // Cleared even when nothing is selected, so that names from an earlier command are not offered
    // again.
    asg_clear_selected_names(0);
    if (mode == 1 || mode == 2) {
      char text[129] = {};
      ted_b_get_sel_phrase_or_line(r->db_id, text);
      // A refused name is reported, but the dialog still opens, without it.
      if (asg_add_selected_name(text) == 0) ted_u_err_must(0, kNameRefused, TED_UNIT, __LINE__);
    } else if (mode != 0) {
      TED_MUST(0, TED_MUST_GENERAL);
    }
  }
  void* hier = reinterpret_cast<void*>(r->hrw_id);
  // Marks the record for as long as the dialog runs; both ways out below have to clear it again.
  r->dialog_active = 1;
  const int result = c->dialog(hier, window);
  if (c->kind == TED_ASSIGN_RESULT) {
    if (result != 0) ted_c_text_update_acf(window);
    r->dialog_active = 0;
    return 1;
  }
  r->dialog_active = 0;
  // Here just a result of exactly 1 counts as a change, while the TED_ASSIGN_RESULT commands above
  // take any non-zero value.
  if (result == 1) {
    ted_c_text_update_acf(window);
    // The record is looked up again after the rewrite, and the command type is left alone if the
    // window no longer has one.
    if (ted_c_rec(window) != nullptr) ted_b_set_command_type(ted_c_rec(window)->db_id, 0);
  }
  return 1;
}
