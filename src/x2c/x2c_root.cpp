// Driver of the XNF converter.

#include "mw/mw_win.h"
#include "x2c/x2c_internal.h"

int x2c_qls_debug(int value) {
  MessageBeep(0);
  return value;
}

int x2c_root(const char* xnf_path, const char* cnf_path, int action) {
  x2c_register_string_table();
  const bool netlist = action == 1 || action == 2;
  if (!netlist && action != 3 && action != 4) x2c_internal_error("x2croot", __LINE__, "Invalid action for x2c_root()");
  x2c_begin();
  x2c_info(kX2cMStart);
  x2c_set_options();
  x2c_advance_meter(10);
  if (cnf_path != nullptr) x2c_cnf_filename = cnf_path;
  int result = x2c_load_xnf(xnf_path);
  x2c_advance_meter(20);
  if (result != 0 && !x2c_syntax_error_reported && !x2c_fatal_error_reported) {
    // The netlist, export, symbol and include writers come with the CNF writer.
    const char* what = netlist ? "XNF netlist writer" : action == 3 ? "XNF symbol writer" : "XNF include file writer";
    x2c_error(kX2cEUnbuilt, x2c_xnf_filename.c_str(), what);
  }
  result = 0;
  x2c_end();
  x2c_advance_meter(100);
  return result;
}
