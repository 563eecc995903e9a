// Compiler messages held back by a stage until it knows its outcome.
#pragma once

#include "errhand/eh.h"

// ---------------------------------------------------------------------------
// Messages held back.  While held, the warnings, errors and infos reported
// are kept in order, each with the locations waiting for it, and are
// neither shown, logged nor counted, nor taken by the repeat filter: a stage
// whose outcome may yet be replaced by another attempt holds what it says
// until it knows.  Other kinds pass (debug texts); an internal or fatal
// error shows what was held first, then itself.
// ---------------------------------------------------------------------------

void eh_hold_messages();
// Ends the hold and shows what it kept, as it was reported.
void eh_release_held_messages();
// Ends the hold and drops what it kept.
void eh_drop_held_messages();
bool eh_holding_messages();

// Holds messages for its lifetime; what is still held at its end is shown
// (also as a jump to the catch point unwinds it).
class eh_held_messages {
 public:
  eh_held_messages() { eh_hold_messages(); }
  ~eh_held_messages() { eh_release_held_messages(); }
  eh_held_messages(const eh_held_messages&) = delete;
  eh_held_messages& operator=(const eh_held_messages&) = delete;
};
