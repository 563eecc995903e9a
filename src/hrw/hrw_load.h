// Finding, loading, writing and freeing projects.
#pragma once

#include "hrw/hrw_tree.h"
#include "mw/mw_types.h"

// A project read from <name>.hif with its user and compiler roots; the
// assignments are loaded too when with_assignments is set.  Null in a batch
// run when the project is one of an older release whose conversion failed.
hdb_project* hdb_load_project(const char* name, int with_assignments);
// The loaded project for path (loading it when needed); null when the
// path's directory does not exist or loading it failed.
hdb_project* hdb_get_project(const char* path, int with_assignments);
// --- Module entry points ---------------------------------------------------------------

struct mapp_attrib_rec;
int hdb_DllEntry();                               // 1
int hdb_qls_attributes(mapp_attrib_rec* record);  // module 95, library; 1
int hdb_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1

// --- Projects -----------------------------------------------------------------------

// Writes the project's hierarchy file and frees the project.
void hdb_project_write_and_free(hdb_project* project);
// Module exit: writes and frees every project.
void hdb_qls_exit();

// Makes the project of the top file project_name the current project (and
// the active one unless a file record is marked active), preparing the
// compiler's assignments when it was not current; writes and frees the
// projects no longer needed.  1 on success, 0 when it cannot be found.
int hrw_project_change(const char* project_name);
// Marks a file record as edited by the assignment layer (none clears it);
// while one is marked a project change leaves the active project alone.
hdb_hid hrw_b_ied_set_active_ieditor_id(hdb_hid hid);
hdb_hid hrw_b_ied_get_active_ieditor_id();
