// A text dump of the router's loaded device model for tests: counts, the
// per-LAB and per-column information, the old-format header, the reach of
// the first element of every type, and every answer of the interconnect
// queries for every pin of the device description.
#pragma once

#include <string>

namespace mux_dump {

// The dump of the model now loaded (mux_ddf must be the part's record).
std::string model();

}  // namespace mux_dump
