// The fitter's records live below the router (src/fitrec); the fitter reads
// the router's device data (maf_device_data) beside them.
#pragma once

#include "fitrec/fit_types.h"
#include "mux/mux.h"
