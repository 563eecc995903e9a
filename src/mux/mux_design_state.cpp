// The state of the design the router works on, kept apart from the entry
// points (mux_driver.cpp) so that the router's other units can read it while
// a test routes with a double of those entry points.

#include <cstdio>

#include "mux/mux_route.h"

void* mux_fitter_bme_chip = nullptr;
int mux_dump_design_flag = 0;
std::FILE* mux_dump_fp = nullptr;
char mux_dump_filename[1025] = "";
