// Shell utilities: numbered messages, the internal and fatal errors that end
// the program, the allocation list of the shell's blocks, the text hash, the
// removal of menu accelerator marks and the program-wide handles.

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "genlib/ge_ui.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"

namespace {

HINSTANCE current_instance = nullptr;
HACCEL accelerators = nullptr;
int add_editor_menu_items = 0;
int end_session = 0;
int ending_session_on_ie = 0;
std::uint16_t create_mapp_id = 0;
int task_running[14];
HWND frame_window = nullptr;

// The allocation list: every block the shell allocates for its registries.
void* memory_blocks[QLS_MAX_MEMORY_BLOCKS];
std::uint16_t next_memory_block = 0;  // entries below it have been used

constexpr int kErrorTextSize = 1001;  // 1,000 characters shown

msg_id report(msg_id id, va_list args) {
  qls_register_string_table();
  msg_vmsg(0, id, args);
  return id;
}

// Shows the text of an internal or fatal error and ends the program: with a
// frame by its forced close (which returns here), otherwise at once.
void end_with_error(const char* text) {
  HWND frame = qls_get_frame_window();
  if (frame != nullptr && IsWindow(frame)) {
    MessageBoxA(frame, text, "Quellis - System", MB_OK | MB_ICONSTOP);
    SendMessageA(frame, QLSM_CLOSE, 1, 0);
    return;
  }
  if (ge_in_command_line_mode()) {
    // Nobody can answer a box in batch mode: the text goes to standard error.
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stdout);
  } else {
    MessageBoxA(nullptr, text, "Quellis - System", MB_OK | MB_ICONSTOP);
  }
  qls_clean_up();
  std::exit(1);
}

void format_and_end(const char* format, va_list args) {
  char text[kErrorTextSize];
  std::vsnprintf(text, sizeof text, format, args);
  end_with_error(text);
}

// The lowest list entry that holds no block, or next_memory_block.
std::uint16_t first_free_memory_block() {
  for (std::uint16_t i = 0; i < next_memory_block; ++i)
    if (memory_blocks[i] == nullptr) return i;
  return next_memory_block;
}

}  // namespace

// --- Messages ----------------------------------------------------------------------

msg_id qls_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

msg_id qls_warning(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

int qls_ask(msg_id id, ...) {
  qls_register_string_table();
  va_list args;
  va_start(args, id);
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}

qls_hourglass::qls_hourglass() { ge_set_hourglass(); }
qls_hourglass::~qls_hourglass() { ge_unset_hourglass(); }

msg_id qls_error_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

int qls_dialog_box(HINSTANCE instance, const char* name, HWND owner, GeDlgProc procedure) {
  const int result = ge_dialog_box(instance, name, owner, procedure);
  if (result == -1) qls_internal_error("Internal Error: Illegal result in %s(%d)", "qls_dialog_box", result);
  return result;
}

void qls_internal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  format_and_end(format, args);
  va_end(args);
}

void qls_fatal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  format_and_end(format, args);
  va_end(args);
}

// --- Allocation list ------------------------------------------------------------------
//
// A freed entry is handed out again, so the limit of 1,000 applies to the
// blocks held at one time, not to the allocations over the program's life.

std::uint16_t qls_query_memory_block_index() {
  const std::uint16_t index = first_free_memory_block();
  if (index >= QLS_MAX_MEMORY_BLOCKS) qls_fatal_error("Out of %s system resources. Terminating...", "Quellis");
  return index;
}

// With a frame the fatal error at the limit returns (after closing the
// program): the index it gives back is then the limit itself, which is no
// entry of the list.
std::uint16_t qls_assign_memory_block_index() {
  const std::uint16_t index = qls_query_memory_block_index();
  if (index == next_memory_block && index < QLS_MAX_MEMORY_BLOCKS) ++next_memory_block;
  return index;
}

void* qls_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  if (block == nullptr) return nullptr;
  const std::uint16_t index = qls_assign_memory_block_index();
  if (index >= QLS_MAX_MEMORY_BLOCKS) {
    ge_free_alloc_ptr(&block);
    return nullptr;
  }
  memory_blocks[index] = block;
  return block;
}

void qls_free_alloc_ptr(void* block) {
  if (block == nullptr) return;
  for (std::uint16_t i = 0; i < next_memory_block; ++i) {
    if (memory_blocks[i] != block) continue;
    ge_free_alloc_ptr(&memory_blocks[i]);
    return;
  }
}

void qls_free_alloc_memory_blocks() {
  for (std::uint16_t i = 0; i < next_memory_block; ++i)
    if (memory_blocks[i] != nullptr) ge_free_alloc_ptr(&memory_blocks[i]);
  next_memory_block = 0;
}

// --- Hash and texts ----------------------------------------------------------------------

std::uint16_t qls_hash_function(std::uint16_t modulus, const char* text) {
  std::uint16_t h = 1;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const int c = std::tolower(static_cast<unsigned char>(*p) & 0x7F);
    h = static_cast<std::uint16_t>((h + c) % (modulus == 0 ? 1 : modulus) + 1);
  }
  if (h == 0 || h > modulus) qls_internal_error("Internal Error: Bad bucket ID in %s(%u)", "qls_hash_function", h);
  return h;
}

char* qls_strip_ampersands(char* text) {
  if (text == nullptr) return text;
  char copy[1001];
  std::strncpy(copy, text, 1000);
  copy[1000] = '\0';
  char* out = text;
  for (const char* p = copy; *p != '\0'; ++p)
    if (*p != '&') *out++ = *p;
  *out = '\0';
  return text;
}

int qls_is_background_application(int module_type) {
  return module_type == 4 || module_type == 5 || module_type == 6 || module_type == 11 || module_type == 12;
}

// --- State flags ------------------------------------------------------------------------------

void qls_set_accelerators(HACCEL table) { accelerators = table; }
HACCEL qls_get_accelerators() { return accelerators; }
void qls_set_add_editor_menu_items(int flag) { add_editor_menu_items = flag; }
int qls_get_add_editor_menu_items() { return add_editor_menu_items; }
void qls_set_end_session(int flag) { end_session = flag; }
int qls_get_end_session() { return end_session; }
void qls_set_ending_session_on_ie(int flag) { ending_session_on_ie = flag; }
int qls_get_ending_session_on_ie() { return ending_session_on_ie; }
void qls_set_create_mapp_rec_id(std::uint16_t mapp_id) { create_mapp_id = mapp_id; }
std::uint16_t qls_get_create_mapp_rec_id() { return create_mapp_id; }

void qls_set_task_running(int module_type, int flag) {
  if (!qls_is_background_application(module_type)) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_set_task_running", module_type);
    return;
  }
  task_running[module_type] = flag;
}

int qls_get_task_running(int module_type) {
  if (!qls_is_background_application(module_type)) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_get_task_running", module_type);
    return 0;
  }
  return task_running[module_type];
}

// --- Program-wide handles ------------------------------------------------------------------

void qls_set_current_instance(HINSTANCE instance) { current_instance = instance; }
HINSTANCE qls_get_current_instance() { return current_instance; }
void qls_set_frame_window(HWND frame) { frame_window = frame; }
HWND qls_get_frame_window() { return frame_window; }

void qls_clean_up() {
  // The registries forget their blocks before the list frees the rest: a
  // batch run after this one (or a frame opened again) starts them anew
  // instead of finding freed tables.
  qls_release();
  qls_free_logo_info();
  qls_free_alloc_memory_blocks();
  ge_alloc_free_all_memory();
}
