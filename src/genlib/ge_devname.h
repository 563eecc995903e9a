// Names of device resources and the device numbers behind them: logic cells
// ("LC12", "LC3_B7"), embedded cells ("EC2_A"), rows, LABs ("B", "A7"),
// embedded array blocks and package pins; and the forced inversion of a
// cell port.  Functions returning a text return a buffer of their own that
// the next call of the same function overwrites.
#pragma once

#include "genlib/ge_ddf.h"

// ---- Rows and embedded array blocks -------------------------------------------
// Letter of row 1 to 26; any other row is an internal error.
int ge_lc_row_name_of_row(int row);
// Letter (either case) to row 1 to 26 and 1; anything else: *row = 0 and 0.
int ge_lc_row_of_row_name(int ch, short* row);
// Letter of block 1, 2, ... ('A' for 1); eab must be at least 1.
int ge_ec_eab_name_of_eab(int eab);
// Letter (either case) to block 1 to 26; 0 for anything else.
int ge_ec_eab_of_eab_name(int ch);

// ---- Logic cells ----------------------------------------------------------------
// "LC%d" or "LC%d_%c%d" of a virtual pin; empty when it is no logic cell.
const char* ge_lc_assign_string_of_vpin(const ddf* rec, int vpin);
// Virtual pin of a logic-cell name, or -1.
int ge_vpin_of_lc_assign_string(const ddf* rec, const char* name);
// Parses a row/column logic-cell name; 1 with cell, row and column, else 0.
int ge_check_lattix_lc_string(const char* name, short* cell, short* row, short* col);
// The short logic-cell name "%d_%c%d".
const char* ge_lattix_string_of_lc(int cell, int row, int col);

// ---- Embedded cells -----------------------------------------------------------------
// "EC%d_%c" of a virtual pin; empty when it is no embedded cell.
const char* ge_ec_assign_string_of_vpin(const ddf* rec, int vpin);
// Virtual pin of an embedded-cell name, or -1.
int ge_vpin_of_ec_assign_string(const ddf* rec, const char* name);

// ---- LABs ---------------------------------------------------------------------------
// Writes the name of LAB `lab` (2 and up); 0 when buf is null or size < 4.
int ge_lab_name_of_lab(int lab, const ddf* rec, char* buf, int size);
// LAB number of a name, or 0.
int ge_lab_of_lab_name(const char* name, const ddf* rec);

// ---- Pins ---------------------------------------------------------------------------
// Virtual pin bonded to the package pin of that name; 0 none; -1 without record.
int ge_vpin_of_pin_name(const ddf* rec, const char* name);
// Package pin name of virtual pin 1 to VPNum into dst; 1, or 0 and empty.
int ge_pin_name_of_vpin(const ddf* rec, int vpin, char* dst, int size);
// 1 when a pin of the device has an I/O cell whose register a register of
// the design may take (the pin's mask offers bit 31, the fitter's I/O-cell
// register bit); also 1 for a record without its pin table, which tells
// nothing.  0 when the pins are known and none has one.
int ge_pins_have_io_cell_registers(const ddf* rec);

// ---- Logic-cell ports ------------------------------------------------------------------
// Nonzero when the device inverts `port` of a cell with database flags cell_flags.
int ge_force_invert(const ddf* rec, int cell_flags, int port);
// 1 when clearing `bits` in cell_flags changes ge_force_invert's answer.
int ge_force_invert_opp_sense(const ddf* rec, int cell_flags, int port, int bits);
// 1 when the port table lists every input the logic cells of the device
// have, so that an input it gives no product term and no direct-feed mask
// does not exist: the product-term parts without row and column
// interconnect.  (Row/column parts take clocks, clears and enables from LAB
// lines and product-term positions the table does not describe.)
int ge_port_table_is_complete(const ddf* rec);
// Product terms a logic cell of the device gives input `port` (0: the input
// takes at most the sources of its direct-feed mask, or does not exist).
int ge_port_terms(const ddf* rec, int port);
// The direct-feed mask of input `port` of a logic cell (0 when none).
int ge_port_direct_mask(const ddf* rec, int port);
