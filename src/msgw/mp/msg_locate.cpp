// Locating the selected message's sources and floorplan nodes: stepping
// through its locations, sending each to the shell (which opens the source
// in its editor), and, with "Locate in Floorplan Editor" marked, turning the
// locations' node paths into names the project's names database knows and
// handing them to the floorplan editor.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"
#include "nam/nam.h"

namespace {

// Steps through the places a message points at, in two ways. For sources, the stepping functions
// move the list's current_location and msg_send_locate_msg expands it, resolves its node path and
// hands it to the shell. For the floorplan, msg_update_total_fled_locations turns the node paths
// of the selected message into names, checks them in the names database and keeps them as a ring
// in the window state; the fled functions then send one name or all of them. fled_current points
// into that ring, so the two are replaced together.
constexpr msg_id kCantResolve = 0x53020004;  // S/2/4
constexpr std::int32_t kFloorplanMask = 64;  // observable nodes

// The location record into which a location is expanded for naming.
msg_location naming_location;

// The name of the first entry of a names list, whichever form the names
// database gives its lists in.
template <typename List>
std::string first_name(const List* list) {
  if (list == nullptr) return {};
  if constexpr (requires { list->entries; }) {
    return list->count > 0 && list->entries[0].name != nullptr ? list->entries[0].name : "";
  } else {
    return std::string(list->name);
  }
}

// Resolves the node path of a location in the project hierarchy; false
// after message 0x53020004 when it cannot be resolved.
bool resolve(msg_location* location) {
  // A location without a node path counts as resolved, with a null hierarchy node, so one that has
  // just a source place still reaches the shell.
  if (location->node_path[0] == '\0') {
    location->hierarchy_node = nullptr;
    return true;
  }
  // Without a project there is no hierarchy to resolve in (asking the
  // hierarchy anyway would be its internal error).
  hrw_hnode_id tree = hrw_get_project_tree_id();
  if (tree != nullptr && hrw_location_to_hpath(tree, location) != 0) return true;
  msg_msg(0, kCantResolve);
  return false;
}

// Makes a node with its own copy of the name, or gives null when either allocation fails, in which
// case the half-made node is freed. The links are left for link_last to set.
msg_fled_location* new_fled_location(const std::string& name, int ordinal) {
  auto* node = static_cast<msg_fled_location*>(msg_alloc(sizeof(msg_fled_location)));
  if (node == nullptr) return nullptr;
  node->name = msg_insert_text(name.c_str());
  if (node->name == nullptr) {
    msg_free(&node);
    return nullptr;
  }
  node->ordinal = static_cast<std::int16_t>(ordinal);
  return node;
}

// Keeps the nodes in a ring, so the first node's previous is the last one and adding needs no
// walk. A single node points to itself both ways.
void link_last(msg_fled_location** first, msg_fled_location* node) {
  if (*first == nullptr) {
    node->next = node->previous = node;
    *first = node;
    return;
  }
  // The old last node is read from the first node's previous before that link is overwritten. With
  // A and B in the ring, adding C makes the order A, B, C and back to A.
  node->previous = (*first)->previous;
  node->next = *first;
  (*first)->previous->next = node;
  (*first)->previous = node;
}

// Sends the frame an array of node names (synchronous: freed afterwards).
void send_names(const std::vector<const char*>& names) {
  if (names.empty()) return;
  std::vector<char*> copies;
  for (const char* n : names) copies.push_back(msg_insert_text(n));
  auto** array = static_cast<char**>(msg_alloc(copies.size() * sizeof(char*)));
  if (array != nullptr) {
    for (std::size_t i = 0; i < copies.size(); ++i) array[i] = copies[i];
    ge_send_message(msg_frame(), QLSM_FLED_LOCATE, copies.size(), reinterpret_cast<LPARAM>(array));
    msg_free(&array);
  }
  // The copies are freed even when the array could not be made and nothing was sent.
  for (char*& c : copies) msg_free(&c);
}

void show_fled_counter(msg_window_state* state) {
  msg_set_counter(state->location_counter, state->fled_current != nullptr ? state->fled_current->ordinal : 0,
              state->fled_count);
}

}  // namespace

bool msg_floorplan_marked(const msg_window_state* state) {
  return state->floorplan_box != nullptr && SendMessage(state->floorplan_box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// --- Source locations -----------------------------------------------------------------------------------------

msg_location_node* msg_next_location(msg_location_node* current, const msg_error_msg* message) {
  // A null current location means before the first one, so the step goes to the head of the list.
  // The answer is null when there is no message or it has no locations.
  if (current != nullptr) return current->next;
  return message != nullptr ? message->locations : nullptr;
}

msg_location_node* msg_previous_location(msg_location_node* current, const msg_error_msg* message) {
  // From no current location the step goes to the last one, which is the previous of the head.
  if (current != nullptr) return current->previous;
  return message != nullptr && message->locations != nullptr ? message->locations->previous : nullptr;
}

void msg_send_locate_msg(msg_window_state* state, msg_error_struct* list) {
  if (list->current_location != nullptr) {
    msg_location location{};
    msg_expand_location(&list->current_location->location, &location);
    if (resolve(&location)) ge_send_message(msg_frame(), QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&location));
  }
  // The status follows the step even when there is no location or its path cannot be resolved.
  msg_update_status(list, state);
}

void msg_idm_locate(HWND window) {
  msg_error_struct* list = msg_list_of(window);
  list->current_location = msg_next_location(list->current_location, list->present);
  msg_send_locate_msg(msg_state_of(window), list);
}

void msg_process_locate_previous(HWND window) {
  msg_error_struct* list = msg_list_of(window);
  list->current_location = msg_previous_location(list->current_location, list->present);
  msg_send_locate_msg(msg_state_of(window), list);
}

// --- Floorplan names ---------------------------------------------------------------------------------------------

char* msg_strip_off_not_push_back_signifier(char* name) {
  // Cuts the caller's buffer at its last tilde, so alu|sum~NOT becomes alu|sum; a name without one
  // stays as it is.
  char* tilde = std::strrchr(name, '~');
  if (tilde != nullptr) *tilde = '\0';
  return name;
}

std::string msg_check_node_name_in_FLED(const char* name, int names_database) {
  nam_names_list* names = nullptr;
  if (nam_get_names_list(names_database, name, 0, kFloorplanMask, 1, 1, &names) == 0) {
    if (names != nullptr) nam_free_names_list(&names);
    return {};
  }
  // The name is copied into a string first, because the list that holds it is freed next.
  std::string found = first_name(names);
  nam_free_names_list(&names);
  return found;
}

std::string msg_get_locate_path(msg_error_struct* list, HWND, int names_database) {
  if (list->current_location == nullptr) return {};
  // The path is expanded anew on each call, since the cuts below shorten it in place.
  msg_expand_location(&list->current_location->location, &naming_location);
  if (!resolve(&naming_location)) return {};
  char* path = naming_location.node_path;
  if (std::strstr(path, "~NOT") != nullptr) msg_strip_off_not_push_back_signifier(path);
  if (path[0] != '|') return msg_check_node_name_in_FLED(path, names_database);
  std::string found = msg_check_node_name_in_FLED(path, names_database);
  if (!found.empty()) return found;
  // The path starts with a bar here, so strrchr finds one. The last part is cut at the first dot
  // after its first character: |top|ram.q is looked up again as |top|ram, while a dot that opens
  // the part is kept.
  char* bar = std::strrchr(path, '|');
  // This test keeps bar + 2 inside the string when the path ends in a bar.
  if (bar[1] != '\0') {
    char* dot = std::strchr(bar + 2, '.');
    if (dot != nullptr) *dot = '\0';
  }
  return msg_check_node_name_in_FLED(path, names_database);
}

int msg_check_duplicate_location(const char* name, const msg_fled_location* first) {
  const msg_fled_location* node = first;
  if (node == nullptr) return 0;
  do {
    if (std::strcmp(node->name, name) == 0) return 1;
    node = node->next;
  } while (node != first);
  return 0;
}

int msg_update_total_fled_locations(HWND window) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  msg_fled_location* found = nullptr;
  int count = 0;
  if (list->present != nullptr) {
    const int n = list->present->location_count;
    char project[1024] = "";
    hrw_hnode_id tree = hrw_get_project_tree_id();
    if (tree != nullptr) hrw_get_full_path_name(tree, project, sizeof project);
    int database = 0;
    // Without a project the result is set to 1, which the next test treats as not opened, so the
    // ring comes out empty.
    const int opened = tree != nullptr ? nam_open_names_db(project, &database, 2) : 1;
    if (opened == 0 || opened == 6) {  // 6: an open database shared
      if (nam_lock_names_db(database)) {
        // One step per location, moving the list's own current_location, as msg_get_locate_path
        // reads it from there. Names that are unknown or already in the ring are skipped and take
        // no ordinal: locations named A, A, B give A as 1 and B as 2, with a count of 2.
        for (int i = 0; i < n; ++i) {
          list->current_location = msg_next_location(list->current_location, list->present);
          std::string name = msg_get_locate_path(list, window, database);
          if (name.empty() || msg_check_duplicate_location(name.c_str(), found)) continue;
          msg_fled_location* node = new_fled_location(name, count + 1);
          // Running out of memory ends the walk but keeps the names gathered so far.
          if (node == nullptr) break;
          link_last(&found, node);
          ++count;
        }
        nam_unlock_names_db(database);
      }
      nam_close_names_db(database);
    }
  }
  // The old ring goes before the new one takes its place, and fled_current is cleared because it
  // pointed into the old one.
  msg_free_fled_locations(state);
  state->fled_first = found;
  state->fled_count = count;
  state->fled_current = nullptr;
  return count;
}

void msg_update_fled_location_status(HWND window, msg_error_struct* list, msg_window_state* state) {
  msg_set_counter(state->message_counter, list->selected, list->message_count);
  int count = 0;
  if (list->present != nullptr) {
    count = msg_update_total_fled_locations(window);
  } else {
    msg_free_fled_locations(state);
  }
  // Here the buttons depend on the names found, not on the message's locations, so a message whose
  // paths the database does not know leaves both disabled.
  EnableWindow(state->locate_button, count != 0);
  EnableWindow(state->locate_all_button, count != 0);
  msg_set_counter(state->location_counter, 0, count);
}

// --- Floorplan locating ------------------------------------------------------------------------------------------

void msg_invoke_fled_locate(const char* name) { send_names({name}); }

void msg_fled_locate_next(HWND window) {
  msg_window_state* state = msg_state_of(window);
  if (state->fled_first == nullptr) return;
  state->fled_current = state->fled_current != nullptr ? state->fled_current->next : state->fled_first;
  show_fled_counter(state);
  msg_invoke_fled_locate(state->fled_current->name);
}

void msg_fled_locate_previous(HWND window) {
  msg_window_state* state = msg_state_of(window);
  if (state->fled_first == nullptr) return;
  // The first step back goes to the last name: in a ring of three the order is 3, 2, 1 and then 3
  // again.
  state->fled_current = state->fled_current != nullptr ? state->fled_current->previous : state->fled_first->previous;
  show_fled_counter(state);
  msg_invoke_fled_locate(state->fled_current->name);
}

void msg_fled_locate(HWND window) {
  msg_window_state* state = msg_state_of(window);
  std::vector<const char*> names;
  const msg_fled_location* node = state->fled_first;
  for (int i = 0; i < state->fled_count && node != nullptr; ++i, node = node->next) names.push_back(node->name);
  send_names(names);
}

void msg_check_fled_locate(HWND window) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  // The box has the BS_CHECKBOX style, which does not toggle by itself on a click, so the mark is
  // set and cleared here.
  if (msg_floorplan_marked(state)) {
    SendMessage(state->floorplan_box, BM_SETCHECK, BST_UNCHECKED, 0);
    list->current_location = nullptr;
    msg_update_status(list, state);
    EnableWindow(state->locate_all_button, FALSE);
    return;
  }
  SendMessage(state->floorplan_box, BM_SETCHECK, BST_CHECKED, 0);
  msg_update_fled_location_status(window, list, state);
  if (IsWindowEnabled(state->locate_button)) {
    EnableWindow(state->locate_all_button, state->fled_count != 0);
    if (state->fled_count == 0) EnableWindow(state->locate_button, FALSE);
  }
}

int msg_check_locate_status(HWND window, msg_window_state* state, msg_error_struct* list) {
  const bool has = list->present != nullptr && list->present->location_count > 0;
  EnableWindow(state->locate_button, has);
  if (has && msg_floorplan_marked(state)) {
    EnableWindow(state->locate_all_button, TRUE);
    // Building the ring opens the names database, so it is skipped while the selected message is
    // still the one last counted.
    if (list->present != msg_mp.last_counted) {
      msg_update_fled_location_status(window, list, state);
      msg_mp.last_counted = list->present;
    }
  } else {
    EnableWindow(state->locate_all_button, FALSE);
  }
  return has ? 1 : 0;
}

void msg_wm_message_dblclk(HWND window, msg_window_state* state, msg_error_struct* list, LPARAM lparam) {
  const int x = LOWORD(lparam), y = HIWORD(lparam);
  if (x >= state->text_rect.right || y >= state->text_rect.bottom) return;
  const int line = state->top_line + y / msg_mp.line_height;
  if (line >= list->line_count || !msg_selected(list, line) || !IsWindowEnabled(state->locate_button)) return;
  if (msg_floorplan_marked(state)) {
    msg_fled_locate_next(window);
  } else {
    msg_idm_locate(window);
  }
}

// --- Freeing ----------------------------------------------------------------------------------------------------

void msg_free_fled_location_list(msg_fled_location** first) {
  if (first == nullptr || *first == nullptr) return;
  msg_fled_location* node = *first;
  // Opening the ring behind its last node gives the loop a null to stop at; a single node is its
  // own previous, so this works for it too.
  node->previous->next = nullptr;
  while (node != nullptr) {
    msg_fled_location* next = node->next;
    msg_free(&node->name);
    msg_free(&node);
    node = next;
  }
  *first = nullptr;
}

void msg_free_fled_locations(msg_window_state* state) {
  msg_free_fled_location_list(&state->fled_first);
  state->fled_current = nullptr;
  state->fled_count = 0;
}
