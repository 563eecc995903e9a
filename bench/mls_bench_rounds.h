// How the synthesis benches beside ABC time both sides alike: rounds in
// one process, each design run by us and by the peer in turn (the order
// alternating from round to round), every run timed for wall and CPU time
// (ours in this process, the peer as a child process through wait4), and
// the medians of the rounds compared.  The set of designs and the number
// of rounds come from the command line (--designs=a,b --rounds=N); a
// smaller set is said in the output.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_verdict.h"

namespace mls_rounds {

inline double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Sample {
  double wall_ms = 0, cpu_ms = 0;
};

// Times one run of `work` in this process.
inline Sample time_here(const std::function<void()>& work) {
  const double wall = now_ms(), cpu = process_cpu_ms();
  work();
  return {now_ms() - wall, process_cpu_ms() - cpu};
}

// A child process run through the shell: its output (stdout and stderr),
// whether it ended with status 0, and its wall and CPU time (user and
// system, from wait4).  The child is started with posix_spawn, which shares
// this process's memory until the shell is executed instead of copying its
// page tables: a fork would mark every page of this process copy-on-write,
// and the run of ours after the peer's would pay a page fault for each page
// it writes again, time that is the peer's launch and not our work.
struct ChildRun {
  bool ok = false;
  Sample time;
  std::string output;
};

inline ChildRun run_child(const std::string& command) {
  ChildRun r;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::string shell_name = "sh", dash_c = "-c", text = command;
  char* const args[] = {shell_name.data(), dash_c.data(), text.data(), nullptr};
  const double start = now_ms();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return r;
  }
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.time.wall_ms = now_ms() - start;
  r.time.cpu_ms = (static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_stime.tv_sec)) * 1e3 +
                  (static_cast<double>(usage.ru_utime.tv_usec) + static_cast<double>(usage.ru_stime.tv_usec)) / 1e3;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The samples of one side of one design.
struct Side {
  std::vector<double> wall, cpu;
  bool failed = false;
  void add(const Sample& s) {
    wall.push_back(s.wall_ms);
    cpu.push_back(s.cpu_ms);
  }
  bool measured() const { return !failed && !wall.empty(); }
  double median_wall() const { return median(wall); }
  double median_cpu() const { return median(cpu); }
};

// The bench's options: the designs chosen (all when empty) and the rounds.
struct Options {
  std::vector<std::string> designs;
  int rounds = 5;
};

inline Options parse(int argc, char** argv, int default_rounds) {
  Options o;
  o.rounds = default_rounds;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    if (a.rfind("--designs=", 0) == 0) {
      std::stringstream list(a.substr(10));
      for (std::string d; std::getline(list, d, ',');)
        if (!d.empty()) o.designs.push_back(d);
    } else if (a.rfind("--rounds=", 0) == 0) {
      o.rounds = std::max(1, std::atoi(a.c_str() + 9));
    } else {
      std::fprintf(stderr, "unknown option %s (--designs=a,b --rounds=N)\n", a.c_str());
    }
  }
  return o;
}

inline bool chosen(const Options& o, const std::string& design) {
  return o.designs.empty() || std::find(o.designs.begin(), o.designs.end(), design) != o.designs.end();
}

// Says which designs run: all of them, or the smaller set asked for.
inline void print_set(const Options& o, const std::vector<std::string>& all) {
  std::vector<std::string> run;
  for (const std::string& d : all)
    if (chosen(o, d)) run.push_back(d);
  std::string text;
  for (const std::string& d : run) text += (text.empty() ? "" : ", ") + d;
  std::printf("designs: %s (%s), %d rounds, ours and the peer in turn, medians compared\n", text.c_str(),
              run.size() == all.size() ? "the full set" : "a smaller set, as asked", o.rounds);
}

// One line per design: the medians of each side, wall and CPU.
inline void print_time_row(const std::string& design, const std::vector<std::pair<std::string, const Side*>>& sides) {
  std::printf("%-18s", design.c_str());
  for (const auto& [name, side] : sides) {
    if (side->measured())
      std::printf("  %s %9.1f ms (CPU %9.1f)", name.c_str(), side->median_wall(), side->median_cpu());
    else
      std::printf("  %s %27s", name.c_str(), side->failed ? "failed" : "not measured");
  }
  std::printf("\n");
}

// The verdict on the sums over the designs of each side's medians, wall
// and CPU; "not measured" when either side misses a design.  Returns
// whether it was measured.
inline bool print_sum_verdict(const std::string& what, const std::vector<const Side*>& ours,
                              const std::vector<const Side*>& peer, const std::string& peer_name, double target) {
  double ow = 0, oc = 0, pw = 0, pc = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    if (!ours[k]->measured()) {
      bench_verdict::print_not_measured(what, "ours failed on a design", target);
      return false;
    }
    if (!peer[k]->measured()) {
      bench_verdict::print_not_measured(what, peer_name + " not measured", target);
      return false;
    }
    ow += ours[k]->median_wall();
    oc += ours[k]->median_cpu();
    pw += peer[k]->median_wall();
    pc += peer[k]->median_cpu();
  }
  std::printf("summed medians: ours %.1f ms (CPU %.1f ms), %s %.1f ms (CPU %.1f ms)\n", ow, oc, peer_name.c_str(), pw,
              pc);
  bench_verdict::print_times(what, ow, pw, oc, pc, target);
  return true;
}

// The floor of the LUT and the optimisation benches: don't-care reduction
// (step 15) and resynthesis (step 26) alone, as the passes walk the
// network, each design's medians summed beside the peer's (`peer` gives a
// design's Side of the peer); printed only when every design was measured
// on both sides.
template <class Design, class Peer>
void print_pass_floor(const std::vector<Design*>& run, Peer peer, const std::string& peer_name) {
  double floor_ms = 0, peer_ms = 0;
  bool complete = !run.empty();
  for (const Design* d : run) {
    if (!d->ours.measured() || !peer(*d).measured()) {
      complete = false;
      continue;
    }
    floor_ms += median(d->odc) + median(d->resynthesis);
    peer_ms += peer(*d).median_wall();
    std::printf("%-18s  don't-care reduction %.1f ms, resynthesis %.1f ms (medians)\n", d->name.c_str(),
                median(d->odc), median(d->resynthesis));
  }
  if (complete && peer_ms > 0)
    std::printf("floor: %.1f ms = %.2fx %s's time in two passes alone, don't-care reduction (every cone "
                "walked twice, as a tree, up to four gate levels past fanout) and resynthesis (every shared "
                "node's cone flattened into a prime sum and minimised)\n",
                floor_ms, floor_ms / peer_ms, peer_name.c_str());
  std::printf("\n");
}

}  // namespace mls_rounds
