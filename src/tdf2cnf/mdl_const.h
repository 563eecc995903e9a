// Numeric constants and resource names (mdl_const.cpp).
//
// Numbers keep the text the lexer read: 255, or a radix letter with its
// digits in double quotes (B"0101", O"17", Q"17", H"1F", X"1F"; B digits may
// be X for a don't-care bit).  These operations read that text: its radix,
// width, value and bits, and check it once where it is used.
#pragma once

#include "tdf2cnf/mdl_tree.h"

// 10, 2, 8 or 16 by the first character; 0 for none of them.
int mdl_radix(const char* text);
// The number of bits the constant needs (0 for radix 0).
int mdl_constant_width(const char* text);
// The value as a 32-bit integer: a decimal up to 4294967295 keeps its exact
// bits; based digits above 32 bits are lost.
int mdl_constant_value(const char* text);
// True when an X or x stands anywhere but first (a don't-care digit).
bool mdl_constant_has_dcares(const char* text);
// The constant's bits as count ids (VCC, GND or don't care), least
// significant first, extended or cut to count.  The caller frees the list.
mdl_id_list* mdl_constant_id_list(const char* text, int count);
// Checks the constant of a number node, reporting at the node unless quiet.
bool mdl_constant_is_ok(mdl_tree* node, bool quiet);
// True when the text after "@" in a DESIGN section names a pin, a logic cell
// or macrocell, or a chip.
bool mdl_resource_name_is_ok(const char* name);
