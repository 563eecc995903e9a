// The macrocell-to-row-pin walks kept for the loaded device; apart from
// the queries so that freeing a device does not bring them in.

#include "mux/mux_internal.h"

std::vector<MUX_HIO_REACH> mux_hio_reach;
MUX_HIO_FILLED mux_hio_filled;

void mux_forget_hio_reach() {
  mux_hio_reach.clear();
  mux_hio_filled = MUX_HIO_FILLED{};
}
