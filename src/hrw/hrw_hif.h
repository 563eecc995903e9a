// The project's hierarchy file, <design>.hif: a text file with the version
// tag, a FILES section (implementations, expected parameters, include files
// and parameter instances of each design file) and a TREE section (the user
// tree).
#pragma once

#include <cstdio>
#include <string>

#include "hrw/hrw_tree.h"

// --- Writing ------------------------------------------------------------------------

// Writes a text, quoted when it holds a separator or equals a keyword.
void hdb_print_text(std::FILE* stream, const std::string& text);
// Writes a parameter value: nothing when empty, else "=" and the value with
// its double quotes escaped (quoted when needed), cut at 1,024 characters.
void hdb_print_value(std::FILE* stream, const hdb_param* param);
void hdb_write_project_file_section(hdb_project* project, std::FILE* stream);
void hdb_write_project_tree_section(hdb_project* project, std::FILE* stream);
// Writes the whole file to stream.
void hdb_write_hif(hdb_project* project, std::FILE* stream);
// Writes <project>.hif through a temporary file renamed into place, then the
// project's changed assignments (.acf); 1 when the hierarchy file was
// written, else 0 after message S-95-6 (the old file is left as it was).
int hdb_write_project_hif_file(hdb_project* project);

// --- Reading ------------------------------------------------------------------------

// Reads one hierarchy file from stream into project: 0 accepted, 1 stopped
// at an error (hif_rejected set; hif_outdated too for an old version).  A
// completed TREE section becomes the project's user root.
int hdb_read_hif(hdb_project* project, std::FILE* stream);
// Removes in place the backslash of every backslash-double-quote pair.
void hdb_yc_remove_escapes(std::string& text);
