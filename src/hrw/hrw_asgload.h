// Loading a project's assignments (.acf) when the project is loaded, and
// preparing the compiler's copy (.acf, .fit, .db0) when it becomes current.
#pragma once

#include "bak/bak.h"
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
