// Loading a project's assignments (.acf) when the project is loaded, and
// preparing the compiler's copy (.acf, .fit, .db0) when it becomes current.
#pragma once

#include "hrw/hrw_tree.h"

// --- Loading ------------------------------------------------------------------------

// Reads (or converts from an older release) the project's .acf into its store,
// settles the device family and the automatic devices, and writes the .acf;
// the result of reading the .acf (0 when it was converted or not read).
int hdb_load_project_assignments(hdb_project* project);
// Gives the compiler root the .acf assignments (kind 16) and reads the last
// fit (.fit, or its old-format conversion) and the .db0; the result of the
// old-fit conversion (1 when there was nothing to convert).
int hdb_load_compiler_assignments(hdb_project* project);

// --- Old-project conversion (module bak) ---------------------------------------------------
// Mode 1 converts at project load, only where no .acf exists yet.

// Converts <design>.ini; found tells whether any assignment came from it; 1 or 0.
int bak_convert_old_ini(hdb_project* project, int mode, int* found);
// Converts <design>.prb, .gdf and .tdf; 1 or 0.
int bak_convert_old_project(hdb_project* project, int mode);
// Converts an old-format <design>.fit; old_format tells whether it was one; 1 or 0.
int bak_convert_old_fit(hdb_project* project, int* old_format);
