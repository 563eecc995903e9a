// The text design compiler run by the tests of other design entries: a
// design written in OHDL is compiled into its netlist exactly as the
// database builder asks for it, so that a schematic or an ODF design can be
// checked against the same logic written as text.  The caller runs it under
// a stand-in shell (qls_compile_shell.h) and defines the builder's answers
// about parameters when the design has some.
#pragma once

#include <string>

#include "qls_cnf_eval.h"

namespace qls_ohdl {

// Copies the text design at `source` into `dir`/ohdl/ (the design's name is
// its file's), compiles it there into a netlist, and models the netlist
// (read into the current compiler database, which the caller has begun).
// False with the reason when it does not compile or cannot be modelled.
bool compile(const std::string& source, const std::string& dir, qls_cnf::Design* design, std::string* error);

}  // namespace qls_ohdl
