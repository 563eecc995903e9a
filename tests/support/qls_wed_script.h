// A script harness for the waveform document model: "windows" on documents
// as the editor's windows hold them, one operation a line, and what the
// model holds printed as text.  Lines (names in brackets are optional):
//
//   mkfile PATH END        an empty channel file of that end time on disk
//   open W PATH            a window W loads PATH (sharing an open document)
//   untitled W             a window W on a new untitled document
//   close W                the window goes (its document with its last window)
//   node W NAME IOB LEVEL  a node (I/O type 1..3) with a row after the last
//   mnode W NAME IOB STATE a state-machine node at STATE (a state name)
//   group W NAME RADIX M.. a group of the named members with a row
//   wave W NAME D:L ...    the node's whole waveform as runs
//   level W NAME S E L [ins]    one run of level L over [S, E) (insert: ins)
//   invert|align W NAME S E     the node edit over [S, E)
//   grow W NAME S E NS NE       fit [S, E) into [NS, NE)
//   cut W NAME S E         prints the interval as a transition list
//   change W NAME TIME     prints the previous and next value change
//   count W NAME S E VALUE GRAY INC PERIOD [ins]   a count pattern
//   gvalue W NAME TIME     prints a group's value (with its prefix)
//   compare W PATH         compare mode with a second file
//   partner W NAME         prints the compare partner of a node
//   endtime W TIME         sets the file's end time
//   rows W / runs W NAME / tags W / doc W   print the model
//   save W                 writes the file
//   ini KEY VALUE          sets a key of the "Waveform Editor" section
//   textrow W T TEXT [T TEXT]..  a text line with its strings, with a row
//   emptyrow W ROW         an empty row inserted at ROW
//   select W OBJ R1 R2 [T1 T2]   a gesture of object type OBJ made a selection
//   clear W / sel W        clears / prints the current selection
//   anchor W ROW TIME [OBJ]      where the user last clicked
//   copy W / paste W / repeat W N   the Copy, Paste and Repeat commands
//   clip W                 prints the clipboard channel file
//   delete W / undo W      the Delete and Undo commands
//   texts W LINE           prints a text line's strings
//   answer OK|CANCEL|YES|NO      what the following boxes answer
//   op W ... / busy W HOW        the editor's edit operations (qls_wed_ops.h)
//   # ...                  a comment, copied to the output
//
// Boxes shown by the model are printed as "box: TEXT" (answered OK).
#pragma once

#include <string>

namespace qls_test {

// Runs a script in the directory dir (paths are relative to it) and returns
// what it printed.  The model's tables are emptied before and after.
std::string run_wed_script(const std::string& script, const std::string& dir);

}  // namespace qls_test
