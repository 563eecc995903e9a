// Stand-in for the database builder (see db_dbb_standin.h).

#include "database/db_dbb_standin.h"

namespace {
int registered = 0;
}  // namespace

void dbb_register_synthed_prim(std::int32_t) { ++registered; }

int dbb_stub_registered_count() { return registered; }
