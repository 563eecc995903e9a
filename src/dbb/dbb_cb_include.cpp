// An include file of the design being extracted.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include "dbb/dbb_internal.h"
#include "hrw/hrw_cmptree.h"

int dbb_add_include_file(const char* path) {
  if (dbb_debug_parameters) dbb_trace_text("Adding Include file to HIF", path);
  return hrw_add_include(dbb_design_hid, path);
}
