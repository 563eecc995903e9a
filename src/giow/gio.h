// The drawing database (module gio): schematic and symbol drawings held in
// memory as typed record pools with position lookup, selection and undo, and
// the graphic design (.gdf), symbol (.sym), older drawing and clipboard
// formats.
//
// A drawing is named by a 16-bit handle, a record by (handle, type, id).
// Every operation trusts its caller that records exist and have the type
// named.  Failures never come back as return codes: they resume the caller
// at the catch point registered for the drawing (gedw/ged.h).
#pragma once

// The declarations are kept by area; this header includes every one.
#include "giow/gio_types.h"    // shared types and record layouts
#include "giow/gio_records.h"  // drawings, record pools, lookup, status
#include "giow/gio_drawing.h"  // lines, arcs, undo, texts, symbols
#include "giow/gio_files.h"    // generated symbols, files, clipboard
