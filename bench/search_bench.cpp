// The text editor's Find: every line of a few megabytes of generated design
// text is searched once, as the editor does, with ge_search and with the
// standard library's std::search and std::regex_search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "genlib/ge_search.h"

namespace {

// About 4 MB of text design lines: declarations, equations and comments.
const std::vector<std::string>& lines() {
  // Built once, on the first call, and kept for the whole run. The fixed seed gives all benchmarks
  // in a run the same lines, so their match counts can be compared.
  static const std::vector<std::string> text = [] {
    std::vector<std::string> out;
    std::mt19937 rng(7);
    // Yields a decimal number from 0 to m - 1, so n(64) gives "0" to "63"; m must be above zero
    // because it is the divisor.
    auto n = [&](int m) { return std::to_string(rng() % static_cast<unsigned>(m)); };
    std::size_t bytes = 0;
    // The limit is 4 * 2^20 = 4,194,304 bytes; the line that crosses it is still kept, so the
    // total may end slightly above.
    while (bytes < 4u << 20) {
      std::string l;
      switch (rng() % 5) {
        case 0: l = "    count_" + n(64) + "_q : DFF(.d=count_" + n(64) + "_d, .clk=clock, .clrn=reset_n);"; break;
        case 1: l = "    data_out[" + n(32) + "] = data_in[" + n(32) + "] & enable_" + n(8) + " # hold_" + n(8) + ";"; break;
        case 2: l = "-- state machine transition for state_" + n(16) + " when the bus is idle"; break;
        case 3: l = "    IF addr[" + n(16) + "..0] == H\"" + n(4096) + "\" THEN sel_" + n(128) + " = VCC; END IF;"; break;
        default: l = "    mux_" + n(256) + ".sel[] = (address_latch_" + n(16) + ", bank_select_" + n(4) + ");"; break;
      }
      // a rare word the searches below look for
      if (rng() % 997 == 0) l += " -- FIXME clock_enable_override";
      // Counts one byte for a line end that is not stored, as total_bytes() does. The size has to
      // be read before the move below empties the line.
      bytes += l.size() + 1;
      out.push_back(std::move(l));
    }
    return out;
  }();
  return text;
}

std::size_t total_bytes() {
  std::size_t b = 0;
  for (const std::string& l : lines()) b += l.size() + 1;
  return b;
}

// Shared body of the ge_search benchmarks. Init and end bracket the timed loop, so their cost
// stays out of the figures. A return of 0 counts as a match, and the positions in s and e are not
// used.
void search_all(benchmark::State& state, const char* pattern, int flags) {
  ge_search_init(2048, 64);
  // ge_search is handed a writable pointer, hence the copy of the literal.
  std::string p = pattern;
  long found = 0;
  for (auto _ : state) {
    for (const std::string& l : lines()) {
      int s = 0, e = 0;
      found += ge_search(l.c_str(), p.data(), flags | GE_SEARCH_FORWARD, &s, &e) == 0;
    }
  }
  ge_search_end();
  // The sum runs over all iterations, so dividing gives matches per pass: 120 matches in 3
  // iterations report 40. Benchmarks searching for the same thing should show the same figure.
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}

void BM_GeSearchPlain(benchmark::State& state) { search_all(state, "clock_enable", 0); }
BENCHMARK(BM_GeSearchPlain);

void BM_StdSearchPlain(benchmark::State& state) {
  const std::string p = "clock_enable";
  long found = 0;
  for (auto _ : state)
    for (const std::string& l : lines()) found += std::search(l.begin(), l.end(), p.begin(), p.end()) != l.end();
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_StdSearchPlain);

void BM_GeSearchIgnoreCase(benchmark::State& state) { search_all(state, "Clock_Enable", GE_SEARCH_IGNORE_CASE); }
BENCHMARK(BM_GeSearchIgnoreCase);

void BM_StdSearchIgnoreCase(benchmark::State& state) {
  const std::string p = "Clock_Enable";
  // The casts matter: std::tolower is undefined for a negative char other than EOF.
  auto eq = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  long found = 0;
  for (auto _ : state)
    for (const std::string& l : lines()) found += std::search(l.begin(), l.end(), p.begin(), p.end(), eq) != l.end();
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_StdSearchIgnoreCase);

// Matches the declaration lines, about one in five, for example "count_12_q : DFF"; the
// "count_40_d" later in such a line does not fit.
constexpr const char* kRegex = "count_[0-9]+_q : DFF";

void BM_GeSearchRegex(benchmark::State& state) { search_all(state, kRegex, GE_SEARCH_REGEXP); }
BENCHMARK(BM_GeSearchRegex);

void BM_StdRegex(benchmark::State& state) {
  // Compiled once, ahead of the timed loop, while ge_search receives the pattern text on each
  // call.
  const std::regex re(kRegex);
  long found = 0;
  for (auto _ : state)
    for (const std::string& l : lines()) found += std::regex_search(l, re);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_StdRegex);

// Only the "en" branch can match, through "clock_enable_override", so this finds the same lines as
// the plain search.
constexpr const char* kRareRegex = "clock_(en|dis)able_[a-z]+";

void BM_GeSearchRareRegex(benchmark::State& state) { search_all(state, kRareRegex, GE_SEARCH_REGEXP); }
BENCHMARK(BM_GeSearchRareRegex);

void BM_StdRareRegex(benchmark::State& state) {
  const std::regex re(kRareRegex);
  long found = 0;
  for (auto _ : state)
    for (const std::string& l : lines()) found += std::regex_search(l, re);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes()));
}
BENCHMARK(BM_StdRareRegex);

}  // namespace

BENCHMARK_MAIN();
