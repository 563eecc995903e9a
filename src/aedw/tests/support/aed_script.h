// A script harness for the floorplan model: a project with a fixture
// device, names database, .acf and .fit, a display opened on a chip as
// the windows open it, edits as the windows make them, and what the model
// holds printed after each.  One command a line; a word in double quotes
// may hold blanks, and "\n" stands for a line break (object names such as
// "Any\nRow"):
//
//   device lab_array|one_lab|row_col|loom|installed   the parts of the run
//   names ... end          the names database, one node a line:
//       NAME KIND... [-> NAME...] [chain NAME TYPE] [ram N] [parallel N]
//       [direct N] [shared E,E...]
//     with kinds input, output, bidir, buried, registered, combinatorial,
//     ram, uncounted (0x20000000) and hidden (no 0x40)
//   file NAME ... end      a file of the project (top.acf, top.fit)
//   measure N              pin labels measure N units a character
//   open current|last [CHIP]    the project and a display on the chip
//   pick NAME...           selects names in the unassigned list
//   select OBJECT...       the viewer's selection
//   field NAME|*           the assignment field: one name, or all
//   drop OBJECT / move OBJECT / delete / demote KIND
//   paste OBJECT NAME TYPE [unrouted]
//   undo / lastedit / reload / close
//   show objects|names|lines|counts|acf|fit|notices|boxes|calls|all
//   # ...                  a comment, copied to the output
#pragma once

#include <string>

namespace aed_test {

// Runs a script; what it printed.
std::string run_script(const std::string& script);

}  // namespace aed_test
