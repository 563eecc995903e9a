// Lays a grammar out as the node table of a parse-table file and writes the
// file and the header of node numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grammar.h"

namespace ptfgen {

struct Node {
  std::int32_t f[13] = {};
};

struct Table {
  std::vector<Node> nodes;
  std::string terminals;
  std::string errors;
  std::vector<std::pair<std::string, int>> symbols;  // every mark symbol
  std::vector<std::pair<std::string, int>> starts;   // first node of each rule
};

// Builds the table; throws std::runtime_error on an undefined rule.
Table build_table(const Grammar& g, const std::string& file_name);
// The bytes of the .ptf file (big-endian integers).
std::string ptf_bytes(const Table& t);
// A C++ header with the symbol and start-node numbers.
std::string header_text(const Table& t, const std::string& name, const std::string& source);

}  // namespace ptfgen
