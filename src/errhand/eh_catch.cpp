// The compile's catch point: a fatal message thrown from deep inside a
// compiler stage unwinds to the innermost eh_run_under_catch_point.

#include "errhand/eh.h"

namespace {
int catch_depth = 0;
}  // namespace

eh_catch_point_scope::eh_catch_point_scope() { ++catch_depth; }
eh_catch_point_scope::~eh_catch_point_scope() { --catch_depth; }

bool eh_catch_point_active() { return catch_depth > 0; }

void eh_jump_to_catch_point() { throw eh_compile_stopped(); }
