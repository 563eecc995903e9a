// Linked into every test program of the general library: its messages reach
// the message module and the compiler message layer, which sit above it, as
// they do in the program.

#include "errhand/eh.h"
#include "msgw/msg.h"

namespace {

[[maybe_unused]] const bool kPlugged = (msg_plug_into_library(), eh_plug_into_library(), true);

}  // namespace
