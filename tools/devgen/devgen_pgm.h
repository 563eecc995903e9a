// devgen: the programmer's control files: the full control files of the
// parts whose POFs the assembler writes (`pcf array full`, `pcf logical
// full`: the POF's entries, then the trees' data blocks, silicon-ID and
// security blocks, parameter records and a JEDEC map of every fuse, laid
// on the DAF's bit array or JEDEC groups), the blocks of the parts laid out
// by devgen_pgm_rules.h (`pcf ridge`, `pcf flash`), and the JTAG device
// information file jtaginfo.crf.
#pragma once

#include <string>
#include <vector>

#include "devgen_daf.h"
#include "devgen_model.h"
#include "devgen_svf_rules.h"

namespace devgen {

// Whether the part's blocks come from devgen_pgm_rules.h.
bool pgm_rules_part(const Device& d);
// Those blocks; throws for a type the rules do not lay out or a LAB count
// other than the type's.
std::vector<SvfBlock> pgm_rules_blocks_of(const Device& d);
// Refuses a map whose fuse count differs from the DAF's or whose entries
// lie outside the array fields.
void check_pgm_rules(const Device& d, const DafLayout& l);
// The full control file of a `pcf array full` or `pcf logical full` part.
std::vector<unsigned char> full_pcf_image(const Device& d);
// The JTAG device information file: one line per part that stands in a
// JTAG chain, its ID code checked against its control file's silicon ID.
std::string jtaginfo_text(const std::vector<Device>& devices);

}  // namespace devgen
