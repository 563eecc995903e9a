// Small system calls.
#include "mw/mw_system.h"

DWORD GetVersion() { return 0x00000A03u; }
