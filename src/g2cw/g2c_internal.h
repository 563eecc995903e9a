// Internal declarations of the schematic extractor: the net tables of one
// drawing, the utilities, the phases and their steps.  Other modules include
// g2c.h only.
#pragma once

// The declarations are kept by area; this header includes every one.
#include "g2cw/g2c_internal_nets.h"   // the net tables of one drawing
#include "g2cw/g2c_internal_steps.h"  // utilities, errors, driver, phase steps
