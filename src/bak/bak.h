// The old-project conversion (module 93, "bak"): projects of older releases
// kept their settings, pin assignments and probes outside the assignment
// file, in <design>.ini, <design>.prb, an old-format <design>.fit, and in
// the DESIGN section and OPTIONS statements of <design>.tdf and the title
// block and pin texts of <design>.gdf.  The conversion turns them into
// assignments of the project's store, each tagged with the source it came
// from, and moves the converted sources to their backups.
//
// Every entry point returns 1 for success and 0 for failure.
#pragma once

#include "mw/mw_types.h"

struct hdb_project;
struct mapp_attrib_rec;

// Why a conversion runs.
enum bak_mode : int {
  BAK_MODE_LOAD = 1,          // project load: only where no <design>.acf exists, no messages
  BAK_MODE_THIRD_PARTY = 2,   // compile start while THIRD_PARTY_ASSIGNMENTS is on
  BAK_MODE_COMMAND = 3,       // the Assign-menu command that converts obsolete assignments
};

// --- Conversions (bak_run.cpp) --------------------------------------------------------------

// A project's conversion is one unit: bak_convert_old_ini and then, when it
// succeeded, bak_convert_old_project.  When any step fails, the store's
// assignments are put back as they were before the unit began, no source is
// moved, and S-93-20 reports it; so a project is never half converted.
//
// Converts <design>.ini; found tells whether any assignment came from it
// (0 after a failure).  Its backup waits for bak_convert_old_project.
int bak_convert_old_ini(hdb_project* project, int mode, int* found);
// Converts <design>.prb, <design>.gdf and <design>.tdf, then moves the
// converted sources, the settings file of the unit included, to their
// backups.
int bak_convert_old_project(hdb_project* project, int mode);
// Converts an old-format <design>.fit into the fit assignments; old_format
// tells whether it was one (then the caller must not read it as ACF).  A
// failure leaves the fit assignments as they were.
int bak_convert_old_fit(hdb_project* project, int* old_format);

// --- Device option words (bak_devopt.cpp) -----------------------------------------------------

// Stores a project-form LATTIX_DEVOPT word as project device options of the
// current project, source "user"; for the compiler's option dialog.
int bak_translate_cmp_lattix_devopt(const char* text);

// --- Text design files (bak_region.cpp) ---------------------------------------------------------

// Called by the text design compiler during the conversion compile for every
// block of old-style assignments: lines first to last (from 1).
void bak_set_comment_block(int first_line, int last_line);

// --- Module (bak_module.cpp) --------------------------------------------------------------------

int bak_DllEntry();                               // 1
int bak_qls_attributes(mapp_attrib_rec* record);  // module 93, library module; 1
int bak_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
// Registers the module's string table (idempotent).
void bak_register_string_table();
