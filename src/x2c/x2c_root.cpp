// Driver of the XNF converter.

#include "database/db.h"
#include "mw/mw_win.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"

namespace {

// The module's copy of the database's record-type table.
const db_record_info_t* x2c_db_record_info = nullptr;
bool registered = false;

}  // namespace

int x2c_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 81, 0x8000, 0x8000, "ml");
  return 1;
}

int x2c_qls_init(HWND, HWND, HINSTANCE) {
  x2c_register_string_table();
  if (!registered) {
    db_register_ptr_db_record_info(&x2c_db_record_info);
    registered = true;
  }
  return 1;
}

int x2c_qls_debug(int value) {
  MessageBeep(0);
  return value;
}

int x2c_qls_debug() { return x2c_qls_debug(0); }

int x2c_root(const char* xnf_path, const char* cnf_path, int action) {
  x2c_register_string_table();
  const bool netlist = action == 1 || action == 2;
  if (!netlist && action != 3 && action != 4) x2c_internal_error("x2croot", __LINE__, "Invalid action for x2c_root()");
  x2c_begin();
  x2c_info(kX2cMStart);
  x2c_set_options();
  x2c_advance_meter(10);
  int result = x2c_load_xnf(xnf_path);
  x2c_advance_meter(20);
  if (result != 0 && !x2c_syntax_error_reported && !x2c_fatal_error_reported) {
    x2c_freeze_names();
    if (x2c_make_sorted_pin_lists() == 0) x2c_fatal_error(kX2cENoPins, x2c_xnf_filename.c_str());
    x2c_advance_meter(40);
    // The first walk tags the primitives and marks the internal nodes that
    // both writers name.
    result = x2c_trace_outputs_and_bidirs(nullptr);
    x2c_advance_meter(50);
    if (result != 0 && netlist && x2c_generate_tdf) result = x2c_write_tdf(xnf_path);
    // XNF designs get no symbol or include file: those actions give 0.
    const bool clean = !x2c_syntax_error_reported && !x2c_fatal_error_reported;
    result = netlist && result != 0 && clean ? x2c_write_cnf(cnf_path) : 0;
    x2c_advance_meter(70);
  } else {
    result = 0;
  }
  x2c_end();
  x2c_advance_meter(100);
  return result;
}
