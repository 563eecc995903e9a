// Message ids, kinds and source locations: shared below every module, in
// h/msg_id.h.
#pragma once

#include "h/msg_id.h"
