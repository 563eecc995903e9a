// Whole fits of generated row/column parts in process with the engine's
// routing phase replaced by a scripted double, and the engine's own answer and
// trace of its first run; `inspect`, when set, runs on the model right after
// that run, before the fitter core cleans it up.  Each test program that
// includes this defines the double once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fit_testenv.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

namespace {

// The routing double: each pass takes the next scripted status (the last one repeats).
struct MuxScript {
  std::deque<int> statuses{1};
  std::vector<std::vector<int>> calls;  // the arguments of every call
  int attempt_limit = 0;                // set as word 3 of the attempt's settings when > 0
  int next_state = 12;                  // what a failed pass asks for
  bool stop = false;                    // the user asks to stop and write the report during the pass
  bool same_failures = false;           // every failed pass fails on the same cells
} script;

}  // namespace

// A program that runs the real routing phase over its own router defines
// FIT_BME_REAL_ROUTING_PHASE before including this.
#ifndef FIT_BME_REAL_ROUTING_PHASE
int fit_bme_mux_and_move(int ignore_assignments, int place_labs, int write_records, int repair_passes) {
  script.calls.push_back({ignore_assignments, place_labs, write_records, repair_passes});
  if (script.attempt_limit > 0) fit_settings_value.attempt_limit = script.attempt_limit;
  if (script.stop) fit_stop_and_gen_rpt = 1;
  const int status = script.statuses.front();
  if (script.statuses.size() > 1) script.statuses.pop_front();
  return status;
}
int fit_bme_mux_failed(int* failed_row) {
  *failed_row = 0;
  return script.next_state;
}
int fit_bme_illegal_routing_count() { return 3; }
std::vector<std::int64_t> fit_bme_routing_failures() {
  // Each failed pass fails differently unless the script repeats one failure.
  static std::int64_t pass = 0;
  return {script.same_failures ? 0 : ++pass};
}
#endif

namespace {

int ignore_pins_answer [[maybe_unused]] = 0;

// What the first engine call of a fit did: its answer, the routing calls, the
// pass messages and the states it went through.
struct FirstRun {
  bool done = false;
  int result = 0;
  std::vector<std::vector<int>> calls;
  std::size_t pass_messages = 0;
  std::vector<int> states;
} first;

std::vector<int> traced_states() {
  std::vector<int> out;
  for (const std::string& t : fit_test::texts(FIT_D_TEXT)) {
    int state = 0, saved = 0;
    if (std::sscanf(t.c_str(), "BME state = %d;  saved state = %d", &state, &saved) == 2) out.push_back(state);
  }
  return out;
}

std::function<void()> inspect;

void engine_answered(int result) {
  if (first.done) return;
  first.done = true;
  first.result = result;
  first.calls = script.calls;
  // An attempt worse than an earlier one ends with the message that gives both counts.
  first.pass_messages = fit_test::texts(FIT_M_PASS_ENDED).size() + fit_test::texts(FIT_M_PASS_ENDED_BEST).size();
  first.states = traced_states();
  if (inspect) inspect();
}

// The fitter's half-pass; the double routes nothing, so an attempt the engine
// fitted must not reach the core's report as fitted: it ends there.
int engine_pass(int init, int fit, int auto_insert, int group_mode, int restore_inserted) {
  const int result = fit_manual(init, fit, auto_insert, group_mode, restore_inserted);
  return first.done && first.result == FIT_GOOD ? FIT_USER : result;
}

}  // namespace
