// Product-term mapping on a Slate part: compiler stage 3 with multi-level
// synthesis (the whole of mls_begin: reading, optimisation, mapping and
// write-back) on six generated designs, timed beside ABC's mapping of the
// same circuits into 4-input look-up tables (`strash; dch; if -K 4`), the
// time peer, run as a child process.  Both sides are timed alike by this
// bench, wall and CPU time, in interleaved rounds (mls_bench_rounds.h);
// ABC's own `time` figure is printed beside.  Counters: the macrocells and
// shared expanders written back, and the two-level route's (multi-level
// synthesis off) on the same database, run once per design, untimed.  The
// database begins as the compiler's does, with the top netlist and a title
// record whose options the default style decides.  A two-level run that
// throws or issues an error prints "failed" instead of its counts, which
// would be whatever it left behind.  A digest of every database record after
// each run is printed too (one for ours, the same in every round, and one
// for the two-level route), so that a speed-up can be seen to leave the
// written result unchanged.  Target: our time summed over the set
// at most twice ABC's own time (its `time` command after reading the BLIF:
// ours is a library call that reads no file), wall and CPU.  That figure
// comes in 10-ms steps, one run in a fresh process; as a diagnosis beside
// the verdict, ABC's own time a run is also read off ten runs of the script
// in one process, in 1-ms steps and warm, as ours are timed.

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "balancer/ba.h"
#include "bench_verdict.h"
#include "mls_bench_rounds.h"
#include "logsyn/ls_run.h"
#include "mls_gen.h"
#include "msgw/msg.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "synthesis_bench_env.h"

namespace {

constexpr int kSlate = 2;

using Maker = std::function<mls_gen::Circuit()>;

// --- Counts of a write-back --------------------------------------------------------------------------

struct Cells {
  int macrocells = 0, expanders = 0;
};

Cells count_cells() {
  Cells c;
  std::set<std::int32_t> shared;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* cell = db_rec<db_rdf>(r);
    if (cell->rdf_bits & RDFMC) ++c.macrocells;
    if (cell->more_bits & DB_RDF_EXP) ++c.expanders;
  }
  // Shared expanders written as product terms that other product terms read.
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
    for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p)); *f != 0; ++f)
      if (DB_ABS(*f) >= DB_FIRST_ID && db_is_valid_record(DB_ABS(*f)) && db_ptr(DB_ABS(*f))->type == DBRT_PTERM)
        shared.insert(DB_ABS(*f));
  c.expanders += static_cast<int>(shared.size());
  return c;
}

// A digest of the whole database: every record's id, size and bytes.
std::uint64_t database_digest() {
  std::uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](const unsigned char* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      h ^= p[k];
      h *= 0x100000001B3ull;
    }
  };
  for (std::int32_t r = 0; (r = db_next_record(r)) != 0;) {
    const std::uint32_t size = db_record_size(r);
    mix(reinterpret_cast<const unsigned char*>(&r), sizeof r);
    mix(reinterpret_cast<const unsigned char*>(&size), sizeof size);
    mix(reinterpret_cast<const unsigned char*>(db_ptr(r)), size);
  }
  return h;
}

// The two-level route of each design, printed after the benchmarks: its
// counts, or why it failed.
struct TwoLevel {
  bool failed = false;
  std::string why;
  Cells cells;
  std::uint64_t digest = 0;
};
std::map<std::string, TwoLevel> two_level_results;
// Errors (and internal errors) the stage-3 modules issue during a run.  A
// trial fit that logic synthesis makes with its messages switched off (it
// tries another treatment of SOFT buffers after it) reports nothing.
int stage3_errors = 0;
msg_id first_stage3_error = 0;
void note_error(msg_id id) {
  const char kind = msg_id_kind(id);
  if (kind != 'E' && kind != 'F' && kind != 'I') return;
  if (stage3_errors++ == 0) first_stage3_error = id;
}
void watch_stage3_errors() {
  ls_set_report_observer([](msg_id id, bool issued) {
    if (issued) note_error(id);
  });
  ps_set_report_observer(note_error);
  pta_set_report_observer(note_error);
  ba_set_report_observer(note_error);
}

void fresh_database(const Maker& make) {
  synthesis_bench::environment();
  cmp_get_options()->family = kSlate;
  db_end();
  db_begin();
  db_partinfo_family = kSlate;
  db_forget_synthesis_defaults();
  // The top netlist and title record the compiler's database begins with:
  // without them logic synthesis reads no logic options, and inserts no
  // SOFT buffers where an equation fits no macrocell.
  synthesis_bench::begin_design();
  make();
}

struct Design {
  std::string name;
  Maker make;
  std::string blif;
  mls_rounds::Side ours, abc;
  std::vector<double> abc_own;
  mls_rounds::Side abc_script;  // ABC's own time, wall and CPU alike
  Cells cells;
  std::set<std::uint64_t> digests;  // of the database after each of our runs
  bool two_level_done = false;
};

void run_ours(Design& d) {
  fresh_database(d.make);
  bool failed = false;
  const mls_rounds::Sample t = mls_rounds::time_here([&] {
    try {
      mls_begin();
    } catch (...) {
      failed = true;
    }
  });
  if (failed || mls_number_of_errors_reported != 0) {
    mls_clean_up();
    d.ours.failed = true;
    return;
  }
  mls_clean_up();
  d.cells = count_cells();
  d.digests.insert(database_digest());
  d.ours.add(t);
}

// The two-level route on the same database, once per design.
void run_two_level(Design& d) {
  TwoLevel two_level;
  fresh_database(d.make);
  watch_stage3_errors();
  stage3_errors = 0;
  try {
    synthesis_bench::run_stage3();
    if (stage3_errors != 0) {
      two_level.failed = true;
      char first[16];
      std::snprintf(first, sizeof first, "0x%08x", static_cast<unsigned>(first_stage3_error));
      two_level.why = std::to_string(stage3_errors) + " error message" + (stage3_errors == 1 ? "" : "s") +
                      ", the first " + first;
    } else {
      two_level.cells = count_cells();
      two_level.digest = database_digest();
    }
  } catch (...) {
    two_level.failed = true;
    two_level.why = "stage 3 stopped on an error";
  }
  ls_end(0);
  two_level_results[d.name] = two_level;
  d.two_level_done = true;
}

void run_abc(Design& d) {
  const mls_rounds::ChildRun r =
      mls_rounds::run_child("berkeley-abc -c \"read_blif " + d.blif + "; time -c; strash; dch; if -K 4; time\"");
  const auto at = r.output.find("elapse:");
  if (!r.ok || at == std::string::npos) {
    d.abc.failed = true;
    return;
  }
  d.abc.add(r.time);
  d.abc_own.push_back(std::atof(r.output.c_str() + at + 7) * 1e3);
}

// ABC's own time for one run of the script, read from its `time` command
// after the script ran `repeats` times in one process, each run on the
// network as read (kept with `backup`, put back with `restore`): its
// `time` prints 10-ms steps, so one run of a small design reads 0 or 10 ms,
// and `repeats` runs give the step a run over `repeats`.  The runs after
// the first find the process warm, as ours find this one.  -1 when ABC
// failed.
double abc_repeated_ms(const std::string& blif, int repeats) {
  std::string script = "read_blif " + blif + "; backup; time -c; strash; dch; if -K 4";
  for (int k = 1; k < repeats; ++k) script += "; restore; strash; dch; if -K 4";
  const mls_rounds::ChildRun r = mls_rounds::run_child("berkeley-abc -c \"" + script + "; time\"");
  const auto at = r.output.find("elapse:");
  if (!r.ok || at == std::string::npos) return -1;
  return std::atof(r.output.c_str() + at + 7) * 1e3 / repeats;
}

// A diagnosis beside the verdict: ABC's own time a run with the script
// repeated in one process, per design and summed, and ours beside the sum.
void print_repeated_abc(const std::vector<Design*>& run) {
  constexpr int kRepeats = 10;
  double sum = 0, ours = 0;
  std::printf("\nABC's own time a run, its script run %d times in one process (steps of %.1f ms):\n",
              kRepeats, 10.0 / kRepeats);
  for (const Design* d : run) {
    const double ms = abc_repeated_ms(d->blif, kRepeats);
    if (ms < 0 || !d->ours.measured()) {
      std::printf("%-18s  not measured\n", d->name.c_str());
      return;
    }
    std::printf("%-18s  %.1f ms\n", d->name.c_str(), ms);
    sum += ms;
    ours += d->ours.median_wall();
  }
  std::printf("summed: ABC %.1f ms a run, ours %.1f ms (median wall), %.2fx (a diagnosis, not the verdict)\n",
              sum, ours, sum > 0 ? ours / sum : 0.0);
}

void add(std::vector<Design>& all, const std::string& name, Maker make) {
  all.emplace_back();
  all.back().name = name;
  all.back().make = std::move(make);
}

}  // namespace

int main(int argc, char** argv) {
  const mls_rounds::Options options = mls_rounds::parse(argc, argv, 5);
  std::vector<Design> all;
  add(all, "updown16", [] { return mls_gen::updown_counter(16); });
  add(all, "adder8_compare", [] { return mls_gen::adder_compare(8); });
  add(all, "parity12", [] { return mls_gen::parity(12); });
  add(all, "multiplier4", [] { return mls_gen::multiplier(4); });
  add(all, "random300", [] { return mls_gen::random_registered(5, 300, 24, 16); });
  add(all, "random_function10", [] { return mls_gen::random_function(29, 10, 290); });
  std::vector<std::string> names;
  for (const Design& d : all) names.push_back(d.name);
  mls_rounds::print_set(options, names);
  std::vector<Design*> run;
  for (Design& d : all) {
    if (!mls_rounds::chosen(options, d.name)) continue;
    fresh_database([] { return mls_gen::Circuit(); });
    // The BLIF goes into the run's own scratch folder, the working one.
    char here[4096] = {};
    if (getcwd(here, sizeof here - 1) == nullptr) here[0] = '.';
    d.blif = std::string(here) + "/" + d.name + ".blif";
    std::ofstream(d.blif) << d.make().blif(d.name);
    run.push_back(&d);
  }
  for (int round = 0; round < options.rounds; ++round) {
    for (std::size_t k = 0; k < run.size(); ++k) {
      Design& d = *run[k];
      if ((round + static_cast<int>(k)) % 2 == 0) {
        run_ours(d);
        run_abc(d);
      } else {
        run_abc(d);
        run_ours(d);
      }
      if (!d.two_level_done) run_two_level(d);
    }
  }
  std::printf("\nmedians over the rounds, wall and CPU (ABC a child process; its own time command in brackets)\n");
  std::vector<const mls_rounds::Side*> ours, abc;
  for (Design* d : run) {
    mls_rounds::print_time_row(d->name, {{"ours", &d->ours}, {"ABC", &d->abc}});
    std::printf("%-18s  [ABC's own %.1f ms]  ours %d macrocells, %d shared expanders\n", "",
                mls_rounds::median(d->abc_own), d->cells.macrocells, d->cells.expanders);
    std::printf("%-18s  database digest", "");
    for (std::uint64_t digest : d->digests) std::printf(" %016llx", static_cast<unsigned long long>(digest));
    std::printf("%s\n", d->digests.size() > 1 ? "  (differs between rounds)" : "");
    ours.push_back(&d->ours);
    // ABC's side of the verdict is its script's own time, as a library call
    // of ours reads no file and starts no process; its own figure is its
    // CPU time, which its wall time matches on one thread.
    d->abc_script.failed = !d->abc.measured();
    d->abc_script.wall = d->abc_script.cpu = d->abc_own;
    abc.push_back(&d->abc_script);
  }
  // The two-level route beside ours.
  for (const Design* d : run) {
    const auto found = two_level_results.find(d->name);
    if (found == two_level_results.end()) continue;
    const TwoLevel& t = found->second;
    if (t.failed)
      std::printf("two-level %s: failed (%s)\n", d->name.c_str(), t.why.c_str());
    else
      std::printf("two-level %s: %d macrocells, %d shared expanders, database digest %016llx\n", d->name.c_str(),
                  t.cells.macrocells, t.cells.expanders, static_cast<unsigned long long>(t.digest));
  }
  print_repeated_abc(run);
  for (Design* d : run) std::remove(d->blif.c_str());
  std::printf("\n");
  const bool measured = mls_rounds::print_sum_verdict(
      "stage 3 summed over the designs beside ABC's own time for strash; dch; if -K 4", ours, abc, "ABC's script", 2.0);
  return measured ? 0 : 2;
}
