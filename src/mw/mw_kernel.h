// Kernel calls the program makes outside windows: the tick count and yielding.
#pragma once

#include "mw/mw_types.h"

DWORD GetTickCount();  // milliseconds since the layer started (the layer's clock)
void Yield();          // lets queued messages of other windows be handled: dispatches what is queued
