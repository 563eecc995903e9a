// Stand-in for the database builder's call that the compiler database
// makes; the database builder replaces this file and db_dbb_standin.cpp.
#pragma once

#include <cstdint>

// Enters the names of a primitive made by logic synthesis (stand-in: counts the calls).
void dbb_register_synthed_prim(std::int32_t id);
// Calls made so far (stand-in control).
int dbb_stub_registered_count();
