// Whether the netlist of the design being extracted cuts the carry chains
// of its sums and differences at every bit.  One of the builder's
// callbacks for the extractors, in a file of its own: a test program of an
// extractor may give its own definition and still link the builder.
//
// A Barrow macrocell lends no product terms and has no shareable
// expanders, so each carry must fit one macrocell's sum or be opened into
// its readers; a carry buffered at every bit is one narrow sum that
// synthesis either opens or keeps, where carries cut every few bits are
// wide sums copied flattened into every sum bit above them.  The parts with
// expanders and multi-level synthesis build smaller designs from the longer
// chains, so they keep them.

#include "dbb/dbb_internal.h"
#include "genlib/ge_style.h"

int dbb_cuts_carries_at_every_bit() {
  const int code = dbb_family_code();
  return code != 0 && ge_ss_family_from_partinfo(code) == GE_SS_BARROW ? 1 : 0;
}
