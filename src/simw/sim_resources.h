// The simulator's dialog templates and menus.  Internal to the simulator.
#pragma once

#include "mw/mw_windows.h"

// Registers the simulator's templates with the instance.
void sim_register_resources(HINSTANCE instance);
