// The JEDEC-to-POF converter's state of one conversion and its steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_pcf.h"
#include "genlib/ge_pof.h"
#include "j2p/j2p.h"

// The device tables devgen writes from the device descriptions: the fuse
// counts that name a generic part type, and those that name a part.
struct j2p_fuse_type {
  std::int32_t fuses, type;
};
struct j2p_fuse_name {
  std::int32_t fuses;
  const char* name;
};
extern const j2p_fuse_type j2p_fuse_types[];
extern const int j2p_fuse_type_count;
extern const j2p_fuse_name j2p_fuse_names[];
extern const int j2p_fuse_name_count;

// Limits of what is read from a JEDEC file.
inline constexpr std::size_t J2P_NAME_MAX = 1023;             // device and pin names are cut here
inline constexpr int J2P_MAX_PINS = 256;                      // pins of a test vector
inline constexpr std::int64_t J2P_MAX_FUSES = std::int64_t{1} << 28;

// The JEDEC file, read whole; a byte 0xFF ends the input like its end.
struct j2p_stream {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, pos = 0;
  void rewind() { pos = 0; }
};

struct j2p_state {
  std::string design_name;       // the JEDEC path
  std::string devname, generic;  // the device and its generic part name
  bool devname_found = false;
  std::string text;              // the design specification
  std::int32_t jedec_bits = 0;
  std::vector<std::uint8_t> jedec_array;
  unsigned secur = 0;
  // Test vectors: QP characters a vector, QV vectors, pin names by pin - 1.
  bool has_vectors = false;
  std::int32_t test_vector_count = 0, test_vector_length = 0;
  std::vector<std::string> test_vectors, pin_names;
  std::vector<bool> pin_named;
  ge_pcf_image pcf;
  bool daf_open = false;
  std::vector<std::uint8_t> bit_array;
};

extern j2p_state j2p;

// --- Characters and fields (j2p_read.cpp) ---------------------------------------------------
inline constexpr int J2P_EOF = -1;
int j2p_get_next_char(j2p_stream& in);
int j2p_get_next_real_char(j2p_stream& in);
int j2p_find_next_asterisk(j2p_stream& in);
// A decimal number: white space, an optional sign, digits; false when no digit.
bool j2p_read_number(j2p_stream& in, std::int64_t* value);
// Rewinds and steps behind the design specification's '*'; false at the end.
bool j2p_first_field(j2p_stream& in);
// The first two significant characters of the next field; false at the end
// of the input.  *closed is set when the second was the field's '*'.
bool j2p_field_designator(j2p_stream& in, int* c1, int* c2, bool* closed);
int j2p_read_jed(j2p_stream& in, char* text, std::int32_t* fuse_checksum, int skip_checksum);
int j2p_part_type_of_fuse_count(std::int64_t fuses);
bool j2p_part_name_of_part_type(int type, std::string* name);

// --- Test vectors (j2p_vectors.cpp) -----------------------------------------------------------
int j2p_read_test_vectors(j2p_stream& in);
void j2p_write_test_vectors(ge_pof_image& pof);

// --- Bit array and POF (j2p_write.cpp) ----------------------------------------------------------
int j2p_create_bit_array();
void j2p_set_bit(std::int64_t address, int value);
int j2p_fuse(std::int64_t fuse);
// The highest fuse the part's groups and logical entries read, -1 for none.
std::int64_t j2p_highest_fuse_read();
void j2p_build_pof(ge_pof_image& pof);
int j2p_write_pof();
