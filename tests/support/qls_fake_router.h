// A stand-in for the row/column router for the fitter's tests: it routes
// every cell, fails scripted cells with one entry each per call, or fails
// (cause 5) the outside sources of every LAB needing more than a set number
// of inputs.  It answers 0 exactly when it wrote no entry (unless a test
// forces the answer) and logs its calls.  A test program that links it gets
// the router's design calls from here instead of the fitter's stand-ins.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "fitter/fit.h"

namespace qls_fake_router {

enum class Mode {
  route_all,    // every call routes the whole chip
  scripted,     // each call fails the first `failing` cells of `sources`
  input_limit,  // LABs over `input_limit` inputs fail their outside sources
};

struct Router {
  Mode mode = Mode::route_all;
  int answer_override = -2;  // -2: the honest answer; else this answer
  // scripted: the count of failing cells per call (the last one repeats);
  // each failed cell gets one (type, cause) entry naming `mover`'s current LAB.
  std::deque<int> failing{0};
  std::vector<fit_cell*> sources;
  fit_cell* mover = nullptr;
  int type = 1, cause = 5;
  // input_limit: -1 sets it at the first call to one below the busiest LAB.
  int input_limit = -1;
  // The log.
  int calls = 0, records = 0, init_calls = 0, free_calls = 0;
  std::vector<std::array<int, 3>> route_args;  // place_labs, ignore_assignments, error_recovery_mode
  std::deque<std::vector<std::int32_t>> storage;  // the entry lists handed to cells built without one
  std::vector<fit_cell*> handed;                  // those cells
};

// The one router of the test program.
extern Router router;

// A fresh router in `mode`.
void reset(Mode mode = Mode::route_all);

// Takes the router's own entry lists back from the cells (before they are freed).
void release_lists();

}  // namespace qls_fake_router
