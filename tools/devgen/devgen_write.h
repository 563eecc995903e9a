// devgen: writing a device's data files.
#pragma once

#include <string>
#include <vector>

#include "devgen_model.h"

namespace devgen {

// Each writer returns the file image; main() writes it (temporary file, rename).
std::vector<unsigned char> ddf_image(const Device& d);
std::vector<unsigned char> maf_image(const Device& d);
std::vector<unsigned char> daf_image(const Device& d);
std::vector<unsigned char> pcf_image(const Device& d);
// Bits of a row/column part's routing architecture.
long maf_bit_count(const Device& d);
// Where those bits start in the part's bit array: 0 on look-up-table parts,
// after the arrays and the interconnect on product-term parts.
long maf_bit_base(const Device& d);
// One multiplexer's select bits in the part's bit array, and the element
// they belong to (for messages).
struct RoutingSelect {
  long first;
  int bits;
  std::string element;
};
// Every multiplexer's select bits, in element order.
std::vector<RoutingSelect> maf_selects(const Device& d);
// The JEDEC-to-POF converter's two fuse-count tables as a C++ source.
std::string fuse_tables_source(const std::vector<Device>& devices);
// The part-information file for all devices: family entries, then parts.
std::string partinfo_text(const std::vector<Device>& devices);

}  // namespace devgen
