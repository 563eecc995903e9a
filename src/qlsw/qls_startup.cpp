// Program start: the choice between the windowed and the batch mode, the
// signal handlers, the shell's initialisation, and the binding, checking,
// registration and initialisation of every module of the module table.

#include <csignal>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "ffdw/ffd.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_file.h"
#include "mw/mw_lib.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "qlsw/qls.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_splash.h"
#include "tlmw/tlm.h"

char qls_working_directory[QLS_PATH_SIZE];

namespace {

constexpr msg_id kNoHierarchyDisplay = 0x53010024;  // S/1/36
constexpr msg_id kModuleNotBound = 0x53010027;  // S/1/39

const qls_dll_row* dll_table = qls_dll_table;
int signal_batch = 0;
volatile std::sig_atomic_t interrupt_pending = 0;

// The seconds a run has, after a SIGTERM, to stop in order; past them it
// ends as SIGTERM ends it by default.  `timeout` sends one SIGTERM only: a
// run that never polls again must still end.
constexpr unsigned kTermGraceSeconds = 10;

void end_as_terminated(int) {
  std::signal(SIGTERM, SIG_DFL);
  std::raise(SIGTERM);
}

const char kLegalNotice[] =
    "Quellis design environment for programmable logic devices.\r\n"
    "This program is provided as is, without warranty of any kind, express or implied, including "
    "the warranties of merchantability and fitness for a particular purpose.\r\n"
    "Device data, programming files and simulation results it produces must be checked by the user "
    "before they are used in a product.\r\n";

// Writes a fixed text with the one call that is safe in a signal handler.
void write_stdout(const char* text) {
  ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
  (void)ignored;
}

// --- Module checks ---------------------------------------------------------------------------

bool text_fits(const char* text, std::size_t size) { return ::strnlen(text, size) < size; }

bool good_attributes(const mapp_attrib_rec& a) {
  return a.version == 1 && qls_is_good_mapp_module_id(static_cast<std::uint16_t>(a.module_id)) &&
         a.module_type >= 1 && a.module_type <= 13 && qls_good_file_types(a.file_types) &&
         a.init_priority != 0 && a.exit_priority != 0 && text_fits(a.menu_text, 65) &&
         text_fits(a.prefix, 4) && text_fits(a.bitmap_name, 51);
}

// Copies the checked attributes into a new registry record.
std::uint16_t register_module(const char* path, const qls_dll_row& row, HINSTANCE handle,
                              const mapp_attrib_rec& a) {
  const std::uint16_t id = qls_alloc_mapp_record();
  mapp_rec* r = qls_get_mapp_rec_ptr(id);
  qls_set_mapp_pathname_string_id(r, qls_get_string_id(path));
  qls_set_mapp_handle(r, handle);
  qls_set_mapp_attributes_proc(r, row.attributes);
  qls_set_mapp_debug_proc(r, row.debug);
  qls_set_mapp_entry_proc(r, row.entry);
  qls_set_mapp_exit_proc(r, row.exit);
  qls_set_mapp_help_proc(r, row.help_topic);
  qls_set_mapp_init_proc(r, row.init);
  mapp_attributes* m = qls_get_mapp_attrib_rec_ptr(r);
  qls_set_mapp_module_id(m, static_cast<std::uint16_t>(a.module_id));
  qls_set_mapp_version(m, static_cast<std::uint16_t>(a.version));
  qls_set_mapp_type(m, a.module_type);
  qls_set_mapp_multiple_copies(m, a.several_copies);
  qls_set_mapp_init_priority(m, a.init_priority);
  qls_set_mapp_exit_priority(m, a.exit_priority);
  char menu[MAPP_MENU_TEXT_SIZE];
  std::memcpy(menu, a.menu_text, sizeof menu);
  qls_set_mapp_menu_item_strng_id(m, qls_get_string_id(menu));
  qls_set_mapp_name_string_id(m, qls_get_string_id(qls_strip_ampersands(menu)));
  qls_set_mapp_prefix_string_id(m, qls_get_string_id(a.prefix));
  qls_set_mapp_bitmap_string_id(m, qls_get_string_id(a.bitmap_name));
  qls_set_mapp_toolbar_buttons(m, a.toolbar_buttons);
  qls_set_mapp_tool_palette_buttons(m, a.palette_buttons);
  qls_set_mapp_combo_boxes(m, a.combo_boxes);
  return id;
}

void register_editor(std::uint16_t id, HINSTANCE handle, const mapp_attrib_rec& a) {
  mapp_attributes* m = qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(id));
  qls_set_mapp_editor_type(m, a.editor_kind);
  for (unsigned i = 0; i < MAPP_MAX_FILE_TYPES && a.file_types[i] != 0; ++i) {
    qls_set_mapp_edits(m, i, a.file_types[i]);
    ffd_assign_qlsw_editor(a.file_types[i], handle, a.editor_kind);
  }
}

// The special slot of the compiler, simulator, hierarchy display or timing
// analyzer: the first module of the type keeps it.
void register_special(std::uint16_t id, std::int32_t type) {
  std::uint16_t (*get)() = nullptr;
  void (*set)(std::uint16_t) = nullptr;
  if (type == MAPP_TYPE_COMPILER) get = qls_get_compiler_mapp_id, set = qls_set_compiler_mapp_id;
  if (type == MAPP_TYPE_SIMULATOR) get = qls_get_simulator_mapp_id, set = qls_set_simulator_mapp_id;
  if (type == MAPP_TYPE_HIERARCHY_DISPLAY) get = qls_get_hierarchy_mapp_id, set = qls_set_hierarchy_mapp_id;
  if (type == MAPP_TYPE_TIMING_ANALYZER) get = qls_get_timing_analyzer_mapp_id, set = qls_set_timing_analyzer_mapp_id;
  if (get == nullptr) return;
  if (get() == 0) {
    set(id);
    return;
  }
  const char* name = qls_get_string(qls_get_mapp_name_string_id(&qls_get_mapp_rec_ptr(id)->attributes));
  qls_internal_error("Internal Error: More than one %s found ... ignoring the latter.", name ? name : "");
}

// Module types whose init procedures need windows: not called in batch mode.
bool skipped_in_batch(std::int32_t type) {
  return type == MAPP_TYPE_EDITOR || type == MAPP_TYPE_SIMULATOR || type == MAPP_TYPE_PROGRAMMER ||
         type == MAPP_TYPE_HIERARCHY_DISPLAY || type == MAPP_TYPE_TIMING_ANALYZER ||
         type == MAPP_TYPE_FLOORPLAN_EDITOR;
}

// Windowed mode: a program without modules, or without a hierarchy display,
// says so; the text editor then takes the text file types nobody edits.
void check_windowed_modules() {
  if (ge_in_command_line_mode()) return;
  if (qls_query_master_app_id() <= 1) {
    qls_warning(kNoHierarchyDisplay, "Quellis", "for UNIX");
    return;
  }
  if (qls_get_hierarchy_mapp_id() == 0) qls_warning(kNoHierarchyDisplay, "Quellis", "for UNIX");
  ffd_assign_def_text_editor(0);
}

// The meter's place after step done of total steps (bind, then init, each n).
int meter_percent(int done, int n) { return n == 0 ? 5 : 5 + (45 * done + n / 2) / n; }

void run_init_procedures(int n) {
  HWND frame = qls_get_frame_window();
  HWND client = qls_get_client_window();
  int visited = 0;
  for (std::uint16_t id = qls_get_next_init_mapp_rec_id(0); id != 0; id = qls_get_next_init_mapp_rec_id(id)) {
    mapp_rec* r = qls_get_mapp_rec_ptr(id);
    qls_init_proc init = qls_get_mapp_init_proc(r);
    const bool skipped = ge_in_command_line_mode() && skipped_in_batch(r->attributes.mapp_type);
    if (init != nullptr && !skipped) init(frame, client, qls_get_mapp_handle(r));
    qls_splash_advance(meter_percent(n + ++visited, n));
  }
}

// After loading: the splash goes, the frame's background becomes the
// workspace colour and the client is painted again with the logo.
void finish_splash() {
  HWND frame = qls_get_frame_window();
  if (frame == nullptr || !IsWindow(frame)) return;
  qls_splash_end();
  qls_use_workspace_background();
  InvalidateRect(qls_get_client_window(), nullptr, TRUE);
}

// The next id in the order of a priority field (0 asks for the first): the
// next id of the same priority, else the lowest id of the next priority.
std::uint16_t next_in_priority_order(std::uint16_t current, std::uint16_t mapp_attributes::*field) {
  const std::uint16_t end = qls_query_master_app_id();
  std::uint32_t floor = 1;
  if (current != 0) {
    const std::uint16_t p = qls_get_mapp_rec_ptr(current)->attributes.*field;
    for (std::uint16_t id = current + 1; id < end; ++id)
      if (qls_get_mapp_rec_ptr(id)->attributes.*field == p) return id;
    floor = static_cast<std::uint32_t>(p) + 1;
  }
  std::uint16_t best = 0;
  std::uint32_t best_priority = 0x10000;
  for (std::uint16_t id = 1; id < end; ++id) {
    const std::uint16_t p = qls_get_mapp_rec_ptr(id)->attributes.*field;
    if (p >= floor && p < best_priority) best = id, best_priority = p;
  }
  return best;
}

}  // namespace

// --- Program entry ---------------------------------------------------------------------------

int qls_main(int argc, char** argv) {
  qls_store_working_directory();
  ge_set_module_table_query(qls_module_table_query);
  qls_register_string_table();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  int result = 0;
  if (qls_use_command_line(argc, argv)) {
    MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_NO_DISPLAY | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
    result = qls_command_line_main(argc, argv, instance);
  } else {
    MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
    if (!MwHasDisplay()) {
      std::fprintf(stderr,
                   "quellis: no X display to show the windows on (DISPLAY is not set or cannot be opened); "
                   "set DISPLAY, or run a batch command (quellis -h lists them).\n");
      return 1;
    }
    qls_check_fonts();
    result = WinMain(instance, nullptr, command_line.data(), 1);
  }
  MwMainwinClose(instance, 1, 0);
  return result;
}

bool qls_is_previous_instance() { return false; }

void qls_store_working_directory() {
  if (::getcwd(qls_working_directory, sizeof qls_working_directory) == nullptr) qls_working_directory[0] = '\0';
}

int qls_command_line_main(int argc, char** argv, HINSTANCE instance) {
  qls_set_signal_handlers(1);
  int version = 0;
  int usage = 0;
  const int error = qls_process_command_line(argc, argv, &version, &usage);
  if (version) qls_print_banner(0);
  if (usage) qls_print_usage(argv[0]);
  if (error || version || usage) {
    qls_reset_command_line();
    return error;
  }
  int stack_base = 0;
  qls_print_banner(1);
  ge_set_command_line_mode(1);
  qls_init_genlib(instance, &stack_base);
  qls_initialize();
  qls_initialize_project_list();
  qls_load_all_applications(instance);
  ge_register_supervisor_callback(qls_command_line_message_handler);
  msg_cmdln_create_error_struct(qls_command_line_message_handler);
  // Located messages print their design or assignment file and line.
  const msg_location_file_namer old_namer = msg_set_location_file_namer(qls_location_file);
  const int result = qls_execute_commands();
  msg_set_location_file_namer(old_namer);
  msg_close_mtf(0);
  // The batch run ends here: the modules go down in exit order and every
  // block is given back, as at the end of a windowed session.
  qls_close_project_names_database();
  qls_run_exit_procedures();
  qls_free_applications();
  msg_cmdln_free_error_structs();
  qls_reset_command_line();
  qls_clean_up();
  return result;
}

// --- Signals ---------------------------------------------------------------------------------

// In batch mode SIGTERM (what `timeout` and `kill` send) stops the run as
// SIGINT does, so that a compile stopped for taking too long ends with its
// "stopped" line and leaves no half-written file, rather than ending
// without a word.
void qls_set_signal_handlers(int batch) {
  signal_batch = batch;
  for (int s : {SIGINT, SIGSEGV, SIGFPE, SIGILL, SIGBUS}) std::signal(s, qls_signal_handler);
  if (batch) std::signal(SIGTERM, qls_signal_handler);
}

// SIGINT, and SIGTERM in batch mode, only mark the close as pending: the
// close itself (stopping the running tool) runs from the program's own
// flow, at its next poll.  A run that never polls can still be ended: a
// second SIGTERM while the first is pending ends the program at once, and
// a SIGTERM not followed by the program's end within kTermGraceSeconds
// ends it then, both as SIGTERM does by default.
void qls_signal_handler(int signal_number) {
  if (signal_number == SIGTERM && interrupt_pending != 0) {
    end_as_terminated(SIGTERM);
    return;
  }
  if (signal_number == SIGINT || signal_number == SIGTERM) {
    std::signal(signal_number, qls_signal_handler);
    if (signal_number == SIGTERM) {
      std::signal(SIGALRM, end_as_terminated);
      alarm(kTermGraceSeconds);
    }
    interrupt_pending = 1;
    return;
  }
  if (signal_number == SIGSEGV || signal_number == SIGFPE || signal_number == SIGILL || signal_number == SIGBUS) {
    if (signal_batch) write_stdout("Quellis detected a fatal error and is now terminating...\n");
    else write_stdout("Internal Error: Fatal application error detected.\n");
    MwRemoveAddedFontDirectories();   // the X server outlives the program
    ::_exit(3);
  }
}

int qls_poll_interrupt() {
  if (interrupt_pending == 0) return 0;
  interrupt_pending = 0;
  ge_send_message(qls_get_frame_window(), QLSM_CLOSE, 0, 0);
  return 1;
}

// --- Initialisation --------------------------------------------------------------------------

void qls_init_genlib(HINSTANCE instance, void* stack_base) {
  char path[QLS_PATH_SIZE] = {};
  GetModuleFileNameA(instance, path, QLS_PATH_SIZE - 1);
  path[QLS_PATH_SIZE - 1] = '\0';
  qls_set_current_instance(instance);
  ge_set_exe_path(path);
  ge_set_stacktop(stack_base);
}

void qls_initialize() {
  ffd_file_info_db_check(0);
  qls_initialize_strings();
  qls_initialize_string_records();
  qls_initialize_mapps();
  qls_initialize_iapps();
}

void qls_release() {
  qls_release_iapps();
  qls_release_mapps();
  qls_release_strings();
}

const char* qls_get_legal_buffer() { return kLegalNotice; }

const char* qls_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 Build 1" : "Version 1.0";
}

// --- Module loading --------------------------------------------------------------------------

const qls_dll_row* qls_set_dll_table(const qls_dll_row* table) {
  const qls_dll_row* old = dll_table;
  dll_table = table != nullptr ? table : qls_dll_table;
  return old;
}

void qls_load_all_applications(HINSTANCE) {
  ge_set_module_table_query(qls_module_table_query);
  const bool windowed = !ge_in_command_line_mode() && qls_get_frame_window() != nullptr;
  if (windowed) qls_splash_begin();
  int n = 0;
  while (dll_table[n].name != nullptr) ++n;
  for (int j = 0; j < n; ++j) {
    char path[QLS_PATH_SIZE];
    // The modules are built in: the path names one, no file is looked for.
    ge_make_exe_path(path, dll_table[j].name, "dll");
    qls_load_one_application(path, dll_table[j]);
    qls_splash_advance(meter_percent(j, n));
  }
  check_windowed_modules();
  run_init_procedures(n);
  ge_check_writable_system_ini(0);
  if (windowed) finish_splash();
}

std::uint16_t qls_load_one_application(const char* module_path, const qls_dll_row& row) {
  HINSTANCE handle = MwCallLibMain(module_path, row.dll_entry);
  if (handle == nullptr) {
    qls_warning(kModuleNotBound, module_path);
    return 0;
  }
  mapp_attrib_rec a{};
  if (row.attributes == nullptr || row.attributes(&a) == 0 || !good_attributes(a)) return 0;
  const std::uint16_t id = register_module(module_path, row, handle, a);
  if (a.module_type == MAPP_TYPE_EDITOR) register_editor(id, handle, a);
  register_special(id, a.module_type);
  return id;
}

bool qls_good_file_types(const std::int32_t file_types[5]) {
  for (int i = 0; i < MAPP_MAX_FILE_TYPES && file_types[i] != 0; ++i)
    if (file_types[i] < 1 || file_types[i] > 102) return false;
  return true;
}

bool qls_is_good_mapp_module_id(int module_id) {
  for (std::uint16_t id = 1; id < qls_query_master_app_id(); ++id)
    if (qls_get_mapp_rec_ptr(id)->attributes.module_id == module_id) return false;
  return true;
}

std::uint16_t qls_get_next_init_mapp_rec_id(std::uint16_t current) {
  return next_in_priority_order(current, &mapp_attributes::init_priority);
}

std::uint16_t qls_get_next_exit_mapp_rec_id(std::uint16_t current) {
  return next_in_priority_order(current, &mapp_attributes::exit_priority);
}

void qls_run_exit_procedures() {
  for (std::uint16_t id = qls_get_next_exit_mapp_rec_id(0); id != 0; id = qls_get_next_exit_mapp_rec_id(id)) {
    qls_exit_proc exit = qls_get_mapp_exit_proc(qls_get_mapp_rec_ptr(id));
    if (exit != nullptr) exit();
  }
}

int qls_free_applications() {
  for (std::uint16_t id = 1; id < qls_query_master_app_id(); ++id)
    FreeLibrary(qls_get_mapp_handle(qls_get_mapp_rec_ptr(id)));
  return 1;
}
