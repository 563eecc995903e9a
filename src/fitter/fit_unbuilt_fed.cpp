// Stand-ins of the fit viewer and editor (module "fed"), which is not built:
// the viewer is bound only when the program has the module, so these are not
// reached in a program without it.  Weak; this file goes when the viewer lands.

#include "cmpw/cmp_services.h"
#include "fitter/fit_internal.h"

__attribute__((weak)) int fed_fit_editor(int, int status, fit_bme_chip_rec*, fit_cell**, ddf*) {
  cmp_service_unavailable("fit viewer", "fed_fit_editor");
  return status;
}
__attribute__((weak)) void fed_cleanup() {}
