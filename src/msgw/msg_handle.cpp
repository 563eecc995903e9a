// Message handles: one record per module number, with the locations that
// wait for the handle's next message.

#include <cstring>

#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_held.h"
#include "msgw/msg_internal.h"

// Keeps a table of records in which the handle is the slot number, and routes calls on a handle to
// its record and, if it has one, its Message Processor window. msg_init finds or opens the record
// of a module, and msg_terminate empties the slot for reuse. In between, msg_add_location collects
// locations on the record, which can be taken off as a whole and put back later. Windows are made
// on demand by a request to the frame window.
HWND msg_mdi_frame_window = nullptr;
HWND msg_mdi_client_window = nullptr;
// create_window sets this for the duration of its request to the frame and then returns it to 0.
msg_handle msg_current_handle = 0;

namespace {

// Slot 0 stays empty because handle 0 means no handle; slots 1 to MSG_MAX_HANDLES are used.
msg_handle_record* handle_table[MSG_MAX_HANDLES + 2];
// Must equal the number of filled slots, because find_handle stops searching once it has seen that
// many.
int total_handles = 0;

// Terminated handles leave gaps, so empty slots are skipped. With slots 1 and 3 filled the search
// ends after slot 3 instead of running through the table.
msg_handle find_handle(int module) {
  int seen = 0;
  for (int slot = 1; slot <= MSG_MAX_HANDLES && seen < total_handles; ++slot) {
    if (handle_table[slot] == nullptr) continue;
    ++seen;
    if (handle_table[slot]->module == module) return slot;
  }
  return 0;
}

// Takes the lowest free slot, so the number of a terminated handle may come back for another
// module. Returns 0 when memory or slots run out; only a full table is reported here.
msg_handle open_handle(int module) {
  for (int slot = 1; slot <= MSG_MAX_HANDLES; ++slot) {
    if (handle_table[slot] != nullptr) continue;
    auto* record = static_cast<msg_handle_record*>(msg_alloc(sizeof(msg_handle_record)));
    if (record == nullptr) return 0;
    record->module = static_cast<std::int16_t>(module);
    handle_table[slot] = record;
    ++total_handles;
    return slot;
  }
  msg_msg(0, MSG_I_NO_FREE_HANDLE);
  return 0;
}

// The record of a handle, or null after reporting the bad handle.
msg_handle_record* checked(msg_handle handle, const char* operation) {
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) msg_msg(0, MSG_I_BAD_HANDLE, operation);
  return record;
}

// Asks the shell for a Message Processor window for the handle and binds it.
void create_window(msg_handle handle, msg_handle_record* record) {
  ge_wait_for_no_button_down(nullptr);
  // The request carries no handle, so code that runs while the window is being created can learn
  // it only from this variable.
  msg_current_handle = handle;
  record->message_window =
      reinterpret_cast<HWND>(ge_send_message(msg_frame(), MSG_QLSM_CREATE_APP, 7, 0));
  msg_current_handle = 0;
  msg_send_window(record->message_window, MSGM_SET_OWNER, 0, static_cast<LPARAM>(handle));
}

}  // namespace

HWND msg_frame() { return msg_mdi_frame_window != nullptr ? msg_mdi_frame_window : ge_mdi_frame_window; }

// Returns null for a number out of range as well as for an empty slot, without reporting it;
// checked adds the report.
msg_handle_record* msg_get_handle_record(msg_handle handle) {
  if (handle < 1 || handle > MSG_MAX_HANDLES) return nullptr;
  return handle_table[handle];
}

msg_handle msg_get_msg_handle(int module) {
  msg_handle handle = find_handle(module);
  return handle != 0 ? handle : open_handle(module);
}

// --- Opening and closing ------------------------------------------------------------

int msg_init(HWND owner, int module, const char* title, msg_handle* handle) {
  msg_ensure_settings();
  msg_regtest_on = msg_setting_on("REGTEST") ? 1 : 0;
  msg_handle found = msg_get_msg_handle(module);
  if (handle != nullptr) *handle = found;
  if (found == 0) return MSG_NO_HANDLE;
  msg_handle_record* record = handle_table[found];
  record->owner_window = owner;
  record->module = static_cast<std::int16_t>(module);
  ge_strncpy(record->title, title, sizeof record->title);
  msg_free_last_locations(found);
  return MSG_DONE;
}

int msg_terminate(msg_handle handle) {
  msg_handle_record* record = checked(handle, "msg_terminate");
  if (record == nullptr) return MSG_BAD_HANDLE;
  // The window is told while the record still exists, and the locations are freed before the
  // record that holds their only pointer.
  if (record->message_window != nullptr) msg_send_window(record->message_window, MSGM_TERMINATE, 0, 0);
  msg_free_last_locations(handle);
  // The slot's address is passed because the slot has to become null: a null slot is what marks a
  // handle as free.
  msg_free(&handle_table[handle]);
  --total_handles;
  return MSG_DONE;
}

// --- Runs ------------------------------------------------------------------------------

int msg_reset(msg_handle handle) {
  msg_handle_record* record = checked(handle, "msg_reset");
  if (record == nullptr) return MSG_BAD_HANDLE;
  msg_read_debug_setting();
  msg_free_last_locations(handle);
  record->last_error[0] = '\0';
  char path[1024];
  if (msg_project_file(path, GE_FT_MMF)) msg_reset_message_file(path, record->module);
  if (ge_in_command_line_mode()) msg_cmdln_reset_module(record->module);
  if (record->message_window != nullptr) msg_send_window(record->message_window, MSGM_RESET, 0, 0);
  return MSG_DONE;
}

int msg_done(msg_handle handle) {
  // Comes before the handle check, so the stream is closed even when the handle is bad.
  if (ge_in_command_line_mode() && msg_mdi_frame_window == nullptr) msg_close_regtest_stream();
  msg_handle_record* record = checked(handle, "msg_done");
  if (record == nullptr) return MSG_BAD_HANDLE;
  if (record->message_window != nullptr) msg_send_window(record->message_window, MSGM_DONE, 0, 0);
  return MSG_DONE;
}

// Brings the window to the front or creates it if the program has its own frame; otherwise nothing
// happens. The result is 0 in every case, a bad handle included.
int msg_activate(msg_handle handle) {
  msg_handle_record* record = checked(handle, "msg_activate");
  if (record == nullptr) return 0;
  if (record->message_window != nullptr) {
    msg_send_window(msg_mdi_client_window, MSG_WM_MDIACTIVATE,
                    reinterpret_cast<WPARAM>(record->message_window), 0);
  } else if (msg_mdi_frame_window != nullptr) {
    create_window(handle, record);
  }
  return 0;
}

// The position is ignored; only the handle is checked.
int msg_set_init_pos(msg_handle handle, int, int, int, int) {
  return checked(handle, "msg_set_init_pos") != nullptr ? MSG_DONE : MSG_BAD_HANDLE;
}

int msg_get_last_error(msg_handle handle, char* buffer, int size) {
  msg_handle_record* record = checked(handle, "msg_get_last_error");
  if (record == nullptr) return MSG_BAD_HANDLE;
  ge_strncpy(buffer, record->last_error, static_cast<unsigned>(size));
  // Returns 1 when the text does not fit together with its terminator: with a size of 10, 9
  // characters give 0 and 10 give 1.
  return std::strlen(record->last_error) >= static_cast<std::size_t>(size) ? 1 : 0;
}

// --- Locations ---------------------------------------------------------------------------

int msg_add_location(msg_handle handle, const msg_location* location) {
  msg_handle_record* record = checked(handle, "msg_add_location");
  if (record == nullptr) return MSG_BAD_HANDLE;
  msg_location_node* node = msg_shrink_location(location);
  if (node == nullptr) return MSG_NO_MEMORY;
  // Counted only after the node exists, so a failed allocation leaves no gap in the ordinals.
  node->ordinal = ++record->pending_count;
  if (record->first_pending == nullptr) {
    node->next = node->previous = node;
    record->first_pending = node;
  } else {
    // Closes the ring again: the last node points on to the first and the first back to the last.
    node->previous = record->last_pending;
    node->next = record->first_pending;
    record->last_pending->next = node;
    record->first_pending->previous = node;
  }
  record->last_pending = node;
  return MSG_DONE;
}

int msg_free_last_locations(msg_handle handle) {
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) return MSG_BAD_HANDLE;
  msg_free_location_list(&record->first_pending);
  record->last_pending = nullptr;
  record->pending_count = 0;
  return MSG_DONE;
}

// Hands the pending list over to the caller and leaves the record empty, so messages raised in the
// meantime do not pick up these locations. The caller then has to put the list back or free it.
msg_pending_locations msg_take_pending_locations(msg_handle handle) {
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) return {};
  const msg_pending_locations taken{record->first_pending, record->pending_count};
  record->first_pending = record->last_pending = nullptr;
  record->pending_count = 0;
  return taken;
}

// Takes ownership in every case: if the handle no longer exists the locations are freed, and any
// that gathered on the record since are replaced.
void msg_put_pending_locations(msg_handle handle, msg_pending_locations locations) {
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) {
    msg_free_location_list(&locations.first);
    return;
  }
  msg_free_location_list(&record->first_pending);
  record->first_pending = locations.first;
  // In a circular list the node before the first is the last, so the first node and the count are
  // enough to restore the record.
  record->last_pending = locations.first != nullptr ? locations.first->previous : nullptr;
  record->pending_count = locations.count;
}

// --- Windows of handles ------------------------------------------------------------------

// Creates the handle's window when it has none; the previously active tool
// window is brought back to the front afterwards.
void msg_ensure_window(msg_handle handle, msg_handle_record* record) {
  if (record->message_window != nullptr) return;
  // Asked before the window is created, since the new window may become the active one.
  HWND active = reinterpret_cast<HWND>(msg_send_window(msg_mdi_client_window, MSG_WM_MDIGETACTIVE, 0, 0));
  create_window(handle, record);
  msg_send_window(msg_mdi_client_window, MSG_WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active), 0);
}
