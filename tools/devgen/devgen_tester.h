// devgen: the functional tester's data.  Each part's pins get their
// channels on the standard test adapter (`tester` lines, the DDF's
// virtual pins); the adapters wired otherwise and the multi-chip module's
// socket come from one description of socket maps (tester.adapters),
// written as the tester's channel maps (tstadapt.crf).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "devgen_model.h"

namespace devgen {

// The channels of the standard adapter: every pin (I/O, dedicated input,
// programming pin) in virtual-pin order from the description's first
// channel, the programming pins on the channels it names, none on the
// part type's fixed configuration channels; all below 464 and distinct.
// Throws on a description that does not hold together.
void assign_tester_channels(Device& d);

// Reads the adapters' description and returns the text of the channel
// maps file; throws "file:line: what" on a description that does not hold
// together (a module's quarter part must be one of parts).
std::string tester_maps_text(const std::string& description_path, const std::set<std::string>& parts);

}  // namespace devgen
