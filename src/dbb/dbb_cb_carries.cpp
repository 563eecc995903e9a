// Whether the netlist of the design being extracted cuts its carry and
// compare chains at every bit, and the note that it holds such chains.
// Two of the builder's callbacks for the extractors, in a file of their
// own: a test program of an extractor may give its own definitions and
// still link the builder.
//
// The compile weighs the two forms of a netlist's chains on a product-term
// part (the partitioner's answers 6 and 7): buffered every few terms, as
// the extractor builds them, a carry is a wide sum that synthesis may copy
// flattened into every sum bit above it; buffered at every bit, each carry
// is one narrow sum that synthesis opens into its readers or keeps as a
// cell of its own.  Which takes fewer cells depends on the design and the
// part, so the compile runs the cut form only where the first is refused
// or near the part's size.

#include "cmpw/cmp.h"
#include "dbb/dbb_internal.h"

int dbb_cuts_carries_at_every_bit() { return cmp_chain_attempt == CMP_CHAINS_CUT ? 1 : 0; }

void dbb_note_netlist_chains() {
  cmp_netlist_holds_chains = 1;
  dbb_note_chains_of_netlist_being_written();
}

// The bits of sums and comparisons without their buffers: the run that
// weighs that form against the settled run (the partitioner's answer 26).
int dbb_leaves_operator_bits_unbuffered() {
  return cmp_operators_attempt == CMP_OPERATORS_UNBUFFERED ? 1 : 0;
}

void dbb_note_netlist_operators() {
  cmp_netlist_holds_operators = 1;
  dbb_note_operators_of_netlist_being_written();
}
