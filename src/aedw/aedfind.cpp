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
#include <strings.h>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_cfg.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_proj_find.h"
#include "hrw/hrw_project.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_windows.h"

namespace {

// The answer of aed_message that lets a search go on; other answers end it.
constexpr int kYes = 8;

// Selects the object of every name of the table that matches the text and
// sits on an object; the count selected.
int select_matching(aed_display* d, const std::string& text) {
  if (d->name_table_id == nullptr || d->db_id == nullptr) return 0;
  // A local copy, since aed_check_top_level_name gets a writable buffer.
  char t[AEDC_NODE_NAME_SIZE] = "";
  ge_strncpy(t, text.c_str(), sizeof t);
  aed_check_top_level_name(t);
  // The name table remembers where the last search stopped. Clearing it makes this one start
  // afresh, and clearing it again after the loop keeps the position from reaching the next search.
  aed_name_table_clear_find_text_info(d->name_table_id);
  int selected = 0;
  for (aed_name* n = aed_name_table_find_text(d->name_table_id, t, AEDE_ANY_NAME, 1); n != nullptr;
       n = aed_name_table_find_text(d->name_table_id, t, AEDE_ANY_NAME, 1)) {
    AEDS_OBJECT* o = aed_name_get_associated_object_id(n);
    // A name that sits on no object is passed over and not counted, so a result of 0 can also mean
    // that the name exists but is not placed.
    if (o == nullptr) continue;
    aed_object_table_select_object(d->db_id->object_table, o, 1);
    ++selected;
  }
  aed_name_table_clear_find_text_info(d->name_table_id);
  return selected;
}

// The chip other than the shown one where the text has an assignment, empty when none.
std::string other_chip_of(int dsp_id, const char* shown, const std::string& text) {
  // The buffer is also the cursor: aed_get_next_chip gets the previous chip's name in it. The
  // names are collected before the queries, which use a buffer of their own.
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
    // The first chip with an assignment is returned; later ones are not looked at.
    if (aed_get_asg_info(dsp_id, text.c_str(), in, sizeof in, &kind, &bin, where, sizeof where, &object)) return c;
  }
  return "";
}

}  // namespace

std::vector<std::string> aed_locate_names(const char* const* names, int count, std::int64_t limit) {
  // Turns the names into single nodes. A bus with base "d", upper 3 and lower 0 gives d0, d1, d2
  // and d3; other names pass through, cut to 1023 characters. Null entries and ranges over the
  // limit give nothing, so the result does not match the input entry for entry.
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
      // Members come in rising order, lower and upper both included.
      for (int k = lower; k <= upper; ++k) out.push_back(std::string(base) + std::to_string(k));
    } else {
      out.push_back(name);
    }
  }
  return out;
}

void aed_clear_find_text_info(int dsp_id) {
  // Resets the positions of both tables, so that the next search in either starts afresh. Each is
  // tested by itself, as a display may have one without the other.
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id != nullptr) aed_object_table_clear_find_text_info(d->db_id->object_table);
  if (d->name_table_id != nullptr) aed_name_table_clear_find_text_info(d->name_table_id);
}

void aed_locate_with_text(int dsp_id, const char* const* names, int count) {
  // Clears the old selection, tries the names member by member and selects straight in the object
  // table, so the views are brought up to date once at the end. A name that fails is followed
  // through its assignable nodes, and the user may be asked whether to go on.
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
    // True as well for a range of one member, whose expanded name differs from what was passed in.
    const bool bus = members.size() > 1 || (members.size() == 1 && members[0] != original);
    for (std::size_t m = 0; m < members.size() && !stop; ++m) {
      const std::string& name = members[m];
      char first[AEDC_NODE_NAME_SIZE] = "";
      // The last argument 1 starts the walk over the assignable nodes of this name; the calls with
      // 0 further down continue it. It is made even if the name itself is then found.
      const bool assignable = aed_get_assignable_name(d->name_db_id, name.c_str(), first, sizeof first, 1) != 0;
      const bool wildcard = name.find('*') != std::string::npos;
      // Set once the name itself has failed. It opens the way to the assignable nodes and keeps
      // the wildcard message to one.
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
            // An assignment of the name itself in another chip settles the matter. If an
            // assignable node is what turned up there, the message is shown and the walk goes on.
            if (first_try) noted = true, more = false;
          } else if (!wildcard) {
            std::uint32_t mask = 0;
            if (aed_lock_names_db(d->name_db_id)) {
              // Bit 0x40 picks between the two wordings of the message. If the mask cannot be
              // read, the value from the name before stays.
              if (aed_names_get_mask(d->name_db_id, text.c_str(), &mask)) bit40 = (mask & 0x40) != 0;
              aed_unlock_names_db(d->name_db_id);
            }
            // A name with assignable nodes gets no message on its first failure, since those nodes
            // are still to be tried.
            if (!assignable || noted) {
              // After the last member of the last name there is nothing to go on to, so the
              // message is a plain statement and not a question.
              const bool last = i == count - 1 && (!bus || m + 1 == members.size());
              if (last) {
                aed_message(bit40 ? AED_S_LOCATE_GONE : AED_S_LOCATE_GONE_FLOORPLAN, name.c_str());
              } else if (aed_message(bit40 ? AED_Y_LOCATE_NEXT : AED_Y_LOCATE_NEXT_FLOORPLAN, name.c_str()) != kYes) {
                // Ends all three loops; what was selected so far is still shown below.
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
          // The usual end for a name found at once: noted is still false and one pass is enough.
          more = false;
        }
      }
    }
  }
  // Without a hit there is nothing new to show, and the repaint and the equation refill are left
  // out.
  if (selected > 0) {
    aed_update_selected_asgn_display(d);
    aed_position_view(dsp_id);
    HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
    if (viewer != nullptr) {
      InvalidateRect(viewer, nullptr, TRUE);
      UpdateWindow(viewer);
      if (d->show_routing != 0) aed_update_rout_lines(viewer);
    }
    // Comes after the selection is complete, because aed_eqv_update reads the selected objects.
    if (d->view_equation) aed_eqv_update(dsp_id);
  }
  // Done with or without a hit, so a later Find does not resume from a position left here.
  aed_clear_find_text_info(dsp_id);
  aed_set_menus(d);
}

// --- Find -------------------------------------------------------------------------------------------

namespace {

// One bit each in find_flags, combined and tested with masks.
constexpr int kWholeWord = 1, kPauseAtEnd = 2, kConfirm = 4, kNodeNames = 8, kLocationNames = 16;
constexpr const char* kSection = "Search/Replace";

// The search state is shared by the displays: options and texts last between searches, and
// search_pattern lets a find-next run without being given the text again.
std::uint8_t find_flags = 0;
std::string find_text_buffer, replace_text_buffer;
std::string search_pattern;
bool phase_list = false;  // where the next step searches: the viewer or the list
// True while a new search is being repeated with an assignable name; it limits that second try to
// one.
bool retrying = false;

// For options that are off unless set: a missing key gives false.
bool on(const char* key) {
  const char* v = ge_get_app_cfg(kSection, key);
  return v != nullptr && strcasecmp(v, "ON") == 0;
}
// For options that are on unless set to OFF: a missing key gives true.
bool not_off(const char* key) {
  const char* v = ge_get_app_cfg(kSection, key);
  return v == nullptr || strcasecmp(v, "OFF") != 0;
}

}  // namespace

std::uint8_t aed_get_find_text_flags() { return find_flags; }
void aed_set_find_text_flags(std::uint8_t flags) { find_flags = flags; }

void aed_read_find_replace_options() {
  // A missing key gives null, which must become an empty text before a std::string is built from
  // it. The cut at 1024 matches the limit of the edit field.
  const char* text = ge_get_app_cfg(kSection, "FTEXT_SEARCH_FOR");
  find_text_buffer = std::string(text != nullptr ? text : "").substr(0, 1024);
  const char* replace = ge_get_app_cfg(kSection, "FTEXT_REPLACE_WITH");
  replace_text_buffer = std::string(replace != nullptr ? replace : "").substr(0, 1024);
  // With no keys stored the result is 4 + 8 + 16 = 28: confirm on, both name kinds searched, whole
  // word and pause off.
  find_flags = static_cast<std::uint8_t>((on("FTEXT_WHOLE_WORD") ? kWholeWord : 0) |
                                         (on("FTEXT_PAUSE_AT_END") ? kPauseAtEnd : 0) |
                                         (not_off("FTEXT_CONFIRM") ? kConfirm : 0) |
                                         (not_off("FTEXT_PIN_AND_NODE_NAMES") ? kNodeNames : 0) |
                                         (not_off("FTEXT_LOCATION_NAMES") ? kLocationNames : 0));
}

void aed_write_find_replace_options() {
  ge_put_app_cfg(kSection, "FTEXT_SEARCH_FOR", find_text_buffer.c_str());
  ge_put_app_cfg(kSection, "FTEXT_REPLACE_WITH", replace_text_buffer.c_str());
  // The same keys as in aed_read_find_replace_options; a new option has to be added in both
  // places. ON and OFF are written out in full, so the defaults no longer matter after the first
  // write.
  const std::pair<const char*, int> keys[] = {{"FTEXT_WHOLE_WORD", kWholeWord},
                                              {"FTEXT_PAUSE_AT_END", kPauseAtEnd},
                                              {"FTEXT_CONFIRM", kConfirm},
                                              {"FTEXT_PIN_AND_NODE_NAMES", kNodeNames},
                                              {"FTEXT_LOCATION_NAMES", kLocationNames}};
  for (const auto& [key, bit] : keys) ge_put_app_cfg(kSection, key, (find_flags & bit) != 0 ? "ON" : "OFF");
}

// A search for part of a name puts stars around it, so "clk" becomes "*clk*"; a whole-word search
// takes the text as it is.
std::string aed_find_pattern(const std::string& text, int whole_word) {
  return whole_word ? text.substr(0, 1024) : ("*" + text + "*").substr(0, 1024);
}

int aed_find_text_in_viewer(int dsp_id, const char* text, int direction) {
  // Looks among the node names first and among the location names if those give no hit, each as
  // its flag allows. The selection changes just on a hit; a miss returns 0 and leaves it alone.
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return 0;
  // Direction 2 searches backward; 0 and 1 both go forward.
  const int forward = direction != 2 ? 1 : 0;
  AEDS_OBJECT* hit = nullptr;
  std::string name_text;
  if ((find_flags & kNodeNames) != 0 && d->name_table_id != nullptr) {
    // Goes on past names without an object, since they have no place in the floorplan to show.
    while (aed_name* n = aed_name_table_find_text(d->name_table_id, text, AEDE_ANY_NAME, forward)) {
      if (AEDS_OBJECT* o = aed_name_get_associated_object_id(n)) {
        hit = o;
        name_text = std::string(aed_name_get_text(n)).substr(0, 1024);
        break;
      }
    }
  }
  if (hit == nullptr && (find_flags & kLocationNames) != 0)
    hit = aed_object_table_find_text(d->db_id->object_table, text, AEDE_ANY_OBJECT, forward);
  if (hit == nullptr) return 0;
  aed_list_deselect_all(dsp_id);
  aed_clear_selection_in_viewer(dsp_id);
  // For a hit by location the name text is empty.
  aed_select_object_in_viewer(dsp_id, hit, 1, name_text.c_str());
  return 1;
}

void aed_find_text(int dsp_id, const char* pattern, int kind) {
  // One step of the search: kind 0 starts a new one, 1 goes on forward, 2 backward. Forward the
  // viewer comes before the list, and a failure in the viewer falls through to the list in the
  // same turn. Backward the change from viewer to list takes a turn of its own.
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  // A search that meets neither a hit nor its own start again stops after
  // one whole cycle over the viewer and the list, also when it asks nothing.
  int wraps = 0;
  std::string retry_name;
  while (true) {
    if (kind == 0) {
      phase_list = false;
      aed_clear_find_text_info(dsp_id);
      search_pattern = std::string(pattern != nullptr ? pattern : "").substr(0, 1024);
    }
    bool found = false, ask = false;
    if (!phase_list) found = aed_find_text_in_viewer(dsp_id, search_pattern.c_str(), kind) != 0;
    // A backward search that runs out in the viewer has reached the beginning, so it goes to the
    // question below before it turns to the list.
    if (found || (kind == 2 && !phase_list)) {
      phase_list = false;
      ask = (find_flags & kPauseAtEnd) != 0;
    } else {
      // Backward from the list into the viewer is not a wrap, so nothing is asked there.
      ask = (find_flags & kPauseAtEnd) != 0 && !(phase_list && kind == 2);
      // The viewer search has moved the position in the name table; cleared, it does not carry
      // over into the list phase.
      if (!phase_list && d->name_table_id != nullptr) aed_name_table_clear_find_text_info(d->name_table_id);
      phase_list = true;
      found = aed_find_text_in_list(dsp_id, search_pattern.c_str(), kind) != 0;
    }
    if (found) {
      retrying = false;
      break;
    }
    if (kind != 0) {
      if (ask && aed_message(kind == 1 ? AED_Y_PASSED_END : AED_Y_PASSED_BEGINNING) != kYes) break;
      // The third failed turn ends the search. Forward from the viewer, each turn covers viewer
      // and list; backward, the turns alternate between them.
      if (++wraps > 2) break;
      phase_list = !phase_list;
      if (d->name_table_id != nullptr) aed_name_table_clear_find_text_info(d->name_table_id);
      continue;
    }
    // A new search that fails flips this to true and tries once more with an assignable name. If
    // that fails too, it flips back to false and the message is given.
    retrying = !retrying;
    if (retrying) {
      char name[AEDC_NODE_NAME_SIZE] = "";
      if (aed_get_assignable_name(d->name_db_id, search_pattern.c_str(), name, sizeof name, 1) && name[0] != '\0') {
        retry_name = name;
        // pattern points into retry_name, which is declared outside the loop so that the text
        // outlives the continue. As kind is still 0, the next turn starts over with it.
        pattern = retry_name.c_str();
        continue;
      }
      retrying = false;
    }
    std::string shown = search_pattern;
    // Takes off the stars that aed_find_pattern added, so the message shows "clk" and not "*clk*".
    // In a whole-word search any stars are the user's own and stay.
    if ((find_flags & kWholeWord) == 0 && shown.size() >= 2 && shown.front() == '*' && shown.back() == '*')
      shown = shown.substr(1, shown.size() - 2);
    aed_message(aed_multiple_chips(dsp_id) ? AED_S_NOT_FOUND_ANY_CHIP : AED_S_NOT_FOUND, shown.c_str());
    break;
  }
  // Runs after a miss as well, so the equation viewer follows whatever is selected at the end.
  if (d->view_equation) aed_eqv_update(dsp_id);
}

int aed_multiple_chips(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // Judged by the number of entries in the combo box at index 2; a display without that box counts
  // as having one chip.
  return d->child_hwnd[2] != nullptr && SendMessage(d->child_hwnd[2], CB_GETCOUNT, 0, 0) > 1 ? 1 : 0;
}

// --- The Find Text dialog -------------------------------------------------------------------------------

namespace {

constexpr const char* kFindTemplate = "AED_FIND_DLG";
constexpr int kEdit = 24577, kWhole = 24578, kPause = 24579, kNodes = 24580, kLocations = 24581, kBoth = 24582;

HWND find_window = nullptr;
// The dialog's own copy of the flags. The check boxes change this one, and OK copies it to
// find_flags, so Cancel has nothing to undo.
std::uint8_t working = 0;

void register_find_template(HINSTANCE instance) {
  static HINSTANCE done = nullptr;
  // Registers once for an instance; a null instance is registered again on each call.
  if (done == instance && instance != nullptr) return;
  done = instance;
  // BS_CHECKBOX does not toggle by itself on a click. find_proc flips the bit and show_boxes draws
  // it.
  constexpr DWORD kCheck = BS_CHECKBOX | WS_TABSTOP;
  MwRegisterDialog(instance, kFindTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 250, 96, "Find Text"},
                   {{"STATIC", "&Find:", -1, SS_LEFT, 6, 8, 30, 9},
                    {"EDIT", "", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 38, 6, 148, 12},
                    {"BUTTON", "&Whole Word", kWhole, kCheck, 6, 24, 90, 10},
                    {"BUTTON", "&Pause at End", kPause, kCheck, 6, 36, 90, 10},
                    {"BUTTON", "Search In", -1, BS_GROUPBOX, 100, 22, 86, 68},
                    {"BUTTON", "Pin && &Node Names", kNodes, kCheck, 106, 34, 78, 10},
                    {"BUTTON", "&Location Names", kLocations, kCheck, 106, 48, 78, 10},
                    {"BUTTON", "&Both", kBoth, kCheck, 106, 62, 78, 10},
                    {"BUTTON", "Find", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 192, 6, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 192, 24, 50, 14}});
}

void show_boxes(HWND dialog) {
  CheckDlgButton(dialog, kWhole, (working & kWholeWord) != 0);
  CheckDlgButton(dialog, kPause, (working & kPauseAtEnd) != 0);
  CheckDlgButton(dialog, kNodes, (working & kNodeNames) != 0);
  CheckDlgButton(dialog, kLocations, (working & kLocationNames) != 0);
  // Both has no bit of its own: it is checked when the node and location bits are set together, 8
  // + 16 = 24.
  CheckDlgButton(dialog, kBoth, (working & (kNodeNames | kLocationNames)) == (kNodeNames | kLocationNames));
}

std::intptr_t find_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    // The window the dialog was opened for arrives as the init parameter and is kept for OK, which
    // finds the display through it.
    find_window = reinterpret_cast<HWND>(lparam);
    // Has to come before show_boxes, which draws from working.
    working = find_flags;
    SetDlgItemText(dialog, kEdit, find_text_buffer.c_str());
    // With the terminator this fits the 1025 bytes read back on OK.
    SendDlgItemMessage(dialog, kEdit, EM_LIMITTEXT, 1024, 0);
    SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, -1);
    show_boxes(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kWhole: working = static_cast<std::uint8_t>(working ^ kWholeWord); break;
    case kPause: working = static_cast<std::uint8_t>(working ^ kPauseAtEnd); break;
    case kNodes: working = static_cast<std::uint8_t>(working ^ kNodeNames); break;
    case kLocations: working = static_cast<std::uint8_t>(working ^ kLocationNames); break;
    case kBoth:
      // Clears both bits if both are set, else sets both: 8 becomes 24, and 24 becomes 0.
      if ((working & (kNodeNames | kLocationNames)) == (kNodeNames | kLocationNames))
        working = static_cast<std::uint8_t>(working & ~(kNodeNames | kLocationNames));
      else
        working = static_cast<std::uint8_t>(working | kNodeNames | kLocationNames);
      break;
    case IDOK: {
      char text[1025] = "";
      GetDlgItemText(dialog, kEdit, text, sizeof text);
      // Text and flags are stored before the search, which reads them from the module's variables.
      find_text_buffer = text;
      find_flags = working;
      EndDialog(dialog, 1);
      const int dsp = aed_get_display_id_from_window(find_window);
      // Id 0 means the window belongs to no display; the options are kept and the search is left
      // out.
      if (dsp != 0) {
        aed_find_text(dsp, aed_find_pattern(find_text_buffer, (find_flags & kWholeWord) != 0).c_str(), 0);
        aed_set_menus(aed_get_display(dsp));
      }
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
  // Reached from the check boxes alone, since the other cases return. Redrawing all of them keeps
  // Both in step with the two it stands for.
  show_boxes(dialog);
  return TRUE;
}

}  // namespace

int aed_find_text_dialog(HWND window) {
  // Reads the stored options before the dialog opens, because its init copies them from the
  // module's variables.
  aed_read_find_replace_options();
  register_find_template(aed_current_instance);
  const int result = ge_dialog_box_param(aed_current_instance, kFindTemplate, aed_mdi_frame_window, find_proc,
                                         reinterpret_cast<LPARAM>(window));
  // Written after Cancel too; the dialog has then changed neither text nor flags.
  aed_write_find_replace_options();
  return result;
}

// --- Find Node in Design File --------------------------------------------------------------------------

void aed_find_node(int dsp_id, int show_dialog) {
  // Hands the selected node to the project's search as a location record. The record has room for
  // one node, so with several selected the last one stands.
  aed_display* d = aed_get_display(dsp_id);
  hrw_location record{};
  record.hierarchy_node = hrw_get_project_tree_id();
  std::int32_t row = 0, column = 0;
  int counted = 0;
  if (d->db_id != nullptr) {
    // Without the lock the names are still taken, but line and column stay 0.
    const bool locked = aed_lock_names_db(d->name_db_id) != 0;
    char chosen[AEDC_NODE_NAME_SIZE] = "";
    const bool all = aed_all_assignments_selected(d, chosen, sizeof chosen) != 0;
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
      for (aed_name* n = aed_object_get_next_assignment(o, nullptr); n != nullptr; n = aed_object_get_next_assignment(o, n)) {
        const char* text = aed_name_get_text(n);
        // With a single assignment chosen, the other names on the selected objects are skipped;
        // case does not matter here.
        if (!all && strcasecmp(text, chosen) != 0) continue;
        ++counted;
        ge_strncpy(record.node_path, text, sizeof record.node_path);
        if (locked) aed_get_location_for_name(d->name_db_id, text, &row, &column);
      }
    if (locked) aed_unlock_names_db(d->name_db_id);
  }
  // Comes after node_path is filled in, as it works on the record.
  hrw_hid_to_hpath(&record);
  record.line = row;
  record.column = static_cast<std::int16_t>(column);
  // The dialog flag is passed as 1 on request, and also when more than one name was counted, as
  // the record then holds just the last of them.
  hrw_find_object(hrw_get_project_tree_id(), &record, show_dialog || counted > 1 ? 1 : 0);
}
