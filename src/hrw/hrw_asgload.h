// Loading a project's assignments (.acf) when the project is loaded, and
// preparing the compiler's copy (.acf, .fit, .db0) when it becomes current.
#pragma once

#include "hrw/hrw_tree.h"

// --- Loading ------------------------------------------------------------------------

// Reads (or converts from an older release) the project's .acf into its store,
// settles the device family and the automatic devices, and writes the .acf;
// 1, or 0 when the conversion of an older release's project failed: then
// its sources are as they were, the store holds none of their assignments,
// and the .acf is not written (nor later, until an edit or a compile
// changes the assignments), so that the next load converts it again.
int hdb_load_project_assignments(hdb_project* project);
// Gives the compiler root the .acf assignments (kind 16) and reads the last
// fit (.fit, or its old-format conversion) and the .db0; the result of the
// old-fit conversion (1 when there was nothing to convert).
int hdb_load_compiler_assignments(hdb_project* project);

// --- Old-project conversion -------------------------------------------------------------

// The conversion of older releases' projects (module 93, bak) sits above the
// hierarchy: it installs its entry points here when the program starts (see
// bak/bak.h for what they do).  Until then a project has nothing to convert:
// each returns 1 and finds nothing.
struct hrw_old_project_converter {
  int (*convert_old_ini)(hdb_project* project, int mode, int* found);
  int (*convert_old_project)(hdb_project* project, int mode);
  int (*convert_old_fit)(hdb_project* project, int* old_format);
};
// Installs the converter; returns the previous one.
hrw_old_project_converter hrw_set_old_project_converter(const hrw_old_project_converter& converter);
// The converter in use.
const hrw_old_project_converter& hrw_old_project_conversion();
