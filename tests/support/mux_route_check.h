// The route checker of the router's tests, the timing netlist's and the
// assembler's: a chip's routing result checked against its part's routing
// architecture (MAF), from the database records alone or, in process, from
// the router's own cells.  Each check returns the problems it found, one a
// line; an empty list is a pass.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct maf_record;

namespace mux_route_check {

// The MUX_ELEMENT and BIT_ADDRESS records of the open database (those of
// part record `part`, or of every part when it is 0) against `maf` (read
// with its bit addresses):
// - every record names a MAF element, and no element has two records;
// - each child is a MAF destination of its parent, and its BIT_ADDRESS
//   equals the MAF entries of (parent, slot), none when the MAF has none;
// - every LAB-input multiplexer (codes 4, 21) has bits;
// - records of a tree carry their cell's RDF id (or, where another cell
//   takes over, that cell's, whose RDF links to the record), and every
//   RDF's link names a record of its own cell; only leaves have a use;
// - the bit image that the entries make decodes back to the same trees:
//   each record's element selects exactly its parent (or, at a root with
//   bits, exactly one driver), and no element without a record selects a
//   driver.
std::vector<std::string> check_records(const maf_record& maf, std::int32_t part);

// The router's cells after a routing that answered 0: every driver cell
// placed, every destination reached, every routed pin written back into
// its fitter cell, and no routing element carrying two cells.
std::vector<std::string> check_routed_cells();

// The router's MUX_ELEMENT and BIT_ADDRESS records of the open database by
// id, each the bytes after the database's own record header.
std::map<std::int32_t, std::vector<std::uint8_t>> router_records();

// Writes the open database to `path`, reads it back into a fresh store and
// compares the router's records byte for byte.
std::vector<std::string> check_round_trip(const std::string& path);

// The problems as one text (for test messages).
std::string text(const std::vector<std::string>& problems);

}  // namespace mux_route_check
