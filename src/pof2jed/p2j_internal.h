// The POF-to-JEDEC converter's state of one conversion and its steps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_pcf.h"
#include "pof2jed/p2j.h"

// A data packet of the POF: its tag and where its body lies in the image.
struct p2j_packet {
  unsigned tag;
  std::size_t at, length;
};

struct p2j_state {
  std::string pof_path;
  std::vector<std::uint8_t> pof;            // the whole POF
  std::string id, devname, text, generic;   // creator, device, comment, generic part name
  unsigned secur = 0;
  std::vector<p2j_packet> packets;           // tags 6, 7 and 17 in file order
  std::vector<std::pair<std::string, std::string>> symbols;  // pin number, node name
  std::vector<std::string> vectors;
  ge_pcf_image pcf;
  bool daf_open = false;
  std::vector<std::uint8_t> bit_array, jedec_array;
};

extern p2j_state p2j;

int p2j_set_jedec_array_info();
void p2j_set_jed(std::int64_t fuse, int value);
int p2j_fuse_checksum();
// Writes the JEDEC file beside the POF; a result code.
int p2j_write_jed();
