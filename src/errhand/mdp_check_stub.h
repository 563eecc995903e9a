// Stand-in for compiler control's error check until compiler control
// exists: it counts compiler messages and stops the compile on an internal
// or fatal error.  Compiler control replaces this file and
// mdp_check_stub.cpp with its own mdp_check_errors.
#pragma once

struct mdp_stub_counts {
  int warnings;
  int errors;
  int stop;  // set by an internal or fatal error
};

// The counts since the last reset.
const mdp_stub_counts& mdp_stub_get_counts();
// Clears the counts and the stop flag (the start of a compile).
void mdp_stub_reset_counts();
