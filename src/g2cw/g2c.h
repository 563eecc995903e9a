// The schematic extractor (module 12, "g2c"): turns one schematic drawing
// (a graphic design file or an OrCAD schematic, read through the drawing
// database) into the design's compiler netlist file (CNF).
//
// The database builder calls g2c_root once per schematic design file during
// netlist extraction and g2c_c_end again in its own clean-up.  Warnings and
// errors of the drawing are reported through the compiler message layer;
// an error keeps the netlist from being written.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

// --- Module entry (g2c_module.cpp) -------------------------------------------------------

int g2c_DllEntry();                               // 1
int g2c_qls_attributes(mapp_attrib_rec* record);  // module 12, library module; 1
// Keeps the instance and registers the module's copies of the database's
// record tables; 1.
int g2c_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Registers the module's string table (idempotent).
void g2c_register_string_table();

// --- Driver (g2c_root.cpp) --------------------------------------------------------------

// Extracts one drawing: design_file is the drawing's path, is_root 1 for
// the project's top-level design, cnf_file the netlist to write.  1 when no
// error was counted (the netlist is then written), else 0 and no netlist.
int g2c_root(const char* design_file, int is_root, const char* cnf_file);
// Releases everything the extractor holds; harmless when nothing is held.
void g2c_c_end();

// --- Names (g2c_parse.cpp) ------------------------------------------------------------------

// Kinds of g2c_u_gen_parse_name.
inline constexpr int G2C_NAME_EMPTY = 0;
inline constexpr int G2C_NAME_SIMPLE = 1;
inline constexpr int G2C_NAME_RANGE = 2;
inline constexpr int G2C_NAME_NUMBERED = 3;
inline constexpr int G2C_NAME_RESERVED = 4;
inline constexpr int G2C_NAME_BAD_CHARACTER = 6;
inline constexpr int G2C_NAME_BAD_INDEX = 7;
// Buffer sizes of the parser's outputs.
inline constexpr int G2C_NAME_SIZE = 1025;
inline constexpr int G2C_INDEX_SIZE = 16;

// Parses the name of a comma list at text[*position] (used by the graphic
// editor's search as well): its kind, base (G2C_NAME_SIZE bytes) and
// indexes (G2C_INDEX_SIZE bytes each).  1 when another name follows.
int g2c_u_gen_parse_name(const char* text, int* position, int* kind, char* base, char* msb, char* lsb);
// 0 empty, 1 VCC, 2 GND, 3 NONE, 4 any other text (case ignored).
int g2c_u_gen_is_reserved_name(const char* text);
