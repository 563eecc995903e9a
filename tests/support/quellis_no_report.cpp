// The quellis program with a fitter report writer that writes nothing, so
// that a compile runs on to the assembler while the report writer is not in
// this build.  The assembler's whole-flow tests run it.

#include "fitter/fit_internal.h"
#include "plug/plug.h"
#include "qlsw/qls.h"

void Fit_Report(fit_return_value, std::int32_t, const char*) {}

int main(int argc, char** argv) {
  plug_subsystems();
  return qls_main(argc, argv);
}
