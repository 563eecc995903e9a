// Locate: the objects that hold the node names another tool asks for
// (the Message Processor, the assignment dialogs) are selected in the
// floorplan, bus ranges taken member by member, the assignable nodes of
// the names database tried for a name the chip does not show, with a
// message for a name placed in another chip or found nowhere; and the
// reset of the search positions.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"

namespace {

constexpr int kYes = 8;

// Selects the object of every name of the table that matches the text and
// sits on an object; the count selected.
int select_matching(aed_display* d, const std::string& text) {
  if (d->name_table_id == nullptr || d->db_id == nullptr) return 0;
  char t[AEDC_NODE_NAME_SIZE] = "";
  ge_strncpy(t, text.c_str(), sizeof t);
  aed_check_top_level_name(t);
  aed_name_table_clear_find_text_info(d->name_table_id);
  int selected = 0;
  for (aed_name* n = aed_name_table_find_text(d->name_table_id, t, AEDE_ANY_NAME, 1); n != nullptr;
       n = aed_name_table_find_text(d->name_table_id, t, AEDE_ANY_NAME, 1)) {
    AEDS_OBJECT* o = aed_name_get_associated_object_id(n);
    if (o == nullptr) continue;
    aed_object_table_select_object(d->db_id->object_table, o, 1);
    ++selected;
  }
  aed_name_table_clear_find_text_info(d->name_table_id);
  return selected;
}

// The chip other than the shown one where the text has an assignment, empty when none.
std::string other_chip_of(int dsp_id, const char* shown, const std::string& text) {
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  std::vector<std::string> chips;
  while (aed_get_next_chip(dsp_id, chip, sizeof chip) && chip[0] != '\0') chips.emplace_back(chip);
  for (const std::string& c : chips) {
    if (c == shown) continue;
    char in[AEDC_CHIP_NAME_SIZE] = "";
    ge_strncpy(in, c.c_str(), sizeof in);
    int kind = 0, bin = 0;
    char where[AEDC_NODE_NAME_SIZE] = "";
    AEDS_OBJECT* object = nullptr;
    if (aed_get_asg_info(dsp_id, text.c_str(), in, sizeof in, &kind, &bin, where, sizeof where, &object)) return c;
  }
  return "";
}

}  // namespace

std::vector<std::string> aed_locate_names(const char* const* names, int count, std::int64_t limit) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    if (names[i] == nullptr) continue;
    std::string name = std::string(names[i]).substr(0, 1023);
    char base[AEDC_NODE_NAME_SIZE] = "";
    ge_strncpy(base, name.c_str(), sizeof base);
    int upper = 0, lower = 0;
    if (aed_is_legal_bus_name(base, &upper, &lower)) {
      // A range wider than the names database could hold is no node's.
      if (static_cast<std::int64_t>(upper) - lower + 1 > limit) continue;
      for (int k = lower; k <= upper; ++k) out.push_back(std::string(base) + std::to_string(k));
    } else {
      out.push_back(name);
    }
  }
  return out;
}

void aed_clear_find_text_info(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id != nullptr) aed_object_table_clear_find_text_info(d->db_id->object_table);
  if (d->name_table_id != nullptr) aed_name_table_clear_find_text_info(d->name_table_id);
}

void aed_locate_with_text(int dsp_id, const char* const* names, int count) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id != nullptr) {
    aed_clear_selection_in_viewer(dsp_id);
    aed_update_selected_asgn_display(d);
  }
  if (d->name_table_id != nullptr) aed_list_deselect_all(dsp_id);
  char shown[AEDC_CHIP_NAME_SIZE] = "";
  aed_get_current_chip_name(dsp_id, shown, sizeof shown);
  if (d->view_type == AEDC_DSP_DEVICE_VIEW) aed_process_command(dsp_id, AED_CMD_LAB_VIEW);
  // The count of the chip's names bounds a bus range: a wider range names
  // no node and would only spin through millions of tries.
  const std::int64_t limit = d->name_table_id != nullptr ? std::max<std::int64_t>(d->name_table_id->count, 1) : 1;
  int selected = 0;
  bool bit40 = true;  // the first name counts as having the bit
  bool stop = false;
  for (int i = 0; i < count && !stop && names != nullptr; ++i) {
    if (names[i] == nullptr) continue;
    const std::string original = std::string(names[i]).substr(0, 1023);
    const std::vector<std::string> members = aed_locate_names(&names[i], 1, limit);
    const bool bus = members.size() > 1 || (members.size() == 1 && members[0] != original);
    for (std::size_t m = 0; m < members.size() && !stop; ++m) {
      const std::string& name = members[m];
      char first[AEDC_NODE_NAME_SIZE] = "";
      const bool assignable = aed_get_assignable_name(d->name_db_id, name.c_str(), first, sizeof first, 1) != 0;
      const bool wildcard = name.find('*') != std::string::npos;
      bool noted = false;
      std::string text = name;
      bool more = true;
      bool first_try = true;
      while (more && !stop) {
        const int got = select_matching(d, text);
        selected += got;
        if (got == 0) {
          const std::string other = other_chip_of(dsp_id, shown, text);
          if (!other.empty()) {
            aed_message(AED_S_IN_OTHER_CHIP, name.c_str(), other.c_str());
            if (first_try) noted = true, more = false;
          } else if (!wildcard) {
            std::uint32_t mask = 0;
            if (aed_lock_names_db(d->name_db_id)) {
              if (aed_names_get_mask(d->name_db_id, text.c_str(), &mask)) bit40 = (mask & 0x40) != 0;
              aed_unlock_names_db(d->name_db_id);
            }
            if (!assignable || noted) {
              const bool last = i == count - 1 && (!bus || m + 1 == members.size());
              if (last) {
                aed_message(bit40 ? AED_S_LOCATE_GONE : AED_S_LOCATE_GONE_FLOORPLAN, name.c_str());
              } else if (aed_message(bit40 ? AED_Y_LOCATE_NEXT : AED_Y_LOCATE_NEXT_FLOORPLAN, name.c_str()) != kYes) {
                stop = true;
              }
            }
            noted = true;
          } else if (!noted) {
            aed_message(AED_S_NO_MATCH, name.c_str());
            noted = true;
          }
        }
        first_try = false;
        // A name the chip does not show: its assignable nodes one after another.
        if (!stop && more && noted && assignable) {
          char next[AEDC_NODE_NAME_SIZE] = "";
          if (text == name && first[0] != '\0') {
            text = first;
          } else if (aed_get_assignable_name(d->name_db_id, name.c_str(), next, sizeof next, 0) && next[0] != '\0') {
            text = next;
          } else {
            more = false;
          }
        } else {
          more = false;
        }
      }
    }
  }
  if (selected > 0) {
    aed_update_selected_asgn_display(d);
    aed_position_view(dsp_id);
    HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
    if (viewer != nullptr) {
      InvalidateRect(viewer, nullptr, TRUE);
      UpdateWindow(viewer);
      if (d->show_routing != 0) aed_update_rout_lines(viewer);
    }
    if (d->view_equation) aed_eqv_update(dsp_id);
  }
  aed_clear_find_text_info(dsp_id);
  aed_set_menus(d);
}
