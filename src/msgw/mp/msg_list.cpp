// The message list of a Message Processor window: initialising it, adding
// and appending messages, and cutting each message's text into display
// lines that fit the window's width.  A display line is only (message
// number, segment number); drawing cuts the segments again.

#include <cstring>
#include <string>

#include "genlib/ge_eci.h"
#include "genlib/ge_filetype.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kAppendToEmptyList = 0x4902000D;  // I/2/13

bool is_break_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

int width_of(char c) { return msg_mp.char_widths[static_cast<unsigned char>(c)]; }

bool same_text(const char* a, const char* b) {
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

bool same_location(const msg_compact_location& a, const msg_compact_location& b) {
  return a.kind == b.kind && same_text(a.node_path, b.node_path) && a.line == b.line && a.column == b.column &&
         same_text(a.file, b.file) && a.channel == b.channel &&
         std::memcmp(&a.start_time, &b.start_time, sizeof a.start_time) == 0 &&
         std::memcmp(&a.end_time, &b.end_time, sizeof a.end_time) == 0 &&
         same_text(a.hierarchy_path, b.hierarchy_path) && same_text(a.design_name, b.design_name) &&
         a.instance == b.instance && same_text(a.node_name, b.node_name) && same_text(a.reserved, b.reserved) &&
         a.net == b.net && same_text(a.port_name, b.port_name) && a.hierarchy_node == b.hierarchy_node;
}

// Appends one display line; false (after MSGM_TERMINATE was posted) when the
// array cannot grow.
bool add_line(HWND window, msg_error_struct* list, int number, int segment) {
  if (list->line_count >= list->line_capacity && !msg_increase_max_lines(window, list)) return false;
  list->lines[list->line_count++] = msg_display_line{static_cast<std::int16_t>(number), static_cast<std::int16_t>(segment)};
  return true;
}

// The lines of one message; false when the array is full or the window
// became minimised (check_each_segment) before all were made.
bool add_message_lines(HWND window, msg_error_struct* list, const msg_error_msg* message, int width,
                       bool check_each_segment) {
  std::string rest = msg_message_text(message);
  std::string segment;
  for (int number = 1; !rest.empty(); ++number) {
    if (check_each_segment && IsIconic(window)) return false;
    msg_get_segment(rest, segment, width, number);
    if (!add_line(window, list, message->number, number)) return false;
  }
  return true;
}

// Shows the emptied list: the icon of a minimised window, else the client area.
void show_emptied(HWND window) {
  if (IsIconic(window)) {
    ge_update_icon(window);
  } else {
    InvalidateRect(window, nullptr, TRUE);
  }
}

}  // namespace

// --- Texts -----------------------------------------------------------------------------------------------

std::string msg_message_text(const msg_error_msg* message) {
  if (message == nullptr || message->text == nullptr) return {};
  return msg_stripped_text(message->text);
}

void msg_copy_msg_text(char* buffer, const msg_error_msg* message) {
  if (message == nullptr || message->text == nullptr) return;
  ge_strncpy(buffer, msg_message_text(message).c_str(), MSG_TEXT_SIZE);
}

// --- Initialising ------------------------------------------------------------------------------------------

void msg_initialize_data_structures(HWND window, msg_window_state* state, msg_error_struct* list) {
  msg_free_error_structure(list, 0);
  list->modified = 0;
  list->owned = 0;
  char path[1024] = "";
  if (!msg_project_file(path, GE_FT_MMF)) path[0] = '\0';
  ge_strncpy(list->path, path, sizeof list->path);
  list->locked = 0;
  msg_apply_locked(window, list);
  msg_enable_save_print(window, list);
  EnableWindow(state->message_button, FALSE);
  EnableWindow(state->locate_button, FALSE);
  EnableWindow(state->locate_all_button, FALSE);
  EnableWindow(state->floorplan_box, TRUE);
  state->top_line = state->max_top_line = state->line_count = 0;
  msg_free_fled_locations(state);
  msg_set_vscroll(state);
  msg_update_status(list, state);
  state->icon_state = MSG_ICON_NORMAL;
  show_emptied(window);
}

namespace {

// A message file restored into a window's list empties the view with it;
// installed when the program starts.
[[maybe_unused]] const msg_list_view_reset kPreviousReset = msg_set_list_view_reset(msg_initialize_data_structures);

}  // namespace

// --- Adding and appending --------------------------------------------------------------------------------------

bool msg_is_duplicate(const msg_error_msg* listed, const msg_error_msg* message) {
  if (listed->type != message->type || listed->location_count != message->location_count ||
      !same_text(listed->text, message->text)) {
    return false;
  }
  const msg_location_node* a = listed->locations;
  const msg_location_node* b = message->locations;
  for (int i = 0; i < listed->location_count; ++i, a = a->next, b = b->next) {
    if (a == nullptr || b == nullptr) return a == b;
    if (!same_location(a->location, b->location)) return false;
  }
  return true;
}

void msg_add_error_cmd(HWND window, msg_window_state* state, msg_error_struct* list, msg_error_msg* message,
                       int no_duplicate) {
  if (message == nullptr) return;
  if (no_duplicate) {
    for (const msg_error_msg* listed = list->first; listed != nullptr; listed = listed->next) {
      if (msg_is_duplicate(listed, message)) {
        message->next = nullptr;
        msg_free_msg_list(&message);
        return;
      }
    }
  }
  msg_append_to_list(list, message);
  const int first_new = list->line_count;
  msg_update_line_list(window, list, state->text_rect.right);
  state->line_count = list->line_count;
  msg_update_display(window, state, first_new);
  if (ge_eci_present(msg_frame())) ge_eci_event(GE_ECI_MESSAGE_ADDED, list->message_count, 0);
  if (list->message_count == 1) {
    EnableWindow(state->message_button, TRUE);
    msg_enable_save_print(window, list);
    msg_bring_forward(window);
  }
  msg_update_status(list, state);
  msg_update_icon_state(window, state, message->type);
}

void msg_append_cmd(HWND window, msg_window_state* state, msg_error_struct* list, const char* text) {
  const int first_new = list->line_count;
  if (list->last == nullptr) {
    msg_msg(0, kAppendToEmptyList);
    return;
  }
  msg_error_msg* last = list->last;
  const std::size_t old_length = last->text != nullptr ? std::strlen(last->text) : 0;
  const std::size_t added = text != nullptr ? std::strlen(text) : 0;
  auto* joined = static_cast<char*>(msg_realloc(last->text, old_length + added + 1));
  if (joined != nullptr) {
    if (added > 0) std::memcpy(joined + old_length, text, added);
    joined[old_length + added] = '\0';
    last->text = joined;
  }
  list->modified = 1;
  state->line_count = msg_set_up_line_list(window, list, state->text_rect.right);
  msg_update_display(window, state, first_new > 0 ? first_new - 1 : 0);
}

// --- Display lines --------------------------------------------------------------------------------------------

void msg_get_segment(std::string& rest, std::string& segment, int width, int segment_number) {
  const int limit = segment_number == 1 ? width : width - 20;
  const int blank = width_of(' ');
  int sum = 0;
  std::size_t k = 0;
  enum class Stop { limit, end, newline } stop = Stop::end;
  for (;;) {
    if (sum >= limit) {
      stop = Stop::limit;
      break;
    }
    if (k == rest.size()) {
      stop = Stop::end;
      break;
    }
    if (rest[k] == '\n') {
      stop = Stop::newline;
      break;
    }
    sum += width_of(rest[k]) + (rest[k] == '\t' ? 4 * blank : 0);
    ++k;
  }
  std::size_t length = k;
  std::size_t skip = k;
  if (stop == Stop::newline) {
    skip = k + 1;
  } else if (stop == Stop::limit) {
    std::size_t p = k > 0 ? k - 1 : 0;
    while (p >= 1 && !is_break_space(rest[p])) --p;
    if (p >= 1) {
      length = p;
      skip = p + 1;
    } else {
      // No space to break at: the character that passed the limit starts the
      // next segment, but every segment takes at least one character.
      length = skip = k > 1 ? k - 1 : std::min<std::size_t>(1, rest.size());
    }
  }
  segment.clear();
  for (std::size_t i = 0; i < length; ++i) {
    if (rest[i] == '\t') {
      segment += "    ";
    } else {
      segment += rest[i];
    }
  }
  rest.erase(0, skip);
}

int msg_increase_max_lines(HWND window, msg_error_struct* list) {
  const int capacity = list->line_capacity + MSG_LINE_STEP;
  void* grown = capacity < MSG_LINE_LIMIT
                    ? msg_realloc(list->lines, static_cast<std::size_t>(capacity) * sizeof(msg_display_line))
                    : nullptr;
  if (grown == nullptr) {
    PostMessage(window, MSGM_TERMINATE, 0, 0);
    return 0;
  }
  list->lines = static_cast<msg_display_line*>(grown);
  list->line_capacity = capacity;
  return 1;
}

int msg_set_up_line_list(HWND window, msg_error_struct* list, int width) {
  list->line_count = 0;
  for (const msg_error_msg* message = list->first; message != nullptr; message = message->next) {
    if (IsIconic(window)) break;
    if (!add_message_lines(window, list, message, width, false)) break;
  }
  return list->line_count;
}

int msg_update_line_list(HWND window, msg_error_struct* list, int width) {
  if (list->last != nullptr) add_message_lines(window, list, list->last, width, true);
  return list->line_count;
}

int msg_save_position(int top_line, const msg_error_struct* list) {
  if (list->lines == nullptr || top_line < 0 || top_line >= list->line_count) return 0;
  return list->lines[top_line].message;
}

int msg_restore_position(int number, const msg_error_struct* list) {
  if (list->lines == nullptr) return 0;
  for (int i = 0; i < list->line_count; ++i) {
    if (list->lines[i].message >= number) return i;
  }
  return 0;
}

bool msg_selected(const msg_error_struct* list, int line) {
  return list->selected != 0 && line >= 0 && line < list->line_count && list->lines[line].message == list->selected;
}
