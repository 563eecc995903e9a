// The X.25 CRC of SNF files: the general library's register
// (ge_crc_update), which folds long runs with carry-less multiplication
// where the processor has it.

#include "genlib/ge_crc.h"
#include "snfaccss/sna_internal.h"

void sna_crc_update(std::uint16_t* crc, const void* data, std::size_t length) { ge_crc_update(crc, data, length); }
