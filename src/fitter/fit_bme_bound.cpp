// The work bound of a row/column fit.  The router's search (source bumping
// and nested reassignment) can grow without limit on a design the part
// barely takes, so every attempt of the engine and the whole fit may take at
// most a number of router search steps that grows with the design: the
// attempt FIT_ROUTING_STEPS_PER_CELL steps for each of its logic cells and
// pins, the fit FIT_ROUTING_ATTEMPTS_PER_FIT attempts' worth.  An attempt at
// its bound ends with what the router has; a fit at its bound makes no
// further attempt and fails with what ran short (the replay that gives the
// report its failures takes one attempt's share more).  While a long
// attempt routes, each quarter of its bound used is told with the cells
// routed so far.

#include <algorithm>
#include <string>

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "mux/mux.h"

namespace {

constexpr int kDefaultStepsPerCell = 20000;
constexpr int kDefaultAttemptsPerFit = 4;

struct bound_state {
  long long per_cell = kDefaultStepsPerCell;
  int attempts_per_fit = kDefaultAttemptsPerFit;
  long long attempt_bound = 0, fit_bound = 0;  // 0 until the first attempt sizes them
  long long attempt_used = 0, fit_used = 0;
  int attempt = 0;
  int quarters_told = 0;  // quarters of the attempt's bound told so far
  // An attempt that starts with the fit's bound used up: the one attempt
  // of a pass that reports the failure, bound by its own share alone.
  bool reporting = false;
  // The replay of a failed fit for its report (not an attempt of its own).
  bool replay = false;
  bool attempt_told = false, fit_told = false;
};

bound_state state;

long long remaining() {
  const long long attempt = state.attempt_bound - state.attempt_used, fit = state.fit_bound - state.fit_used;
  return std::max(1LL, state.reporting || state.replay ? attempt : std::min(attempt, fit));
}

std::string steps_text(long long n) {
  std::string digits = std::to_string(n), text;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}

// Below this bound an attempt ends within about a second: its quarters are
// not told.
constexpr long long kToldBound = 1000000;

// The router's report of each further quarter of the attempt's bound.
void on_router_progress(long long steps, int routed, int cells) {
  if (state.attempt_bound < kToldBound || state.replay) return;
  const long long used = state.attempt_used + steps;
  const int quarter = state.attempt_bound > 0 ? static_cast<int>(4 * used / state.attempt_bound) : 0;
  if (quarter <= state.quarters_told || quarter > 3) return;
  state.quarters_told = quarter;
  fit_msg(FIT_M_ATTEMPT_PROGRESS, state.attempt, 25 * quarter, routed, cells);
}

}  // namespace

void fit_bme_bound_start_fit() {
  state = bound_state{};
  fit_bme_hint_start_fit();
  state.per_cell = std::max(1, fit_cfg_variable_value("FIT_ROUTING_STEPS_PER_CELL", kDefaultStepsPerCell, 1));
  state.attempts_per_fit =
      std::max(1, fit_cfg_variable_value("FIT_ROUTING_ATTEMPTS_PER_FIT", kDefaultAttemptsPerFit, 1));
}

void fit_bme_bound_start_attempt(int attempt, int cells) {
  const long long size = std::max(1, cells);
  state.reporting = fit_bme_fit_bound_reached() != 0;
  state.attempt_bound = state.per_cell * size;
  // The fit's bound follows the largest model an attempt has seen (routing
  // cells inserted by a later pass enlarge the design).
  state.fit_bound = std::max(state.fit_bound, state.attempt_bound * state.attempts_per_fit);
  state.attempt_used = 0;
  state.replay = false;
  state.attempt = attempt;
  state.quarters_told = 0;
  state.attempt_told = false;
}

void fit_bme_bound_start_replay(int cells) {
  fit_bme_bound_start_attempt(state.attempt, cells);
  state.replay = true;
}

void fit_bme_bound_arm() {
  mux_set_work_bound(remaining());
  mux_set_work_observer(on_router_progress, std::max(1LL, state.attempt_bound / 64));
}

void fit_bme_bound_charge() {
  const long long steps = mux_work_done();
  state.attempt_used += steps;
  state.fit_used += steps;
  mux_set_work_observer(nullptr, 0);
  mux_set_work_bound(0);
}

int fit_bme_attempt_bound_reached() {
  return state.attempt_bound > 0 && state.attempt_used >= state.attempt_bound ? 1 : 0;
}

int fit_bme_fit_bound_reached() { return state.fit_bound > 0 && state.fit_used >= state.fit_bound ? 1 : 0; }

void fit_bme_bound_tell() {
  if (state.replay) return;
  if (fit_bme_attempt_bound_reached() && !state.attempt_told) {
    state.attempt_told = true;
    fit_msg(FIT_M_ATTEMPT_BOUND, state.attempt, steps_text(state.attempt_bound).c_str(),
            static_cast<int>(state.per_cell));
  }
  if (fit_bme_fit_bound_reached() && !state.fit_told) {
    state.fit_told = true;
    fit_msg(FIT_M_FIT_BOUND, steps_text(state.fit_bound).c_str(), state.attempts_per_fit);
  }
}
