// Typed node text through the selected-names list: whatever the text, adding
// it keeps the list consistent (its count is its length, no member is empty
// or longer than a name can be), a bus name is recorded only for a list that
// was empty, and nothing ends in an internal error.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "asgw/asg_internal.h"
#include "mw/mw_box.h"

namespace {

int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) std::abort();
  return IDOK;
}

void check_list() {
  const std::vector<std::string> names = asg_selected_name_list();
  if (static_cast<int>(names.size()) != asg_selected_count()) std::abort();
  for (const std::string& n : names)
    if (n.empty() || n.size() > 1024) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    return true;
  }();
  (void)set;
  // The text up to the first NUL, as an edit field would hold it, in two
  // halves: the second is added to a list the first filled.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::string first = text.substr(0, text.size() / 2), second = text.substr(text.size() / 2);
  asg_clear_selected_names(0);
  if (asg_add_selected_name(text.c_str()) != 1) std::abort();
  check_list();
  if (asg_bus_name[0] != '\0' && asg_selected_count() == 0) std::abort();
  asg_clear_selected_names(0);
  asg_add_selected_name(first.c_str());
  const int before = asg_selected_count();
  asg_add_selected_name(second.c_str());
  check_list();
  // A bus or list added to a list that was not empty records no bus name.
  if (before > 0 && !second.empty() && asg_bus_name[0] != '\0') std::abort();
  asg_clear_selected_names(0);
  return 0;
}
