// Stand-ins for the services of the Floorplan Editor's windows while they
// are not built (weak definitions: theirs replace them, and this file goes
// when they land).  Without a window nothing is drawn, selected or
// scrolled: each stand-in records that it was asked, so that the model's
// callers can be followed.

#include <string>
#include <vector>

#include "aedw/aed_dsp.h"

std::vector<std::string>& aed_window_calls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {

void record(const std::string& call) { aed_window_calls().push_back(call); }

std::string name_of(const AEDS_OBJECT* object) {
  return object != nullptr && object->text != nullptr ? object->text : "-";
}

}  // namespace

__attribute__((weak)) void aed_invalidate_src_objects_rect(aed_display*, aed_name* name) {
  record(std::string("invalidate_src_objects ") + (name != nullptr && name->text != nullptr ? name->text : "-"));
}

__attribute__((weak)) void aed_select_object_in_viewer(int, AEDS_OBJECT* object, int start_new, const char*) {
  record("select_object " + name_of(object) + (start_new ? " new" : " add"));
}

__attribute__((weak)) void aed_clear_selection_in_viewer(int) { record("clear_selection"); }

__attribute__((weak)) void aed_set_menus(aed_display*) { record("set_menus"); }

__attribute__((weak)) void aed_update_selected_asgn_display(aed_display*) { record("update_selected_asgn"); }

__attribute__((weak)) void aed_set_list_vertical_scroll(aed_display*) { record("set_list_vertical_scroll"); }

__attribute__((weak)) void aed_invalidate_viewer_rect(aed_display*, const RECT*, int) { record("invalidate_viewer"); }

__attribute__((weak)) int aed_eqn_read_equations(int, const char* chip) {
  record(std::string("read_equations ") + (chip != nullptr ? chip : "-"));
  return -1;
}

__attribute__((weak)) void aed_eqv_update(int) { record("eqv_update"); }

__attribute__((weak)) void aed_eqv_advance_path(int, int direction) {
  record("eqv_advance_path " + std::to_string(direction));
}

