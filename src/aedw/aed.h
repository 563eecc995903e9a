// The floorplan editor's model (module aed, 89): one chip of the project,
// its device objects, node names, lines, routing use and assignments, for
// the Floorplan Editor's windows.  This header is the module's index.
#pragma once

#include "aedw/aed_asg.h"         // assignments, edits, undo, delay prediction
#include "aedw/aed_containers.h"  // lists, dynamic arrays, block and text tables
#include "aedw/aed_db.h"          // the record access layer the windows use
#include "aedw/aed_ddb.h"         // device database, size tables, geometry records
#include "aedw/aed_dsp.h"         // display records, window services, object texts
#include "aedw/aed_ltbl.h"        // line table
#include "aedw/aed_model.h"       // the records
#include "aedw/aed_msg.h"         // messages of module 89
#include "aedw/aed_names.h"       // node names from the names database
#include "aedw/aed_ntbl.h"        // name table
#include "aedw/aed_otbl.h"        // object table, geometry, relayouts
#include "aedw/aed_rout.h"        // routing and resource statistics
#include "aedw/aed_view.h"        // viewer mapping, zoom, settings and layouts without windows
#include "aedw/aed_wnd.h"         // the Floorplan Editor's windows and module entry points
