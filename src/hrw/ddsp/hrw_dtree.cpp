// The tree as the display reads it: the active root, a node's displayable
// children, its label, its file records and the rectangles the layout keeps
// in the hierarchy records; and the display's error reports.

#include <strings.h>

#include <cstring>

#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/hrw_family.h"
#include "ffdw/ffd.h"
#include "hrw/hrw_query.h"

// The name goes through "%s" as an argument, so a percent sign in it is not read as a format.
// Window errors are reported under 4, display errors under 5.
void hrw_d_window_error(const char* operation) {
  hrw_u_msgs_internal_error(4, hrw_u_util_call_string("%s", operation));
}

void hrw_d_display_error(const char* operation) {
  hrw_u_msgs_internal_error(5, hrw_u_util_call_string("%s", operation));
}

hdb_inode* hrw_d_active_root() {
  // Without any project there is no tree (and nothing to complain about).
  if (hdb_first_project() == nullptr) return nullptr;
  return hrw_b_inod_get_root_inode_id(HRW_ROOT_ACTIVE, nullptr);
}

// Null in gives null out, here and in the child and sibling readers, so loops over records and
// children need no check of their own.
hdb_hid hrw_d_first_record(hdb_inode* node) { return node != nullptr ? node->first_ieditor : nullptr; }

std::string hrw_d_record_ext(hdb_hid record) {
  if (record == nullptr || record->file == nullptr) return {};
  // The full path stands in when the file has no name of its own.
  const std::string& name = record->file->name.empty() ? record->file->full_path : record->file->name;
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a directory: "lib.old/top" has no extension,
  // "lib.old/top.tdf" gives "tdf". The dot itself is not returned.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

std::string hrw_d_node_text(hdb_inode* node) {
  char text[1100] = "";
  if (node != nullptr) hrw_b_inod_get_inode_text(node, text, sizeof text);
  return text;
}

hdb_inode* hrw_d_child(hdb_inode* node) { return node != nullptr ? hrw_b_inod_get_dsp_child_id(node) : nullptr; }

hdb_inode* hrw_d_sibling(hdb_inode* node) { return node != nullptr ? hrw_b_inod_get_dsp_sibling_id(node) : nullptr; }

bool hrw_d_collapsed(hdb_inode* node) { return node != nullptr && hrw_b_inod_get_collapsed_flag(node) != 0; }

hrw_log_rect hrw_d_name_rect(hdb_inode* node) {
  // Zeroed first, so the result is defined even if the reader writes nothing; the other rectangle
  // readers do the same.
  hrw_log_rect r{};
  hrw_b_inod_get_inode_text_rect(node, &r);
  return r;
}

hrw_log_rect hrw_d_button_rect(hdb_inode* node) {
  hrw_log_rect r{};
  hrw_b_inod_get_claps_buttn_rect(node, &r);
  return r;
}

hrw_log_rect hrw_d_pic_rect(hdb_hid record) {
  hrw_log_rect r{};
  hrw_b_ied_get_ieditor_pic_rect(record, &r);
  return r;
}

// Both edges belong to the rectangle: with left 10 and right 20, x = 10 and x = 20 are both
// inside.
bool hrw_d_point_in(const hrw_log_rect& r, std::int32_t x, std::int32_t y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

int hrw_d_pos_source_editor(hdb_inode* node, hdb_hid record) {
  const hdb_hid first = hrw_d_first_record(node);
  if (first == nullptr || record == nullptr) return 0;
  // Case is ignored, so "TDF" matches "tdf". The first record matches itself and therefore counts
  // as a source, even with no extension.
  return strcasecmp(hrw_d_record_ext(first).c_str(), hrw_d_record_ext(record).c_str()) == 0 ? 1 : 0;
}

hdb_hid hrw_d_last_source_record(hdb_inode* node) {
  hdb_hid last = nullptr;
  // Stops at the first record of another extension, so only the leading run of sources is
  // considered.
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr && hrw_d_pos_source_editor(node, r); r = r->next_of_inode)
    last = r;
  return last;
}

hdb_hid hrw_d_pos_first_ancillary_id(hdb_inode* node) {
  hdb_hid r = hrw_d_first_record(node);
  while (r != nullptr && hrw_d_pos_source_editor(node, r)) r = r->next_of_inode;
  return r;
}

int hrw_d_pos_ancillary_total(hdb_inode* node) {
  int count = 0;
  for (hdb_hid r = hrw_d_pos_first_ancillary_id(node); r != nullptr; r = r->next_of_inode) ++count;
  return count;
}

int hrw_d_editor_kind(hdb_hid record) {
  if (record == nullptr || record->file == nullptr) return 0;
  return ffd_get_finfo_editor_type(record->file->file_type);
}
