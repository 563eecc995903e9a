// The editor's edit operations on the script harness (qls_wed_script.h):
//
//   op W insert|overwrite L     a level over the selection (0, 1, 2 = X, 3 = Z)
//   op W invert / op W align    invert, align to the grid
//   op W grow NS NE             grow or shrink the selected interval onto [NS, NE)
//   op W state TEXT ins|ovr     a state value over the selected state-machine rows
//   op W gvalue LEVELS ins|ovr  a group value ("0110", most significant first)
//   op W states                 prints the state names and their values
//   op W endtime T              the End Time edit
//   op W undo                   Undo (and, when undone already, its redo)
//   op W copy / cut / delete / paste
//   op W group NAME RADIX       the selected rows made one group
//   op W drag ROW S E           an overwrite by drag of node row ROW over [S, E)
//   op W handle TARGET COPY     the selected rows dropped at row TARGET (copied when COPY is 1)
//   op W sort asc|desc|all      Sort Names on the selection (all: every row)
//   op W separator T            a separator marker at T
//   op W rename ROW NAME        a name typed in place on row ROW
//   busy W read|edit|off        a second handle holds the file: a read lock (the
//                               editor may read but not edit) or an edit session
//
// Each op prints its result, the last command and the undo flag.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "wedw/wed_doc.h"

namespace qls_test {

void run_wed_op(wed_db_id db_id, sca_handle scf_handle, const std::vector<std::string>& words, std::ostream& out);
void set_wed_busy(wed_db_id db_id, const std::string& how, std::ostream& out);
// Ends a busy session left open by a script.
void end_wed_busy();

}  // namespace qls_test
