// Operations of other subsystems that the shell calls and whose modules are
// not built yet.  Until they are, qls_unbuilt_<prefix>.cpp answers for them
// with weak stand-ins: what a user asked for (a dialog, a help topic) says
// that it is not available; the shell's own bookkeeping calls (help hooks,
// colour reload, tool loading) do nothing.  The real module's strong
// definition replaces a stand-in when it is linked in; delete the stand-in
// with it.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

#include "hlpw/hlp.h"


