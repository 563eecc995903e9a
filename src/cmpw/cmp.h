// Compiler control (module 47, "cmp").
//
// Runs one compilation of the current project as a loop over nine stages,
// from netlist extraction to the programming files, with a catch point for
// unrecoverable errors and a clean-up flag per stage service.  Owns the
// progress, clock and stop services every compiler stage calls, the
// compiler options record and its storage in the project's assignments and
// the ini file, the report page of the options, and smart recompilation.
//
// Every service of another subsystem that a stage calls goes through one
// table, cmp_service_table (cmp_services.h); it says how a subsystem plugs
// its functions in.
#pragma once

// The declarations are kept by area; this header includes every one.
#include "cmpw/cmp_options.h"    // shared constants, the options record
#include "cmpw/cmp_sequencer.h"  // sequencer, stages, progress, boxes
#include "cmpw/cmp_window.h"     // module entry, window, smart recompilation, report
#include "cmpw/cmp_services.h"   // the stage services table
