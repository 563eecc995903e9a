// The schematic extractor's driver: reads one drawing through the drawing
// database, runs net construction, node marking, symbol arrays and the
// checks, and writes the netlist when no error was counted.  One catch
// point, set here around every phase, receives the drawing database's
// failures for the drawing's whole life.

#include "errhand/eh.h"
#include "g2cw/g2c_internal.h"
#include "genlib/ge_string.h"

gio_drawing_handle g2c_db_idx = 0;
int g2c_is_root = 0;

namespace {

constexpr int kNameSize = 1025;
constexpr msg_id kFNotAvailable = 0x460C0039;  // F 12/57

char drawing_file_name[kNameSize] = "";
const ged_catch_point* catch_point = nullptr;

void run_phases(const char* design_file, int is_root, const char* cnf_file) {
  g2c_c_root_init(design_file, is_root, cnf_file);
  g2c_u_gen_move_clock();
  const gio_drawing_handle h = g2c_d_db_read_gdf();
  g2c_u_gen_move_clock();
  g2c_c_snet(h);
  g2c_u_gen_move_clock();
  g2c_c_node(h);
  g2c_u_gen_move_clock();
  g2c_process_symbol_arrays(h);
  g2c_u_gen_move_clock();
  g2c_c_chk(h);
  g2c_u_gen_move_clock();
  if (!g2c_u_err_is_after_error()) g2c_c_wcnf();
  g2c_u_gen_move_clock();
}

// Releases the extractor however the driver is left.
struct EndGuard {
  ~EndGuard() {
    g2c_c_end();
    catch_point = nullptr;
  }
};

}  // namespace

int g2c_root(const char* design_file, int is_root, const char* cnf_file) {
  ged_catch_point point;
  catch_point = &point;
  EndGuard guard;
  try {
    const ged_status status = ged_run_caught(point, [&] { run_phases(design_file, is_root, cnf_file); });
    if (status != GED_ST_NONE) g2c_d_db_error(status);
  } catch (const g2c_stopped&) {
    return 0;
  }
  return g2c_u_err_is_after_error() ? 0 : 1;
}

void g2c_c_root_init(const char* design_file, int is_root, const char* cnf_file) {
  g2c_u_err_init();
  g2c_u_mem_init();
  g2c_u_io_init();
  g2c_u_gen_init(is_root);
  g2c_d_db_init();
  g2c_n_db_init();
  char name[kNameSize];
  ge_strncpy(name, design_file, sizeof name);
  g2c_d_db_put_draw_name(name);
  g2c_u_io_set_cnf_file_name(cnf_file);
  g2c_parameter_table_init(&g2c_parameter_table);
}

void g2c_c_end() {
  g2c_d_db_end();
  g2c_n_db_end();
  g2c_u_mem_end();
  g2c_u_io_end();
  g2c_parameter_table_exit(&g2c_parameter_table);
  g2c_parameter_table_exit(&g2c_aux_param_table);
  g2c_use_aux_table = 0;
}

// --- Drawing access -----------------------------------------------------------------------------

void g2c_d_db_init() { drawing_file_name[0] = '\0'; }

void g2c_d_db_put_draw_name(const char* name) { ge_strncpy(drawing_file_name, name, sizeof drawing_file_name); }

const char* g2c_d_db_get_draw_name() { return drawing_file_name[0] != '\0' ? drawing_file_name : nullptr; }

gio_drawing_handle g2c_d_db_read_gdf() {
  const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, *catch_point, false);
  gio_u_orc_set_orcad_warning(h, g2c_u_err_orcad_warning);
  g2c_db_idx = h;
  gio_db_set_drawing_name(h, drawing_file_name);
  gio_read_drawing(h, false);
  return h;
}

void g2c_d_db_end() {
  if (g2c_db_idx == 0) return;
  const gio_drawing_handle h = g2c_db_idx;
  g2c_db_idx = 0;
  gio_db_delete_instance(h, false);
}

void g2c_d_db_error(ged_status status) {
  char name[kNameSize];
  ge_strncpy(name, drawing_file_name, sizeof name);
  switch (status) {
    case GED_ST_FILE_OPEN: g2c_u_err_must(0, '!', name); break;
    case GED_ST_FILE_CONTENT: g2c_d_db_damaged("its records cannot be read"); break;
    case GED_ST_FILE_READ: g2c_u_err_must(0, '$', name); break;
    case GED_ST_FILE_WRITE: g2c_u_err_must(0, '#', name); break;
    case GED_ST_NOT_AVAILABLE: {
      // The drawing needs a module this program does not have: its text names both.
      char text[GED_LAST_MSG_SIZE + 1];
      ge_strncpy(text, ged_u_err_last_msg(), sizeof text);
      g2c_c_end();
      eh_msg(kFNotAvailable, text);
      throw g2c_stopped();
    }
    default: g2c_u_err_must(0, '1'); break;
  }
}

void g2c_d_db_damaged(const char* reason) {
  char name[kNameSize];
  ge_strncpy(name, drawing_file_name, sizeof name);
  g2c_u_err_must(0, '*', name, reason);
  throw g2c_stopped();  // not reached: the fatal message stops the extraction
}

int g2c_d_db_get_source_id() { return g2c_db_idx != 0 ? gio_db_get_source_id(g2c_db_idx) : 0; }
