// A placer for the tests that run the stages after the fitter on a
// database the fitter has not placed (a compile stopped after the
// partitioner): it gives every logic cell of a chip a legal macrocell and
// pin of its part's device description, where the test asks or in the
// first free place, so that a test controls which LAB each cell is in and
// which cells share a macrocell.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "genlib/ge_ddf.h"

namespace qls_place {

// Where a test wants a cell: a LAB as the device description numbers them
// (2 and up are the logic LABs), or a virtual pin (its macrocell with it,
// for a cell that has one), or a macrocell without a pin.  Zero fields are
// free.
struct Want {
  int lab = 0;
  int vpin = 0;
  int mc = 0;
};

// Places every RDF of the part.  A macrocell cell with a pin (RDFPIN or
// RDFOUT) takes an I/O macrocell and its pin; a buried macrocell cell a
// macrocell whose pin no input uses; an input a dedicated input of its
// global function (clock, clear, preset, output enable, asynchronous load),
// else a plain dedicated input, else a free I/O pin (its macrocell then
// stays free of buried cells); a shareable-expander cell stays unplaced.
// Wanted cells are placed first, the others in database order.  Returns
// the empty text, or what could not be placed.
std::string place(std::int32_t part, const ddf& device, const std::map<std::int32_t, Want>& wants = {});

// The name of a cell: that of its pin, else of its register ("" when none).
std::string cell_name(std::int32_t rdf);
// The first RDF of the part with that name, 0 when none.
std::int32_t cell_named(std::int32_t part, const std::string& name);

}  // namespace qls_place
