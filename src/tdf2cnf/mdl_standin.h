// What the text design compiler calls in modules that are not built yet: the
// old-project converter.  Each function here has a weak stand-in in
// mdl_standin.cpp that the real module's definition replaces when it is
// linked in (a test can observe the calls the same way); once a module is
// built, include its header instead and delete its stand-ins.
#pragma once

// --- Old-project converter ----------------------------------------------------------------

// Marks lines first..last of the converted file as a DESIGN block.
// Stand-in: no converted file to mark.
void bak_set_comment_block(int first_line, int last_line);
