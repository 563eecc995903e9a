// The drawing database: default symbols and include files, drawing and
// clipboard files, older drawing files.
// (One part of giow/gio.h, which includes them all.)
#pragma once

#include "giow/gio_drawing.h"

// ---------------------------------------------------------------------------
// Default symbols and include files (gio_symgen.cpp).  Every generator
// follows one sequence: a catch point, gio_sym_auto_gen_begin, one
// gio_sym_auto_gen_stub_rec per port in the order of its side, then
// gio_sym_auto_gen_files_w_params (or _files, or _end), which writes the
// files asked for and deletes the drawing.  After a failure the caller
// deletes the drawing (gio_db_delete_instance) when it was created.
// ---------------------------------------------------------------------------

// Source ids of the generators.
inline constexpr int GIO_GEN_ODF = 1;
inline constexpr int GIO_GEN_GRAPHIC_EDITOR = 2;
inline constexpr int GIO_GEN_TEXT_DESIGN = 3;  // also the VHDL converter
inline constexpr int GIO_GEN_WAVEFORM = 7;

// Flags of the finishing calls.
inline constexpr int GIO_GEN_SYMBOL_FILE = 1;
inline constexpr int GIO_GEN_INCLUDE_FILE = 4;

// A generated symbol drawing named after the file; failures resume at point.
gio_drawing_handle gio_sym_auto_gen_begin(const ged_catch_point& point, const char* file_name, int source_id);
// One port text of the type (2, 3, 4, 56, 57, 58) with its pin stub; 1.
int gio_sym_auto_gen_stub_rec(gio_drawing_handle h, gio_text_attr_type port_type, const char* name, gio_point point);
// Lays the symbol out, adds the parameter text (one "name=value" line per
// parameter; null or empty: none), writes the files the flags ask for and
// deletes the drawing.
void gio_sym_auto_gen_files_w_params(gio_drawing_handle h, const char* parameters, int flags);
void gio_sym_auto_gen_files(gio_drawing_handle h, int flags);
void gio_sym_auto_gen_end(gio_drawing_handle h);
// The default symbol of a schematic into a symbol drawing the caller made,
// named and will write and delete; the include file when include is set.
void gio_sym_auto_gen_token(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing, bool include);
void gio_sym_gen_inc_file(gio_drawing_handle h);
void gio_sym_auto_gen_graph(gio_drawing_handle h);
void gio_sym_position_stubs(gio_drawing_handle h, int mode);
void gio_sym_auto_gen_name(gio_drawing_handle h);
void gio_sym_stub_length(gio_drawing_handle h, int* left_count, int* right_count, int* left_longest,
                         int* right_longest);
gio_record_id gio_sym_auto_gen_line(gio_drawing_handle h, gio_record_type line_type, gio_point first,
                                    gio_point second, int width);
void gio_sym_auto_gen_conv_mc_port(gio_drawing_handle h);
void gio_sym_sort_stubs(gio_drawing_handle h);
void gio_sym_auto_gen_stubs(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing);
void gio_sym_auto_gen_param(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing);

// ---------------------------------------------------------------------------
// Graphic design and symbol files (gio_read.cpp, gio_write.cpp)
// ---------------------------------------------------------------------------

// Reads the drawing's file (channel 1 for the symbol editor kind, else 0)
// into the drawing, whose records the caller deleted first.  A failure
// leaves the drawing empty.
void gio_read_drawing(gio_drawing_handle h, bool info_only);
// Reads a symbol file (or older drawing) into an existing instance's body.
void gio_read_symbol_enter(gio_drawing_handle h, gio_record_id symbol, const char* file_name);
// Writes the drawing to its file: an OrCAD schematic when a graphic
// drawing's file is named ".sch", else the drawing format (always version
// 6); returns the handle.
gio_drawing_handle gio_write_drawing(gio_drawing_handle h);
// Widens a symbol for a long pin-name text and moves its location.
void gio_read_resize_pin(gio_drawing_handle h, gio_record_id symbol, gio_point start, ged_size size);

// ---------------------------------------------------------------------------
// Clipboard blocks (gio_clp.cpp)
// ---------------------------------------------------------------------------

// A drawing block of the saved list's objects and copied symbols.
HGLOBAL gio_write_clp_gdf(gio_drawing_handle h, ged_size area);
// A text block of the copied texts' strings, or null when there is none.
HGLOBAL gio_write_clp_text(gio_drawing_handle h);
// Reads a drawing block; its records go on the saved list.
void gio_read_clp_gdf(gio_drawing_handle h, HGLOBAL block, ged_size* area);
// Reads a text block as new free texts on the saved list.
void gio_read_clp_text(gio_drawing_handle h, HGLOBAL block, gio_point start, int font);

// ---------------------------------------------------------------------------
// Older drawing files (gio_rdos.cpp, gio_rgrp.cpp), read only
// ---------------------------------------------------------------------------

void gio_rdos_drawing(gio_drawing_handle h, bool info_only);
void gio_rdos_symbol_enter(gio_drawing_handle h, gio_record_id symbol);
// y flipped against the flip height.
std::int32_t gio_rdos_transform_coord(std::int32_t y);
// Turns loose node and bus names into line texts.
void gio_rdos_text_line_assoc(gio_drawing_handle h);
// Angle of an octant 0-7.
int gio_rgrp_octant_to_angle(int octant);

// ---------------------------------------------------------------------------
// OrCAD schematic exchange (gio_uorc.cpp, gio_worc.cpp): 16-bit and 32-bit
// OrCAD schematics read as drawings, parts drawn from the OrCAD libraries of
// the schematic's directory and of USER_LIB and named through orcad.lmf;
// written back with a generated library for the parts no library holds.
// ---------------------------------------------------------------------------

// Imports the OrCAD schematic open on channel 0 (file version -2 or -1);
// with info_only only the drawing's source, sheet and version are set.
void gio_u_orc_drawing(gio_drawing_handle h, bool info_only);
// Installs the receiver of the import's warnings (a null one fails, 41).
void gio_u_orc_set_orcad_warning(gio_drawing_handle h, ged_orcad_warning_proc callback);
// Writes the drawing as an OrCAD schematic, 32-bit when [system]
// GIO_WRITE_32_BIT_ORCAD is "on", with <name>.lib beside it for new parts.
void gio_w_orc_write_drawing(gio_drawing_handle h);
