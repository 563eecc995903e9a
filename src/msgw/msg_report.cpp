// Reporting: a message's text goes to its handle's window, a box, the
// internal-error path or, in batch mode, standard output.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_box.h"
#include "msgw/msg_held.h"
#include "msgw/msg_internal.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "mw/mw_win.h"

namespace {

// Sends a message from its id to the place where the user sees it. The entry points gather
// arguments for report, which finds the text, and post then picks the route in a fixed order:
// suppressed debug texts are dropped, command-line mode takes everything left, internal errors and
// box kinds open a modal box, and the others go to the handle's message window. msg_post_text
// joins at post with a finished text, and msg_list_vmsg skips post to list its text as info. The
// routes share box_title, msg_help_msg_name and window_sender, where null means plain SendMessage.
msg_window_sender window_sender = nullptr;
std::string box_title;  // set by a dialog for the boxes it raises

// Style and default answer of each box kind.
struct BoxKind {
  msg_type type;
  UINT style;
  int default_answer;
};
// A kind listed here is shown as a box by post. Where MB_DEFBUTTON2 is set, the second button is
// Cancel or No, which agrees with the default answer beside it.
constexpr BoxKind kBoxes[] = {
    {MSG_TYPE_PROMPT, MB_YESNOCANCEL | MB_ICONQUESTION, MSG_ANSWER_YES},
    {MSG_TYPE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION, MSG_ANSWER_OK},
    {MSG_TYPE_RETRY, MB_ABORTRETRYIGNORE | MB_ICONHAND, MSG_ANSWER_ABORT},
    {MSG_TYPE_STATEMENT, MB_OK | MB_ICONEXCLAMATION, MSG_ANSWER_OK},
    {MSG_TYPE_HELP, MB_OK | MB_ICONASTERISK, MSG_ANSWER_OK},
    {MSG_TYPE_CANCEL, MB_OKCANCEL | MB_ICONHAND | MB_DEFBUTTON2, MSG_ANSWER_CANCEL},
    {MSG_TYPE_NEGATIVE, MB_YESNOCANCEL | MB_ICONHAND | MB_DEFBUTTON2, MSG_ANSWER_NO},
    {MSG_TYPE_YESNO, MB_YESNO | MB_ICONQUESTION, MSG_ANSWER_YES},
};

const BoxKind* box_kind(msg_type type) {
  for (const BoxKind& box : kBoxes) {
    if (box.type == type) return &box;
  }
  return nullptr;
}

int translate_answer(int result, int default_answer) {
  switch (result) {
    case IDOK: return MSG_ANSWER_OK;
    case IDCANCEL: return MSG_ANSWER_CANCEL;
    case IDABORT: return MSG_ANSWER_ABORT;
    case IDRETRY: return MSG_ANSWER_RETRY;
    case IDIGNORE: return MSG_ANSWER_IGNORE;
    case IDYES: return MSG_ANSWER_YES;
    case IDNO: return MSG_ANSWER_NO;
    // MessageBoxA returns 0 when it cannot show the box; a retry question is then answered with
    // MSG_ANSWER_ABORT.
    default:
      ge_out_of_memory_or_resources();
      return default_answer;
  }
}

// "Quellis - <dialog title>" while a dialog titles its boxes, else
// "Quellis - <module title>", or "Quellis" when the module has no title or
// its title is the program's own name (the shell's module).
std::string box_caption(HINSTANCE instance) {
  if (!box_title.empty()) return std::string(MSG_PROGRAM_NAME) + " - " + box_title;
  char title[MSG_CATALOGUE_SIZE] = "";
  if (instance != nullptr) LoadStringA(instance, 0, title, sizeof title);
  if (title[0] == '\0' || std::string_view(title) == MSG_PROGRAM_NAME) return MSG_PROGRAM_NAME;
  return std::string(MSG_PROGRAM_NAME) + " - " + title;
}

// The active window when it belongs to the frame, else the frame.
HWND box_owner() {
  HWND frame = msg_frame();
  HWND active = GetActiveWindow();
  // GetParent also gives the owner of a popup, so a dialog opened over the frame counts as part of
  // it. The box then belongs to that dialog and not to the window beneath.
  for (HWND w = active; w != nullptr; w = GetParent(w)) {
    if (w == frame) return active;
  }
  return frame;
}

// Shows a box; a window that held the mouse capture is told to abandon its
// mouse operation afterwards.
int show_box(const char* text, const char* caption, UINT style) {
  HWND captured = GetCapture();
  // A window holding the capture would receive the mouse input the box needs. Its handle is read
  // first because GetCapture no longer returns it after the release.
  if (captured != nullptr) ReleaseCapture();
  int result = MessageBoxA(box_owner(), text, caption, style);
  if (captured != nullptr) msg_send_window(captured, MSG_QLSM_CANCEL, 0, 0);
  return result;
}

// The help name must be set before this call, as post does, since the dialog notices on both sides
// of the box use it.
int message_box(const char* text, HINSTANCE instance, UINT style, int default_answer) {
  char shown[MSG_TEXT_SIZE];
  msg_strip_msg_names(shown, text);
  std::string caption = box_caption(instance);
  ge_rt_begin_dialog(msg_help_msg_name);
  int result = show_box(shown, caption.c_str(), style);
  ge_rt_end_dialog(msg_help_msg_name);
  return translate_answer(result, default_answer);
}

int internal_error_box(const char* text, HINSTANCE instance) {
  char prefix[MSG_CATALOGUE_SIZE] = "";
  // Size 4 allows three characters and the terminator.
  if (instance != nullptr) LoadStringA(instance, 1, prefix, 4);
  char report[MSG_TEXT_SIZE + 1024];
  msg_compose_internal_text(report, sizeof report, prefix, text);
  if (!msg_suppress_debug || msg_regtest_on) msg_write_internal(report);
  std::string caption = box_caption(instance);
  ge_rt_begin_nowait_dialog(msg_help_msg_name);
  show_box(report, caption.c_str(), MB_OK | MB_ICONHAND);
  ge_rt_end_dialog(msg_help_msg_name);
  if (!msg_suppress_internal && !msg_in_internal_error) {
    // Set before the frame is asked to close, so an internal error raised during the closing shows
    // its box but does not ask again.
    msg_in_internal_error = 1;
    ge_send_message(msg_frame(), MSG_QLSM_CLOSE, 1, 0);
  }
  return MSG_ANSWER_NOTHING;
}

int add_error_msg(msg_handle handle, const char* text, msg_type type, int no_duplicate) {
  msg_handle_record* record = nullptr;
  msg_error_msg* message = nullptr;
  if (int status = msg_compose_error_msg(handle, text, type, &record, &message); status != MSG_DONE) return status;
  msg_ensure_window(handle, record);
  msg_send_window(record->message_window, no_duplicate ? MSGM_ADD_NO_DUPLICATE : MSGM_ADD, 0,
                  reinterpret_cast<LPARAM>(message));
  // Keeps the text without its prefix, and for MSG_TYPE_ERROR only: a fatal message is also shown
  // as "Error: " but leaves last_error alone.
  if (type == MSG_TYPE_ERROR) ge_strncpy(record->last_error, text, sizeof record->last_error);
  return MSG_DONE;
}

int append_error_msg(msg_handle handle, const char* text) {
  msg_handle_record* record = msg_get_handle_record(handle);
  if (record == nullptr) {
    msg_msg(0, MSG_I_BAD_WINDOW_HANDLE, "msg_append_error_msg", text);
    return MSG_BAD_HANDLE;
  }
  // Without a window there is no message to append to, so the text starts a debug message of its
  // own.
  if (record->message_window == nullptr) return add_error_msg(handle, text, MSG_TYPE_DEBUG, 0);
  // The window gets the caller's own buffer here, not a record, so it must copy what it keeps
  // before the call returns.
  msg_send_window(record->message_window, MSGM_APPEND, 0, reinterpret_cast<LPARAM>(text));
  return MSG_DONE;
}

// A debug text nobody is shown is found (a missing one is reported) but
// never formatted: the fitter and router send thousands of them a fit.
bool suppressed(msg_type type) {
  return (type == MSG_TYPE_DEBUG || type == MSG_TYPE_APPEND) && msg_suppress_debug;
}

// Shows a formatted text of the type where its kind goes.
int post(msg_handle handle, const char* text, msg_type type, HINSTANCE instance, int no_duplicate) {
  // Must stay the first test: for a suppressed type, report leaves text unformatted. The pending
  // locations are freed because the next message on the handle would otherwise take them.
  if (suppressed(type)) {
    msg_free_last_locations(handle);
    return 0;
  }
  if (ge_in_command_line_mode()) return msg_cmdln_display(handle, text, type);
  if (type == MSG_TYPE_INTERNAL) {
    msg_get_msg_name(msg_help_msg_name, text);
    return internal_error_box(text, instance);
  }
  if (const BoxKind* box = box_kind(type)) {
    msg_get_msg_name(msg_help_msg_name, text);
    return message_box(text, instance, box->style, box->default_answer);
  }
  return msg_display_msg(handle, text, type, no_duplicate);
}

int report(msg_handle handle, msg_id id, va_list args, int no_duplicate) {
  msg_ensure_settings();
  char text[MSG_TEXT_SIZE];
  HINSTANCE instance = nullptr;
  msg_type type = msg_read_msg(id, args, suppressed(msg_type_of_letter(id)) ? nullptr : text, &instance);
  if (type == MSG_TYPE_NONE) return MSG_ANSWER_NOTHING;
  return post(handle, text, type, instance, no_duplicate);
}

}  // namespace

// --- The window seam ---------------------------------------------------------------------

msg_window_sender msg_set_window_sender(msg_window_sender sender) {
  // The old sender is returned so the caller can put it back; null restores SendMessage.
  msg_window_sender old = window_sender;
  window_sender = sender;
  return old;
}

LRESULT msg_send_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window_sender != nullptr) return window_sender(window, message, wparam, lparam);
  return SendMessage(window, message, wparam, lparam);
}

// --- Dispatch of window kinds ----------------------------------------------------------

int msg_compose_error_msg(msg_handle handle, const char* text, msg_type type, msg_handle_record** record,
                          msg_error_msg** message) {
  *record = msg_get_handle_record(handle);
  if (*record == nullptr) {
    // Goes out as an internal error, to a box or the batch output, and so does not need the window
    // handle that just failed.
    msg_msg(0, MSG_I_BAD_WINDOW_HANDLE, "msg_add_error", text);
    return MSG_BAD_HANDLE;
  }
  char composed[MSG_TEXT_SIZE];
  // A box kind such as MSG_TYPE_PROMPT has no prefix and ends here, already reported; by then
  // *record is set but *message is not.
  if (!msg_add_msg_prefix(composed, text, type)) return MSG_BAD_HANDLE;
  *message = msg_new_error_msg(*record, composed, type);
  return *message == nullptr ? MSG_NO_MEMORY : MSG_DONE;
}

int msg_display_msg(msg_handle handle, const char* text, msg_type type, int no_duplicate) {
  msg_get_msg_name(msg_help_msg_name, text);
  switch (type) {
    case MSG_TYPE_APPEND:
      // Without a frame the text is dropped before any window or record is made.
      return msg_frame() != nullptr ? append_error_msg(handle, text) : MSG_ANSWER_NOTHING;
    case MSG_TYPE_DEBUG:
    case MSG_TYPE_WARNING:
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL:
    case MSG_TYPE_INFO:
    case MSG_TYPE_DRC_WARNING:
      return msg_frame() != nullptr ? add_error_msg(handle, text, type, no_duplicate)
                                    : MSG_ANSWER_NOTHING;
    default:
      msg_msg(0, MSG_I_BAD_DISPATCH, __FILE__, __LINE__);
      return MSG_ANSWER_NOTHING;
  }
}

// --- Entry points --------------------------------------------------------------------------

int msg_vmsg(msg_handle handle, msg_id id, va_list args) { return report(handle, id, args, 0); }

int msg_no_duplicate_vmsg(msg_handle handle, msg_id id, va_list args) {
  return report(handle, id, args, 1);
}

int msg_list_vmsg(msg_handle handle, msg_id id, va_list args) {
  msg_ensure_settings();
  if (ge_in_command_line_mode()) return MSG_ANSWER_NOTHING;
  char text[MSG_TEXT_SIZE];
  HINSTANCE instance = nullptr;
  if (msg_read_msg(id, args, text, &instance) == MSG_TYPE_NONE) return MSG_ANSWER_NOTHING;
  // The id's own kind is ignored: an error or question text is listed as "Info: ", and debug
  // suppression does not hold it back.
  return msg_display_msg(handle, text, MSG_TYPE_INFO, 0);
}

int msg_list_msg(msg_handle handle, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int result = msg_list_vmsg(handle, id, args);
  va_end(args);
  return result;
}

std::string msg_set_box_title(const char* title) {
  // A copy, so a nested dialog can hand it back when it closes and restore the outer title.
  std::string before = box_title;
  box_title = title != nullptr ? title : "";
  return before;
}

int msg_post_text(msg_handle handle, msg_id id, const char* text) {
  msg_ensure_settings();
  const msg_type type = msg_get_msg_type(id);
  if (type == MSG_TYPE_NONE) return MSG_ANSWER_NOTHING;
  char copy[MSG_TEXT_SIZE];
  // Null counts as empty, and a long text is cut to MSG_TEXT_SIZE, the size of the buffers that
  // later steps strip and prefix into.
  ge_strncpy(copy, text != nullptr ? text : "", sizeof copy);
  // With no instance the caption cannot use a module title: it shows the dialog's title or just
  // "Quellis".
  return post(handle, copy, type, nullptr, 0);
}

int msg_msg(msg_handle handle, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  int result = report(handle, id, args, 0);
  va_end(args);
  return result;
}

int msg_no_duplicate_msg(msg_handle handle, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  int result = report(handle, id, args, 1);
  va_end(args);
  return result;
}

// --- Internal errors -------------------------------------------------------------------------

void msg_compose_internal_text(char* out, std::size_t size, const char* prefix, const char* text) {
  char stripped[MSG_TEXT_SIZE];
  msg_strip_msg_names(stripped, text);
  std::string shown_prefix = prefix;  // two-letter prefixes are padded in help names
  while (!shown_prefix.empty() && (shown_prefix.back() == ' ' || shown_prefix.back() == '_')) shown_prefix.pop_back();
  // prefix now points into shown_prefix, which must not change until the text is written. A prefix
  // "AB_" has become "AB".
  prefix = shown_prefix.c_str();
  std::snprintf(out, size,
                "Internal Error: (%s) %s\n\nPlease contact Quellis Applications Support "
                "(support@quellis.example) and describe the error text and the conditions under "
                "which it occurred. See also \"Internal Error\" in Quellis Messages.\n\n %s",
                prefix, stripped, msg_version_text(msg_setting_on("FULL_VERSION")));
}

namespace {

void append_error_file(const char* path, const char* text) {
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  char project[1024] = "";
  const char* design = ge_get_design_name();
  if (design != nullptr) ge_get_src_path(project, design, "");
  char date[16], time[16];
  msg_date_time(date, time);
  std::fprintf(file, "Project: %s\nDate: %s %s \n\n%s\n\n", project, date, time, text);
  std::fclose(file);
}

}  // namespace

void msg_write_internal(const char* text) {
  char path[1024];
  ge_get_exe_path(path, "quellis", ".err");
  append_error_file(path, text);
  // path is reused, since the first file is already written. With no project, or an untitled one,
  // that first file is the only one.
  if (msg_project_file_ext(path, ".err")) append_error_file(path, text);
}

// --- Help ----------------------------------------------------------------------------------------

int msg_display_help_for_msg_box() {
  if (ge_in_command_line_mode() || msg_help_msg_name[0] == 'I') return 0;
  return 0;  // the help viewer comes with the window layer
}

// Runs during static initialisation through kPlugged, before main, so it should only hand over
// function addresses and not rely on objects of other source files. The initialiser is positional
// and must keep the order of the struct's members.
void msg_plug_into_library() {
  ge_set_message_poster({msg_vmsg, msg_type_of_letter, msg_init, msg_terminate, msg_activate, msg_done, msg_vget_text_msg});
}

namespace {

// The general library posts its messages through the message module from
// the program's start on.
[[maybe_unused]] const bool kPlugged = (msg_plug_into_library(), true);

}  // namespace
