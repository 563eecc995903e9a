// The fit viewer's binding: its module (above the fitter) hands the engine
// its entry and clean-up at start-up; the engine's routing phase opens it and
// the fitter's clean-up closes it.  Kept apart from the routing phase so that
// the clean-up reaches it without the phase.

#include "fitter/fit_bme_mv.h"

int fit_fed_dll_handle = 0;
fit_fed_fit_editor_fn fit_fed_fit_editor = nullptr;
void (*fit_fed_cleanup)() = nullptr;

void fit_bind_fit_viewer(fit_fed_fit_editor_fn editor, void (*cleanup)()) {
  fit_fed_fit_editor = editor;
  fit_fed_cleanup = cleanup;
}
