// The netlist writers (module "s2e").  Only their top-level pin tables are
// built: the pins of a design spread over several chips, which the
// top-level text design output reads.  The writers themselves (EDIF,
// Verilog, VHDL, SDF) are not available.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int S2E_BUCKETS = 997;

// One chip's use of a pin: its PART record and the kind of use (42 INPUT,
// 40 BIDIR, 63 OUTPUT).
struct s2e_connection {
  std::int32_t part;
  std::int32_t kind;
};

// A pin of the design.  New entries and connections go to the front.
struct s2e_pin_entry {
  std::string name;                         // at most 256 characters
  std::int32_t kind;                        // top table: 40 BIDIR, 41 IOPORT, 42 INPUT, 63 OUTPUT
  std::int32_t rdf;                         // the RDF it was first made from
  std::vector<s2e_connection> connections;  // front first
};
using s2e_pin_table = std::vector<std::vector<s2e_pin_entry>>;  // 997 buckets, each front first

// --- Top-level data (s2e_top.cpp) ------------------------------------------------------------
// Builds both pin tables over every chip of the compiler database.
void s2e_init_top_level_data();
// The design's external pins, and the pins the partitioner made between chips.
const s2e_pin_table& s2e_get_top_pin_htable();
const s2e_pin_table& s2e_get_mpp_pin_htable();
// From the full path in name_buffer: path gets the same directory and base
// name with "_t" appended and the extension; name_buffer keeps the base
// name with "_t".  Both hold 1025 bytes.
void s2e_get_top_file_name(char* path, char* name_buffer, const char* extension);
// Releases the tables; returns value.
int s2e_end(int value);
