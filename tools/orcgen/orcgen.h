// orcgen: OrCAD schematics and libraries of both variants written from a
// readable description, byte by byte from the file formats' tables, so that
// the tests, the fuzz seeds and the benchmark have OrCAD files that the
// program's own exporter did not make.
//
// A description holds blocks, each starting with a file line; coordinates
// and sizes are OrCAD file units; '#' starts a comment line.
//
//   schematic <file> 16|32
//     wire|bus|dashed <x1> <y1> <x2> <y2>
//     entry <x> <y> <type>                   bus entry, type 0-3
//     junction <x> <y>
//     label|text <x> <y> h|v <text...>
//     power <x> <y> <direction 0-3>
//     port <x> <y> <length> input|output|bidir|none <shape 0-3> <name>
//     sheet <x> <y> <w> <h> <file>           then its pins:
//       pin <x> <y> input|output|bidir|none <name>
//     part <x> <y> <rotation 0-3> <mirrored 0|1> <name> [<table name>, "" for none]
//     title                                  a title block
//     other <code> <length>                  a tag of a code no reader knows
//     truncate <bytes>                       drops the file's last bytes
//   library <file> 16|32
//     prefix <table 1|2> <slot> <text>
//     part <name> <width> <height> [mask <bits>]   then its pins and graphics:
//       pin left|bottom|right|top <place> input|output|bidir|none [clock] [dot] [short] <name>
//       line <x1> <y1> <x2> <y2>
//       circle <x> <y> <r>
//       arc <x> <y> <dx1> <dy1> <dx2> <dy2> <r>
//       vtext <x> <y> <text...>
//
// A name "\xNN" in a pin or part name stands for the byte NN (an overlined
// character has its high bit set).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orcgen {

// The files of a description by name; false with a message (line number and
// what is wrong) when it cannot be read.
bool generate(const std::string& description, std::map<std::string, std::vector<std::uint8_t>>* files,
              std::string* error);

// Writes the files of a description into a directory; false with a message.
bool write_files(const std::string& description, const std::string& directory, std::string* error);

}  // namespace orcgen
