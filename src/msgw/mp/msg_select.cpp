// The select command: brings a module's saved messages, or those of another
// open window, back into a Message Processor window.

#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"

namespace {

// Both hooks start at the module's own functions; passing null to a setter below puts the default
// back.
msg_has_messages_query has_messages = msg_has_messages;
msg_source_chooser source_chooser = msg_run_restore_dialog;

// tail addresses the caller's pointer to the last next slot, so success links the entry and moves
// that pointer on. An entry without a title is released before linking, which leaves the list as
// it was.
bool append_source(msg_source*** tail, int module, const char* title) {
  auto* source = static_cast<msg_source*>(msg_alloc(sizeof(msg_source)));
  if (source == nullptr) return false;
  source->module = module;
  source->title = msg_insert_text(title);
  if (source->title == nullptr) {
    msg_free(&source);
    return false;
  }
  **tail = source;
  *tail = &source->next;
  return true;
}

// The handles whose windows hold messages, appended to the list.
bool append_windows(msg_source** list) {
  // Starts behind the entries already listed, so the window sources follow those built from the
  // path.
  msg_source** tail = list;
  while (*tail != nullptr) tail = &(*tail)->next;
  for (msg_handle h = 1; h <= MSG_MAX_HANDLES; ++h) {
    msg_handle_record* record = msg_get_handle_record(h);
    if (record == nullptr || record->message_window == nullptr) continue;
    if (!has_messages(record->message_window)) continue;
    if (!append_source(&tail, record->module, record->title)) return false;
  }
  return true;
}

// Binds a window to the chosen module's handle (step 4 of the command).
void bind_window(HWND window, int current_module, msg_handle handle, msg_handle_record* record, int module) {
  if (record->message_window != nullptr) {
    msg_send_window(msg_mdi_client_window, MSG_WM_MDIACTIVATE,
                    reinterpret_cast<WPARAM>(record->message_window), 0);
    return;
  }
  record->module = static_cast<std::int16_t>(module);
  // A window that already serves a module is kept and another is created; with module 0 the
  // current window takes the handle itself.
  if (current_module != 0) {
    ge_wait_for_no_button_down(window);
    // The handle is published only while the create message runs, then reset to 0.
    msg_current_handle = handle;
    record->message_window = reinterpret_cast<HWND>(ge_send_message(msg_frame(), MSG_QLSM_CREATE_APP, 7, 0));
    msg_current_handle = 0;
  } else {
    record->message_window = window;
  }
}

}  // namespace

msg_has_messages_query msg_set_has_messages_query(msg_has_messages_query query) {
  msg_has_messages_query old = has_messages;
  has_messages = query != nullptr ? query : msg_has_messages;
  return old;
}

msg_source_chooser msg_set_source_chooser(msg_source_chooser chooser) {
  msg_source_chooser old = source_chooser;
  source_chooser = chooser != nullptr ? chooser : msg_run_restore_dialog;
  return old;
}

HWND msg_idm_select(HWND window, const char* path, int module) {
  msg_source* sources = msg_create_source_list(path);
  // A failure can leave a partly extended list, so the whole list is released.
  if (!append_windows(&sources)) {
    msg_free_source_list(&sources);
    return window;
  }
  if (sources == nullptr) {
    msg_msg(0, MSG_S_NO_SOURCES);
    return window;
  }
  int chosen = source_chooser(window, path, sources);
  // The choice is a plain number, so the list can go before it is used.
  msg_free_source_list(&sources);
  if (chosen == 255 || chosen == -1) return window;
  msg_handle handle = msg_get_msg_handle(chosen);
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) return window;
  bind_window(window, module, handle, record, chosen);
  // Relies on bind_window, which fills message_window when the record had none.
  msg_send_window(record->message_window, MSGM_RESTORE, 0, static_cast<LPARAM>(handle));
  return window;
}
