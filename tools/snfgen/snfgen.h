// snfgen: builds simulator netlist files (.snf) from readable descriptions,
// through the SNF library's writer.  The simulator's tests, benchmark and
// sample projects keep their netlists as descriptions, never as SNF bytes.
//
// A description is a list of lines ('#' starts a comment):
//
//   netlist timing              timing, linked-timing, linked-mixed,
//                               linked-functional or functional
//   input  NAME...              input pins
//   output NAME...              output pins
//   bidir  NAME...              bidirectional pins: NAME and its input side
//                               NAME~in, the node numbered one above it
//   buried NAME...              buried nodes
//   synonym NODE NAME...        more names of a node
//   TYPE OUT = IN... [| BURIED...] [delay P...] [mask M] [table T; T; ...]
//                               one device: its output pin, input pins and
//                               buried pins; its parameter words; a LUT3's
//                               mask; a TDD's entries, each four numbers
//                               (input, on 0, on 1, on X)
//   group NAME = MEMBER...      a group of the netlist, first member first
//   state GROUP NAME = LEVEL... a named state: one of 0 1 X Z per member
//   memory NAME depth D width W [mode M] [config C]
//          [contents none|zeros|ones|values WORD...]   words MSB first
//   slice MEMORY ROW COLUMN OUT FIRST LAST    a slice simulated by the RAM
//                               device that drives node OUT
//   tag TYPE WORD...            a tag of 16-bit words as given (malformed
//                               netlists for tests)
//
// A TDD device gets its tag from its table and a LUT3 device a mask byte
// only when given: a netlist may thus lack them.
// Device types are the SNF names in lower case (and, dff, dffe, tdd, lut3,
// ram ...).  A node named on a device line without a declaration is a
// buried node; vcc and gnd are the constant nodes 1 and 2; a name starting
// with '~' makes a node without a name.
#pragma once

#include <string>

namespace snfgen {

// Builds the netlist of the description and writes it at path; false with
// "<source>:<line>: <problem>" in *error when it cannot.
bool write_snf(const std::string& description, const std::string& source, const std::string& path,
               std::string* error);

}  // namespace snfgen
