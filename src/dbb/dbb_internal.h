// Declarations shared by the database builder's own sources: its message
// ids, its working state and the steps of every pass.  Other modules
// include dbb/dbb.h only.
#pragma once

// The declarations are kept by area; this header includes every one.
#include "dbb/dbb_internal_state.h"    // message ids, working state, flags
#include "dbb/dbb_internal_records.h"  // records and the message layer
#include "dbb/dbb_internal_passes.h"   // entry, walk, extraction, reading, insertion
#include "dbb/dbb_internal_netlist.h"  // parameters, connectivity, names, completion
#include "dbb/dbb_internal_memory.h"   // memories, tri-state buses, embedded arrays
#include "dbb/dbb_internal_assign.h"   // parts, device options, assignments
