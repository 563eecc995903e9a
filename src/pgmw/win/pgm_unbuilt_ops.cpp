// Stand-ins for the Programmer's operations on devices (program, verify,
// examine, blank check, configure, functional test, the chain operations)
// until they are built: each says it is not available in this build and
// touches no device.  They are weak: the operations' own definitions
// replace them, and this file goes when they land.

#include "msgw/msg.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {
void not_available(const char* what) { pgm_message(PGM_S_NOT_AVAILABLE, what); }
}  // namespace

__attribute__((weak)) void pgm_program() { not_available("The Program command"); }
__attribute__((weak)) void pgm_verify() { not_available("The Verify command"); }
__attribute__((weak)) void pgm_examine() { not_available("The Examine command"); }
__attribute__((weak)) void pgm_blank_check() { not_available("The Blank-Check command"); }
