// What the text design compiler calls in modules that are not built yet: the
// database builder and the old-project converter.  Each
// function here has a weak stand-in in mdl_standin.cpp that the real
// module's definition replaces when it is linked in (a test can observe the
// calls the same way); once a module is built, include its header instead
// and delete its stand-ins.
#pragma once

// --- Database builder ---------------------------------------------------------------------

// 1 when the design being extracted has USE_LPM_FOR_OHDL_OPERATORS "ON".
// Stand-in: 0, no design is being extracted.
int dbb_is_ohdl_use_lpm_on();
// Writes the hierarchy path of the design being extracted, then name or
// ":number" (1024 bytes).  Stand-in: no design, so name or ":number" only.
char* dbb_construct_path(char* buffer, const char* name, int number);
// Adds an include file to the design's node of the project hierarchy.
// Stand-in: no hierarchy node to add it to.
void dbb_add_include_file(const char* path);
// 1 and the value (1025 bytes) when the instantiating level gives the
// parameter a non-empty value.  Stand-in: no hierarchy, no value.
int dbb_get_parameter_value(const char* name, char* value);
// Records that the design expects the parameter.  Stand-in: nothing to record.
int dbb_add_expected_parameter(const char* name, const char* default_value);
// 1 when the design's port is connected in its parent instance, and for
// every port of the top level.  Stand-in: the design is the top level.
int dbb_is_this_port_used(const char* port_name);

// --- Old-project converter ----------------------------------------------------------------

// Marks lines first..last of the converted file as a DESIGN block.
// Stand-in: no converted file to mark.
void bak_set_comment_block(int first_line, int last_line);
