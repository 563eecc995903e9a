// What the row/column engine's benchmarks share: the records of a generated
// design, opening and closing a chip as a fitter pass does before the
// engine, and a seeded random legal placement of the logic cells.
#pragma once

#include <cstdint>
#include <vector>

struct fit_cell;

namespace fit_bme_bench {

// A PART record for the device `name`, of the project "top".
std::int32_t new_part(const char* name);
// An RDF of the part with the given bits, named "n<n>".
std::int32_t rdf(std::int32_t part, std::uint32_t bits, int n);
// A DB_EQUATION of one product term of the factors.
std::int32_t equation_of(const std::vector<std::int32_t>& factors);
// An output pin driven by `driver`, always enabled.
std::int32_t output_pin(std::int32_t part, std::int32_t driver, int n, std::int32_t gnd, std::int32_t vcc);

// The fitter's state before the engine's initialisation: the device file,
// the configuration, the settings and the router's device data.
void open_chip(std::int32_t part, const char* name);
void close_chip();

// Look-up-table cells in blocks of eight, each reading two to four of its
// block's four latest cells and two of the inputs, now and then the last
// cell of the block before; every fourth cell a register on the clock; the
// last cells drive the outputs.  The part record of the design.
std::int32_t build_blocks_design(const char* part_name, int cells, int inputs, int outputs);

// A logic cell of the core: neither periphery, nor paired, nor RAM.
bool is_core(const fit_cell* c);
// Every core cell in a LAB of a random row and column with room (a placed
// cell is taken out first).
void place_randomly(unsigned seed);
// Takes every placed cell but the periphery out.
void unplace_all();

}  // namespace fit_bme_bench
