/*
 * Copies a text design into an ohdl directory, compiles the copy into a .cnf beside it and reads
 * that netlist into the caller's design, stopping with the reason in error if the compile fails.
 */
#include "qls_ohdl.h"

#include <filesystem>

#include "genlib/ge_path.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace qls_ohdl {

bool compile(const std::string& source, const std::string& dir, qls_cnf::Design* design, std::string* error) {
  const std::filesystem::path out = std::filesystem::path(dir) / "ohdl";
  std::filesystem::create_directories(out);
  const std::string stem = std::filesystem::path(source).stem().string();
  const std::string tdf = (out / (stem + ".tdf")).string();
  const std::string cnf = (out / (stem + ".cnf")).string();
  qls_test::write_file(tdf, qls_test::read_file(source));
  ge_set_src_path(tdf.c_str());
  // Exactly 1 counts as success; any other result returns before design is touched.
  if (mdl_compile_tdf(tdf.c_str(), cnf.c_str(), MDL_ACTION_NETLIST) != 1) {
    *error = "the text design " + stem + " does not compile";
    return false;
  }
  return design->read_cnf(cnf, error);
}

}  // namespace qls_ohdl
