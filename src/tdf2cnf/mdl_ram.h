// The memory descriptor of a MEMORY symbol: the attributes of its
// declaration and what follows from them.  Owned by the symbol, released
// with the symbol table (mdl_free_ram).
#pragma once

#include "tdf2cnf/mdl_tree.h"

struct mdl_ram {
  int segments_per_bit;  // ceil(DEPTH / SEGMENTSIZE)
  int total_slices;      // WIDTH x segments per bit
  int mode;
  int width;         // -1: not given
  int depth;         // -1: not given
  char file[160];    // empty: not given
  int segment_size;  // -1: not given
  int address_width;
  int record_id;         // id of the memory's DBRT_RAM record
  mdl_tree* slice_list;  // the SEGMENTS names
  mdl_symbol* file_entry;  // the FILE name's string entry, made by the first pass that writes it
  int slice_number;        // number of the next slice while the slices are written
  bool mode_given;
  bool attribute_error;
};
