// Weak stand-ins for the modules the text design compiler calls that are not
// built yet (see mdl_standin.h).

#include "tdf2cnf/mdl_standin.h"

__attribute__((weak)) void bak_set_comment_block(int, int) {}
