// devgen: the control file and bit array of a part that the SVF writer
// programs over JTAG (`pcf svf`): Slate types 114 and 127, Basalt type 62.
// The control file holds one block whose field entries name the array,
// exception, silicon-ID and security bits by column and row, its parameter
// records and silicon-ID values, and a JEDEC map that lays every fuse of
// the POF's data packet on a column, a row and a bit mask.
#pragma once

#include <cstdint>
#include <vector>

#include "devgen_daf.h"
#include "devgen_model.h"
#include "devgen_svf_rules.h"

namespace devgen {

// The block of a part of a Slate or Basalt SVF type; throws for other types.
SvfBlock svf_block(const Device& d);
// The control file's bytes (program file header, then the block).
std::vector<unsigned char> svf_pcf_image(const Device& d);
// The bit array: one 16-bit array whose bit k is fuse k, one JEDEC group.
DafLayout svf_layout(const Device& d);
// Refuses a JEDEC map whose fuse count differs from the bit array's, a
// fuse whose column, row and mask lie outside the block's array fields,
// and two fuses on one cell.
void check_svf(const Device& d, const DafLayout& l);

}  // namespace devgen
