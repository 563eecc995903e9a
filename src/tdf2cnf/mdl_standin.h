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

// --- Old-project converter ----------------------------------------------------------------

// Marks lines first..last of the converted file as a DESIGN block.
// Stand-in: no converted file to mark.
void bak_set_comment_block(int first_line, int last_line);
