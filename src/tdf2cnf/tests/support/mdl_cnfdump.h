// Netlist files as written, for the tests of the netlist writer: the
// records of a file split by their lengths, the names of its pool, a line of
// text per record, and the faults of its references.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mdl_cnfdump {

// One record of a netlist file, as written.
struct Image {
  std::int32_t type = 0;
  std::vector<unsigned char> bytes;
  std::int32_t word(std::size_t offset) const {
    std::int32_t v = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  std::int16_t half(std::size_t offset) const {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
  }
  std::string text(std::size_t offset) const { return reinterpret_cast<const char*>(bytes.data() + offset); }
};

// Compiles text as directory/<name>.tdf into <name>.cnf beside it; 1 when
// the compile succeeded.
int compile_netlist(const std::string& directory, const std::string& name, const std::string& text);
// The records of a file after its 8-byte header.
std::vector<Image> split(const std::vector<std::uint8_t>& file);
// A name of the file's pool ("" for 0 or an index outside it).
std::string pooled(const std::vector<Image>& images, std::int32_t index);
// A line per record: its id, type, and the fields that matter for it.
std::string dump(const std::vector<Image>& images);
// The faults of a netlist's references: every id field names a record of
// the kind it must, the netlist record counts its pins and bytes, and the
// pool is last.  Empty when there is none.
std::vector<std::string> reference_faults(const std::vector<Image>& images);
// The records of a type, in file order.
std::vector<Image> of_type(const std::vector<Image>& images, std::int32_t type);
// The entries of a GROUP, MACHINE_BITS or STATE_VALUE record with the final 0.
std::vector<std::int32_t> list_of(const Image& group);

}  // namespace mdl_cnfdump
