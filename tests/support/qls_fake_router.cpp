/*
 * Answers the fitter's routing calls with failures a test has chosen. Each mux_route_design call
 * logs its arguments, empties the cells' lists, lets the mode write new entries, and returns 1 if
 * a cell was written and 0 if not, unless answer_override replaces that result. All state sits in
 * the global router, which the test fills in before the fitter runs.
 */
#include "qls_fake_router.h"

#include <algorithm>
#include <map>

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "mux/mux.h"

namespace qls_fake_router {

Router router;

void reset(Mode mode) {
  // Also destroys storage, so run release_lists first if cells in handed are still in use.
  router = Router{};
  router.mode = mode;
}

void release_lists() {
  for (fit_cell* c : router.handed) {
    c->bad_mux_lab_list = nullptr;
    c->bad_mux_lab_list_size = 0;
  }
  router.handed.clear();
}

namespace {

std::int32_t entry(int lab, int type, int cause) {
  // Lab 3, type 1, cause 5 gives 0x00030105. Type and cause must stay below 256 or they spill into
  // the next field.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(lab) << 16) | (static_cast<std::uint32_t>(type) << 8) |
                                   static_cast<std::uint32_t>(cause));
}

// Like the router, writes into the list the fitter gave the cell, as many
// entries as it holds (the fitter saves and restores that many words); a cell
// a test built without a list gets one of the router's own.
void hand_over(fit_cell* cell, std::vector<std::int32_t> words) {
  if (cell->bad_mux_lab_list != nullptr && cell->bad_mux_lab_list_size > 0 &&
      std::find(router.handed.begin(), router.handed.end(), cell) == router.handed.end()) {
    // Surplus entries are dropped: three words for a list of two leave the first two.
    const std::size_t n = std::min(words.size(), static_cast<std::size_t>(cell->bad_mux_lab_list_size));
    std::copy_n(words.begin(), n, cell->bad_mux_lab_list);
  } else {
    // The cell keeps a raw pointer to this vector's buffer, so the vector must stay in storage
    // unchanged until release_lists.
    std::vector<std::int32_t>& kept = router.storage.emplace_back(std::move(words));
    cell->bad_mux_lab_list = kept.data();
    cell->bad_mux_lab_list_size = static_cast<std::int32_t>(kept.size());
    router.handed.push_back(cell);
  }
  cell->bad_user_mux = 1;
}

// Every cell starts a routing call with no entry.
void clear_lists() {
  // Comes first so that the loop zeroes only lists the router did not supply.
  release_lists();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bad_mux_lab_list != nullptr) std::fill_n(c->bad_mux_lab_list, c->bad_mux_lab_list_size, 0);
    c->bad_user_mux = 0;
  }
}

int fail_scripted() {
  const int n = router.failing.front();
  // The last count stays and repeats: {3, 0} fails three sources on the first call and none on
  // every later one. The queue must not be empty.
  if (router.failing.size() > 1) router.failing.pop_front();
  int written = 0;
  for (int i = 0; i < n && i < static_cast<int>(router.sources.size()); ++i) {
    hand_over(router.sources[static_cast<std::size_t>(i)], {entry(router.mover->lab, router.type, router.cause)});
    ++written;
  }
  return written;
}

int fail_over_input_limit() {
  const int rows = fit_bme_rows(), cols = fit_bme_columns();
  // A negative limit is worked out once and then kept for later calls. If the busiest lab has 12
  // inputs the limit becomes 11, so at least that lab fails.
  if (router.input_limit < 0) {
    int busiest = 0;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) busiest = std::max(busiest, fit_bme_lab_inputs_of(r, c));
    router.input_limit = std::max(0, busiest - 1);
  }
  std::map<fit_cell*, std::vector<std::int32_t>> lists;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      if (fit_bme_lab_inputs_of(r, c) <= router.input_limit) continue;
      const std::int32_t word = entry(fit_bme_lab_number(r, c), 1, 5);
      for (fit_cell* const* m = fit_bme_lab_cells(r, c); m != nullptr && *m != nullptr; ++m)
        for (fit_cell** s = (*m)->ilist; s != nullptr && *s != nullptr; ++s) {
          // Skips sources without a place and those already in this lab.
          if ((*s)->bme == nullptr || ((*s)->bme->row == r && (*s)->bme->col == c)) continue;
          std::vector<std::int32_t>& words = lists[*s];
          if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
        }
    }
  // Waits until all labs are scanned, because a second hand_over to the same cell would overwrite
  // its list from the start.
  for (auto& [cell, words] : lists) hand_over(cell, std::move(words));
  return static_cast<int>(lists.size());
}

}  // namespace
}  // namespace qls_fake_router

using qls_fake_router::router;

void mux_init_design_info(fit_cell**, void*) { ++router.init_calls; }
void mux_free_design_info() { ++router.free_calls; }
int mux_route_design(int place_labs, int ignore_assignments, int error_recovery_mode) {
  ++router.calls;
  router.route_args.push_back({place_labs, ignore_assignments, error_recovery_mode});
  qls_fake_router::clear_lists();
  int written = 0;
  if (router.mode == qls_fake_router::Mode::scripted) written = qls_fake_router::fail_scripted();
  if (router.mode == qls_fake_router::Mode::input_limit) written = qls_fake_router::fail_over_input_limit();
  // -2 means no override; with any other value the lists have still been written.
  if (router.answer_override != -2) return router.answer_override;
  return written > 0 ? 1 : 0;
}
void mux_create_mux_records() { ++router.records; }
