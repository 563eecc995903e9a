// The random sweep at length (run by scripts/soak): random designs, one a
// seed, compiled for the parts given and checked as the sweep checks them,
// until the time is up or the designs are done.  Seed s goes to part
// s mod (parts), at the size and family its quotient picks, so that a run
// of consecutive seeds spreads evenly over parts, sizes and families.  One
// line a design on standard output:
//   seed <TAB> part <TAB> size <TAB> family <TAB> outcome <TAB> cells (estimated/reported) <TAB> first line
//   of the detail <TAB> the known failure's reason <TAB> seconds the compile and its check took <TAB>
//   processor seconds of the programs the check ran (the compile's own)
// where the outcome is a result of random_design_check.h, "known: " and
// the result for a failure the table of known failures lists.  Every design
// that fails, known or not, is kept with its vector file, assignments and
// outcome in <keep>/<seed>-<part>/; with --keep-all 1 every design is (a table
// of designs for scripts/sim_compare); with --refusals DIR every refused
// design is kept in DIR/<seed>-<part>/ with its assignments and the
// compile's messages in full (messages.txt), to read what users are told.
//
//   random_design_soak [--seconds N] [--count N] [--parts A,B|all] [--seed S]
//                      [--stride K] [--sizes 0.25,0.5] [--families a,b] [--keep DIR]
//                      [--most-cells N] [--limit S] [--assign FILE] [--keep-all 1]
//                      [--pin-share F] [--refusals DIR] [--pins-back own|shuffled]
// --pin-share gives a design at most that share of the part's pins (by
// default as large a share as of its cells, up to 0.9: on a part whose
// inputs on I/O pins take macrocells, such designs at 75% of the cells are
// mostly larger than the part); --most-cells caps a design's logic cells (the largest parts' halves take
// minutes a compile); --limit stops a compile after S seconds (default
// 600), a "timeout"; --assign adds FILE's assignments to every project's
// (a synthesis style, say); --pins-back compiles every design that fits
// once more with the pins its fit gave assigned back (own), or dealt out
// again among the same I/O pins (shuffled), and gives that outcome: a
// refusal then is a "bad refusal" (random_check::run_with_pins_back).
//   random_design_soak --again DIR [--parts A] [--assign FILE] [--pins-back own|shuffled]
// The second form checks a kept design again (DIR/top.tdf with its
// vector file) and prints its outcome in full.  The design is compiled with
// the assignments the folder kept (DIR/top.acf, which holds those of the
// sweep's --assign), so that a design swept with a synthesis style replays
// with it; an explicit --assign FILE wins and takes their place (--assign
// /dev/null replays with none).  The part is A, or else the folder's
// assignment file's DEVICE.  --pins-back checks it as the first form does
// (any folder with one design and its vector file: the outside designs
// too).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "random_design.h"
#include "random_design_check.h"
#include "random_design_known.h"
#include "qls_testutil.h"

namespace {

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string x; std::getline(in, x, ',');)
    if (!x.empty()) out.push_back(x);
  return out;
}

struct Settings {
  double seconds = 60;
  long count = -1;
  std::vector<const random_check::Part*> parts;
  std::uint32_t seed = 1, stride = 1;
  std::vector<double> sizes = {0.25, 0.5};
  std::vector<random_design::Family> families;
  std::string keep, again, assign, refusals;
  int most_cells = 0;  // 0: no cap
  int limit = 600;
  double pin_share = 0;  // 0: as random_check::sized_for gives
  bool keep_all = false;  // every design kept, not only the failing ones
  bool parts_given = false;  // --parts on the command line
  bool assign_given = false;  // --assign on the command line
  enum class PinsBack { None, Own, Shuffled } pins_back = PinsBack::None;
};

constexpr const char* kUsage =
    "usage: random_design_soak [--seconds N] [--count N] [--parts A,B|all] [--seed S] [--stride K]\n"
    "                          [--sizes 0.25,0.5] [--families a,b] [--keep DIR] [--most-cells N]\n"
    "                          [--limit S] [--assign FILE] [--keep-all 1] [--pin-share F] [--refusals DIR]\n"
    "                          [--pins-back own|shuffled]\n"
    "       random_design_soak --again DIR [--parts A] [--assign FILE] [--limit S] [--pins-back own|shuffled]\n"
    "The first form compiles and checks random designs, one a seed, and keeps the failing ones\n"
    "in --keep DIR/<seed>-<part>/ (design, vectors, assignments top.acf, outcome.txt).\n"
    "The second checks a kept design again with the assignments its folder kept (top.acf:\n"
    "the sweep's --assign FILE included); an explicit --assign FILE wins and takes their\n"
    "place (--assign /dev/null: none).  The part is --parts A, or else the kept DEVICE.\n";

bool parse(int argc, char** argv, Settings* s) {
  std::string parts = "all", families = "logic,registers,latch,open-drain,everything";
  for (int k = 1; k < argc; ++k)
    if (std::string(argv[k]) == "--help" || std::string(argv[k]) == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string key = argv[k], value = argv[k + 1];
    if (key == "--seconds") s->seconds = std::atof(value.c_str());
    else if (key == "--count") s->count = std::atol(value.c_str());
    else if (key == "--parts") {
      parts = value;
      s->parts_given = true;
    } else if (key == "--seed") s->seed = static_cast<std::uint32_t>(std::atol(value.c_str()));
    else if (key == "--stride") s->stride = static_cast<std::uint32_t>(std::max(1L, std::atol(value.c_str())));
    else if (key == "--sizes") {
      s->sizes.clear();
      for (const std::string& x : split(value)) s->sizes.push_back(std::atof(x.c_str()));
    } else if (key == "--families") families = value;
    else if (key == "--keep") s->keep = value;
    else if (key == "--again") s->again = value;
    else if (key == "--assign") {
      s->assign = value;
      s->assign_given = true;
    } else if (key == "--most-cells") s->most_cells = std::atoi(value.c_str());
    else if (key == "--limit") s->limit = std::atoi(value.c_str());
    else if (key == "--keep-all") s->keep_all = value != "0";
    else if (key == "--pin-share") s->pin_share = std::atof(value.c_str());
    else if (key == "--refusals")
      s->refusals = value;
    else if (key == "--pins-back") {
      if (value != "own" && value != "shuffled") {
        std::cerr << "--pins-back takes own or shuffled, not " << value << "\n";
        return false;
      }
      s->pins_back = value == "own" ? Settings::PinsBack::Own : Settings::PinsBack::Shuffled;
    } else {
      std::cerr << "unknown option " << key << "\n";
      return false;
    }
  }
  if (argc % 2 == 0) {
    std::cerr << "option " << argv[argc - 1] << " has no value\n";
    return false;
  }
  for (const std::string& name : parts == "all" ? std::vector<std::string>{} : split(parts)) {
    const random_check::Part* p = random_check::part_named(name);
    if (p == nullptr) {
      std::cerr << name << " is not a part of the default list\n";
      return false;
    }
    s->parts.push_back(p);
  }
  if (s->parts.empty())
    for (const random_check::Part& p : random_check::default_parts()) s->parts.push_back(&p);
  for (const std::string& name : split(families)) {
    const random_design::Family* f = random_design::family_named(name);
    if (f == nullptr) {
      std::cerr << name << " is not a family of designs\n";
      return false;
    }
    s->families.push_back(*f);
  }
  return !s->sizes.empty() && !s->families.empty();
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

// A kept assignment file without its DEVICE line (whose value goes to
// *device): random_check::run() writes the device of the part it compiles
// for, and appends these.  The rest is kept as it is, hand-made CHIP
// assignments included (the compiler joins sections of the same name).
std::string kept_assignments(const std::string& acf, std::string* device) {
  std::istringstream in(acf);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && line.compare(at, 6, "DEVICE") == 0) {
      const std::size_t eq = line.find('=', at + 6), end = line.find(';', at);
      if (eq != std::string::npos && end != std::string::npos && eq < end &&
          line.find_first_not_of(" \t", at + 6) == eq) {
        const std::size_t from = line.find_first_not_of(" \t", eq + 1);
        const std::size_t to = line.find_last_not_of(" \t", end - 1);
        if (from != std::string::npos && from <= to) *device = line.substr(from, to - from + 1);
        continue;
      }
    }
    out += line + "\n";
  }
  return out;
}

void keep(const Settings& s, const std::string& dir, std::uint32_t seed, const random_check::Part& part,
          const std::string& outcome) {
  if (s.keep.empty()) return;
  const std::filesystem::path to = std::filesystem::path(s.keep) / (std::to_string(seed) + "-" + part.name);
  std::filesystem::create_directories(to);
  for (const char* ext : {".tdf", ".vec", ".acf"})
    std::filesystem::copy_file(dir + "/top" + ext, to / (std::string("top") + ext),
                               std::filesystem::copy_options::overwrite_existing);
  qls_test::write_file((to / "outcome.txt").string(), outcome);
}

}  // namespace

// Checks a kept design again in a scratch copy of its folder (the design
// is the folder's one .tdf file, with the .vec file of its name).
int again(const Settings& s) {
  std::string project;
  for (const auto& f : std::filesystem::directory_iterator(s.again))
    if (f.path().extension() == ".tdf") project = f.path().stem().string();
  if (project.empty()) {
    std::cerr << s.again << " holds no design (.tdf)\n";
    return 2;
  }
  // The folder's assignments, less the device, which the part given (or
  // else the kept one) decides; run() writes the device line itself.
  const std::string acf = s.again + "/" + project + ".acf";
  std::string device;
  std::string assignments =
      qls_test::file_exists(acf) ? kept_assignments(qls_test::read_file(acf), &device) : std::string();
  if (s.assign_given) assignments = qls_test::read_file(s.assign);
  const random_check::Part* part = s.parts.front();
  if (!s.parts_given && !device.empty()) {
    part = random_check::part_named(device);
    if (part == nullptr) {
      std::cerr << acf << ": device " << device << " is not a part of the default list: give --parts\n";
      return 2;
    }
  }
  std::cerr << "replaying on " << part->name << " with "
            << (s.assign_given               ? "the assignments of " + s.assign
                : qls_test::file_exists(acf) ? "the assignments kept in " + acf
                                             : std::string("no assignments (the folder keeps none)"))
            << "\n";
  qls_test::TempDir dir;
  for (const char* ext : {".tdf", ".vec"})
    std::filesystem::copy_file(s.again + "/" + project + ext, dir.file(project + ext));
  // With --pins-back the design is compiled, then compiled once more on its
  // fit's pins (own) or on those pins dealt out again (shuffled, from the
  // folder's name's hash, so that a folder replays the same): a design from
  // elsewhere gets the check the sweep gives its own designs.
  random_check::Outcome first;
  const random_check::Outcome o =
      s.pins_back == Settings::PinsBack::None
          ? random_check::run(*part, dir.path(), project, assignments, {}, s.limit)
          : random_check::run_with_pins_back(
                *part, dir.path(), project, assignments,
                s.pins_back == Settings::PinsBack::Shuffled
                    ? static_cast<std::uint32_t>(std::hash<std::string>{}(project + part->name)) | 1u
                    : 0,
                s.limit, &first);
  if (s.pins_back != Settings::PinsBack::None)
    std::cerr << "compiled first without the pins: " << random_check::result_name(first.result) << " ("
              << first.cells << " logic cells)\n";
  // A kept design's outcome file names its features: its failure may be a
  // known one.
  std::uint32_t features = 0;
  std::istringstream kept(qls_test::file_exists(s.again + "/outcome.txt") ? qls_test::read_file(s.again + "/outcome.txt")
                                                                          : "");
  for (std::string line; std::getline(kept, line);)
    if (line.rfind("features: ", 0) == 0) features = random_design::features_named(line.substr(10));
  const random_known::KnownFailure* known = random_known::known_failure(part->name, features, o);
  std::cout << part->name << ": " << (known != nullptr ? "known: " : "") << random_check::result_name(o.result)
            << " (" << o.cells << " logic cells)" << (known != nullptr ? std::string(", ") + known->reason : "")
            << "\n" << o.detail;
  return o.failed() && known == nullptr ? 1 : 0;
}

namespace {

// The processor seconds (user and system) of the programs the checks ran
// and waited for so far: a compile's own cost, which the seconds of a
// loaded machine do not show.
double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!parse(argc, argv, &s)) return 2;
  if (!s.again.empty()) return again(s);
  const std::string assignments = s.assign.empty() ? "" : qls_test::read_file(s.assign);
  const auto start = std::chrono::steady_clock::now();
  const std::size_t n_parts = s.parts.size(), n_sizes = s.sizes.size();
  for (std::uint32_t seed = s.seed; s.count != 0; seed += s.stride, s.count -= s.count > 0 ? 1 : 0) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= s.seconds) break;
    const random_check::Part& part = *s.parts[seed % n_parts];
    const double size = s.sizes[(seed / n_parts) % n_sizes];
    const random_design::Family& family = s.families[(seed / n_parts / n_sizes) % s.families.size()];
    const random_check::Resources r = random_check::resources(part);
    random_design::Options options = random_check::sized_for(part, r, size, family, seed);
    if (s.most_cells > 0) options.cells = std::min(options.cells, s.most_cells);
    if (s.pin_share > 0) options.pins = std::max(6, static_cast<int>(std::lround(r.pins * s.pin_share)));
    const random_design::Design d = random_design::generate(options);
    qls_test::TempDir dir;
    random_design::write(d, dir.path());
    const auto began = std::chrono::steady_clock::now();
    const double cpu_before = children_cpu_seconds();
    random_check::Outcome first;
    const random_check::Outcome o =
        s.pins_back == Settings::PinsBack::None
            ? random_check::run(part, dir.path(), d.name, assignments, {}, s.limit)
            : random_check::run_with_pins_back(part, dir.path(), d.name, assignments,
                                               s.pins_back == Settings::PinsBack::Shuffled ? seed + 1 : 0, s.limit,
                                               &first);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double cpu = children_cpu_seconds() - cpu_before;
    // A design that fitted is no design the routing runs out for: once its
    // pins are assigned back only a compile that does not end is known.
    const bool fitted_first = s.pins_back != Settings::PinsBack::None && first.result == random_check::Result::Ok;
    const random_known::KnownFailure* known =
        fitted_first && o.result != random_check::Result::Timeout ? nullptr
                                                                  : random_known::known_failure(part.name, d.features, o);
    std::string outcome = random_check::result_name(o.result);
    if (known != nullptr) outcome = "known: " + outcome;
    // The seconds are printed to a tenth, and the precision set back so
    // that the next line's size reads 0.75, not 0.8.
    std::cout << seed << "\t" << part.name << "\t" << size << "\t" << family.name << "\t" << outcome << "\t"
              << d.estimated_cells << "/" << o.cells << "\t" << first_line(o.detail) << "\t"
              << (known != nullptr ? known->reason : "") << "\t" << std::fixed << std::setprecision(1) << took
              << "\t" << std::setprecision(3) << cpu << std::defaultfloat << std::setprecision(6)
              << std::endl;
    if (o.result == random_check::Result::Refused && !s.refusals.empty()) {
      const std::filesystem::path to =
          std::filesystem::path(s.refusals) / (std::to_string(seed) + "-" + part.name);
      std::filesystem::create_directories(to);
      for (const char* ext : {".tdf", ".acf"})
        std::filesystem::copy_file(dir.path() + "/" + d.name + ext, to / (std::string("top") + ext),
                                   std::filesystem::copy_options::overwrite_existing);
      qls_test::write_file((to / "messages.txt").string(), o.messages);
    }
    if (o.failed() || s.keep_all)
      keep(s, dir.path(), seed, part,
           outcome + (known ? std::string(" (") + known->reason + ")" : "") + "\nfeatures: " +
               random_design::feature_names(d.features) + "\n" + o.detail);
  }
  return 0;
}
