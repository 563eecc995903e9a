// The programmer's tree-0 words of a part with a full control file, derived
// from its device architecture file without the programmer's JEDEC map:
// each fuse's bit address through the DAF's JEDEC groups, the address on a
// word of the control file's blocks as data/devices/README.md lays them
// ("Programming control file": an array part's row/column blocks hold the
// bit array's data words column by column; a logical part's data blocks
// hold one JEDEC group after another, strand s in the group's column s,
// fuse k of the strand in row k, one bit a word), then the masks of the
// data blocks as the programmer applies them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pgm_mapper {

using Words = std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint16_t>;  // (column, row) -> word

// The words of tree 0 for `fuses` (one bit each, fuse n bit n % 8 of byte
// n / 8) of the part whose control file and architecture file are given;
// an error text instead when the files do not fit the layout.
Words derive_words(const std::vector<std::uint8_t>& pcf, const std::vector<std::uint8_t>& daf,
                   const std::vector<std::uint8_t>& fuses, std::string* error);

// The fuses of a JEDEC file's L fields.
std::vector<std::uint8_t> jedec_fuses(const std::string& text, std::uint32_t count);

// The words of "Device Tree #0" in a PGMDEBUG.DMP file: PRG_DAT by column and row.
Words dump_words(const std::string& dump);

}  // namespace pgm_mapper
